/*
 * Places the HUD's elements from the player's preferences and keeps a separate set of edits for
 * each screen shape. onCreate records how each element was authored, and later placements start
 * from those records rather than from the live rects, so placing again never compounds.
 * applySettings runs each frame, compares the preferences and the screen with the last ones seen,
 * and calls place or fade on a difference. The editor changes the same offsets and sizes through
 * moveControl and setControlSize, and FinishEditing writes them as text that loadEdits parses
 * back. Positions are worked out right-handed throughout, and placeOne mirrors them as the last
 * step.
 */
#include "game/options/HudLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "game/options/HudEditor.h"
#include "game/options/OptionKeys.h"
#include "game/options/OptionsPanel.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace zandor {

namespace {

constexpr std::string_view kLayoutKeyPrefix = "opt.hud.layout.";
constexpr std::size_t kMaxStoredControls = 64;
constexpr std::size_t kMaxNameLength = 64;
constexpr Color kEditorShade{0, 0, 0, 0.35f};

// A stored percent as a fraction, within its row's range.
float storedPercent(const PrefKey<float>& key, float low, float high) { return readKeyWithin(key, low, high) / 100; }

// Alignments with no left or right side fall to the default and stay as they are. Mirroring twice
// gives the first alignment back.
TextAlignment mirroredAlignment(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::UpperLeft: return TextAlignment::UpperRight;
        case TextAlignment::UpperRight: return TextAlignment::UpperLeft;
        case TextAlignment::MiddleLeft: return TextAlignment::MiddleRight;
        case TextAlignment::MiddleRight: return TextAlignment::MiddleLeft;
        case TextAlignment::LowerLeft: return TextAlignment::LowerRight;
        case TextAlignment::LowerRight: return TextAlignment::LowerLeft;
        default: return alignment;
    }
}

// Leaves out ':', ',' and ';', which separate the parts of the stored form, so an accepted name
// can be written without escaping. The ranges are spelled out to keep the test independent of the
// locale.
bool validName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxNameLength &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
           });
}

// A whole number that fills `text` exactly.
std::optional<long> wholeNumber(std::string_view text) {
    long value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that is no digit, so "12x" leaves stop short of end
    // and is refused. A leading space or '+' and a value too large for a long are refused as well;
    // a leading '-' is read.
    if (error != std::errc() || stop != end || text.empty()) return std::nullopt;
    return value;
}

// Splits "a<sep>b<sep>c" into its parts, empty ones included.
std::vector<std::string_view> split(std::string_view text, char separator) {
    // The parts are views into `text`, which has to outlive them. An empty text gives one empty
    // part, and a trailing separator gives an empty last part, which parseHudLayout then refuses
    // as an entry without a name.
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

}  // namespace

// --- the stored form -----------------------------------------------------------------------------

std::string hudLayoutKey(Vec2 screen) {
    // The height is raised to at least 1 so that an empty screen does not divide by zero. 1920 x
    // 1080 gives 1.7778, which rounds to 178 hundredths; 1280 x 720 gives the same key.
    const float aspect = screen.x / std::max(screen.y, 1.0f);
    const long hundredths = std::clamp(std::lround(aspect * 100), 1L, 100000L);
    return std::string(kLayoutKeyPrefix) + std::to_string(hundredths);
}

// Rounds but checks no range or name: it relies on onCreate admitting only valid names and on
// moveControl and setControlSize clamping. An offset of (-40.4, 25) at size 1.2 is written as
// "-40,25,120" after the name.
std::string formatHudLayout(const std::vector<HudEdit>& edits) {
    std::string text;
    for (const HudEdit& edit : edits) {
        if (!text.empty()) text += ';';
        text += edit.name + ':' + std::to_string(std::lround(edit.offset.x)) + ',' +
                std::to_string(std::lround(edit.offset.y)) + ',' + std::to_string(std::lround(edit.size * 100));
    }
    return text;
}

