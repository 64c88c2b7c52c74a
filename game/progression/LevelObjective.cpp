/*
 * Fills the objective panel with texts prepared by GameplayController and closes it by
 * deactivating its own object.
 */
#include "game/progression/LevelObjective.h"

#include "game/progression/Callees.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace zandor {

void LevelObjective::onActivate() {
    if (auto* button = CloseBtn.get()) {
        // Opening the panel again runs this method again; without clearing, each opening would add
        // another listener to the button.
        button->clearClickListeners();
        // The listener holds a Ref and tests it, so a click after this component is gone does
        // nothing.
        button->addClickListener([self = Ref<LevelObjective>(this)] {
            if (self) self->ClosingPanel();
        });
    }
    showInterstitialAfter(world(), 1);
}

// The level number is accepted but not used.
void LevelObjective::setObjectivePanel(const std::string& obj, const std::string& reward, int) {
    if (auto* text = _objectiveTxt.get()) text->text = obj;
    if (auto* text = _rewardTxt.get()) text->text = reward;
}

void LevelObjective::ClosingPanel() { object().setActive(false); }

void LevelObjective::describe(TypeBuilder<LevelObjective>& type) {
    type.named("LevelObjective")
        .field("_objectiveTxt", &LevelObjective::_objectiveTxt)
        .field("_rewardTxt", &LevelObjective::_rewardTxt)
        .field("CloseBtn", &LevelObjective::CloseBtn)
        .method("setObjectivePanel", &LevelObjective::setObjectivePanel)
        .method("ClosingPanel", &LevelObjective::ClosingPanel);
}

}  // namespace zandor
