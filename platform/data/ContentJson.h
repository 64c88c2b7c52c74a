#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace zandor {

// Every reader of content JSON (scenes, templates, models, animator graphs, the binding table)
// parses through here. Our files nest a few dozen levels at most; the readers, and the library's
// own dump, walk values recursively, so a file nested tens of thousands of levels deep would run
// them out of stack. It is refused while parsing, before any of them sees it.
inline constexpr int kMaxJsonDepth = 256;

// The parsed value, or nullopt with `error` set to a message without the library's prefix:
// "parse error at line 3, column 7: ..." or "nested more than 256 levels deep".
std::optional<nlohmann::json> parseContentJson(std::string_view text, std::string& error);

// The same, adding "FILE: MESSAGE" to `problems` on failure.
std::optional<nlohmann::json> parseContentJson(std::string_view text, const std::string& file,
                                               std::vector<std::string>& problems);

}  // namespace zandor
