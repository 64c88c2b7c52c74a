#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/input/Vec2.h"

namespace zandor {

// What the first-person player reads from its input every frame. A game's input component fills
// it in from whatever controls it has; the player never clears a flag itself, so a flag stays set
// for as long as the input holds it. Names are those of the kit's input contract, which scenes and
// scripts address, so they are kept as they are.
struct ShooterInputRecord {
    bool fireHold = false;
    bool firePress = false;
    bool reloadPress = false;
    bool fireModePress = false;
    bool jumpHold = false;
    bool jumpPress = false;
    bool crouchHold = false;
    bool proneHold = false;
    bool sprintHold = false;
    bool zoomHold = false;
    bool zoomPress = false;
    bool leanLeftHold = false;
    bool leanRightHold = false;
    bool useHold = false;
    bool usePress = false;
    bool usePressUp = false;
    bool toggleCameraHold = false;
    bool toggleCameraDown = false;
    bool grenadeHold = false;
    bool deadzonePress = false;
    bool meleePress = false;
    bool flashlightPress = false;
    bool holsterPress = false;
    bool dropPress = false;
    bool bulletTimePress = false;
    bool moveHold = false;
    bool movePress = false;
    bool throwHold = false;
    bool helpPress = false;
    bool menuPress = false;
    bool pausePress = false;
    bool selectNextPress = false;
    bool selectPrevPress = false;
    bool selectGrenPress = false;
    bool selectWeap1Press = false;
    bool selectWeap2Press = false;
    bool selectWeap3Press = false;
    bool selectWeap4Press = false;
    bool selectWeap5Press = false;
    bool selectWeap6Press = false;
    bool selectWeap7Press = false;
    bool selectWeap8Press = false;
    bool selectWeap9Press = false;
    bool selectWeap0Press = false;
    float mouseWheel = 0;
    bool leftHold = false;
    bool rightHold = false;
    bool forwardHold = false;
    bool backHold = false;
    float moveXButton = 0;   // -1, 0 or 1
    float moveYButton = 0;
    float deadzone = 0.25f;  // radius of the stick's dead zone, [0, 1)
    Vec2 moveInput;          // stick movement after the dead zone
    Vec2 lookInput;
    float moveX = 0;         // strafe, right positive
    float moveY = 0;         // forward positive
    float lookX = 0;
    float lookY = 0;
    bool xboxDpadLeftHold = false;
    bool xboxDpadRightHold = false;
    bool xboxDpadUpHold = false;
    bool xboxDpadDownHold = false;
    bool xboxDpadLeftPress = false;
    bool xboxDpadRightPress = false;
    bool xboxDpadUpPress = false;
    bool xboxDpadDownPress = false;
    bool xbdpLstate = false;
    bool xbdpRstate = false;
    bool xbdpUstate = false;
    bool xbdpDstate = false;
};

// The input of a first-person player: a component on the player's own object carrying the record.
// The game derives its touch input from it and describes the fields under their names.
class ShooterInput : public Component, public ShooterInputRecord {
public:
    // The player calls this every frame with what lies under its crosshair: true and the item's
    // name while something can be picked up, false and an empty name otherwise.
    virtual void ShowPickUpControls(bool canShow, const std::string& itemInfo);

    static void describe(TypeBuilder<ShooterInput>& type);
};

// Describes the record's fields under their contract names, in their order, for the input type T
// that carries them. Two-dimensional fields read and write as a Vec3 with z = 0.
template <class T>
void describeShooterInputRecord(TypeBuilder<T>& type) {
    type
        .field("fireHold", &T::fireHold)
        .field("firePress", &T::firePress)
        .field("reloadPress", &T::reloadPress)
        .field("fireModePress", &T::fireModePress)
        .field("jumpHold", &T::jumpHold)
        .field("jumpPress", &T::jumpPress)
        .field("crouchHold", &T::crouchHold)
        .field("proneHold", &T::proneHold)
        .field("sprintHold", &T::sprintHold)
        .field("zoomHold", &T::zoomHold)
        .field("zoomPress", &T::zoomPress)
        .field("leanLeftHold", &T::leanLeftHold)
        .field("leanRightHold", &T::leanRightHold)
        .field("useHold", &T::useHold)
        .field("usePress", &T::usePress)
        .field("usePressUp", &T::usePressUp)
        .field("toggleCameraHold", &T::toggleCameraHold)
        .field("toggleCameraDown", &T::toggleCameraDown)
        .field("grenadeHold", &T::grenadeHold)
        .field("deadzonePress", &T::deadzonePress)
        .field("meleePress", &T::meleePress)
        .field("flashlightPress", &T::flashlightPress)
        .field("holsterPress", &T::holsterPress)
        .field("dropPress", &T::dropPress)
        .field("bulletTimePress", &T::bulletTimePress)
        .field("moveHold", &T::moveHold)
        .field("movePress", &T::movePress)
        .field("throwHold", &T::throwHold)
        .field("helpPress", &T::helpPress)
        .field("menuPress", &T::menuPress)
        .field("pausePress", &T::pausePress)
        .field("selectNextPress", &T::selectNextPress)
        .field("selectPrevPress", &T::selectPrevPress)
        .field("selectGrenPress", &T::selectGrenPress)
        .field("selectWeap1Press", &T::selectWeap1Press)
        .field("selectWeap2Press", &T::selectWeap2Press)
        .field("selectWeap3Press", &T::selectWeap3Press)
        .field("selectWeap4Press", &T::selectWeap4Press)
        .field("selectWeap5Press", &T::selectWeap5Press)
        .field("selectWeap6Press", &T::selectWeap6Press)
        .field("selectWeap7Press", &T::selectWeap7Press)
        .field("selectWeap8Press", &T::selectWeap8Press)
        .field("selectWeap9Press", &T::selectWeap9Press)
        .field("selectWeap0Press", &T::selectWeap0Press)
        .field("mouseWheel", &T::mouseWheel)
        .field("leftHold", &T::leftHold)
        .field("rightHold", &T::rightHold)
        .field("forwardHold", &T::forwardHold)
        .field("backHold", &T::backHold)
        .field("moveXButton", &T::moveXButton)
        .field("moveYButton", &T::moveYButton)
        .field("deadzone", &T::deadzone)
        .template property<Vec3>("moveInput", 
                                 [](const T& s) { return toVec3(s.moveInput); },
                                 [](T& s, Vec3 v) { s.moveInput = toVec2(v); })
        .template property<Vec3>("lookInput", 
                                 [](const T& s) { return toVec3(s.lookInput); },
                                 [](T& s, Vec3 v) { s.lookInput = toVec2(v); })
        .field("moveX", &T::moveX)
        .field("moveY", &T::moveY)
        .field("lookX", &T::lookX)
        .field("lookY", &T::lookY)
        .field("xboxDpadLeftHold", &T::xboxDpadLeftHold)
        .field("xboxDpadRightHold", &T::xboxDpadRightHold)
        .field("xboxDpadUpHold", &T::xboxDpadUpHold)
        .field("xboxDpadDownHold", &T::xboxDpadDownHold)
        .field("xboxDpadLeftPress", &T::xboxDpadLeftPress)
        .field("xboxDpadRightPress", &T::xboxDpadRightPress)
        .field("xboxDpadUpPress", &T::xboxDpadUpPress)
        .field("xboxDpadDownPress", &T::xboxDpadDownPress)
        .field("xbdpLstate", &T::xbdpLstate)
        .field("xbdpRstate", &T::xbdpRstate)
        .field("xbdpUstate", &T::xbdpUstate)
        .field("xbdpDstate", &T::xbdpDstate);
}

}  // namespace zandor
