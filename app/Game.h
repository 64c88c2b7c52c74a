#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "game/progression/Callees.h"
#include "platform/core/World.h"
#include "platform/audio/Mixer.h"
#include "platform/data/SceneFiles.h"
#include "platform/device/Device.h"
#include "platform/device/ImageDownloader.h"
#include "platform/host/HostSettings.h"
#include "platform/host/NativeBridge.h"
#include "platform/host/RecordingHost.h"
#include "platform/input/Input.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/UiEvents.h"

namespace zandor {

// Everything a running game needs, assembled once for the desktop and the headless front ends:
// the registered types, the content, the world with its services and the preferences store.
class Game {
public:
    struct Settings {
        std::filesystem::path contentDir;
        // The saved progress lives here; none: an in-memory store that is lost at exit.
        std::optional<std::filesystem::path> dataDir;
        // Headless runs record sounds, vibrations and opened pages instead of making them.
        bool headless = true;
        // The market, ad level, language code and pages the host reports.
        HostSettings host = {};
        // The local date the device reports, at noon of that day (year, month, day); none: the
        // system clock's.
        std::optional<std::array<int, 3>> localDate = std::nullopt;
    };

    explicit Game(const Settings& settings);
    ~Game();

    // False (with the problems in the log) when the content has no readable build list.
    bool ready() const { return m_ready; }
    World& world() { return *m_world; }
    SceneFiles& content() { return m_content; }

    Input& input() { return m_input; }
    Mixer& mixer() { return *m_mixer; }
    Device& device() { return m_device; }
    UiEvents& ui() { return *m_ui; }

    // The phone's host: a recording host until a front end installs another one (the desktop's
    // stand-in). Install before the first scene load: the ad manager asks it on its creation.
    NativeBridge& bridge() { return *m_bridge; }
    void setBridge(std::unique_ptr<NativeBridge> bridge);
    // The recording host, while it is the bridge; none once another host is installed.
    RecordingHost* recordingHost() { return m_recordingHost; }
    HostSettings& hostSettings() { return m_hostSettings; }

    // One frame: the host's messages since the last frame go to "ADManager", the touches fed
    // since the last frame go to the UI, then the world steps; the front end feeds the next
    // frame's events after this returns.
    void step(double unscaledSeconds);

    // The screen of a phone in landscape, until a front end says otherwise.
    static constexpr int kDefaultScreenWidth = 1280;
    static constexpr int kDefaultScreenHeight = 720;

    // The content folder: the --content flag, else $ZANDOR_CONTENT, else the one the build knows.
    static std::filesystem::path findContent(const std::optional<std::string>& flag);

private:
    SceneFiles m_content;
    std::unique_ptr<World> m_world;
    Input m_input;
    Device m_device;
    SkippedCalls m_skippedCalls;
    std::unique_ptr<Mixer> m_mixer;
    ImageDownloader m_downloader;
    HostSettings m_hostSettings;
    std::unique_ptr<NativeBridge> m_bridge;
    RecordingHost* m_recordingHost = nullptr;
    std::vector<HostMessage> m_hostMessages;   // reused from frame to frame
    // These unhook themselves from the world, so they go before it.
    std::unique_ptr<PhysicsWorld> m_physics;
    std::unique_ptr<Navigation> m_navigation;
    std::unique_ptr<UiEvents> m_ui;
    std::unique_ptr<WorldSystem> m_preferencesWriter;
    bool m_ready = false;

    void deliverHostMessages();
};

// Every component type of the engine and the game, by name; safe to call more than once.
void registerAllTypes();

}  // namespace zandor
