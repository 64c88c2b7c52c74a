/*
 * Tests the traffic between a game and its host in both directions: messages the host sends to a
 * scene object, and calls and queries the game makes on the host. A small component records what
 * reaches it in one string, so a test can compare the order of messages and frames with a single
 * expectation. The usual path is to load a scene, send, step the game, then read that string,
 * because delivery happens in a step. Other tests run scenario text against the same game and
 * compare the printed report. The last test needs the parser alone.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

#include "app/Game.h"
#include "app/headless/Scenario.h"
#include "app/headless/ScenarioRunner.h"
#include "platform/core/Log.h"
#include "platform/host/StandInHost.h"

namespace zandor {
namespace {

// What the game's ad gateway looks like to the host: it asks the ad level on its creation, calls
// the host when told, and writes down every message it hears and every frame it steps.
class Gateway : public Component {
public:
    int level = -1;
    std::string heard;   // "frame", "show", "data(TEXT)" ... in order, separated by spaces
    // When set, hearing "onVideoShow" makes the host send "onVideoComplete" at once.
    static inline RecordingHost* echo = nullptr;

    void onVideoShow() {
        note("show");
        // Sends from inside a handler, which is how the tests check that a message raised during
        // delivery is not handled in the same pass.
        if (echo) echo->send({"onVideoComplete", std::nullopt});
    }
    void onVideoComplete() { note("complete"); }
    // A message sent without a string still arrives here, with an empty text, and is noted as
    // "data()".
    void onRetrurnBtnStr(std::string text) { note("data(" + text + ")"); }
    void Request(std::string method) {
        // The arguments are fixed and only the method name varies, so scripts can expect exactly
        // 10 "two words" for whatever method they request.
        const HostArgument arguments[] = {std::int32_t{10}, std::string("two words")};
        world().service<NativeBridge>()->callStatic("com.game.common.KiroMainActivity", method, arguments);
    }

    static void describe(TypeBuilder<Gateway>& type) {
        // Scene files, scripts and host messages refer to the component by these strings, so they
        // must match the names used in the JSON and scripts below.
        type.named("Gateway")
            .field("level", &Gateway::level)
            .field("heard", &Gateway::heard)
            .method("onVideoShow", &Gateway::onVideoShow)
            .method("onVideoComplete", &Gateway::onVideoComplete)
            .method("onRetrurnBtnStr", &Gateway::onRetrurnBtnStr)
            .method("Request", &Gateway::Request);
    }

protected:
    void onCreate() override {
        // A failed query leaves level alone. The scene's fields are already in place by now: Shop
        // sets 5, an answer of 7 replaces it, and a failure keeps 5.
        if (auto answer = world().service<NativeBridge>()->queryActivity("getGGtype")) level = *answer;
    }
    void onFrame() override { note("frame"); }

private:
    void note(const std::string& what) { heard += heard.empty() ? what : " " + what; }
};

class HostDelivery : public ::testing::Test {
protected:
    // The registry is global, so one registration serves the suite; it must come before a scene
    // naming Gateway is loaded.
    static void SetUpTestSuite() { TypeRegistry::global().registerComponent<Gateway>(); }

    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        root = std::filesystem::temp_directory_path() / ("zandor-host-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "scenes");
        // Each unnamed stream closes at the end of its statement, so the files are complete on
        // disk before the Game is built over them.
        std::ofstream(root / "scenes/build.json") << R"({"scenes": ["Shop", "Empty"]})";
        std::ofstream(root / "scenes/Shop.json")
            << R"({"objects": [{"name": "ADManager", "components": [{"type": "Gateway", "fields": {"level": 5}}]}]})";
        std::ofstream(root / "scenes/Empty.json") << R"({"objects": []})";
        game = std::make_unique<Game>(Game::Settings{root, std::nullopt});
    }
    void TearDown() override {
        // echo is static and points at a host belonging to the game, so it is cleared before the
        // game goes and cannot dangle into the next test.
        Gateway::echo = nullptr;
        game.reset();
        std::filesystem::remove_all(root);
    }

    // Needs a loaded scene that holds a Gateway: with Empty loaded the list has no front. Fetch it
    // again after a load.
    Gateway& gateway() { return *game->world().findAll<Gateway>().front(); }
    // Runs on the fixture's game, so scenes and answers left by one call are still there for the
    // next. Returns the report, in which failures are marked "h.scenario:" and the script line.
    std::string run(const std::string& script) {
        std::ostringstream out;
        ScenarioRunner(*game, out).run(parseScenario(script, "h.scenario"));
        return out.str();
    }

    std::filesystem::path root;
    std::unique_ptr<Game> game;
};

TEST_F(HostDelivery, AMessageSentWhileOneIsHandledWaitsForTheStartOfTheNextFrame) {
    ASSERT_TRUE(game->world().loadScene("Shop"));
    Gateway::echo = game->recordingHost();
    game->recordingHost()->send({"onVideoShow", std::nullopt});
    EXPECT_EQ(gateway().heard, "") << "sending delivers nothing by itself";
    game->step(1.0 / 60);
    game->step(1.0 / 60);
    // The first frame starts with "show"; the completion its handler sent comes before the second.
    EXPECT_EQ(gateway().heard, "show frame complete frame");
}

TEST_F(HostDelivery, StringsGoOnlyToMethodsThatReadOneAndUnknownMessagesAreLogged) {
    ASSERT_TRUE(game->world().loadScene("Shop"));
    RecordingHost& host = *game->recordingHost();
    // All four arrive in one frame, in sending order. The string for onVideoShow is dropped
    // because the method takes none, and onDance adds nothing to the record but a log line.
    host.send({"onRetrurnBtnStr", "{\"a\": 1}"});
    host.send({"onVideoShow", "ignored"});
    host.send({"onRetrurnBtnStr", std::nullopt});
    host.send({"onDance", "x"});
    game->step(1.0 / 60);
    EXPECT_EQ(gateway().heard, "data({\"a\": 1}) show data() frame");
    EXPECT_TRUE(Log::contains("no component has a method onDance"));

    ASSERT_TRUE(game->world().loadScene("Empty"));
    host.send({"onVideoShow", std::nullopt});
    game->step(1.0 / 60);
    EXPECT_TRUE(Log::contains("Host message onVideoShow: no object ADManager to receive it"));
}

TEST_F(HostDelivery, AnAnswerGivenBeforeTheFirstLoadIsThereForTheFirstQuery) {
    // A plain headless game answers what its settings say; a script's answer replaces it.
    EXPECT_EQ(game->bridge().queryActivity("getGGtype"), 2);
    // The answer has to precede the load, since Gateway asks while it is being created. The query
    // itself is recorded as a call, which is what the second expectation finds.
    EXPECT_EQ(run("host answer getGGtype 7\nload Shop\nexpect @Gateway.level == 7\nexpect host getGGtype\n"),
              "2 passed, 0 failed\n");
}

TEST_F(HostDelivery, AFailedQueryLeavesTheValueAsTheSceneHasIt) {
    EXPECT_EQ(run("host answer getGGtype fail\nload Shop\nexpect @Gateway.level == 5\n"), "1 passed, 0 failed\n");
    EXPECT_EQ(game->bridge().queryActivity("getGGtype"), std::nullopt);
    EXPECT_EQ(game->bridge().queryActivity("getNothing"), std::nullopt) << "a query nobody answered fails";
}

TEST_F(HostDelivery, ScriptsSendMessagesAndCheckTheCallsWithTheirArguments) {
    std::string out = run(
        "load Shop\n"
        "host send onRetrurnBtnStr \"a b\"\n"
        "host send onVideoShow\n"
        "frames 1\n"
        "expect @Gateway.heard == \"data(a b) show frame\"\n"
        "host clear\n"
        "expect host no getGGtype\n"
        "call @Gateway.Request \"showNative\"\n"
        "call @Gateway.Request \"showNative\"\n"
        "expect host showNative\n"
        "expect host showNative 10 \"two words\"\n"
        "expect host count showNative == 2\n"
        "expect host showNative >= 2\n"
        "expect host no showBanner\n"
        "expect host showNative 11 \"two words\"\n"
        "expect host count showNative 10 == 1\n"
        "expect host no showNative\n");
    EXPECT_EQ(out,
              "h.scenario:15: expected host showNative 11 \"two words\", found 0 matching calls "
              "(showNative 10 \"two words\", showNative 10 \"two words\")\n"
              "h.scenario:16: expected host count showNative 10 == 1, found 0 matching calls "
              "(showNative 10 \"two words\", showNative 10 \"two words\")\n"
              "h.scenario:17: expected host no showNative, found 2 matching calls "
              "(showNative 10 \"two words\", showNative 10 \"two words\")\n"
              "7 passed, 3 failed\n");
}

TEST_F(HostDelivery, TheDesktopsStandInAnswersFromTheSettingsAndKeepsItsOverlayAcrossLoads) {
    game->hostSettings().adLevel = 4;
    auto standIn = std::make_unique<StandInHost>(game->world(), game->hostSettings());
    // Taken before the move below; the game then owns the object, and the reference lasts only
    // while it keeps this bridge.
    StandInHost& host = *standIn;
    game->setBridge(std::move(standIn));
    EXPECT_EQ(game->recordingHost(), nullptr);
    EXPECT_EQ(run("load Shop\nexpect @Gateway.level == 4\n"), "1 passed, 0 failed\n");
    EXPECT_NE(run("host send onVideoShow\n"), "0 passed, 0 failed\n") << "scripts need a recording host";

    host.callStatic("com.game.common.KiroMainActivity", "showVideo", {});
    game->step(1.0 / 60);
    EXPECT_EQ(gateway().heard, "show frame");
    ASSERT_TRUE(game->world().loadScene("Empty"));
    game->step(1.0 / 60);
    ASSERT_NE(host.part("RewardedVideo"), nullptr);
    EXPECT_TRUE(host.part("RewardedVideo")->activeInTree());
}

TEST_F(HostDelivery, PagesComeFromTheContentUnlessTheCommandLineNamedThem) {
    std::filesystem::create_directories(root / "host");
    // Written after SetUp built the fixture's game, so a second Game is needed to read it. The 3
    // is reported as not a text, while the address from the settings stands.
    std::ofstream(root / "host/pages.json") << R"({"privacyPolicy": "https://a.example/p", "moreGames": 3})";
    Game::Settings settings{root, std::nullopt};
    settings.host.moreGamesUrl = "https://b.example/more";
    Game fromFile(settings);
    EXPECT_EQ(fromFile.hostSettings().privacyPolicyUrl, "https://a.example/p");
    EXPECT_EQ(fromFile.hostSettings().moreGamesUrl, "https://b.example/more");
    EXPECT_TRUE(Log::contains("pages.json: moreGames is not a text"));
}

TEST(HostScript, BadHostLinesSayWhatWasExpected) {
    struct Case {
        const char* line;
        const char* error;
    };
    // The errors are matched as substrings, so a row may give only the start. 2147483648 is one
    // more than a 32-bit int can hold.
    const Case cases[] = {
        {"host answer getGGtype maybe", "expected an int or fail as the answer, found 'maybe'"},
        {"host answer getGGtype 2147483648", "expected an int or fail as the answer"},
        {"host answer getGGtype", "expected an int or fail at the end of the line"},
        {"host send", "expected a message at the end of the line"},
        {"host send onVideoShow a b", "unexpected 'b' at the end of the line"},
        {"expect host count showBanner", "expected a comparison and a count after 'expect host count showBanner'"},
        {"expect host showBanner >= lots", "expected a count (a whole number, 0 or more), found 'lots'"},
        {"expect host no showBanner == 1", "unexpected '==' at the end of the line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Scenario s = parseScenario(std::string(c.line) + "\n", "t.scenario");
        // One bad line must give exactly one error; stopping here also keeps errors[0] from being
        // read when there is none.
        ASSERT_EQ(s.errors.size(), 1u);
        EXPECT_NE(s.errors[0].find(c.error), std::string::npos) << s.errors[0];
    }
}

}  // namespace
}  // namespace zandor
