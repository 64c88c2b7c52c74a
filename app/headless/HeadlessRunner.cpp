#include "app/headless/HeadlessRunner.h"

#include <fstream>
#include <ostream>
#include <sstream>

#include "app/Game.h"
#include "app/headless/Scenario.h"
#include "app/headless/ScenarioRunner.h"
#include "platform/core/Log.h"

namespace zandor {

int HeadlessRunner::play(const std::optional<std::string>& scene, long long frames) {
    std::string first = scene.value_or("0");
    if (!m_game.world().loadScene(first)) return 1;
    for (long long i = 0; i < frames; ++i) m_game.step(kFrameTime);
    return 0;
}

int HeadlessRunner::runScript(const std::string& file, const std::optional<std::string>& scene, std::ostream& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        out << file << ": cannot be read\n0 passed, 1 failed\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (scene && !m_game.world().loadScene(*scene)) {
        out << file << ": the scene " << *scene << " given with --scene could not be loaded\n0 passed, 1 failed\n";
        return 1;
    }
    Scenario scenario = parseScenario(text.str(), file);
    return ScenarioRunner(m_game, out).run(scenario);
}

}  // namespace zandor
