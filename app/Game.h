#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>
#include <vector>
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

class StateTrail;

// Stands between the game and its host, and hears each frame begin: a replay's recorder keeps what
// the host answers and sends, a replay's player answers in its place. Installed with
// Game::setPlayTap; every call gets the host the game has then.
class PlayTap {
public:
    virtual ~PlayTap() = default;
    // At the start of Game::step, before the host's messages: the frame's unscaled seconds and the
    // real-time clock the frame reads (none: real time is the sum of unscaled frame times).
    virtual void frameStarting(double unscaledSeconds, std::optional<double> realTime) = 0;
    virtual bool callStatic(NativeBridge& host, std::string_view className, std::string_view method,
                            std::span<const HostArgument> arguments) = 0;
    virtual std::optional<int> queryActivity(NativeBridge& host, std::string_view method) = 0;
    virtual void takeMessages(NativeBridge& host, std::vector<HostMessage>& into) = 0;
};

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
    ImageDownloader& downloader() { return m_downloader; }

    // The phone's host: a recording host until a front end installs another one (the desktop's
    // stand-in). Install before the first scene load: the ad manager asks it on its creation.
    NativeBridge& bridge() { return *m_bridge; }
    void setBridge(std::unique_ptr<NativeBridge> bridge);
    // The recording host, while it is the bridge; none once another host is installed.
    RecordingHost* recordingHost() { return m_recordingHost; }
    HostSettings& hostSettings() { return m_hostSettings; }

    // The real-time clock of the frames (the desktop's monotonic clock): read once at the start of
    // each step, so that a frame reads one real time however often it asks, and a replay can give
    // it back. Without one, real time is the sum of unscaled frame times.
    void setRealtimeClock(std::function<double()> clock);
    bool hasRealtimeClock() const { return static_cast<bool>(m_clock); }
    // From now on the game talks to its host through `tap` (none: directly again); the tap
    // outlives its installation.
    void setPlayTap(PlayTap* tap);
    // The hash the run has come to: its checkpoints and the state now (app/replay/StateHash.h).
    std::uint64_t stateHash();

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
    std::function<double()> m_clock;
    double m_frameRealTime = 0;
    PlayTap* m_tap = nullptr;
    std::unique_ptr<StateTrail> m_stateTrail;
    std::unique_ptr<NativeBridge> m_tappedBridge;   // the world's bridge while a tap is installed
    // These unhook themselves from the world, so they go before it.
    std::unique_ptr<PhysicsWorld> m_physics;
    std::unique_ptr<Navigation> m_navigation;
    std::unique_ptr<UiEvents> m_ui;
    std::unique_ptr<WorldSystem> m_preferencesWriter;
    bool m_ready = false;

    void deliverHostMessages();
    NativeBridge& worldBridge() { return m_tappedBridge ? *m_tappedBridge : *m_bridge; }
};

// Every component type of the engine and the game, by name; safe to call more than once.
void registerAllTypes();

}  // namespace zandor
