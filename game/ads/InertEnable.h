#pragma once

#include "game/ads/WidgetReports.h"
#include "platform/core/Component.h"

namespace zandor {

// An interstitial placement: every activation of its scene object counts, and from the ad
// manager's `startAdtime`-th activation of any placement in the run on, each one asks for an
// interstitial (the manager applies the ad level and the gap). With `isdelay` the request waits
// `delay` seconds of game time, so on a paused screen it waits for the game to run again.
class InertEnable final : public Component {
public:
    bool isdelay = false;
    // Activations of every placement so far in this run; never reset.
    static inline int intime = 0;
    float delay = 1;

    // The request; also run by name as a timed call.
    void iv();

    static void describe(TypeBuilder<InertEnable>& type);

private:
    void onActivate() override;

    WidgetReports m_reports;
};

}  // namespace zandor
