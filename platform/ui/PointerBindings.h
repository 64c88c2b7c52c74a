#pragma once

#include <vector>

#include "platform/core/Binding.h"
#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"

namespace zandor {

// Pointer events wired to calls by method name in content, one list per kind of event: a fire
// button that calls Fire_UI(true) on pointerDown and Fire_UI(false) on pointerUp. An empty list
// lets that kind of event go on to the objects above.
class PointerBindings final : public Component, public PointerListener {
public:
    std::vector<Binding> pointerDown;
    std::vector<Binding> pointerUp;
    std::vector<Binding> pointerEnter;
    std::vector<Binding> pointerExit;
    std::vector<Binding> pointerClick;
    std::vector<Binding> beginDrag;
    std::vector<Binding> drag;
    std::vector<Binding> endDrag;

    bool handlesPointerEvent(PointerEventKind kind) const override { return !bindingsFor(kind).empty(); }
    void onPointerDown(const PointerEvent&) override { run(pointerDown); }
    void onPointerUp(const PointerEvent&) override { run(pointerUp); }
    void onPointerEnter(const PointerEvent&) override { run(pointerEnter); }
    void onPointerExit(const PointerEvent&) override { run(pointerExit); }
    void onPointerClick(const PointerEvent&) override { run(pointerClick); }
    void onBeginDrag(const PointerEvent&) override { run(beginDrag); }
    void onDrag(const PointerEvent&) override { run(drag); }
    void onEndDrag(const PointerEvent&) override { run(endDrag); }

    static void describe(TypeBuilder<PointerBindings>& type);

private:
    const std::vector<Binding>& bindingsFor(PointerEventKind kind) const;
    static void run(std::vector<Binding> bindings);   // a copy: a call may rewire the list
};

}  // namespace zandor
