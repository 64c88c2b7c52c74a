#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/ads/ADCallback.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace zandor {

class SceneObject;

// The market of the build; scenes write the names or the numbers. Both CN and APP are domestic.
enum class gnhw : int { EN = 0, CN = 1, APP = 2 };
void describeEnum(TypeBuilder<gnhw>& type);

// The game's one gateway to the phone's host: banners, interstitials, rewarded videos, native ads,
// publisher pages, the game centre, toasts and the exit dialog, each a static call on the host
// class `calssl` through the native bridge. The host answers with messages by method name to the
// scene object "ADManager", which land on the handlers below at the start of a frame.
//
// Kept across scene loads; the first manager stays and later copies destroy themselves. The market
// mode and the ad level are fixed on creation, the interstitial gap on start.
//
// Clocks: the banner timer, the interstitial gap, the automatic interstitial and the countdowns run
// on real time (pausing does not stop them); `insertdelay` runs on game time, so a delay written
// while the game is paused waits until it runs again.
class ADManager final : public Component {
public:
    // A pending countdown: seconds of real time left before its callback runs once.
    struct Countdown {
        AdAction callback;
        float secondsLeft = 0;
        std::uint64_t serial = 0;   // names the entry across a frame's pass
    };

    std::vector<Countdown> times;
    std::string calssl = "com.game.common.KiroMainActivity";
    bool hasMore = false;
    bool isApplication = false;
    bool hasInsert_Seconds = true;
    int ggtype = 0;
    int startAdtime = 0;
    gnhw Locale_area = gnhw::EN;
    bool isGuoNei = false;
    static inline Ref<ADManager> _instance;
    AdAction action;
    AdAction falsecb;
    float insertTimeCount = 0;
    int insertTimeLimit = 0;
    Ref<SceneObject> logoimg;
    float bannertimejg = 15;
    float bjgcount = 0;
    float inserttime = 60;
    float insertcount = 0;
    Ref<SceneObject> insertobj, banerobj, videoobj, entergameCenter, native, nativeImg, fullScreenVideo;
    float insertdelay = 0;
    AdAction evgcsuccb;
    AdTextAction snircb;
    int ADIndex = 0;
    AdAction exitcb;

    // --- requests --------------------------------------------------------------------------------
    void showBanner();
    void showInsert();
    void showInsertCloseSize(int size);
    void showFullScreenVideo();
    void showVideo(AdAction action1, AdAction falsecb);
    // The listener must be a component: it is held by checked handle. Any other is not kept.
    void showVideo(ADCallback* adc, int index);
    void showNativeImage(AdTextAction rcb);
    void nativeImageBtnClicked();
    void showNative(int x, int y, int size);
    void hideNative();
    void enterZunaGameCenter(AdAction succcb);
    void onEvent(const std::string& str);
    void yizc();
    void more();
    void showslts(int age, const std::string& content);
    void exitGame();
    void reigstExitCb(AdAction ecb);
    void androidToast(const std::string& str);
    // Runs `acb` once after `time` seconds of real time. A callback already pending keeps its
    // first entry; the second registration is refused with a log line.
    void setTimeOut(AdAction acb, float time);
    int getGGType();
    void logo();

    // --- messages from the host ------------------------------------------------------------------
    void onVideoShow();
    void onVideoComplete();
    void onVideoFailed();
    void onVideoClose();
    // The native-ad data; a message without a string, or with something else, reads as none.
    void onRetrurnBtnStr(const Value& str);
    void enterZunaGameCenterSucccess();
    void kiroExitGame();

    // The listener of the pending rewarded video, or nullptr (also once its owner is gone).
    ADCallback* adcallback();

    static void describe(TypeBuilder<ADManager>& type);

private:
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

    void findPlaceholders();
    void moveBannerToBottom();
    void startLogo();
    bool requestInterstitial(std::string_view hostMethod, std::optional<int> size);
    void rewardNow();
    void runCountdowns(float seconds);
    void toast(const char* domestic, const char* international);

    // A call of a static method of the host class; false (with a log line) when it failed or no
    // bridge is there.
    template <class... A>
    bool callHost(std::string_view method, A&&... args);
    // Runs a stored callback unless it is unset; one whose owner has gone is cleared with a log
    // line instead. `role` names it in that line.
    template <class... Args, class... Given>
    bool runHeld(HeldCallback<Args...>& held, std::string_view role, Given&&... args);

    Ref<Component> m_listenerOwner;
    ADCallback* m_listener = nullptr;
    std::vector<std::uint64_t> m_snapshot;   // the serials of `times` when this frame's pass began
    std::uint64_t m_nextSerial = 1;
};

}  // namespace zandor
