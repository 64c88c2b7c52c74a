#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/core/Binding.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Selectable.h"

namespace zandor {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
void describeEnum(TypeBuilder<SliderDirection>& type);

// A value in a range, set by pressing or dragging along the slider's rect, or in code. Each change
// of the value calls the content bindings of onValueChanged (a binding without an argument passes
// the new value to a method that takes one) and then the listeners added in code; a value set
// while the world builds a scene or template calls nobody. The fill and
// handle rects, when set, follow the value: the fill spans from the start to the value, the handle
// sits at it.
class Slider final : public Selectable {
public:
    using ListenerId = int;

    SliderDirection direction = SliderDirection::LeftToRight;
    std::vector<Binding> onValueChanged;
    Ref<RectLayout> fillRect;
    Ref<RectLayout> handleRect;

    float value() const { return m_value; }
    // Clamped to the range (and rounded with wholeNumbers); notifies only when the value changes.
    void setValue(float value);
    void setValueWithoutNotify(float value);
    float minValue() const { return m_min; }
    float maxValue() const { return m_max; }
    // Given in either order; the value is clamped into the new range.
    void setRange(float low, float high);
    bool wholeNumbers() const { return m_wholeNumbers; }
    void setWholeNumbers(bool whole);
    // The value as a fraction of the range, 0..1 (0 when the range is empty).
    float normalizedValue() const;
    void setNormalizedValue(float fraction);

    ListenerId addValueChangedListener(std::function<void(float)> listener);
    bool removeValueChangedListener(ListenerId id);
    void clearValueChangedListeners() { m_listeners.clear(); }
    std::size_t valueChangedListenerCount() const { return m_listeners.size(); }

    bool handlesPointerEvent(PointerEventKind kind) const override;
    void onPointerDown(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;

    static void describe(TypeBuilder<Slider>& type);

protected:
    void onActivate() override;

private:
    void set(float value, bool notify);
    float fit(float value) const;
    void followPointer(Vec2 position);
    void updateVisuals();

    struct Listener {
        ListenerId id;
        std::function<void(float)> call;
    };
    float m_value = 0;
    float m_min = 0;
    float m_max = 1;
    bool m_wholeNumbers = false;
    std::vector<Listener> m_listeners;
    ListenerId m_nextId = 1;
};

}  // namespace zandor
