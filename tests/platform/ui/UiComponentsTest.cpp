/*
 * Checks the state of UI components as scripts and scene files see it, and how canvas groups act
 * on what lies below them. The reflection tests create components by name, walk a dotted path to a
 * field, then write and read it back. The image tests cover sprites found by key and the override
 * that stands in front of a sprite. The group tests compare the effect computed for an object with
 * the one UiEvents reports for its element. Sprites are made in memory and registered globally, so
 * no image files are needed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/data/Resources.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiTestScene.h"

namespace zandor {
namespace {

using testing::UiScene;

// Registers an opaque white sprite under its folder and name, so that a key such as ui/btn_play
// finds it. The registry is global and outlives the scene of a test, so a test should register the
// sprites it uses and not count on an earlier one having done so.
std::shared_ptr<const Sprite> makeSprite(const std::string& folder, const std::string& name, int w = 64, int h = 32) {
    auto texture = std::make_shared<Texture>();
    texture->name = folder + "/" + name + ".png";
    texture->width = w;
    texture->height = h;
    // Four bytes for each pixel: the default 64 x 32 takes 8192 bytes.
    texture->rgba.assign(static_cast<std::size_t>(w * h * 4), 255);
    auto sprite = std::make_shared<Sprite>();
    sprite->folder = folder;
    sprite->name = name;
    sprite->texture = texture;
    sprite->rect = {0, 0, w, h};
    Resources::global().addSprite(sprite);
    return sprite;
}

// Follows a dotted path one member at a time: color.a asks for color first and then for a within
// it. The walk ends at the first name that is not found, and the failure shows the path with its
// error. This is an expectation, not an abort, so the caller may still get an empty Place and must
// check it before use.
Place at(Component& component, std::string_view path) {
    Place place = Place::ofTracked(component);
    std::string error;
    std::size_t start = 0;
    while (place && start <= path.size()) {
        std::size_t dot = path.find('.', start);
        // In the last part no dot is found, and substr cuts the oversized count down to the rest
        // of the path.
        place = place.member(path.substr(start, dot - start), error);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    EXPECT_TRUE(place) << path << ": " << error;
    return place;
}

// One write and the value expected back. The two differ where the field changes what it stores:
// 1.5 as a fillAmount reads as 1, an enum written by name reads as its number, and a double comes
// back as a float.
struct ReflectedField {
    const char* component;   // content name
    const char* field;
    Value written;
    Value read;
};

// Scenario scripts and scene files reach UI state by these names; values are clamped on the way.
TEST(UiReflection, ComponentsMadeByContentNameExposeTheirStateUnderItsWords) {
    makeSprite("ui", "btn_play");
    // The third number of sizeDelta is dropped, since a layout has only width and height: 5 goes
    // in and 0 comes out. The slider's 7 reads as 1 because a new slider's range ends there.
    const ReflectedField cases[] = {
        {"Text", "text", Value("Level: 3"), Value("Level: 3")},
        {"Text", "font", Value("Chinese"), Value("Chinese")},
        {"Text", "fontSize", Value(32), Value(32)},
        {"Text", "color.a", Value(0.25), Value(0.25f)},
        {"Text", "alignment", Value("MiddleCenter"), Value(static_cast<int>(TextAlignment::MiddleCenter))},
        {"Image", "sprite", Value("ui/btn_play"), Value("ui/btn_play")},
        {"Image", "overrideSprite", Value("ui/btn_play"), Value("ui/btn_play")},
        {"Image", "fillAmount", Value(0.4), Value(0.4f)},
        {"Image", "fillAmount", Value(1.5), Value(1.0f)},
        {"Image", "fillAmount", Value(-2), Value(0.0f)},
        {"Image", "fillMethod", Value("Horizontal"), Value(static_cast<int>(FillMethod::Horizontal))},
        {"Image", "color.r", Value(0.5), Value(0.5f)},
        {"Image", "takesPointer", Value(false), Value(false)},
        {"Image", "enabled", Value(false), Value(false)},
        {"CanvasGroup", "alpha", Value(0.5), Value(0.5f)},
        {"CanvasGroup", "alpha", Value(3), Value(1.0f)},
        {"CanvasGroup", "alpha", Value(-0.5), Value(0.0f)},
        {"CanvasGroup", "interactable", Value(false), Value(false)},
        {"CanvasGroup", "blocksRayCasts", Value(false), Value(false)},
        {"Button", "interactable", Value(false), Value(false)},
        {"Button", "highlightedSprite", Value("ui/btn_play"), Value("ui/btn_play")},
        {"Slider", "value", Value(0.75), Value(0.75f)},
        {"Slider", "value", Value(7), Value(1.0f)},
        {"RectLayout", "anchoredPosition", Value(Vec3{12, -30, 0}), Value(Vec3{12, -30, 0})},
        {"RectLayout", "sizeDelta", Value(Vec3{300, 80, 5}), Value(Vec3{300, 80, 0})},
        {"Canvas", "referenceResolution", Value(Vec3{1280, 720, 0}), Value(Vec3{1280, 720, 0})},
    };
    for (const ReflectedField& c : cases) {
        SCOPED_TRACE(std::string(c.component) + "." + c.field + " = " + c.written.toString());
        // The scene comes before the lookup, because its constructor registers the UI types that
        // findComponent searches.
        UiScene scene;
        const TypeDesc* type = TypeRegistry::global().findComponent(c.component);
        ASSERT_NE(type, nullptr);
        SceneObject& o = scene.world.createObject("E", &scene.canvasObject);
        // The component's type is known only at run time here, so its description is passed along
        // with the new instance.
        Component& component = o.addComponent(type->createComponent(), *type);
        Place place = at(component, c.field);
        // Stops the test before write and read are called on a Place that leads nowhere.
        ASSERT_TRUE(place);
        EXPECT_EQ(place.write(c.written), "");
        EXPECT_EQ(place.read(), c.read);
    }
}

TEST(UiReflection, TheStateOfAButtonAndTheTextureOfARawImageReadAsNames) {
    UiScene scene;
    Button& button = scene.button("B", {0, 0, 10, 10});
    EXPECT_EQ(at(button, "state").read(), Value("Normal"));
    // The state is not written by the test; it follows from the flag, and the path reads the new
    // name at once.
    button.setInteractable(false);
    EXPECT_EQ(at(button, "state").read(), Value("Disabled"));

    RawImage& raw = scene.element("Raw", {}).addComponent<RawImage>();
    EXPECT_EQ(at(raw, "texture").read(), Value(""));
    auto texture = std::make_shared<Texture>();
    texture->name = "https://ads.example/banner.png";
    raw.texture = texture;
    EXPECT_EQ(at(raw, "texture").read(), Value("https://ads.example/banner.png"));
    // A write that is turned down answers with an error text, so this field can be read by name
    // but not set by it.
    EXPECT_NE(at(raw, "texture").write(Value("x")), "") << "textures are handed over in code";
}

TEST(Image, ASpriteThatCannotBeLoadedIsLoggedAndTheImageKeepsItsSprite) {
    UiScene scene;
    // The pointer is kept so that the check after the failed load can compare the sprite object
    // itself and not just its name.
    auto play = makeSprite("ui", "btn_play");
    Image& image = testing::component<Image>(scene.image("Play", {}));
    ASSERT_TRUE(image.setSpriteByKey("ui/btn_play"));

    EXPECT_FALSE(image.setSpriteByKey("ui/no_such_sprite"));
    EXPECT_EQ(image.sprite(), play);
    EXPECT_TRUE(Log::contains("/Canvas/Play (Image): sprite 'ui/no_such_sprite' cannot be loaded; it stays as it was"));

    EXPECT_TRUE(image.setSpriteByKey(""));
    EXPECT_EQ(image.sprite(), nullptr);
}

TEST(Image, ShowsItsOverrideSpriteInsteadOfItsSpriteWhileThereIsOne) {
    UiScene scene;
    auto english = makeSprite("ui", "btn_play");
    // Both sprites have the same name and differ in folder, so a mix-up would show only in the
    // pointer or the full key.
    auto chinese = makeSprite("chinese/UI 2.0", "btn_play");
    Image& image = testing::component<Image>(scene.image("Play", {}));
    image.setSprite(english);
    EXPECT_EQ(image.activeSprite(), english);
    image.setOverrideSprite(chinese);
    EXPECT_EQ(image.activeSprite(), chinese);
    // The sprite field still names the image's own sprite while the override is showing, which is
    // why removing the override brings it back.
    EXPECT_EQ(at(image, "sprite").read(), Value("ui/btn_play"));
    image.setOverrideSprite(nullptr);
    EXPECT_EQ(image.activeSprite(), english);
}

// The settings of two nested groups, the outer on a panel and the inner on a row inside it, with
// the effect expected on a leaf below both.
struct GroupCase {
    const char* name;
    float outerAlpha;
    bool outerInteractable, outerBlocks;
    float innerAlpha;
    bool innerInteractable, innerBlocks, innerIgnoresParents, innerEnabled;
    CanvasGroup::Effect expected;
};

TEST(CanvasGroup, GroupsCombineOnEverythingBelowThem) {
    // Alphas multiply, 0.5 * 0.5 = 0.25, while the two flags hold only if both groups allow them.
    // A group that ignores its parents starts afresh, so 0.8 stays 0.8 despite the outer 0.5. The
    // disabled inner group has alpha 0 and both flags off, yet the outer 0.5 comes through
    // unchanged.
    const GroupCase cases[] = {
        {"alphas multiply", 0.5f, true, true, 0.5f, true, true, false, true, {0.25f, true, true}},
        {"an outer lock holds below", 1, false, true, 1, true, true, false, true, {1, false, true}},
        {"an inner lock holds", 1, true, true, 1, false, true, false, true, {1, false, true}},
        {"the outer group lets events through", 1, true, false, 1, true, true, false, true, {1, true, false}},
        {"ignoring the parents", 0.5f, false, false, 0.8f, true, true, true, true, {0.8f, true, true}},
        {"a disabled group does nothing", 0.5f, true, true, 0, false, false, false, false, {0.5f, true, true}},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        UiScene scene;
        SceneObject& panel = scene.image("Panel", {0, 0, 100, 100});
        SceneObject& row = scene.image("Row", {0, 0, 100, 100}, &panel);
        // The leaf has no group of its own, so whatever effect it shows is inherited.
        SceneObject& leaf = scene.image("Leaf", {0, 0, 100, 100}, &row);
        CanvasGroup& outer = panel.addComponent<CanvasGroup>();
        outer.setAlpha(c.outerAlpha);
        outer.setInteractable(c.outerInteractable);
        outer.setBlocksRayCasts(c.outerBlocks);
        CanvasGroup& inner = row.addComponent<CanvasGroup>();
        inner.setAlpha(c.innerAlpha);
        inner.setInteractable(c.innerInteractable);
        inner.setBlocksRayCasts(c.innerBlocks);
        inner.setIgnoreParentGroups(c.innerIgnoresParents);
        inner.setEnabled(c.innerEnabled);

        CanvasGroup::Effect effect = CanvasGroup::effectOn(leaf);
        EXPECT_FLOAT_EQ(effect.alpha, c.expected.alpha);
        EXPECT_EQ(effect.interactable, c.expected.interactable);
        EXPECT_EQ(effect.blocksRayCasts, c.expected.blocksRayCasts);
        // The element that UiEvents keeps for the leaf must agree with the direct computation, or
        // drawing and pointer routing could follow different rules. It is looked up by object and
        // may be null, hence the check before its fields are read.
        const UiElement* element = scene.ui.elementOf(leaf);
        ASSERT_NE(element, nullptr);
        EXPECT_FLOAT_EQ(element->alpha, c.expected.alpha);
        EXPECT_EQ(element->interactable, c.expected.interactable);
        EXPECT_EQ(element->blocksRayCasts, c.expected.blocksRayCasts);
    }
}

TEST(CanvasGroup, ValuesThatAreNotNumbersLeaveTheAlphaAsItWas) {
    UiScene scene;
    CanvasGroup& group = scene.canvasObject.addComponent<CanvasGroup>();
    // A starting value strictly between 0 and 1 tells an ignored write apart from one that was
    // limited to either end.
    group.setAlpha(0.3f);
    group.setAlpha(std::nanf(""));
    EXPECT_FLOAT_EQ(group.alpha(), 0.3f);
    Image& image = testing::component<Image>(scene.image("I", {}));
    image.setFillAmount(0.6f);
    image.setFillAmount(std::nanf(""));
    EXPECT_FLOAT_EQ(image.fillAmount(), 0.6f);
}

}  // namespace
}  // namespace zandor
