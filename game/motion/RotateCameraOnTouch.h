#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zandor {

// Turns a camera (the character preview's) with a horizontal drag of the first finger: a drag over
// the full screen width turns it by 180 degrees. In frames without a finger moving it looks at
// lookAtTarget. yAngle follows vertical drags (90 degrees per screen height) but turns nothing.
class RotateCameraOnTouch final : public Component {
public:
    Vec3 FirstPoint;    // pixels, z = 0
    Vec3 SecondPoint;
    float xAngle = 0, yAngle = 0, zAngle = 0;
    float xAngleTemp = 0, yAngleTemp = 0, zAngleTemp = 0;   // the angles when the touch began
    Ref<Transform> lookAtTarget;

    static constexpr float kDegreesPerWidth = 180;
    static constexpr float kDegreesPerHeight = 90;

    static void describe(TypeBuilder<RotateCameraOnTouch>& type);

protected:
    void onStart() override;
    void onFrame() override;

private:
    void lookAtTheTarget();
};

}  // namespace zandor
