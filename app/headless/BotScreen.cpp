/*
 * Answers questions about the drawn UI from its draw list and plays touches into the game's input
 * service. find() underlies most of it: shown(), text() and fill() read the element it returns,
 * while tap() and hold() also ask the UI where a finger can land. Between calls it keeps which
 * fingers are down and where, and the frame of the last tap, so a repeated call continues a press
 * or drag. liftFingers() ends what stick(), look() and hold() left down.
 */
#include "app/headless/BotScreen.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "app/Game.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace zandor {

namespace {

// Whether the object's path ends with `suffix`, segment by segment, without building the path.
bool pathEndsWith(const SceneObject& object, std::string_view suffix) {
    const SceneObject* at = &object;
    // Compares from the last segment upwards: for "LevelCompletePanel/HomeBtn" the object must be
    // named HomeBtn and its parent LevelCompletePanel, whatever stands above. Running out of
    // parents first is a mismatch; an empty suffix matches any object.
    while (!suffix.empty()) {
        if (!at) return false;
        std::size_t slash = suffix.rfind('/');
        std::string_view segment = slash == std::string_view::npos ? suffix : suffix.substr(slash + 1);
        if (at->name() != segment) return false;
        suffix = slash == std::string_view::npos ? std::string_view{} : suffix.substr(0, slash);
        at = at->parent();
    }
    return true;
}

}  // namespace

BotScreen::BotScreen(Game& game) : m_game(game), m_ui(game.ui()) {}

Vec2 BotScreen::screenSize() const { return m_ui.screenSize(); }

const UiElement* BotScreen::find(std::string_view suffix) {
    for (const UiElement& element : m_ui.drawList())
        if (element.object && pathEndsWith(*element.object, suffix)) return &element;
    return nullptr;
}

bool BotScreen::shown(std::string_view suffix) {
    const UiElement* element = find(suffix);
    return element && element->alpha > 0.99f && !element->rect.empty();
}

std::uint64_t BotScreen::frame() const { return m_game.world().time().frameCount(); }

bool BotScreen::tap(std::string_view suffix) {
    // The finger went down before one frame and is lifted before the next: two frames later its
    // click has been routed and the game has stepped on it.
    if (m_tapFrame && frame() < *m_tapFrame + 2) return false;
    const UiElement* element = find(suffix);
    Vec2 centre;
    if (!element || !m_ui.tappable(*element->object, centre).empty()) return false;
    Input& input = m_game.input();
    input.touchDown(kTapFinger, centre);
    input.touchUp(kTapFinger, centre);
    // Set only once a touch was made, so a failed tap can be retried at once. A tap in frame 10
    // turns away calls in frames 10 and 11 and lets one through in frame 12.
    m_tapFrame = frame();
    return true;
}

bool BotScreen::hold(std::string_view suffix, bool down) {
    auto held = std::find_if(m_held.begin(), m_held.end(), [&](const Held& h) { return h.suffix == suffix; });
    // Asking for the state it is already in succeeds without a touch, so callers may repeat hold()
    // every frame. Past this line a lift has a valid `held` entry and a press has none.
    if (down == (held != m_held.end())) return true;
    Input& input = m_game.input();
    const UiElement* element = find(suffix);
    if (!down) {
        // Lifted where the element is now; if it went away, where it was pressed.
        input.touchUp(held->finger, element ? element->rect.center() : held->at);
        m_held.erase(held);
        return true;
    }
    Vec2 centre;
    if (!element || !m_ui.tappable(*element->object, centre).empty()) return false;
    // Takes the lowest free number: with 7010 and 7011 down the next is 7012, and once 7010 is
    // lifted it is used again.
    int finger = kFirstHoldFinger;
    while (std::any_of(m_held.begin(), m_held.end(), [&](const Held& h) { return h.finger == finger; })) ++finger;
    input.touchDown(finger, centre);
    m_held.push_back({std::string(suffix), finger, centre});
    return true;
}

bool BotScreen::held(std::string_view suffix) const {
    return std::any_of(m_held.begin(), m_held.end(), [&](const Held& h) { return h.suffix == suffix; });
}

std::string_view BotScreen::text(std::string_view suffix) {
    const UiElement* element = find(suffix);
    if (!element) return {};
    const Text* text = element->object->getComponent<Text>();
    return text && text->enabled() ? std::string_view(text->text) : std::string_view{};
}