// One bad entry refuses the whole text, so a layout is never applied in part. Empty text is a
// valid layout without edits, and `problem` is written only on failure. A name that appears twice
// is not refused here; loadEdits lets the later entry win.
std::optional<std::vector<HudEdit>> parseHudLayout(std::string_view text, std::string& problem) {
    std::vector<HudEdit> edits;
    if (text.empty()) return edits;
    const std::vector<std::string_view> entries = split(text, ';');
    if (entries.size() > kMaxStoredControls) {
        problem = "more than " + std::to_string(kMaxStoredControls) + " controls";
        return std::nullopt;
    }
    for (std::string_view entry : entries) {
        const std::size_t colon = entry.find(':');
        const std::string_view name = entry.substr(0, colon);
        if (colon == std::string_view::npos || !validName(name)) {
            problem = "\"" + std::string(entry.substr(0, kMaxNameLength)) + "\" is not name:dx,dy,size";
            return std::nullopt;
        }
        // Anything but exactly three parts leaves all three numbers unset, so a wrong count and an
        // unreadable number end in the same message below.
        const std::vector<std::string_view> numbers = split(entry.substr(colon + 1), ',');
        std::optional<long> dx = numbers.size() == 3 ? wholeNumber(numbers[0]) : std::nullopt;
        std::optional<long> dy = numbers.size() == 3 ? wholeNumber(numbers[1]) : std::nullopt;
        std::optional<long> percent = numbers.size() == 3 ? wholeNumber(numbers[2]) : std::nullopt;
        if (!dx || !dy || !percent) {
            problem = std::string(name) + " needs three whole numbers";
            return std::nullopt;
        }
        const auto maxOffset = static_cast<long>(kHudEditMaxOffset);
        if (std::labs(*dx) > maxOffset || std::labs(*dy) > maxOffset) {
            problem = std::string(name) + " is moved further than " + std::to_string(maxOffset);
            return std::nullopt;
        }
        if (*percent < std::lround(kHudEditMinSize * 100) || *percent > std::lround(kHudEditMaxSize * 100)) {
            // The 50..200 in this message is written out, unlike the bounds tested above, so a
            // change to kHudEditMinSize or kHudEditMaxSize has to be repeated here.
            problem = std::string(name) + "'s size " + std::to_string(*percent) + " % is outside 50..200 %";
            return std::nullopt;
        }
        edits.push_back({std::string(name), {static_cast<float>(*dx), static_cast<float>(*dy)},
                         static_cast<float>(*percent) / 100});
    }
    return edits;
}

// --- the component -------------------------------------------------------------------------------

Vec2 HudLayout::spread(float s, float hudWidth) {
    // The reference canvas is 1280 wide; at 960 (4:3) there is no room to spread across at all.
    const float room = std::clamp((hudWidth - 960) / 320, 0.0f, 1.0f);
    // At s = 1.5 a HUD 1280 wide gets 1.35 across and 1.175 upwards; at 1120 wide, room is 0.5 and
    // the factor across falls to 1.175. Below 1 the factors shrink the offsets: s = 0.75 gives
    // 0.825 across at full width.
    return {1 + (s - 1) * 0.7f * room, 1 + (s - 1) * 0.35f};
}

// Has to run before place first touches the element, since it reads the live values and takes them
// as the authored ones. Only a Text on the element's own object is recorded, not one on a child.
HudLayout::Shipped HudLayout::remember(RectLayout& layout) {
    Shipped shipped;
    shipped.layout = &layout;
    shipped.anchorMin = layout.anchorMin();
    shipped.anchorMax = layout.anchorMax();
    shipped.pivot = layout.pivot();
    shipped.position = layout.anchoredPosition();
    shipped.size = layout.sizeDelta();
    shipped.scale = layout.object().transform().localScale;
    if (Text* text = layout.object().getComponent<Text>()) {
        shipped.text = text;
        shipped.alignment = text->alignment;
    }
    return shipped;
}

