#pragma once

#include <map>
#include <string>
#include <string_view>

namespace zandor {

// The native-ad data the host sends: items "key,value" separated by ";". An item is cut at every
// comma: the first part is the key, the second the value, and further parts are dropped; an item
// without a comma has an empty value. Nothing is trimmed and case counts. An item with an empty
// key is skipped (an empty item, the one after a trailing ";"); of a repeated key the last wins.
//
// The string comes from outside, so it is read in one pass over its bytes whatever its length,
// and nothing in it can make the reader look outside it.
using NativeAdData = std::map<std::string, std::string, std::less<>>;
NativeAdData parseNativeAdData(std::string_view data);

// The value of `key`, or an empty one when the data lacks it.
std::string_view valueOf(const NativeAdData& data, std::string_view key);

// True when `url` ends with ".jpg" or ".png", case counting: a picture the ad widget fetches.
bool isAdImageUrl(std::string_view url);

}  // namespace zandor
