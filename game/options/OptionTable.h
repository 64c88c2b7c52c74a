#pragma once

#include <string_view>
#include <vector>

namespace zandor {

class OptionsPanel;
class World;

// What a row of the options pages edits, and how.
enum class OptionKind {
    Slider,   // a float between minValue and maxValue
    Toggle,   // an int, 0 (off) or 1 (on)
    Choice,   // an int, the index of one of `choices`
    Action,   // no value: opens the panel's child object named by `opens`
};

// How a slider's value is written beside it.
enum class OptionFormat { OneDecimal, Whole, Percent, Degrees };

struct OptionText {
    std::string_view english;
    std::string_view chinese;
};

// One row of the options pages. The table is data: a new setting is one more row, and the code
// that reads the key applies it (each frame, or when it next matters).
struct OptionSpec {
    std::string_view page;   // "Controls", "Graphics": the tab the row sits on
    std::string_view key;    // the preferences key, and the name of the row's object
    OptionText label;
    OptionKind kind = OptionKind::Toggle;
    float missing = 0;       // what the row shows while the key is not stored (it is not written)
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    OptionFormat format = OptionFormat::OneDecimal;
    std::vector<OptionText> choices;   // Choice rows
    std::string_view opens;            // Action rows
    // Called after the row wrote a new value, for a setting that must reach something at once
    // (none: the readers of the key pick it up themselves).
    void (*apply)(World& world, float value) = nullptr;
    // An Action row that acts in code instead of opening a child: called with the panel.
    void (*act)(World& world, OptionsPanel& panel) = nullptr;
    // Whether the row can be used where the panel is (none: everywhere). Where it cannot, the row
    // shows `unavailable` instead of its value, greyed, and does nothing.
    bool (*available)(const World& world) = nullptr;
    OptionText unavailable;
};

// Every row, in the order the pages show them.
const std::vector<OptionSpec>& optionTable();

// The pages, in the order of their tabs, each named once.
std::vector<std::string_view> optionPages();
// A page's name on its tab.
OptionText optionPageTitle(std::string_view page);

}  // namespace zandor
