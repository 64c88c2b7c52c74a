#include "app/Game.h"

#include <cstdlib>

#include "game/GameTypes.h"
#include "platform/core/Log.h"
#include "platform/data/Resources.h"
#include "platform/prefs/Preferences.h"

namespace zandor {

namespace {

// The writes of a frame go to the store's writer once the frame is over.
class PreferencesWriter final : public WorldSystem {
public:
    void endOfFrame(World&) override { preferences().endFrame(); }
};

}  // namespace

void registerAllTypes() {
    TypeRegistry& registry = TypeRegistry::global();
    registry.registerComponent<Transform>("Transform");
    registerGameTypes(registry);
}

std::filesystem::path Game::findContent(const std::optional<std::string>& flag) {
    if (flag) return *flag;
    if (const char* env = std::getenv("ZANDOR_CONTENT"); env && *env) return env;
    return ZANDOR_BUILT_IN_CONTENT;
}

Game::Game(const Settings& settings) : m_content(settings.contentDir), m_world(std::make_unique<World>()) {
    registerAllTypes();
    Resources::global().setContentRoot(settings.contentDir);
    installPreferences(settings.dataDir ? openPreferences(*settings.dataDir) : nullptr);

    std::vector<Diagnostic> problems;
    m_ready = m_content.readBuildList(m_world->scenes(), problems);
    for (const Diagnostic& d : problems) Log::write(d.toString());
    if (!m_ready) Log::write("No scenes to play: the content folder " + settings.contentDir.string() + " has no readable scenes/build.json");
    m_world->setSceneSource(&m_content);
    m_world->setService<SceneFiles>(&m_content);
    m_preferencesWriter = std::make_unique<PreferencesWriter>();
    m_world->addSystem(*m_preferencesWriter);
}

Game::~Game() {
    // The world's objects may still write preferences on their way out; the store outlives them
    // and is flushed last, so nothing written is lost.
    m_world.reset();
    preferences().flush();
}

}  // namespace zandor
