#pragma once

#include "platform/core/World.h"
#include "platform/host/HostMessageQueue.h"
#include "platform/host/HostSettings.h"
#include "platform/host/NativeBridge.h"

#include <memory>
#include <string>

namespace zandor {

class Button;
class CanvasGroup;
class HostOverlay;
class LoopbackFileServer;
class Text;

// The phone's host as the desktop plays it. It answers the ad level and the language code from
// the settings and shows what a phone's host would, as clearly labelled placeholders: a banner
// strip at the bottom edge, an interstitial (and a full-screen video) with a close button, a
// rewarded video with a countdown, toasts, the exit dialog and a game-centre panel. They are UI
// objects on a canvas above every other (kept across scene loads), drawn and clicked like the
// game's own, and they run on real time, so they go on while the game is paused. What a desktop
// cannot do (events, the age notice, host-drawn native ads) is logged.
//
// A native-ad request is answered with an ad of its own whose pictures it serves itself, from the
// files of content/host/native/, over a loopback HTTP server started on the first request; the
// settings' `nativeAd` replaces that answer.
class StandInHost final : public NativeBridge {
public:
    // How long the rewarded video plays and a toast stays before it fades, in seconds.
    static constexpr double kVideoSeconds = 5;
    static constexpr double kToastSeconds = 2;
    static constexpr double kToastFadeSeconds = 0.5;

    // Builds the overlay in `world`; the settings are read at each call, so they may change.
    StandInHost(World& world, const HostSettings& settings);
    ~StandInHost() override;
    StandInHost(const StandInHost&) = delete;
    StandInHost& operator=(const StandInHost&) = delete;

    bool callStatic(std::string_view className, std::string_view method,
                    std::span<const HostArgument> arguments) override;
    std::optional<int> queryActivity(std::string_view method) override;
    void takeMessages(std::vector<HostMessage>& into) override;

    // True once the player confirmed the exit dialog and "kiroExitGame" has been taken for
    // delivery: the front end quits after the frame that delivered it.
    bool quitRequested() const { return m_quitRequested; }

    // The overlay's parts by name, for tests and screenshots: "Banner", "Interstitial",
    // "RewardedVideo", "Toast", "ExitDialog", "GameCentre".
    SceneObject* part(std::string_view name) const;

    // Moves the placeholders on; the overlay's component calls it every frame.
    void update();

private:
    friend class HostOverlay;

    void showRewardedVideo();
    void endRewardedVideo(const char* message);
    void showToast(const std::string& text);
    void openPage(const std::string& url, const char* what);
    void answerNativeAd();
    // The data of the host's own native ad, its pictures on the loopback server; empty when the
    // server cannot run.
    std::string ownNativeAd();
    void post(const char* method) { m_messages.post({method, std::nullopt}); }
    void build();

    World& m_world;
    const HostSettings& m_settings;
    HostMessageQueue m_messages;
    bool m_exitConfirmed = false;
    bool m_quitRequested = false;

    Ref<SceneObject> m_canvas;
    Ref<SceneObject> m_banner, m_interstitial, m_video, m_toast, m_exitDialog, m_gameCentre;
    Ref<Text> m_interstitialLabel, m_videoCountdown, m_toastText;
    Ref<CanvasGroup> m_toastGroup;
    Ref<HostOverlay> m_overlay;
    double m_videoEnds = -1;   // real time; below 0 when no video plays
    double m_toastShown = -1;  // real time the toast appeared; below 0 when none is shown
    std::unique_ptr<LoopbackFileServer> m_imageServer;
};

}  // namespace zandor
