/*
 * Builds every placeholder once, hidden, and afterwards only switches the parts on and off and
 * changes their texts. Calls come in through callStatic(), which picks the part by method name;
 * what the player or the clock does to it is posted to m_messages and leaves through
 * takeMessages(). The rewarded video and the toast each hold one real-time stamp, negative while
 * idle, which update() checks when HostOverlay steps it. The world owns the overlay, so host and
 * overlay can go in either order: the destructor detaches the component, and callStatic() refuses
 * once m_canvas is empty.
 */
#include "platform/host/StandInHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/data/Resources.h"
#include "platform/device/Device.h"
#include "platform/host/LoopbackFileServer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Text.h"

namespace zandor {

// Steps the stand-in host every frame, whatever the time scale. It lives on the overlay's canvas,
// so it goes when the world does; the host lets go of it when it goes first.
class HostOverlay final : public Component {
public:
    // Set by build() and cleared by the host's destructor; null means the host went first and
    // there is nothing left to step.
    StandInHost* host = nullptr;

    static void describe(TypeBuilder<HostOverlay>& type) { type.named("HostOverlay"); }

protected:
    void onFrame() override {
        if (host) host->update();
    }
};

namespace {

// Above every canvas of the game.
constexpr int kOverlaySortOrder = 30000;
constexpr Color kPanel{0.05f, 0.05f, 0.1f, 0.92f};
constexpr Color kBannerColor{0.85f, 0.55f, 0.1f, 1};
constexpr Color kButtonColor{0.25f, 0.45f, 0.85f, 1};
constexpr const char* kLabelPrefix = "[stand-in host] ";

// Where both anchors are the same point, `size` is the whole size; where they span the parent, it
// is added to the parent's extent. The banner's anchors {0, 0} to {1, 0} with size {0, 64}
// therefore give a strip of full width and height 64.
RectLayout& place(SceneObject& object, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
    RectLayout& layout = object.addComponent<RectLayout>();
    layout.setAnchors(anchorMin, anchorMax);
    layout.setPivot(pivot);
    layout.setAnchoredPosition(position);
    layout.setSizeDelta(size);
    return layout;
}

// A rect that fills its parent.
SceneObject& filling(World& world, const std::string& name, SceneObject& parent) {
    SceneObject& object = world.createObject(name, &parent);
    place(object, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    return object;
}

// `takesPointer` decides whether the picture stops touches or lets them through to what lies
// behind, so a screen that must block the game passes true.
Image& backdrop(SceneObject& object, Color color, bool takesPointer) {
    Image& image = object.addComponent<Image>();
    image.color = color;
    image.setTakesPointer(takesPointer);
    return image;
}

// The text is centred on one anchor point of the parent. It takes no pointer, so a click on a
// button's caption lands on the button's own backdrop.
Text& label(World& world, SceneObject& parent, const std::string& text, int fontSize, Vec2 anchor, Vec2 size) {
    SceneObject& object = world.createObject("Label", &parent);
    place(object, anchor, anchor, {0.5f, 0.5f}, {0, 0}, size);
    Text& t = object.addComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.alignment = TextAlignment::MiddleCenter;
    t.setTakesPointer(false);
    return t;
}

void button(World& world, SceneObject& parent, const std::string& name, const std::string& text, Vec2 anchor,
            std::function<void()> onClick) {
    SceneObject& object = world.createObject(name, &parent);
    place(object, anchor, anchor, {0.5f, 0.5f}, {0, 0}, {260, 70});
    backdrop(object, kButtonColor, true);
    object.addComponent<Button>().addClickListener(std::move(onClick));
    label(world, object, text, 26, {0.5f, 0.5f}, {260, 70});
}

// A dialog in the middle of the screen over a dimmed game that takes no touches meanwhile.
SceneObject& dialog(World& world, SceneObject& canvas, const std::string& name, const std::string& title) {
    SceneObject& screen = filling(world, name, canvas);
    backdrop(screen, {0, 0, 0, 0.6f}, true);
    // build() finds this object again through child("Box") to hang the buttons on it and
    // dereferences the result, so the name must stay the same in both places.
    SceneObject& box = world.createObject("Box", &screen);
    place(box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {720, 320});
    backdrop(box, kPanel, true);
    // The title sits in the upper half, at 0.75, because build() places the dialog's buttons at
    // height 0.25.
    label(world, box, kLabelPrefix + title, 30, {0.5f, 0.75f}, {700, 80});
    return screen;
}

// Lists arguments for the log: the number 10 and the string abc read as 10, "abc".
std::string argumentText(std::span<const HostArgument> arguments) {
    std::string text;
    for (const HostArgument& a : arguments) {
        // The text is empty only before the first argument, because a number adds at least one
        // digit and a string at least its quotes, so even an empty string is followed by a
        // separator.
        text += text.empty() ? "" : ", ";
        // Whatever is not an integer must be a string: std::get throws on a further kind of
        // argument, so a new one needs its own branch here.
        if (const auto* n = std::get_if<std::int32_t>(&a)) text += std::to_string(*n);
        else text += '"' + std::get<std::string>(a) + '"';
    }
    return text;
}

}  // namespace

StandInHost::StandInHost(World& world, const HostSettings& settings) : m_world(world), m_settings(settings) {
    build();
}

// The overlay outlives the host when the host goes first, and its component would go on calling
// update() on a destroyed object.
StandInHost::~StandInHost() {
    if (m_overlay) m_overlay->host = nullptr;
}

void StandInHost::build() {
    World& w = m_world;
    SceneObject& canvas = w.createObject("HostOverlay");
    // build() runs only from the constructor, so an overlay lost to a scene load would not be made
    // again.
    w.keepAcrossLoads(canvas);
    Canvas& c = canvas.addComponent<Canvas>();
    c.referenceResolution = {1280, 720};
    c.sortOrder = kOverlaySortOrder;
    m_overlay = &canvas.addComponent<HostOverlay>();
    m_overlay->host = this;
    // part() and callStatic() test this reference to learn whether the overlay still exists.
    m_canvas = &canvas;

    // The banner lets touches through: it would cover the lowest buttons of the game's screens.
    SceneObject& banner = w.createObject("Banner", &canvas);
    place(banner, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 64});
    backdrop(banner, kBannerColor, false);
    label(w, banner, std::string(kLabelPrefix) + "AD BANNER", 28, {0.5f, 0.5f}, {900, 60});
    m_banner = &banner;

