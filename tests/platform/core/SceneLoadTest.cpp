/*
 * Checks how a world replaces one scene with another, at once, at the end of a frame or step by
 * step. CodeScenes stands in for scene files: read() gives a plan, and the plan's build() creates
 * the root objects. The fixture lists three scenes and gives builders to two of them, so the third
 * is known by name but cannot be read. Small components ask for loads from different moments or
 * survive them, and their static fields keep the results after the objects that wrote them are
 * gone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "tests/platform/core/Recorder.h"

namespace zandor {
namespace {

using testing::Recorder;

// Scenes made in code: each name maps to a function that builds its roots.
class CodeScenes : public SceneSource {
public:
    std::map<std::string, std::function<std::vector<SceneObject*>(World&)>> scenes;

    // A scene that cannot be read gives null and an error text. Nothing has been built by then, so
    // the current scene can stay.
    std::unique_ptr<ScenePlan> read(const SceneEntry& scene, std::vector<std::string>& errors) override {
        auto it = scenes.find(scene.name);
        if (it == scenes.end()) {
            errors.push_back(scene.file + ": cannot be read");
            return nullptr;
        }
        struct Plan : ScenePlan {
            std::function<std::vector<SceneObject*>(World&)> make;
            std::vector<SceneObject*> build(World& world) override { return make(world); }
        };
        auto plan = std::make_unique<Plan>();
        // The plan holds its own copy of the builder, so it does not depend on the map entry
        // afterwards.
        plan->make = it->second;
        return plan;
    }
};

// The "first instance wins, later copies destroy themselves" catalogue pattern.
class Catalogue : public Component {
public:
    // A Ref reads as empty once its target is destroyed, so this needs no cleanup when the
    // catalogue goes.
    static inline Ref<Catalogue> Instance;
    int copy = 0;
    static void describe(TypeBuilder<Catalogue>& type) { type.named("Catalogue"); }

protected:
    void onCreate() override {
        if (Instance) {
            // Instance is left alone here, so it still names the first catalogue while this later
            // one removes its whole object.
            world().destroy(object());
            return;
        }
        Instance = this;
        world().keepAcrossLoads(object());
    }
};

// Polls an asynchronous load frame by frame, as a loading screen does.
class LoadingBar : public Component {
public:
    static inline std::vector<float> seen;
    static void describe(TypeBuilder<LoadingBar>& type) { type.named("LoadingBar"); }
    // The name is taken by value because the coroutine outlives the call; a reference to a
    // caller's temporary would dangle after the first wait.
    Routine load(std::string scene) {
        auto op = world().loadSceneAsync(std::string_view(scene));
        // For a load that fails at once the operation is already done, so the loop ends without
        // waiting or recording anything.
        while (!op->isDone()) {
            seen.push_back(op->progress());
            co_await nextFrame();
        }
    }
};

// A splash scene that moves on from its own creation step, before the scene is even whole.
class Forwarder : public Component {
public:
    static inline std::vector<std::string> journal;
    std::string next;
    static void describe(TypeBuilder<Forwarder>& type) { type.named("Forwarder"); }

protected:
    void onCreate() override {
        journal.push_back(object().name() + ":create");
        if (!next.empty()) {
            // The call returns before the new scene replaces this one, which is why the lines
            // after it still run on a living object.
            world().loadScene(next);
            journal.push_back(object().name() + ":asked");
        }
    }
    void onActivate() override { journal.push_back(object().name() + ":activate"); }
    void onDestroy() override { journal.push_back(object().name() + ":destroy"); }
};

class SceneLoading : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // Instance is static, and one left over would make the first catalogue of this test
        // destroy itself.
        Catalogue::Instance.reset();
        // The order of these calls sets the build indices: Menu is 0, Game is 1 and Broken is 2.
        world.scenes().add("Menu", "scenes/Menu.json");
        world.scenes().add("Game", "scenes/Game.json");
        world.scenes().add("Broken", "scenes/Broken.json");
        world.setSceneSource(&source);
        for (const char* name : {"Menu", "Game"}) {
            // The name is captured as a pointer, which stays valid because it points to a string
            // literal.
            source.scenes[name] = [name](World& w) {
                SceneObject& data = w.createObject("GameData");
                // Numbers the catalogue by its scene, so a test can tell which one survived: 1
                // comes from Menu and 2 from Game.
                data.addComponent<Catalogue>().copy = std::string(name) == "Menu" ? 1 : 2;
                SceneObject& root = w.createObject(std::string(name) + "Root");
                root.addComponent<LoadingBar>();
                return std::vector<SceneObject*>{&data, &root};
            };
        }
    }
    void TearDown() override { Catalogue::Instance.reset(); }

    // Declared before the world, which holds a pointer to it, so that it is destroyed after the
    // world.
    CodeScenes source;
    World world;
};

TEST_F(SceneLoading, ScenesAreFoundByNameAndByBuildIndex) {
    EXPECT_EQ(world.scenes().find("Game")->buildIndex, 1);
    // A text that is a number is taken as a build index. One out of range, such as "7" or "-1",
    // finds nothing.
    EXPECT_EQ(world.scenes().find("0")->name, "Menu");
    EXPECT_EQ(world.scenes().find("7"), nullptr);
    EXPECT_EQ(world.scenes().find("-1"), nullptr);
    EXPECT_TRUE(world.loadScene(1));
    EXPECT_EQ(world.activeSceneName(), "Game");
    EXPECT_EQ(world.activeSceneIndex(), 1);
    EXPECT_FALSE(world.loadScene("Options"));
    EXPECT_TRUE(Log::contains("Scene 'Options' is not in the scene list (0 Menu, 1 Game, 2 Broken)"));
}

TEST_F(SceneLoading, TheFirstCatalogueIsKeptAndLaterCopiesDestroyThemselves) {
    world.loadScene("Menu");
    world.step(1.0 / 60);
    world.loadScene("Game");
    world.step(1.0 / 60);
    ASSERT_TRUE(Catalogue::Instance);
    // Both scenes build a GameData object. The 1 shows that the menu's catalogue stayed and the
    // game's removed itself.
    EXPECT_EQ(Catalogue::Instance->copy, 1);
    EXPECT_EQ(world.countIncludingInactive(typeOf<Catalogue>()), 1u);
    EXPECT_EQ(world.objectAtPath("/MenuRoot"), nullptr) << "the menu's own objects are gone";
    EXPECT_NE(world.objectAtPath("/GameRoot"), nullptr);
}

TEST_F(SceneLoading, ATimedDestructionOfAKeptObjectSurvivesALoad) {
    world.loadScene("Menu");
    Ref<SceneObject> kept = world.objectAtPath("/GameData");
    Ref<SceneObject> menuRoot = world.objectAtPath("/MenuRoot");
    world.destroy(*kept, 1.0f);
    world.destroy(*menuRoot, 1.0f);
    world.step(0.1);
    world.loadScene("Game");
    EXPECT_FALSE(menuRoot);
    // One step before the load and these eight make 0.9 seconds, just short of the 1.0 asked for.
    // The next three reach 1.2, so the timer kept running across the load.
    for (int i = 0; i < 8; ++i) world.step(0.1);
    EXPECT_TRUE(kept);
    for (int i = 0; i < 3; ++i) world.step(0.1);
    EXPECT_FALSE(kept) << "destroyed on time, in the scene it was kept into";
}

TEST_F(SceneLoading, ASingletonReadsEmptyOnceItsObjectIsDestroyed) {
    world.loadScene("Menu");
    world.destroy(Catalogue::Instance->object());
    world.step(1.0 / 60);
    EXPECT_FALSE(Catalogue::Instance);
}

TEST_F(SceneLoading, ALoadAskedForDuringAFrameHappensAtItsEnd) {
    world.loadScene("Menu");
    Ref<SceneObject> menuRoot = world.objectAtPath("/MenuRoot");
    // Asked from inside a frame step, as a button would.
    struct Asker : Component {
        static void describe(TypeBuilder<Asker>& type) { type.named("Asker"); }
        void onFrame() override {
            if (asked) return;
            asked = world().loadScene("Game");
            stillThere = static_cast<bool>(world().objectAtPath("/MenuRoot"));
        }
        bool asked = false;
        bool stillThere = false;
    };
    // The asker sits on the object that is kept across loads, so this reference is still valid
    // after the menu has gone.
    Asker& asker = world.objectAtPath("/GameData")->addComponent<Asker>();
    world.step(1.0 / 60);   // the asker starts
    world.step(1.0 / 60);   // and asks
    // While the request was being made the old scene still stood; by the end of that same step it
    // is gone.
    EXPECT_TRUE(asker.stillThere);
    EXPECT_FALSE(menuRoot);
    EXPECT_EQ(world.activeSceneName(), "Game");
}

TEST_F(SceneLoading, ALoadAskedForByACreationStepBetweenFramesWaitsForTheSceneBeingBuilt) {
    world.scenes().add("Splash", "scenes/Splash.json");
    source.scenes["Splash"] = [](World& w) {
        SceneObject& first = w.createObject("First");
        // The next scene is set after the component is added, yet onCreate() sees it: creation
        // steps wait until the builder has returned.
        first.addComponent<Forwarder>().next = "Game";
        SceneObject& second = w.createObject("Second");
        second.addComponent<Forwarder>();
        return std::vector<SceneObject*>{&first, &second};
    };
    Forwarder::journal.clear();
    // No world step follows. Both loads, Splash and then Game, are complete when this call
    // returns.
    EXPECT_TRUE(world.loadScene("Splash"));
    // The splash is built whole and its steps run before it goes; then the asked-for scene stands.
    EXPECT_EQ(Forwarder::journal, (std::vector<std::string>{"First:create", "First:asked", "First:activate",
                                                            "Second:create", "Second:activate", "Second:destroy",
                                                            "First:destroy"}));
    EXPECT_EQ(world.activeSceneName(), "Game");
    EXPECT_EQ(world.objectAtPath("/First"), nullptr);
    EXPECT_NE(world.objectAtPath("/GameRoot"), nullptr);
}

TEST_F(SceneLoading, ABrokenSceneLeavesTheCurrentOneStanding) {
    world.loadScene("Menu");
    EXPECT_FALSE(world.loadScene("Broken"));
    EXPECT_EQ(world.activeSceneName(), "Menu");
    EXPECT_NE(world.objectAtPath("/MenuRoot"), nullptr);
    EXPECT_TRUE(Log::contains("scenes/Broken.json: cannot be read"));
    EXPECT_TRUE(Log::contains("Scene Broken was not loaded; the current scene stays"));
}

TEST_F(SceneLoading, AnAsynchronousLoadReportsProgressFrameByFrame) {
    world.loadScene("Menu");
    world.step(1.0 / 60);
    // The bar belongs to the scene that is about to be replaced, so its routine ends with it and
    // never records a finished load.
    LoadingBar& bar = *world.objectAtPath("/MenuRoot")->getComponent<LoadingBar>();
    LoadingBar::seen.clear();
    bar.startRoutine(bar.load("Game"));
    Ref<LoadingBar> alive = &bar;
    // Stops as soon as the bar is destroyed; the limit of 10 keeps a stuck load from looping
    // forever.
    for (int i = 0; i < 10 && alive; ++i) world.step(1.0 / 60);
    // Started between frames: the file is read at the end of the next frame.
    EXPECT_EQ(LoadingBar::seen, (std::vector<float>{0.0f, 0.0f, 0.5f, 0.9f}));
    EXPECT_FALSE(alive) << "the new scene replaced the loading screen";
    EXPECT_EQ(world.activeSceneName(), "Game");
}

TEST_F(SceneLoading, AnAsynchronousLoadOfAnUnknownSceneFails) {
    // An unknown index still gives an operation and not null, so callers can poll it like any
    // other.
    auto op = world.loadSceneAsync(9);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
}

}  // namespace
}  // namespace zandor
