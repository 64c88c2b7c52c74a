#include "app/Game.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/data/ImageDecoder.h"
#include "platform/render/DrawList.h"
#include "platform/ui/UiEvents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace zandor {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

enum class Hue { Red, Green, Blue };

// Something of a scene whose colour the screenshot must show where it is drawn: a scene object
// seen by the camera (its origin, projected), or a UI element (its rect's centre).
struct Probe {
    const char* path;
    bool ui;
    Hue hue;
};

struct ScreenshotCase {
    const char* name;
    const char* scene;
    double seconds;
    std::vector<Probe> probes;
    const char* prefs = "";   // script lines that prepare the store before the run
    const char* logged = "";  // a line of the run's log (--verbose) that must be there
};

// Later scenes join this table.
const ScreenshotCase kScenes[] = {
    {"ZandorGame",
     "ZandorGame",
     1.0,
     {{"/Canvas/HUD/PlayerHealthBar", true, Hue::Green}, {"/Level01/Cover/Container", false, Hue::Red}}},
    // Scaled up from a quarter of the pixels, the scene is where it is at full size.
    {"ZandorGameAtHalfRenderScale",
     "ZandorGame",
     1.0,
     {{"/Canvas/HUD/PlayerHealthBar", true, Hue::Green}, {"/Level01/Cover/Container", false, Hue::Red}},
     "pref set float opt.renderScale 50\n",
     "the 3D scene is drawn at 640x360"},
};

enum class Display { Xvfb, Offscreen };

struct Pixel {
    double r, g, b;
};

