#pragma once

#include "platform/core/Component.h"
#include "platform/input/Vec2.h"

namespace zandor {

class WeaponInventory;

// Turns the player's view from touch-look input: a drag's horizontal part turns the body (yaw),
// its vertical part tilts the view (pitch, limited to [minPitch, maxPitch]). It sits on the view
// (the camera's object); the body it turns is `body`, its parent's transform when unset.
//
// The input is given per frame by whoever reads the drag and kept until the next value comes: it
// is stored divided by 10 and applied every frame, times turnDegrees and the current sensitivity, but only
// while aiming is allowed (while a finger drags the look area). While the player aims down the
// sights the turn is slower by `aimSensitivityFactor`. With `invertVertical` a drag up looks down,
// for players used to flight controls; `lookAt` and `lookTowards` are never inverted.
//
// It is the main camera's controller, and holds the object carrying the player's weapon inventory
// (`weaponObject`), through which pickups reach the inventory.
class LookController final : public Component {
public:
    bool aimAllowed = false;
    float baseSensitivity = 3;
    float sensitivity = 3;             // the current one
    float aimSensitivityFactor = 0.4f; // the share of the sensitivity kept while aiming
    bool invertVertical = false;
    float turnDegrees = 8;             // degrees per unit of stored input at sensitivity 1
    bool aiming = false;               // set by the player while it aims down the sights
    float minPitch = -80;              // degrees; negative looks up
    float maxPitch = 80;
    Ref<Transform> body;
    Ref<SceneObject> weaponObject;     // carries the WeaponInventory; the first one below the view when unset

    // The inventory of `weaponObject`, or the first one below the view; nullptr when there is none.
    WeaponInventory* inventory() const;

    void setTouchLook(Vec2 input) { m_touchLook = input / 10; }
    Vec2 touchLook() const { return m_touchLook; }
    // Sets both the base and the current sensitivity.
    void setSensitivity(float value);
    // Values that are not finite are ignored; negative ones read as 0 (no turn while aiming).
    void setAimSensitivityFactor(float factor);
    void setInvertVertical(bool invert) { invertVertical = invert; }

    float yaw() const { return m_yaw; }
    float pitch() const { return m_pitch; }
    // Looks along the yaw and pitch given (degrees), at once.
    void lookAt(float yawDegrees, float pitchDegrees);
    // Turns the view at once so that it looks at `point` (world space), as far as the pitch limits
    // allow; a point at the view itself changes nothing. For scripts and bots, callable by name.
    void lookTowards(Vec3 point);

    static void describe(TypeBuilder<LookController>& type);

protected:
    void onStart() override;
    void onFrame() override;

private:
    void applyAngles();
    Transform* bodyTransform() const;

    Vec2 m_touchLook;
    float m_yaw = 0;
    float m_pitch = 0;
};

}  // namespace zandor
