/*
 * Turns scene and template JSON into plans, builds the plans in a World, and checks both the
 * objects made and the messages given for refused files. makeContent() writes a small content
 * folder for each test; read() parses scene text held in the test itself, collects Diagnostics in
 * problems and returns a plan, or null. Objects come into being only in a later plan->build,
 * called inside world.build, so a refused text leaves the world empty. Sign has to be registered
 * before a text that names it is read.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Binding.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/SceneFiles.h"

namespace zandor {
namespace {

struct Tint {
    float r = 1, g = 1, b = 1, a = 1;
    static void describe(TypeBuilder<Tint>& type) {
        // The order of the fields matters: a JSON array fills them in turn, so [0.5, 0.25] sets r
        // and g and leaves b and a at 1.
        type.named("Tint").field("r", &Tint::r).field("g", &Tint::g).field("b", &Tint::b).field("a", &Tint::a);
    }
};

// The described fields cover text, a number, a nested struct, a list, references and a binding.
// created stays out of describe(), so scene text cannot set it.
class Sign : public Component {
public:
    std::string text;
    int size = 12;
    Tint tint;
    std::vector<int> steps;
    Ref<Sign> next;
    Ref<SceneObject> panel;
    Binding onClick;
    bool created = false;
    static inline int createdBeforeAllWereBuilt = 0;
    static void describe(TypeBuilder<Sign>& type) {
        type.named("Sign")
            .field("text", &Sign::text)
            .field("size", &Sign::size)
            .field("tint", &Sign::tint)
            .field("steps", &Sign::steps)
            .field("next", &Sign::next)
            .field("panel", &Sign::panel)
            .field("onClick", &Sign::onClick);
    }

protected:
    void onCreate() override {
        // Set only when the creation step runs, which lets a test tell an object that was merely
        // built from one that was created.
        created = true;
        // References are resolved before any creation step runs.
        if (text == "first" && !next) ++createdBeforeAllWereBuilt;
    }
};

// `inner` inside `levels` arrays.
std::string nested(int levels, const std::string& inner = "0") {
    return std::string(levels, '[') + inner + std::string(levels, ']');
}

std::filesystem::path makeContent() {
    // The process id keeps parallel test processes apart. Within one process each call gives the
    // same path and rewrites the same files.
    auto root = std::filesystem::temp_directory_path() / ("zandor-content-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "templates");
    // The temporary stream closes at the end of the statement, so the file is on disk when write
    // returns.
    auto write = [&](const std::string& file, const std::string& text) { std::ofstream(root / file) << text; };
    // Neither scene gets a file here: the build list can be read without them, while reading Menu
    // itself fails.
    write("scenes/build.json", R"({"scenes": ["Menu", "Game"]})");
    // "/" and "/Gun" count from the root of the placed template, so a copy named North refers to
    // /North and /North/Gun.
    write("templates/guard.json", R"({"name": "Guard", "components": [{"type": "Sign", "fields": {
        "text": "halt", "panel": "/Gun", "next": "/"}}],
        "children": [{"name": "Gun", "components": [{"type": "Sign", "fields": {"size": 3}}]}]})");
    write("templates/loop.json", R"({"name": "Loop", "children": [{"template": "loop", "name": "Again"}]})");
    // Each places the next twice: split0 alone would be 2^25 objects.
    for (int i = 0; i < 24; ++i)
        write("templates/split" + std::to_string(i) + ".json",
              R"({"name": "S", "children": [{"template": "split)" + std::to_string(i + 1) +
                  R"(", "name": "A"}, {"template": "split)" + std::to_string(i + 1) + R"(", "name": "B"}]})");
    // The leaf ends the doubling: split k builds 2^(25-k) - 1 objects, so split23 makes 3 and
    // split3 makes 4194303.
    write("templates/split24.json", R"({"name": "Leaf"})");
    write("templates/deep.json", R"({"name": "Deep", "tag": )" + nested(70'000) + "}");
    return root;
}

class SceneFilesTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite; without it "type": "Sign" would be an unknown
    // component type.
    static void SetUpTestSuite() { TypeRegistry::global().registerComponent<Sign>(); }
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // The member files has already run makeContent() while the fixture was constructed; this
        // second run gives the same folder and records it in root for TearDown.
        root = makeContent();
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // Old problems are dropped first, so allProblems() speaks of the latest text only.
    // "scenes/Test.json" is just the name used in messages; makeContent() writes no such file.
    std::unique_ptr<ScenePlan> read(const std::string& text) {
        problems.clear();
        return files.readText(text, "scenes/Test.json", problems);
    }
    std::string allProblems() const {
        std::string all;
        for (const Diagnostic& d : problems) all += d.toString() + "\n";
        return all;
    }

    std::filesystem::path root;
    SceneFiles files{makeContent()};
    std::vector<Diagnostic> problems;
    World world;
};

TEST_F(SceneFilesTest, AWholeSceneIsBuiltWithFieldsAndReferencesByPath) {
    auto plan = read(R"({"objects": [
        {"name": "Canvas", "tag": "UI", "position": [1, 2, 3], "components": [
            {"type": "Sign", "fields": {"text": "first", "size": 40, "tint": [0.5, 0.25],
             "steps": [1, 2, 3], "next": "/Canvas/Panel", "panel": "/Canvas/Panel",
             "onClick": {"target": "/Canvas", "component": "Sign", "method": "Show", "argument": 2}}}],
         "children": [{"name": "Panel", "active": false, "components": [{"type": "Sign"}]}]}]})");
    ASSERT_TRUE(plan) << allProblems();
    // Creation steps wait until the whole plan is built and its references are set, which the
    // counter at the end of the test confirms.
    world.build([&] { return plan->build(world); });

    SceneObject* canvas = world.objectAtPath("/Canvas");
    ASSERT_NE(canvas, nullptr);
    Sign& sign = *canvas->getComponent<Sign>();
    SceneObject* panel = world.objectAtPath("/Canvas/Panel");
    EXPECT_EQ(canvas->tag(), "UI");
    EXPECT_EQ(canvas->transform().position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(sign.size, 40);
    EXPECT_FLOAT_EQ(sign.tint.g, 0.25f);
    EXPECT_FLOAT_EQ(sign.tint.a, 1.0f) << "fields not given keep their defaults";
    EXPECT_EQ(sign.steps, (std::vector<int>{1, 2, 3}));
    // next and panel were given the same path; the type of the field decides whether the Sign on
    // that object or the object itself is stored.
    EXPECT_EQ(sign.next.get(), panel->getComponent<Sign>());
    EXPECT_EQ(sign.panel.get(), panel);
    // Sign describes no method Show and the file still loads: a binding keeps the name without
    // looking it up at that point.
    EXPECT_EQ(sign.onClick.method, "Show");
    EXPECT_EQ(sign.onClick.argument, Value(2));
    EXPECT_FALSE(panel->active());
    EXPECT_FALSE(panel->getComponent<Sign>()->created) << "an inactive object waits for its first activation";
    EXPECT_EQ(Sign::createdBeforeAllWereBuilt, 0);
}

TEST_F(SceneFilesTest, BrokenFilesNameTheFileTheObjectAndTheFieldAndLoadNothing) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const std::string deepScene = R"({"objects": )" + nested(80'000) + "}";
    const std::string deepField =
        R"({"objects": [{"name": "A", "components": [{"type": "Sign", "fields": {"steps": )" + nested(60'000) + "}}]}]}";
    // Three levels of scene, then the arrays: 256 in all is still read.
    const std::string deepEnough = R"({"objects": [{"name": "A", "tag": )" + nested(253) + "}]}";
    // The three outer levels are the root object, the objects array and object A, so 253 arrays
    // make 256 levels and 254 make 257.
    const std::string oneTooDeep = R"({"objects": [{"name": "A", "tag": )" + nested(254) + "}]}";
    // The cases hold plain pointers, so the strings above must outlive them. expected is only a
    // part of the message: in the first case column 28 is the second comma, and the split0 text
    // ends at "templates/split" so that it does not fix which template the limit was reached in.
    const Case cases[] = {
        {R"({"objects": [ {"name": "A",, } ]})", "scenes/Test.json: parse error at line 1, column 28"},
        {deepScene.c_str(), "scenes/Test.json: nested more than 256 levels deep"},
        {deepField.c_str(), "scenes/Test.json: nested more than 256 levels deep"},
        {deepEnough.c_str(), "scenes/Test.json: /A: tag: expected a string, found [[[[["},
        {oneTooDeep.c_str(), "scenes/Test.json: nested more than 256 levels deep"},
        {R"({"objects": [{"template": "deep", "name": "X"}]})", "templates/deep.json: nested more than 256 levels deep"},
        {R"({"objects": [{"name": "Top", "children": [{"template": "split0", "name": "X"}]}]})",
         "scenes/Test.json: builds more than 100000 objects (templates placing templates?); stopped in "
         "templates/split"},
        {R"({"objects": [{"name": "A", "position": [9e99999, 0, 0]}]})", "number overflow parsing '9e99999'"},
        {R"({"things": []})", "scenes/Test.json: expected {\"objects\": [ ... ]}"},
        {R"({"objects": [{"tag": "x"}]})", "scenes/Test.json: /?: name: every object needs a name"},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "/A: unknown key \"colour\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Sing"}]}]})",
         "/A: components[0]: unknown component type \"Sing\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Sign", "fields": {"txt": "x"}}]}]})",
         "/A: Sign.txt: Sign has no field txt"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Sign", "fields": {"size": "big"}}]}]})",
         "/A: Sign.size: expected int, found \"big\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Sign", "fields": {"steps": [1, "2"]}}]}]})",
         "/A: Sign.steps[1]: expected int, found \"2\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Sign", "fields": {"next": "/Nowhere"}}]}]})",
         "/A: Sign.next: no object at /Nowhere"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Sign", "fields": {"next": "/B"}}]}, {"name": "B"}]})",
         "/A: Sign.next: expected a reference to Sign, found /B"},
        {R"({"objects": [{"name": "A", "position": [0, "up", 0]}]})", "/A: position: expected [x, y, z]"},
        {R"({"objects": [{"template": "nobody", "name": "X"}]})", "templates/nobody.json: cannot be read"},
        {R"({"objects": [{"template": "loop", "name": "X"}]})", "template \"loop\" contains itself"},
        {R"({"objects": [{"template": "guard", "name": "G", "set": {"Gun:Sign.sise": 4}}]})",
         "/G/Gun: Gun:Sign.sise: Sign has no field sise"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read(c.text), nullptr);
        EXPECT_NE(allProblems().find(c.expected), std::string::npos) << allProblems();
    }
    EXPECT_TRUE(world.sceneRoots().empty());
}

TEST_F(SceneFilesTest, TemplateInstancesTakeOverridesAndResolveTheirPathsFromTheirOwnRoot) {
    // In "set", the part before the colon is the path of a child below the template root; without
    // it the key means the root itself. South takes no overrides and must still show the
    // template's own values.
    auto plan = read(R"({"objects": [
        {"template": "guard", "name": "North", "position": [5, 0, 0], "set": {"Gun:Sign.size": 9, "Sign.text": "stop"}},
        {"template": "guard", "name": "South"}]})");
    ASSERT_TRUE(plan) << allProblems();
    world.build([&] { return plan->build(world); });
    SceneObject* north = world.objectAtPath("/North");
    SceneObject* south = world.objectAtPath("/South");
    ASSERT_TRUE(north && south);
    EXPECT_EQ(north->getComponent<Sign>()->text, "stop");
    EXPECT_EQ(south->getComponent<Sign>()->text, "halt");
    EXPECT_EQ(world.objectAtPath("/North/Gun")->getComponent<Sign>()->size, 9);
    EXPECT_EQ(world.objectAtPath("/South/Gun")->getComponent<Sign>()->size, 3);
    EXPECT_EQ(north->getComponent<Sign>()->panel.get(), world.objectAtPath("/North/Gun"));
    EXPECT_EQ(south->getComponent<Sign>()->next.get(), south->getComponent<Sign>()) << "\"/\" is the template root";
    EXPECT_EQ(north->transform().position(), (Vec3{5, 0, 0}));
}

TEST_F(SceneFilesTest, TemplatesAreInstantiatedAtRunTimeOrNotAtAll) {
    // No world.build is needed around this call: the creation step has run by the time it returns.
    SceneObject* guard = files.instantiate(world, "guard", nullptr, {1, 0, 2});
    ASSERT_NE(guard, nullptr);
    EXPECT_TRUE(guard->getComponent<Sign>()->created);
    EXPECT_EQ(guard->transform().position(), (Vec3{1, 0, 2}));
    // This name would lead to a file that exists, scenes/build.json, but it is refused for its
    // slashes.
    EXPECT_EQ(files.instantiate(world, "../scenes/build", nullptr), nullptr);
    EXPECT_TRUE(Log::contains("a template name has no slashes"));
    EXPECT_EQ(files.instantiate(world, "split3", nullptr), nullptr);
    EXPECT_TRUE(Log::contains("templates/split3.json: builds more than 100000 objects"));
    // Only the guard is there: a refused template leaves no partly built objects behind.
    EXPECT_EQ(world.sceneRoots().size(), 1u);
}

TEST_F(SceneFilesTest, TheBuildListNamesTheScenesInOrder) {
    SceneList list;
    ASSERT_TRUE(files.readBuildList(list, problems)) << allProblems();
    EXPECT_EQ(list.describe(), "0 Menu, 1 Game");
    EXPECT_EQ(list.byName("Game")->file, "scenes/Game.json");
    std::vector<std::string> errors;
    EXPECT_EQ(files.read(*list.byName("Menu"), errors), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("scenes/Menu.json: cannot be read"), std::string::npos);
}

// The fixed step belongs to the world: a scene that names one sets it as it loads, a scene that
// names none keeps whatever the last one (or a slow motion) left, and a value the world could
// not take refuses the file.
TEST_F(SceneFilesTest, AScenesFixedStepIsKeptByTheWorldUntilAnotherSceneSetsOne) {
    std::ofstream(root / "scenes/Menu.json") << R"({"objects": [{"name": "Title"}]})";
    std::ofstream(root / "scenes/Game.json") << R"({"fixedStep": 0.02, "objects": [{"name": "Level"}]})";
    SceneFiles content{root};
    ASSERT_TRUE(content.readBuildList(world.scenes(), problems)) << allProblems();
    // The world is given a pointer and loadScene reads through it, so content has to stay alive
    // during the loads below.
    world.setSceneSource(&content);

    // Differs from the 0.02 that Game names, so keeping the value can be told apart from setting
    // it.
    world.time().setFixedDeltaTime(0.005f);
    ASSERT_TRUE(world.loadScene("Menu"));
    EXPECT_FLOAT_EQ(world.time().fixedDeltaTime(), 0.005f);
    ASSERT_TRUE(world.loadScene("Game"));
    EXPECT_FLOAT_EQ(world.time().fixedDeltaTime(), 0.02f);
    // Menu again, now after Game: the step stays at 0.02 and does not go back to 0.005.
    ASSERT_TRUE(world.loadScene("Menu"));
    EXPECT_FLOAT_EQ(world.time().fixedDeltaTime(), 0.02f);

    // null is refused like the other values and not taken for a missing key; 2 shows that there is
    // an upper limit as well as a lower one.
    for (const char* bad : {"0", "-0.02", "2", "\"fast\"", "null"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(read(std::string(R"({"fixedStep": )") + bad + R"(, "objects": []})"));
        EXPECT_NE(allProblems().find("fixedStep"), std::string::npos) << allProblems();
    }
}

}  // namespace
}  // namespace zandor
