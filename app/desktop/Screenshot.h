#pragma once

#include <filesystem>
#include <string>

namespace zandor {

// Writes what the current GL framebuffer shows (the frame just drawn, before it is presented)
// as a PNG of that many pixels, creating the file's folder if needed. False with the reason in
// `error`.
bool writeScreenshot(const std::filesystem::path& file, int width, int height, std::string& error);

// "zandor-20250131-142503.png" in the folder; a second shot in the same second gets "-2" and so on.
std::filesystem::path screenshotFileIn(const std::filesystem::path& folder);

}  // namespace zandor
