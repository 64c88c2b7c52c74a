#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "game/ads/WidgetReports.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace zandor {

class Image;
class SceneObject;
class Text;

// A native ad drawn with the game's own UI. Each activation asks the host, through the ad
// manager, for one ad's data; the answer fills the label with the ad's call to action and starts
// the downloads of its logo and main image, which land in their images as they finish. `bg` is
// the ad's visible body: hidden on activation and on a click, shown when data arrives, and hidden
// again when another widget shows an ad, so that one ad at a time is on screen.
//
// The class's name is what scenes and bindings use; it is kept as it is, underscore included.
class Native_Selfad final : public Component {
public:
    Ref<Text> adtext;
    Ref<Image> logo;
    Ref<Image> bg;
    bool isDelay = false;   // request a hundredth of a second of game time after activation

    // Every widget activated in the run, keyed by its own scene object. Entries are never
    // removed; one whose widget has been destroyed is skipped.
    struct Entry {
        Ref<SceneObject> object;
        Ref<Native_Selfad> widget;
    };
    static inline std::map<std::uint64_t, Entry> allAd;

    // Asks for a new ad now, as an activation does.
    void flushAd();
    // Bound to the ad's button: the host hears of the click and the ad hides.
    void onAdClick();
    // The request; also run by name as a timed call.
    void iv();
    // True when `gs` ends with ".jpg" or ".png" (case counts): a URL the widget downloads.
    static bool imageGeshe(std::string_view gs);
    // Downloads `url` and shows it in `_Image` as a sprite over the whole picture. A failed
    // download, or one that ends after a newer answer, leaves the image as it was.
    Routine loadImg(Ref<Image> _Image, std::string url);

    // The host's answer to this widget's request (none: ads are off).
    void onNativeData(const std::optional<std::string>& data);

    static void describe(TypeBuilder<Native_Selfad>& type);

private:
    void onActivate() override;
    void hideOtherAds();

    WidgetReports m_reports;
    std::uint64_t m_answers = 0;   // answers shown so far; a download belongs to the one it was started for
};

// An empty component the ad widgets' scenes may carry; the downloads themselves are the image
// download service's.
class ImageDownloadHelper final : public Component {
public:
    static void describe(TypeBuilder<ImageDownloadHelper>& type);
};

}  // namespace zandor
