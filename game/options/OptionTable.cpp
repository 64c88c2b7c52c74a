#include "game/options/OptionTable.h"

#include <algorithm>
#include <utility>

#include "game/options/OptionKeys.h"
#include "platform/kits/shooter/LookController.h"
#include "platform/core/World.h"

namespace zandor {

namespace {

OptionSpec row(std::string_view page, std::string_view key, OptionText label, OptionKind kind) {
    OptionSpec spec;
    spec.page = page;
    spec.key = key;
    spec.label = label;
    spec.kind = kind;
    return spec;
}

OptionSpec slider(std::string_view page, std::string_view key, OptionText label, float low, float high, float missing,
                  OptionFormat format = OptionFormat::OneDecimal) {
    OptionSpec spec = row(page, key, label, OptionKind::Slider);
    spec.minValue = low;
    spec.maxValue = high;
    spec.missing = missing;
    spec.format = format;
    spec.wholeNumbers = format != OptionFormat::OneDecimal;
    return spec;
}

[[maybe_unused]] OptionSpec toggle(std::string_view page, std::string_view key, OptionText label, int missing = 0) {
    OptionSpec spec = row(page, key, label, OptionKind::Toggle);
    spec.missing = static_cast<float>(missing);
    return spec;
}

[[maybe_unused]] OptionSpec choice(std::string_view page, std::string_view key, OptionText label,
                                   std::vector<OptionText> choices, int missing = 0) {
    OptionSpec spec = row(page, key, label, OptionKind::Choice);
    spec.choices = std::move(choices);
    spec.missing = static_cast<float>(missing);
    return spec;
}

[[maybe_unused]] OptionSpec action(std::string_view page, std::string_view key, OptionText label, std::string_view opens) {
    OptionSpec spec = row(page, key, label, OptionKind::Action);
    spec.opens = opens;
    return spec;
}

OptionSpec applying(OptionSpec spec, void (*apply)(World&, float)) {
    spec.apply = apply;
    return spec;
}

// The look sensitivity is the pause panel's own key: read without being created (a fresh
// install's first pause still writes its 3.0), and it reaches the look at once, as the pause
// panel's slider does.
void applyLookSensitivity(World& world, float value) {
    if (LookController* look = world.find<LookController>()) look->setSensitivity(value);
}

std::vector<OptionSpec> makeTable() {
    std::vector<OptionSpec> rows;
    // --- Controls: the look -------------------------------------------------------------------
    rows.push_back(applying(slider("Controls", ProgressKeys::SensAim.name, {"Look sensitivity", "视角灵敏度"}, 1, 10, 3),
                            applyLookSensitivity));
    // --- Controls: the touch HUD --------------------------------------------------------------
    // --- Controls: keys and gamepad -----------------------------------------------------------
    // --- Controls: accessibility --------------------------------------------------------------
    // --- Graphics -----------------------------------------------------------------------------
    // --- Graphics: accessibility --------------------------------------------------------------
    // On a page of their own, so that they are there on every platform.
    rows.push_back(toggle("Accessibility", OptionKeys::subtitles.name, {"Subtitles", "字幕"}));
    rows.push_back(choice("Accessibility", OptionKeys::hudPalette.name, {"HUD colours", "界面颜色"},
                          {{"Standard", "标准"}, {"Colour-blind safe", "色盲友好"}}));
    return rows;
}

constexpr OptionText kPageTitles[] = {
    {"Controls", "操控"},
    {"Graphics", "画面"},
    {"Accessibility", "辅助功能"},
};

}  // namespace

const std::vector<OptionSpec>& optionTable() {
    static const std::vector<OptionSpec> table = makeTable();
    return table;
}

std::vector<std::string_view> optionPages() {
    std::vector<std::string_view> pages;
    for (const OptionSpec& row : optionTable())
        if (std::find(pages.begin(), pages.end(), row.page) == pages.end()) pages.push_back(row.page);
    return pages;
}

OptionText optionPageTitle(std::string_view page) {
    for (const OptionText& title : kPageTitles)
        if (title.english == page) return title;
    return {page, page};
}

}  // namespace zandor
