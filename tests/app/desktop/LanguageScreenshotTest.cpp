#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/data/ImageDecoder.h"

namespace zandor {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

// Pixel boxes from the upper-left corner of the window: where the menu's title sprite is drawn,
// and a patch of sky that no translated element covers.
struct Box {
    int x0, y0, x1, y1;
};
constexpr Box kTitle{340, 70, 940, 220};
constexpr Box kSky{1000, 150, 1250, 260};

std::filesystem::path scratch(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("zandor-language-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir / name;
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The whole run from the opening scene to the main menu, in one market, with the consent
// already given so the splash goes straight on. The shot waits twice as long as the loading
// takes on a quiet machine: on a busy one the frames are slow and the loading screen was still up
// at ten seconds.
Texture menuShot(const std::string& market) {
    const auto data = scratch(market + "-data"), script = scratch("consent.scenario"), shot = scratch(market + ".png"),
               log = scratch(market + ".log");
    std::ofstream(script) << "pref set int npa 0\nframes 1\n";
    std::string prepare = "'" + std::string(ZANDOR_EXECUTABLE) + "' --data-dir '" + data.string() + "' --script '" +
                          script.string() + "' > '" + log.string() + "' 2>&1";
    EXPECT_EQ(std::system(prepare.c_str()), 0) << readFile(log);
    std::ostringstream command;
    command << "xvfb-run -a -s '-screen 0 " << kWidth << "x" << kHeight << "x24' "
            << "env ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" '" << ZANDOR_EXECUTABLE
            << "' --market " << market << " --window " << kWidth << "x" << kHeight << " --data-dir '" << data.string()
            << "' --screenshot-after 20 '" << shot.string() << "' > '" << log.string() << "' 2>&1";
    EXPECT_EQ(std::system(command.str().c_str()), 0) << command.str() << "\n" << readFile(log);
    DecodedImage decoded = decodeImageFile(shot);
    EXPECT_TRUE(decoded) << decoded.error;
    return decoded ? *decoded.texture : Texture{};
}

// The mean difference of the two pictures' channels over a box, 0 to 255.
double difference(const Texture& a, const Texture& b, Box box) {
    double sum = 0;
    int n = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
            for (int c = 0; c < 3; ++c) {
                std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4 + c;
                sum += std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i]));
                ++n;
            }
    return sum / n;
}

TEST(LanguageScreenshot, TheDomesticMenuDrawsTheChineseTitleWhereTheEnglishOneIs) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (tools/packages.txt has it)";
    Texture home = menuShot("domestic");
    Texture abroad = menuShot("international");
    ASSERT_EQ(home.width, kWidth);
    ASSERT_EQ(abroad.width, kWidth);
    ASSERT_EQ(home.height, kHeight);
    ASSERT_EQ(abroad.height, kHeight);
    EXPECT_GT(difference(home, abroad, kTitle), 8.0) << "the title reads the same in both markets";
    EXPECT_LT(difference(home, abroad, kSky), 2.0) << "the backdrop differs: the two shots are not of the same screen";
}

}  // namespace
}  // namespace zandor