std::filesystem::path scratch(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("zandor-screenshot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir / name;
}

// Prepares `dataDir`'s store with the script lines `prefs` (nothing when there are none).
void prepareStore(const std::filesystem::path& dataDir, const std::string& prefs) {
    std::filesystem::remove_all(dataDir);
    if (prefs.empty()) return;
    const std::filesystem::path script = dataDir.string() + ".scenario";
    std::ofstream(script) << prefs << "frames 1\n";
    const std::string command = "'" + std::string(ZANDOR_EXECUTABLE) + "' --headless --data-dir '" + dataDir.string() +
                                "' --script '" + script.string() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Whether a run left `dataDir`'s store without any key of the Graphics page, read back by a
// headless script.
bool storesNoGraphicsKey(const std::filesystem::path& dataDir) {
    const std::filesystem::path script = dataDir.string() + "-check.scenario";
    std::ofstream out(script);
    for (const char* key : {"opt.windowMode", "opt.frameCap", "opt.vsync", "opt.renderScale", "opt.shadows",
                            "opt.frameOverlay"})
        out << "expect pref missing \"" << key << "\"\n";
    out.close();
    const std::string command = "'" + std::string(ZANDOR_EXECUTABLE) + "' --headless --data-dir '" + dataDir.string() +
                                "' --script '" + script.string() + "' > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

bool hasXvfbRun() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The average colour of the 5 x 5 pixels around a point given from the lower-left corner.
Pixel around(const Texture& shot, float x, float y) {
    Pixel sum{0, 0, 0};
    int n = 0;
    const int cx = static_cast<int>(x), cy = shot.height - 1 - static_cast<int>(y);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            int px = std::clamp(cx + dx, 0, shot.width - 1), py = std::clamp(cy + dy, 0, shot.height - 1);
            const std::uint8_t* p = &shot.rgba[(static_cast<std::size_t>(py) * shot.width + px) * 4];
            sum.r += p[0], sum.g += p[1], sum.b += p[2];
            ++n;
        }
    return {sum.r / n, sum.g / n, sum.b / n};
}

// The hue wins clearly over the two other channels, however much a panel over it darkens it.
bool shows(Pixel p, Hue hue) {
    double main = hue == Hue::Red ? p.r : hue == Hue::Green ? p.g : p.b;
    double a = hue == Hue::Red ? p.g : p.r, b = hue == Hue::Blue ? p.g : p.b;
    return main >= 20 && main > 1.8 * a && main > 1.8 * b;
}

std::string describe(Pixel p) {
    return "(" + std::to_string(static_cast<int>(p.r)) + ", " + std::to_string(static_cast<int>(p.g)) + ", " +
           std::to_string(static_cast<int>(p.b)) + ")";
}

// Test names and failure messages show the scene and the display, not the parameters' bytes.
void PrintTo(const ScreenshotCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(Display d, std::ostream* out) { *out << (d == Display::Xvfb ? "Xvfb" : "offscreen driver"); }

class Screenshot : public ::testing::TestWithParam<std::tuple<ScreenshotCase, Display>> {};

TEST_P(Screenshot, TheGameDrawsTheSceneAndItsHudWhereTheyAre) {
    const auto& [c, display] = GetParam();
    if (display == Display::Xvfb && !hasXvfbRun())
        GTEST_SKIP() << "xvfb-run is not installed (tools/packages.txt has it)";
    const std::string tag = std::string(c.name) + (display == Display::Xvfb ? "-xvfb" : "-offscreen");
    const std::filesystem::path shotFile = scratch(tag + ".png"), log = scratch(tag + ".log");
    std::filesystem::remove(shotFile);
    prepareStore(scratch(tag + "-data"), c.prefs);

    std::ostringstream command;
    if (display == Display::Xvfb)
        command << "xvfb-run -a -s '-screen 0 " << kWidth << "x" << kHeight << "x24' ";
    // Under the sanitizers the GL driver's own allocations, made in a library unloaded at exit,
    // read as leaks with no frame of ours; our code's leaks are caught by the tests in-process.
    command << "env ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" ";
    if (display == Display::Offscreen) command << "SDL_VIDEODRIVER=offscreen ";
    command << "'" << ZANDOR_EXECUTABLE << "' --scene '" << c.scene << "' --window " << kWidth << "x"
            << kHeight << (*c.logged ? " --verbose" : "") << " --screenshot-after " << c.seconds << " '" << shotFile.string() << "' --data-dir '"
            << scratch(tag + "-data").string() << "' > '" << log.string() << "' 2>&1";
    ASSERT_EQ(std::system(command.str().c_str()), 0) << command.str() << "\n" << readFile(log);
    EXPECT_NE(readFile(log).find(c.logged), std::string::npos) << readFile(log);
    if (!*c.prefs) {
        EXPECT_TRUE(storesNoGraphicsKey(scratch(tag + "-data"))) << "a fresh store stays as it was";
    }

    DecodedImage decoded = decodeImageFile(shotFile);
    ASSERT_TRUE(decoded) << decoded.error;
    const Texture& shot = *decoded.texture;
    ASSERT_EQ(shot.width, kWidth);
    ASSERT_EQ(shot.height, kHeight);
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < shot.rgba.size(); i += 4)
        colours.insert((shot.rgba[i] >> 3) << 10 | (shot.rgba[i + 1] >> 3) << 5 | (shot.rgba[i + 2] >> 3));
    EXPECT_GT(colours.size(), 50u) << "the screenshot is nearly one flat colour";

    // Where things are: the same scene, played headless for the same game time.
    Log::setEcho(false);
    Game game({ZANDOR_CONTENT_DIR, std::nullopt});
    ASSERT_TRUE(game.ready());
    ASSERT_TRUE(game.world().loadScene(c.scene));
    game.input().setScreenSize(kWidth, kHeight);
    while (game.world().time().time() < c.seconds) game.step(1.0 / 60);
    DrawList view = buildDrawList(game.world(), static_cast<float>(kWidth) / kHeight);
    for (const Probe& probe : c.probes) {
        SCOPED_TRACE(probe.path);
        SceneObject* object = game.world().objectAtPath(probe.path);
        ASSERT_NE(object, nullptr);
        Vec3 at;
        if (probe.ui) {
            const UiElement* element = game.ui().elementOf(*object);
            ASSERT_NE(element, nullptr);
            at = {element->rect.center().x, element->rect.center().y, 0};
        } else {
            auto seen = view.toScreen(object->transform().position(), kWidth, kHeight);
            ASSERT_TRUE(seen.has_value()) << "behind the camera";
            at = *seen;
        }
        ASSERT_TRUE(at.x >= 0 && at.x < kWidth && at.y >= 0 && at.y < kHeight) << "off the screen";
        Pixel p = around(shot, at.x, at.y);
        EXPECT_TRUE(shows(p, probe.hue))
            << "at (" << at.x << ", " << at.y << ") the screenshot shows " << describe(p);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, Screenshot,
                         ::testing::Combine(::testing::ValuesIn(kScenes),
                                            ::testing::Values(Display::Xvfb, Display::Offscreen)),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param).name) +
                                    (std::get<1>(param.param) == Display::Xvfb ? "UnderXvfb"
                                                                               : "OnTheOffscreenDriver");
                         });


