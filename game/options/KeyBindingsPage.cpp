/*
 * Builds the key remapping screen in code and runs it: a line per action with a key cell and a
 * gamepad cell, each a button that starts listening. A click goes to Listen, which sets
 * m_listening and m_column; onFrame then calls listenFor until a press reaches heard, which
 * assigns it, stores the changes and reports the result. The tables are loaded by onFrame on the
 * first frame it finds the page open, not by Open. Changes to the bindings or to the listening
 * cell made while the page is shown end in refresh, which redraws the texts and colours from
 * m_bindings and m_listening.
 */
#include "game/options/KeyBindingsPage.h"

#include "game/options/OptionKeys.h"
#include "game/options/OptionsLook.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/data/Resources.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Text.h"


namespace zandor {

namespace {

// The layout, in units of the options panel's 1280 x 720 canvas, as the pages are laid out.
constexpr float kTop = 120;
constexpr float kLineHeight = 54;
// buildLine puts every index from 9 up in the right column, so the screen has room for 18 actions;
// a nineteenth would lie on top of the tenth.
constexpr int kLinesPerColumn = 9;
constexpr float kColumnWidth = 600;

constexpr Color kBackground{0.05f, 0.07f, 0.1f, 1};
constexpr Color kFixed{0.12f, 0.12f, 0.12f, 1};
constexpr Color kListening{0.6f, 0.45f, 0.1f, 1};

constexpr OptionText kTitle{"Keys and buttons", "按键设置"};
constexpr OptionText kBack{"Back", "返回"};
constexpr OptionText kReset{"Reset", "恢复默认"};
constexpr OptionText kListenKey{"Press a key for {1} (Esc: cancel)", "请按下{1}的新按键（Esc取消）"};
constexpr OptionText kListenPad{"Press a gamepad button for {1} (Esc: cancel)",
                                "请按下{1}的新手柄按键（Esc取消）"};
constexpr OptionText kSet{"{1}: {2}", "{1}：{2}"};
constexpr OptionText kSwapped{"{1} was for {2}, which now takes {3}", "{1}原属于{2}，{2}现在使用{3}"};
constexpr OptionText kTaken{"{1} was for {2}, which now has none", "{1}原属于{2}，{2}现在没有按键"};
constexpr OptionText kCancelled{"Nothing changed", "未更改"};
constexpr OptionText kStick{"{1} works with the left stick", "{1}由左摇杆控制"};
constexpr OptionText kUnavailable{"{1} has no binding to change", "{1}没有可更改的按键"};
constexpr OptionText kResetDone{"The shipped keys and buttons are back", "已恢复默认按键"};
constexpr OptionText kBroken{"Your saved keys could not be read: the shipped ones are in use",
                             "无法读取保存的按键，已使用默认按键"};

std::string_view pick(const OptionText& text) { return pick(text, chineseScreens()); }

// Replaces {1}, {2} and {3}, each as often as it occurs, since some patterns repeat {2}. The
// search goes on behind the inserted value, so a value that contains its own mark cannot loop for
// ever.
std::string filled(std::string_view pattern, const std::string (&values)[3]) {
    std::string text(pattern);
    for (int i = 0; i < 3; ++i) {
        const std::string mark = "{" + std::to_string(i + 1) + "}";
        for (std::size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + values[i].size()))
            text.replace(at, mark.size(), values[i]);
    }
    return text;
}

std::string actionLabel(int index) {
    return std::string(pick(remapActions()[static_cast<std::size_t>(index)].label));
}

}  // namespace

// --- building ------------------------------------------------------------------------------------

void KeyBindingsPage::onCreate() {
    // Created after the panel's own pages, so the screen lies in front of them. The tables are
    // read at each opening.
    build();
}

