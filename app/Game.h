#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/World.h"
#include "platform/data/SceneFiles.h"

namespace zandor {

// Everything a running game needs, assembled once for the desktop and the headless front ends:
// the registered types, the content, the world with its services and the preferences store.
class Game {
public:
    struct Settings {
        std::filesystem::path contentDir;
        // The saved progress lives here; none: an in-memory store that is lost at exit.
        std::optional<std::filesystem::path> dataDir;
    };

    explicit Game(const Settings& settings);
    ~Game();

    // False (with the problems in the log) when the content has no readable build list.
    bool ready() const { return m_ready; }
    World& world() { return *m_world; }
    SceneFiles& content() { return m_content; }

    void step(double unscaledSeconds) { m_world->step(unscaledSeconds); }

    // The content folder: the --content flag, else $ZANDOR_CONTENT, else the one the build knows.
    static std::filesystem::path findContent(const std::optional<std::string>& flag);

private:
    SceneFiles m_content;
    std::unique_ptr<World> m_world;
    std::unique_ptr<WorldSystem> m_preferencesWriter;
    bool m_ready = false;
};

// Every component type of the engine and the game, by name; safe to call more than once.
void registerAllTypes();

}  // namespace zandor