double brightness(Pixel p) { return (p.r + p.g + p.b) / 3; }

// A box on a wide floor under a low sun from the side: the floor where the box's shadow falls
// (found from the sun's direction) is darker than the floor the same distance away on the sun's
// side, and with shadows off both read alike. Shadows are off on a fresh store, follow the
// Graphics page's key, and --shadows wins over the key for its run.
TEST(SunShadow, DarkensTheFloorBesideABoxUnlessSwitchedOff) {
    const std::filesystem::path content = ZANDOR_SHADOW_CONTENT_DIR;
    Log::setEcho(false);
    Game game({content, std::nullopt});
    ASSERT_TRUE(game.ready());
    ASSERT_TRUE(game.world().loadScene("ShadowBox"));
    DrawList view = buildDrawList(game.world(), static_cast<float>(kWidth) / kHeight);
    // Where the sun's ray through a point 1.2 m up the box's axis meets the floor, and the floor
    // as far the other way.
    const Vec3 sun = view.lightDirection, above{0, 1.2f, 0};
    const Vec3 shaded = above + sun * (above.y / -sun.y);
    const Vec3 lit{-shaded.x, 0, -shaded.z};
    auto onScreen = [&](Vec3 p) {
        auto seen = view.toScreen(p, kWidth, kHeight);
        EXPECT_TRUE(seen.has_value());
        return seen.value_or(Vec3{});
    };
    const Vec3 shadedAt = onScreen(shaded), litAt = onScreen(lit);

    struct Case {
        const char* tag;
        const char* flag;    // --shadows, or none
        const char* prefs;   // the store's
        bool on;
    };
    const Case cases[] = {
        {"flag-on", "on", "", true},
        {"flag-off", "off", "", false},
        {"fresh", nullptr, "", false},
        {"key-on", nullptr, "pref set int opt.shadows 1\n", true},
        {"flag-over-key", "off", "pref set int opt.shadows 1\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const std::string tag = std::string("shadow-") + c.tag;
        const std::filesystem::path shotFile = scratch(tag + ".png"), log = scratch(tag + ".log");
        std::filesystem::remove(shotFile);
        prepareStore(scratch(tag + "-data"), c.prefs);
        std::ostringstream command;
        command << "env ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" SDL_VIDEODRIVER=offscreen '"
                << ZANDOR_EXECUTABLE << "' --content '" << content.string() << "' --scene ShadowBox --window "
                << kWidth << "x" << kHeight << (c.flag ? std::string(" --shadows ") + c.flag : std::string())
                << " --screenshot-after 0.1 '" << shotFile.string() << "' --data-dir '"
                << scratch(tag + "-data").string() << "' > '" << log.string() << "' 2>&1";
        ASSERT_EQ(std::system(command.str().c_str()), 0) << command.str() << "\n" << readFile(log);
        DecodedImage decoded = decodeImageFile(shotFile);
        ASSERT_TRUE(decoded) << decoded.error;
        const Pixel inShadow = around(*decoded.texture, shadedAt.x, shadedAt.y);
        const Pixel inSun = around(*decoded.texture, litAt.x, litAt.y);
        if (c.on)
            EXPECT_LT(brightness(inShadow), 0.7 * brightness(inSun))
                << "shadow " << describe(inShadow) << ", sun " << describe(inSun);
        else
            EXPECT_NEAR(brightness(inShadow), brightness(inSun), 0.05 * brightness(inSun))
                << "shadow " << describe(inShadow) << ", sun " << describe(inSun);
    }
}

}  // namespace
}  // namespace zandor