void KeyBindingsPage::build() {
    // m_labels and m_labelTexts grow in step from here on: refresh pairs them by position, so a
    // label pushed without its text would shift the texts after it.
    SceneObject& page = world().createObject("KeyBindings", &object());
    m_page = &page;
    placeRect(page, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    addBackdrop(page, kBackground);  // takes the pointer: nothing behind it is reached

    SceneObject& title = world().createObject("Title", &page);
    placeRect(title, {0, 1}, {0, 1}, {260, -60}, {440, 64});
    m_labels.push_back(&addLabel(world(), title, 32, TextAlignment::MiddleLeft));
    m_labelTexts.push_back(kTitle);

    auto button = [&](const char* name, float x, const OptionText& text, void (KeyBindingsPage::*call)()) {
        SceneObject& object = world().createObject(name, &page);
        placeRect(object, {1, 1}, {1, 1}, {x, -60}, {180, 64});
        addBackdrop(object, kOptionsFill);
        // call is captured by value because the listener runs long after this function has
        // returned.
        object.addComponent<Button>().addClickListener([this, call] { (this->*call)(); });
        m_labels.push_back(&addLabel(world(), object, 28, TextAlignment::MiddleCenter));
        m_labelTexts.push_back(text);
    };
    button("Back", -110, kBack, &KeyBindingsPage::Close);
    button("Reset", -310, kReset, &KeyBindingsPage::Reset);

    m_lines.reserve(remapActions().size());
    for (std::size_t i = 0; i < remapActions().size(); ++i) buildLine(page, static_cast<int>(i));

    SceneObject& message = world().createObject("Message", &page);
    placeRect(message, {0.5f, 0}, {0.5f, 0}, {0, 40}, {1200, 44});
    m_message = &addLabel(world(), message, 24, TextAlignment::MiddleCenter, kOptionsValue);
    // Hidden only once built. onFrame takes the change from hidden to shown as the sign to load
    // the tables.
    page.setActive(false);
}

void KeyBindingsPage::buildLine(SceneObject& page, int index) {
    const RemapAction& action = remapActions()[static_cast<std::size_t>(index)];
    const int column = index / kLinesPerColumn;
    const float x = column == 0 ? -kColumnWidth / 2 - 10 : kColumnWidth / 2 + 10;
    // Index 10 is in the right column (10 / 9 = 1), row 1: x = 300 + 10 = 310 and y = -120 - 54 *
    // 1.5 = -201, measured from the top centre to the middle of the line.
    const float y = -kTop - kLineHeight * (static_cast<float>(index % kLinesPerColumn) + 0.5f);
    SceneObject& line = world().createObject(std::string(action.name), &page);
    placeRect(line, {0.5f, 1}, {0.5f, 1}, {x, y}, {kColumnWidth, kLineHeight - 6});

    Text& name = addLabel(world(), line, 24, TextAlignment::MiddleLeft);
    placeRect(name.object(), {0, 0}, {0.42f, 1}, {0, 0}, {0, 0});
    m_labels.push_back(&name);
    m_labelTexts.push_back(action.label);

    // The order of m_lines must match the action indices, as refresh uses the position as the
    // index. The reference is used within this call only, before another line can be added.
    Line& entry = m_lines.emplace_back();
    auto cell = [&](const char* cellName, float from, float to, int columnIndex, Ref<Text>& text,
                    Ref<Image>& back) {
        SceneObject& object = world().createObject(cellName, &line);
        placeRect(object, {from, 0.05f}, {to, 0.95f}, {0, 0}, {0, 0});
        back = &addBackdrop(object, kOptionsControl);
        object.addComponent<Button>().addClickListener(
            [this, index, columnIndex] { Listen(index, columnIndex); });
        text = &addLabel(world(), object, 22, TextAlignment::MiddleCenter, kOptionsValue);
    };
    cell("Key", 0.44f, 0.71f, 0, entry.key, entry.keyBack);
    cell("Gamepad", 0.73f, 1, 1, entry.gamepad, entry.gamepadBack);
}

// --- showing -------------------------------------------------------------------------------------

void KeyBindingsPage::load() {
    const std::filesystem::path file = Resources::global().contentRoot() / "input" / "bindings.json";
    std::vector<std::string> problems;
    std::optional<std::vector<ControlBinding>> shipped = readBindingFile(file, "input/bindings.json", problems);
    // A missing table is not fatal. The empty one passed on below has no controls, so remappable
    // is false for each cell and the screen opens with all of them in the fixed colour.
    if (!shipped) problems.push_back(file.string() + ": no key table to remap");
    for (const std::string& problem : problems) Log::write(object().path() + ": " + problem);
    m_bindings.load(shipped ? std::move(*shipped) : std::vector<ControlBinding>{}, readKey(OptionKeys::bindings));
    if (!m_bindings.problem().empty())
        Log::write(object().path() + ": " + unreadableStoredBindings(m_bindings.problem()));
}

void KeyBindingsPage::onActivate() {
    // Each opening of the options panel shows its pages, not this screen.
    if (SceneObject* page = m_page.get()) page->setActive(false);
    // Forgetting that the page was open makes the next Open load the tables again.
    m_wasOpen = false;
    m_listening = -1;
}

void KeyBindingsPage::Open() {
    // Shows the page and nothing more; the next onFrame loads the bindings and fills in the texts.
    if (SceneObject* page = m_page.get()) page->setActive(true);
}

void KeyBindingsPage::Close() {
    if (clickOfTheHeardButton()) return;
    m_listening = -1;
    // Cleared here and not left to onFrame: if the page is closed and reopened between two frames,
    // onFrame would otherwise see no change and skip the load.
    m_wasOpen = false;
    if (SceneObject* page = m_page.get()) page->setActive(false);
}

void KeyBindingsPage::refresh() {
    // The language is asked for anew on each refresh, so the labels follow it along with the
    // bindings.
    for (std::size_t i = 0; i < m_labels.size(); ++i)
        if (Text* text = m_labels[i].get()) text->text = std::string(pick(m_labelTexts[i]));
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const int index = static_cast<int>(i);
        Line& line = m_lines[i];
        auto show = [&](Text* text, Image* back, BindingColumn column) {
            if (text) text->text = bindingDisplayName(m_bindings.binding(index, column));
            // Compares m_column with the enum's number, which relies on Key being 0 and Gamepad 1,
            // the same numbers buildLine gives the cells. The listening colour wins over the other
            // two.
            const bool shown = m_listening == index && m_column == static_cast<int>(column);
            if (back)
                back->color = shown ? kListening : m_bindings.remappable(index, column) ? kOptionsControl : kFixed;
        };
        show(line.key.get(), line.keyBack.get(), BindingColumn::Key);
        show(line.gamepad.get(), line.gamepadBack.get(), BindingColumn::Gamepad);
    }
}

