/*
 * Shows one character at a time and sells two more for coins. onStart resets the choice to
 * character 0 and hides the buy buttons of what the stored count says is bought. Both purchase
 * buttons go through buy, which checks the stored count and balance, writes both back and then
 * updates the screen. The choice itself lives in a static shared by all instances and is not
 * written to a key here.
 */
#include "game/classic/PlayerSelectionManger.h"

#include "game/classic/ClassicUi.h"
#include "game/progression/ProgressKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace zandor {

void PlayerSelectionManger::onStart() {
    // Fetched before PlayerSelection, which plays its sound through this source.
    audi = object().getComponent<AudioSource>();
    PlayerSelection(0);
    UnlockPlayers();
}

void PlayerSelectionManger::PlayerSelection(int any) {
    playOnce(audi, selectPlayer);
    playerNum = any;
    // The length of players drives the loop: choosing 1 of 3 turns 1 on and 0 and 2 off. A
    // character without a card is logged and still switched.
    for (std::size_t i = 0; i < players.size(); ++i) {
        const bool chosen = static_cast<int>(i) == any;
        if (i < playerInfo.size())
            setActive(playerInfo[i], chosen, object(), "playerInfo");
        else
            Log::write(object().path() + ": character " + std::to_string(i) + " has no card in playerInfo");
        setActive(players[i], chosen, object(), "players");
    }
}

void PlayerSelectionManger::hideBuyButton(std::size_t index) {
    // buyButtons is filled in the scene and may be shorter than the code expects, so the index is
    // checked before use.
    if (index < buyButtons.size())
        setActive(buyButtons[index], false, object(), "buyButtons");
    else
        Log::write(object().path() + ": buyButtons has no button " + std::to_string(index));
}

void PlayerSelectionManger::UnlockPlayers() {
    Log::write("unlockPlayerNum");
    const int unlocked = readKey(ProgressKeys::unlockPlayerNum);
    // The tests are separate rather than alternatives: a count of 1 hides the first button, a
    // count of 2 hides both.
    if (unlocked >= 1) hideBuyButton(0);
    if (unlocked >= 2) hideBuyButton(1);
}

void PlayerSelectionManger::buy(int unlocks, int price) {
    playOnce(audi, selectPlayer);
    // Bought already (a second tap, or the second character bought before the first): the
    // count never goes down and nothing is paid twice.
    if (readKey(ProgressKeys::unlockPlayerNum) >= unlocks) return;
    const int coins = readKey(ProgressKeys::highScoreCoin);
    // The balance must exceed the price: at 2000 a balance of 2000 buys nothing, while 2001 buys
    // and leaves 1. A balance after a purchase is therefore at least 1.
    if (coins <= price) return;
    writeKey(ProgressKeys::unlockPlayerNum, unlocks);
    writeKey(ProgressKeys::highScoreCoin, coins - price);
    // Counts start at 1 and buttons at 0, so the purchase that sets the count to 2 hides button 1.
    hideBuyButton(static_cast<std::size_t>(unlocks - 1));
    showNumber(displayScore, coins - price);
}

void PlayerSelectionManger::BuyButtonP1() { buy(1, kPlayer1Price); }

void PlayerSelectionManger::BuyButtonP2() { buy(2, kPlayer2Price); }

void PlayerSelectionManger::describe(TypeBuilder<PlayerSelectionManger>& type) {
    type.named("PlayerSelectionManger")
        .field("selectPlayer", &PlayerSelectionManger::selectPlayer)
        .field("audi", &PlayerSelectionManger::audi)
        .field("displayScore", &PlayerSelectionManger::displayScore)
        .field("buyButtons", &PlayerSelectionManger::buyButtons)
        .field("playerInfo", &PlayerSelectionManger::playerInfo)
        .field("players", &PlayerSelectionManger::players)
        .staticField("playerNum", &PlayerSelectionManger::playerNum)
        .method("PlayerSelection", &PlayerSelectionManger::PlayerSelection)
        .method("BuyButtonP1", &PlayerSelectionManger::BuyButtonP1)
        .method("BuyButtonP2", &PlayerSelectionManger::BuyButtonP2)
        .method("UnlockPlayers", &PlayerSelectionManger::UnlockPlayers);
}

}  // namespace zandor
