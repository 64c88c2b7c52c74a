#include "game/options/OptionTable.h"

#include <algorithm>
#include <utility>

#include "game/menus/LevelPanels.h"
#include "game/options/HudLayout.h"
#include "game/options/OptionKeys.h"
#include "game/player/InputControl.h"
#include "game/player/LookSettings.h"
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

OptionSpec toggle(std::string_view page, std::string_view key, OptionText label, int missing = 0) {
    OptionSpec spec = row(page, key, label, OptionKind::Toggle);
    spec.missing = static_cast<float>(missing);
    return spec;
}

OptionSpec choice(std::string_view page, std::string_view key, OptionText label,
                  std::vector<OptionText> choices, int missing = 0) {
    OptionSpec spec = row(page, key, label, OptionKind::Choice);
    spec.choices = std::move(choices);
    spec.missing = static_cast<float>(missing);
    return spec;
}

OptionSpec action(std::string_view page, std::string_view key, OptionText label, std::string_view opens) {
    OptionSpec spec = row(page, key, label, OptionKind::Action);
    spec.opens = opens;
    return spec;
}

OptionSpec applying(OptionSpec spec, void (*apply)(World&, float)) {
    spec.apply = apply;
    return spec;
}

// The look settings go to the look controller and the player together, as at level start.
void applyLook(World& world, float /*value*/) { applyLookSettings(world); }

// The look sensitivity is the pause panel's own key: read without being created (a fresh
// install's first pause still writes its 3.0); the pause panel under the options shows it too.
void applyLookSensitivity(World& world, float value) {
    applyLook(world, value);
    if (LevelPause* pause = world.find<LevelPause>()) pause->showStoredSensitivity();
}
// A change of the aim button's way starts from not aiming: an aim toggled on would otherwise
// stay on under the hold, until the button is next pressed and let go.
void applyAimMode(World& world, float) {
    if (InputControl* input = world.find<InputControl>()) input->zoomHold = false;
}

// The touch HUD's rows reach the HUD in the frame they change, so it changes behind the options;
// it reads the keys itself at level start and in every frame after.
void applyHudSettings(World& world, float) {
    if (HudLayout* hud = world.find<HudLayout>()) hud->applySettings();
}

// The layout is edited on the game's own HUD: the editor takes the place of the options.
void editHudLayout(World& world, OptionsPanel& panel) {
    if (HudLayout* hud = world.find<HudLayout>()) hud->beginEditing(&panel);
}

bool hudInScene(const World& world) { return world.find<HudLayout>() != nullptr; }

std::vector<OptionSpec> makeTable() {
    std::vector<OptionSpec> rows;
    // --- Controls: the look -------------------------------------------------------------------
    rows.push_back(applying(slider("Controls", OptionKeys::lookSensitivity.name, {"Look sensitivity", "视角灵敏度"},
                                   OptionKeys::kMinLookSensitivity, OptionKeys::kMaxLookSensitivity,
                                   OptionKeys::lookSensitivity.missing),
                            applyLookSensitivity));
    rows.push_back(applying(slider("Controls", OptionKeys::aimSensitivity.name, {"Sensitivity while aiming", "瞄准时灵敏度"},
                                   OptionKeys::kMinAimSensitivity, OptionKeys::kMaxAimSensitivity,
                                   OptionKeys::aimSensitivity.missing, OptionFormat::Percent),
                            applyLook));
    rows.push_back(applying(toggle("Controls", OptionKeys::invertLook.name, {"Invert vertical look", "反转垂直视角"}), applyLook));
    // The game scene's camera has 60 degrees, which the row shows while the key is missing.
    rows.push_back(applying(slider("Controls", OptionKeys::fieldOfView.name, {"Field of view", "视野"},
                                   OptionKeys::kMinFieldOfView, OptionKeys::kMaxFieldOfView, 60, OptionFormat::Degrees),
                            applyLook));
    rows.push_back(applying(choice("Controls", OptionKeys::aimHold.name, {"Aim button", "瞄准按钮"},
                                   {{"Toggle", "切换"}, {"Hold", "按住"}}),
                            applyAimMode));
    // --- Controls: the touch HUD --------------------------------------------------------------
    rows.push_back(applying(slider("Controls", OptionKeys::hudScale.name, {"HUD size", "按键大小"}, 75, 150,
                                   OptionKeys::hudScale.missing, OptionFormat::Percent),
                            applyHudSettings));
    rows.push_back(applying(slider("Controls", OptionKeys::hudOpacity.name, {"Button opacity", "按键不透明度"}, 20, 100,
                                   OptionKeys::hudOpacity.missing, OptionFormat::Percent),
                            applyHudSettings));
    rows.push_back(applying(toggle("Controls", OptionKeys::hudLeftHanded.name, {"Left-handed HUD", "左手模式"},
                                   OptionKeys::hudLeftHanded.missing),
                            applyHudSettings));
    {
        OptionSpec edit = action("Controls", "opt.hud.edit", {"Edit HUD layout", "编辑按键布局"}, {});
        edit.act = editHudLayout;
        edit.available = hudInScene;
        edit.unavailable = {"In a level", "关卡中可用"};
        rows.push_back(edit);
    }
    // --- Controls: keys and gamepad -----------------------------------------------------------
    rows.push_back(slider("Controls", OptionKeys::padDeadZone.name, {"Stick dead zone", "摇杆死区"}, 20, 50,
                          OptionKeys::padDeadZone.missing, OptionFormat::Percent));
    rows.push_back(slider("Controls", OptionKeys::padLookSpeed.name, {"Gamepad look speed", "手柄视角速度"}, 25, 300,
                          OptionKeys::padLookSpeed.missing, OptionFormat::Percent));
    rows.push_back(action("Controls", "opt.keyBindings", {"Keys and buttons", "按键设置"}, "KeyBindings"));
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
    // --- Accessibility ------------------------------------------------------------------------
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
