#pragma once

#include "game/options/KeyBindings.h"
#include "platform/core/Component.h"

#include <string>
#include <vector>

namespace zandor {

class Button;
class Image;
class Text;

// The key remapping screen: a sub-panel of the options panel ("KeyBindings", opened by the
// Controls page's "Keys and buttons" row), built on creation beside the panel's pages and in
// front of them. A line per action shows its key and its gamepad button; a click on one waits for
// the new key or button (Esc gives up), and the change is stored at once as the player's changes
// to the shipped table ("opt.bindings"), which the desktop's input mapping lays over its table
// without a restart. Reset goes back to the shipped table. A stored copy that cannot be read
// leaves the shipped table, and the screen says so.
class KeyBindingsPage final : public Component {
public:
    void Open();
    void Close();
    void Reset();
    // Waits for the key (column 0) or gamepad button (column 1) of the action's line.
    void Listen(int action, int column);
    int listening() const { return m_listening; }

    static void describe(TypeBuilder<KeyBindingsPage>& type);

protected:
    void onCreate() override;
    void onActivate() override;
    void onFrame() override;

private:
    struct Line {
        Ref<Text> key, gamepad;
        Ref<Image> keyBack, gamepadBack;
    };

    void load();
    void build();
    void buildLine(SceneObject& page, int index);
    void refresh();
    void store();
    void say(const OptionText& text, const std::string& first = {}, const std::string& second = {},
             const std::string& third = {});
    void listenFor();
    void heard(const std::string& name);
    bool clickOfTheHeardButton();

    KeyBindings m_bindings;
    Ref<SceneObject> m_page;
    Ref<Text> m_message;
    std::vector<Line> m_lines;
    std::vector<Ref<Text>> m_labels;
    std::vector<OptionText> m_labelTexts;
    bool m_wasOpen = false;
    int m_listening = -1;
    int m_column = 0;
    bool m_armed = false;  // the frame of the click that started listening has passed
    bool m_leftTriggerHeld = false, m_rightTriggerHeld = false;
    std::string m_heardMouseButton;  // a mouse button just bound, until it is let go
};

}  // namespace zandor
