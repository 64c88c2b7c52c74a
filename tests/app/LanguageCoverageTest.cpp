#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/Game.h"
#include "game/localisation/MarketText.h"
#include "game/localisation/TranslatingComponents.h"
#include "game/progression/GameData.h"
#include "game/menus/UIManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace zandor {
namespace {

// A text reads as English when it has a Latin letter and no Chinese character: numbers, signs
// and empty texts are the same in both languages.
bool readsEnglish(std::string_view text) {
    bool latin = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0xE3 && c <= 0xE9) return false;   // a UTF-8 lead byte of the CJK blocks
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) latin = true;
    }
    return latin;
}

// What a text shows at home once its object is live: a fixed replacement if it carries one (it
// applies it on start, so a panel not yet opened still has its English), else what it holds.
std::string shownAtHome(const Text& text) {
    if (const auto* item = text.object().getComponent<ItemTransalte>()) return item->transstr;
    return text.text;
}

// The one text that stays English at home: the menu's lock message is fixed by the game's
// design, in English.
const std::set<std::string> kFixedEnglish = {"You have to complete the previous level"};

TEST(LanguageCoverage, EveryTextOfEveryScreenAndTheCatalogueShowsChineseAtHome) {
    Log::setEcho(false);
    Game::Settings settings{Game::findContent(std::nullopt), std::nullopt};
    settings.host.market = HostMarket::Domestic;
    Game game(settings);
    ASSERT_TRUE(game.ready());
    std::vector<std::string> leftEnglish;
    for (const char* scene : {"Loading", "MainMenu", "CutScene", "Loading 1", "ZandorGame", "Classic"}) {
        ASSERT_TRUE(game.world().loadScene(scene)) << scene;
        for (int i = 0; i < 3; ++i) game.step(1.0 / 60);
        game.world().forEachObject([&](SceneObject& object) {
            if (const Text* text = object.getComponent<Text>()) {
                std::string shown = shownAtHome(*text);
                if (readsEnglish(shown) && !kFixedEnglish.contains(shown))
                    leftEnglish.push_back(std::string(scene) + " " + object.path() + ": " + shown);
            }
            return true;
        });
        if (std::string_view(scene) == "MainMenu") {
            // The level panel as the menu types it for an open and for a locked level.
            // Typed a letter a frame, so both are done before an open level's cutscene loads.
            Ref<UIManager> menu = game.world().find<UIManager>();
            ASSERT_TRUE(menu);
            menu->typingSpeed = 0;
            for (int level : {1, 0}) {
                menu->SelectLevel(level);
                for (int i = 0; i < 600 && menu && menu->LevelTxt && menu->LevelTxt->text.empty(); ++i) game.step(1.0 / 60);
                ASSERT_TRUE(menu && menu->LevelTxt && menu->DescriptionTxt) << "the menu went before level " << level + 1 << " was typed";
                ASSERT_FALSE(menu->LevelTxt->text.empty());
                for (const Text* text : {menu->DescriptionTxt.get(), menu->LevelTxt.get()})
                    if (readsEnglish(text->text) && !kFixedEnglish.contains(text->text))
                        leftEnglish.push_back("level " + std::to_string(level + 1) + " " + text->object().path() + ": " + text->text);
            }
            // The level panel's texts as the menu writes them for a chosen level.
            ASSERT_TRUE(GameData::Instance);
            for (const Mission& mission : GameData::Instance->Missions) {
                for (const std::string* text : {&textForMarket(mission.name, mission.nameChinese),
                                                &textForMarket(mission.description, mission.descriptionChinese)})
                    if (readsEnglish(*text)) leftEnglish.push_back("catalogue: " + *text);
                for (const Level& level : mission.Levels)
                    if (const std::string& objective = textForMarket(level.objective, level.objectiveChinese);
                        readsEnglish(objective))
                        leftEnglish.push_back("catalogue: " + objective);
            }
        }
    }
    std::string list;
    for (const std::string& line : leftEnglish) list += "\n  " + line;
    EXPECT_TRUE(leftEnglish.empty()) << leftEnglish.size() << " texts left English at home:" << list;
}

}  // namespace
}  // namespace zandor
