#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/kits/touch/TouchKitTypes.h"
#include "platform/kits/touch/TouchPad.h"
#include "tests/platform/ui/UiTestScene.h"

namespace zandor {
namespace {

using testing::UiScene;

// Reads the pad in every step of the frame and may feed it from its frame step, as a game
// component would. One is placed before the pad in hierarchy order and one after it.
class PadReader final : public Component {
public:
    struct Reading {
        Vec2 drag;
        bool dragging;
    };
    Ref<TouchPad> pad;
    Vec2 feedInFrame;
    std::vector<Reading> inFrame, inLateFrame;

    static void describe(TypeBuilder<PadReader>& type) { type.named("PadReader"); }

protected:
    void onFrame() override {
        if (feedInFrame != Vec2{}) pad.get()->addDrag(feedInFrame);
        inFrame.push_back(read());
    }
    void onLateFrame() override { inLateFrame.push_back(read()); }

private:
    Reading read() const { return {pad.get()->frameDrag(), pad.get()->isDragging()}; }
};

class LookPad : public ::testing::Test {
protected:
    LookPad()
        : before(scene.world.createObject("Before").addComponent<PadReader>()),
          padObject(scene.image("Pad", {960, 0, 960, 1080})),
          pad(padObject.addComponent<TouchPad>()),
          after(scene.world.createObject("After").addComponent<PadReader>()) {
        registerTouchKitTypes(TypeRegistry::global());
        before.pad = &pad;
        after.pad = &pad;
    }

    // One frame; what both readers saw in it, in every step.
    void frame(Vec2 expectedDrag, bool expectedDragging) {
        scene.world.step(1.0 / 60);
        for (const PadReader* reader : {&before, &after})
            for (const auto* readings : {&reader->inFrame, &reader->inLateFrame}) {
                ASSERT_FALSE(readings->empty());
                EXPECT_NEAR(readings->back().drag.x, expectedDrag.x, 1e-4f);
                EXPECT_NEAR(readings->back().drag.y, expectedDrag.y, 1e-4f);
                EXPECT_EQ(readings->back().dragging, expectedDragging);
            }
    }

    UiScene scene;
    PadReader& before;
    SceneObject& padObject;
    TouchPad& pad;
    PadReader& after;
};

TEST_F(LookPad, TheDragOfAFrameIsReadThroughoutThatFrameAndZeroInAFrameWithoutMovement) {
    scene.world.step(1.0 / 60);   // everyone has started
    frame({0, 0}, false);

    scene.ui.pointerDown(0, {1400, 500});
    frame({0, 0}, true);   // held, not moved yet

    scene.ui.pointerMove(0, {1420, 490});
    scene.ui.pointerMove(0, {1430, 480});   // two moves before one frame: both count
    frame({3, -2}, true);
    frame({0, 0}, true);   // held still

    scene.ui.pointerMove(0, {1400, 480});
    scene.ui.pointerUp(0, {1400, 480});   // moved, then lifted before the frame: the move counts
    frame({-3, 0}, true);
    frame({0, 0}, false);
}

TEST_F(LookPad, FedDragCountsForItsFrameOnlyAndScalesWithTheSensitivity) {
    scene.world.step(1.0 / 60);
    pad.sensitivity = 0.5f;
    pad.addDrag({4, 2});   // between frames, as the front end feeds the mouse
    frame({2, 1}, true);
    frame({0, 0}, false);

    before.feedInFrame = {2, 0};   // during the frame: counts in the same frame
    after.feedInFrame = {0, 2};
    scene.world.step(1.0 / 60);
    EXPECT_NEAR(after.inFrame.back().drag.x, 1, 1e-4f);
    for (const PadReader* reader : {&before, &after}) {
        EXPECT_NEAR(reader->inLateFrame.back().drag.x, 1, 1e-4f);
        EXPECT_NEAR(reader->inLateFrame.back().drag.y, 1, 1e-4f);
        EXPECT_TRUE(reader->inLateFrame.back().dragging);
    }
    before.feedInFrame = after.feedInFrame = {};
    frame({0, 0}, false);
}

TEST_F(LookPad, ADisabledPadIsStillAndNotDragged) {
    scene.world.step(1.0 / 60);
    scene.ui.pointerDown(0, {1400, 500});
    scene.ui.pointerMove(0, {1450, 500});
    pad.addDrag({10, 10});
    pad.setEnabled(false);
    frame({0, 0}, false);

    pad.setEnabled(true);   // the finger it held was let go when it was disabled
    frame({0, 0}, false);
    scene.ui.pointerUp(0, {1450, 500});
}

TEST_F(LookPad, OnlyTheFirstFingerOnThePadDrags) {
    scene.world.step(1.0 / 60);
    scene.ui.pointerDown(0, {1400, 500});
    scene.ui.pointerDown(1, {1000, 500});
    scene.ui.pointerMove(1, {1100, 500});
    scene.ui.pointerMove(0, {1410, 500});
    frame({1, 0}, true);
}

}  // namespace
}  // namespace zandor