std::optional<int> BotScreen::number(std::string_view suffix) {
    std::string_view shown = text(suffix);
    int value = 0;
    // Parsing stops at the first character that is not a digit, so "1,200" reads 1. Text that
    // starts with a letter or a space, or a number too large for an int, gives none.
    auto [end, error] = std::from_chars(shown.data(), shown.data() + shown.size(), value);
    if (error != std::errc() || end == shown.data()) return std::nullopt;
    return value;
}

std::string BotScreen::firstShownNamed(std::string_view prefix, const std::vector<std::string>& except) {
    for (const UiElement& element : m_ui.drawList()) {
        if (!element.object || element.alpha < 0.99f || !element.interactable) continue;
        const std::string& name = element.object->name();
        if (name.starts_with(prefix) && std::find(except.begin(), except.end(), name) == except.end()) return name;
    }
    return {};
}

std::optional<int> BotScreen::numberBeside(std::string_view suffix, std::string_view sibling) {
    const UiElement* element = find(suffix);
    const SceneObject* parent = element ? element->object->parent() : nullptr;
    if (!parent) return std::nullopt;
    return number(parent->name() + "/" + std::string(sibling));
}

std::optional<float> BotScreen::fill(std::string_view suffix) {
    const UiElement* element = find(suffix);
    if (!element) return std::nullopt;
    const Image* image = element->object->getComponent<Image>();
    if (!image || !image->enabled()) return std::nullopt;
    return image->fillAmount();
}

void BotScreen::stick(Vec2 deflection) {
    Input& input = m_game.input();
    const UiElement* joystick = find("HUD/Joystick");
    bool wanted = (deflection.x != 0 || deflection.y != 0) && joystick && joystick->graphic;
    if (!wanted) {
        if (m_stickDown) input.touchUp(kStickFinger, joystick ? joystick->rect.center() : Vec2{});
        m_stickDown = false;
        return;
    }
    Vec2 centre = joystick->rect.center();
    float reach = std::min(joystick->rect.width, joystick->rect.height) / 2;
    // With a 200 by 160 joystick the reach is 80 pixels, so a deflection of (0, 1) puts the finger
    // 78.4 pixels from the centre, just inside the edge.
    Vec2 at = centre + deflection * (reach * 0.98f);
    if (!m_stickDown) {
        input.touchDown(kStickFinger, centre);
        m_stickDown = true;
    }
    input.touchMove(kStickFinger, at);
}

Vec2 BotScreen::look(Vec2 pixels) {
    Input& input = m_game.input();
    const UiElement* pad = find("HUD/LookPad");
    if (!pad) {
        if (m_lookDown) input.touchUp(kLookFinger, m_lookAt);
        m_lookDown = false;
        return {};
    }
    const UiRect& area = pad->rect;
    if (!m_lookDown) {
        // The thumb goes down first; the drag starts with the next move.
        m_lookAt = area.center();
        input.touchDown(kLookFinger, m_lookAt);
        m_lookDown = true;
        return {};
    }
    Vec2 next = m_lookAt + pixels;
    const float margin = 4;
    // On a pad from x 100 to 300 the thumb stays within 104 to 296. From 290 a drag of 10 is
    // dropped: the thumb lifts, the next call presses at 200 and the one after drags. More than 96
    // pixels does not fit even from the centre, so larger turns must be split over calls.
    if (next.x < area.x + margin || next.x > area.x + area.width - margin || next.y < area.y + margin ||
        next.y > area.y + area.height - margin) {
        input.touchUp(kLookFinger, m_lookAt);
        m_lookDown = false;
        return {};
    }
    m_lookAt = next;
    input.touchMove(kLookFinger, m_lookAt);
    return pixels;
}

void BotScreen::liftFingers() {
    Input& input = m_game.input();
    if (m_stickDown) input.touchUp(kStickFinger, {0, 0});
    if (m_lookDown) input.touchUp(kLookFinger, m_lookAt);
    m_stickDown = m_lookDown = false;
    while (!m_held.empty()) {
        // A copy, because hold() takes a view and erases the entry that owns the string. Each pass
        // removes one entry, so the loop ends.
        std::string suffix = m_held.back().suffix;
        hold(suffix, false);
    }
}

}  // namespace zandor
