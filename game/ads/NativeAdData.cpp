/*
 * Splits a string into key and value pairs and looks values up by key. For example
 * "a,1;b,2,x;;a,3" gives a=3 and b=2: the last duplicate wins and text after a second comma is
 * dropped.
 */
#include "game/ads/NativeAdData.h"

namespace zandor {

NativeAdData parseNativeAdData(std::string_view data) {
    NativeAdData items;
    while (!data.empty()) {
        std::size_t end = data.find(';');
        std::string_view item = data.substr(0, end);
        data = end == std::string_view::npos ? std::string_view() : data.substr(end + 1);

        std::size_t comma = item.find(',');
        std::string_view key = item.substr(0, comma);
        // Skips empty items and items that start with a comma; a key without a comma is kept with
        // an empty value.
        if (key.empty()) continue;
        std::string_view value;
        if (comma != std::string_view::npos) {
            value = item.substr(comma + 1);
            value = value.substr(0, value.find(','));
        }
        items.insert_or_assign(std::string(key), std::string(value));
    }
    return items;
}

std::string_view valueOf(const NativeAdData& data, std::string_view key) {
    auto found = data.find(key);
    return found == data.end() ? std::string_view() : std::string_view(found->second);
}

// Case matters, and the text must end there: "x.JPG" and "x.png?v=1" both give false.
bool isAdImageUrl(std::string_view url) { return url.ends_with(".jpg") || url.ends_with(".png"); }

}  // namespace zandor
