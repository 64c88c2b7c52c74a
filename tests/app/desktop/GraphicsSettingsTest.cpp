/*
 * Checks how stored options become the graphics state the desktop draws with, and when the window
 * is told about it. The fixture's tests write keys into the installed preferences or call a
 * switch, then read a GraphicsSettings and compare; RecordingWindow takes the place of the real
 * window, so that requests can be compared in order. The store is shared by the whole process, so
 * the tests install and drop it around their work. The two suites at the end need no store:
 * framePeriod and sceneTargetSize are checked on their arguments alone.
 */
#include "app/desktop/GraphicsSettings.h"

#include "game/options/OptionKeys.h"
#include "platform/core/Log.h"
#include "platform/prefs/MemoryPreferences.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zandor {

// GoogleTest finds this by argument-dependent lookup, which does not search the unnamed namespace,
// so it has to stay outside it. Failed size checks then print as "640 x 360".
void PrintTo(const PixelSize& size, std::ostream* out) { *out << size.width << " x " << size.height; }

namespace {

using std::chrono::duration;
using std::chrono::steady_clock;

const std::string_view kGraphicsKeys[] = {OptionKeys::windowMode.name,   OptionKeys::frameCap.name,
                                          OptionKeys::vsync.name,        OptionKeys::shadows.name,
                                          OptionKeys::renderScale.name, OptionKeys::frameOverlay.name};

// The window as the settings see it: what they asked of it, in order.
struct RecordingWindow final : DisplayControls {
    std::vector<std::string> asked;
    void setFullscreen(bool on) override { asked.push_back(on ? "fullscreen" : "windowed"); }
    void setVsync(bool on) override { asked.push_back(on ? "vsync on" : "vsync off"); }
};

class GraphicsSettingsTest : public ::testing::Test {
protected:
    // A new in-memory store for each test keeps the keys of one test from reaching the next.
    void SetUp() override { installPreferences(std::make_unique<MemoryPreferences>()); }
    void TearDown() override { installPreferences(nullptr); }
};

TEST_F(GraphicsSettingsTest, AFreshStorePlaysAsTheDesktopAlwaysDidAndWritesNothing) {
    GraphicsSettings settings;
    RecordingWindow window;
    // Several frames, because repeated reads and applies must not ask or store anything either.
    for (int frame = 0; frame < 3; ++frame) settings.applyToWindow(settings.read(), window);
    const GraphicsState shown = settings.read();
    EXPECT_FALSE(shown.fullscreen);
    EXPECT_EQ(shown.frameCap, 0) << "the display's own rate";
    EXPECT_TRUE(shown.vsync);
    EXPECT_FALSE(shown.shadows);
    EXPECT_EQ(shown.renderScale, 100);
    EXPECT_FALSE(shown.frameOverlay);
    EXPECT_TRUE(window.asked.empty()) << "the window opens windowed with vsync: nothing to ask";
    for (std::string_view key : kGraphicsKeys) EXPECT_FALSE(preferences().hasKey(key)) << key;
}

// Each row's stored value, as the page writes it, read by the desktop, and read again by a run
// that opens the same store after a restart.
struct StoredCase {
    const char* name;
    std::function<void()> store;
    std::function<bool(const GraphicsState&)> shows;
};

TEST_F(GraphicsSettingsTest, EachStoredSettingIsReadAndOutlivesARestart) {
    // The keys are spelled out instead of taken from OptionKeys, so a renamed key, which would
    // lose what players have stored, fails here. The frame cap is stored as a choice, not a rate:
    // 1 to 3 give 30, 60 and 120, and 4 reads as -1, no cap.
    const std::vector<StoredCase> cases = {
        {"fullscreen", [] { preferences().setInt("opt.windowMode", 1); }, [](auto& s) { return s.fullscreen; }},
        {"cap 30", [] { preferences().setInt("opt.frameCap", 1); }, [](auto& s) { return s.frameCap == 30; }},
        {"cap 60", [] { preferences().setInt("opt.frameCap", 2); }, [](auto& s) { return s.frameCap == 60; }},
        {"cap 120", [] { preferences().setInt("opt.frameCap", 3); }, [](auto& s) { return s.frameCap == 120; }},
        {"no cap", [] { preferences().setInt("opt.frameCap", 4); }, [](auto& s) { return s.frameCap == -1; }},
        {"a cap of no choice reads as the display's", [] { preferences().setInt("opt.frameCap", 9); },
         [](auto& s) { return s.frameCap == 0; }},
        {"vsync off", [] { preferences().setInt("opt.vsync", 0); }, [](auto& s) { return !s.vsync; }},
        {"shadows on", [] { preferences().setInt("opt.shadows", 1); }, [](auto& s) { return s.shadows; }},
        {"render scale 50", [] { preferences().setFloat("opt.renderScale", 50); },
         [](auto& s) { return s.renderScale == 50; }},
        {"a render scale below the page's reads as its lowest", [] { preferences().setFloat("opt.renderScale", 5); },
         [](auto& s) { return s.renderScale == 50; }},
        {"overlay on", [] { preferences().setInt("opt.frameOverlay", 1); }, [](auto& s) { return s.frameOverlay; }},
    };
    Log::setEcho(false);
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The process id keeps test runs going on at the same time out of each other's folder.
        const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                             ("zandor-graphics-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        installPreferences(openPreferences(folder));
        c.store();
        // Each read uses a new GraphicsSettings, so the value has to come from the store and not
        // from an object that remembered it.
        EXPECT_TRUE(c.shows(GraphicsSettings().read())) << "in the run that stored it";
        installPreferences(nullptr);   // the run ends: its store is flushed
        installPreferences(openPreferences(folder));
        EXPECT_TRUE(c.shows(GraphicsSettings().read())) << "after a restart";
        // The store goes before its folder does, so that its flush cannot come after the removal.
        installPreferences(nullptr);
        std::filesystem::remove_all(folder);
    }
}

TEST_F(GraphicsSettingsTest, TheWindowIsAskedOnceForEachChangeOfModeOrVsync) {
    GraphicsSettings settings;
    RecordingWindow window;
    auto frame = [&] { settings.applyToWindow(settings.read(), window); };
    preferences().setInt("opt.windowMode", 1);
    frame();
    frame();
    EXPECT_EQ(window.asked, std::vector<std::string>{"fullscreen"}) << "asked once, not every frame";
    settings.switchFullscreen();   // F11
    EXPECT_EQ(preferences().getInt("opt.windowMode", -1), 0) << "the key agrees with the window";
    // The switch was given no window, so it is this frame's read and apply that ask for
    // "windowed".
    frame();
    preferences().setInt("opt.vsync", 0);
    frame();
    preferences().setInt("opt.vsync", 1);
    frame();
    EXPECT_EQ(window.asked, (std::vector<std::string>{"fullscreen", "windowed", "vsync off", "vsync on"}));
    settings.switchFullscreen();
    EXPECT_EQ(preferences().getInt("opt.windowMode", -1), 1);
}

// --shadows holds for the run over the key; F4 flips what is shown and writes the key, the page's
// row flips the key, and from either on the key alone decides.
TEST_F(GraphicsSettingsTest, TheCommandLineWinsForTheRunUntilThePlayerSwitchesShadows) {
    struct Case {
        std::optional<bool> commandLine;
        std::optional<int> stored;
        bool shown;
    };
    // The command line's value is shown if there is one, else the stored one, else off: {false, 1}
    // shows no shadows although the key says on.
    const Case cases[] = {
        {std::nullopt, std::nullopt, false}, {std::nullopt, 1, true}, {std::nullopt, 0, false},
        {true, std::nullopt, true},          {true, 0, true},         {false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "command line " << (c.commandLine ? (*c.commandLine ? "on" : "off") : "none")
                                        << ", stored " << (c.stored ? std::to_string(*c.stored) : "none"));
        installPreferences(std::make_unique<MemoryPreferences>());
        if (c.stored) preferences().setInt("opt.shadows", *c.stored);
        GraphicsSettings settings(c.commandLine);
        EXPECT_EQ(settings.read().shadows, c.shown);
        if (!c.stored) {
            EXPECT_FALSE(preferences().hasKey("opt.shadows")) << "the command line stores nothing";
        }
        // With {true, 0} the key is already 0 and F4 stores 0 again, yet the shadows must go off.
        // The switch has to end the command line's hold itself and cannot rely on the key
        // changing.
        settings.switchShadows();
        EXPECT_EQ(settings.read().shadows, !c.shown) << "F4 switches what is shown";
        EXPECT_EQ(preferences().getInt("opt.shadows", -1), c.shown ? 0 : 1) << "and stores it";
        preferences().setInt("opt.shadows", c.shown ? 1 : 0);   // the page's row, afterwards
        EXPECT_EQ(settings.read().shadows, c.shown) << "the key now decides";

        // The page's row first: it flips the stored value, which ends the flag's hold as well.
        installPreferences(std::make_unique<MemoryPreferences>());
        if (c.stored) preferences().setInt("opt.shadows", *c.stored);
        GraphicsSettings tapped(c.commandLine);
        EXPECT_EQ(tapped.read().shadows, c.shown);
        // A missing key counts as 0, so the first flip stores 1. With {true, none} that leaves the
        // shadows on, now because of the key.
        const int flipped = c.stored.value_or(0) != 0 ? 0 : 1;
        preferences().setInt("opt.shadows", flipped);
        EXPECT_EQ(tapped.read().shadows, flipped == 1) << "after the page's row";
    }
}

TEST_F(GraphicsSettingsTest, F3SwitchesTheStoredOverlay) {
    GraphicsSettings settings;
    settings.switchFrameOverlay();
    EXPECT_TRUE(settings.read().frameOverlay);
    EXPECT_EQ(preferences().getInt("opt.frameOverlay", -1), 1);
    settings.switchFrameOverlay();
    EXPECT_FALSE(settings.read().frameOverlay);
}

TEST(FramePeriod, EachCapGivesItsPeriodAndOffGivesNone) {
    struct Case {
        int cap, displayRate;
        double perSecond;
    };
    // A cap of 0 takes the display's rate, but not below 30: display rates of 0 and 24 both give
    // 30. A chosen cap is used as it is, even above the display's rate, as with 120 on 60.
    for (const Case c : {Case{0, 60, 60}, Case{0, 144, 144}, Case{0, 0, 30}, Case{0, 24, 30}, Case{30, 144, 30},
                         Case{60, 144, 60}, Case{120, 60, 120}}) {
        SCOPED_TRACE(testing::Message() << "cap " << c.cap << ", display " << c.displayRate);
        const auto period = framePeriod(c.cap, c.displayRate);
        ASSERT_TRUE(period.has_value());
        // A period in clock ticks cannot be exactly 1/60 s, so a difference of one nanosecond is
        // let through.
        EXPECT_NEAR(duration<double>(*period).count(), 1 / c.perSecond, 1e-9);
    }
    EXPECT_FALSE(framePeriod(-1, 60).has_value()) << "no cap: only the swap paces frames";
}

TEST(SceneTargetSize, IsTheFramesFractionRoundedAndNeverEmpty) {
    struct Case {
        PixelSize frame;
        float percent;
        PixelSize target;
    };
    // The percentage is held between 50 and 100: 20 gives half the size, 140 the full one, and NaN
    // counts as 100. Sides are rounded, 1281 x 0.75 = 960.75 to 961, and a side of 1 at 50 % stays
    // 1. An empty frame does give an empty target.
    const Case cases[] = {
        {{1280, 720}, 100, {1280, 720}}, {{1280, 720}, 50, {640, 360}},   {{1281, 721}, 75, {961, 541}},
        {{1280, 720}, 20, {640, 360}},   {{1280, 720}, 140, {1280, 720}}, {{1280, 720}, std::nanf(""), {1280, 720}},
        {{1, 1}, 50, {1, 1}},            {{0, 0}, 100, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height << " at " << c.percent << " %");
        EXPECT_EQ(sceneTargetSize(c.frame, c.percent), c.target);
    }
}

}  // namespace
}  // namespace zandor
