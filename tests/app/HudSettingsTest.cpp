#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/headless/Scenario.h"
#include "app/headless/ScenarioRunner.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Text.h"

namespace zandor {
namespace {

// The game scene's level 1 with the objective closed.
const char* const kInLevel = R"s(
pref set int "SelectedLevel" 0
load ZandorGame
frames 2
tap /Canvas/ObjectivePanel/CloseBtn
frames 1
)s";

// The game over the game's content, on a data folder of its own when one is given, so that a
// second game on the same folder is the game after a restart.
class HudSettings : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        folder = std::filesystem::temp_directory_path() /
                 ("zandor-hud-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
    }
    void TearDown() override {
        game.reset();
        std::filesystem::remove_all(folder);
    }

    void start(bool keepOnDisk = true) {
        game.reset();   // the one before flushes its store as it goes
        game.emplace(Game::Settings{ZANDOR_SOURCE_DIR "/content", keepOnDisk ? std::optional(folder) : std::nullopt});
    }
    // Runs script lines on the running game; fails the test with the report when one fails.
    void run(const std::string& lines, const char* name) {
        std::ostringstream out;
        EXPECT_EQ(ScenarioRunner(*game, out).run(parseScenario(lines, name)), 0) << name << "\n" << out.str();
    }
    RectLayout& rect(const char* path) {
        SceneObject* object = game->world().objectAtPath(path);
        EXPECT_NE(object, nullptr) << path;
        return *object->getComponent<RectLayout>();
    }

    std::filesystem::path folder;
    std::optional<Game> game;
};

// Everything the HUD shows of its elements: the rects, the scales, the colours and alignments (the
// markers the indicators make as they need them left out).
std::vector<std::string> hudLook(World& world) {
    std::vector<std::string> look;
    std::vector<SceneObject*> open{world.objectAtPath("/Canvas/HUD")};
    while (!open.empty()) {
        SceneObject* o = open.back();
        open.pop_back();
        std::ostringstream line;
        line << o->path();
        if (auto* r = o->getComponent<RectLayout>())
            line << " " << r->anchorMin().x << "," << r->anchorMin().y << " " << r->anchorMax().x << "," << r->anchorMax().y
                 << " " << r->pivot().x << " " << r->anchoredPosition().x << "," << r->anchoredPosition().y << " "
                 << r->sizeDelta().x << "," << r->sizeDelta().y;
        const Vec3 s = o->transform().localScale;
        line << " scale " << s.x << "," << s.y << "," << s.z;
        if (auto* i = o->getComponent<Image>()) line << " colour " << i->color.r << "," << i->color.g << "," << i->color.b << "," << i->color.a;
        if (auto* t = o->getComponent<Text>()) line << " aligned " << static_cast<int>(t->alignment);
        look.push_back(line.str());
        if (o->name() == "Indicators") continue;
        for (const auto& child : o->children()) open.push_back(child.get());
    }
    return look;
}

TEST_F(HudSettings, AFreshInstallPlaysWithTheShippedHudAndOpeningThePagesAndTheEditorWritesNothing) {
    start(false);
    run("load ZandorGame", "load");
    const std::vector<std::string> shipped = hudLook(game->world());   // as built, before any step
    run(std::string(kInLevel) + R"s(
tap /Canvas/HUD/PauseBtn
tap /Canvas/PausePanel/OptionsBtn
tap /Canvas/OptionsPanel/Controls/opt.hud.edit/Button
tap /Canvas/HudEditor/Reset
tap /Canvas/HudEditor/Done
tap /Canvas/OptionsPanel/Done
tap /Canvas/PausePanel/ResumeBtn
frames 2
expect pref missing "opt.hud.scale"
expect pref missing "opt.hud.opacity"
expect pref missing "opt.hud.leftHanded"
expect pref missing "opt.hud.layout.178"
)s",
        "fresh install");
    EXPECT_EQ(hudLook(game->world()), shipped);
}

