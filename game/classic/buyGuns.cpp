/*
 * Sells two guns against a saved coin count and records which gun is selected. The saved keys
 * decide what counts as bought, and the buttons are brought in line with them: onStart reads them
 * when the shop opens, gunBuyButton checks and writes them, and onFrame refreshes the buttons when
 * checkGunsBtns is up. SelectGun shares nothing with the shop but the key store.
 */
#include "game/classic/buyGuns.h"

#include "game/classic/ClassicUi.h"
#include "game/progression/ProgressKeys.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace zandor {

void buyGuns::onStart() {
    checkGunsBtns = true;
    if (readKey(ProgressKeys::Gun1Bought) == 1) {
        setActive(NextButton, true, object(), "NextButton");
        setActive(lookimg1, false, object(), "lookimg1");
        setActive(gunsbuy2Btn, false, object(), "gunsbuy2Btn");
        setActive(gun2SelectBtn, true, object(), "gun2SelectBtn");
    }
    if (readKey(ProgressKeys::Gun2Bought) == 1) {
        setActive(NextButton, true, object(), "NextButton");
        setActive(lookimg2, false, object(), "lookimg2");
        setActive(gunsbuy3Btn, false, object(), "gunsbuy3Btn");
        setActive(gun3SelectBtn, true, object(), "gun3SelectBtn");
    }
}

void buyGuns::onFrame() {
    // Done before the early return, so the coin figure follows the saved count on every frame
    // while the buttons wait for the flag.
    showNumber(moneyDisplay, readKey(ProgressKeys::highScoreCoin));
    if (!checkGunsBtns) return;
    if (readKey(ProgressKeys::Gun1Bought) == 1) {
        setActive(gunsbuy1Btn, false, object(), "gunsbuy1Btn");
        setActive(gun1SelectBtn, true, object(), "gun1SelectBtn");
    }
    if (readKey(ProgressKeys::Gun2Bought) == 1) {
        setActive(gunsbuy2Btn, false, object(), "gunsbuy2Btn");
        setActive(gun2SelectBtn, true, object(), "gun2SelectBtn");
    }
    checkGunsBtns = false;
}

void buyGuns::gunBuyButton(int any) {
    if (any != 1 && any != 2) return;
    const PrefKey<int>& bought = any == 1 ? ProgressKeys::Gun1Bought : ProgressKeys::Gun2Bought;
    const int price = any == 1 ? kGun1Price : kGun2Price;
    // A second tap can land before the next frame hides the buy button: it pays nothing.
    if (readKey(bought) == 1) return;
    const int coins = readKey(ProgressKeys::highScoreCoin);
    // A count equal to the price is enough. With 700 coins gun 1 leaves 200, while gun 2 at 1000
    // returns here with nothing written.
    if (coins < price) return;
    writeKey(ProgressKeys::highScoreCoin, coins - price);
    writeKey(bought, 1);
    Log::write((any == 1 ? "gun1 Bought" : "gun2 Bought") + std::to_string(readKey(bought)));
    setActive(any == 1 ? lookimg1 : lookimg2, false, object(), any == 1 ? "lookimg1" : "lookimg2");
    setActive(NextButton, true, object(), "NextButton");
    // The lock and NextButton have changed at once; swapping buy for select is left to the next
    // onFrame.
    checkGunsBtns = true;
}

void buyGuns::describe(TypeBuilder<buyGuns>& type) {
    type.named("buyGuns")
        .field("checkGunsBtns", &buyGuns::checkGunsBtns)
        .field("gunsbuy1Btn", &buyGuns::gunsbuy1Btn)
        .field("gunsbuy2Btn", &buyGuns::gunsbuy2Btn)
        .field("gunsbuy3Btn", &buyGuns::gunsbuy3Btn)
        .field("gun1SelectBtn", &buyGuns::gun1SelectBtn)
        .field("gun2SelectBtn", &buyGuns::gun2SelectBtn)
        .field("gun3SelectBtn", &buyGuns::gun3SelectBtn)
        .field("NextButton", &buyGuns::NextButton)
        .field("lookimg1", &buyGuns::lookimg1)
        .field("lookimg2", &buyGuns::lookimg2)
        .field("moneyDisplay", &buyGuns::moneyDisplay)
        .method("gunBuyButton", &buyGuns::gunBuyButton);
}

void SelectGun::SelectGunButton(int any) {
    static const PrefKey<int>* const kGuns[] = {&ProgressKeys::Gun1, &ProgressKeys::Gun2, &ProgressKeys::Gun3};
    // The range check must stay ahead of the lookup: 1 to 3 map to indexes 0 to 2, and any other
    // number is ignored.
    if (any < 1 || any > 3) return;
    writeKey(*kGuns[any - 1], 1);
    Log::write("gun" + std::to_string(any) + " is selected");
}

void SelectGun::describe(TypeBuilder<SelectGun>& type) {
    type.named("SelectGun").method("SelectGunButton", &SelectGun::SelectGunButton);
}

}  // namespace zandor
