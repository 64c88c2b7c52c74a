/*
 * Runs the language manager and the components that translate, swap or hide scene objects in a
 * real World, with a fake host behind it. A typical test calls start() to create the managers,
 * builds a canvas of objects and then checks what a rewrite left in them. The market set on the ad
 * manager decides the wanted language, isChinese tells which language the screens are written in,
 * and a rewrite happens only when the two differ. Manager instances, the log, the resources and
 * the notice flag are static, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/ads/ADManager.h"
#include "game/localisation/LanguageManager.h"
#include "game/localisation/TranslatingComponents.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/data/Resources.h"
#include "platform/host/NativeBridge.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace zandor {
namespace {

// A host that answers the two activity queries as told and takes every call.
class QueryHost final : public NativeBridge {
public:
    // An empty optional plays a host that fails to answer. A test must change these before
    // start(), because the manager asks its question while it is being created.
    std::optional<int> ggtype = 1;
    std::optional<int> language = 1;
    // Holds the method names in the order they were asked, so a test can count how often a
    // question reached the host.
    std::vector<std::string> queries;

    bool callStatic(std::string_view, std::string_view, std::span<const HostArgument>) override { return true; }
    std::optional<int> queryActivity(std::string_view method) override {
        // Recorded before the name is matched, so a query that gets no answer is counted as well.
        queries.emplace_back(method);
        if (method == "getGGtype") return ggtype;
        if (method == "getLanguageType") return language;
        return std::nullopt;
    }
    // Clearing the caller's vector reports that there are no messages and leaves no entries from
    // an earlier call in it.
    void takeMessages(std::vector<HostMessage>& into) override { into.clear(); }
};

enum class Market { Domestic, International, NoAdManager };

// The defaults are the home market with screens written in English, the pairing in which texts
// turn Chinese. Tests name only the fields they change, and designated initialisers must follow
// the order of declaration.
struct Managers {
    Market market = Market::Domestic;
    bool isChinese = false;
    std::string font = "Chinese";
    bool languageManager = true;
};

// Makes an opaque white sprite. Each call returns a new object, even for the same folder and name,
// so comparing pointers tells exactly which sprite an image ended up with. The folder serves as a
// readable mark of where it came from.
std::shared_ptr<const Sprite> sprite(std::string folder, std::string name, int width = 64, int height = 32) {
    auto texture = std::make_shared<Texture>();
    texture->name = folder + "/" + name;
    texture->width = width;
    texture->height = height;
    // Four bytes a pixel: the default 64 by 32 needs 8192.
    texture->rgba.assign(static_cast<std::size_t>(width * height * 4), 255);
    return makeSprite(std::move(texture), std::move(folder), std::move(name));
}

class LocalisationTest : public ::testing::Test {
protected:
    // Also called by hand, after TearDown(), by the tests that loop over cases, so it must leave a
    // complete fresh start and not count on running once per fixture.
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // The Chinese folders hold only what a test puts there.
        Resources::global().clear();
        Resources::global().setContentRoot(std::filesystem::path(::testing::TempDir()) / "no-content");
        world = std::make_unique<World>();
        world->setService<NativeBridge>(&host);
    }
    void TearDown() override {
        // The world goes before the static state is reset. That state outlives the world and has
        // to be put back by hand: a hasshow left true, for example, would keep the notice closed
        // in the next test that expects it.
        world.reset();
        ADManager::_instance.reset();
        LanguageManager::_instance.reset();
        LanguageManager::changeType = 2;
        guoneishow::hasshow = false;
        Resources::global().clear();
        Resources::global().setContentRoot("content");
    }

    // The opening scene's two managers, ad manager first, and one frame so both have started.
    LanguageManager* start(Managers setup = {}) {
        // Stays null when the setup asks for no language manager, and start() then returns null.
        LanguageManager* made = nullptr;
        world->build([&] {
            std::vector<SceneObject*> roots;
            if (setup.market != Market::NoAdManager) {
                SceneObject& ads = world->createObject("ADManager");
                // Any market but Domestic ends up as EN here, which is enough because NoAdManager
                // never reaches this line.
                ads.addComponent<ADManager>().Locale_area = setup.market == Market::Domestic ? gnhw::CN : gnhw::EN;
                roots.push_back(&ads);
            }
            if (setup.languageManager) {
                SceneObject& root = world->createObject("LanguageManager");
                made = &root.addComponent<LanguageManager>();
                made->isChinese = setup.isChinese;
                made->font = setup.font;
                roots.push_back(&root);
            }
            return roots;
        });
        frame();
        return made;
    }

    // A canvas with the objects `fill` adds under it, built as a scene part, then one frame.
    SceneObject& canvas(const std::function<void(SceneObject&)>& fill, const char* name = "Canvas") {
        SceneObject* root = nullptr;
        world->build([&] {
            root = &world->createObject(name);
            fill(*root);
            return std::vector<SceneObject*>{root};
        });
        // By the time canvas() returns, the components under it have started and acted, so tests
        // can check TranslateObject, ItemTransalte and Chinese_show straight after the call.
        frame();
        return *root;
    }
    Text& text(SceneObject& parent, const char* name, std::string words) {
        Text& t = world->createObject(name, &parent).addComponent<Text>();
        t.text = std::move(words);
        return t;
    }
    Image& image(SceneObject& parent, const char* name, std::shared_ptr<const Sprite> shown) {
        Image& i = world->createObject(name, &parent).addComponent<Image>();
        i.setSprite(std::move(shown));
        return i;
    }

    void frame() {
        World::Guard guard(*world);
        world->step(1.0 / 60);
    }
    // Counts lines equal to the whole text. A line that merely contains it does not count.
    static int logCount(std::string_view line) {
        auto lines = Log::lines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), std::string(line)));
    }

    // Declared before the world, which holds a pointer to it: members are destroyed in reverse
    // order, so the host outlives the world even if TearDown() has not run.
    QueryHost host;
    std::unique_ptr<World> world;
};

// --- the table through the lookup --------------------------------------------------------------

TEST_F(LocalisationTest, LookupsTakeTheFirstExactRowOfTheSourceColumn) {
    struct Case {
        Market market;
        bool isChinese;
        const char* text;
        const char* shown;
    };
    // At home a text is sought in the English column and answered with the row's Chinese; abroad
    // with Chinese screens it goes the other way. A text that matches no row comes back unchanged:
    // "Player " misses by its trailing space, "ice cream..." by its case and "Ice Cream.." by one
    // full stop.
    const Case cases[] = {
        {Market::Domestic, false, "Player", "玩家"},
        {Market::Domestic, false, "Top Girl", "时尚女孩"},   // row 6, never row 49
        {Market::Domestic, false, "Pistol", "手枪"},         // row 17, never row 39
        {Market::Domestic, false, "None", "无"},
        {Market::Domestic, false, "加载", "BG"},            // the swapped row
        {Market::Domestic, false, "BG", "BG"},
        {Market::Domestic, false, "Ice Cream..", "Ice Cream.."},
        {Market::Domestic, false, "ice cream...", "ice cream..."},
        {Market::Domestic, false, "Ice Cream...", "冰淇淋……"},
        {Market::Domestic, false, "Player ", "Player "},
        {Market::International, false, "Player", "Player"},
        {Market::International, true, "玩家", "Player"},
        {Market::International, true, "简单", "Easy Room"},   // rows 7 and 8
        {Market::International, true, "女战士", "Soldier Woman"},   // rows 4, 44 and 53
        {Market::International, true, "彩虹猎枪", "Rainbolt Shotgun"},
        {Market::International, true, "帽子", "Work Hat"},
        {Market::International, true, "Player", "Player"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.market == Market::Domestic ? " at home" : " abroad") +
                     (c.isChinese ? ", Chinese screens" : ""));
        // Each case needs a fresh world and fresh managers. Without this the next start() would
        // meet the language manager of the case before, and the first manager is the one that
        // stays.
        TearDown();
        SetUp();
        start({.market = c.market, .isChinese = c.isChinese});
        EXPECT_EQ(LanguageManager::getLanguageText(c.text), c.shown);
    }
}

// --- the manager -------------------------------------------------------------------------------

TEST_F(LocalisationTest, CreationAsksTheHostAndLoadsTheFourFoldersFirstNameWinning) {
    // Both sprites are called "shared" but lie in different folders, which shows whose entry wins
    // in the name map.
    auto early = sprite("chinese/Textures", "shared");
    auto late = sprite("chinese/UI 2.0/2.0", "shared");
    auto icon = sprite("chinese/Textures/LevelIcon", "level_1");
    auto plain = sprite("chinese/UI 2.0/2.0", "title");
    for (const auto& s : {early, late, icon, plain, sprite("chinese/UI 2.0", "middle")}) Resources::global().addSprite(s);
    // Neither of the two language numbers, so the host's answer can be told apart from the
    // market's below.
    host.language = 7;
    LanguageManager* manager = start();
    ASSERT_TRUE(manager);
    EXPECT_TRUE(Log::contains("====Awake===000="));
    EXPECT_EQ(std::count(host.queries.begin(), host.queries.end(), "getLanguageType"), 1);
    EXPECT_EQ(manager->languagType, 7) << "the host's answer is kept until the first query";
    // Five sprites but four names: "shared", "level_1", "title" and "middle". The second "shared"
    // does not replace the first.
    EXPECT_EQ(manager->ht.size(), 4u);
    EXPECT_EQ(manager->ht.at("shared"), early);
    EXPECT_EQ(manager->ht.at("level_1"), icon);
    // Only the last folder's sprites, in load order (by name).
    EXPECT_EQ(manager->spriteArr, (std::vector<std::shared_ptr<const Sprite>>{late, plain}));
    // Asked only after languagType has been checked, because this call overwrites the field.
    EXPECT_EQ(LanguageManager::getLanguageType(), 1);
    EXPECT_EQ(manager->languagType, 1) << "a query writes the market's answer over the host's";
}

TEST_F(LocalisationTest, AFailedQueryLoadsNoSpritesButTextsAreStillTranslated) {
    // A matching sprite is available, so a picture that stays as it was shows that loading was
    // skipped, not that there was nothing to load.
    Resources::global().addSprite(sprite("chinese/UI 2.0/2.0", "title"));
    host.language = std::nullopt;
    LanguageManager* manager = start();
    EXPECT_TRUE(manager->ht.empty());
    EXPECT_TRUE(manager->spriteArr.empty());
    EXPECT_TRUE(Log::contains("did not answer getLanguageType"));
    Text* words = nullptr;
    Image* picture = nullptr;
    SceneObject& root = canvas([&](SceneObject& c) {
        words = &text(c, "Label", "PAUSE");
        picture = &image(c, "Title", sprite("ui", "title"));
    });
    manager->changeTextPart(&root);
    EXPECT_EQ(words->text, "暂停");
    EXPECT_EQ(picture->sprite()->folder, "ui");
}

TEST_F(LocalisationTest, TheFirstManagerStaysAndALaterCopyGoes) {
    LanguageManager* first = start();
    world->build([&] {
        SceneObject& copy = world->createObject("LanguageManager");
        copy.addComponent<LanguageManager>();
        return std::vector<SceneObject*>{&copy};
    });
    frame();
    EXPECT_EQ(LanguageManager::_instance.get(), first);
    EXPECT_EQ(logCount("====Awake===000="), 1) << "the copy goes before it logs or asks anything";
    EXPECT_EQ(std::count(host.queries.begin(), host.queries.end(), "getLanguageType"), 1);
    // The copy is gone after one frame, so a search of the world finds the first manager alone.
    EXPECT_EQ(world->findAll<LanguageManager>().size(), 1u);
}

TEST_F(LocalisationTest, TheLanguageFollowsTheAdManagerAndIsEnglishWithoutOne) {
    start({.market = Market::Domestic, .languageManager = false});
    EXPECT_EQ(LanguageManager::getLanguageType(), 1) << "no language manager: the market still answers";
    TearDown();
    SetUp();
    LanguageManager* manager = start({.market = Market::NoAdManager});
    ASSERT_TRUE(manager);
    // Cleared here so that the count below covers only the calls that follow. Several of them ask
    // for the language, yet the line about the missing ad manager appears once.
    Log::clear();
    EXPECT_EQ(LanguageManager::getLanguageType(), 2);
    EXPECT_EQ(LanguageManager::getLanguageType(), 2);
    EXPECT_EQ(LanguageManager::getLanguageText("Player"), "Player");
    EXPECT_EQ(logCount("LanguageManager: no ADManager; the language is English"), 1);
}

// What one rewrite of a small canvas does, in each pairing of market and written language.
TEST_F(LocalisationTest, ARewriteHappensOnlyWhenTheWantedLanguageDiffersFromTheWrittenOne) {
    struct Case {
        Market market;
        bool isChinese;
        const char* line;
        const char* before;
        const char* after;
        bool fontSet;
    };
    // The expected log line is the wanted language, a plus sign and the written one, with 1 for
    // Chinese and 2 for English. "1+2" and "2+1" rewrite, "1+1" and "2+2" leave everything alone.
    // The font changes even where the text has no row, as with "Player ".
    const Case cases[] = {
        {Market::International, false, "2+2", "Player", "Player", false},
        {Market::Domestic, false, "1+2", "Player", "玩家", true},
        {Market::Domestic, false, "1+2", "Player ", "Player ", true},
        {Market::Domestic, false, "1+2", "player", "player", true},
        {Market::Domestic, true, "1+1", "玩家", "玩家", false},
        {Market::International, true, "2+1", "玩家", "Player", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " " + c.before);
        TearDown();
        SetUp();
        Resources::global().addSprite(sprite("chinese/UI 2.0/2.0", "title"));
        LanguageManager* manager = start({.market = c.market, .isChinese = c.isChinese});
        Text* words = nullptr;
        Text* hidden = nullptr;
        Image* picture = nullptr;
        SceneObject& root = canvas([&](SceneObject& part) {
            words = &text(part, "Label", c.before);
            SceneObject& closed = world->createObject("Closed", &part);
            // Closing the parent makes the text inside inactive as well, so the rewrite has to
            // reach objects that are not shown.
            closed.setActive(false);
            hidden = &text(closed, "Inside", c.before);
            picture = &image(part, "Title", sprite("ui", "title"));
        });
        // The log is compared as a whole below, so the lines from the start and from building the
        // canvas must go first.
        Log::clear();
        manager->changeTextPart(&root);
        EXPECT_EQ(Log::lines(), std::vector<std::string>{c.line});
        EXPECT_EQ(words->text, c.after);
        EXPECT_EQ(hidden->text, c.after) << "inactive objects are rewritten too";
        EXPECT_EQ(words->font, c.fontSet ? "Chinese" : "Latin");
        // Images follow the same condition as the font, in both directions: with "2+1" the picture
        // also takes its namesake from the loaded folder.
        EXPECT_EQ(picture->sprite()->folder, c.fontSet ? "chinese/UI 2.0/2.0" : "ui");
    }
}

TEST_F(LocalisationTest, AnUnsetFontKeepsTheTextsOwn) {
    LanguageManager* manager = start({.font = ""});
    Text* words = nullptr;
    SceneObject& root = canvas([&](SceneObject& c) {
        words = &text(c, "Label", "KILLED");
        // Set explicitly, so the check below does not rest on the default font of a Text.
        words->font = "Latin";
    });
    manager->changeTextPart(&root);
    EXPECT_EQ(words->text, "击败");
    EXPECT_EQ(words->font, "Latin");
}

TEST_F(LocalisationTest, ImagesMatchTheLastFolderAndButtonStatesAllFour) {
    auto textures = sprite("chinese/Textures", "only_early");
    // A button state is sought by name, width and height: "btn_a" at 200 by 80 finds
    // "btn_a_200_80", and "btn_b" at 128 by 64 finds "btn_b_128_64". The two lie in different
    // folders, since states are matched against all four, while a plain image is matched by its
    // bare name.
    auto buttonState = sprite("chinese/Textures", "btn_a_200_80");
    auto pressedState = sprite("chinese/UI 2.0", "btn_b_128_64");
    auto namesake = sprite("chinese/UI 2.0/2.0", "btn_face");
    for (const auto& s : {textures, buttonState, pressedState, namesake}) Resources::global().addSprite(s);
    LanguageManager* manager = start();

    Image* early = nullptr;
    Image* face = nullptr;
    Button* withImage = nullptr;
    Button* bare = nullptr;
    Button* tinted = nullptr;
    auto highlighted = sprite("ui", "btn_a", 200, 80);
    auto pressed = sprite("ui", "btn_b", 128, 64);
    // No "btn_c_200_80" is registered, so this state has nothing to change to.
    auto disabled = sprite("ui", "btn_c", 200, 80);
    SceneObject& root = canvas([&](SceneObject& c) {
        early = &image(c, "Early", sprite("ui", "only_early"));
        face = &image(c, "Face", sprite("ui", "btn_face"));
        face->object().addComponent<Button>();
        withImage = face->object().getComponent<Button>();
        withImage->transition = SelectableTransition::SpriteSwap;
        // This sprite does have a counterpart. That it stays shows the image on the same object
        // decided how the object was handled.
        withImage->setHighlightedSprite(highlighted);
        SceneObject& bareObject = world->createObject("Bare", &c);
        bare = &bareObject.addComponent<Button>();
        bare->transition = SelectableTransition::SpriteSwap;
        bare->setHighlightedSprite(highlighted);
        bare->setPressedSprite(pressed);
        bare->setDisabledSprite(disabled);
        SceneObject& tintObject = world->createObject("Tinted", &c);
        tinted = &tintObject.addComponent<Button>();
        // The transition is left at its default, so the sprite is set on a button that does not
        // swap sprites and must stay.
        tinted->setHighlightedSprite(highlighted);
    });
    manager->changeTextPart(&root);
    EXPECT_EQ(early->sprite()->folder, "ui") << "a plain image is matched against the last folder only";
    EXPECT_EQ(face->sprite(), namesake);
    EXPECT_EQ(withImage->highlightedSprite(), highlighted) << "an object with an image is handled as an image";
    EXPECT_EQ(bare->highlightedSprite(), buttonState);
    EXPECT_EQ(bare->pressedSprite(), pressedState);
    EXPECT_EQ(bare->disabledSprite(), disabled) << "a state without a Chinese counterpart keeps its sprite";
    EXPECT_EQ(tinted->highlightedSprite(), highlighted) << "only sprite-swap buttons change their states";

    // A second rewrite changes nothing more.
    manager->changeTextPart(&root);
    // The face now shows a sprite called "btn_face" and finds that same one again. The button
    // state is now "btn_a_200_80" at 64 by 32, and no sprite carries that name with those sizes
    // added.
    EXPECT_EQ(face->sprite(), namesake);
    EXPECT_EQ(bare->highlightedSprite(), buttonState);
}

TEST_F(LocalisationTest, EmptyReferencesAreLoggedAndChangeNothing) {
    LanguageManager* manager = start();
    manager->changeTextPart(nullptr);
    manager->changeEnglishImage(nullptr);
    EXPECT_TRUE(Log::contains("changeTextPart was given no object"));
    EXPECT_TRUE(Log::contains("changeEnglishImage was given no image"));
    // No canvas has been built yet, so the search by name fails, which is logged and changes
    // nothing.
    manager->changeText();
    EXPECT_TRUE(Log::contains("found no object named Canvas"));
    Text* words = nullptr;
    // Built under the default name "Canvas", the one changeText() looks for, so the same call now
    // has something to rewrite.
    canvas([&](SceneObject& c) { words = &text(c, "Label", "LEVEL UP"); });
    manager->changeText();
    EXPECT_EQ(words->text, "升级");
}

// --- the translating components ----------------------------------------------------------------

TEST_F(LocalisationTest, TranslateObjectRewritesOnceOnStartAndTheEnableKindOnEveryActivation) {
    start();
    Text* label = nullptr;
    Text* panelText = nullptr;
    SceneObject* panel = nullptr;
    canvas([&](SceneObject& c) {
        // Sits on the canvas itself and rewrites what lies below it, so the label needs no
        // component of its own.
        c.addComponent<TranslateObject>();
        label = &text(c, "Label", "PAUSE");
        panelText = &text(c, "Panel", "Sensibility");
        panel = &panelText->object();
        panel->addComponent<TranslateObject_enable>();
        panel->setActive(false);
    });
    EXPECT_EQ(label->text, "暂停");
    // Set by code while hidden: translated when the panel opens.
    panelText->text = "KILLED";
    Log::clear();
    panel->setActive(true);
    EXPECT_EQ(panelText->text, "击败");
    // The first line is the panel's own text as it stood before the rewrite, the second the wanted
    // and the written language.
    EXPECT_EQ(Log::lines(), (std::vector<std::string>{"KILLED", "1+2"}));
    panel->setActive(false);
    panelText->text = "LEVEL UP";
    panel->setActive(true);
    EXPECT_EQ(panelText->text, "升级");
    // Put back to English after the start has passed. A further frame must not translate it again.
    label->text = "PAUSE";
    frame();
    EXPECT_EQ(label->text, "PAUSE") << "TranslateObject acts once";
}

TEST_F(LocalisationTest, TranslateObjectEnableWithoutATextStillRewritesAndSaysSo) {
    start();
    Text* inside = nullptr;
    canvas([&](SceneObject& c) {
        // The canvas has no Text, so the component cannot log its own words, but the label below
        // it is still translated.
        c.addComponent<TranslateObject_enable>();
        inside = &text(c, "Label", "Pistol");
    });
    EXPECT_EQ(inside->text, "手枪");
    EXPECT_TRUE(Log::contains("/Canvas: TranslateObject_enable has no text of its own"));
}

TEST_F(LocalisationTest, WithoutALanguageManagerTheRewritersDoNothing) {
    // The market is at home, so Chinese is wanted. The texts stay English because there is no
    // language manager to do the rewrite, not because the languages agree.
    start({.market = Market::Domestic, .languageManager = false});
    Text* label = nullptr;
    Text* item = nullptr;
    canvas([&](SceneObject& c) {
        c.addComponent<TranslateObject>();
        label = &text(c, "Label", "PAUSE");
        label->object().addComponent<TranslateObject_enable>();
        item = &text(c, "Item", "Store");
        item->object().addComponent<ItemTransalte>().transstr = "商店";
    });
    EXPECT_EQ(label->text, "PAUSE");
    EXPECT_EQ(item->text, "Store");
}

// This component puts in the text or sprite set on it and does not consult the table. It does so
// whenever the languages differ, so abroad with Chinese screens the label also ends up with
// transstr.
TEST_F(LocalisationTest, ItemTransalteActsWhenTheWantedLanguageDiffersFromTheWrittenOne) {
    struct Case {
        Market market;
        bool isChinese;
        bool acts;
    };
    const Case cases[] = {
        {Market::Domestic, false, true},
        {Market::International, false, false},
        {Market::Domestic, true, false},
        {Market::International, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.market == Market::Domestic ? "at home" : "abroad") + (c.isChinese ? ", Chinese screens" : ""));
        TearDown();
        SetUp();
        start({.market = c.market, .isChinese = c.isChinese});
        auto english = sprite("ui", "store_title");
        // Not registered with the resources: the component is handed the sprite itself, so no
        // lookup by name is involved.
        auto chinese = sprite("chinese/UI 2.0/2.0", "store_title_cn");
        Text* label = nullptr;
        Image* picture = nullptr;
        Image* unsetPicture = nullptr;
        RawImage* raw = nullptr;
        canvas([&](SceneObject& root) {
            label = &text(root, "Label", "Store");
            auto& words = label->object().addComponent<ItemTransalte>();
            words.transstr = "商店";
            picture = &image(root, "Picture", english);
            picture->object().addComponent<ItemTransalte>().trancsprite = chinese;
            unsetPicture = &image(root, "Unset", english);
            unsetPicture->object().addComponent<ItemTransalte>();
            raw = &world->createObject("Raw", &root).addComponent<RawImage>();
            raw->object().addComponent<ItemTransalte>().trancsprite = chinese;
        });
        EXPECT_EQ(label->text, c.acts ? "商店" : "Store");
        EXPECT_EQ(label->font, c.acts ? "Chinese" : "Latin");
        EXPECT_EQ(picture->sprite(), c.acts ? chinese : english);
        EXPECT_EQ(unsetPicture->sprite(), english) << "no replacement sprite: the image keeps its own";
        // A RawImage shows a texture, so it takes the one inside the replacement sprite. It was
        // created without any, hence null where the component does not act.
        EXPECT_EQ(raw->texture, c.acts ? chinese->texture : nullptr);
    }
}

TEST_F(LocalisationTest, ChineseShowFollowsTheMarketOnStartAndOnEveryActivation) {
    start({.market = Market::Domestic});
    SceneObject* chineseOnly = nullptr;
    SceneObject* englishOnly = nullptr;
    canvas([&](SceneObject& c) {
        chineseOnly = &world->createObject("ChineseOnly", &c);
        chineseOnly->addComponent<Chinese_show>().chinaShow = showType::chinese_show;
        englishOnly = &world->createObject("EnglishOnly", &c);
        englishOnly->addComponent<Chinese_show>().chinaShow = showType::english_show;
    });
    EXPECT_TRUE(chineseOnly->active());
    EXPECT_FALSE(englishOnly->active()) << "it hides itself in its own activation step";
    // Switching the object on runs the check again. It hides itself before setActive() returns, so
    // active() is already false on the next line.
    englishOnly->setActive(true);
    EXPECT_FALSE(englishOnly->active());
    frame();
    EXPECT_FALSE(englishOnly->active());
}

TEST_F(LocalisationTest, ChineseShowHidesTheChineseOnlyObjectAbroad) {
    start({.market = Market::International});
    SceneObject* chineseOnly = nullptr;
    SceneObject* englishOnly = nullptr;
    canvas([&](SceneObject& c) {
        chineseOnly = &world->createObject("ChineseOnly", &c);
        // chinaShow is left at its default, which behaves like chinese_show: the object is hidden
        // abroad.
        chineseOnly->addComponent<Chinese_show>();
        englishOnly = &world->createObject("EnglishOnly", &c);
        englishOnly->addComponent<Chinese_show>().chinaShow = showType::english_show;
    });
    EXPECT_FALSE(chineseOnly->active());
    EXPECT_TRUE(englishOnly->active());
}

TEST_F(LocalisationTest, GuoneishowShowsTheNoticeOnceARunAtHomeAndNothingAbroad) {
    start({.market = Market::Domestic});
    // Builds a canvas with two showers, each with its own closed notice, and returns them in
    // pairs: index 0 and 1 are the first shower and its notice, 2 and 3 the second.
    auto notices = [&](const char* name) {
        std::array<SceneObject*, 4> made{};
        canvas([&](SceneObject& c) {
            for (int i = 0; i < 2; ++i) {
                SceneObject& shower = world->createObject("Shower" + std::to_string(i), &c);
                SceneObject& notice = world->createObject("Notice" + std::to_string(i), &c);
                // Closed from the start, so an open notice can only be the component's doing.
                notice.setActive(false);
                shower.addComponent<guoneishow>().loading = &notice;
                made[2 * i] = &shower;
                made[2 * i + 1] = &notice;
            }
        }, name);
        frame();
        return made;
    };
    auto first = notices("Canvas");
    EXPECT_TRUE(first[0]->active());
    EXPECT_TRUE(first[1]->active()) << "the first one started shows its notice";
    EXPECT_TRUE(first[2]->active());
    EXPECT_FALSE(first[3]->active()) << "the second leaves its notice alone";
    // The flag is static and not tied to a canvas, which is why a second canvas in the same run
    // opens no notice either.
    EXPECT_TRUE(guoneishow::hasshow);
    auto back = notices("CanvasAgain");   // the scene once more, later in the run
    EXPECT_TRUE(back[0]->active());
    EXPECT_FALSE(back[1]->active());
}

TEST_F(LocalisationTest, GuoneishowHidesItselfAndItsNoticeAbroad) {
    start({.market = Market::International});
    SceneObject* shower = nullptr;
    SceneObject* notice = nullptr;
    canvas([&](SceneObject& c) {
        shower = &world->createObject("Shower", &c);
        // Left open, unlike in the test at home, so that finding it closed shows the component
        // closed it.
        notice = &world->createObject("Notice", &c);
        shower->addComponent<guoneishow>().loading = notice;
    });
    frame();
    EXPECT_FALSE(shower->active());
    EXPECT_FALSE(notice->active());
    // Nothing was shown, so the flag stays false and the one showing is not used up.
    EXPECT_FALSE(guoneishow::hasshow);
}

}  // namespace
}  // namespace zandor
