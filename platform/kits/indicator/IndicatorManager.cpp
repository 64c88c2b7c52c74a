/*
 * Keeps an arrow at the edge of the screen area for each tracked target that is out of the
 * camera's view, and hides it while the target is in view. addTarget binds a target to a slot,
 * which owns a pooled marker object with its layout and image; removing the target frees the slot
 * but keeps the marker for the next one. Sprites are looked up once in onCreate. Each onLateFrame
 * picks the camera and the area, then place tests every live target against the view and
 * positions, turns and tints its marker.
 */
#include "platform/kits/indicator/IndicatorManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Matrix.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiEvents.h"

namespace zandor {

namespace {

// The camera that renders is picked again when it stops being live and every this many frames
// (another one may have been switched on over it); in between the pick is one handle check.
constexpr std::uint64_t kCameraRecheckFrames = 30;

// The search starts at the object itself, so its own canvas wins over a parent's; null when there
// is none up to the root.
const Canvas* canvasAbove(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->parent())
        if (const Canvas* canvas = o->getComponent<Canvas>()) return canvas;
    return nullptr;
}

// Which of the eight arrows points along `direction` (0 right, counter-clockwise).
int arrowFor(Vec2 direction) {
    // atan2 yields -0.5 to 0.5 turns, hence sectors -4 to 4. The double modulo wraps negatives:
    // straight down is -0.25 turns, sector -2, arrow 6; -4 and 4 both give arrow 4, left.
    float turns = std::atan2(direction.y, direction.x) / (2 * std::numbers::pi_v<float>);
    int sector = static_cast<int>(std::lround(turns * IndicatorManager::kDirections));
    return (sector % IndicatorManager::kDirections + IndicatorManager::kDirections) % IndicatorManager::kDirections;
}

}  // namespace

void IndicatorManager::addTarget(Transform& target, int indicatorId) {
    if (indicatorId < 0 || indicatorId >= kKinds) {
        Log::write(describeTracked(*this) + ": indicator id " + std::to_string(indicatorId) + " for " +
                   describeTracked(target) + " is unknown; it is shown as an enemy");
        indicatorId = kEnemy;
    }
    // Adding a target again reuses its slot and only changes the kind, so a target never gets two
    // markers through this method.
    Slot* slot = slotOf(target);
    if (!slot) slot = &freeSlot();
    slot->target = &target;
    slot->kind = indicatorId;
}

// A target that is not tracked is ignored.
void IndicatorManager::removeTarget(Transform& target) {
    if (Slot* slot = slotOf(target)) hide(*slot);
}

std::size_t IndicatorManager::targetCount() const {
    return static_cast<std::size_t>(std::count_if(m_slots.begin(), m_slots.end(), [](const Slot& s) { return s.target.get(); }));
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
    // A slot counts as free once its target handle yields null, whether it was reset by hide or
    // not.
    auto free = std::find_if(m_slots.begin(), m_slots.end(), [](const Slot& s) { return !s.target.get(); });
    Slot& slot = free != m_slots.end() ? *free : m_slots.emplace_back();
    // A reused slot normally keeps its marker; if any of the three handles has gone null, a whole
    // new marker is built so that place can dereference them all.
    if (!slot.marker.get() || !slot.layout.get() || !slot.image.get()) {
        SceneObject& marker = world().createObject("Indicator " + std::to_string(m_slots.size()), &object());
        marker.setActive(false);
        RectLayout& layout = marker.addComponent<RectLayout>();
        // Centred pivot: place computes where the marker's middle goes and insets by half its
        // size.
        layout.setPivot({0.5f, 0.5f});
        layout.setSizeDelta(markerSize);
        Image& image = marker.addComponent<Image>();
        image.setTakesPointer(false);   // the markers never take a tap meant for the controls
        slot.marker = &marker;
        slot.layout = &layout;
        slot.image = &image;
    }
    return slot;
}

void IndicatorManager::hide(Slot& slot) {
    // Dropping the target is what frees the slot; the marker stays for freeSlot to hand out again.
    slot.target.reset();
    if (SceneObject* marker = slot.marker.get(); marker && marker->active()) marker->setActive(false);
}