void KeyBindingsPage::say(const OptionText& text, const std::string& first, const std::string& second,
                          const std::string& third) {
    if (Text* message = m_message.get()) message->text = filled(pick(text), {first, second, third});
}

// --- listening -----------------------------------------------------------------------------------

void KeyBindingsPage::Listen(int action, int column) {
    if (clickOfTheHeardButton()) return;
    // Listen is also registered by name in describe, so its arguments need not come from the
    // cells; actionLabel and the table lookup below do no range check of their own.
    if (action < 0 || action >= static_cast<int>(remapActions().size()) || (column != 0 && column != 1)) {
        Log::write(object().path() + ": no line " + std::to_string(action) + ", column " +
                   std::to_string(column));
        return;
    }
    const BindingColumn which = column == 0 ? BindingColumn::Key : BindingColumn::Gamepad;
    if (!m_bindings.remappable(action, which)) {
        // Clicking a fixed cell also ends any listening begun on another one, and the message
        // gives the reason.
        m_listening = -1;
        const RemapAction& line = remapActions()[static_cast<std::size_t>(action)];
        const bool stick = which == BindingColumn::Gamepad && !line.fixedGamepad.empty();
        say(stick ? kStick : kUnavailable, actionLabel(action));
        refresh();
        return;
    }
    m_listening = action;
    m_column = column;
    // Makes listenFor spend its first frame on taking stock. Choosing another cell while listening
    // simply moves the listening there.
    m_armed = false;
    say(column == 0 ? kListenKey : kListenPad, actionLabel(action));
    refresh();
}

void KeyBindingsPage::onFrame() {
    SceneObject* page = m_page.get();
    const bool open = page && page->active();
    // True only on the first frame of an opening. load has to come before refresh, which draws
    // from m_bindings, and an unreadable store is reported on each opening.
    if (open && !m_wasOpen) {
        load();
        m_listening = -1;
        if (!m_bindings.problem().empty())
            say(kBroken);
        else if (Text* message = m_message.get())
            message->text.clear();
        refresh();
    }
    m_wasOpen = open;
    if (open && m_listening >= 0) listenFor();
}

