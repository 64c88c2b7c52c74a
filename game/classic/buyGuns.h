#pragma once

#include "platform/core/Component.h"

namespace zandor {

class Text;

// The classic gun shop: two guns bought with the classic coins ("highScoreCoin"), 500 and 1000.
// A bought gun's buy button gives way to its select button on the next frame; the lower-case
// names are bound in the scenes.
class buyGuns final : public Component {
public:
    bool checkGunsBtns = false;   // refresh the buttons on the next frame
    Ref<SceneObject> gunsbuy1Btn;
    Ref<SceneObject> gunsbuy2Btn;
    Ref<SceneObject> gunsbuy3Btn;
    Ref<SceneObject> gun1SelectBtn;
    Ref<SceneObject> gun2SelectBtn;
    Ref<SceneObject> gun3SelectBtn;
    Ref<SceneObject> NextButton;
    Ref<SceneObject> lookimg1;    // the lock over gun 1
    Ref<SceneObject> lookimg2;    // the lock over gun 2
    Ref<Text> moneyDisplay;

    static constexpr int kGun1Price = 500;
    static constexpr int kGun2Price = 1000;

    void gunBuyButton(int any);

    static void describe(TypeBuilder<buyGuns>& type);

protected:
    void onStart() override;
    void onFrame() override;
};

// Marks a gun as selected ("Gun1" to "Gun3"); the others keep what they had.
class SelectGun final : public Component {
public:
    void SelectGunButton(int any);

    static void describe(TypeBuilder<SelectGun>& type);
};

}  // namespace zandor