void IndicatorManager::loadSprites() {
    const std::string* prefixes[kKinds] = {&enemyArrow, &pickupArrow};
    for (int kind = 0; kind < kKinds; ++kind)
        for (int direction = 0; direction < kDirections; ++direction) {
            // The suffix is the number arrowFor returns, so with eight directions "_0" must point
            // right, "_2" up, "_4" left and "_6" down.
            std::string key = *prefixes[kind] + "_" + std::to_string(direction);
            findSprite(key, *this, kind == kEnemy ? "enemyArrow" : "pickupArrow",
                       m_arrows[static_cast<std::size_t>(kind)][static_cast<std::size_t>(direction)]);
        }
}

const Camera* IndicatorManager::camera() {
    std::uint64_t frame = world().time().frameCount();
    Camera* cached = m_camera.get();
    // With a pick made at frame 100, the next regular one falls at frame 130. While no camera is
    // found, the pick is repeated on each call.
    if (!cached || !cached->isLive() || frame >= m_cameraPickedAt + kCameraRecheckFrames) {
        cached = Camera::current(world());   // the one the renderer draws with
        m_camera = cached;
        m_cameraPickedAt = frame;
    }
    return cached;
}

void IndicatorManager::onCreate() { loadSprites(); }

void IndicatorManager::onLateFrame() {
    const Camera* eye = camera();
    std::optional<UiRect> area;
    // The object's own rectangle bounds the arrows, or the full screen if it carries a canvas
    // instead. With neither, area stays empty and the markers are hidden.
    if (const RectLayout* own = object().getComponent<RectLayout>()) area = own->screenRect();
    else if (const Canvas* canvas = object().getComponent<Canvas>()) area = UiRect{{}, {}, canvas->screenSize().x, canvas->screenSize().y};
    for (Slot& slot : m_slots) {
        Transform* target = slot.target.get();
        // The handle can still resolve while destruction is queued, so the slot is released here
        // already.
        if (target && target->object().isDestroyQueued()) {
            hide(slot);
            continue;
        }
        // An inactive target only loses its arrow for now; it keeps its slot and is shown again
        // once active.
        bool tracked = target && slot.marker.get() && target->object().activeInTree();
        if (tracked && eye && area && !area->empty()) place(slot, *eye, *area);
        else if (SceneObject* marker = slot.marker.get(); marker && marker->active()) marker->setActive(false);
    }
}

