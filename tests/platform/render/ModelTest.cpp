/*
 * Tests models from their JSON text to the draw list: parsing and its error messages, the
 * procedural walk, hit and death motions, and the Model component inside a world. The motion tests
 * turn a MotionState into part poses through partAt and compare where named parts end up, so they
 * depend on the part names and proportions in the soldier's content file. The world tests go
 * through the global Resources and ModelLibrary instead, which their fixture resets first.
 */
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/data/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Model.h"
#include "platform/render/RenderTypes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zandor {
namespace {

// Without the variable the path is relative, so the tests must then be run from the folder that
// holds "content".
std::filesystem::path contentRoot() {
    const char* env = std::getenv("ZANDOR_CONTENT");
    return env ? env : "content";
}

// Parses the file directly, past the ModelLibrary, so no cached model is involved. The check on
// `problems` does not stop the test, which is why callers assert the pointer before using it.
std::shared_ptr<const ModelDescription> soldier() {
    std::ifstream in(contentRoot() / "models/Soldier.json");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> problems;
    auto model = parseModel(text.str(), "models/Soldier.json", problems);
    EXPECT_EQ(problems, std::vector<std::string>{});
    return model;
}

// Where a named part's centre is, in the model's space, under a motion state.
Vec3 partAt(const ModelDescription& model, const std::string& part, const MotionState& state) {
    // poseParts gives one matrix for each part in the same order, so an index into parts is also
    // an index into poses.
    std::vector<Mat4> poses = poseParts(model, poseFor(state));
    for (std::size_t i = 0; i < model.parts.size(); ++i)
        if (model.parts[i].name == part) return poses[i].transformPoint({0, 0, 0});
    // The failure is recorded but the test goes on with the origin as the position, so further
    // failures may follow from this one.
    ADD_FAILURE() << "no part " << part;
    return {};
}

TEST(Model, TheSoldierHasTheJointsTheMotionMovesAndStandsOnItsFeet) {
    auto model = soldier();
    ASSERT_TRUE(model);
    for (const char* joint : {"spine", "leftArm", "rightArm", "leftLeg", "rightLeg"}) {
        SCOPED_TRACE(joint);
        EXPECT_GE(model->findJoint(joint), 0);
    }
    MotionState still;
    EXPECT_GT(partAt(*model, "head", still).y, 1.5f);
    EXPECT_LT(partAt(*model, "leftBoot", still).y, 0.1f);
    EXPECT_LT(partAt(*model, "leftBoot", still).x, 0);  // left is -x: the model looks along +z
    EXPECT_GT(partAt(*model, "rifle", still).x, 0);
}

TEST(Model, BrokenDescriptionsNameThePlaceAndWhatWasExpected) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // 70,000 nested arrays would exhaust the stack of a parser that recursed without a limit. The
    // string is named because the case below keeps only a pointer into it.
    const std::string deep = R"({"parts": [{"mesh": "Box", "scale": )" + std::string(70'000, '[') +
                             std::string(70'000, ']') + "}]}";
    const Case cases[] = {
        {deep.c_str(), "m.json: is not valid JSON: nested more than 256 levels deep"},
        {"{\"parts\": [",
         "m.json: is not valid JSON: parse error at line 1, column 12: syntax error while parsing value - "
         "unexpected end of input; expected '[', '{', or a literal"},
        {"{\"parts\": []}", "m.json: parts: expected a non-empty array of parts"},
        {"{\"parts\": [{\"mesh\": \"Cube\"}]}",
         "m.json: parts[0].mesh: expected Box, Sphere, Capsule, Cylinder or Plane, found \"Cube\""},
        {"{\"parts\": [{\"mesh\": \"Box\", \"joint\": \"tail\"}]}",
         "m.json: parts[0].joint: expected the name of a joint, found \"tail\""},
        {"{\"parts\": [{\"mesh\": \"Box\", \"scale\": [1, 2]}]}",
         "m.json: parts[0].scale: expected [x, y, z], found [1,2]"},
        {"{\"parts\": [{\"mesh\": \"Box\", \"color\": \"red\"}]}",
         "m.json: parts[0].color: expected [r, g, b] or [r, g, b, a] from 0 to 1, found \"red\""},
        {"{\"joints\": [{\"name\": \"arm\", \"parent\": \"body\"}], \"parts\": [{\"mesh\": \"Box\"}]}",
         "m.json: joints[0].parent: expected the name of a joint listed before, found \"body\""},
        {"{\"parts\": [{\"mesh\": \"Box\", \"colour\": [1, 0, 0]}]}",
         "m.json: parts[0].colour: unknown key; expected name, joint, mesh, position, rotation, scale, "
         "color, "
         "texture or transparent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> problems;
        // A description with a problem gives no model at all, not a partly filled one.
        EXPECT_EQ(parseModel(c.text, "m.json", problems), nullptr);
        ASSERT_FALSE(problems.empty());
        // Only the first problem is compared, so further ones may follow it.
        EXPECT_EQ(problems.front(), c.problem);
    }
}

TEST(ProceduralMotion, AStrideSwingsLegsAndArmsOppositeAndRunningSwingsWider) {
    auto model = soldier();
    ASSERT_TRUE(model);
    // The left foot's lead over the right one along z: positive when the left is in front, 0 when
    // they are level.
    auto stride = [&](float stateId, float phase) {
        MotionState s;
        s.stateId = stateId;
        s.cyclePhase = phase;
        return partAt(*model, "leftBoot", s).z - partAt(*model, "rightBoot", s).z;
    };
    EXPECT_NEAR(stride(0, 0.25f), 0, 1e-4f);  // idle: feet side by side
    float walk = stride(1, 0.25f);
    EXPECT_LT(walk, -0.3f);                       // left foot back...
    EXPECT_NEAR(stride(1, 0.75f), -walk, 1e-4f);  // ...and forward half a stride later
    // At this phase the lead is negative, so reaching further means a smaller number: at least 0.2
    // below the walk's.
    EXPECT_LT(stride(2, 0.25f), walk - 0.2f);     // a run reaches further
    // State 1.5 lies halfway between walk and run. The tolerance is wide because blending the
    // motion need not give the exact average of the foot positions.
    EXPECT_NEAR(stride(1.5f, 0.25f), (walk + stride(2, 0.25f)) / 2, 0.05f);  // blends between

    MotionState walking;
    walking.stateId = 1;
    walking.cyclePhase = 0.25f;
    // At the same phase the left foot is behind, so each arm swings against the leg on its side.
    EXPECT_GT(partAt(*model, "leftHand", walking).z,
              partAt(*model, "rightHand", walking).z);  // left hand forward
}

TEST(ProceduralMotion, AHitSnapsTheUpperBodyBackAndItRecovers) {
    auto model = soldier();
    ASSERT_TRUE(model);
    MotionState state;
    float standing = partAt(*model, "head", state).z;
    // An age of 0 starts the reaction; a negative one means that none is running.
    state.hitAge = 0;
    advanceMotion(state, kHitReactionSeconds / 2);
    EXPECT_LT(partAt(*model, "head", state).z, standing - 0.2f);
    // Together with the half before, this makes one and a half times the reaction's length, so it
    // must have ended and set the age back below 0.
    advanceMotion(state, kHitReactionSeconds);
    EXPECT_LT(state.hitAge, 0);
    EXPECT_NEAR(partAt(*model, "head", state).z, standing, 1e-4f);
}

TEST(ProceduralMotion, ADeathFallLaysTheFigureOnItsBackAndItStaysDown) {
    auto model = soldier();
    ASSERT_TRUE(model);
    MotionState state;
    // Dying in the middle of a run: the fall has to win over the running motion.
    state.stateId = 2;
    state.deathAge = 0;
    advanceMotion(state, kDeathFallSeconds * 0.5f);
    Vec3 falling = partAt(*model, "head", state);
    // Halfway through the fall the head must be between standing height, above 1.5, and the
    // ground, which rules out a jump straight to the end pose.
    EXPECT_GT(falling.y, 0.3f);
    EXPECT_LT(falling.y, 1.4f);
    // Two more seconds in small steps; the figure must neither get up nor go on turning past lying
    // flat.
    for (int i = 0; i < 60; ++i) advanceMotion(state, 1.0f / 30);
    Vec3 down = partAt(*model, "head", state);
    EXPECT_LT(down.y, 0.35f);
    EXPECT_LT(down.z, -1.3f);  // behind where it stood
}

// The content root, the model library and the log are global and outlive a test. They are reset
// here so that neither a model loaded earlier nor an old log line can decide a result.
class ModelInWorld : public ::testing::Test {
protected:
    void SetUp() override {
        registerRenderTypes(TypeRegistry::global());
        Resources::global().setContentRoot(contentRoot());
        ModelLibrary::global().clear();
        Log::setEcho(false);
        Log::clear();
    }

    World world;
};

TEST_F(ModelInWorld, AModelIsDrawnAsItsPartsAtItsObjectsPoseTinted) {
    SceneObject& eye = world.createObject("Eye");
    eye.transform().localPosition = {0, 1.6f, -6};
    eye.addComponent<Camera>();
    SceneObject& enemy = world.createObject("Terrorist");
    enemy.transform().localPosition = {2, 0, 0};
    enemy.transform().localRotation = Quat::euler({0, 180, 0});  // facing the camera
    Model& model = enemy.addComponent<Model>();
    model.model = "Soldier";
    // Only red is halved and alpha stays 1, so the parts remain in the opaque list.
    model.tint = {0.5f, 1, 1, 1};

    auto description = model.description();
    ASSERT_TRUE(description);
    DrawList list = buildDrawList(world, 16.0f / 9);
    // One opaque item for each part, in the order of the parts; the loop below relies on this when
    // it uses one index for both.
    ASSERT_EQ(list.opaque.size(), description->parts.size());
    EXPECT_FLOAT_EQ(list.opaque[0].color.r, description->parts[0].color.r * 0.5f);
    // Turned round, its rifle (on its right hand) is on the left of its position, seen from here.
    for (std::size_t i = 0; i < description->parts.size(); ++i) {
        if (description->parts[i].name == "rifle") {
            EXPECT_LT(list.opaque[i].model.transformPoint({}).x, 2);
        }
    }
}

// A renderer keeps one list and refills it every frame: what a frame draws follows the world as it
// is then, a model swapped for another included, and nothing of the last frame is left over.
TEST_F(ModelInWorld, ARefilledListFollowsTheWorldAndTheModelsItsObjectsNameNow) {
    SceneObject& eye = world.createObject("Eye");
    eye.transform().localPosition = {0, 1.6f, -6};
    eye.addComponent<Camera>();
    Model& model = world.createObject("Figure").addComponent<Model>();
    model.model = "Soldier";
    const std::size_t soldierParts = ModelLibrary::global().model("Soldier")->parts.size();
    const std::size_t pistolParts = ModelLibrary::global().model("Pistol")->parts.size();
    // If both models had the same number of parts, the counts below could not show that the model
    // was swapped.
    ASSERT_NE(soldierParts, pistolParts);

    DrawList list;
    // Passing the list in refills it in place. The calls below use the same object, so items left
    // from an earlier call would make the counts too high.
    buildDrawList(world, 1, list);
    EXPECT_TRUE(list.hasCamera);
    EXPECT_EQ(list.opaque.size(), soldierParts);

    model.model = "Pistol";
    buildDrawList(world, 1, list);
    EXPECT_EQ(list.opaque.size(), pistolParts);

    ModelLibrary::global().clear();   // read again after a clear, not kept from before
    buildDrawList(world, 1, list);
    EXPECT_EQ(list.opaque.size(), pistolParts);

    // The step carries out the destruction. The figure is still in the world, yet without a camera
    // even its parts must be gone from the list.
    world.destroy(eye);
    world.step(1.0 / 60);
    buildDrawList(world, 1, list);
    EXPECT_FALSE(list.hasCamera);
    EXPECT_TRUE(list.opaque.empty());
}

TEST_F(ModelInWorld, AMissingModelIsReportedOnceWhenItsObjectIsCreatedAndDrawsNothing) {
    world.createObject("Eye").addComponent<Camera>();
    // The model's name is set inside the callback, before build() finishes the objects, so the
    // missing file is already reported when build() returns.
    world.build([&] {
        SceneObject& o = world.createObject("Ghost");
        o.addComponent<Model>().model = "NoSuchModel";
        return std::vector<SceneObject*>{&o};
    });
    EXPECT_TRUE(Log::contains("Model 'NoSuchModel': models/NoSuchModel.json cannot be read"));
    // Emptying the log first means that a second report, made while drawing, would show up in the
    // last check.
    Log::clear();
    EXPECT_TRUE(buildDrawList(world, 1).opaque.empty());
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(ModelInWorld, StateAndMotionMethodsWorkByNameAsAnimatorBridgesAndScriptsUseThem) {
    SceneObject& enemy = world.createObject("Terrorist");
    Model& model = enemy.addComponent<Model>();
    model.model = "Soldier";
    std::string error;
    // write() returns an error text, so "" means success. The double 1.0 has to be converted to
    // the type of stateId, where 1 is walking.
    ASSERT_EQ(Place::ofTracked(model).member("stateId", error).write(Value(1.0)), "");
    for (int i = 0; i < 10; ++i) world.step(1.0 / 60);
    // The expected phase is the walking rate times 9/60 s, one step fewer than the ten taken.
    EXPECT_NEAR(model.motion().cyclePhase, kWalkStridesPerSecond * 9 / 60, 0.02f);

    ASSERT_TRUE(callMethod(model, "playDeath"));
    world.step(1.0 / 60);
    EXPECT_TRUE(model.dead());
    // Reached by name, `dead` reads like a plain member, although in C++ it is a method.
    EXPECT_EQ(Place::ofTracked(model).member("dead", error).read(), Value(true));
    ASSERT_TRUE(callMethod(model, "revive"));
    // No step in between: reviving takes effect at once.
    EXPECT_FALSE(model.dead());
}

}  // namespace
}  // namespace zandor
