/*
 * Carries a native ad from request to picture. Activation or flushAd leads to iv, which asks the
 * ad manager for data; the answer comes back to onNativeData, which shows the body, hides the
 * bodies of other widgets found through the shared allAd map, fills the label and starts up to two
 * loadImg routines. Each routine waits for its download and then compares the answer count it
 * started with against m_answers, so a slow picture of an earlier ad cannot replace a newer one.
 */
#include "game/ads/Native_Selfad.h"

#include <memory>

#include "game/ads/ADManager.h"
#include "game/ads/NativeAdData.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/data/Texture.h"
#include "platform/device/ImageDownloader.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace zandor {

namespace {

// The index fills the upper 32 bits and the generation the lower ones: index 3 with generation 2
// gives 0x300000002. Handles that share an index but differ in generation so get separate entries.
std::uint64_t keyOf(const SceneObject& object) {
    HandleId id = object.handleId();
    return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
}

}  // namespace

bool Native_Selfad::imageGeshe(std::string_view gs) { return isAdImageUrl(gs); }

void Native_Selfad::onActivate() {
    Log::write("Native_Selfad=OnEnable");
    // try_emplace leaves an existing entry alone, so activating the same object again adds
    // nothing. It runs before the manager check, so a widget is listed even in a run without ads.
    allAd.try_emplace(keyOf(object()), Entry{&object(), this});
    if (!m_reports.manager(*this)) return;
    if (m_reports.present(bg != nullptr, *this, "bg")) bg->object().setActive(false);
    // The delayed request names iv by string; describe registers the method under that same name.
    if (isDelay)
        callLater("iv", 0.01f);
    else
        iv();
}

// Unlike an activation this neither hides the body nor delays, so the current ad stays up until
// new data arrives.
void Native_Selfad::flushAd() { iv(); }

void Native_Selfad::iv() {
    ADManager* ads = m_reports.manager(*this);
    if (!ads) return;
    // Held by checked handle: an answer that arrives after this widget has gone runs nothing.
    ads->showNativeImage(AdTextAction(*this, "Native_Selfad data",
                                      [this](const std::optional<std::string>& data) { onNativeData(data); }));
}

void Native_Selfad::onNativeData(const std::optional<std::string>& data) {
    // Leaving before the count rises keeps the ad on screen as it is, and downloads already
    // running for it may still land.
    if (!data || data->empty()) return;
    // Must rise before the routines below start, because each copies the count as its own mark.
    ++m_answers;
    if (m_reports.present(bg != nullptr, *this, "bg")) bg->object().setActive(true);
    const NativeAdData ad = parseNativeAdData(*data);
    hideOtherAds();
    if (m_reports.present(adtext != nullptr, *this, "adtext")) adtext->text = std::string(valueOf(ad, "clickBnText"));

    // These views point into the local map, which is gone once this method returns; the routines
    // outlive it, so each is given its own string.
    const std::string_view logoUrl = valueOf(ad, "logo");
    if (imageGeshe(logoUrl)) {
        Log::write(std::string(logoUrl));
        if (m_reports.present(logo != nullptr, *this, "logo")) startRoutine(loadImg(logo, std::string(logoUrl)));
    }
    // Both pictures go to bg, so only one is fetched and the main image wins: "a.webp" with icon
    // "b.png" loads the icon. When neither fits, bg keeps the sprite it has.
    const std::string_view img = valueOf(ad, "img"), icon = valueOf(ad, "icon");
    // The colon after "img" is the full-width one and the one after "icon" a plain one, as the
    // lines have always read.
    if (imageGeshe(img)) {
        Log::write("img：" + std::string(img));
        if (m_reports.present(bg != nullptr, *this, "bg")) startRoutine(loadImg(bg, std::string(img)));
    } else if (imageGeshe(icon)) {
        Log::write("icon:" + std::string(icon));
        if (m_reports.present(bg != nullptr, *this, "bg")) startRoutine(loadImg(bg, std::string(icon)));
    }
}

void Native_Selfad::hideOtherAds() {
    for (auto& [key, entry] : allAd) {
        Native_Selfad* other = entry.widget.get();
        if (!other || other == this) continue;
        // Another widget may lack a body of its own; that is passed over here without a log line.
        Image* otherBg = other->bg.get();
        if (otherBg && otherBg->object().active()) otherBg->object().setActive(false);
    }
}

void Native_Selfad::onAdClick() {
    // The body hides below whether or not there is a manager to tell.
    if (ADManager* ads = m_reports.manager(*this)) ads->nativeImageBtnClicked();
    if (m_reports.present(bg != nullptr, *this, "bg")) bg->object().setActive(false);
}

// A step routine stops when its object is deactivated or destroyed, so a download for a widget
// that has gone or been closed never lands; one for an earlier answer is dropped here.
Routine Native_Selfad::loadImg(Ref<Image> _Image, std::string url) {
    // The image handle and the URL are taken by value, so the coroutine's frame owns them across
    // the wait.
    ImageDownloader* downloader = world().service<ImageDownloader>();
    if (!downloader) {
        Log::write(object().path() + ": no image download service; " + url + " is not fetched");
        co_return;
    }
    const std::uint64_t answer = m_answers;
    // Anything but http and https is refused by the download service with its own line.
    std::shared_ptr<ImageDownload> download = downloader->download(url);
    co_await waitFor(download);
    // A routine started at answer 4 that wakes when the count is 5 ends here, before it touches
    // the image.
    if (answer != m_answers) {
        Log::write(object().path() + ": " + url + " arrived after a newer ad; dropped");
        co_return;
    }
    if (download->failed() || !download->texture()) {
        Log::write(object().path() + ": the image stays as it was, " + url + " gave no picture");
        co_return;
    }
    // Resolved only after the wait, since the image may have been destroyed while the download
    // ran.
    Image* image = _Image.get();
    if (!image) {
        Log::write(object().path() + ": the image for " + url + " is gone; the picture is dropped");
        co_return;
    }
    const std::shared_ptr<const Texture>& texture = download->texture();
    auto sprite = std::make_shared<Sprite>();
    sprite->name = url;
    sprite->texture = texture;
    // The rectangle spans the whole texture: a 640 by 320 picture gives {0, 0, 640, 320}.
    sprite->rect = {0, 0, texture->width, texture->height};
    Log::write("Native_Selfad sprite " + url + " " + std::to_string(texture->width) + "x" +
               std::to_string(texture->height) + " on " + image->object().path());
    image->setSprite(std::move(sprite));
}

// allAdCount reads the shared map, so each widget reports the same number, entries of destroyed
// widgets included.
void Native_Selfad::describe(TypeBuilder<Native_Selfad>& type) {
    type.named("Native_Selfad")
        .field("adtext", &Native_Selfad::adtext)
        .field("logo", &Native_Selfad::logo)
        .field("bg", &Native_Selfad::bg)
        .field("isDelay", &Native_Selfad::isDelay)
        .property<int>("allAdCount", [](const Native_Selfad&) { return static_cast<int>(allAd.size()); })
        .method("flushAd", &Native_Selfad::flushAd)
        .method("onAdClick", &Native_Selfad::onAdClick)
        .method("iv", &Native_Selfad::iv);
}

void ImageDownloadHelper::describe(TypeBuilder<ImageDownloadHelper>& type) { type.named("ImageDownloadHelper"); }

}  // namespace zandor