    SceneObject& interstitial = filling(w, "Interstitial", canvas);
    backdrop(interstitial, kPanel, true);
    m_interstitialLabel = &label(w, interstitial, "", 40, {0.5f, 0.6f}, {1100, 100});
    // The listener reads m_interstitial when it is clicked, not here, so it can be installed
    // before the member is assigned. The other buttons rely on the same.
    button(w, interstitial, "Close", "Close", {0.9f, 0.9f}, [this] { m_interstitial->setActive(false); });
    m_interstitial = &interstitial;

    SceneObject& video = filling(w, "RewardedVideo", canvas);
    backdrop(video, kPanel, true);
    label(w, video, std::string(kLabelPrefix) + "REWARDED VIDEO", 40, {0.5f, 0.65f}, {1100, 100});
    m_videoCountdown = &label(w, video, "", 32, {0.5f, 0.5f}, {800, 60});
    // Closing early posts onVideoClose where a full run posts onVideoComplete. Both go through
    // endRewardedVideo(), so one video reports just one of them.
    button(w, video, "Close", "Close (no reward)", {0.9f, 0.9f}, [this] { endRewardedVideo("onVideoClose"); });
    m_video = &video;

    SceneObject& exitDialog = dialog(w, canvas, "ExitDialog", "Leave the game?");
    SceneObject& exitBox = *exitDialog.child("Box");
    button(w, exitBox, "Confirm", "Leave", {0.3f, 0.25f}, [this] {
        m_exitDialog->setActive(false);
        // Confirming does not quit by itself: takeMessages() waits until the message posted below
        // has been handed over.
        m_exitConfirmed = true;
        post("kiroExitGame");
    });
    button(w, exitBox, "Cancel", "Stay", {0.7f, 0.25f}, [this] { m_exitDialog->setActive(false); });
    m_exitDialog = &exitDialog;

    SceneObject& gameCentre = dialog(w, canvas, "GameCentre", "GAME CENTRE");
    SceneObject& centreBox = *gameCentre.child("Box");
    button(w, centreBox, "Enter", "Enter", {0.3f, 0.25f}, [this] {
        m_gameCentre->setActive(false);
        post("enterZunaGameCenterSucccess");
    });
    button(w, centreBox, "Cancel", "Close", {0.7f, 0.25f}, [this] { m_gameCentre->setActive(false); });
    m_gameCentre = &gameCentre;

