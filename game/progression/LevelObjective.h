#pragma once

#include <string>

#include "platform/core/Component.h"

namespace zandor {

class Button;
class Text;

// The objective panel of the game scene: shows what the level asks for and closes on its button.
class LevelObjective final : public Component {
public:
    Ref<Text> _objectiveTxt;
    Ref<Text> _rewardTxt;
    Ref<Button> CloseBtn;

    void setObjectivePanel(const std::string& obj, const std::string& reward, int levelNo);
    void ClosingPanel();

    static void describe(TypeBuilder<LevelObjective>& type);

protected:
    // Every opening rewires the close button and asks for an interstitial a second later.
    void onActivate() override;
};

}  // namespace zandor
