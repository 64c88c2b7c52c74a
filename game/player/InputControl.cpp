/*
 * Gathers button and joystick state into the input fields that the player reads. Button methods
 * may come at any time and just store flags; onFrame then combines the held directions with the
 * stick, which readJoystick turns into moveInput and sprintHold, and passes canFire on as
 * fireHold. It also ends a slow-motion period begun by allowSlomoEffetct and tells the game
 * manager. Without a player, or while it restarts, the frame stops after releasing fire.
 */
#include "game/player/InputControl.h"

#include <cmath>

#include "game/options/OptionKeys.h"
#include "game/progression/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/kits/shooter/FirstPersonPlayer.h"
#include "platform/kits/touch/VirtualJoystick.h"
#include "platform/ui/Text.h"

namespace zandor {

void InputControl::onStart() { FPSPlayerComponent = object().getComponent<FirstPersonPlayer>(); }

void InputControl::onFrame() {
    FirstPersonPlayer* player = FPSPlayerComponent.get();
    if (!player || player->restarting) {
        // Only the trigger is released here; the other fields keep their last values, and a slow
        // motion that is due to end waits until the player is back.
        fireHold = false;
        return;
    }
    if (canSlowMotion && world().time().realTime() > slowMotionTime) {
        // Both flags are cleared before the manager is called, so the end is reported once, and a
        // new period started from within that call would not be wiped out.
        canSlowMotion = false;
        bulletTimePress = false;
        if (auto* manager = GameManager::instance.get())
            manager->CheckGameStatus();
        else
            Log::write(object().path() + ": no GameManager to hear that the slow motion ended");
    }
    // Opposite directions held together cancel to 0.
    moveXButton = leftHold && !rightHold ? -1.0f : rightHold && !leftHold ? 1.0f : 0.0f;
    moveYButton = forwardHold && !backHold ? 1.0f : backHold && !forwardHold ? -1.0f : 0.0f;
    readJoystick();
    moveX = moveXButton + moveInput.x;
    moveY = moveYButton + moveInput.y;
    fireHold = canFire;
}

void InputControl::readJoystick() {
    VirtualJoystick* stick = Joystick.get();
    Vec2 raw = stick ? stick->axes() : Vec2{};
    float deflection = length(raw);
    // Keys and a stick together may push past the rim; the rim is full deflection.
    if (deflection > 1) {
        raw = raw / deflection;
        deflection = 1;
    }
    // A dead zone of the whole stick or more leaves nothing to move with.
    if (!(deflection >= deadzone) || !(deadzone < 1) || deflection == 0) {
        moveInput = {};
    } else {
        // Rescales what lies beyond the dead zone to 0..1, so movement starts gently at its edge
        // instead of jumping. With a dead zone of 0.2, a deflection of 0.6 gives 0.4 / 0.8 = 0.5,
        // in the stick's direction.
        float outside = (deflection - deadzone) / (1 - deadzone);
        moveInput = raw / deflection * outside;
    }
    // Judged on the stick before the dead zone is taken out, but after the limit to the rim: (0.9,
    // 1.2) has become (0.6, 0.8) and still sprints.
    sprintHold = raw.y >= kSprintDeflection || raw.y <= -kSprintDeflection;
}

void InputControl::Fire_UI(bool fire) { canFire = fire; }

namespace {
bool aimsWhileHeld() { return readKey(OptionKeys::aimHold) != 0; }
}  // namespace

// zoomHold flips whatever the argument is; `zoom` only goes into canZoom.
void InputControl::Zoom_UI(bool zoom) {
    if (aimsWhileHeld()) return;
    canZoom = zoom;
    zoomHold = !zoomHold;
}

void InputControl::AimHold_UI(bool held) {
    if (!aimsWhileHeld()) return;
    canZoom = held;
    zoomHold = held;
}

void InputControl::ThrowGrenades(bool value) { grenadeHold = value; }

void InputControl::SwitchWeapon(bool value) { selectNextPress = value; }

void InputControl::PickWeapon(bool value) {
    usePress = value;
    useHold = value;
}

void InputControl::enableJoystick(bool enable) {
    VirtualJoystick* stick = Joystick.get();
    if (!stick) {
        Log::write(object().path() + ": Joystick is not set; it cannot be " + (enable ? "enabled" : "disabled"));
        return;
    }
    stick->activated = enable;
    stick->setEnabled(enable);
}

// The end is a point in real time, so slowed game time does not stretch the period: 3 s asked for
// at 100 s ends after 103 s.
void InputControl::allowSlomoEffetct(bool allow, float forTime) {
    canSlowMotion = allow;
    slowMotionTime = static_cast<float>(world().time().realTime() + forTime);
    bulletTimePress = true;
}

void InputControl::ShowPickUpControls(bool canShow, const std::string& itemInfo) {
    // Called every frame: the label and the button change only when what they show changes.
    if (Text* label = ItemInfoTxt.get(); label && label->text != itemInfo) label->text = itemInfo;
    if (SceneObject* button = ItemPickUpObj.get(); button && button->active() != canShow) button->setActive(canShow);
}

float InputControl::AccelerateInput(float input) {
    // The factors 0.25 and 4 cancel, leaving the input times its own size, with its sign kept: at
    // 60 frames a second 0.5 becomes 0.25 and -0.5 becomes -0.25. Frame time times 60 is 1 at that
    // rate and scales the result at others.
    return input * 0.25f * (std::fabs(input) * 4) * world().time().smoothedFrameTime() * 60;
}

void InputControl::describe(TypeBuilder<InputControl>& type) {
    type.named("InputControl").field("FPSPlayerComponent", &InputControl::FPSPlayerComponent);
    describeShooterInputRecord(type);
    type.field("Joystick", &InputControl::Joystick)
        .field("canSlowMotion", &InputControl::canSlowMotion)
        .field("slowMotionTime", &InputControl::slowMotionTime)
        .field("canFire", &InputControl::canFire)
        .field("canZoom", &InputControl::canZoom)
        .field("ItemPickUpObj", &InputControl::ItemPickUpObj)
        .field("ItemInfoTxt", &InputControl::ItemInfoTxt)
        .method("Fire_UI", &InputControl::Fire_UI)
        .method("Zoom_UI", &InputControl::Zoom_UI)
        .method("AimHold_UI", &InputControl::AimHold_UI)
        .method("ThrowGrenades", &InputControl::ThrowGrenades)
        .method("SwitchWeapon", &InputControl::SwitchWeapon)
        .method("PickWeapon", &InputControl::PickWeapon)
        .method("enableJoystick", &InputControl::enableJoystick)
        .method("allowSlomoEffetct", &InputControl::allowSlomoEffetct)
        .method("ShowPickUpControls", &InputControl::ShowPickUpControls)
        .method("AccelerateInput", &InputControl::AccelerateInput);
}

}  // namespace zandor
