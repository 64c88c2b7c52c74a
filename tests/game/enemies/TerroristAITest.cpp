/*
 * Puts terrorists into a small simulated level and checks how they patrol, chase, shoot, freeze
 * and react to alerts. A test builds an EnemyScene, sets public fields on the AI, advances the
 * scene by frames or seconds, and then reads the AI's state, its agent, the sounds played and the
 * player's hit points. Settings such as canAlertOther go in before the first step, because the AI
 * acts on them from that frame on. Where a state change comes from outside, a frame or two is
 * stepped before the reference values are read, so that the AI has had a chance to respond.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "platform/core/Reflection.h"
#include "tests/game/enemies/EnemyScene.h"

namespace zandor {
namespace {

using testing::EnemyScene;
using testing::Terrorist;

// Drops the height, so that a radius around the player is measured on the ground and a chosen
// point lying higher or lower than the player does not count as farther away.
Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }
float flatDistance(Vec3 a, Vec3 b) { return distance(flat(a), flat(b)); }

TEST(TerroristAI, IsRegisteredWithEveryFieldAndItsBehavioursByName) {
    const TypeDesc& type = typeOf<TerroristAI>();
    EXPECT_EQ(type.name, "TerroristAI");
    // The lookup goes by text, so a field that is renamed or dropped from the registration still
    // compiles and shows up only here, with the missing name printed.
    for (const char* field :
         {"agent", "model", "muzzle", "BulletEffect", "animator", "wayPoints", "totalWaypoints", "_totalWaypoints",
          "CanFreez", "_StartBehave", "_AlertBehave", "isAlerted", "canAlertOther", "StayTime", "ShootingDistance",
          "ShootTime", "FireRate", "_fireRateCounter", "Health", "isDead", "PlayerTarget", "StateID",
          "speedOfchange", "walkSpeed", "runSpeed", "deadCount", "PlayerDamageApply", "CanFire", "OnHit",
          "FireSound", "AlertDialogues", "Audios", "isRandom", "indexOfPosition", "shootTimer", "stayTimer", "hit",
          "tempPose"})
        EXPECT_NE(type.findField(field), nullptr) << field;
    EXPECT_EQ(typeOf<StartBehave>().name, "StartBehave");
    EXPECT_EQ(typeOf<AlertBehave>().name, "AlertBehave");

    EnemyScene scene;
    Terrorist t = scene.terrorist("T", {0, 0, -10});
    std::string error;
    // Writes through the registered member instead of the C++ field, which exercises the enum's
    // value check: 1 arrives as FOLLOWER, while 2 is refused because no enumerator has that value.
    Place place = Place::ofTracked(*t.ai).member("_AlertBehave", error);
    EXPECT_EQ(place.write(Value(1LL)), "");
    EXPECT_EQ(t.ai->_AlertBehave, AlertBehave::FOLLOWER);
    EXPECT_NE(place.write(Value(2LL)), "") << "only the named values";
}

// Three waypoints 24 m apart, walked in order at 3 m/s: 5 s of waiting where it stands, then a
// walk that ends as soon as less than 7 m of path is left, another 5 s, and so on: 1, 2, 0, 1.
TEST(TerroristAI, AWalkerWaitsThenWalksItsWaypointsInOrderAndStopsSevenMetresShort) {
    EnemyScene scene({0, 0, 18});
    const std::vector<Vec3> points{{-12, 0, -12}, {12, 0, -12}, {12, 0, 12}};
    Terrorist t = scene.terrorist("Walker", points[0], points);
    t.ai->_StartBehave = StartBehave::WALKER;
    t.ai->walkSpeed = 3;

    struct Leg {
        int index;
        double chosenAt;     // s since start
        double stoppedAt;    // s
        float leftAtStop;    // m of path
    };
    std::vector<Leg> legs;
    int lastIndex = 0;
    bool walking = false;
    Vec3 last = t.position();
    double time = 0;
    // The limit is 75 s at 60 frames a second. The first leg is chosen at 5 s, covers 24 - 7 = 17
    // m in about 5.7 s and is followed by a 5 s wait, so the second is chosen near 15.7 s. At that
    // pace the fifth choice falls near 48 s, well inside the limit.
    for (int frame = 0; frame < 60 * 75 && legs.size() < 5; ++frame) {
        scene.frames(1);
        time += EnemyScene::kFrame;
        // A leg begins when the index changes. Since lastIndex starts at 0, the first wait at
        // points[0] is not recorded as a leg, and the first entry is the move to index 1.
        if (t.ai->indexOfPosition != lastIndex) {
            lastIndex = t.ai->indexOfPosition;
            legs.push_back({lastIndex, time, 0, 0});
            EXPECT_EQ(t.agent->destination(), points[static_cast<std::size_t>(lastIndex)]);
        }
        // At 3 m/s a frame covers 0.05 m, so a threshold of 0.0001 m separates walking from
        // standing without being upset by rounding.
        bool moved = distance(last, t.position()) > 1e-4f;
        last = t.position();
        // Only the change from moving to standing counts as a stop. The test for 0 keeps the first
        // stop of a leg, so a later twitch during the wait cannot overwrite its time or the path
        // that was left.
        if (walking && !moved && !legs.empty() && legs.back().stoppedAt == 0) {
            legs.back().stoppedAt = time;
            legs.back().leftAtStop = t.agent->remainingDistance();
        }
        walking = moved;
    }
    ASSERT_GE(legs.size(), 4u);
    std::vector<int> order;
    for (const Leg& leg : legs) order.push_back(leg.index);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 4), (std::vector<int>{1, 2, 0, 1}));

    EXPECT_NEAR(legs[0].chosenAt, 5, 0.05) << "it waits its StayTime where it stands first";
    // The last leg is left out: the loop above ends as soon as a fifth leg is chosen, so that one
    // has no stop yet and no following choice to measure its wait against.
    for (std::size_t i = 0; i + 1 < legs.size(); ++i) {
        ASSERT_GT(legs[i].stoppedAt, 0) << "leg " << i << " ended";
        // One frame at 3 m/s uses up 0.05 m, so the first reading below 7 m lies just under it;
        // 6.8 leaves room for about four frames of slowing down.
        EXPECT_GE(legs[i].leftAtStop, 6.8f) << "it stops as soon as less than 7 m are left, leg " << i;
        EXPECT_LT(legs[i].leftAtStop, 7.0f) << "leg " << i;
        EXPECT_NEAR(legs[i + 1].chosenAt - legs[i].stoppedAt, 5, 0.1) << "then waits 5 s, leg " << i;
    }
    EXPECT_NEAR(t.ai->StateID, 0, 1e-6f) << "standing blends to idle at once";
}

TEST(TerroristAI, AWalkerWhoseWaypointsAreNearNeverWalksButStillCountsThemOff) {
    EnemyScene scene;
    // The points are 2 m to 2.8 m apart, under the 7 m at which a walk ends, so each leg is over
    // as soon as it is chosen. The index still moves on after every 5 s wait, at about 5, 10 and
    // 15 s, which gives 0, 1, 2, 0 within the 16 s run.
    const std::vector<Vec3> points{{0, 0, -10}, {2, 0, -10}, {0, 0, -12}};
    Terrorist t = scene.terrorist("Walker", points[0], points);
    t.ai->_StartBehave = StartBehave::WALKER;
    Vec3 start = t.position();
    std::vector<int> seen;
    for (int frame = 0; frame < 60 * 16; ++frame) {
        scene.frames(1);
        if (seen.empty() || seen.back() != t.ai->indexOfPosition) seen.push_back(t.ai->indexOfPosition);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_LT(distance(start, t.position()), 0.05f);
}

// Alerted 20 m from the player, a follower runs at the player; within 5 m it turns to a random
// point within 5 m of the player and, with less than 7 m of path left, shoots: the player loses
// hit points at the terrorist's rate. Every 3 s of shooting it picks another point.
TEST(TerroristAI, AFollowerClosesInThenShootsFromRandomPointsAroundThePlayer) {
    EnemyScene scene({0, 0, 10});
    Terrorist t = scene.terrorist("Follower", {0, 0, -10});
    t.ai->_AlertBehave = AlertBehave::FOLLOWER;
    scene.frames(1);
    t.ai->setAlert();
    // Read once and compared with for the rest of the test, so the checks below hold only while
    // the player stays where the scene put it.
    Vec3 playerAt = scene.player->transform().position();
    ASSERT_EQ(t.ai->PlayerTarget.get(), &scene.player->transform());
    // The random point is already chosen when setAlert returns, although the agent is first sent
    // to the player itself. The extra 0.01 m allows for rounding at the edge of the circle.
    EXPECT_LE(flatDistance(t.ai->tempPose, playerAt), 5.01f);

    scene.frames(2);
    EXPECT_EQ(t.agent->destination(), playerAt) << "chasing: straight at the player";
    EXPECT_FALSE(t.ai->CanFire);
    float startHealth = scene.player->hitPoints;
    int frames = 0;
    // From 20 m down to the 5 m shooting distance leaves 15 m, which at 3.5 m/s takes about 4.3 s
    // or 257 frames. That lies between the bounds of 180 and 900 frames checked after the loop.
    while (distance(playerAt, t.position()) >= t.ai->ShootingDistance && frames < 60 * 15) {
        EXPECT_EQ(scene.player->hitPoints, startHealth) << "no shot while chasing";
        scene.frames(1);
        ++frames;
    }
    ASSERT_LT(frames, 60 * 15) << "it reaches the player";
    EXPECT_GT(frames, 60 * 3) << "about 15 m at 3.5 m/s";

    // From here on: shooting spells of 3 s, each from a new random point near the player.
    std::vector<double> newPointAt;
    Vec3 pose = t.ai->tempPose;
    double time = 0;
    float highestBlend = 0;
    for (int frame = 0; frame < 60 * 10; ++frame) {
        scene.frames(1);
        time += EnemyScene::kFrame;
        highestBlend = std::max(highestBlend, t.ai->StateID);
        if (t.ai->CanFire) {
            EXPECT_GT(t.ai->StateID, 2) << "shooting blends up from running";
        }
        // Compared with the point held when the player came into range, so only later choices are
        // timed. Spells of 3 s fit at least two changes into the 10 s, enough for one interval to
        // be measured.
        if (t.ai->tempPose != pose) {
            pose = t.ai->tempPose;
            newPointAt.push_back(time);
            EXPECT_LE(flatDistance(pose, playerAt), 5.01f);
            EXPECT_EQ(t.agent->destination(), pose) << "and the agent keeps it for the whole spell";
        }
    }
    ASSERT_GE(newPointAt.size(), 2u);
    for (std::size_t i = 1; i < newPointAt.size(); ++i) EXPECT_NEAR(newPointAt[i] - newPointAt[i - 1], 3, 0.1);
    // Turns lost hit points back into a number of shots. Firing without a break for 10 s at 0.3 s
    // a shot would give about 33, so 35 is a ceiling and 25 allows for time spent not firing.
    float shots = (startHealth - scene.player->hitPoints) / t.ai->PlayerDamageApply;
    EXPECT_GT(shots, 25) << "about one shot every 0.3 s for most of 10 s";
    EXPECT_LT(shots, 35);
    EXPECT_GT(highestBlend, 2.9f) << "the shooting blend";
    EXPECT_GE(scene.timesPlayed("sounds/test_fire"), static_cast<std::size_t>(shots) - 1);
}

// A terrorist stands and shoots at the player 6 m away; a wall between them, or none.
struct LineOfFire {
    const char* name;
    bool wall;
};
// GoogleTest finds this overload through the parameter's namespace and prints the case name on
// failure; without it the report would show the raw bytes of the struct.
void PrintTo(const LineOfFire& c, std::ostream* os) { *os << c.name; }

class TerroristFiring : public ::testing::TestWithParam<LineOfFire> {};

TEST_P(TerroristFiring, OnlyARayThatMeetsThePlayerFiresOrRunsTheRateCounter) {
    std::vector<std::pair<Vec3, Vec3>> walls;
    // The wall is centred at z = 3, halfway between the shooter at z = 0 and the player at z = 6,
    // so a ray aimed at the player meets it first.
    if (GetParam().wall) walls.push_back({{0, 1.5f, 3}, {6, 3, 0.4f}});
    EnemyScene scene({0, 0, 6}, walls);
    Terrorist t = scene.terrorist("Shooter", {0, 0, 0});   // no waypoints: it shoots where it stands
    t.ai->canAlertOther = true;
    scene.seconds(3);
    EXPECT_TRUE(t.ai->CanFire) << "it is in its shooting spell";
    // Relies on the scene's player starting with 1000 hit points; with another starting value, the
    // blocked case would report a loss although no shot had landed.
    float lost = 1000 - scene.player->hitPoints;
    if (GetParam().wall) {
        EXPECT_EQ(lost, 0);
        EXPECT_EQ(scene.timesPlayed("sounds/test_fire"), 0u);
        EXPECT_EQ(t.ai->_fireRateCounter, 0) << "the counter runs only while the ray meets the player";
        // The ray is cast even when the shot is blocked, so OnHit names what stopped it. This
        // tells a blocked line apart from a ray that met nothing.
        ASSERT_TRUE(t.ai->OnHit.collider);
        EXPECT_EQ(t.ai->OnHit.collider->object().name(), "Wall");
    } else {
        // 3 s less the first frame, one shot per 0.3 s of fixed steps (15 of them).
        EXPECT_NEAR(lost / t.ai->PlayerDamageApply, 9, 1);
        // Adding 0.5 before the cast rounds to the nearest whole shot; a quotient such as 8.9999
        // would otherwise be cut to 8 while 9 sounds had played.
        EXPECT_EQ(scene.timesPlayed("sounds/test_fire"), static_cast<std::size_t>(lost / t.ai->PlayerDamageApply + 0.5f));
        EXPECT_LT(t.ai->_fireRateCounter, t.ai->FireRate);
        ASSERT_TRUE(t.ai->OnHit.collider);
        EXPECT_EQ(t.ai->OnHit.collider->object().tag(), "Player");
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, TerroristFiring,
                         ::testing::Values(LineOfFire{"ClearLine", false}, LineOfFire{"WallBetween", true}),
                         [](const auto& param) { return std::string(param.param.name); });

// A wall slides in front of a terrorist in mid-spell: the counter stops where it was and no
// more shots land; it slides away and the counter goes on from there.
TEST(TerroristAI, TheRateCounterStandsStillWhileSomethingIsInTheWay) {
    EnemyScene scene({0, 0, 6});
    Terrorist t = scene.terrorist("Shooter", {0, 0, 0});
    t.ai->canAlertOther = true;
    t.ai->FireRate = 100;   // never fires: the counter only grows
    scene.seconds(1);
    float counted = t.ai->_fireRateCounter;
    EXPECT_GT(counted, 0.8f);
    BoxCollider& wall = scene.box("Wall", {0, 1.5f, 3}, {6, 3, 0.4f});
    scene.seconds(1);
    // A fixed step is 0.02 s (0.3 s is 15 of them), so the margin lets a single step through
    // before the new wall is met.
    EXPECT_NEAR(t.ai->_fireRateCounter, counted, 0.021f) << "at most the step before the wall arrived";
    counted = t.ai->_fireRateCounter;
    // At z = 30 the wall is behind the player, so the ray reaches the player again.
    wall.object().transform().setPosition({0, 1.5f, 30});
    scene.seconds(1);
    // Tells going on from starting over: the count was above 0.8, so another second takes it past
    // 1.7, whereas a counter reset to 0 would reach only about 1.
    EXPECT_GT(t.ai->_fireRateCounter, counted + 0.9f);
}

struct LevelEnd {
    const char* name;
    GameState state;
};
void PrintTo(const LevelEnd& c, std::ostream* os) { *os << c.name; }

class TerroristsAtTheEnd : public ::testing::TestWithParam<LevelEnd> {};

// The level ends while one terrorist shoots and another patrols: both stop where they are,
// count as alerted, and never fire again.
TEST_P(TerroristsAtTheEnd, TheEndOfTheLevelFreezesEveryoneInPlace) {
    EnemyScene scene({0, 0, 6});
    GameManager& manager = scene.gameManager();
    Terrorist shooter = scene.terrorist("Shooter", {0, 0, 0});
    shooter.ai->canAlertOther = true;
    Terrorist walker = scene.terrorist("Walker", {-12, 0, -12}, {{-12, 0, -12}, {12, 0, -12}});
    walker.ai->_StartBehave = StartBehave::WALKER;
    // A short wait has the walker under way by the time the level ends. Its leg is 24 m long, so
    // there is still path left and standing still afterwards can only come from the end of the
    // level.
    walker.ai->StayTime = 0.5f;
    scene.seconds(3);
    ASSERT_TRUE(shooter.ai->CanFire);
    ASSERT_GT(walker.agent->velocity().x, 0.5f) << "the walker is on its way";
    ASSERT_LT(scene.player->hitPoints, 1000);

    manager.gameState = GetParam().state;
    // Both AIs get two frames to notice the new state before health and positions are recorded; a
    // shot or step from those frames must not count against them.
    scene.frames(2);
    float health = scene.player->hitPoints;
    Vec3 shooterAt = shooter.position(), walkerAt = walker.position();
    scene.seconds(3);
    for (const Terrorist* t : {&shooter, &walker}) {
        EXPECT_TRUE(t->ai->isAlerted);
        EXPECT_FALSE(t->ai->CanFire);
        EXPECT_FALSE(t->muzzle->active());
        EXPECT_EQ(t->ai->StateID, 0);
    }
    EXPECT_EQ(scene.player->hitPoints, health) << "nobody fires any more";
    EXPECT_LT(distance(shooter.position(), shooterAt), 0.02f);
    EXPECT_LT(distance(walker.position(), walkerAt), 0.05f) << "the walker stops where it is";
}

INSTANTIATE_TEST_SUITE_P(States, TerroristsAtTheEnd,
                         ::testing::Values(LevelEnd{"Completed", GameState::Completed},
                                           LevelEnd{"Failed", GameState::Failed}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(TerroristAI, AnAlertIsOneWayAndSpeaksOnce) {
    EnemyScene scene;
    Terrorist t = scene.terrorist("T", {0, 0, -10});
    scene.frames(1);
    EXPECT_FALSE(t.ai->getAlert());
    t.ai->setAlert();
    t.ai->setAlert();
    EXPECT_TRUE(t.ai->getAlert());
    EXPECT_EQ(scene.timesPlayed("sounds/test_alert"), 1u) << "no second dialogue";
    EXPECT_EQ(t.ai->PlayerTarget.get(), &scene.player->transform());
}

TEST(TerroristAI, OneThatAlertsOthersStartsAlertedAndTargetsThePlayerFromTheFirstFrame) {
    EnemyScene scene;
    Terrorist t = scene.terrorist("T", {0, 0, -10});
    t.ai->canAlertOther = true;
    EXPECT_TRUE(t.ai->canAlertOthers());
    scene.frames(1);
    EXPECT_TRUE(t.ai->isAlerted);
    EXPECT_EQ(scene.timesPlayed("sounds/test_alert"), 1u);
    EXPECT_EQ(t.ai->PlayerTarget.get(), &scene.player->transform());
}

// With no waypoints the next waypoint is nowhere: a walker waits for good, and an alerted
// waypoint fighter keeps shooting from where it stands.
TEST(TerroristAI, WithoutWaypointsAWalkerWaitsAndAWaypointFighterShootsWhereItStands) {
    EnemyScene scene({0, 0, 5});
    Terrorist walker = scene.terrorist("Walker", {-10, 0, -10});
    walker.ai->_StartBehave = StartBehave::WALKER;
    walker.ai->wayPoints = Ref<Transform>();   // not even a parent for them
    Terrorist fighter = scene.terrorist("Fighter", {0, 0, 0});
    fighter.ai->canAlertOther = true;
    Vec3 walkerAt = walker.position(), fighterAt = fighter.position();
    // Long enough for two of the walker's 5 s waits and four 3 s shooting spells, so a walker able
    // to choose a next point would have done so by now.
    scene.seconds(12);
    EXPECT_LT(distance(walker.position(), walkerAt), 0.01f);
    EXPECT_EQ(walker.ai->indexOfPosition, 0);
    EXPECT_FALSE(walker.ai->isAlerted);
    EXPECT_LT(flatDistance(fighter.position(), fighterAt), 1.5f) << "no farther than its first point near the player";
    EXPECT_TRUE(fighter.ai->CanFire) << "still shooting after several spells";
    EXPECT_LT(scene.player->hitPoints, 1000 - 25 * 3.5f);
}

TEST(TerroristAI, AFrozenTerroristStandsStillAndDoesNotFire) {
    EnemyScene scene({0, 0, 6});
    Terrorist t = scene.terrorist("T", {0, 0, 0});
    t.ai->canAlertOther = true;
    scene.seconds(1);
    ASSERT_TRUE(t.ai->CanFire);
    t.ai->setFreez(true);
    // The freeze gets one frame to take hold before the health is read, and the 2 s after it would
    // otherwise fit six shots.
    scene.frames(1);
    float health = scene.player->hitPoints;
    scene.seconds(2);
    EXPECT_EQ(scene.player->hitPoints, health);
    EXPECT_FALSE(t.muzzle->active());
    t.ai->setFreez(false);
    scene.seconds(1);
    EXPECT_LT(scene.player->hitPoints, health);
}

TEST(TerroristAI, ItRegistersWithTheIndicatorsAndLeavesThemWhenItDies) {
    EnemyScene scene;
    SceneObject& canvas = scene.world.createObject("Canvas");
    auto& indicators = canvas.addComponent<IndicatorManager>();
    Terrorist a = scene.terrorist("A", {0, 0, -10});
    scene.terrorist("B", {5, 0, -10});
    scene.frames(1);
    EXPECT_EQ(indicators.targetCount(), 2u);
    // No frame is stepped between the hit and the count, so the terrorist has to leave the
    // indicators at the moment of death and not when its object is removed later.
    a.head->ApplyDamage(10, {0, 0, 1});
    EXPECT_EQ(indicators.targetCount(), 1u);
}

}  // namespace
}  // namespace zandor