void IndicatorManager::place(Slot& slot, const Camera& eye, const UiRect& area) {
    Vec2 screen = area.size();
    // The projection needs the shape of the whole screen, while area may be just a part of it; the
    // area's size is the fallback.
    if (const UiEvents* ui = world().service<UiEvents>()) screen = ui->screenSize();
    const Transform& view = eye.transform();
    // Unusable camera values are replaced before they reach the projection: the far plane must lie
    // beyond the near one, and a field of view of 0 or 180 degrees has no usable tangent.
    float nearClip = eye.nearClip > 0 ? eye.nearClip : 0.1f;
    float farClip = eye.farClip > nearClip ? eye.farClip : nearClip + 1000;
    float fov = std::isfinite(eye.fieldOfView) ? std::clamp(eye.fieldOfView, 1.0f, 179.0f) : 60.0f;
    Mat4 toEye = Mat4::view(view.position(), view.rotation());
    Mat4 projection = Mat4::perspective(fov, screen.x / screen.y, nearClip, farClip);

    Vec3 point = slot.target.get()->position();
    Vec3 inEye = toEye.transformPoint(point);   // x right, y up, -z ahead
    bool ahead = -inEye.z > 0;
    // Points behind the eye skip this test, because the perspective divide mirrors them and could
    // place them inside the view.
    if (ahead) {
        Vec3 ndc = projection.projectPoint(inEye);
        // Depth is not tested, so a target beyond the far plane still counts as in view and gets
        // no arrow.
        if (std::fabs(ndc.x) <= 1 && std::fabs(ndc.y) <= 1) {
            if (slot.marker.get()->active()) slot.marker.get()->setActive(false);
            return;
        }
    }
    // The way to turn, in pixels from the screen's centre: the target's side in the eye's frame,
    // scaled as the projection scales it. Ahead that is the way to where it projects; behind, where
    // the projection flips, it still says which side to turn to.
    float f = 1.0f / std::tan(fov * std::numbers::pi_v<float> / 360.0f);
    // At 1920 x 1080 and 90 degrees both axes are scaled by 540, so equal offsets give a true
    // diagonal. Depth is left out since only the direction matters.
    Vec2 direction{inEye.x * f / (screen.x / screen.y) * screen.x / 2, inEye.y * f * screen.y / 2};
    if (length(direction) < 1e-6f) direction = {0, -1};   // straight behind: point down

    const Canvas* canvas = canvasAbove(object());
    float pixelsPerUnit = canvas ? canvas->scaleFactor(screen) : 1.0f;
    // markerSize and edgeMargin are in canvas units, but the area is in pixels.
    Vec2 inset = (markerSize / 2 + Vec2{edgeMargin, edgeMargin}) * pixelsPerUnit;
    Vec2 centre = area.center();
    // An area smaller than the inset collapses to its centre instead of giving negative extents.
    Vec2 half{std::max(area.width / 2 - inset.x, 0.0f), std::max(area.height / 2 - inset.y, 0.0f)};
    // The largest factor that keeps the point inside both extents: with half (900, 500) and
    // direction (300, 100) it is min(3, 5) = 3, so the marker sits at (900, 300) from the centre.
    // An axis without movement sets no limit.
    float reach = std::min(std::fabs(direction.x) > 0 ? half.x / std::fabs(direction.x) : INFINITY,
                           std::fabs(direction.y) > 0 ? half.y / std::fabs(direction.y) : INFINITY);
    Vec2 at = centre + direction * reach;

    RectLayout& layout = *slot.layout.get();
    // The spot is stored as a fraction of the area with no offset from it: x 480 in an area 1920
    // wide starting at 0 becomes 0.25. The division relies on onLateFrame having ruled out an
    // empty area.
    Vec2 anchor{(at.x - area.x) / area.width, (at.y - area.y) / area.height};
    if (layout.anchorMin() != anchor || layout.anchorMax() != anchor) layout.setAnchors(anchor, anchor);
    if (layout.sizeDelta() != markerSize) layout.setSizeDelta(markerSize);
    if (layout.anchoredPosition() != Vec2{}) layout.setAnchoredPosition({});
    Image& image = *slot.image.get();
    const auto& arrow = m_arrows[static_cast<std::size_t>(slot.kind)][static_cast<std::size_t>(arrowFor(direction))];
    if (image.sprite() != arrow) image.setSprite(arrow);
    if (const Color tint = slot.kind == kPickup ? pickupColor : enemyColor; image.color != tint) image.color = tint;
    // Shown last, so the marker does not appear with its previous position or sprite.
    if (!slot.marker.get()->active()) slot.marker.get()->setActive(true);
}

// Targets keep their slots, so the arrows return with the next onLateFrame that finds them out of
// view.
void IndicatorManager::onDeactivate() {
    for (Slot& slot : m_slots)
        if (SceneObject* marker = slot.marker.get(); marker && marker->active()) marker->setActive(false);
}

void IndicatorManager::describe(TypeBuilder<IndicatorManager>& type) {
    type.named("IndicatorManager")
        .field("enemyArrow", &IndicatorManager::enemyArrow)
        .field("pickupArrow", &IndicatorManager::pickupArrow)
        .property<Vec3>("markerSize", [](const IndicatorManager& m) { return toVec3(m.markerSize); },
                        [](IndicatorManager& m, Vec3 v) { m.markerSize = toVec2(v); })
        .field("edgeMargin", &IndicatorManager::edgeMargin)
        .field("enemyColor", &IndicatorManager::enemyColor)
        .field("pickupColor", &IndicatorManager::pickupColor);
}

}  // namespace zandor