// Each setting written through its row, seen at once, and seen again at the next level start after
// a restart.
TEST_F(HudSettings, EachSettingIsStoredAppliedAtOnceAndReadBackAfterARestart) {
    struct Case {
        const char* name;
        const char* change;    // on the options page over the pause panel
        const char* applied;   // true at once and after the restart
    };
    const Case cases[] = {
        {"larger", "set /Canvas/OptionsPanel/Controls/opt.hud.scale/Slider:Slider.value 150", R"s(
expect pref float "opt.hud.scale" == 150
expect "/Canvas/HUD/FireBtn:Transform.localScale" == (1.5, 1.5, 1)
expect /Canvas/HUD/FireBtn:RectLayout.anchoredPosition == (-202.5, 188, 0)
expect "/Canvas/HUD/Joystick:Transform.localScale" == (1.5, 1.5, 1)
expect /Canvas/HUD/Joystick:RectLayout.anchoredPosition == (229.5, 199.75, 0)
expect "/Canvas/HUD/LookPad:Transform.localScale" == (1, 1, 1)
expect "/Canvas/HUD/HealthBarBack:Transform.localScale" == (1, 1, 1)
)s"},
        {"smaller", "set /Canvas/OptionsPanel/Controls/opt.hud.scale/Slider:Slider.value 75", R"s(
expect "/Canvas/HUD/FireBtn:Transform.localScale" == (0.75, 0.75, 1)
expect /Canvas/HUD/FireBtn:RectLayout.anchoredPosition == (-123.75, 146, 0)
)s"},
        {"left-handed", "tap /Canvas/OptionsPanel/Controls/opt.hud.leftHanded/Button", R"s(
expect pref int "opt.hud.leftHanded" == 1
expect /Canvas/HUD/FireBtn:RectLayout.anchorMin == (0, 0, 0)
expect /Canvas/HUD/FireBtn:RectLayout.anchoredPosition == (150, 160, 0)
expect /Canvas/HUD/Joystick:RectLayout.anchorMin == (1, 0, 0)
expect /Canvas/HUD/Joystick:RectLayout.anchoredPosition == (-170, 170, 0)
expect /Canvas/HUD/LookPad:RectLayout.anchorMin == (0, 0, 0)
expect /Canvas/HUD/LookPad:RectLayout.anchorMax == (0.5, 1, 0)
expect /Canvas/HUD/ScoreTxt:RectLayout.anchorMin == (0, 1, 0)
expect /Canvas/HUD/PickUpBtn:RectLayout.anchoredPosition == (0, 190, 0)
)s"},
        {"faded", "set /Canvas/OptionsPanel/Controls/opt.hud.opacity/Slider:Slider.value 50", R"s(
expect pref float "opt.hud.opacity" == 50
expect /Canvas/HUD/FireBtn:Image.color.a == 0.5
expect /Canvas/HUD/PauseBtn:Image.color.a == 0.45
expect /Canvas/HUD/Joystick/Knob:Image.color.a == 0.5
expect /Canvas/HUD/FireBtn:Image.color.r == 1
expect /Canvas/HUD/LookPad:Image.color.a == 0
expect /Canvas/HUD/GunBullets:Text.color.a == 1
)s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        start();
        run(std::string(kInLevel) + "tap /Canvas/HUD/PauseBtn\ntap /Canvas/PausePanel/OptionsBtn\n" + c.change + "\n" +
                c.applied + "tap /Canvas/OptionsPanel/Done\n",
            c.name);
        start();
        run(std::string(kInLevel) + c.applied, c.name);
    }
    // The mirror turns the texts' alignment with their places, so the ammo still reads from the edge.
    EXPECT_EQ(rect("/Canvas/HUD/GunBullets").object().getComponent<Text>()->alignment, TextAlignment::MiddleRight);
    run("pref set int \"opt.hud.leftHanded\" 1\nframes 1\n", "mirrored texts");
    EXPECT_EQ(rect("/Canvas/HUD/GunBullets").object().getComponent<Text>()->alignment, TextAlignment::MiddleLeft);
}

