/*
 * Draws a tinted, named box over each HUD control the layout still has, and turns taps, drags and
 * pinches on them into moves and resizes of the controls. Box i stands for control i of the
 * HudLayout, and that shared index links hit testing, selection and the layout calls. Input
 * changes the layout first; followControls then copies the controls' placement back onto the
 * boxes, so the boxes hold no position of their own. build has to run before there is anything to
 * select or edit.
 */
#include "game/options/HudEditor.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "game/options/HudLayout.h"
#include "game/options/OptionsLook.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Text.h"

namespace zandor {

namespace {

constexpr float kResizeStep = 1.1f;   // one press of - or +

// Both tints have an alpha below 1, so the control under a box shows through.
constexpr Color kBox{0.3f, 0.6f, 1, 0.3f};
constexpr Color kSelectedBox{1, 0.8f, 0.2f, 0.45f};
constexpr Color kToolbarButton = kOptionsFill;
constexpr Color kToolbarOther = kOptionsControl;

// Both anchors go to the same point, so the size delta is the element's whole size and `position`
// is the offset of its centre from that point.
RectLayout& place(SceneObject& object, Vec2 anchor, Vec2 position, Vec2 size) {
    RectLayout& layout = object.addComponent<RectLayout>();
    layout.setAnchors(anchor, anchor);
    layout.setPivot({0.5f, 0.5f});
    layout.setAnchoredPosition(position);
    layout.setSizeDelta(size);
    return layout;
}

// The text ignores the pointer, so a press on the words reaches what lies beneath them: the
// button, or the editor itself.
Text& label(World& world, SceneObject& parent, const std::string& words, int fontSize) {
    SceneObject& object = world.createObject("Label", &parent);
    object.addComponent<RectLayout>().stretchToParent();
    Text& text = object.addComponent<Text>();
    text.text = words;
    text.fontSize = fontSize;
    text.alignment = TextAlignment::MiddleCenter;
    text.setTakesPointer(false);
    return text;
}

struct ShownName {
    std::string_view object, english, chinese;
};

// What the boxes call the HUD's controls; any other control shows its object's name.
constexpr ShownName kShownNames[] = {
    {"Joystick", "Move", "移动"},      {"FireBtn", "Fire", "开火"},          {"AimBtn", "Aim", "瞄准"},
    {"GrenadeBtn", "Grenade", "手雷"}, {"GunImage", "Weapon", "武器"},       {"SwitchWeaponBtn", "Switch", "切换"},
    {"GunBullets", "Ammo", "弹药"},    {"PickUpBtn", "Pick up", "拾取"},     {"PauseBtn", "Pause", "暂停"},
};

// Exact match on the object's name: "FireBtn" gives "Fire" or "开火", while an unlisted name comes
// back unchanged.
std::string shownName(const std::string& object, bool chinese) {
    for (const ShownName& name : kShownNames)
        if (name.object == object) return std::string(chinese ? name.chinese : name.english);
    return object;
}

}  // namespace

// Call it once per editor: boxes are appended to m_boxes without clearing it, and a second run
// would put them past the layout's indices.
void HudEditor::build(HudLayout& layout) {
    m_layout = &layout;
    const bool chinese = chineseScreens();
    SceneObject& boxes = world().createObject("Boxes", &object());
    boxes.addComponent<RectLayout>().stretchToParent();
    for (int i = 0; i < layout.controlCount(); ++i) {
        const RectLayout* rect = layout.controlRect(i);
        if (!rect) {   // a box for each control, so that the indices stay in step
            m_boxes.emplace_back();
            m_boxImages.emplace_back();
            continue;
        }
        SceneObject& box = world().createObject(rect->object().name(), &boxes);
        m_boxes.push_back(&box.addComponent<RectLayout>());
        Image& image = box.addComponent<Image>();
        image.color = kBox;
        // The editor does its own hit testing in boxAt, so the boxes must not catch the pointer
        // events it listens for.
        image.setTakesPointer(false);
        m_boxImages.push_back(&image);
        label(world(), box, shownName(rect->object().name(), chinese), 20);
    }

    struct Tool {
        const char* name;
        const char* english;
        const char* chinese;
        float x, width;
        Color color;
    };
    // Offsets from the top centre, with 20 units between neighbours: "Smaller" spans -295 to -205,
    // "Larger" -185 to -95, "Reset" -75 to 95 and "Done" 115 to 285.
    const Tool tools[] = {
        {"Smaller", "-", "-", -250, 90, kToolbarOther},
        {"Larger", "+", "+", -140, 90, kToolbarOther},
        {"Reset", "Reset", "重置", 10, 170, kToolbarOther},
        {"Done", "Done", "完成", 200, 170, kToolbarButton},
    };
    for (const Tool& tool : tools) {
        SceneObject& button = world().createObject(tool.name, &object());
        place(button, {0.5f, 1}, {tool.x, -110}, {tool.width, 64});
        button.addComponent<Image>().color = tool.color;
        label(world(), button, chinese ? tool.chinese : tool.english, 30);
        Button& click = button.addComponent<Button>();
        // A std::string, so that the comparisons in the listener compare text and not pointers.
        const std::string name = tool.name;
        click.addClickListener([this, name] {
            HudLayout* hud = m_layout.get();
            if (!hud) return;
            if (name == "Smaller") resizeSelected(1 / kResizeStep);
            if (name == "Larger") resizeSelected(kResizeStep);
            // The boxes catch up in the next onFrame, as this branch doesn't call followControls.
            if (name == "Reset") hud->ResetLayout();
            if (name == "Done") hud->FinishEditing();
        });
    }
    SceneObject& hint = world().createObject("Hint", &object());
    place(hint, {0.5f, 1}, {0, -170}, {1000, 40});
    label(world(), hint,
          chinese ? "拖动按钮可移动位置；双指缩放或按 - 和 + 调整所选按钮的大小"
                  : "Drag a control to move it; pinch, or press - and +, to resize the selected one",
          24);
}

// An index outside the boxes, such as boxAt's -1 for a miss, clears the selection. All boxes are
// repainted, which also takes the highlight off the previous one.
void HudEditor::select(int index) {
    m_selected = index >= 0 && index < static_cast<int>(m_boxes.size()) ? index : -1;
    for (std::size_t i = 0; i < m_boxImages.size(); ++i)
        if (Image* image = m_boxImages[i].get()) image->color = static_cast<int>(i) == m_selected ? kSelectedBox : kBox;
}

// The factor multiplies the present size, so "Smaller" (1 / 1.1) undoes one press of "Larger"
// (1.1) as long as the layout accepts both sizes.
void HudEditor::resizeSelected(float factor) {
    HudLayout* hud = m_layout.get();
    if (!hud || m_selected < 0) return;
    hud->setControlSize(m_selected, hud->controlSize(m_selected) * factor);
    followControls();
}

// The boxes stand where the controls are, as they are placed now.
void HudEditor::followControls() {
    HudLayout* hud = m_layout.get();
    if (!hud) return;
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        RectLayout* box = m_boxes[i].get();
        if (!box) continue;
        const RectLayout* rect = hud->controlRect(static_cast<int>(i));
        // A control gone since the editor was built takes its box with it.
        box->object().setActive(rect != nullptr);
        if (!rect) continue;
        // Copied anchors and offsets give the same place only while "Boxes" covers the same area
        // as the control's own parent, hence its stretching in build.
        box->setAnchors(rect->anchorMin(), rect->anchorMax());
        box->setPivot(rect->pivot());
        box->setAnchoredPosition(rect->anchoredPosition());
        box->setSizeDelta(rect->sizeDelta());
        box->object().transform().localScale = rect->object().transform().localScale;
    }
}