void KeyBindingsPage::listenFor() {
    Input* input = world().service<Input>();
    if (!input) return;
    const GamepadState& pad = input->gamepad();
    if (!m_armed) {
        // The click that started listening is not the new binding.
        m_armed = true;
        // A trigger already pulled when listening starts counts as held, so it must be let go
        // before it can be heard.
        m_leftTriggerHeld = pad.leftTrigger >= 0.5f;
        m_rightTriggerHeld = pad.rightTrigger >= 0.5f;
        return;
    }
    // Tested before the key column's own search, so escape cancels in both columns and cannot be
    // assigned from this screen.
    if (input->keyDown("escape")) {
        m_listening = -1;
        say(kCancelled);
        refresh();
        return;
    }
    if (m_column == 0) {
        // If several keys go down in one frame, the first in the container's order is taken and
        // the others are ignored.
        if (!input->keysWentDown().empty()) heard(*input->keysWentDown().begin());
        return;
    }
    for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b)
        if (input->gamepadButtonDown(static_cast<GamepadButton>(b))) {
            heard(gamepadButtonName(static_cast<GamepadButton>(b)));
            return;
        }
    // Two thresholds keep a trigger resting near one value from firing repeatedly. A trigger held
    // at 0.8 must fall to 0.3 or less before 0.5 counts as a new pull; at 0.4 its state stays as
    // it was.
    auto trigger = [&](float value, bool& held, const char* name) {
        if (held && value <= 0.3f) held = false;
        if (!held && value >= 0.5f) {
            held = true;
            heard(name);
        }
    };
    trigger(pad.leftTrigger, m_leftTriggerHeld, "left trigger");
    // heard sets m_listening to -1. Without this check, pulling both triggers in one frame would
    // call heard again with action -1, which actionLabel would use as an index into the table.
    if (m_listening >= 0) trigger(pad.rightTrigger, m_rightTriggerHeld, "right trigger");
}

// A mouse button pressed as the new binding also pressed whatever the pointer was over, and its
// release clicks it: that click is the binding's, not a choice of the player's.
bool KeyBindingsPage::clickOfTheHeardButton() {
    if (m_heardMouseButton.empty()) return false;
    const Input* input = world().service<Input>();
    // Binding "mouse 0" with the pointer over Reset would otherwise reset everything on release.
    // The name is kept while the button is down or just released, and forgotten at the first call
    // after that, so later clicks count again.
    if (input && (input->key(m_heardMouseButton) || input->keyUp(m_heardMouseButton))) return true;
    m_heardMouseButton.clear();
    return false;
}

void KeyBindingsPage::heard(const std::string& name) {
    if (name.starts_with("mouse ")) m_heardMouseButton = name;
    const int action = m_listening;
    const BindingColumn column = m_column == 0 ? BindingColumn::Key : BindingColumn::Gamepad;
    // Read before assign, which overwrites it. The message needs it to say what the displaced
    // action takes over, or that there was nothing to hand on.
    const std::string old = m_bindings.binding(action, column);
    m_listening = -1;
    const Reassignment result = m_bindings.assign(action, column, name);
    // Pressing the binding the action already has changes nothing and stores nothing, but still
    // shows the "{1}: {2}" message.
    if (result.changed) store();
    if (result.displaced < 0)
        say(kSet, actionLabel(action), bindingDisplayName(name));
    else
        say(old.empty() ? kTaken : kSwapped, bindingDisplayName(name), actionLabel(result.displaced),
            bindingDisplayName(old));
    refresh();
}

void KeyBindingsPage::Reset() {
    if (clickOfTheHeardButton()) return;
    // Ends any listening first, so that the next key press is not assigned to the table just
    // restored.
    m_listening = -1;
    m_bindings.reset();
    store();
    say(kResetDone);
    refresh();
}

void KeyBindingsPage::store() {
    // Empty when the bindings equal the shipped ones. If the key exists already, the empty text
    // must still be written, or a reset would leave the earlier changes in the store.
    const std::string changes = m_bindings.stored();
    // A player who never changed a binding keeps a store without the key.
    if (!changes.empty() || hasKey(OptionKeys::bindings)) writeKey(OptionKeys::bindings, changes);
    noteBindingOverridesChanged();
}

void KeyBindingsPage::describe(TypeBuilder<KeyBindingsPage>& type) {
    // No fields are registered: the references this page uses are filled in by build.
    type.named("KeyBindingsPage")
        .method("Open", &KeyBindingsPage::Open)
        .method("Close", &KeyBindingsPage::Close)
        .method("Reset", &KeyBindingsPage::Reset)
        .method("Listen", &KeyBindingsPage::Listen)
        .property<int>("listening", [](const KeyBindingsPage& p) { return p.listening(); });
}

}  // namespace zandor
