#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/core/Binding.h"
#include "platform/ui/Selectable.h"

namespace zandor {

// A clickable element. A click (a pointer released over the button it went down on) calls the
// content bindings of onClick, then the click listeners added in code, each in the order it was
// added; nothing happens while the button is not interactable.
class Button final : public Selectable {
public:
    using ListenerId = int;

    std::vector<Binding> onClick;

    // Listeners added or removed during a click take part from the next click on. Removing or
    // clearing listeners leaves the content bindings alone.
    ListenerId addClickListener(std::function<void()> listener);
    bool removeClickListener(ListenerId id);
    void clearClickListeners() { m_listeners.clear(); }
    std::size_t clickListenerCount() const { return m_listeners.size(); }

    // What a click does, without a pointer; false (and nothing done) while it is not interactable.
    bool click();

    bool handlesPointerEvent(PointerEventKind kind) const override;
    void onPointerClick(const PointerEvent& event) override;

    static void describe(TypeBuilder<Button>& type);

private:
    struct Listener {
        ListenerId id;
        std::function<void()> call;
    };
    std::vector<Listener> m_listeners;
    ListenerId m_nextId = 1;
};

}  // namespace zandor
