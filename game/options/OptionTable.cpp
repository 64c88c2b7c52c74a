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
    // The desktop applies these each frame (app/desktop/GraphicsSettings); elsewhere they are
    // only stored. The frame cap's choices follow OptionKeys::kFrameCapChoices.
    rows.push_back(choice("Graphics", OptionKeys::windowMode.name, {"Window mode", "窗口模式"},
                          {{"Windowed", "窗口"}, {"Fullscreen", "全屏"}}, OptionKeys::windowMode.missing));
    rows.push_back(choice("Graphics", OptionKeys::frameCap.name, {"Frame cap", "帧率上限"},
                          {{"Display rate", "跟随显示器"}, {"30", "30"}, {"60", "60"}, {"120", "120"}, {"Off", "不限"}},
                          OptionKeys::frameCap.missing));
    rows.push_back(toggle("Graphics", OptionKeys::vsync.name, {"Vsync", "垂直同步"}, OptionKeys::vsync.missing));
    rows.push_back(slider("Graphics", OptionKeys::renderScale.name, {"Render scale", "渲染比例"}, 50, 100,
                          OptionKeys::renderScale.missing, OptionFormat::Percent));
    rows.push_back(toggle("Graphics", OptionKeys::shadows.name, {"Shadows", "阴影"}, OptionKeys::shadows.missing));
    rows.push_back(toggle("Graphics", OptionKeys::frameOverlay.name, {"Frame-time overlay", "帧时间显示"},
                          OptionKeys::frameOverlay.missing));
    // --- Graphics: accessibility --------------------------------------------------------------
    return rows;
}

constexpr OptionText kPageTitles[] = {
    {"Controls", "操控"},
    {"Graphics", "画面"},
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
