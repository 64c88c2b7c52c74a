#pragma once

#include "platform/core/Component.h"

namespace zandor {

class CanvasGroup;

// Fades a canvas group in from 0 to 1, startDelay seconds after the component starts, or after
// every activation with onEnable. onEnableAndStart (without onEnable) schedules a second fade on
// start; both run together, so the alpha rises twice as fast. Kept so: scenes are tuned to it.
class CanvasGroupAnimation final : public Component {
public:
    float startDelay = 0.1f;   // seconds
    int animationSpeed = 1;    // alpha units per second
    bool onEnable = false;
    bool onEnableAndStart = false;
    Ref<CanvasGroup> cg;       // fetched from the component's own object

    void Delay();

    static void describe(TypeBuilder<CanvasGroupAnimation>& type);

protected:
    void onCreate() override;
    void onActivate() override;
    void onStart() override;

private:
    CanvasGroup* fetchGroup();
    Routine fade();

    bool m_reportedNoGroup = false;
};

}  // namespace zandor
