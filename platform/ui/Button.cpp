/*
 * Runs clicks, whether from a pointer or from code, through click(), which calls content bindings
 * before code listeners.
 */
#include "platform/ui/Button.h"

namespace zandor {

Button::ListenerId Button::addClickListener(std::function<void()> listener) {
    // Ids count upwards and are not handed out again after a removal, so an old id cannot remove a
    // newer listener.
    ListenerId id = m_nextId++;
    m_listeners.push_back({id, std::move(listener)});
    return id;
}

bool Button::removeClickListener(ListenerId id) {
    return std::erase_if(m_listeners, [id](const Listener& l) { return l.id == id; }) > 0;
}

bool Button::click() {
    if (!isInteractable()) return false;
    // Copies: a binding or listener may rewire this button (or destroy it) while we go through.
    std::vector<Binding> bindings = onClick;
    std::vector<Listener> listeners = m_listeners;
    for (const Binding& binding : bindings) binding.invoke();
    // Only the local copies are used from here on. Calling an empty std::function would throw, so
    // those are skipped.
    for (const Listener& listener : listeners)
        if (listener.call) listener.call();
    return true;
}

bool Button::handlesPointerEvent(PointerEventKind kind) const {
    return kind == PointerEventKind::Click || Selectable::handlesPointerEvent(kind);
}

void Button::onPointerClick(const PointerEvent&) { click(); }

void Button::describe(TypeBuilder<Button>& type) {
    type.named("Button").base<Selectable>().field("onClick", &Button::onClick);
}

}  // namespace zandor