void HudLayout::onCreate() {
    for (const Ref<RectLayout>& control : controls) {
        RectLayout* layout = control.get();
        if (!layout) {
            Log::write(object().path() + ": a HUD control without a rect is left as it is");
            continue;
        }
        // A stored layout names its controls: each needs a name it can hold, and one of its own.
        const std::string& name = layout->object().name();
        // Compares with the controls accepted so far, so the first of two equal names keeps its
        // place. loadEdits finds a control by name and stops at the first match, so a second one
        // could never get its edits back.
        const bool taken = std::any_of(m_controls.begin(), m_controls.end(), [&](const Control& c) {
            const RectLayout* other = c.shipped.layout.get();
            return other && other->object().name() == name;
        });
        if (!validName(name) || taken) {
            Log::write(object().path() + ": the HUD control \"" + name + "\" " +
                       (taken ? "has the name of another" : "has a name a stored layout cannot hold") +
                       "; it is left as it is");
            continue;
        }
        // Entries left out above leave no gap, so an index into m_controls can differ from the
        // index in `controls`.
        m_controls.push_back({remember(*layout), {}, 1});
    }
    for (const Ref<RectLayout>& element : mirrored)
        if (RectLayout* layout = element.get()) m_mirrored.push_back(remember(*layout));
    if (RectLayout* pad = keepClear.get()) m_keptClear = remember(*pad);
    for (const Ref<Image>& image : faded)
        if (Image* i = image.get()) m_faded.push_back({i, i->color.a});

    // The editor goes over everything else on the HUD's canvas, so nothing there takes a touch
    // while it is open.
    SceneObject* canvas = object().parent() ? object().parent() : &object();
    SceneObject& overlay = world().createObject("HudEditor", canvas);
    overlay.addComponent<RectLayout>().stretchToParent();
    overlay.addComponent<Image>().color = kEditorShade;
    HudEditor& editor = overlay.addComponent<HudEditor>();
    m_editor = &editor;
    // The editor makes one box per control, so it is built only after the loops above have filled
    // m_controls. The overlay then stays inactive until beginEditing.
    editor.build(*this);
    overlay.setActive(false);
}

void HudLayout::onStart() { applySettings(); }

// Polls, so a preference changed anywhere shows on the next frame without a notification.
void HudLayout::onFrame() { applySettings(); }

void HudLayout::applySettings() {
    const float scale = storedPercent(OptionKeys::hudScale, 75, 150);
    const float opacity = storedPercent(OptionKeys::hudOpacity, 20, 100);
    const bool leftHanded = readKey(OptionKeys::hudLeftHanded) != 0;
    const Canvas* canvas = object().parent() ? object().parent()->getComponent<Canvas>() : nullptr;
    const Vec2 screen = canvas ? canvas->screenSize() : Vec2{};
    // m_scale and m_leftHanded start at the shipped values, so default preferences ask for no
    // placing here.
    bool replace = scale != m_scale || leftHanded != m_leftHanded;
    if (screen != m_screen) {
        // A new screen shape has a layout of its own; any new size needs the clamping again.
        m_screen = screen;
        std::string key = hudLayoutKey(screen);
        // Going from 1920 x 1080 to 1280 x 720 keeps the key, so the edits in memory stay and are
        // only clamped again. While the editor is open the key is held too: loading would discard
        // the player's unsaved changes, and FinishEditing would store them under another shape's
        // key.
        if (key != m_layoutKey && !m_editing) {
            m_layoutKey = std::move(key);
            loadEdits();
        }
        replace = true;
    }
    if (replace) {
        // The new values are stored before the call because place reads them from the members; the
        // same goes for m_opacity and fade below.
        m_scale = scale;
        m_leftHanded = leftHanded;
        place();
    }
    if (opacity != m_opacity) {
        m_opacity = opacity;
        fade();
    }
}

