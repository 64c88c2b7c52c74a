#include "game/store/RewardedVideoCalling.h"

#include "game/ads/ADManager.h"
#include "game/progression/Callees.h"
#include "game/progression/ProgressKeys.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace zandor {

namespace {
constexpr int kVideoReward = 200;
}  // namespace

// The ad manager owns the success callback and it captures only the key's name: a video watched
// to the end pays even when its button, or the whole scene it sat in, is gone by then (a video
// started from the pause panel may end after the player went home). A later request replaces it.
void RewardedVideoCalling::ShowRewardedAd() {
    ADManager* ads = ADManager::_instance.get();
    if (!ads || &ads->world() != &world()) {
        reportAbsent(world(), "ADManager", "ShowRewardedAd()");
        return;
    }
    AdAction reward(*ads, "RewardedVideoCalling reward", [key = prefname] {
        Log::write("The ad was successfully shown.");
        preferences().setInt(key, 1);
        writeKey(ProgressKeys::TotalCash, addSaturated(readKey(ProgressKeys::TotalCash), kVideoReward));
    });
    ads->showVideo(std::move(reward), AdAction());
}

void RewardedVideoCalling::describe(TypeBuilder<RewardedVideoCalling>& type) {
    type.named("RewardedVideoCalling")
        .field("prefname", &RewardedVideoCalling::prefname)
        .method("ShowRewardedAd", &RewardedVideoCalling::ShowRewardedAd);
}

void VideoTasks::onStart() {
    if (!hasKey(ProgressKeys::AdsCounter)) writeKey(ProgressKeys::AdsCounter, 0);
    counterValue = readKey(ProgressKeys::AdsCounter);
}

void VideoTasks::WatchVideo() {}

void VideoTasks::describe(TypeBuilder<VideoTasks>& type) {
    type.named("VideoTasks")
        .field("watchVideoObj", &VideoTasks::watchVideoObj)
        .field("watchBtn", &VideoTasks::watchBtn)
        .field("rewardTxt", &VideoTasks::rewardTxt)
        .field("counterValue", &VideoTasks::counterValue)
        .field("currentTask", &VideoTasks::currentTask)
        .method("WatchVideo", &VideoTasks::WatchVideo);
}

}  // namespace zandor