    // Last, so a toast shows above a dialog.
    SceneObject& toast = w.createObject("Toast", &canvas);
    place(toast, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 96}, {820, 64});
    backdrop(toast, {0, 0, 0, 0.8f}, false);
    m_toastText = &label(w, toast, "", 26, {0.5f, 0.5f}, {800, 60});
    m_toastGroup = &toast.addComponent<CanvasGroup>();
    m_toast = &toast;

    // Hidden only now that each part has its children; from here on showing a part is a single
    // setActive(true).
    for (SceneObject* part : {&banner, &interstitial, &video, &exitDialog, &gameCentre, &toast}) part->setActive(false);
}

SceneObject* StandInHost::part(std::string_view name) const {
    return m_canvas ? m_canvas->child(name) : nullptr;
}

// Dispatches on the method name alone; the class name only appears in the log. False means an
// unknown method or an overlay that is gone. True means the name is known, not that something was
// shown: a page without an address and a video that fails to load return true as well.
bool StandInHost::callStatic(std::string_view className, std::string_view method,
                             std::span<const HostArgument> arguments) {
    if (!m_canvas) return false;
    // A missing argument or a number reads as an empty string, so androidToast without a text
    // shows an empty toast instead of failing.
    auto textAt = [&](std::size_t i) -> std::string {
        const auto* s = i < arguments.size() ? std::get_if<std::string>(&arguments[i]) : nullptr;
        return s ? *s : std::string();
    };
    if (method == "showBanner") {
        m_banner->setActive(true);
    } else if (method == "showInsert" || method == "showInsertSzie" || method == "FullScreenVideo") {
        // Both kinds of ad share one screen and differ only in the label, so a second request
        // while it is open just replaces the text.
        m_interstitialLabel->text = std::string(kLabelPrefix) + (method == "FullScreenVideo" ? "FULL-SCREEN VIDEO AD" : "INTERSTITIAL AD");
        m_interstitial->setActive(true);
    } else if (method == "showVideo") {
        showRewardedVideo();
    } else if (method == "androidToast") {
        showToast(textAt(0));
    } else if (method == "exitGame") {
        m_exitDialog->setActive(true);
    } else if (method == "enterZunaGameCenter") {
        m_gameCentre->setActive(true);
    } else if (method == "yszc") {
        openPage(m_settings.privacyPolicyUrl, "privacy-policy");
    } else if (method == "more") {
        openPage(m_settings.moreGamesUrl, "more-games");
    } else if (method == "showNativeImage_self") {
        answerNativeAd();
    } else if (method == "nativeImageBtnClicked_self") {
        showToast(std::string(kLabelPrefix) + "native ad clicked: the advertiser's page would open");
    } else if (method == "onEvent" || method == "slts" || method == "showNative" || method == "hideNative") {
        // These names are listed so that they count as known and succeed; without this branch they
        // would fall into the one below and return false.
        Log::write("Stand-in host: " + std::string(method) + "(" + argumentText(arguments) +
                   ") has nothing to show on a desktop");
    } else {
        Log::write("Stand-in host: " + std::string(className) + " has no method " + std::string(method));
        return false;
    }
    return true;
}

std::optional<int> StandInHost::queryActivity(std::string_view method) {
    if (method == "getGGtype") return m_settings.adLevel;
    if (method == "getLanguageType") return m_settings.languageCode;
    Log::write("Stand-in host: the activity has no method " + std::string(method));
    return std::nullopt;
}

void StandInHost::takeMessages(std::vector<HostMessage>& into) {
    m_messages.takeAll(into);
    // Having confirmed is not enough: the player may click after this frame's messages were taken,
    // and quitting then would drop kiroExitGame before its delivery. Once raised, the request is
    // not withdrawn.
    if (m_exitConfirmed && std::any_of(into.begin(), into.end(), [](const HostMessage& m) { return m.method == "kiroExitGame"; }))
        m_quitRequested = true;
}

void StandInHost::showRewardedVideo() {
    // Checked before anything is shown, so with this setting each request gets onVideoFailed and
    // neither onVideoShow nor an ending.
    if (m_settings.adsFail) {
        Log::write("Stand-in host: no rewarded video to show (--ads-fail)");
        post("onVideoFailed");
        return;
    }
    if (m_videoEnds >= 0) return;   // one video at a time, as a phone plays them
    // The end is fixed at the start: a video begun at real time 100 ends at 105, however many
    // frames lie between.
    m_videoEnds = m_world.time().realTime() + kVideoSeconds;
    m_video->setActive(true);
    post("onVideoShow");
    // Fills in the countdown at once; until the next step the label would still hold the last
    // video's text.
    update();
}

