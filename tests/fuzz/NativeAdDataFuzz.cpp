// libFuzzer target: any bytes as the host's native-ad data read into items whose keys and values
// are parts of the input without separators, the image test reading only what it is given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/ads/NativeAdData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    zandor::NativeAdData items = zandor::parseNativeAdData(text);
    for (const auto& [key, value] : items) {
        if (key.empty() || key.find_first_of(";,") != std::string::npos || value.find_first_of(";,") != std::string::npos)
            std::abort();
        zandor::isAdImageUrl(value);
    }
    return 0;
}
