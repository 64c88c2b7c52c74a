/*
 * Holds a number within limits and keeps pointer input, fill and handle rects and change callbacks
 * in step with it. A press or drag becomes a fraction along the rect, then a value, and arrives in
 * set, which fits, stores, redraws and notifies in that order. Changes to the limits or to
 * whole-number mode end in set too, so the stored value is fitted again whenever they move.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace zandor {

// std::clamp needs m_min <= m_max, which setRange keeps. Rounding last cannot leave the range,
// because setRange makes both limits whole in that mode: in 0..10, 12.7 gives 10 and 3.5 gives 4.
float Slider::fit(float value) const {
    value = std::clamp(value, m_min, m_max);
    return m_wholeNumbers ? std::round(value) : value;
}

void Slider::set(float value, bool notify) {
    // A NaN would pass through the clamp and differ from every stored value, so it is stopped
    // before fit.
    if (!std::isfinite(value)) {
        Log::write(describeTracked(*this) + ": value " + std::to_string(value) + " is not finite; it stays " +
                   std::to_string(m_value));
        return;
    }
    float fitted = fit(value);
    // Compared after fitting: with whole numbers, a drag from 3.1 to 3.4 stays at 3 and calls
    // nobody.
    if (fitted == m_value) return;
    m_value = fitted;
    updateVisuals();
    // A value read from a scene file calls nobody: what the bindings name is still being built.
    if (!notify || world().isBuilding()) return;
    // Copies, because a callback may add or remove listeners while the loops run; one removed
    // during the round is still called in it. If a callback sets another value, that round runs
    // inside this one, and the callbacks left here then get the older number.
    std::vector<Binding> bindings = onValueChanged;
    std::vector<Listener> listeners = m_listeners;
    for (const Binding& binding : bindings) binding.invoke(Value(fitted));
    for (const Listener& listener : listeners)
        if (listener.call) listener.call(fitted);
}

void Slider::setValue(float value) { set(value, true); }
void Slider::setValueWithoutNotify(float value) { set(value, false); }

void Slider::setRange(float low, float high) {
    if (!std::isfinite(low) || !std::isfinite(high)) {
        Log::write(describeTracked(*this) + ": a range that is not finite; it stays " + std::to_string(m_min) +
                   " .. " + std::to_string(m_max));
        return;
    }
    m_min = std::min(low, high);
    m_max = std::max(low, high);
    if (m_wholeNumbers) {
        // Limits snap inwards: 0.4..3.7 becomes 1..3. When no whole number lies between them, as
        // in 0.2..0.8, the upper limit is lifted to the lower one, giving 1..1.
        m_min = std::ceil(m_min);
        m_max = std::max(m_min, std::floor(m_max));
    }
    set(m_value, true);
    // set redraws only when the value changes, but new limits move the fraction by themselves: 5
    // in 0..10 sits at 0.5, in 0..20 at 0.25.
    updateVisuals();
}

// Passing the current limits through setRange snaps them and rounds the value. Switching back does
// not restore the old limits.
void Slider::setWholeNumbers(bool whole) {
    m_wholeNumbers = whole;
    setRange(m_min, m_max);
}

float Slider::normalizedValue() const { return m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0.0f; }

void Slider::setNormalizedValue(float fraction) {
    if (std::isnan(fraction)) return;
    setValue(m_min + std::clamp(fraction, 0.0f, 1.0f) * (m_max - m_min));
}

Slider::ListenerId Slider::addValueChangedListener(std::function<void(float)> listener) {
    ListenerId id = m_nextId++;
    m_listeners.push_back({id, std::move(listener)});
    return id;
}

bool Slider::removeValueChangedListener(ListenerId id) {
    return std::erase_if(m_listeners, [id](const Listener& l) { return l.id == id; }) > 0;
}

bool Slider::handlesPointerEvent(PointerEventKind kind) const {
    return kind == PointerEventKind::BeginDrag || kind == PointerEventKind::Drag ||
           kind == PointerEventKind::EndDrag || Selectable::handlesPointerEvent(kind);
}

// For a rect at x 100 with width 200, a pointer at x 150 gives 0.25 left to right and 0.75 right
// to left. Past the ends, setNormalizedValue clamps, so the drag holds the limit.
void Slider::followPointer(Vec2 position) {
    if (!isInteractable()) return;
    const RectLayout* layout = object().getComponent<RectLayout>();
    std::optional<UiRect> rect = layout ? layout->screenRect() : std::nullopt;
    if (!rect || rect->empty()) return;
    float along = 0;
    switch (direction) {
        case SliderDirection::LeftToRight: along = (position.x - rect->x) / rect->width; break;
        case SliderDirection::RightToLeft: along = 1 - (position.x - rect->x) / rect->width; break;
        case SliderDirection::BottomToTop: along = (position.y - rect->y) / rect->height; break;
        case SliderDirection::TopToBottom: along = 1 - (position.y - rect->y) / rect->height; break;
    }
    setNormalizedValue(along);
}

void Slider::onPointerDown(const PointerEvent& event) {
    Selectable::onPointerDown(event);
    followPointer(event.position);
}

void Slider::onDrag(const PointerEvent& event) { followPointer(event.position); }

void Slider::updateVisuals() {
    float t = normalizedValue();
    bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    // Replaces only the anchor on the sliding axis; the cross axis keeps what the layout gave it.
    auto along = [&](Vec2 v, float value) { return horizontal ? Vec2{value, v.y} : Vec2{v.x, value}; };
    if (RectLayout* fill = fillRect.get()) {
        Vec2 low = along(fill->anchorMin(), reversed ? 1 - t : 0);
        Vec2 high = along(fill->anchorMax(), reversed ? 1 : t);
        fill->setAnchors(low, high);
    }
    if (RectLayout* handle = handleRect.get()) {
        float at = reversed ? 1 - t : t;
        handle->setAnchors(along(handle->anchorMin(), at), along(handle->anchorMax(), at));
    }
}

void Slider::onActivate() {
    Selectable::onActivate();
    updateVisuals();
}

void describeEnum(TypeBuilder<SliderDirection>& type) {
    type.named("SliderDirection")
        .enumerator("LeftToRight", SliderDirection::LeftToRight)
        .enumerator("RightToLeft", SliderDirection::RightToLeft)
        .enumerator("BottomToTop", SliderDirection::BottomToTop)
        .enumerator("TopToBottom", SliderDirection::TopToBottom);
}

void Slider::describe(TypeBuilder<Slider>& type) {
    // The limit setters push the other limit along: minValue 5 on 0..1 gives 5..5, where plain
    // setRange(5, 1) would reorder to 1..5.
    type.named("Slider")
        .base<Selectable>()
        .property<float>("value", [](const Slider& s) { return s.value(); }, [](Slider& s, float v) { s.setValue(v); })
        .property<float>("minValue", [](const Slider& s) { return s.minValue(); },
                         [](Slider& s, float v) { s.setRange(v, std::max(v, s.maxValue())); })
        .property<float>("maxValue", [](const Slider& s) { return s.maxValue(); },
                         [](Slider& s, float v) { s.setRange(std::min(v, s.minValue()), v); })
        .property<bool>("wholeNumbers", [](const Slider& s) { return s.wholeNumbers(); },
                        [](Slider& s, bool w) { s.setWholeNumbers(w); })
        .property<float>("normalizedValue", [](const Slider& s) { return s.normalizedValue(); },
                         [](Slider& s, float v) { s.setNormalizedValue(v); })
        .field("direction", &Slider::direction)
        .field("onValueChanged", &Slider::onValueChanged)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect);
}

}  // namespace zandor