// Exact comparison works here because a stored 100 percent divided by 100 is exactly 1. Opacity is
// left out, as fade handles it apart from the rects.
bool HudLayout::shippedLook() const {
    if (m_scale != 1 || m_leftHanded) return false;
    return std::all_of(m_controls.begin(), m_controls.end(),
                       [](const Control& c) { return c.offset == Vec2{} && c.size == 1; });
}

void HudLayout::place() {
    const bool shipped = shippedLook();
    // Once the rects have been changed, a return to the shipped look has to write the authored
    // values back, so only a HUD that was never placed may leave here.
    if (shipped && !m_placed) return;   // never touched: the scene's own layout stands
    m_placed = true;
    const Vec2 spreadBy = spread(m_scale, hudSize().x);
    for (const Control& control : m_controls) {
        const float scale = m_scale * control.size;
        // The edit's offset is added after the spread and does not grow with the scale. A shipped
        // position of (-100, 80) at scale 1.5 on a HUD 1280 wide becomes (-135, 94), and an offset
        // of (-40, 25) takes it to (-175, 119).
        Vec2 position = ::zandor::scale(control.shipped.position, spreadBy) + control.offset;
        // Both corrections are skipped for the shipped look, so each control returns exactly to
        // its authored position, even one that reaches past the HUD's edge.
        if (!shipped) position = keptOnScreen(control, position, scale);
        if (!shipped && control.offset == Vec2{}) position = keptOffCentre(control, position, scale);
        placeOne(control.shipped, position, scale);
    }
    for (const Shipped& element : m_mirrored) placeOne(element, element.position, 1);
}

void HudLayout::placeOne(const Shipped& element, Vec2 position, float scale) {
    RectLayout* layout = element.layout.get();
    if (!layout) return;
    Vec2 anchorMin = element.anchorMin, anchorMax = element.anchorMax, pivot = element.pivot;
    if (m_leftHanded) {
        // Each new anchor comes from the opposite old one so that min stays at or below max:
        // 0.2..0.5 becomes 0.5..0.8. A control anchored and pivoted at the right edge with x = -40
        // ends up at the left edge with x = 40.
        anchorMin.x = 1 - element.anchorMax.x;
        anchorMax.x = 1 - element.anchorMin.x;
        pivot.x = 1 - pivot.x;
        position.x = -position.x;
    }
    layout->setAnchors(anchorMin, anchorMax);
    layout->setPivot(pivot);
    layout->setAnchoredPosition(position);
    layout->setSizeDelta(element.size);
    // The control grows through its object's scale while the rect keeps its shipped size, which is
    // why keptOnScreen multiplies the two to get the size on the HUD.
    layout->object().transform().localScale = {element.scale.x * scale, element.scale.y * scale, element.scale.z};
    if (Text* text = element.text.get()) text->alignment = m_leftHanded ? mirroredAlignment(element.alignment) : element.alignment;
}

// The position, right-handed, at which the control's whole rect lies on the HUD (centred on an
// axis where it is larger than the HUD). The mirror is symmetric, so this holds mirrored too.
Vec2 HudLayout::keptOnScreen(const Control& control, Vec2 position, float scale) const {
    const Shipped& s = control.shipped;
    const Vec2 hud = hudSize();
    // A control with separate anchors stretches with its parent, so sizeDelta alone is not its
    // size and the limits below would be wrong. A HUD without a size yet gives nothing to clamp
    // against.
    if (s.anchorMin != s.anchorMax || hud.x <= 0 || hud.y <= 0) return position;
    const Vec2 anchor = ::zandor::scale(s.anchorMin, hud);
    const Vec2 size{std::fabs(s.size.x * s.scale.x * scale), std::fabs(s.size.y * s.scale.y * scale)};
    const auto keep = [](float at, float low, float high) { return low <= high ? std::clamp(at, low, high) : (low + high) / 2; };
    // On a HUD 1280 wide, a control 100 wide with anchor 1 and pivot 0.5 may have x from -1230 to
    // -50, so -20 becomes -50. At 1400 wide the limits cross, at -580 and -700, and their middle,
    // -640, centres it.
    return {keep(position.x, s.pivot.x * size.x - anchor.x, hud.x - (1 - s.pivot.x) * size.x - anchor.x),
            keep(position.y, s.pivot.y * size.y - anchor.y, hud.y - (1 - s.pivot.y) * size.y - anchor.y)};
}

