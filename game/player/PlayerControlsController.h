#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace zandor {

class PlayerCollisionDetection;

// Switches the game scene between walking and driving: the get-in button opens the driving
// controls and, at a buggy, the chase camera, and hides the on-foot HUD; the get-out button
// closes them again and puts the player at the vehicle's exit point. The vehicle itself is
// readied by PlayerCollisionDetection when the player reaches it.
//
// The names are the scene's and the buttons' bindings' ("disabelZelt" included), and the keys
// ("CarSelected", "positionName", ...) are saved data: none of them is ever "corrected".
class PlayerControlsController final : public Component {
public:
    Ref<SceneObject> EnableZelt;        // the get-in button
    Ref<SceneObject> disabelZelt;       // the get-out button
    Ref<SceneObject> mouseLook;         // the look pad; carries an image
    Ref<SceneObject> ZeltCamera1;       // the chase camera rig
    Ref<SceneObject> ZeltCanvas1;       // the driving controls
    Ref<SceneObject> playerNewPosition; // follows the current vehicle's exit point
    Ref<Transform> player;              // the first-person player's root
    std::vector<Ref<SceneObject>> firstPersonControls;   // the on-foot HUD and the weapon in view
    bool jeepActive = false;            // a jeep is the vehicle; set only in the scene
    bool buggy = false;                 // a buggy is the vehicle; set when the player reaches one

    Ref<PlayerCollisionDetection> playerCollisionDetection;   // found on start

    void EnableZeltControls();
    void DisableZeltControls();

    static void describe(TypeBuilder<PlayerControlsController>& type);

protected:
    void onStart() override;

private:
    void switchChaseCamera(bool on);
    void placePlayerAtExit(SceneObject* exitPoint);
};

}  // namespace zandor
