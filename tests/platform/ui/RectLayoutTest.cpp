/*
 * Checks where elements end up on the screen: by anchors, pivot, position and size, inside
 * parents, under a scale, and at several screen sizes. Expected rects are in pixels with y growing
 * upwards, on a 1920 x 1080 screen unless a test sets another. Most of them go through one helper
 * that compares the layout pass with the element's own answer. Setters and screen changes show at
 * the next question, while transforms and sort orders are followed here by invalidateLayout.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "tests/platform/ui/UiTestScene.h"

namespace zandor {
namespace {

using testing::UiScene;

void expectRect(const UiRect& actual, const UiRect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// Both ways of asking must agree: the layout pass (draw list) and the element on its own.
UiRect laidOut(UiScene& scene, SceneObject& object) {
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    // The test below therefore guards against a missing rect by hand and returns an empty one.
    const UiElement* element = scene.ui.elementOf(object);
    EXPECT_NE(element, nullptr);
    std::optional<UiRect> own = testing::component<RectLayout>(object).screenRect();
    EXPECT_TRUE(own.has_value());
    if (!element || !own) return {};
    expectRect(*own, element->rect);
    return element->rect;
}

// The size is the anchors' span of the parent plus sizeDelta. The pivot, a fraction of that size,
// lands on the same fraction of the way from anchorMin to anchorMax, moved by anchoredPosition.
struct Placement {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    UiRect expected;
};

TEST(RectLayout, PlacesAnElementByItsAnchorsPivotPositionAndSize) {
    // For the margins: 1920 - 40 = 1880 wide, centred, so x is 20. For the upper-right corner:
    // 1920 - 10 - 100 = 1810. With a width of -100 the rect runs left from its pivot at 960 and is
    // reported as x 860, width 100.
    const Placement cases[] = {
        {"centred, fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {860, 490, 200, 100}},
        {"moved from the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -50}, {200, 100}, {960, 440, 200, 100}},
        {"lower-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60}, {10, 20, 50, 60}},
        {"upper-right corner, pivot there", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1810, 1020, 100, 50}},
        {"stretched, with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10, 1880, 1060}},
        {"a bar along the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {0, 1000, 1920, 80}},
        {"stretched, moved by its pivot", {0, 0}, {1, 1}, {0, 0}, {30, 0}, {0, 0}, {30, 0, 1920, 1080}},
        {"negative size flips", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-100, 50}, {860, 540, 100, 50}},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.name);
        UiScene scene;
        SceneObject& o = scene.element("E", {});
        RectLayout& layout = testing::component<RectLayout>(o);
        layout.setAnchors(c.anchorMin, c.anchorMax);
        layout.setPivot(c.pivot);
        layout.setAnchoredPosition(c.anchoredPosition);
        layout.setSizeDelta(c.sizeDelta);
        expectRect(laidOut(scene, o), c.expected);
    }
}

TEST(RectLayout, ChildrenAreLaidOutInsideTheirParent) {
    UiScene scene;
    SceneObject& panel = scene.element("Panel", {100, 100, 400, 200});
    SceneObject& body = scene.element("Body", {}, &panel);
    RectLayout& bodyLayout = testing::component<RectLayout>(body);
    bodyLayout.stretchToParent();
    bodyLayout.setPivot({0.5f, 0.5f});
    // Leaves 10 on each side: 400 x 200 at (100, 100) becomes 380 x 180 at (110, 110). The icon
    // then hangs on the body's right edge, 490 - 30 = 460, and on its middle, 200 - 15 = 185.
    bodyLayout.setSizeDelta({-20, -20});
    SceneObject& icon = scene.element("Icon", {}, &body);
    RectLayout& iconLayout = testing::component<RectLayout>(icon);
    iconLayout.setAnchors({1, 0.5f}, {1, 0.5f});
    iconLayout.setPivot({1, 0.5f});
    iconLayout.setSizeDelta({30, 30});
    // An object without a RectLayout passes its parent's rect on.
    SceneObject& group = scene.world.createObject("Group", &panel);
    SceneObject& label = scene.element("Label", {5, 5, 10, 10}, &group);

    expectRect(laidOut(scene, body), {110, 110, 380, 180});
    expectRect(laidOut(scene, icon), {460, 185, 30, 30});
    expectRect(laidOut(scene, label), {105, 105, 10, 10});
}

TEST(RectLayout, LocalScaleScalesAnElementAndWhatIsInsideItAboutItsPivot) {
    UiScene scene;
    SceneObject& button = scene.element("Button", {});
    RectLayout& layout = testing::component<RectLayout>(button);
    layout.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    layout.setPivot({0.5f, 0.5f});
    layout.setSizeDelta({200, 100});   // 860, 490 before its scale
    SceneObject& corner = scene.element("Corner", {0, 0, 20, 10}, &button);
    // The pivot stays at (960, 540) while the size doubles to 400 x 200, so the left edge goes to
    // 960 - 200 = 760 and the lower one to 540 - 100 = 440.
    button.transform().localScale = {2, 2, 1};
    scene.ui.invalidateLayout();   // a transform change is not seen by the UI until the next frame

    expectRect(laidOut(scene, button), {760, 440, 400, 200});
    expectRect(laidOut(scene, corner), {760, 440, 40, 20});
}

struct Scaling {
    const char* name;
    CanvasScaleMode mode;
    // 0 follows the width and 1 the height; between them the two ratios are blended in log space.
    // At 0.5 on 2400 x 1080 the ratios 1.25 and 1 give the square root of 1.25, about 1.118;
    // ratios of 2 and 0.5 cancel out to 1.
    float match;
    Vec2 screen;
    float factor;
    UiRect cornerRect;   // a 100 x 100 element held in the upper-right corner
};

TEST(Canvas, ScalesItsUnitsToTheScreenByWidthHeightOrABlend) {
    const Scaling cases[] = {
        {"the reference screen", CanvasScaleMode::ScaleWithScreenSize, 0.5f, {1920, 1080}, 1, {1820, 980, 100, 100}},
        {"half the size", CanvasScaleMode::ScaleWithScreenSize, 0, {960, 540}, 0.5f, {910, 490, 50, 50}},
        {"wider, by width", CanvasScaleMode::ScaleWithScreenSize, 0, {2400, 1080}, 1.25f, {2275, 955, 125, 125}},
        {"wider, by height", CanvasScaleMode::ScaleWithScreenSize, 1, {2400, 1080}, 1, {2300, 980, 100, 100}},
        {"wider, blended in log space", CanvasScaleMode::ScaleWithScreenSize, 0.5f, {2400, 1080}, 1.118034f,
         {2288.1966f, 968.1966f, 111.8034f, 111.8034f}},
        {"twice as wide, half as high", CanvasScaleMode::ScaleWithScreenSize, 0.5f, {3840, 540}, 1,
         {3740, 440, 100, 100}},
        {"constant pixel size", CanvasScaleMode::ConstantPixelSize, 0.5f, {960, 540}, 2, {760, 340, 200, 200}},
    };
    for (const Scaling& c : cases) {
        SCOPED_TRACE(c.name);
        UiScene scene;
        scene.canvas.scaleMode = c.mode;
        scene.canvas.matchWidthOrHeight = c.match;
        // Set for each case, though only the constant pixel size uses it: the reference screen
        // still expects a factor of 1.
        scene.canvas.constantScale = 2;
        scene.ui.setScreenSize(c.screen);
        SceneObject& corner = scene.element("Corner", {});
        RectLayout& layout = testing::component<RectLayout>(corner);
        layout.setAnchors({1, 1}, {1, 1});
        layout.setPivot({1, 1});
        layout.setSizeDelta({100, 100});

        EXPECT_NEAR(scene.canvas.scaleFactor(c.screen), c.factor, 1e-4f);
        expectRect(laidOut(scene, corner), c.cornerRect);
        // The canvas itself fills the screen in pixels, whatever its factor.
        expectRect(scene.ui.elementOf(scene.canvasObject)->rect, {0, 0, c.screen.x, c.screen.y});
    }
}

TEST(UiLayout, FollowsAResizedScreenAndChangedElementsWithoutWaitingForAFrame) {
    UiScene scene;
    scene.canvas.matchWidthOrHeight = 1;
    SceneObject& bar = scene.image("Bar", {});
    RectLayout& layout = testing::component<RectLayout>(bar);
    layout.setAnchors({0, 1}, {1, 1});
    layout.setPivot({0.5f, 1});
    layout.setSizeDelta({0, 100});
    expectRect(scene.ui.elementOf(bar)->rect, {0, 980, 1920, 100});

    // By height the factor is 720 / 1080, so the bar is 66.67 high and starts at 720 - 66.67 =
    // 653.33. Its width comes from the anchors and follows the screen to 1280.
    scene.ui.setScreenSize({1280, 720});
    expectRect(scene.ui.elementOf(bar)->rect, {0, 653.3333f, 1280, 66.6667f});

    // 200 units are 133.33 pixels here, so the bar now spans y from 520 to 586.67: 700, on the bar
    // before, misses and 550 hits.
    layout.setAnchoredPosition({0, -200});
    EXPECT_EQ(scene.ui.hitTest({640, 700}), nullptr);
    EXPECT_EQ(scene.ui.hitTest({640, 550}), &bar);

    bar.setActive(false);
    EXPECT_EQ(scene.ui.elementOf(bar), nullptr);
    EXPECT_EQ(scene.ui.hitTest({640, 550}), nullptr);
}

TEST(UiLayout, ALaterCanvasOrAHigherSortOrderDrawsOnTop) {
    UiScene scene;
    SceneObject& second = scene.world.createObject("Second");
    Canvas& secondCanvas = second.addComponent<Canvas>();
    SceneObject& a = scene.image("A", {0, 0, 100, 100});
    SceneObject& b = scene.image("B", {0, 0, 100, 100}, &second);
    // Names in drawing order, back to front: each canvas comes before its contents, and hitTest
    // answers with the image drawn last at the point.
    auto order = [&] {
        std::vector<std::string> names;
        for (const UiElement& e : scene.ui.drawList()) names.push_back(e.object->name());
        return names;
    };
    EXPECT_EQ(order(), (std::vector<std::string>{"Canvas", "A", "Second", "B"}));
    EXPECT_EQ(scene.ui.hitTest({50, 50}), &b);

    // sortOrder is a plain field, so writing it tells the layout nothing; hence the
    // invalidateLayout after it.
    scene.canvas.sortOrder = 1;
    secondCanvas.sortOrder = 0;
    scene.ui.invalidateLayout();
    EXPECT_EQ(order(), (std::vector<std::string>{"Second", "B", "Canvas", "A"}));
    EXPECT_EQ(scene.ui.hitTest({50, 50}), &a);
}

TEST(RectLayout, RefusesValuesThatAreNotFinite) {
    UiScene scene;
    SceneObject& o = scene.element("E", {10, 20, 30, 40});
    RectLayout& layout = testing::component<RectLayout>(o);
    layout.setAnchoredPosition({std::nanf(""), 0});
    // One bad component refuses the whole value: the width stays 30 and does not become 1.
    layout.setSizeDelta({1, INFINITY});
    EXPECT_EQ(layout.anchoredPosition(), (Vec2{10, 20}));
    EXPECT_EQ(layout.sizeDelta(), (Vec2{30, 40}));
    EXPECT_TRUE(Log::contains("/Canvas/E (RectLayout): anchoredPosition"));
    EXPECT_TRUE(Log::contains("/Canvas/E (RectLayout): sizeDelta"));
}

TEST(RectLayout, HasNoScreenRectOutsideACanvas) {
    UiScene scene;
    SceneObject& loose = scene.world.createObject("Loose");
    EXPECT_FALSE(loose.addComponent<RectLayout>().screenRect().has_value());
    EXPECT_EQ(scene.ui.elementOf(loose), nullptr);
}

}  // namespace
}  // namespace zandor
