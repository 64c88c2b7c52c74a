/*
 * Turns the game's ad requests into static calls on the host class and routes the host's later
 * messages back to whoever asked. A request stores its callback or listener first and then goes
 * through callHost; a message reaches a callback through runHeld and a listener through
 * adcallback, which both check that the owner still exists. The ad level `ggtype` gates most ad
 * requests: at 0 they stop with a log line, and a rewarded video pays out at once. onCreate
 * settles the market before it asks for the level, onStart derives the interstitial gap from that
 * level, and onFrame then drives the timers.
 */
#include "game/ads/ADManager.h"

#include <algorithm>
#include <array>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/host/HostSettings.h"
#include "platform/host/NativeBridge.h"
#include "platform/ui/RectLayout.h"

namespace zandor {

namespace {

// The interstitial gap in seconds for the ad levels that fix one (1, 2, 3).
std::optional<int> gapForLevel(int level) {
    switch (level) {
        case 1: return 60;
        case 2: return 30;
        case 3: return 1;
        // Other levels, 0 included, fix no gap, so onStart leaves `insertTimeLimit` as it was set.
        default: return std::nullopt;
    }
}

}  // namespace

void describeEnum(TypeBuilder<gnhw>& type) {
    type.named("gnhw").enumerator("EN", gnhw::EN).enumerator("CN", gnhw::CN).enumerator("APP", gnhw::APP);
}

// --- lifecycle ---------------------------------------------------------------------------------------

void ADManager::onCreate() {
    Log::write("===awake==");
    // The test also passes over the case where the reference already points at this manager, which
    // must not destroy itself.
    if (_instance && _instance.get() != this) {
        // A copy that is going away asks the host nothing and takes no step before it goes.
        setEnabled(false);
        world().destroy(object());
        return;
    }
    _instance = this;
    world().keepAcrossLoads(object());
    // The command line may ship the build to the other market than the scene says.
    if (const HostSettings* settings = world().service<HostSettings>(); settings && settings->market)
        Locale_area = *settings->market == HostMarket::Domestic ? gnhw::CN : gnhw::EN;
    // Comes after the command-line override and before getGGType, which reads `isGuoNei`. The test
    // is against EN, so APP counts as domestic just as CN does.
    isGuoNei = Locale_area != gnhw::EN;
    ggtype = getGGType();
}

void ADManager::onDestroy() {
    // The comparison keeps a departing copy from clearing the reference to the manager that
    // stayed.
    if (_instance.get() == this) _instance.reset();
}

void ADManager::onStart() {
    Log::write("===Start==");
    // Depends on the level read in onCreate. A domestic level 2 gives 30 seconds; outside the
    // domestic market an answered query makes the level 3, which gives 1 second.
    if (auto gap = gapForLevel(ggtype)) insertTimeLimit = *gap;
    // Fills `banerobj` and `logoimg`, which the next two steps read, so it has to run before them.
    findPlaceholders();
    moveBannerToBottom();
    if (!isApplication) startLogo();
    // Asks for the first banner at once; without this it would wait until the timer in onFrame
    // reaches `bannertimejg`.
    showBanner();
}

void ADManager::findPlaceholders() {
    SceneObject* canvas = object().child("Canvas_AD");
    std::string missing;
    auto find = [&](Ref<SceneObject>& into, std::string_view path) {
        SceneObject* found = canvas ? canvas->findDescendant(path) : nullptr;
        // Stored even when nothing was found, so a reference that was set beforehand is replaced
        // by null.
        into = found;
        if (!found) missing += (missing.empty() ? "" : ", ") + std::string(path);
    };
    find(logoimg, "Image");
    find(native, "ADTest/native");
    find(nativeImg, "ADTest/nativeImg");
    find(insertobj, "ADTest/InsertTest");
    find(banerobj, "ADTest/bannerTest");
    find(videoobj, "ADTest/videoTest");
    find(fullScreenVideo, "ADTest/InsertVideo");
    find(entergameCenter, "ADTest/gameCenterDialog");
    // Without the canvas all eight lookups fail, so one line about the canvas stands in for the
    // list of paths.
    if (!canvas)
        Log::write(object().path() + ": ADManager has no child Canvas_AD; the banner placeholder and the logo are left alone");
    else if (!missing.empty())
        Log::write(object().path() + "/Canvas_AD lacks " + missing + "; what is missing is left alone");
}

void ADManager::moveBannerToBottom() {
    SceneObject* banner = banerobj.get();
    if (!banner) return;
    auto* rect = banner->getComponent<RectLayout>();
    if (!rect) {
        Log::write(banner->path() + ": bannerTest has no rect; it stays where it is");
        return;
    }
    // Its centre half its own height above the bottom edge: the strip sits on the edge.
    Vec2 min = rect->anchorMin(), max = rect->anchorMax();
    float height = rect->sizeDelta().y;
    // Only the vertical values change; the horizontal anchors, pivot and position are written back
    // as read. With a height of 100 the pivot lands at y 50, so the strip reaches from 0 to 100
    // above the parent's bottom edge.
    rect->setAnchors({min.x, 0}, {max.x, 0});
    rect->setPivot({rect->pivot().x, 0.5f});
    rect->setAnchoredPosition({rect->anchoredPosition().x, height / 2});
}

void ADManager::startLogo() {
    SceneObject* image = logoimg.get();
    if (!image) return;
    if (isGuoNei) {
        image->setActive(true);
        // The timed call goes by name, so this string must stay equal to the one registered for
        // logo in describe.
        callLater("logo", 2.5f);
    } else {
        image->setActive(false);
    }
}

void ADManager::logo() {
    // The reference is tested again because the image may have been destroyed during the 2.5
    // seconds.
    if (SceneObject* image = logoimg.get()) image->setActive(false);
}

void ADManager::onFrame() {
    const Time& time = world().time();
    float real = time.unscaledDeltaTime();
    // Zero or less means that no delayed request is waiting. Once the value has crossed zero the
    // block is skipped until someone writes a new delay, so one delay makes one request.
    if (insertdelay > 0) {
        insertdelay -= time.deltaTime();
        if (insertdelay <= 0) {
            // This request still has to pass the level and the gap. It runs before the gap is
            // lowered for this frame, so a gap with a sliver left refuses it, and the delay is
            // spent all the same.
            showInsert();
            Log::write("===================");
        }
    }
    // The count may end slightly below zero, which reads as expired because requestInterstitial
    // refuses only values above zero.
    if (insertTimeCount > 0) insertTimeCount -= real;
    bjgcount += real;
    if (bannertimejg <= bjgcount) {
        // Restarts from zero instead of subtracting the period, so the overshoot is lost: reaching
        // 15.2 against a period of 15 starts the next round at 0, not 0.2.
        bjgcount = 0;
        showBanner();
    }
    if (!isGuoNei && hasInsert_Seconds) {
        insertcount += real;
        if (inserttime <= insertcount) {
            // Reset before the request and whatever its outcome, so an automatic interstitial
            // refused by the gap waits a whole `inserttime` for its next turn.
            insertcount = 0;
            showInsert();
        }
    }
    runCountdowns(real);
}

// The entries pending when the pass begins are counted down in order; the bound is the smaller of
// the snapshot and the table as it is now, so each callback fired ends the pass one entry earlier
// (the skipped entries go on next frame), and entries added by a callback wait for the next frame.
// An entry leaves the table before its callback runs, so the callback may register itself again.
void ADManager::runCountdowns(float seconds) {
    m_snapshot.clear();
    for (const Countdown& entry : times) m_snapshot.push_back(entry.serial);
    // With A, B and C all due, A fires and leaves two entries, B fires at index 1 and leaves one,
    // and index 2 then fails the size test, so C is neither counted down nor fired until the next
    // frame.
    for (std::size_t i = 0; i < m_snapshot.size() && i < times.size(); ++i) {
        // Searched by serial because an erased entry shifts the positions after it, and a callback
        // that registers a countdown may reallocate the table.
        auto entry = std::find_if(times.begin(), times.end(),
                                  [serial = m_snapshot[i]](const Countdown& c) { return c.serial == serial; });
        if (entry == times.end()) continue;
        entry->secondsLeft -= seconds;
        if (entry->secondsLeft > 0) continue;
        // Moved into a local first, since erasing destroys the entry and the callback must outlive
        // it.
        AdAction callback = std::move(entry->callback);
        times.erase(entry);
        runHeld(callback, "countdown");
    }
}

// --- the host ------------------------------------------------------------------------------------------

template <class... A>
bool ADManager::callHost(std::string_view method, A&&... args) {
    std::array<HostArgument, sizeof...(A)> arguments{HostArgument(std::forward<A>(args))...};
    // The bridge is looked up for each call and not cached. A missing bridge and a failed call
    // both end in the log line and false; nothing is queued or retried.
    NativeBridge* bridge = world().service<NativeBridge>();
    if (bridge && bridge->callStatic(calssl, method, arguments)) return true;
    Log::write(object().path() + ": the host call " + calssl + "." + std::string(method) +
               (bridge ? " failed" : " was not made: no native bridge"));
    return false;
}

// Returns true only if the callback ran; an unset one gives false without a log line. The stored
// callback is not cleared after running, so a second message of the same kind runs it again until
// a new request replaces it.
template <class... Args, class... Given>
bool ADManager::runHeld(HeldCallback<Args...>& held, std::string_view role, Given&&... args) {
    if (!held) return false;
    if (held.ownerGone()) {
        Log::write(object().path() + ": the " + std::string(role) + " callback " + held.name() +
                   " is dropped: its owner is gone");
        // Clearing it frees what the function captured and makes later messages find it unset, so
        // the log line is not repeated.
        held = {};
        return false;
    }
    // A copy runs, so that the callback may replace what is stored (a new request of its kind).
    HeldCallback<Args...> running = held;
    running(std::forward<Given>(args)...);
    return true;
}

int ADManager::getGGType() {
    NativeBridge* bridge = world().service<NativeBridge>();
    std::optional<int> answer = bridge ? bridge->queryActivity("getGGtype") : std::nullopt;
    if (!answer) {
        Log::write(object().path() + ": the host activity did not answer getGGtype" +
                   (bridge ? "" : " (no native bridge)") + "; the ad level stays " + std::to_string(ggtype));
        // This path skips the market rule below, so without an answer the level stays as set even
        // outside the domestic market.
        return ggtype;
    }
    ggtype = *answer;
    // Applied to whatever the host answered: a 0 outside the domestic market becomes 3, which
    // keeps ads on there.
    if (!isGuoNei) ggtype = 3;
    Log::write("==ggtype==" + std::to_string(ggtype));
    return ggtype;
}

// --- requests ------------------------------------------------------------------------------------------

void ADManager::showBanner() {
    if (ggtype == 0) {
        Log::write("==ggtype=0=");
        return;
    }
    Log::write("==showBanner==");
    callHost("showBanner");
}

// The shared gate for both kinds of interstitial: first the level, then the gap, then the host
// call. False covers a refusal as well as a failed call.
bool ADManager::requestInterstitial(std::string_view hostMethod, std::optional<int> size) {
    if (ggtype == 0) {
        Log::write("==ggtype == 0==");
        return false;
    }
    if (insertTimeCount > 0) {
        // The Chinese text says that the interstitial gap is not over yet; the seconds left follow
        // it.
        Log::write("==插屏间隔未到==" + shortestText(insertTimeCount));
        return false;
    }
    // The gap starts before the host is called, so a failed call still starts it.
    insertTimeCount = static_cast<float>(insertTimeLimit);
    Log::write("==showInsert==");
    return size ? callHost(hostMethod, static_cast<std::int32_t>(*size)) : callHost(hostMethod);
}

void ADManager::showInsert() { requestInterstitial("showInsert", std::nullopt); }

// The string goes to the host as the method name, so its spelling here has to match the host's.
void ADManager::showInsertCloseSize(int size) { requestInterstitial("showInsertSzie", size); }

void ADManager::showFullScreenVideo() {
    // Only the level is tested: the interstitial gap neither blocks this video nor is restarted by
    // it.
    if (ggtype == 0) {
        Log::write("==ggtype == 0==");
        return;
    }
    Log::write("====unit=====showFullScreenVideo");
    callHost("FullScreenVideo");
}

void ADManager::showVideo(AdAction action1, AdAction falsecb_) {
    // Both callbacks are stored before the level is tested, because rewardNow runs `action` before
    // this method returns.
    action = std::move(action1);
    falsecb = std::move(falsecb_);
    if (ggtype != 0) {
        Log::write("==showVideo==");
        callHost("showVideo");
    } else {
        rewardNow();
    }
}

void ADManager::showVideo(ADCallback* adc, int index) {
    // onVideoComplete prefers `action` to the listener, so one left from an earlier request would
    // take this reward.
    action = {};
    Log::write("==showVideo==");
    ADIndex = index;
    m_listener = adc;
    // The cast finds the component part of the same object. The raw listener pointer cannot tell
    // when that object is destroyed, so this handle is kept beside it for adcallback to test.
    m_listenerOwner = dynamic_cast<Component*>(adc);
    if (adc && !m_listenerOwner) {
        Log::write(object().path() + ": a rewarded-video listener that is not a component cannot be held; none is kept");
        m_listener = nullptr;
    }
    if (ggtype != 0) {
        callHost("showVideo");
    } else {
        Log::write("==ggtype=0=");
        rewardNow();
    }
}

// With ads off a rewarded request is paid at once, as if the host had reported the video watched.
void ADManager::rewardNow() { onVideoComplete(); }

void ADManager::showNativeImage(AdTextAction rcb) {
    snircb = std::move(rcb);
    if (ggtype != 0) {
        Log::write("====unit=====showNativeImage");
        callHost("showNativeImage_self");
    } else {
        // With ads off the receiver is answered before this method returns, with an empty optional
        // in place of data.
        runHeld(snircb, "native-ad data", std::optional<std::string>());
        Log::write("==ggtype == 0==");
    }
}

void ADManager::nativeImageBtnClicked() {
    Log::write("====unit=====nativeImageBtnClicked");
    callHost("nativeImageBtnClicked_self");
}

void ADManager::showNative(int x, int y, int size) {
    if (ggtype == 0) {
        Log::write("==ggtype == 0==");
        return;
    }
    Log::write("====unit=====showNative");
    callHost("showNative", static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(size));
}

void ADManager::hideNative() {
    // Sent at level 0 as well, unlike showNative.
    Log::write("====unit=====hideNative");
    callHost("hideNative");
}

void ADManager::enterZunaGameCenter(AdAction succcb) {
    // Held until the host reports success; the message handler enterZunaGameCenterSucccess runs
    // it.
    evgcsuccb = std::move(succcb);
    callHost("enterZunaGameCenter");
}

void ADManager::onEvent(const std::string& str) {
    Log::write("====unit=====onEvent:" + str);
    callHost("onEvent", str);
}

void ADManager::yizc() {
    Log::write("==yszc==");
    callHost("yszc");
}

void ADManager::more() {
    Log::write("==more==");
    callHost("more");
}

void ADManager::showslts(int age, const std::string& content) {
    callHost("slts", static_cast<std::int32_t>(age), content);
}

void ADManager::exitGame() {
    // The outcome is ignored, so the exit request goes out even when the level or the gap refuses
    // the interstitial.
    showInsert();
    callHost("exitGame");
}

void ADManager::reigstExitCb(AdAction ecb) { exitcb = std::move(ecb); }

void ADManager::androidToast(const std::string& str) { callHost("androidToast", str); }

void ADManager::setTimeOut(AdAction acb, float time) {
    if (!acb) return;
    for (const Countdown& entry : times) {
        // Sameness rests on owner and name, not on the function: two different functions from one
        // owner under one name count as the same countdown, and the second is refused.
        if (entry.callback.sameAs(acb)) {
            Log::write(object().path() + ": the countdown " + acb.name() +
                       " is already pending; its first entry stays");
            return;
        }
    }
    // Serials grow by one and are not reused, which lets runCountdowns tell a new entry from an
    // old one. A time of zero or less fires when a later pass first reaches the entry.
    times.push_back({std::move(acb), time, m_nextSerial++});
}

// --- messages --------------------------------------------------------------------------------------------

ADCallback* ADManager::adcallback() {
    // Handlers fetch the listener here and not from `m_listener`, which could still point at a
    // destroyed object.
    if (m_listener && !m_listenerOwner) {
        Log::write(object().path() + ": the rewarded-video listener is dropped: its owner is gone");
        m_listener = nullptr;
    }
    return m_listener;
}

void ADManager::toast(const char* domestic, const char* international) {
    androidToast(isGuoNei ? domestic : international);
}

void ADManager::onVideoShow() {
    Log::write("==onVideoShow==");
    if (ADCallback* listener = adcallback()) listener->onVideoShow(ADIndex);
    toast("观看完整视频可获得奖励", "Watch the full video for a reward");
}

void ADManager::onVideoComplete() {
    // rewardNow comes through here too, so without a scene object of this name the reward is not
    // paid even with ads off.
    if (!world().findObject("ADManager")) {
        Log::write("ADManager");
        return;
    }
    Log::write("==onVideoComplete==");
    // The choice depends on `action` being set, not on its running: if its owner is gone, runHeld
    // drops it and the listener is not tried.
    if (action) {
        runHeld(action, "rewarded-video success");
    } else if (ADCallback* listener = adcallback()) {
        listener->onVideoComplete(ADIndex);
    }
    toast("成功获得奖励", "Reward for success");
}

void ADManager::onVideoFailed() {
    Log::write("==onVideoFailed==");
    // The listener is told before the failure callback runs; if both are set, both are called.
    if (ADCallback* listener = adcallback()) listener->onVideoFailed(ADIndex);
    runHeld(falsecb, "rewarded-video failure");
    toast("暂时无广告", "No advertising for the time being");
}

void ADManager::onVideoClose() {
    Log::write("==onVideoClose==");
    if (ADCallback* listener = adcallback()) listener->onVideoClose(ADIndex);
    // Closing shares the failure callback with onVideoFailed, so it cannot tell the two cases
    // apart.
    runHeld(falsecb, "rewarded-video failure");
    toast("未观看完整视频无法获得奖励", "No reward for not watching full video");
}

void ADManager::onRetrurnBtnStr(const Value& str) {
    runHeld(snircb, "native-ad data", str.asString());
}

void ADManager::enterZunaGameCenterSucccess() { runHeld(evgcsuccb, "game-centre success"); }

void ADManager::kiroExitGame() {
    Log::write("==kiroExitGame==");
    runHeld(exitcb, "exit");
}

// Host messages and timed calls find methods by these strings, so a handler renamed here no longer
// receives its message. The held callbacks and the countdown table are not registered;
// `pendingCountdowns` gives just the table's size.
void ADManager::describe(TypeBuilder<ADManager>& type) {
    type.named("ADManager")
        .field("calssl", &ADManager::calssl)
        .field("hasMore", &ADManager::hasMore)
        .field("isApplication", &ADManager::isApplication)
        .field("hasInsert_Seconds", &ADManager::hasInsert_Seconds)
        .field("ggtype", &ADManager::ggtype)
        .field("startAdtime", &ADManager::startAdtime)
        .field("Locale_area", &ADManager::Locale_area)
        .field("isGuoNei", &ADManager::isGuoNei)
        .staticField("_instance", &ADManager::_instance)
        .field("insertTimeCount", &ADManager::insertTimeCount)
        .field("insertTimeLimit", &ADManager::insertTimeLimit)
        .field("logoimg", &ADManager::logoimg)
        .field("bannertimejg", &ADManager::bannertimejg)
        .field("bjgcount", &ADManager::bjgcount)
        .field("inserttime", &ADManager::inserttime)
        .field("insertcount", &ADManager::insertcount)
        .field("insertobj", &ADManager::insertobj)
        .field("banerobj", &ADManager::banerobj)
        .field("videoobj", &ADManager::videoobj)
        .field("entergameCenter", &ADManager::entergameCenter)
        .field("native", &ADManager::native)
        .field("nativeImg", &ADManager::nativeImg)
        .field("fullScreenVideo", &ADManager::fullScreenVideo)
        .field("insertdelay", &ADManager::insertdelay)
        .field("ADIndex", &ADManager::ADIndex)
        .property<int>("pendingCountdowns", [](const ADManager& m) { return static_cast<int>(m.times.size()); })
        .method("showBanner", &ADManager::showBanner)
        .method("showInsert", &ADManager::showInsert)
        .method("showInsertCloseSize", &ADManager::showInsertCloseSize)
        .method("showFullScreenVideo", &ADManager::showFullScreenVideo)
        .method("nativeImageBtnClicked", &ADManager::nativeImageBtnClicked)
        .method("showNative", &ADManager::showNative)
        .method("hideNative", &ADManager::hideNative)
        .method("onEvent", &ADManager::onEvent)
        .method("yizc", &ADManager::yizc)
        .method("more", &ADManager::more)
        .method("showslts", &ADManager::showslts)
        .method("exitGame", &ADManager::exitGame)
        .method("androidToast", &ADManager::androidToast)
        .method("getGGType", &ADManager::getGGType)
        .method("logo", &ADManager::logo)
        .method("onVideoShow", &ADManager::onVideoShow)
        .method("onVideoComplete", &ADManager::onVideoComplete)
        .method("onVideoFailed", &ADManager::onVideoFailed)
        .method("onVideoClose", &ADManager::onVideoClose)
        .method("onRetrurnBtnStr", &ADManager::onRetrurnBtnStr)
        .method("enterZunaGameCenterSucccess", &ADManager::enterZunaGameCenterSucccess)
        .method("kiroExitGame", &ADManager::kiroExitGame);
}

}  // namespace zandor