// Clearing m_videoEnds makes the ending happen once: a Close click and the countdown running out
// may both arrive, but the second finds no video and posts nothing.
void StandInHost::endRewardedVideo(const char* message) {
    if (m_videoEnds < 0) return;
    m_videoEnds = -1;
    m_video->setActive(false);
    post(message);
}

// There is one toast, so a new text replaces the one on show and restarts its time. The alpha is
// reset because the previous toast may have been caught in the middle of its fade.
void StandInHost::showToast(const std::string& text) {
    m_toastText->text = text;
    m_toastShown = m_world.time().realTime();
    m_toastGroup->setAlpha(1);
    m_toast->setActive(true);
}

// `what` only names the page in the log. A missing address or device is logged and not reported
// back to callStatic().
void StandInHost::openPage(const std::string& url, const char* what) {
    if (url.empty()) {
        Log::write(std::string("Stand-in host: no ") + what + " page is set (see --help)");
        return;
    }
    Device* device = m_world.service<Device>();
    if (!device) {
        Log::write(std::string("Stand-in host: no device to open the ") + what + " page " + url);
        return;
    }
    device->openUrl(url);
}

// The request is answered even when the host's own ad cannot be served; the data is then empty. A
// configured answer is sent as it stands, without starting the server.
void StandInHost::answerNativeAd() {
    std::string data = m_settings.nativeAd ? *m_settings.nativeAd : ownNativeAd();
    m_messages.post({"onRetrurnBtnStr", std::move(data)});
}

std::string StandInHost::ownNativeAd() {
    // The fixed pictures of the stand-in's ad, read once; tools/make_ad_images.py makes them.
    static constexpr const char* kPictures[] = {"logo.png", "main.png", "icon.png"};
    // The pictures are read into memory on the first request, so later changes on disk are not
    // seen. A server that could not listen is kept too and not built again.
    if (!m_imageServer) {
        LoopbackFileServer::Files files;
        const std::filesystem::path folder = Resources::global().contentRoot() / "host" / "native";
        for (const char* name : kPictures) {
            std::ifstream in(folder / name, std::ios::binary);
            if (!in) {
                Log::write("Stand-in host: " + (folder / name).string() + " cannot be read; its ad shows without it");
                continue;
            }
            // Stream-buffer iterators copy the bytes unformatted, where formatted reading would
            // skip whitespace bytes inside the picture; the empty braces are the end iterator.
            files[name] = {"image/png", std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {})};
        }
        m_imageServer = std::make_unique<LoopbackFileServer>(std::move(files));
    }
    if (!m_imageServer->listening()) return {};
    // Each entry is a key, a comma and its value, with semicolons between entries. The three
    // addresses are listed even if a picture was skipped above.
    return "clickBnText,Play now;logo," + m_imageServer->url("logo.png") + ";img," + m_imageServer->url("main.png") +
           ";icon," + m_imageServer->url("icon.png");
}

void StandInHost::update() {
    const double now = m_world.time().realTime();
    if (m_videoEnds >= 0) {
        double left = m_videoEnds - now;
        if (left <= 0) {
            endRewardedVideo("onVideoComplete");
        } else {
            char text[64];
            // Rounded up, so 4.2 seconds left reads 5 and 0.3 reads 1; the countdown does not show
            // 0 while the video still plays.
            std::snprintf(text, sizeof text, "Reward in %d s", static_cast<int>(std::ceil(left)));
            // Assigned only when the whole second changes, not on each frame.
            if (m_videoCountdown->text != text) m_videoCountdown->text = text;
        }
    }
    if (m_toastShown >= 0) {
        double age = now - m_toastShown;
        // With 2 seconds of full display and 0.5 of fading, an age of 2.25 gives alpha 1 - 0.25 /
        // 0.5 = 0.5, and from 2.5 on the toast is hidden. Testing the end first keeps the alpha
        // below from going negative.
        if (age >= kToastSeconds + kToastFadeSeconds) {
            m_toastShown = -1;
            m_toast->setActive(false);
        } else if (age > kToastSeconds) {
            m_toastGroup->setAlpha(static_cast<float>(1 - (age - kToastSeconds) / kToastFadeSeconds));
        }
    }
}

}  // namespace zandor
