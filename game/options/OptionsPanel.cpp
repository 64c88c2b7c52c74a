/*
 * Builds the options screen from the option table and keeps its rows in step with the stored
 * preferences. Creation makes the tabs, then a page of rows for each, then the closing button;
 * activation rereads the store and shows the first page. A change made on a row is written to the
 * store first, then handed to the row's own hook if it has one, and then the row is redrawn from
 * the store. The store is thus the one source of what is shown. The rows' listeners hold pointers
 * into the row list, which must not reallocate after building starts.
 */
#include "game/options/OptionsPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/options/OptionTable.h"
#include "game/options/OptionsLook.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace zandor {

namespace {

// The layout, in canvas units of a 1280 x 720 canvas matched on its height.
constexpr float kTabTop = 60;                 // the tabs' centre below the top edge
constexpr Vec2 kTabSize{220, 64};
// On a 1280 wide canvas three tabs end at 640 + 240 + 110 = 990, and Done starts at 1280 - 110 -
// 90 = 1080. A fourth tab would end at 1110 and run into it.
constexpr float kTabSpacing = 240;
constexpr float kPageTop = 120;               // the first row's top below the panel's top edge
constexpr float kPageBottom = 20;
constexpr float kRowHeight = 66;
// Eight rows take 8 x 66 = 528 units, from 120 down to 648 of 720. A ninth would end at 714, below
// the page's bottom at 700.
constexpr int kRowsPerColumn = 8;
constexpr float kOneColumnWidth = 900;
// Two columns and the 20 unit gap between them take 1220 of the canvas's 1280.
constexpr float kTwoColumnWidth = 600;

constexpr Color kBackground{0.05f, 0.07f, 0.1f, 0.97f};
constexpr Color kTabShown = kOptionsFill;
constexpr Color kTabHidden = kOptionsControl;
constexpr Color kUnavailable{0.15f, 0.15f, 0.15f, 1};

constexpr OptionText kOn{"On", "开"};
constexpr OptionText kOff{"Off", "关"};
constexpr OptionText kDone{"Done", "完成"};
constexpr OptionText kOpen{"Open", "打开"};

}  // namespace

// --- values --------------------------------------------------------------------------------------

float readOption(const OptionSpec& spec) {
    Preferences& store = preferences();
    switch (spec.kind) {
        case OptionKind::Slider: {
            // A store edited by hand shows, and is moved, within the row's range.
            const float value = store.getFloat(spec.key, spec.missing);
            // The finite check comes first because clamp passes a NaN through unchanged. A stored
            // HUD size of 500 reads as 150, while an infinite one reads as the missing value, 100.
            return std::isfinite(value) ? std::clamp(value, spec.minValue, spec.maxValue) : spec.missing;
        }
        case OptionKind::Toggle:
        // The integer is returned as stored, even outside the choices; optionValueText and clicked
        // each limit it themselves.
        case OptionKind::Choice: return static_cast<float>(store.getInt(spec.key, static_cast<int>(spec.missing)));
        case OptionKind::Action: return 0;
    }
    return 0;
}

std::string optionValueText(const OptionSpec& spec, float value, bool chinese) {
    char text[32];
    switch (spec.kind) {
        case OptionKind::Toggle: return std::string(pick(value != 0 ? kOn : kOff, chinese));
        case OptionKind::Choice: {
            if (spec.choices.empty()) return {};
            const auto last = static_cast<long>(spec.choices.size()) - 1;
            // An index outside the list shows the nearest choice: with five frame caps, a stored 9
            // becomes 4 and reads "Off".
            return std::string(pick(spec.choices[static_cast<std::size_t>(std::clamp(std::lround(value), 0L, last))], chinese));
        }
        case OptionKind::Action: return std::string(pick(kOpen, chinese));
        case OptionKind::Slider: break;
    }
    switch (spec.format) {
        case OptionFormat::OneDecimal: std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value)); break;
        case OptionFormat::Whole: std::snprintf(text, sizeof text, "%ld", std::lround(value)); break;
        case OptionFormat::Percent: std::snprintf(text, sizeof text, "%ld %%", std::lround(value)); break;
        case OptionFormat::Degrees: std::snprintf(text, sizeof text, "%ld\u00b0", std::lround(value)); break;
    }
    return text;
}

