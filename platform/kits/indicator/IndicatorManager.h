#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/data/Texture.h"
#include "platform/input/Vec2.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectLayout.h"

namespace zandor {

class Camera;

// Marks targets that the camera does not show: each late frame every target is projected through
// the camera that renders the world, and a target off screen or behind the camera gets a marker at
// the edge of this element's rect (the canvas, or a stretched child of it), an arrow pointing the
// way to turn. A target on screen shows no marker: the player sees it.
//
// Targets are held by checked handles, so a destroyed target drops out by itself. Each target has
// a marker of its own, a child UI image created the first time a slot is needed and reused by
// later targets once its target went; steady play creates nothing.
//
// Indicator ids choose the look: 0 an enemy (a red arrow), 1 a pickup (a gold arrow). An unknown
// id is logged and shown as an enemy. A marker is its kind's sprite multiplied by its kind's
// colour; the shipped sprites are drawn for the colours below, so another colour (a palette a
// player chose) recolours the arrows and keeps their dark outline.
class IndicatorManager final : public Component {
public:
    static constexpr int kEnemy = 0;
    static constexpr int kPickup = 1;
    static constexpr int kKinds = 2;
    // The arrow sprites of a kind are "<prefix>_<direction>", direction 0..7 counter-clockwise
    // from the right (0 right, 2 up, 4 left, 6 down).
    static constexpr int kDirections = 8;

    std::string enemyArrow = "ui/indicators/enemy_arrow";
    std::string pickupArrow = "ui/indicators/pickup_arrow";
    Color enemyColor{214 / 255.0f, 48 / 255.0f, 40 / 255.0f, 1};    // read each late frame
    Color pickupColor{240 / 255.0f, 196 / 255.0f, 60 / 255.0f, 1};
    Vec2 markerSize{72, 72};   // canvas units
    float edgeMargin = 16;     // canvas units between a marker and the edge of the rect

    void addTarget(Transform& target, int indicatorId);
    void removeTarget(Transform& target);

    // Targets tracked now (destroyed ones are dropped at the next late frame).
    std::size_t targetCount() const;
    // The marker of a tracked target, or null; for tests and tools.
    SceneObject* markerOf(const Transform& target) const;

    static void describe(TypeBuilder<IndicatorManager>& type);

protected:
    void onCreate() override;
    void onLateFrame() override;
    void onDeactivate() override;

private:
    struct Slot {
        Ref<Transform> target;
        int kind = kEnemy;
        Ref<SceneObject> marker;
        Ref<RectLayout> layout;
        Ref<Image> image;
    };

    Slot* slotOf(const Transform& target);
    Slot& freeSlot();
    void hide(Slot& slot);
    void place(Slot& slot, const Camera& camera, const UiRect& area);
    const Camera* camera();
    void loadSprites();

    std::vector<Slot> m_slots;
    std::array<std::array<std::shared_ptr<const Sprite>, kDirections>, kKinds> m_arrows;
    bool m_spritesLoaded = false;
    Ref<Camera> m_camera;
    std::uint64_t m_cameraPickedAt = 0;
};

}  // namespace zandor
