/*
 * Checks that spoken clips put their subtitle on screen and that the chosen palette recolours the
 * HUD, from parsing the book up to settings that survive a restart. The parser tests work on plain
 * strings; the others run in a fixture that builds a fresh world over a recording mixer, a silent
 * host and a content folder of its own. A test stores its options and writes its book, builds the
 * objects, plays a clip or steps frames, then reads the label or the colours back. The
 * preferences, the clip library's content root, the log and the ad manager's instance are global,
 * so the fixture sets them up and puts them back around each test. Table tests call TearDown and
 * SetUp themselves, so that no row sees what the row before it stored.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/ads/ADManager.h"
#include "game/localisation/LanguageManager.h"
#include "game/options/HudPalette.h"
#include "game/options/OptionKeys.h"
#include "game/options/OptionsPanel.h"
#include "game/options/Subtitles.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/RecordingMixer.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/host/NativeBridge.h"
#include "platform/kits/indicator/IndicatorManager.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace zandor {
namespace {

// The step of each frame in seconds; seconds() divides by it to find how many frames to run.
constexpr double kFrame = 1.0 / 60;

// Each line lacks something different: the terrorist has both languages, the pilot has no Chinese
// name, and "voices/plain" has neither a speaker nor Chinese. The fallbacks tested below rest on
// these gaps.
const char* const kBook = R"({
  "speakers": {"terrorist": {"english": "Terrorist", "chinese": "恐怖分子"}, "pilot": {"english": "Pilot"}},
  "lines": {
    "voices/shout": {"speaker": "terrorist", "english": "Contact!", "chinese": "发现敌人！"},
    "voices/call": {"speaker": "pilot", "english": "Green light!", "chinese": "绿灯！"},
    "voices/plain": {"english": "Only English"}
  }
})";

// Without the environment variable the path is relative, so the test must then run from the folder
// that holds "content".
std::filesystem::path shippedContent() {
    const char* root = std::getenv("ZANDOR_CONTENT");
    return root ? root : "content";
}

// Looks for a part of a line, so a case can name the start of a parser's message without fixing
// the rest of its wording.
bool mentions(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// --- the book ------------------------------------------------------------------------------------

TEST(SubtitleBook, LinesCarryTheirSpeakerInEachLanguage) {
    std::vector<std::string> problems;
    SubtitleBook book = SubtitleBook::parse(kBook, "book.json", problems);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_EQ(book.size(), 3u);
    struct Case {
        const char* clip;
        const char* english;
        const char* chinese;
    };
    // The speaker is joined to the English text with a colon and a space, and to the Chinese text
    // with a full-width colon and no space. A line without Chinese leaves that field empty, and
    // the choice of English instead is made later, when the line is shown.
    const Case cases[] = {
        {"voices/shout", "Terrorist: Contact!", "恐怖分子：发现敌人！"},
        {"voices/call", "Pilot: Green light!", "Pilot：绿灯！"},   // a speaker without Chinese keeps his name
        {"voices/plain", "Only English", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        const SubtitleBook::Line* line = book.find(c.clip);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->english, c.english);
        EXPECT_EQ(line->chinese, c.chinese);
    }
    // Clips are found by their whole name: neither an unknown clip nor the first letters of a
    // known one gives a line.
    EXPECT_EQ(book.find("voices/unknown"), nullptr);
    EXPECT_EQ(book.find("voices/shou"), nullptr);
}

TEST(SubtitleBook, ABrokenFileIsReportedWithTheFileAndWhatWasExpected) {
    struct Case {
        const char* name;
        const char* json;
        const char* problem;
        // How many lines the book still holds after the problem. One bad line costs only itself:
        // with "voices/a" a plain text and "voices/b" well formed, the size is 1.
        std::size_t kept;
    };
    const Case cases[] = {
        {"not JSON", R"({"lines": {)", "book.json: parse error", 0},
        {"an array", R"([1, 2])", "book.json: expected an object with a \"lines\" object", 0},
        {"no lines", R"({"speakers": {}})", "book.json: expected an object with a \"lines\" object", 0},
        {"lines not an object", R"({"lines": ["a"]})", "book.json: expected an object with a \"lines\" object", 0},
        {"a line that is a text", R"({"lines": {"voices/a": "Hello", "voices/b": {"english": "Fine"}}})",
         "book.json: line \"voices/a\": expected an object with an \"english\" text", 1},
        {"an empty English line", R"({"lines": {"voices/a": {"english": ""}}})",
         "book.json: line \"voices/a\": expected an object with an \"english\" text", 0},
        {"a Chinese number", R"({"lines": {"voices/a": {"english": "Hi", "chinese": 3}}})",
         "line \"voices/a\": expected an object with an \"english\" text and, if any, \"chinese\"", 0},
        {"an unknown speaker", R"({"lines": {"voices/a": {"speaker": "ghost", "english": "Boo"}}})",
         "book.json: line \"voices/a\": expected a speaker of \"speakers\", found \"ghost\"", 0},
        {"a speaker without a name",
         R"({"speakers": {"pilot": {"chinese": "飞行员"}}, "lines": {"voices/a": {"speaker": "pilot", "english": "Go"}}})",
         "book.json: speaker \"pilot\": expected an object with an \"english\" text", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> problems;
        SubtitleBook book = SubtitleBook::parse(c.json, "book.json", problems);
        // The check can fail with an empty list too, so front() is guarded here.
        EXPECT_TRUE(mentions(problems, c.problem)) << (problems.empty() ? "no problem" : problems.front());
        EXPECT_EQ(book.size(), c.kept);
    }
}

// Every voice the content speaks has its line, and the shipped book reads without a problem.
TEST(SubtitleBook, TheShippedBookWritesEveryVoiceClip) {
    // This test reads the real content, not a folder of the fixture's, so a new voice clip without
    // a line in both languages fails it.
    const std::filesystem::path voices = shippedContent() / "resources" / "voices";
    std::ifstream in(voices / "subtitles.json");
    ASSERT_TRUE(in) << voices;
    // The extra parentheses round the first argument make this a variable; without them C++ would
    // read the line as the declaration of a function.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> problems;
    SubtitleBook book = SubtitleBook::parse(text, "subtitles.json", problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    int clips = 0;
    for (const auto& entry : std::filesystem::directory_iterator(voices)) {
        // The book lies in the same folder as the clips and is skipped here with whatever else is
        // not a .wav.
        if (entry.path().extension() != ".wav") continue;
        ++clips;
        // Turns a file into the name the book uses: "shout.wav" has the stem "shout" and becomes
        // "voices/shout".
        const std::string clip = "voices/" + entry.path().stem().string();
        const SubtitleBook::Line* line = book.find(clip);
        ASSERT_NE(line, nullptr) << clip << " has no line";
        EXPECT_FALSE(line->chinese.empty()) << clip << " has no Chinese line";
    }
    // A folder without clips would pass the loop without checking anything, so a least number is
    // asked for.
    EXPECT_GE(clips, 12);
}

// --- a world with a canvas -----------------------------------------------------------------------

// A host that answers the ad manager's queries, so it can be created.
class QuietHost final : public NativeBridge {
public:
    // Each call is reported as done, each query answers 1 and no message ever waits, so nothing
    // from the host steers a test.
    bool callStatic(std::string_view, std::string_view, std::span<const HostArgument>) override { return true; }
    std::optional<int> queryActivity(std::string_view) override { return 1; }
    void takeMessages(std::vector<HostMessage>& into) override { into.clear(); }
};

// None leaves the world without an ad manager; the other two create one whose Locale_area decides
// the language of the subtitles.
enum class Market { None, Domestic, Abroad };

// A subtitle line on a canvas of its own, reading a book from a content folder of the test's,
// over a recording mixer and an in-memory store.
class Accessibility : public ::testing::Test {
protected:
    // Runs before each test, and again by hand for each row of the table tests, so it must not
    // depend on what an earlier row left behind.
    void SetUp() override {
        Log::setEcho(false);
        // Tests search the whole log, so a line left from an earlier row could make a later one
        // pass.
        Log::clear();
        installPreferences(nullptr);
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder is named after the running test and emptied first, since a run that was cut
        // short may have left a book in it.
        folder = std::filesystem::path(::testing::TempDir()) / (std::string("access-") + test->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "resources" / "voices");
        // The clip library is shared by the whole process; its root is kept here so that TearDown
        // can put it back.
        previousRoot = ClipLibrary::global().contentRoot();
        ClipLibrary::global().setContentRoot(folder);
        world = std::make_unique<World>();
        // The world gets the addresses of two members of the fixture. They outlive each world
        // built here, also across the rows of a table.
        world->setService<Mixer>(&mixer);
        world->setService<NativeBridge>(&host);
    }
    void TearDown() override {
        // The world goes first, while the mixer, the host and the preferences its components use
        // are still there.
        world.reset();
        // The instance is static and not tied to the world's lifetime. Left set, it would give a
        // later row with Market::None a market after all.
        ADManager::_instance.reset();
        ClipLibrary::global().setContentRoot(previousRoot);
        installPreferences(nullptr);
        // With an error code remove_all reports a failure instead of throwing, so a folder that
        // cannot be deleted does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Writes the book at the same place below the content root as in the shipped content. The
    // temporary stream is closed at the end of the statement, so the whole text is on disk when
    // the call returns.
    void writeBook(const std::string& contents) {
        std::ofstream(folder / "resources" / "voices" / "subtitles.json", std::ios::binary) << contents;
    }
    void market(Market where) {
        if (where == Market::None) return;
        // The locale is set inside the build, before the frame that follows, so the manager does
        // not run a frame with another one.
        world->build([&] {
            SceneObject& ads = world->createObject("ADManager");
            ads.addComponent<ADManager>().Locale_area = where == Market::Domestic ? gnhw::CN : gnhw::EN;
            return std::vector<SceneObject*>{&ads};
        });
        frame();
    }
    // The component sits on the root, and the label below a child that can be switched off by
    // itself. Hiding the child therefore hides the text and leaves the component's own object
    // active. The returned reference and the two stored pointers belong to the world and end with
    // it.
    SubtitleLine& subtitles() {
        world->build([&] {
            SceneObject& root = world->createObject("Subtitles");
            SceneObject& shown = world->createObject("Line", &root);
            text = &world->createObject("Label", &shown).addComponent<Text>();
            subtitleLine = &root.addComponent<SubtitleLine>();
            subtitleLine->line = text;
            subtitleLine->shown = &shown;
            return std::vector<SceneObject*>{&root};
        });
        frame();
        return *subtitleLine;
    }
    void say(const std::string& clip, double seconds = 1.0) {
        auto sound = std::make_shared<AudioClip>();
        sound->name = clip;
        // The samples are all zero; only their number matters, as it sets how long the clip lasts.
        // Half a second takes half of sampleRate.
        sound->samples.assign(static_cast<std::size_t>(seconds * sound->sampleRate), 0);
        mixer.play({sound, 1.0f, false, true, "/Terrorist"});
    }
    // The line on screen, or nullopt when none shows.
    std::optional<std::string> shownLine() const {
        // The label can keep its old text while it is hidden, so the whole path up to the root
        // must be active before the text counts as shown.
        if (!text->object().activeInTree()) return std::nullopt;
        return text->text;
    }
    void frame() { world->step(kFrame); }
    void seconds(double s) {
        // Adding 0.5 rounds to the nearest whole frame, where a quotient just below it would lose
        // one: 0.3 s is 18 frames and 2.3 s is 138.
        for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i) frame();
    }

    std::filesystem::path folder;
    std::filesystem::path previousRoot;
    // The mixer and the host are declared before the world, so they are destroyed after it even if
    // TearDown did not run to its end.
    RecordingMixer mixer;
    QuietHost host;
    std::unique_ptr<World> world;
    SubtitleLine* subtitleLine = nullptr;
    Text* text = nullptr;
};

// --- subtitles -----------------------------------------------------------------------------------

TEST_F(Accessibility, AVoiceShowsItsLineOnlyWithSubtitlesOnInTheMarketsLanguage) {
    struct Case {
        const char* name;
        std::optional<int> stored;   // "opt.subtitles"; nullopt: a fresh install
        Market where;
        const char* clip;
        std::optional<std::string> shown;
        const char* font;
    };
    // The font follows the text that is shown, not the market: at home the line without Chinese
    // falls back to English and keeps the Latin font. It also stays Latin in the rows where
    // nothing shows.
    const Case cases[] = {
        {"a fresh install", std::nullopt, Market::Abroad, "voices/shout", std::nullopt, "Latin"},
        {"switched off", 0, Market::Domestic, "voices/shout", std::nullopt, "Latin"},
        {"on, abroad", 1, Market::Abroad, "voices/shout", "Terrorist: Contact!", "Latin"},
        {"on, without an ad manager", 1, Market::None, "voices/shout", "Terrorist: Contact!", "Latin"},
        {"on, at home", 1, Market::Domestic, "voices/shout", "恐怖分子：发现敌人！", "Chinese"},
        {"on, at home, a line without Chinese", 1, Market::Domestic, "voices/plain", "Only English", "Latin"},
        {"on, a sound that is no voice", 1, Market::Domestic, "sounds/rifle_shot", std::nullopt, "Latin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once before the loop and runs TearDown once after
        // it, so each row ends the state before it and leaves its own for the next.
        TearDown();
        SetUp();
        writeBook(kBook);
        // A fresh install is the absence of the key, which differs from a stored 0, so nothing is
        // written for it.
        if (c.stored) preferences().setInt(OptionKeys::subtitles.name, *c.stored);
        market(c.where);
        subtitles();
        say(c.clip);
        frame();
        EXPECT_EQ(shownLine(), c.shown);
        EXPECT_EQ(text->font, c.font);
        EXPECT_EQ(preferences().hasKey(OptionKeys::subtitles.name), c.stored.has_value()) << "reading creates no key";
    }
}

TEST_F(Accessibility, ALineStaysForItsClipOrTwoAndAHalfSecondsAndTheLatestReplacesIt) {
    writeBook(kBook);
    preferences().setInt(OptionKeys::subtitles.name, 1);
    subtitles();

    // The clip ends after 0.5 s, but the line is still there at 2.3 s and gone at 2.6 s, either
    // side of the 2.5 s limit.
    say("voices/shout", 0.5);   // a short shout is read for 2.5 s
    seconds(2.3);
    EXPECT_EQ(shownLine(), "Terrorist: Contact!");
    seconds(0.3);
    EXPECT_EQ(shownLine(), std::nullopt);

    say("voices/shout", 0.5);
    seconds(1);
    world->time().setTimeScale(0);   // the game paused: the voice goes on, and so does its line
    say("voices/call", 4);   // the newer line replaces the older and lasts as long as it speaks
    // No frame has run since the clip was played: the line changes when the mixer plays, not at
    // the next step.
    EXPECT_EQ(shownLine(), "Pilot: Green light!");
    // At 3.8 s the four-second clip is still speaking and at 4.1 s it is over. The time scale is 0
    // throughout, so the line must be timed by real frame time.
    seconds(3.8);
    EXPECT_EQ(shownLine(), "Pilot: Green light!");
    seconds(0.3);
    EXPECT_EQ(shownLine(), std::nullopt);

    // The time scale is still 0 here, so the setting must be read in paused frames too.
    say("voices/shout");
    frame();
    preferences().setInt(OptionKeys::subtitles.name, 0);   // switched off over the pause: gone at once
    frame();
    EXPECT_EQ(shownLine(), std::nullopt);
}

TEST_F(Accessibility, ABrokenOrMissingBookIsLoggedWithItsFileAndShowsNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> book;
        const char* logged;
    };
    // The last text is one byte longer than the limit and holds only spaces, so it is the size
    // that is reported and not a parse error.
    const Case cases[] = {
        {"no file", std::nullopt, "subtitles.json: cannot read the subtitles"},
        {"not JSON", std::string(R"({"lines": {"voices/shout": )"), "subtitles.json: parse error"},
        {"a list", std::string(R"(["Contact!"])"), "subtitles.json: expected an object with a \"lines\" object"},
        {"too large", std::string(SubtitleBook::kMaxFileBytes + 1, ' '), "subtitles.json: expected subtitles of at most"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.book) writeBook(*c.book);
        // Subtitles are switched on, so that an empty screen comes from the book and not from the
        // option.
        preferences().setInt(OptionKeys::subtitles.name, 1);
        subtitles();
        say("voices/shout");
        frame();
        EXPECT_EQ(shownLine(), std::nullopt);
        EXPECT_TRUE(mentions(Log::lines(), c.logged)) << (Log::lines().empty() ? "nothing logged" : Log::lines().back());
    }
}

// A mixer installed after the scene (or another one) is listened to from the next frame, one
// replaced or gone is let go, and a line's object that goes inactive hides its line.
TEST_F(Accessibility, TheLineFollowsTheWorldsMixer) {
    writeBook(kBook);
    preferences().setInt(OptionKeys::subtitles.name, 1);
    // The fixture's mixer is taken away before the line is built, so the line starts with none to
    // listen to.
    world->setService<Mixer>(nullptr);
    subtitles();
    // This mixer is a local and is destroyed before TearDown drops the world. By then the world's
    // service has been set to null and a frame has run.
    RecordingMixer later;
    world->setService<Mixer>(&later);
    frame();
    // 22050 samples at a rate of 22050 make a clip of one second, so its line stays for the 2.5 s
    // minimum.
    auto sound = std::make_shared<AudioClip>(AudioClip{"voices/shout", 22050, 1, std::vector<std::int16_t>(22050)});
    later.play({sound, 1.0f, false, true, "/Terrorist"});
    EXPECT_EQ(shownLine(), "Terrorist: Contact!");

    // Off and on again with no frame between: the line must be hidden by the deactivation itself,
    // and a later clip must be heard again.
    subtitleLine->object().setActive(false);
    subtitleLine->object().setActive(true);
    frame();
    EXPECT_EQ(shownLine(), std::nullopt) << "deactivation hides the line";
    later.play({sound, 1.0f, false, true, "/Terrorist"});
    EXPECT_EQ(shownLine(), "Terrorist: Contact!");

    // Replaced, the old mixer is left; a mixer that goes while the line listens is forgotten.
    auto brief = std::make_unique<RecordingMixer>();
    world->setService<Mixer>(brief.get());
    // Three seconds outlast the line shown above, so an empty screen below can only mean that the
    // old mixer's new clip was not heard.
    seconds(3);
    later.play({sound, 1.0f, false, true, "/Terrorist"});
    EXPECT_EQ(shownLine(), std::nullopt) << "the replaced mixer is not listened to";
    // The mixer is destroyed straight after it is withdrawn, with no frame in which the line could
    // have noticed the change.
    world->setService<Mixer>(nullptr);
    brief.reset();
    subtitleLine->object().setActive(false);   // would reach the mixer that went
    subtitleLine->object().setActive(true);
    // Nothing is compared after this frame; the test holds if the line gets through it without
    // touching the destroyed mixer.
    frame();
}

// --- the HUD's palette ---------------------------------------------------------------------------

struct Hud {
    // All five point into the world that hud() built and are valid until that world is reset.
    Image* health = nullptr;
    Image* killIcon = nullptr;
    Text* kills = nullptr;
    IndicatorManager* markers = nullptr;
    HudPalette* palette = nullptr;
};

constexpr Color kGreen{0.2f, 0.8f, 0.2f, 0.5f};   // the scene's own, the health bar half see-through
constexpr Color kRed{0.85f, 0.15f, 0.1f, 1};

class HudColours : public Accessibility {
protected:
    // Builds the HUD with the scene's own colours in place before the first frame, because the
    // palette must later be able to give them back. The counter's text keeps its default colour.
    // The stored palette has to be written before this call if it is to count from the start.
    Hud hud() {
        Hud made;
        world->build([&] {
            SceneObject& root = world->createObject("HUD");
            made.health = &world->createObject("PlayerHealthBar", &root).addComponent<Image>();
            made.health->color = kGreen;
            made.killIcon = &world->createObject("TargetIcon", &root).addComponent<Image>();
            made.killIcon->color = kRed;
            made.kills = &world->createObject("TargetTxt", &root).addComponent<Text>();
            made.markers = &world->createObject("Indicators", &root).addComponent<IndicatorManager>();
            made.palette = &world->createObject("HudPalette", &root).addComponent<HudPalette>();
            made.palette->healthBar = made.health;
            made.palette->killIcon = made.killIcon;
            made.palette->killCounter = made.kills;
            made.palette->indicators = made.markers;
            return std::vector<SceneObject*>{&root};
        });
        frame();
        return made;
    }
};

bool near(Color a, Color b) {
    // Allows for rounding only: one step of an 8-bit channel is 1/255, about 0.004, so
    // neighbouring colours still count as different.
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f &&
           std::abs(a.a - b.a) < 1e-3f;
}

TEST_F(HudColours, ThePaletteReachesTheHealthBarTheCounterAndTheMarkersAtLevelStart) {
    // A manager outside the world, never recoloured, supplies the markers' default colours to
    // compare with.
    const IndicatorManager kit;
    const Color vermilion{213 / 255.0f, 94 / 255.0f, 0, 1}, skyBlue{86 / 255.0f, 180 / 255.0f, 233 / 255.0f, 1};
    const Color yellow{240 / 255.0f, 228 / 255.0f, 66 / 255.0f, 1};
    struct Case {
        const char* name;
        std::optional<int> stored;
        Color health, killIcon, enemy, pickup;
    };
    // The safe palette turns the bar yellow but keeps the scene's alpha of 0.5. The stored values
    // 7 and -1 name no palette and must leave the same colours as 0.
    const Case cases[] = {
        {"a fresh install: the scene's colours", std::nullopt, kGreen, kRed, kit.enemyColor, kit.pickupColor},
        {"standard", 0, kGreen, kRed, kit.enemyColor, kit.pickupColor},
        {"colour-blind safe", 1, {yellow.r, yellow.g, yellow.b, 0.5f}, vermilion, vermilion, skyBlue},
        {"a value edited by hand", 7, kGreen, kRed, kit.enemyColor, kit.pickupColor},
        {"a negative one", -1, kGreen, kRed, kit.enemyColor, kit.pickupColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.stored) preferences().setInt(OptionKeys::hudPalette.name, *c.stored);
        Hud made = hud();
        EXPECT_TRUE(near(made.health->color, c.health));
        EXPECT_TRUE(near(made.killIcon->color, c.killIcon));
        EXPECT_TRUE(near(made.kills->color, Color::white())) << "the count stays white";
        EXPECT_TRUE(near(made.markers->enemyColor, c.enemy));
        EXPECT_TRUE(near(made.markers->pickupColor, c.pickup));
        // Applying the palette must not store a default: after a fresh install the key is still
        // missing.
        EXPECT_EQ(preferences().hasKey(OptionKeys::hudPalette.name), c.stored.has_value());
    }
}

// Chosen over the paused game, the palette shows at the next frame, and choosing the standard
// one again gives the scene's colours back.
TEST_F(HudColours, AChoiceOverThePausedGameShowsAtOnceAndGoesBack) {
    Hud made = hud();
    // Taken before the choice, so that both the change and the way back are measured against the
    // marker's first colour.
    const Color red = made.markers->enemyColor;
    world->time().setTimeScale(0);
    preferences().setInt(OptionKeys::hudPalette.name, HudPalette::kColourBlindSafe);
    // With a time scale of 0 this frame still has to pick up the new value.
    frame();
    EXPECT_EQ(made.palette->applied(), HudPalette::kColourBlindSafe);
    EXPECT_FALSE(near(made.health->color, kGreen));
    EXPECT_FALSE(near(made.markers->enemyColor, red));
    preferences().setInt(OptionKeys::hudPalette.name, HudPalette::kStandard);
    frame();
    EXPECT_TRUE(near(made.health->color, kGreen));
    EXPECT_TRUE(near(made.killIcon->color, kRed));
    EXPECT_TRUE(near(made.markers->enemyColor, red));
}

// --- stored by the options pages, read back after a restart --------------------------------------

TEST_F(HudColours, TheRowsStoreTheSettingsAndARestartReadsThemBack) {
    writeBook(kBook);
    const std::filesystem::path data = folder / "data";
    // A store on disk inside the fixture's folder takes the place of the one in memory, since only
    // a file can be read back after the restart.
    installPreferences(openPreferences(data));
    OptionsPanel* panel = nullptr;
    world->build([&] {
        SceneObject& root = world->createObject("OptionsPanel");
        panel = &root.addComponent<OptionsPanel>();
        return std::vector<SceneObject*>{&root};
    });
    frame();
    const std::vector<std::string_view> pages = optionPages();
    // ShowPage takes a position, so the page is looked up by its name and the test does not depend
    // on the order of the pages.
    const auto page = std::find(pages.begin(), pages.end(), "Accessibility");
    ASSERT_NE(page, pages.end());
    panel->ShowPage(static_cast<int>(page - pages.begin()));
    // The keys are written out here and not taken from OptionKeys: renaming one would lose the
    // settings players have stored, and this test would then fail. Each row's object also carries
    // the key as its name.
    for (const char* key : {"opt.subtitles", "opt.hudPalette"}) {
        SCOPED_TRACE(key);
        SceneObject* row = world->findObject(std::string("/OptionsPanel/Accessibility/") + key + "/Button");
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(preferences().hasKey(key)) << "building the pages writes nothing";
        // A single click moves either row from its default of 0 to 1.
        row->getComponent<Button>()->click();
        EXPECT_EQ(preferences().getInt(key, 0), 1);
    }
    // The panel's world goes before the store is closed, as it does in TearDown.
    world.reset();
    installPreferences(nullptr);   // flushes and closes the store: the game has quit

    // The new run is set up by hand: SetUp would empty the folder, and with it the store that is
    // to be read back.
    installPreferences(openPreferences(data));
    world = std::make_unique<World>();
    world->setService<Mixer>(&mixer);
    world->setService<NativeBridge>(&host);
    Hud made = hud();
    EXPECT_EQ(made.palette->applied(), HudPalette::kColourBlindSafe);
    subtitles();
    say("voices/shout");
    // There is no ad manager in this world, so the line comes in English.
    EXPECT_EQ(shownLine(), "Terrorist: Contact!");
}

}  // namespace
}  // namespace zandor
