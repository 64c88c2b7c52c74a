#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace zandor {

class AudioSource;
class Text;

// The classic character choice: one character and its card shown at a time, two characters
// bought with the classic coins (more than 2000 and more than 5000). "unlockPlayerNum" says how
// many are bought; buying the second sets it to 2 even when the first was never bought.
// The misspelt name is bound in the scenes.
class PlayerSelectionManger final : public Component {
public:
    std::string selectPlayer;            // clip name
    Ref<AudioSource> audi;               // the component's own, fetched on start
    Ref<Text> displayScore;
    std::vector<Ref<SceneObject>> buyButtons;
    std::vector<Ref<SceneObject>> playerInfo;
    std::vector<Ref<SceneObject>> players;
    static inline int playerNum = 0;     // the character chosen, for every instance

    static constexpr int kPlayer1Price = 2000;   // a balance above it buys
    static constexpr int kPlayer2Price = 5000;

    void PlayerSelection(int any);
    void BuyButtonP1();
    void BuyButtonP2();
    void UnlockPlayers();

    static void describe(TypeBuilder<PlayerSelectionManger>& type);

protected:
    void onStart() override;

private:
    void buy(int unlocks, int price);
    void hideBuyButton(std::size_t index);
};

}  // namespace zandor