// Rects in the HUD's canvas units, right-handed, from where an element is anchored and placed.
namespace {
UiRect placedIn(Vec2 hud, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
    // The anchors' share of the HUD is added to the size, so this also holds for stretched
    // elements: anchors 0..1 on a width of 1280 with size -200, pivot 0.5 and position 0 give a
    // rect from 100 to 1180.
    const Vec2 span = scale(anchorMax - anchorMin, hud) + size;
    const Vec2 corner = scale(anchorMin, hud) + position - scale(pivot, size);
    return {corner.x, corner.y, span.x, span.y};
}
}  // namespace

// The position nearest to `position` at which the control leaves the look pad's centre free, if
// one on the screen is found; else `position`.
Vec2 HudLayout::keptOffCentre(const Control& control, Vec2 position, float scale) const {
    const Vec2 hud = hudSize();
    if (!m_keptClear || hud.x <= 0 || hud.y <= 0) return position;
    const Shipped& pad = *m_keptClear;
    const Vec2 centre = placedIn(hud, pad.anchorMin, pad.anchorMax, pad.pivot, pad.position, pad.size).center();
    const Shipped& s = control.shipped;
    const Vec2 size{std::fabs(s.size.x * s.scale.x * scale), std::fabs(s.size.y * s.scale.y * scale)};
    const UiRect at = placedIn(hud, s.anchorMin, s.anchorMax, s.pivot, position, size);
    if (!at.contains(centre)) return position;
    constexpr float kMargin = 1;
    // Four straight moves, each taking one edge of the control just past the centre. With the
    // centre at (640, 360) and a control spanning 590..690 by 340..400, they are -41 and +21 in y,
    // and -51 and +51 in x; +21 wins if it stays on the screen.
    const Vec2 moves[] = {{0, centre.y - kMargin - at.max().y}, {0, centre.y + kMargin - at.y},
                          {centre.x - kMargin - at.max().x, 0}, {centre.x + kMargin - at.x, 0}};
    std::optional<Vec2> best;
    for (Vec2 move : moves) {
        const Vec2 moved = position + move;
        // keptOnScreen returns its input unchanged only when no clamping was needed, so a
        // difference means this move would push the control over an edge.
        if (keptOnScreen(control, moved, scale) != moved) continue;
        if (!best || length(move) < length(*best - position)) best = moved;
    }
    return best.value_or(position);
}

float HudLayout::pixelsPerUnit() const {
    // The topmost enabled canvas above lays the HUD out.
    const Canvas* top = nullptr;
    // Walks on to the root without stopping at a match, so the last canvas found is the topmost.
    for (const SceneObject* o = &object(); o; o = o->parent())
        if (const Canvas* canvas = o->getComponent<Canvas>(); canvas && canvas->enabled()) top = canvas;
    const float factor = top ? top->scaleFactor(top->screenSize()) : 1;
    // hudSize divides by this, so a factor of zero or less must not get out.
    return factor > 0 ? factor : 1;
}

Vec2 HudLayout::hudSize() const {
    const RectLayout* layout = object().getComponent<RectLayout>();
    const std::optional<UiRect> rect = layout ? layout->screenRect() : std::nullopt;
    // The rect is in screen pixels, while positions and sizes are in canvas units. Without a rect
    // the result is zero, which keptOnScreen and keptOffCentre take as a sign to leave the
    // position alone.
    return rect ? rect->size() / pixelsPerUnit() : Vec2{};
}

