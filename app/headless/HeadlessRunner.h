#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace zandor {

class Game;

// The game without window or sound: frames of a fixed unscaled duration, run as fast as they go.
class HeadlessRunner {
public:
    static constexpr double kFrameTime = 1.0 / 60;
    static constexpr long long kDefaultFrames = 600;   // ten seconds of play

    explicit HeadlessRunner(Game& game) : m_game(game) {}

    // Loads the scene (build index 0 when none is given) and plays `frames` frames. Returns the
    // exit status: 0, or 1 when the scene cannot be loaded.
    int play(const std::optional<std::string>& scene, long long frames);
    // Runs a scenario script file; see ScenarioRunner. 1 also when the file cannot be read.
    int runScript(const std::string& file, const std::optional<std::string>& scene, std::ostream& out);

private:
    Game& m_game;
};

}  // namespace zandor