// --- building ------------------------------------------------------------------------------------

void OptionsPanel::onCreate() {
    const std::vector<std::string_view> pages = optionPages();
    // The table does not change, so the rows' places are fixed once: Ref slots never move.
    m_rows.reserve(optionTable().size());
    // An Image the object already carries is kept with its own colour.
    if (!object().getComponent<Image>()) addBackdrop(object(), kBackground);
    // Tabs come before pages, since buildPage stores its page in the tab entry of the same index.
    buildTabs(pages);
    for (std::size_t i = 0; i < pages.size(); ++i) buildPage(pages[i], static_cast<int>(i));
    buildDoneButton();
}

void OptionsPanel::buildTabs(const std::vector<std::string_view>& pages) {
    // Centres the row of tabs on the panel: three pages give -240 x 2 / 2 = -240, so the tabs
    // stand at -240, 0 and 240.
    const float firstX = -kTabSpacing * static_cast<float>(pages.size() - 1) / 2;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SceneObject& tab = world().createObject(std::string(pages[i]) + "Tab", &object());
        placeRect(tab, {0.5f, 1}, {0.5f, 1}, {firstX + kTabSpacing * static_cast<float>(i), -kTabTop}, kTabSize);
        Image& image = addBackdrop(tab, kTabHidden);
        const int index = static_cast<int>(i);
        // The index is captured by value, as the loop's variables are gone by the time of a click.
        tab.addComponent<Button>().addClickListener([this, index] { ShowPage(index); });
        // Labels and their texts are two parallel lists, so each push to one needs its push to the
        // other; refreshTexts pairs them by index.
        m_labels.push_back(&addLabel(world(), tab, 28, TextAlignment::MiddleCenter));
        m_labelTexts.push_back(optionPageTitle(pages[i]));
        // The page stays null until buildPage fills it in.
        m_tabs.push_back({nullptr, &image});
    }
}

void OptionsPanel::buildPage(std::string_view name, int index) {
    SceneObject& page = world().createObject(std::string(name), &object());
    // Stretched over the panel and hung from its top edge: on a height of 720 the page is 720 -
    // 140 = 580 high, from 120 to 700 below the top.
    placeRect(page, {0, 0}, {1, 1}, {0, -kPageTop}, {0, -kPageTop - kPageBottom}, {0.5f, 1});
    m_tabs[static_cast<std::size_t>(index)].page = &page;
    const auto onPage = [&](const OptionSpec& spec) { return spec.page == name; };
    const auto count = std::count_if(optionTable().begin(), optionTable().end(), onPage);
    // Controls, with twelve rows, gets two columns of eight and four; Graphics, with six, keeps
    // one. Two columns hold sixteen rows at most, because slot 16 would get the same place as slot
    // 8.
    const int columns = count > kRowsPerColumn ? 2 : 1;
    int slot = 0;
    for (const OptionSpec& spec : optionTable())
        if (onPage(spec)) buildRow(page, spec, slot++, columns);
}

