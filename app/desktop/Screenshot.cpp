/*
 * Saves the picture in the back buffer as a PNG and finds an unused, time-stamped name for it. The
 * two functions are independent: one only picks a path, the other writes to whatever path it is
 * given.
 */
#include "app/desktop/Screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

namespace zandor {

bool writeScreenshot(const std::filesystem::path& file, int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "the window has no pixels to write";
        return false;
    }
    // The folder's error code is not looked at: if the folder cannot be made, writing the file
    // fails below and reports it.
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    std::vector<std::uint8_t> pixels(w * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The back buffer's contents are undefined after a swap, so the call has to come before it.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL gives the bottom row first; a PNG starts at the top. The window is opaque whatever
    // alpha the blending left behind.
    std::vector<std::uint8_t> rows(pixels.size());
    // With three rows, row 0 goes to 2, 1 stays and 2 goes to 0.
    for (std::size_t y = 0; y < h; ++y) std::memcpy(&rows[(h - 1 - y) * w * 4], &pixels[y * w * 4], w * 4);
    for (std::size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
    if (!stbi_write_png(file.c_str(), width, height, 4, rows.data(), width * 4)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

std::filesystem::path screenshotFileIn(const std::filesystem::path& folder) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path file = folder / ("zandor-" + std::string(stamp) + ".png");
    std::error_code ec;
    // Only looks for a free name and does not reserve it.
    for (int n = 2; std::filesystem::exists(file, ec); ++n)
        file = folder / ("zandor-" + std::string(stamp) + "-" + std::to_string(n) + ".png");
    return file;
}

}  // namespace zandor
