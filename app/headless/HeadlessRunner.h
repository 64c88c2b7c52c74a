#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace zandor {

class Game;
struct AutoplayPlan;
struct AutoplaySummary;

// The game without window or sound: frames of a fixed unscaled duration, run as fast as they go.
class HeadlessRunner {
public:
    static constexpr double kFrameTime = 1.0 / 60;
    static constexpr long long kDefaultFrames = 600;   // ten seconds of play
    static constexpr std::size_t kMaxScriptBytes = 4 * 1024 * 1024;

    explicit HeadlessRunner(Game& game) : m_game(game) {}

    // Loads the scene (build index 0 when none is given), plays `frames` frames and ends with one
    // line: the scene it ended in, the frames, game time and wall time. Returns the exit status:
    // 0, or 1 when the scene cannot be loaded.
    int play(const std::optional<std::string>& scene, long long frames, std::ostream& out);
    // Runs a scenario script file; see ScenarioRunner. 1 also when the file cannot be read: a
    // folder, a file without permission, or one beyond kMaxScriptBytes.
    int runScript(const std::string& file, const std::optional<std::string>& scene, std::ostream& out);

    // The bot plays the game from build index 0 with the desktop's stand-in host, so that it meets
    // the same overlays a player does; see AutoplayBot. Ends with one line of frames and wall
    // time. Returns the bot's exit status: 0 when every level played was completed; 1 also when
    // the run needs more than kMaxAutoplaySecondsPerLevel a level. `summary` gets the bot's
    // figures; `afterFrame` runs after every frame (tests that change the game under the bot).
    int autoplay(const AutoplayPlan& plan, std::ostream& out, AutoplaySummary* summary = nullptr,
                 const std::function<void()>& afterFrame = {});
    static constexpr double kMaxAutoplaySecondsPerLevel = 15 * 60;
    // Lines the diagnostic log keeps in autoplay: enough to read the end of a run, and a bound
    // on what a long run keeps.
    static constexpr std::size_t kAutoplayLogLines = 2000;

    // The whole file, or none with the reason.
    static std::optional<std::string> readScript(const std::string& file, std::string& error);

private:
    Game& m_game;
};

}  // namespace zandor