void HudLayout::fade() {
    // Works like m_placed: until an opacity other than 1 has been applied, the alphas are not
    // written. Each write multiplies the remembered alpha, so 0.8 at half opacity gives 0.4 and
    // returns to 0.8 at full.
    if (!m_alphasTouched && m_opacity == 1) return;
    m_alphasTouched = true;
    for (const Faded& f : m_faded)
        if (Image* image = f.image.get()) image->color.a = f.alpha * m_opacity;
}

void HudLayout::loadEdits() {
    // Clears the edits of the previous screen shape first, so each early return below leaves the
    // shipped layout. Nothing is moved here; applySettings places the controls afterwards.
    for (Control& control : m_controls) {
        control.offset = {};
        control.size = 1;
    }
    const std::string text = preferences().getString(m_layoutKey);
    if (text.empty()) return;
    std::string problem;
    std::optional<std::vector<HudEdit>> edits = parseHudLayout(text, problem);
    if (!edits) {
        Log::write(object().path() + ": the stored HUD layout \"" + m_layoutKey + "\" cannot be read (" + problem +
                   "); the shipped layout is used");
        return;
    }
    for (const HudEdit& edit : *edits) {
        auto named = std::find_if(m_controls.begin(), m_controls.end(), [&](const Control& c) {
            const RectLayout* layout = c.shipped.layout.get();
            return layout && layout->object().name() == edit.name;
        });
        // A skipped entry also drops out of the stored text the next time FinishEditing writes
        // this layout, because edits() lists only controls that exist.
        if (named == m_controls.end()) {
            Log::write(object().path() + ": the stored HUD layout \"" + m_layoutKey + "\" names no control \"" +
                       edit.name + "\"; it is skipped");
            continue;
        }
        named->offset = edit.offset;
        named->size = edit.size;
    }
}

// --- editing -------------------------------------------------------------------------------------

void HudLayout::moveControl(int index, Vec2 delta) {
    // A delta that is not finite is refused because it would stay in the offset and spoil every
    // later placement of the control.
    if (index < 0 || index >= controlCount() || !isFinite(delta)) return;
    Control& control = m_controls[static_cast<std::size_t>(index)];
    if (m_leftHanded) delta.x = -delta.x;
    const Vec2 base = scale(control.shipped.position, spread(m_scale, hudSize().x));
    const Vec2 kept = keptOnScreen(control, base + control.offset + delta, m_scale * control.size);
    const auto limit = [](float v) { return std::clamp(v, -kHudEditMaxOffset, kHudEditMaxOffset); };
    // The offset is taken back from the clamped position, so a drag past the edge builds up no
    // hidden distance and dragging back responds at once. With base -60, a delta of 40 and a right
    // limit of -50, the offset becomes 10, not 40.
    control.offset = {limit(kept.x - base.x), limit(kept.y - base.y)};
    place();
}

void HudLayout::setControlSize(int index, float size) {
    if (index < 0 || index >= controlCount() || !std::isfinite(size)) return;
    // The size is absolute and multiplies with the HUD's scale. If growing makes place push the
    // control inwards, its offset is not changed, so shrinking it again lets it return.
    m_controls[static_cast<std::size_t>(index)].size = std::clamp(size, kHudEditMinSize, kHudEditMaxSize);
    place();
}

const RectLayout* HudLayout::controlRect(int index) const {
    return index >= 0 && index < controlCount() ? m_controls[static_cast<std::size_t>(index)].shipped.layout.get() : nullptr;
}

float HudLayout::controlSize(int index) const {
    return index >= 0 && index < controlCount() ? m_controls[static_cast<std::size_t>(index)].size : 1;
}

