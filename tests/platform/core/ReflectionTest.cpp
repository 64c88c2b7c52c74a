/*
 * Checks access by name to the fields and methods of components and scene objects. Board and Stage
 * describe their members to a TypeBuilder; the fixture's at() then walks a path of names and
 * indices from a root to a Place, which can be read or written. A write returns an error text that
 * is empty on success, while callMethod() returns a bool and explains a refusal in the log. The
 * tests therefore compare exact messages as well as values, and check that a refused write or call
 * leaves the board as it was.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace zandor {
namespace {

// A plain record held by value inside Board. It has no handle of its own, so it is reached only by
// a path through the array that holds it.
struct Stage {
    std::string objective;
    int reward = 0;
    bool sniper = false;
    static void describe(TypeBuilder<Stage>& type) {
        type.named("Stage").field("objective", &Stage::objective).field("reward", &Stage::reward).field("sniper", &Stage::sniper);
    }
};

enum class Mood { Calm = 0, Alert = 1 };
// An enum cannot hold a static describe() as the structs do, so a free function names its values.
// Writes by name and the error text for a bad value both use these names.
void describeEnum(TypeBuilder<Mood>& type) {
    type.named("Mood").enumerator("Calm", Mood::Calm).enumerator("Alert", Mood::Alert);
}

class Board : public Component {
public:
    static inline bool shown = false;
    // Tests rely on there being exactly two stages: #0 and #1 are valid steps, and the error for
    // #7 quotes the size 2.
    std::vector<Stage> stages{Stage{"Clear the dock", 100, false}, Stage{"Hold the roof", 150, true}};
    Ref<Board> other;
    Ref<SceneObject> panel;
    Mood mood = Mood::Calm;
    float speed = 1.5f;
    // Show() and Tune() leave their arguments here as text, so an empty string proves that neither
    // body ran.
    std::string lastCall;

    void Show(const std::string& text, int times, float scale, bool loud) {
        lastCall = text + "/" + std::to_string(times) + "/" + std::to_string(scale) + "/" + (loud ? "loud" : "quiet");
    }
    int Twice(int n) const { return 2 * n; }
    // Takes an int, a float and an enum, the three kinds of argument whose range is checked before
    // a call.
    void Tune(int level, float gain, Mood to) { lastCall = std::to_string(level) + "/" + std::to_string(gain) + "/" + std::to_string(static_cast<int>(to)); }

    static void describe(TypeBuilder<Board>& type) {
        type.named("Board")
            .field("stages", &Board::stages)
            .field("other", &Board::other)
            .field("panel", &Board::panel)
            .field("mood", &Board::mood)
            .field("speed", &Board::speed)
            .staticField("shown", &Board::shown)
            .method("Show", &Board::Show)
            .method("Twice", &Board::Twice)
            .method("Tune", &Board::Tune);
    }
};

class Reflection : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        // One test counts the log lines, so those left by an earlier test have to go first.
        Log::clear();
        TypeRegistry::global().registerComponent<Board>();
    }
    // Walks the path one step at a time: "#1" selects an array element, any other step a member by
    // name. At the first step that fails it stores the reason in lastError and returns an empty
    // Place. Success does not clear lastError, so it means something only after a failed walk.
    Place at(Tracked& root, std::initializer_list<std::string_view> path) {
        std::string error;
        Place place = Place::ofTracked(root);
        for (std::string_view step : path) {
            // substr(1) drops the '#', so "#7" becomes index 7. The text behind it must be a
            // number, since std::stoul throws otherwise.
            if (!step.empty() && step.front() == '#') place = place.element(std::stoul(std::string(step.substr(1))), error);
            else place = place.member(step, error);
            if (!place) {
                lastError = error;
                return {};
            }
        }
        return place;
    }
    // The order of these members matters: each initializer uses the ones above it, objects needing
    // the world and boards needing their objects. They are all built before SetUp() runs.
    World world;
    SceneObject& a = world.createObject("A");
    SceneObject& b = world.createObject("B");
    Board& boardA = a.addComponent<Board>();
    Board& boardB = b.addComponent<Board>();
    std::string lastError;
};

TEST_F(Reflection, FieldsAreReachedThroughReferencesRecordsAndArrays) {
    boardA.other = &boardB;
    boardB.stages[1].reward = 175;
    // The path crosses the reference to the second board, so it finds the 175 set there and not
    // the 150 that boardA holds.
    EXPECT_EQ(at(boardA, {"other", "stages", "#1", "reward"}).read(), Value(175));
    EXPECT_EQ(at(boardA, {"stages", "#0", "objective"}).read(), Value("Clear the dock"));
    // Board does not describe a field named enabled, yet the path reaches it, as it does for the
    // object step tested further down.
    EXPECT_EQ(at(boardA, {"other", "enabled"}).read(), Value(true));

    EXPECT_TRUE(at(boardA, {"stages", "#0", "reward"}).write(Value(5)).empty());
    EXPECT_EQ(boardA.stages[0].reward, 5);
    EXPECT_TRUE(at(boardA, {"speed"}).write(Value(3)).empty()) << "an int is a fine float";
    EXPECT_FLOAT_EQ(boardA.speed, 3.0f);
}

TEST_F(Reflection, ASceneObjectOffersItsNameTagActiveFlagsAndPosition) {
    boardA.panel = &b;
    b.setTag("Finish");
    b.transform().localPosition = {1, 2, 3};
    EXPECT_EQ(at(boardA, {"panel", "name"}).read(), Value("B"));
    EXPECT_EQ(at(boardA, {"panel", "tag"}).read(), Value("Finish"));
    EXPECT_EQ(at(boardA, {"panel", "position"}).read(), Value(Vec3{1, 2, 3}));
    EXPECT_TRUE(at(boardA, {"panel", "active"}).write(Value(false)).empty());
    EXPECT_FALSE(b.active());
    // A refused write returns a text, so the result is expected not to be empty. The object's own
    // active flag can be set, but activeInTree cannot.
    EXPECT_FALSE(at(boardA, {"panel", "activeInTree"}).write(Value(true)).empty()) << "read-only";
}

TEST_F(Reflection, BadStepsAndBadValuesSayWhatWasExpected) {
    struct Case {
        std::initializer_list<std::string_view> path;
        const char* error;
    };
    // Each case fails at a different kind of step: an index past the end, a reference that this
    // test never sets, an unknown name, and a step into a plain value.
    for (const Case& c : {Case{{"stages", "#7"}, "index 7 is outside the array of 2"},
                          Case{{"other", "speed"}, "the reference is empty"},
                          Case{{"speeed"}, "Board has no field speeed"},
                          Case{{"speed", "x"}, "a float has no field x"}}) {
        SCOPED_TRACE(c.error);
        EXPECT_FALSE(at(boardA, c.path));
        EXPECT_EQ(lastError, c.error);
    }
    EXPECT_EQ(at(boardA, {"speed"}).write(Value("fast")), "expected float, found \"fast\"");
    // Conversion goes one way only: an int is accepted for a float field, but 2.5 is refused for
    // an int instead of being cut to 2.
    EXPECT_EQ(at(boardA, {"stages", "#0", "reward"}).write(Value(2.5)), "expected int, found 2.5");
    EXPECT_EQ(at(boardA, {"stages"}).write(Value(1)), "a Stage[] cannot be set as one value");
}

TEST_F(Reflection, AReferenceTakesTheComponentOfItsTypeFromAnObject) {
    // The place stands for the field and not for what the field refers to, so it stays usable
    // while the reference is set, reset and set again.
    Place other = at(boardA, {"other"});
    // The handle names the object, not a component. The write looks up the Board on it, because
    // that is the type the field declares.
    EXPECT_TRUE(other.write(Value(b.handleId())).empty());
    EXPECT_EQ(boardA.other.get(), &boardB);
    boardA.other.reset();
    EXPECT_TRUE(other.write(Value(b.transform().handleId())).empty());
    EXPECT_EQ(boardA.other.get(), &boardB) << "another component of the object leads to it too";
    SceneObject& bare = world.createObject("Bare");
    EXPECT_EQ(other.write(Value(bare.handleId())), "expected a reference to Board, found /Bare");
    // An empty value is the way to clear a reference, and it is not an error.
    EXPECT_TRUE(other.write(Value()).empty());
    EXPECT_FALSE(boardA.other);
}

TEST_F(Reflection, EnumsTakeNumbersOrNamesAndStaticFieldsNeedNoInstance) {
    Place mood = at(boardA, {"mood"});
    EXPECT_TRUE(mood.write(Value("Alert")).empty());
    EXPECT_EQ(boardA.mood, Mood::Alert);
    // Written by name, the enum still reads back as its number: Alert is 1.
    EXPECT_EQ(mood.read(), Value(1));
    EXPECT_FALSE(mood.write(Value("Sleepy")).empty());

    std::string error;
    // A null instance with a type is enough here, because a static field's storage does not depend
    // on any board.
    Place shown = Place(nullptr, &typeOf<Board>()).member("shown", error);
    ASSERT_TRUE(shown) << error;
    EXPECT_TRUE(shown.write(Value(true)).empty());
    EXPECT_TRUE(Board::shown);
    // The flag is shared by the whole process, so it is put back for tests that run later.
    Board::shown = false;
}

TEST_F(Reflection, MethodsAreCalledByNameWithTypedArguments) {
    // The third argument is an int for a float parameter. It is converted, and std::to_string
    // prints it with six decimals as 2.000000.
    std::vector<Value> args{Value("hello"), Value(3), Value(2), Value(true)};
    EXPECT_TRUE(callMethod(boardA, "Show", args));
    EXPECT_EQ(boardA.lastCall, "hello/3/2.000000/loud");

    Value result;
    std::vector<Value> one{Value(21)};
    EXPECT_TRUE(callMethod(boardA, "Twice", one, &result));
    EXPECT_EQ(result, Value(42));
}

TEST_F(Reflection, AnUnknownMethodOrBadArgumentsGiveOneLogLineAndNoCall) {
    EXPECT_FALSE(callMethod(boardA, "Hide"));
    EXPECT_TRUE(Log::contains("/A (Board): Board has no method Hide to call by name"));

    // Only the first argument has the wrong type. The message counts arguments from 1 and spells
    // out the whole signature.
    std::vector<Value> wrong{Value(1), Value(3), Value(2), Value(true)};
    EXPECT_FALSE(callMethod(boardA, "Show", wrong));
    EXPECT_TRUE(Log::contains("cannot call Board.Show(string, int, float, bool): argument 1 is 1, expected string"));
    std::vector<Value> few{Value("x")};
    EXPECT_FALSE(callMethod(boardA, "Show", few));
    EXPECT_TRUE(Log::contains("takes 4 argument(s), got 1"));
    EXPECT_EQ(boardA.lastCall, "");
    // Three refused calls give three lines, one each. This count depends on the log having been
    // cleared in SetUp().
    EXPECT_EQ(Log::lines().size(), 3u);
}

TEST_F(Reflection, MessagesByNameReachEveryComponentOfTheObjectThatHasTheMethod) {
    std::vector<Value> one{Value(4)};
    EXPECT_TRUE(world.callByName(a, "Twice", one));
    EXPECT_FALSE(world.callByName(a, "Nothing"));
    EXPECT_TRUE(Log::contains("/A: no component has a method Nothing"));
}

TEST_F(Reflection, TheRegistryCreatesComponentsByName) {
    const TypeDesc* type = TypeRegistry::global().findComponent("Board");
    ASSERT_NE(type, nullptr);
    SceneObject& c = world.createObject("C");
    // Creation and attachment are separate steps: the type makes a component without knowing its
    // concrete class, and the object then takes it together with that type.
    Component& made = c.addComponent(type->createComponent(), *type);
    EXPECT_NE(dynamic_cast<Board*>(&made), nullptr);
    EXPECT_EQ(TypeRegistry::global().findComponent("Bored"), nullptr);
}

TEST_F(Reflection, ValuesOutsideTheRangeOfAFieldOrArgumentAreRefusedAndChangeNothing) {
    const double huge = 1e300;
    const Vec3 endless{std::numeric_limits<float>::infinity(), 0, 0};
    struct Case {
        std::initializer_list<std::string_view> path;
        Value value;
    };
    // The first two values lie one past either end of a 32-bit int, and 1e300 is far beyond the
    // largest float. 4294967296 is 2 to the 32nd: cut to 32 bits it would become 0, which is Calm,
    // so the range has to be checked before narrowing.
    for (const Case& c : {Case{{"stages", "#0", "reward"}, Value(2147483648LL)},
                          Case{{"stages", "#0", "reward"}, Value(-2147483649LL)},
                          Case{{"speed"}, Value(huge)},
                          Case{{"speed"}, Value(std::numeric_limits<double>::quiet_NaN())},
                          Case{{"mood"}, Value(7)},
                          Case{{"mood"}, Value(4294967296LL)},
                          Case{{"panel", "position"}, Value(endless)}}) {
        SCOPED_TRACE(c.value.toString());
        // Without this the last path would stop at an empty reference, and the write under test
        // would never be reached.
        boardA.panel = &b;
        Place place = at(boardA, c.path);
        ASSERT_TRUE(place) << lastError;
        Value before = place.read();
        EXPECT_FALSE(place.write(c.value).empty());
        EXPECT_EQ(place.read(), before);
    }
    EXPECT_EQ(at(boardA, {"mood"}).write(Value(7)), "expected Mood, found 7 (one of Calm, Alert)");

    // Each call has one bad argument in a different position: 1e10 does not fit an int, 1e300 does
    // not fit a float, and 2 is no Mood.
    const std::vector<Value> calls[] = {{Value(1e10), Value(1), Value(0)},
                                        {Value(1), Value(huge), Value(0)},
                                        {Value(1), Value(1), Value(2)}};
    for (const std::vector<Value>& args : calls) {
        EXPECT_FALSE(callMethod(boardA, "Tune", args));
        EXPECT_EQ(boardA.lastCall, "");
    }
    EXPECT_TRUE(Log::contains("argument 2 is 1e+300, expected float"));
    // 2147483647 is the largest int, so the limit itself is still accepted.
    std::vector<Value> fine{Value(2147483647), Value(-3.5), Value(1)};
    EXPECT_TRUE(callMethod(boardA, "Tune", fine));
    EXPECT_EQ(boardA.lastCall, "2147483647/-3.500000/1");
}

TEST_F(Reflection, EveryComponentLeadsToItsObjectAndEveryObjectToItsParentAndChildren) {
    // The children are listed in the order they were created, Lamp as #0 and Bulb as #1, and an
    // inactive child counts like any other.
    SceneObject& lamp = world.createObject("Lamp", &a);
    SceneObject& bulb = world.createObject("Bulb", &a);
    bulb.setActive(false);
    EXPECT_EQ(at(boardA, {"object", "name"}).read(), Value("A"));
    EXPECT_EQ(at(boardA, {"object", "childCount"}).read(), Value(2));
    EXPECT_EQ(at(boardA, {"object", "children", "#1", "name"}).read(), Value("Bulb"));
    EXPECT_EQ(at(boardA, {"object", "children", "#1", "active"}).read(), Value(false));
    EXPECT_EQ(at(boardA, {"object", "children", "#0", "parent", "name"}).read(), Value("A"));
    EXPECT_EQ(at(boardA, {"object", "children", "#0"}).read(), Value(lamp.handleId()));
    // Reading a missing parent gives an empty value and no error. Only a further step through it
    // fails, as checked below.
    EXPECT_EQ(at(boardA, {"object", "parent"}).read(), Value()) << "a root has no parent";
    EXPECT_EQ(at(lamp, {"childCount"}).read(), Value(0));

    EXPECT_TRUE(at(boardA, {"object", "children", "#1", "active"}).write(Value(true)).empty());
    EXPECT_TRUE(bulb.active()) << "what a child offers can be set through it";
    EXPECT_FALSE(at(boardA, {"object"}).write(Value(b.handleId())).empty()) << "read-only";
    EXPECT_FALSE(at(boardA, {"object", "children", "#0"}).write(Value()).empty()) << "read-only";
    EXPECT_FALSE(at(boardA, {"object", "childCount"}).write(Value(5)).empty()) << "read-only";
    EXPECT_FALSE(at(boardA, {"object", "children", "#2"}));
    EXPECT_EQ(lastError, "index 2 is outside the array of 2");
    EXPECT_FALSE(at(boardA, {"object", "parent", "name"}));
    EXPECT_EQ(lastError, "the reference is empty");
    // The object step is offered by the path walk and is missing from the type's field list.
    EXPECT_EQ(typeOf<Board>().findField("object"), nullptr) << "not a field that scene files could set";
}

}  // namespace
}  // namespace zandor
