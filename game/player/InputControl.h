#pragma once

#include <string>

#include "platform/kits/shooter/ShooterInput.h"

namespace zandor {

class FirstPersonPlayer;
class Text;
class VirtualJoystick;

// Turns the touch controls of the game scene into the input record the first-person player reads
// every frame, on the player's own object. HUD buttons call the button methods, the virtual
// joystick gives movement; the level's controller switches the joystick off on sniper levels and
// the game manager starts the slow motion after the last needed kill. The record's fields that
// nothing here sets keep their first values.
class InputControl final : public ShooterInput {
public:
    Ref<FirstPersonPlayer> FPSPlayerComponent;
    Ref<VirtualJoystick> Joystick;
    bool canSlowMotion = false;   // a slow-motion period is running
    float slowMotionTime = 0;     // real time since start-up at which it ends (s)
    bool canFire = false;
    bool canZoom = false;
    Ref<SceneObject> ItemPickUpObj;
    Ref<Text> ItemInfoTxt;

    // Raw stick deflection at or beyond which the player sprints, forwards or backwards.
    static constexpr float kSprintDeflection = 0.75f;

    // Button methods. All but Zoom_UI store their argument, which the player reads every frame,
    // so their buttons send true on press and false on release; Zoom_UI toggles on each call.
    // The aim button sends both: Zoom_UI on its click and AimHold_UI on press and release. The
    // player's aim mode ("opt.aimHold", toggle when missing) decides which one aims, the other
    // does nothing.
    void Fire_UI(bool fire);
    void Zoom_UI(bool zoom);
    void AimHold_UI(bool held);
    void ThrowGrenades(bool value);
    void SwitchWeapon(bool value);
    void PickWeapon(bool value);

    void enableJoystick(bool enable);
    void allowSlomoEffetct(bool allow, float forTime);   // spelled as the game manager calls it
    void ShowPickUpControls(bool canShow, const std::string& itemInfo) override;
    float AccelerateInput(float input);

    static void describe(TypeBuilder<InputControl>& type);

protected:
    void onStart() override;
    void onFrame() override;

private:
    void readJoystick();
};

}  // namespace zandor