std::vector<HudEdit> HudLayout::edits() const {
    std::vector<HudEdit> changed;
    for (const Control& control : m_controls) {
        const RectLayout* layout = control.shipped.layout.get();
        // Rounded before the comparison, so a nudge of 0.3 units or a size of 1.004 does not count
        // as an edit.
        const HudEdit edit{layout ? layout->object().name() : std::string(),
                           {std::round(control.offset.x), std::round(control.offset.y)},
                           std::round(control.size * 100) / 100};
        if (layout && (edit.offset != Vec2{} || edit.size != 1)) changed.push_back(edit);
    }
    return changed;
}

void HudLayout::beginEditing(OptionsPanel* returnTo) {
    HudEditor* editor = m_editor.get();
    if (m_editing || !editor) return;
    m_editing = true;
    m_returnTo = returnTo;
    if (returnTo) returnTo->Close();
    m_hiddenWereActive.clear();
    for (const Ref<SceneObject>& hidden : hiddenWhileEditing) {
        SceneObject* o = hidden.get();
        // A missing object is recorded as false rather than skipped, to keep this list in step
        // with hiddenWhileEditing, which FinishEditing walks by the same index.
        m_hiddenWereActive.push_back(o && o->active());
        if (o) o->setActive(false);
    }
    // Saved before time is stopped, so that FinishEditing brings back the earlier rate, which may
    // itself be zero if the game was already paused.
    m_timeScaleBefore = world().time().timeScale();
    world().time().setTimeScale(0);
    editor->object().setActive(true);
}

void HudLayout::FinishEditing() {
    if (!m_editing) return;
    m_editing = false;
    // What is kept is what a restart reads back: whole units and whole percent.
    for (Control& control : m_controls) {
        control.offset = {std::round(control.offset.x), std::round(control.offset.y)};
        control.size = std::round(control.size * 100) / 100;
    }
    place();
    // With all controls back at their shipped places this text is empty. It still overwrites an
    // existing key, so a reset lasts past a restart: loadEdits reads empty text as no edits.
    const std::string text = formatHudLayout(edits());
    Preferences& store = preferences();
    // Opening the editor and leaving it unchanged writes nothing; a HUD not yet on a screen has
    // no screen shape to keep a layout for.
    if (!m_layoutKey.empty() && (store.hasKey(m_layoutKey) ? store.getString(m_layoutKey) != text : !text.empty()))
        store.setString(m_layoutKey, text);
    store.flush();
    if (HudEditor* editor = m_editor.get()) editor->object().setActive(false);
    for (std::size_t i = 0; i < hiddenWhileEditing.size() && i < m_hiddenWereActive.size(); ++i)
        if (SceneObject* o = hiddenWhileEditing[i].get(); o && m_hiddenWereActive[i]) o->setActive(true);
    world().time().setTimeScale(m_timeScaleBefore);
    if (OptionsPanel* panel = m_returnTo.get()) panel->Open();
    m_returnTo = nullptr;
    // The screen may have changed shape while the editor was open: the next frame reads its layout.
    m_screen = {};
}

// Changes only the edits in memory; the stored layout stays as it was until FinishEditing runs.
void HudLayout::ResetLayout() {
    for (Control& control : m_controls) {
        control.offset = {};
        control.size = 1;
    }
    place();
}

// The registered names are plain strings, so renaming a member in C++ does not change the name it
// is registered under.
void HudLayout::describe(TypeBuilder<HudLayout>& type) {
    type.named("HudLayout")
        .field("controls", &HudLayout::controls)
        .field("mirrored", &HudLayout::mirrored)
        .field("faded", &HudLayout::faded)
        .field("hiddenWhileEditing", &HudLayout::hiddenWhileEditing)
        .field("keepClear", &HudLayout::keepClear)
        .property<bool>("editing", [](const HudLayout& h) { return h.editing(); })
        .method("FinishEditing", &HudLayout::FinishEditing)
        .method("ResetLayout", &HudLayout::ResetLayout)
        .method("applySettings", &HudLayout::applySettings);
}

}  // namespace zandor