int HudEditor::boxAt(Vec2 screenPoint) const {
    // The last control is drawn on top, so it is the one a finger meets.
    for (int i = static_cast<int>(m_boxes.size()) - 1; i >= 0; --i) {
        const RectLayout* box = m_boxes[static_cast<std::size_t>(i)].get();
        const std::optional<UiRect> rect = box && box->object().active() ? box->screenRect() : std::nullopt;
        if (rect && rect->contains(screenPoint)) return i;
    }
    return -1;
}

HudEditor::Finger* HudEditor::finger(int id) {
    for (Finger& f : m_fingers)
        if (f.id == id) return &f;
    return nullptr;
}

bool HudEditor::handlesPointerEvent(PointerEventKind kind) const {
    return kind == PointerEventKind::Down || kind == PointerEventKind::Up || kind == PointerEventKind::Drag;
}

// The first finger picks the control and the second starts a pinch on it, wherever it lands. A
// third finger, or an id already down, is ignored.
void HudEditor::onPointerDown(const PointerEvent& event) {
    if (m_fingers.size() >= 2 || finger(event.pointerId)) return;
    m_fingers.push_back({event.pointerId, event.position});
    if (m_fingers.size() == 1) {
        select(boxAt(event.position));
    } else if (HudLayout* hud = m_layout.get(); hud && m_selected >= 0) {
        m_pinchStartDistance = length(m_fingers[1].position - m_fingers[0].position);
        m_pinchStartSize = hud->controlSize(m_selected);
    }
}

void HudEditor::onDrag(const PointerEvent& event) {
    Finger* moving = finger(event.pointerId);
    HudLayout* hud = m_layout.get();
    if (!moving || !hud) return;
    const Vec2 moved = event.position - moving->position;
    // Updated even with nothing selected, so the next step is measured from here and the pinch
    // distance below uses current positions.
    moving->position = event.position;
    if (m_selected < 0) return;
    if (m_fingers.size() == 2) {
        const float distance = length(m_fingers[1].position - m_fingers[0].position);
        // Scaled from the size at the start of the pinch, so rounding doesn't build up: size 1
        // with fingers going from 200 to 300 pixels apart gives 1.5. Fingers that began within a
        // pixel of each other are skipped, which keeps the divisor away from zero.
        if (m_pinchStartDistance > 1) hud->setControlSize(m_selected, m_pinchStartSize * distance / m_pinchStartDistance);
    } else {
        // Screen pixels become layout units: 30 pixels at 1.5 pixels per unit move the control by
        // 20.
        hud->moveControl(m_selected, moved / hud->pixelsPerUnit());
    }
    followControls();
}

// After a pinch the remaining finger goes on as a drag from its last position, without a jump, and
// the selection stays.
void HudEditor::onPointerUp(const PointerEvent& event) {
    std::erase_if(m_fingers, [&](const Finger& f) { return f.id == event.pointerId; });
}

// Each opening starts with no fingers and no selection. Before build there are no boxes and no
// layout, so the two calls change nothing.
void HudEditor::onActivate() {
    m_fingers.clear();
    select(-1);
    followControls();
}

// A finger lifted while the editor is closed may send no Up here; left in the list, it would count
// towards the limit of two.
void HudEditor::onDeactivate() { m_fingers.clear(); }

void HudEditor::onFrame() { followControls(); }

void HudEditor::describe(TypeBuilder<HudEditor>& type) {
    type.named("HudEditor")
        .property<int>("selected", [](const HudEditor& e) { return e.selected(); })
        .method("select", &HudEditor::select)
        .method("resizeSelected", &HudEditor::resizeSelected);
}

}  // namespace zandor