void OptionsPanel::buildRow(SceneObject& page, const OptionSpec& spec, int slot, int columns) {
    const float width = columns == 1 ? kOneColumnWidth : kTwoColumnWidth;
    const int column = slot / kRowsPerColumn;
    const float x = columns == 1 ? 0 : (column == 0 ? -width / 2 - 10 : width / 2 + 10);
    // Half a row is added because y is the row's centre. In two columns slot 9 is column 1, second
    // row: x = 300 + 10 = 310 and y = -66 x 1.5 = -99.
    const float y = -kRowHeight * (static_cast<float>(slot % kRowsPerColumn) + 0.5f);
    SceneObject& rowObject = world().createObject(std::string(spec.key), &page);
    placeRect(rowObject, {0.5f, 1}, {0.5f, 1}, {x, y}, {width, kRowHeight - 8});

    Text& name = addLabel(world(), rowObject, columns == 1 ? 26 : 24, TextAlignment::MiddleLeft);
    // Replaces the full-size rect addLabel gave with the left 40 per cent, clear of the control
    // that starts at 42.
    placeRect(name.object(), {0, 0}, {0.4f, 1}, {0, 0}, {0, 0});
    m_labels.push_back(&name);
    m_labelTexts.push_back(spec.label);

    Row& row = m_rows.emplace_back();
    // The table is a static that is never changed, so the pointer stays good for the panel's whole
    // life.
    row.spec = &spec;
    Row* rowSlot = &row;   // m_rows was reserved for the whole table, so this stays put
    if (spec.kind == OptionKind::Slider) {
        SceneObject& bar = world().createObject("Slider", &rowObject);
        // Ends short of the figure by more than half the handle, which stands out past a full bar.
        placeRect(bar, {0.42f, 0.5f}, {0.80f, 0.5f}, {0, 0}, {0, 24});
        addBackdrop(bar, kOptionsControl);
        SceneObject& fill = world().createObject("Fill", &bar);
        RectLayout& fillRect = placeRect(fill, {0, 0}, {0, 1}, {0, 0}, {0, 0});
        // Neither the fill nor the handle takes the pointer, so that presses on them reach the
        // bar, which carries the Slider.
        addBackdrop(fill, kOptionsFill).setTakesPointer(false);
        SceneObject& handle = world().createObject("Handle", &bar);
        RectLayout& handleRect = placeRect(handle, {0, 0.5f}, {0, 0.5f}, {0, 0}, {24, 44});
        addBackdrop(handle, Color::white()).setTakesPointer(false);
        Slider& slider = bar.addComponent<Slider>();
        slider.fillRect = &fillRect;
        slider.handleRect = &handleRect;
        slider.setRange(spec.minValue, spec.maxValue);
        slider.setWholeNumbers(spec.wholeNumbers);
        // Added after the range and the whole-number setting, so nothing those do to the value can
        // reach changed() and be stored as the player's choice.
        slider.addValueChangedListener([this, rowSlot](float value) { changed(*rowSlot, value); });
        row.slider = &slider;
        SceneObject& figure = world().createObject("Value", &rowObject);
        Text& value = addLabel(world(), figure, 26, TextAlignment::MiddleRight, kOptionsValue);
        placeRect(figure, {0.85f, 0}, {1, 1}, {0, 0}, {0, 0});
        row.value = &value;
    } else {
        // Toggles, choices and actions share this one button; clicked() tells them apart by the
        // row's spec.
        SceneObject& buttonObject = world().createObject("Button", &rowObject);
        placeRect(buttonObject, {0.42f, 0.1f}, {1, 0.9f}, {0, 0}, {0, 0});
        addBackdrop(buttonObject, kOptionsControl);
        Button& button = buttonObject.addComponent<Button>();
        button.addClickListener([this, rowSlot] { clicked(*rowSlot); });
        row.button = &button;
        row.value = &addLabel(world(), buttonObject, 26, TextAlignment::MiddleCenter, kOptionsValue);
    }
}

void OptionsPanel::buildDoneButton() {
    // A child of the panel and not of a page, so switching tabs leaves it in place.
    SceneObject& done = world().createObject("Done", &object());
    placeRect(done, {1, 1}, {1, 1}, {-110, -kTabTop}, {180, 64});
    addBackdrop(done, kOptionsFill);
    done.addComponent<Button>().addClickListener([this] { Close(); });
    m_labels.push_back(&addLabel(world(), done, 28, TextAlignment::MiddleCenter));
    m_labelTexts.push_back(kDone);
}

// --- showing -------------------------------------------------------------------------------------

void OptionsPanel::onActivate() {
    // Values, language and availability may have changed while the panel was hidden.
    refresh();
    ShowPage(0);
}

void OptionsPanel::Open() {
    // A panel that is already active gets no new activation from setActive, so its refresh and
    // return to the first page are run here.
    if (object().active()) onActivate();
    object().setActive(true);
}

void OptionsPanel::refresh() {
    refreshTexts();
    for (Row& row : m_rows) showRow(row);
}

void OptionsPanel::Close() {
    // Settings are written as they change; a flush makes them safe before the player goes on.
    preferences().flush();
    object().setActive(false);
}