// The vehicle exit gives the look pad its own colour; the buttons' opacity never reaches it, not
// when it is set before the ride and not when it changes after.
TEST_F(HudSettings, TheOpacityNeverOverridesTheLookPadsColourAfterAVehicleExit) {
    start(false);
    run(R"s(
pref set float "opt.hud.opacity" 50
pref set int "SelectedLevel" 0
load ZandorGame
frames 2
tap /Canvas/ObjectivePanel/CloseBtn
set "/FPS Player:Transform.position" (1, 1, -36)
frames 5
tap /Canvas/EnableZelt
frames 2
tap /Canvas/disabelZelt
frames 2
expect /Canvas/HUD/LookPad:Image.color.r == 0
expect /Canvas/HUD/LookPad:Image.color.a == 0.0392157
expect /Canvas/HUD/FireBtn:Image.color.a == 0.5
pref set float "opt.hud.opacity" 30
frames 1
expect /Canvas/HUD/FireBtn:Image.color.a == 0.3
expect /Canvas/HUD/LookPad:Image.color.a == 0.0392157
expect /Canvas/HUD/LookPad:Image.color.g == 0
)s",
        "vehicle exit");
}

// An edit is kept under the shape of the screen it was made on: another shape plays the shipped
// layout, and going back (or a restart) brings the edit back.
TEST_F(HudSettings, AnEditIsKeptForItsScreenShapeAndNotAppliedOnAnother) {
    const char* const edited = R"s(
expect /Canvas/HUD/FireBtn:RectLayout.anchoredPosition == (-250, 210, 0)
expect "/Canvas/HUD/FireBtn:Transform.localScale" == (1.1, 1.1, 1)
)s";
    const char* const shipped = R"s(
expect /Canvas/HUD/FireBtn:RectLayout.anchoredPosition == (-150, 160, 0)
expect "/Canvas/HUD/FireBtn:Transform.localScale" == (1, 1, 1)
)s";
    start();
    run(std::string(kInLevel) + R"s(
tap /Canvas/HUD/PauseBtn
tap /Canvas/PausePanel/OptionsBtn
tap /Canvas/OptionsPanel/Controls/opt.hud.edit/Button
touch down 1 1130 160
frames 1
touch move 1 1030 210
frames 1
touch up 1 1030 210
frames 1
tap /Canvas/HudEditor/Larger
tap /Canvas/HudEditor/Done
expect pref string "opt.hud.layout.178" == "FireBtn:-100,50,110"
)s" + edited,
        "edit at 16:9");
    game->input().setScreenSize(1024, 768);
    run(std::string("frames 2\n") + shipped, "at 4:3");
    game->input().setScreenSize(1920, 1080);
    run(std::string("frames 2\n") + edited, "back at 16:9");
    start();
    run(std::string(kInLevel) + edited, "after a restart");
}

// Reset puts every control back where it shipped and keeps the size setting; Done then stores
// the shipped layout, so the edit is gone after a restart too.
TEST_F(HudSettings, ResetGoesBackToTheShippedLayoutAndKeepsTheSize) {
    start();
    run(std::string(R"s(
pref set float "opt.hud.scale" 150
pref set string "opt.hud.layout.178" "FireBtn:-100,50,110;AimBtn:20,0,100"
)s") + kInLevel + R"s(
expect /Canvas/HUD/FireBtn:RectLayout.anchoredPosition == (-302.5, 238, 0)
tap /Canvas/HUD/PauseBtn
tap /Canvas/PausePanel/OptionsBtn
tap /Canvas/OptionsPanel/Controls/opt.hud.edit/Button
tap /Canvas/HudEditor/Reset
expect /Canvas/HUD/FireBtn:RectLayout.anchoredPosition == (-202.5, 188, 0)
expect "/Canvas/HUD/FireBtn:Transform.localScale" == (1.5, 1.5, 1)
tap /Canvas/HudEditor/Done
expect pref string "opt.hud.layout.178" == ""
expect pref float "opt.hud.scale" == 150
)s",
        "reset");
    start();
    run(std::string(kInLevel) + "expect /Canvas/HUD/AimBtn:RectLayout.anchoredPosition == (-418.5, 293.75, 0)\n",
        "after a restart");
}

