/*
 * Checks the text form in which HUD edits are stored, the preference key chosen by screen shape,
 * and which controls a layout accepts. The text and key tests call the free functions directly.
 * The control test builds a small scene, moves a control and reads the outcome back from the
 * preferences through the same key function and parser, so it depends on what the other tests
 * check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "game/options/HudLayout.h"
#include "platform/prefs/MemoryPreferences.h"
#include "tests/platform/ui/UiTestScene.h"

namespace zandor {
namespace {

TEST(HudLayoutText, EditsSurviveTheirStoredFormWholeAndInOrder) {
    // Scales are stored as whole percents: 1.2 is written as 120 and 0.9 as 90, and the parsed
    // edits must still compare equal to these.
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
    // Entries B0 to B64 are each well formed and differently named, so only their number, 65, can
    // be the reason for the refusal.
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
    // The number fits width over height in hundredths, rounded: 1280 / 720 is 1.778 and gives 178.
    EXPECT_EQ(hudLayoutKey({1280, 720}), "opt.hud.layout.178");
    EXPECT_EQ(hudLayoutKey({1920, 1080}), "opt.hud.layout.178");
    EXPECT_EQ(hudLayoutKey({1024, 768}), "opt.hud.layout.133");
    EXPECT_EQ(hudLayoutKey({2400, 1080}), "opt.hud.layout.222");
    EXPECT_EQ(hudLayoutKey({0, 0}), "opt.hud.layout.1");
}

// A stored layout names its controls, so a control whose name it cannot hold, or one sharing
// another's name, is left out of the layout (said in the log) and the others still round-trip.
TEST(HudLayoutControls, OnlyControlsWithNamesOfTheirOwnThatAStoredLayoutCanHoldAreLaidOut) {
    installPreferences(std::make_unique<MemoryPreferences>());
    testing::UiScene scene;
    registerGameTypes(TypeRegistry::global());
    SceneObject& hud = scene.world.createObject("HUD", &scene.canvasObject);
    hud.setActive(false);
    hud.addComponent<RectLayout>().stretchToParent();
    HudLayout& layout = hud.addComponent<HudLayout>();
    for (const char* name : {"FireBtn", "Fire Btn", "FireBtn", "AimBtn"})
        layout.controls.push_back(&testing::component<RectLayout>(scene.element(name, {100, 100, 80, 80}, &hud)));
    hud.setActive(true);
    scene.world.step(1.0 / 60);
    // Of the four names pushed, "Fire Btn" and the second "FireBtn" drop out. Indices count the
    // controls kept, so AimBtn, pushed fourth, is number 1.
    ASSERT_EQ(layout.controlCount(), 2);
    EXPECT_EQ(layout.controlRect(1)->object().name(), "AimBtn");
    EXPECT_TRUE(Log::contains("the HUD control \"Fire Btn\" has a name a stored layout cannot hold"));
    EXPECT_TRUE(Log::contains("the HUD control \"FireBtn\" has the name of another"));

    layout.beginEditing(nullptr);
    // The offset is stored in whole units, 10.4 as 10. FireBtn was not moved and so gets no entry.
    layout.moveControl(1, {10.4f, 0});
    layout.FinishEditing();
    std::string problem;
    const std::string key = hudLayoutKey(scene.canvas.screenSize());
    EXPECT_EQ(parseHudLayout(preferences().getString(key), problem), (std::vector<HudEdit>{{"AimBtn", {10, 0}, 1}}))
        << preferences().getString(key) << " " << problem;
}

}  // namespace
}  // namespace zandor
