#include "platform/data/ContentJson.h"

namespace zandor {

using Json = nlohmann::json;

namespace {

struct TooDeep {};

}  // namespace

std::optional<Json> parseContentJson(std::string_view text, std::string& error) {
    // The callback sees each object and array open with the count of those already open, so the
    // parse stops before building anything deeper than the limit.
    const Json::parser_callback_t limitDepth = [](int depth, Json::parse_event_t event, Json&) {
        const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        if (opens && depth >= kMaxJsonDepth) throw TooDeep{};
        return true;
    };
    try {
        return Json::parse(text.begin(), text.end(), limitDepth);
    } catch (const TooDeep&) {
        error = "nested more than " + std::to_string(kMaxJsonDepth) + " levels deep";
    } catch (const Json::exception& e) {   // a syntax error, or a number too large for a double
        // what() reads "[json.exception.parse_error.101] parse error at line 3, column 7: ...".
        std::string what = e.what();
        std::size_t at = what.find("] ");
        error = at == std::string::npos ? what : what.substr(at + 2);
    }
    return std::nullopt;
}

std::optional<Json> parseContentJson(std::string_view text, const std::string& file,
                                     std::vector<std::string>& problems) {
    std::string error;
    std::optional<Json> value = parseContentJson(text, error);
    if (!value) problems.push_back(file + ": " + error);
    return value;
}

}  // namespace zandor