void OptionsPanel::ShowPage(int index) {
    // A bad index is logged and the page shown before stays.
    if (index < 0 || index >= static_cast<int>(m_tabs.size())) {
        Log::write(object().path() + ": no options page " + std::to_string(index));
        return;
    }
    m_shownPage = index;
    for (std::size_t i = 0; i < m_tabs.size(); ++i) {
        const bool shown = static_cast<int>(i) == index;
        if (SceneObject* page = m_tabs[i].page.get()) page->setActive(shown);
        if (Image* image = m_tabs[i].image.get()) image->color = shown ? kTabShown : kTabHidden;
    }
}

void OptionsPanel::refreshTexts() {
    const bool chinese = chineseScreens();
    for (std::size_t i = 0; i < m_labels.size(); ++i)
        if (Text* text = m_labels[i].get()) text->text = std::string(pick(m_labelTexts[i], chinese));
}

void OptionsPanel::showRow(Row& row) {
    const float value = readOption(*row.spec);
    // Without notify, because a notification would run changed(), which would store a default the
    // player never chose and call showRow again.
    if (Slider* slider = row.slider.get()) slider->setValueWithoutNotify(value);
    const bool usable = rowUsable(*row.spec);
    const bool chinese = chineseScreens();
    if (Text* text = row.value.get())
        text->text = usable ? optionValueText(*row.spec, value, chinese) : std::string(pick(row.spec->unavailable, chinese));
    if (Button* button = row.button.get()) {
        // The button's state and colour are set both ways, so a row greyed at one opening recovers
        // at the next.
        button->setInteractable(usable);
        if (auto* image = button->object().getComponent<Image>()) image->color = usable ? kOptionsControl : kUnavailable;
    }
}

bool OptionsPanel::rowUsable(const OptionSpec& spec) const { return !spec.available || spec.available(world()); }

// --- changes -------------------------------------------------------------------------------------

void OptionsPanel::changed(Row& row, float value) {
    const OptionSpec& spec = *row.spec;
    // Stored before apply is called, since a hook may ignore its argument and read the keys
    // itself, as the look and HUD hooks do.
    preferences().setFloat(spec.key, value);
    if (spec.apply) spec.apply(world(), value);
    // Redraws from the store, so the figure shows the value as it will be read back.
    showRow(row);
}

void OptionsPanel::clicked(Row& row) {
    const OptionSpec& spec = *row.spec;
    // Asked again at the click, because availability may have changed since the row was last
    // drawn.
    if (!rowUsable(spec)) return;
    // A row's own code comes before the kind is looked at, and nothing is stored or redrawn after
    // it; the HUD layout row takes this way out.
    if (spec.act) {
        spec.act(world(), *this);
        return;
    }
    if (spec.kind == OptionKind::Action) {
        // The name is looked up at the click, so the child may be created after this panel's rows.
        SceneObject* target = object().child(spec.opens);
        if (target)
            target->setActive(true);
        else
            Log::write(object().path() + ": " + std::string(spec.key) + " opens \"" + std::string(spec.opens) +
                       "\", which is not a child of the panel");
        return;
    }
    // Toggles and choices step on from the stored value, or from the row's missing value when
    // there is none. A toggle treats any nonzero value as on and turns it to 0. A choice is
    // limited to the list first, so the step starts from the text shown, and wraps at the end:
    // with five choices, 4 gives (4 + 1) % 5 = 0, and so does a stored 9. A choice row without
    // choices keeps its value.
    int value = static_cast<int>(readOption(spec));
    if (spec.kind == OptionKind::Toggle)
        value = value != 0 ? 0 : 1;
    else if (!spec.choices.empty())
        value = (std::clamp(value, 0, static_cast<int>(spec.choices.size()) - 1) + 1) % static_cast<int>(spec.choices.size());
    preferences().setInt(spec.key, value);
    if (spec.apply) spec.apply(world(), static_cast<float>(value));
    showRow(row);
}

void OptionsPanel::describe(TypeBuilder<OptionsPanel>& type) {
    // The strings are the names the methods are registered under, so renaming a method in C++ does
    // not change them.
    type.named("OptionsPanel")
        .method("Open", &OptionsPanel::Open)
        .method("Close", &OptionsPanel::Close)
        .method("ShowPage", &OptionsPanel::ShowPage);
}

}  // namespace zandor
