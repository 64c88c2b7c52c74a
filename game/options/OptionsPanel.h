#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/options/OptionTable.h"
#include "platform/core/Component.h"

namespace zandor {

class Button;
class Image;
class RectLayout;
class Slider;
class Text;

// The options pages: a tab per page of the option table, the rows of the page shown, and a Done
// button. The pages are built from the table on creation, under the panel's own object (a page
// object named after its page, a row object named after its key), so adding a setting never
// touches the scenes. Each opening shows the first page with every row read again from the store; a
// row writes its key the moment it changes. Children that the scene gives the panel (sub-panels
// opened by Action rows) stay as they are.
class OptionsPanel final : public Component {
public:
    void Open();
    void Close();
    void ShowPage(int index);
    int shownPage() const { return m_shownPage; }
    // Reads every row again from the store, for keys written while the panel is open by something
    // else than its rows (the desktop's own keys for shadows, the overlay and fullscreen).
    void refresh();

    static void describe(TypeBuilder<OptionsPanel>& type);

protected:
    void onCreate() override;
    void onActivate() override;

private:
    struct Row {
        const OptionSpec* spec = nullptr;
        Ref<Slider> slider;
        Ref<Button> button;
        Ref<Text> value;   // the slider's figure, or the button's label
    };
    struct Tab {
        Ref<SceneObject> page;
        Ref<Image> image;
    };

    void buildTabs(const std::vector<std::string_view>& pages);
    void buildPage(std::string_view page, int index);
    void buildRow(SceneObject& page, const OptionSpec& spec, int slot, int columns);
    void buildDoneButton();
    void refreshTexts();
    void showRow(Row& row);
    void changed(Row& row, float value);
    void clicked(Row& row);
    bool rowUsable(const OptionSpec& spec) const;

    std::vector<Tab> m_tabs;
    std::vector<Row> m_rows;
    std::vector<Ref<Text>> m_labels;    // the tabs', the rows' and Done's, with their texts beside
    std::vector<OptionText> m_labelTexts;
    int m_shownPage = 0;
};

// The text of a row's value as the row shows it ("3.0", "120 %", "90°", "On").
std::string optionValueText(const OptionSpec& spec, float value, bool chinese);

// The value a row shows: the stored one, else the row's missing value.
float readOption(const OptionSpec& spec);

}  // namespace zandor
