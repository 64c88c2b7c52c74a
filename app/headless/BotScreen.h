#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Vec2.h"
#include "platform/ui/UiEvents.h"

namespace zandor {

class Game;

// What the autoplay bot sees of the screen and how it touches it: the UI as laid out now (what
// is drawn, where, and its texts) and fingers on the screen. Elements are named by the end of
// their path ("LevelCompletePanel/HomeBtn"), so the same button of two panels is told apart.
// Taps and presses are touches of the input service at the element's centre, as a player's
// finger is (so a recorded run of the bot replays like a player's), and fail, as a finger
// would, on what is covered, hidden or not interactable; the joystick and the look pad get
// touches at their screen positions too. A tap's click lands in the frame after the next, when
// its lifted finger is routed: until then no other tap is made. Call it between frames.
class BotScreen {
public:
    explicit BotScreen(Game& game);

    // The element drawn now whose path ends with `suffix`, or none.
    const UiElement* find(std::string_view suffix);
    // Drawn and whole: not faded out by a canvas group above it.
    bool shown(std::string_view suffix);
    // A finger down and up at its centre; false when a finger could not reach it, or while the
    // last tap has not landed yet.
    bool tap(std::string_view suffix);
    // Holds a finger on it (down) or lifts it (up); false when it could not be pressed.
    bool hold(std::string_view suffix, bool down);
    // Whether hold() keeps a finger on it.
    bool held(std::string_view suffix) const;
    // The text of a drawn Text element; empty when it is not drawn.
    std::string_view text(std::string_view suffix);
    // The leading whole number of that text ("12/48" reads 12), if there is one.
    std::optional<int> number(std::string_view suffix);
    // The name of the first element drawn whole whose name starts with `prefix`, except those
    // in `except`; empty when there is none.
    std::string firstShownNamed(std::string_view prefix, const std::vector<std::string>& except);
    // The leading number of the drawn text `sibling` beside the element (the price beside a buy
    // button), if there is one.
    std::optional<int> numberBeside(std::string_view suffix, std::string_view sibling);
    // The fill of a drawn image (a health bar), if it is drawn.
    std::optional<float> fill(std::string_view suffix);

    // The joystick's finger at `deflection` of its reach (each axis -1..1, y forwards); (0, 0)
    // lifts it. No joystick drawn: the finger stays off.
    void stick(Vec2 deflection);
    // Drags the look pad's finger by `pixels` this frame; the finger is put down near the pad's
    // centre and lifted and put down again before it would leave the pad, as a thumb is.
    // Returns the drag made (none in a frame the thumb goes down or up).
    Vec2 look(Vec2 pixels);
    // Every finger off the screen and every held element released.
    void liftFingers();

    Vec2 screenSize() const;

private:
    static constexpr int kStickFinger = 7001;
    static constexpr int kLookFinger = 7002;
    static constexpr int kTapFinger = 7003;
    static constexpr int kFirstHoldFinger = 7010;

    std::uint64_t frame() const;

    Game& m_game;
    UiEvents& m_ui;
    bool m_stickDown = false;
    bool m_lookDown = false;
    Vec2 m_lookAt;
    // What hold() has pressed, with the finger on it; released by liftFingers().
    struct Held {
        std::string suffix;
        int finger = 0;
        Vec2 at;
    };
    std::vector<Held> m_held;
    std::optional<std::uint64_t> m_tapFrame;   // when the last tap went down
};

}  // namespace zandor
