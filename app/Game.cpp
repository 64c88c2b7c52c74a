#include "app/Game.h"

#include "app/replay/ReplayFile.h"
#include "app/replay/StateHash.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "game/GameTypes.h"
#include "platform/anim/AnimTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/RecordingMixer.h"
#include "platform/audio/SdlMixer.h"
#include "platform/core/Log.h"
#include "platform/data/ContentJson.h"
#include "platform/data/Resources.h"
#include "platform/device/DeviceTypes.h"
#include "platform/input/InputTypes.h"
#include "platform/kits/indicator/IndicatorKitTypes.h"
#include "platform/kits/shooter/ShooterKitTypes.h"
#include "platform/kits/vehicle/VehicleKitTypes.h"
#include "platform/kits/touch/TouchKitTypes.h"
#include "platform/nav/NavTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"

namespace zandor {

namespace {

// The writes of a frame go to the store's writer once the frame is over.
class PreferencesWriter final : public WorldSystem {
public:
    void endOfFrame(World&) override { preferences().endFrame(); }
};

// The pages the host opens, from host/pages.json of the content, unless the command line named
// them: {"privacyPolicy": URL, "moreGames": URL}. A missing file leaves them unset.
void readHostPages(const std::filesystem::path& contentDir, HostSettings& host) {
    const std::filesystem::path file = contentDir / "host" / "pages.json";
    std::ifstream in(file, std::ios::binary);
    if (!in) return;
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<std::string> problems;
    auto json = parseContentJson(text.str(), file.string(), problems);
    for (const std::string& problem : problems) Log::write(problem);
    if (!json || !json->is_object()) return;
    auto read = [&](const char* key, std::string& url) {
        auto found = json->find(key);
        if (found == json->end()) return;
        if (!found->is_string()) Log::write(file.string() + ": " + key + " is not a text");
        else if (url.empty()) url = found->get<std::string>();
    };
    read("privacyPolicy", host.privacyPolicyUrl);
    read("moreGames", host.moreGamesUrl);
}

// Pins the device's clock to noon of a day on the local clock, so that a change of summer time
// cannot move the day.
void pinDate(Device& device, const std::array<int, 3>& date) {
    std::tm local{};
    local.tm_year = date[0] - 1900;
    local.tm_mon = date[1] - 1;
    local.tm_mday = date[2];
    local.tm_hour = 12;
    local.tm_isdst = -1;
    std::time_t moment = std::mktime(&local);
    if (moment == static_cast<std::time_t>(-1)) {
        Log::write("The date " + std::to_string(date[0]) + "-" + std::to_string(date[1]) + "-" + std::to_string(date[2]) +
                   " has no time on this system's clock; the device keeps the system's date");
        return;
    }
    auto fixed = std::chrono::system_clock::from_time_t(moment);
    device.setClock([fixed] { return fixed; });
}

// The bridge the world talks to while a play tap is installed: every call goes through the tap
// to the game's host of the moment.
class TappedBridge final : public NativeBridge {
public:
    TappedBridge(PlayTap& tap, std::function<NativeBridge&()> host) : m_tap(tap), m_host(std::move(host)) {}
    bool callStatic(std::string_view className, std::string_view method, std::span<const HostArgument> arguments) override {
        return m_tap.callStatic(m_host(), className, method, arguments);
    }
    std::optional<int> queryActivity(std::string_view method) override { return m_tap.queryActivity(m_host(), method); }
    void takeMessages(std::vector<HostMessage>& into) override { m_tap.takeMessages(m_host(), into); }

private:
    PlayTap& m_tap;
    std::function<NativeBridge&()> m_host;
};

}  // namespace

void registerAllTypes() {
    TypeRegistry& registry = TypeRegistry::global();
    registry.registerComponent<Transform>();
    registerInputTypes(registry);
    registerAudioTypes(registry);
    registerUiTypes(registry);
    registerAnimTypes(registry);
    registerDeviceTypes(registry);
    registerPhysicsTypes(registry);
    registerNavTypes(registry);
    registerRenderTypes(registry);
    registerTouchKitTypes(registry);
    registerIndicatorKitTypes(registry);
    registerShooterKitTypes(registry);
    registerVehicleKitTypes(registry);
    registerGameTypes(registry);
}

std::filesystem::path Game::findContent(const std::optional<std::string>& flag) {
    if (flag) return *flag;
    if (const char* env = std::getenv("ZANDOR_CONTENT"); env && *env) return env;
    return ZANDOR_BUILT_IN_CONTENT;
}

Game::Game(const Settings& settings)
    : m_content(settings.contentDir),
      m_world(std::make_unique<World>()),
      m_device(settings.headless ? Device::Mode::Recording : Device::Mode::Desktop) {
    registerAllTypes();
    Resources::global().setContentRoot(settings.contentDir);
    installPreferences(settings.dataDir ? openPreferences(*settings.dataDir) : nullptr);

    std::vector<Diagnostic> problems;
    m_ready = m_content.readBuildList(m_world->scenes(), problems);
    for (const Diagnostic& d : problems) Log::write(d.toString());
    if (!m_ready) Log::write("No scenes to play: the content folder " + settings.contentDir.string() + " has no readable scenes/build.json");
    m_world->setSceneSource(&m_content);
    m_world->setService<SceneFiles>(&m_content);
    m_world->setService<Input>(&m_input);
    m_world->setService<Device>(&m_device);
    if (settings.localDate) pinDate(m_device, *settings.localDate);
    m_world->setService<SkippedCalls>(&m_skippedCalls);
    // The world itself, not the member: the world's objects stop their sounds on the way out,
    // and by then the member that owns it already reads empty.
    auto unscaledTime = [world = m_world.get()] { return world->time().unscaledTime(); };
    m_mixer = settings.headless ? std::make_unique<RecordingMixer>(unscaledTime) : openDeviceMixer(unscaledTime);
    m_world->setService<Mixer>(m_mixer.get());
    m_world->addSystem(m_downloader);
    m_world->setService<ImageDownloader>(&m_downloader);
    m_input.setScreenSize(kDefaultScreenWidth, kDefaultScreenHeight);
    m_physics = std::make_unique<PhysicsWorld>(*m_world);
    m_navigation = std::make_unique<Navigation>(*m_world);
    m_ui = std::make_unique<UiEvents>(*m_world);
    m_ui->setScreenSize({kDefaultScreenWidth, kDefaultScreenHeight});
    m_preferencesWriter = std::make_unique<PreferencesWriter>();
    m_world->addSystem(*m_preferencesWriter);
    m_stateTrail = std::make_unique<StateTrail>();
    m_world->addSystem(*m_stateTrail);
    m_hostSettings = settings.host;
    readHostPages(settings.contentDir, m_hostSettings);
    m_world->setService<HostSettings>(&m_hostSettings);
    auto recording = std::make_unique<RecordingHost>();
    // A plain headless run hears from its host what the desktop's stand-in would say; scripts
    // change the answers with `host answer`.
    recording->answer("getGGtype", m_hostSettings.adLevel);
    recording->answer("getLanguageType", m_hostSettings.languageCode);
    m_recordingHost = recording.get();
    setBridge(std::move(recording));
}

void Game::setBridge(std::unique_ptr<NativeBridge> bridge) {
    if (!bridge) return;
    m_recordingHost = dynamic_cast<RecordingHost*>(bridge.get());
    m_bridge = std::move(bridge);
    m_world->setService<NativeBridge>(&worldBridge());
}

void Game::setPlayTap(PlayTap* tap) {
    m_tap = tap;
    m_tappedBridge.reset();
    if (tap) m_tappedBridge = std::make_unique<TappedBridge>(*tap, [this]() -> NativeBridge& { return *m_bridge; });
    m_world->setService<NativeBridge>(&worldBridge());
}

std::uint64_t Game::stateHash() { return m_stateTrail->finish(*m_world, preferences()); }

void Game::setRealtimeClock(std::function<double()> clock) {
    m_clock = std::move(clock);
    if (!m_clock) {
        m_world->time().setRealtimeClock({});
        return;
    }
    m_frameRealTime = m_clock();
    m_world->time().setRealtimeClock([this] { return m_frameRealTime; });
}

void Game::deliverHostMessages() {
    worldBridge().takeMessages(m_hostMessages);
    if (m_hostMessages.empty()) return;
    // Held across all of them: what a message changes waits until the last one is delivered,
    // and a message the host sends meanwhile waits for the next frame.
    World::Guard guard(*m_world);
    for (const HostMessage& message : m_hostMessages) {
        SceneObject* receiver = m_world->findObject("ADManager");
        if (!receiver) {
            Log::write("Host message " + message.method + ": no object ADManager to receive it");
            continue;
        }
        m_world->callByName(*receiver, message.method, [&](const MethodDesc& method) {
            // A string goes only to a method that reads one. One that reads a value of any kind
            // hears null when the message has no string; one that reads a string, an empty one.
            if (method.params.empty()) return std::vector<Value>{};
            if (message.text) return std::vector<Value>{Value(*message.text)};
            return std::vector<Value>{method.params.front()->kind == TypeKind::Any ? Value() : Value(std::string())};
        });
    }
    m_hostMessages.clear();
}

void Game::step(double unscaledSeconds) {
    // A frame after a stall (a debugger, a hang) counts as the longest a replay holds, so that the
    // run stays one a replay can play back; game time has its own, shorter cap in the world.
    unscaledSeconds = std::isfinite(unscaledSeconds) ? std::clamp(unscaledSeconds, 0.0, kMaxReplayFrameSeconds) : 0.0;
    if (m_clock) m_frameRealTime = m_clock();
    if (m_tap) m_tap->frameStarting(unscaledSeconds, m_clock ? std::optional<double>(m_frameRealTime) : std::nullopt);
    deliverHostMessages();
    {
        // Buttons run game code from here, between frames: what they change waits for them.
        World::Guard guard(*m_world);
        m_ui->routeTouches(m_input);
    }
    m_world->step(unscaledSeconds);
    m_input.beginFrame();
}

Game::~Game() {
    // The world's objects may still write preferences on their way out; the store outlives them
    // and is flushed last, so nothing written is lost.
    m_ui.reset();
    if (m_tap) setPlayTap(nullptr);
    m_navigation.reset();
    m_physics.reset();
    m_world.reset();   // its components let go of the services below on their way out
    preferences().flush();
}

}  // namespace zandor