// A stored layout that cannot be read plays the shipped one and says so; a control that the HUD
// no longer has is skipped and the rest is kept.
TEST_F(HudSettings, ABrokenStoredLayoutFallsBackToTheShippedOneWithALogLine) {
    const char* const broken[] = {"FireBtn:abc", "FireBtn:5000,0,100", "FireBtn:0,0,300", "garbage;;", "FireBtn:-100,50"};
    for (const char* stored : broken) {
        SCOPED_TRACE(stored);
        Log::clear();
        start(false);
        run(std::string("pref set string \"opt.hud.layout.178\" \"") + stored + "\"\n" + kInLevel + R"s(
expect /Canvas/HUD/FireBtn:RectLayout.anchoredPosition == (-150, 160, 0)
expect "/Canvas/HUD/FireBtn:Transform.localScale" == (1, 1, 1)
expect log "/Canvas/HUD: the stored HUD layout \"opt.hud.layout.178\" cannot be read"
)s",
            stored);
    }
    start(false);
    run(std::string("pref set string \"opt.hud.layout.178\" \"GoneBtn:10,10,100;FireBtn:-100,50,110\"\n") + kInLevel + R"s(
expect /Canvas/HUD/FireBtn:RectLayout.anchoredPosition == (-250, 210, 0)
expect log "names no control \"GoneBtn\"; it is skipped"
)s",
        "a control gone");
}

// The desktop captures the mouse for looking only while the look pad's centre is uncovered, so no
// size or mirror of the shipped layout may cover it on the common screen shapes.
TEST_F(HudSettings, NoSizeOrMirrorCoversTheLookPadsCentre) {
    struct Case {
        int width, height;
        float scale;
        int leftHanded;
    };
    const Case cases[] = {{1280, 720, 150, 0}, {1280, 720, 150, 1}, {1280, 720, 75, 0},
                          {2340, 1080, 150, 0}, {1920, 1200, 150, 1}, {1024, 768, 150, 0},
                          {1024, 768, 150, 1}};
    start(false);
    run(kInLevel, "level");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.scale));
        game->input().setScreenSize(c.width, c.height);
        run("pref set float \"opt.hud.scale\" " + std::to_string(c.scale) + "\npref set int \"opt.hud.leftHanded\" " +
                std::to_string(c.leftHanded) + "\nframes 2\n",
            "settings");
        const std::optional<UiRect> pad = rect("/Canvas/HUD/LookPad").screenRect();
        ASSERT_TRUE(pad);
        const SceneObject* hit = game->ui().hitTest(pad->center());
        EXPECT_EQ(hit ? hit->path() : "nothing", "/Canvas/HUD/LookPad");
    }
}

// A drag never takes a control off the screen, at any size.
TEST_F(HudSettings, AControlDraggedAgainstTheEdgeStaysOnTheScreen) {
    start(false);
    run(std::string("pref set float \"opt.hud.scale\" 150\n") + kInLevel + R"s(
tap /Canvas/HUD/PauseBtn
tap /Canvas/PausePanel/OptionsBtn
tap /Canvas/OptionsPanel/Controls/opt.hud.edit/Button
touch down 1 1080 180
frames 1
touch move 1 1279 1
frames 1
touch up 1 1279 1
frames 1
expect /Canvas/HUD/FireBtn:RectLayout.anchoredPosition == (-127.5, 127.5, 0)
tap /Canvas/HudEditor/Done
)s",
        "edge");
    const std::optional<UiRect> fire = rect("/Canvas/HUD/FireBtn").screenRect();
    ASSERT_TRUE(fire);
    EXPECT_GE(fire->x, 0);
    EXPECT_GE(fire->y, 0);
    EXPECT_LE(fire->x + fire->width, 1280.01f);
}

}  // namespace
}  // namespace zandor
