/*
 * Steps the loading screens and the fill animation through simulated frames and checks the bar,
 * the percent text and the log. screen() builds one screen with an empty bar and run() advances
 * the world; which scene a screen tried to load is read from the log line of the failed load.
 * FillAnimation reuses the same world for a fill that starts moving after Delay() is called.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/menus/LoadingScreens.h"
#include "game/progression/ProgressKeys.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace zandor {
namespace {

TEST(LoadingPercent, RoundsToTheNearestIntegerWithTiesToTheEvenOne) {
    // Eighths are exact in binary, so 0.125, 0.375, 0.625 and 0.875 are true ties at 12.5, 37.5,
    // 62.5 and 87.5, which go to 12, 38, 62 and 88.
    const struct {
        float value;
        const char* text;
    } cases[] = {{0.0f, "0%"},     {0.17f, "17%"},  {0.17f + 0.17f + 0.17f, "51%"}, {0.5f, "50%"},
                 {0.125f, "12%"},  {0.375f, "38%"}, {0.625f, "62%"},  {0.875f, "88%"},
                 {0.126f, "13%"},  {0.994f, "99%"}, {0.996f, "100%"}, {1.0f, "100%"}};
    for (const auto& c : cases) EXPECT_EQ(percentText(c.value), c.text) << c.value;
}

// A world with no scene list: the loading screens' real load fails at once, which shows what the
// pretend steps left on the bar.
class LoadingScreens : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        installPreferences(nullptr);
    }

    template <class Screen>
    Screen& screen() {
        Screen* made = nullptr;
        world.build([&] {
            SceneObject& root = world.createObject("Screen");
            made = &root.addComponent<Screen>();
            made->slider = &world.createObject("Bar", &root).addComponent<Image>();
            made->slider->setFillAmount(0);
            made->progressText = &world.createObject("Percent", &root).addComponent<Text>();
            return std::vector<SceneObject*>{&root};
        });
        return *made;
    }

    void run(double seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so 6.05 s is 363 steps with no error
        // building up.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) world.step(1.0 / 60);
    }

    World world;
};

TEST_F(LoadingScreens, ALoadThatEndsBeforeItsFirstCheckLeavesTheLastPretendStepOnTheBar) {
    loding& bar = screen<loding>();
    world.step(1.0 / 60);
    EXPECT_EQ(bar.progressText->text, "0%");
    run(6.05);
    EXPECT_EQ(bar.progressText->text, "51%");
    EXPECT_NEAR(bar.slider->fillAmount(), 0.51f, 1e-6f);
    EXPECT_TRUE(Log::contains("Scene '1' is not in the scene list"));
    // A further second must change nothing: the failed load has no progress to write.
    run(1);
    EXPECT_EQ(bar.progressText->text, "51%");
}

TEST_F(LoadingScreens, TheGameSceneScreenStepsEverySecondAndLoadsBuildIndexFour) {
    loding1& bar = screen<loding1>();
    world.step(1.0 / 60);
    // The extra 0.05 s, three frames, puts this check and the two after it just past the
    // whole-second steps.
    run(1.05);
    EXPECT_EQ(bar.progressText->text, "17%");
    run(1);
    EXPECT_EQ(bar.progressText->text, "34%");
    run(1);
    EXPECT_EQ(bar.progressText->text, "51%");
    EXPECT_TRUE(Log::contains("Scene '4' is not in the scene list"));
}

TEST_F(LoadingScreens, TheSplashWithoutAPopupNeverStopsTheTime) {
    Loading* splash = nullptr;
    world.build([&] {
        SceneObject& root = world.createObject("Splash");
        splash = &root.addComponent<Loading>();
        splash->loadingFill = &world.createObject("Fill", &root).addComponent<Image>();
        return std::vector<SceneObject*>{&root};
    });
    run(2);
    // By two seconds the splash has switched itself off, and with no popup to wait for the time
    // scale must still be 1.
    EXPECT_FALSE(splash->object().active());
    EXPECT_FLOAT_EQ(world.time().timeScale(), 1);
    EXPECT_TRUE(Log::contains("no consent popup to show"));
}

class FillAnimation : public LoadingScreens {
protected:
    // Frames until the fill stops moving, and the amount it stopped at.
    std::pair<int, float> fillTo(float target) {
        world.build([&] {
            SceneObject& root = world.createObject("Fill");
            anim = &root.addComponent<FillImageAnim>();
            anim->loadingFill = &root.addComponent<Image>();
            anim->loadingFill->setFillAmount(0);
            anim->defaultFill = target;
            return std::vector<SceneObject*>{&root};
        });
        world.step(1.0 / 60);
        EXPECT_EQ(anim->loadingFill->fillAmount(), 0) << "nothing moves before Delay";
        {
            // Delay() is called here from outside a world step, so a guard is held for it; the
            // inner block releases it before run() steps the world.
            World::Guard guard(world);
            anim->Delay();
        }
        run(2);
        const float amount = anim->loadingFill->fillAmount();
        // The count is worked back from the amount, not observed: 0.52 / 0.02 gives 26. It says
        // nothing about the additions once the image has capped the fill at 1.
        return {static_cast<int>(std::lround(amount / 0.02f)), amount};
    }
    FillImageAnim* anim = nullptr;
};

TEST_F(FillAnimation, StopsAtTheFirstAdditionThatReachesTheTarget) {
    auto [additions, amount] = fillTo(0.5f);
    EXPECT_EQ(additions, 25);
    EXPECT_GE(amount, 0.5f);
    EXPECT_NEAR(amount, 0.5f, 1e-5f);
    EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(FillAnimation, OvershootsByLessThanOneStepAndEndsAtAFullImageWhenTheTargetIsBeyondIt) {
    // 25 additions reach 0.50, short of 0.51, so a 26th is due and ends at 0.52.
    auto [additions, amount] = fillTo(0.51f);
    EXPECT_EQ(additions, 26);
    EXPECT_NEAR(amount, 0.52f, 1e-5f);
    // The image holds at 1.0, so a target of 1.5 is never met and the routine has to end on the
    // full image instead; a routine still counted below would mean it runs on.
    auto [beyond, full] = fillTo(1.5f);
    EXPECT_EQ(full, 1.0f);
    EXPECT_EQ(world.routines().count(), 0u);
    (void)beyond;
}

}  // namespace
}  // namespace zandor
