#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/options/HudLayout.h"

namespace zandor {
namespace {

TEST(HudLayoutText, EditsSurviveTheirStoredFormWholeAndInOrder) {
    const std::vector<HudEdit> edits = {{"FireBtn", {-40, 25}, 1.2f}, {"AimBtn", {0, -3}, 0.9f}};
    const std::string text = formatHudLayout(edits);
    EXPECT_EQ(text, "FireBtn:-40,25,120;AimBtn:0,-3,90");
    std::string problem;
    EXPECT_EQ(parseHudLayout(text, problem), edits) << problem;
    EXPECT_EQ(parseHudLayout("", problem), std::vector<HudEdit>{});
    // The limits themselves are kept.
    EXPECT_EQ(parseHudLayout("FireBtn:4000,-4000,50;Joystick_2:0,0,200", problem),
              (std::vector<HudEdit>{{"FireBtn", {4000, -4000}, 0.5f}, {"Joystick_2", {0, 0}, 2.0f}}));
}

TEST(HudLayoutText, AnythingButThatFormOrOutOfRangeIsRefusedWithAReason) {
    std::string tooMany;
    for (int i = 0; i < 65; ++i) tooMany += (i ? ";" : "") + std::string("B") + std::to_string(i) + ":0,0,100";
    const char* const broken[] = {
        "FireBtn",  "FireBtn:1,2",        "FireBtn:1,2,3,4",   "FireBtn:a,2,100",      "FireBtn:1.5,2,100",
        ":1,2,100", "Fire Btn:1,2,100",   "FireBtn:4001,0,100", "FireBtn:0,-4001,100", "FireBtn:0,0,49",
        "FireBtn:0,0,201", "FireBtn:0,0,100;", "FireBtn:99999999999999999999,0,100", "FireBtn:+1,0,100",
        "FireBtn: 1,0,100", tooMany.c_str(),
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        std::string problem;
        EXPECT_EQ(parseHudLayout(text, problem), std::nullopt);
        EXPECT_FALSE(problem.empty());
    }
}

TEST(HudLayoutText, ScreensOfOneShapeShareALayoutKey) {
    EXPECT_EQ(hudLayoutKey({1280, 720}), "opt.hud.layout.178");
    EXPECT_EQ(hudLayoutKey({1920, 1080}), "opt.hud.layout.178");
    EXPECT_EQ(hudLayoutKey({1024, 768}), "opt.hud.layout.133");
    EXPECT_EQ(hudLayoutKey({2400, 1080}), "opt.hud.layout.222");
    EXPECT_EQ(hudLayoutKey({0, 0}), "opt.hud.layout.1");
}

}  // namespace
}  // namespace zandor
