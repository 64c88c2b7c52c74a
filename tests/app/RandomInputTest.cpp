#include <gtest/gtest.h>

#include <random>

#include "app/headless/Scenario.h"
#include "platform/core/Log.h"
#include "platform/data/SceneFiles.h"

namespace zandor {
namespace {

// A bounded, seeded stand-in for the fuzz targets, so every test run throws some garbage at the
// two readers of outside text: mutations of good inputs (which reach deep into the readers) and
// plain noise. The readers must answer with diagnostics, never crash or hang.
std::string mutate(std::string text, std::mt19937& random) {
    static const std::string alphabet = "{}[]\":,.@/#()=<>!0123456789 \n\\abcxyz-eE\x01\xff";
    int edits = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < edits && !text.empty(); ++i) {
        std::size_t at = random() % text.size();
        switch (random() % 3) {
            case 0: text[at] = alphabet[random() % alphabet.size()]; break;
            case 1: text.erase(at, 1 + random() % 4); break;
            default: text.insert(at, 1, alphabet[random() % alphabet.size()]);
        }
    }
    return text;
}

TEST(RandomInput, TheSceneReaderAnswersEveryMutationWithAPlanOrDiagnostics) {
    Log::setEcho(false);
    const std::string good = R"({"objects": [{"name": "A", "tag": "T", "position": [1, 2, 3], "components":
        [{"type": "Transform", "fields": {"localScale": [1, 1, 1]}}], "children": [{"name": "B", "active": false},
        {"template": "guard", "name": "G", "set": {"Gun:Sign.size": 4}}]}]})";
    SceneFiles files("/nonexistent-content");
    std::mt19937 random(1234);
    for (int i = 0; i < 3000; ++i) {
        std::string text = mutate(good, random);
        std::vector<Diagnostic> problems;
        auto plan = files.readText(text, "scenes/Random.json", problems);
        EXPECT_TRUE(plan || !problems.empty()) << text;
    }
}

TEST(RandomInput, TheScenarioParserAnswersEveryMutationWithCommandsOrLineErrors) {
    const std::string good =
        "load \"Loading 1\"\nexpect @GameData.Missions[0].Levels[2].reward >= 150\n"
        "call /A/B:Type.Method 1 2.5 \"x\" (1, 2, 3) null\nuntil scene MainMenu within 5\n"
        "pref set int \"TotalCash\" 15\nexpect log \"LevelCompelte\"\nhost send msg \"t\"\n";
    std::mt19937 random(99);
    for (int i = 0; i < 5000; ++i) {
        std::string text = mutate(good, random);
        Scenario s = parseScenario(text, "r.scenario");
        EXPECT_LE(s.commands.size() + s.errors.size(), 7u + 8u) << text;
    }
}

}  // namespace
}  // namespace zandor
