#pragma once

#include <string>

#include "platform/core/Component.h"

namespace zandor {

class Button;
class Text;

// A rewarded-video button's component: asks the ad manager for a video and, once the host
// reports it watched to the end, pays 200 cash and sets its own key `prefname` to 1.
class RewardedVideoCalling final : public Component {
public:
    std::string prefname;

    void ShowRewardedAd();

    static void describe(TypeBuilder<RewardedVideoCalling>& type);
};

// The video-task panel's companion: makes sure the ad counter exists and reads it on start.
class VideoTasks final : public Component {
public:
    Ref<SceneObject> watchVideoObj;
    Ref<Button> watchBtn;
    Ref<Text> rewardTxt;
    int counterValue = 0;
    int currentTask = 0;

    void WatchVideo();   // bound to the panel; it has nothing to do

    static void describe(TypeBuilder<VideoTasks>& type);

protected:
    void onStart() override;
};

}  // namespace zandor
