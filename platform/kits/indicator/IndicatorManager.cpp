#include "platform/kits/indicator/IndicatorManager.h"

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

namespace zandor {

void IndicatorManager::addTarget(Transform& target, int indicatorId) {
    if (Slot* slot = slotOf(target)) {
        slot->kind = indicatorId;
        return;
    }
    Slot& slot = freeSlot();
    slot.target = &target;
    slot.kind = indicatorId;
}

void IndicatorManager::removeTarget(Transform& target) {
    if (Slot* slot = slotOf(target)) hide(*slot);
}

std::size_t IndicatorManager::targetCount() const {
    std::size_t count = 0;
    for (const Slot& slot : m_slots)
        if (slot.target) ++count;
    return count;
}

SceneObject* IndicatorManager::markerOf(const Transform& target) const {
    for (const Slot& slot : m_slots)
        if (slot.target.get() == &target) return slot.marker.get();
    return nullptr;
}

IndicatorManager::Slot* IndicatorManager::slotOf(const Transform& target) {
    for (Slot& slot : m_slots)
        if (slot.target.get() == &target) return &slot;
    return nullptr;
}

IndicatorManager::Slot& IndicatorManager::freeSlot() {
    for (Slot& slot : m_slots)
        if (!slot.target) return slot;
    return m_slots.emplace_back();
}

void IndicatorManager::hide(Slot& slot) {
    slot.target.reset();
    if (SceneObject* marker = slot.marker.get()) marker->setActive(false);
}

void IndicatorManager::place(Slot&, const Camera&, const UiRect&) {}
const Camera* IndicatorManager::camera() { return nullptr; }
void IndicatorManager::loadSprites() {}
void IndicatorManager::onCreate() {}
void IndicatorManager::onLateFrame() {}
void IndicatorManager::onDeactivate() {}

void IndicatorManager::describe(TypeBuilder<IndicatorManager>& type) {
    type.named("IndicatorManager")
        .field("enemyArrow", &IndicatorManager::enemyArrow)
        .field("pickupArrow", &IndicatorManager::pickupArrow)
        .field("edgeMargin", &IndicatorManager::edgeMargin);
}

}  // namespace zandor
