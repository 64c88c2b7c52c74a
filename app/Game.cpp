#include "app/Game.h"

#include <cstdlib>

#include "game/GameTypes.h"
#include "platform/anim/AnimTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/RecordingMixer.h"
#include "platform/audio/SdlMixer.h"
#include "platform/core/Log.h"
#include "platform/data/Resources.h"
#include "platform/device/DeviceTypes.h"
#include "platform/input/InputTypes.h"
#include "platform/kits/indicator/IndicatorKitTypes.h"
#include "platform/kits/shooter/ShooterKitTypes.h"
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
}

void Game::step(double unscaledSeconds) {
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
    m_navigation.reset();
    m_physics.reset();
    m_world.reset();   // its components let go of the services below on their way out
    preferences().flush();
}

}  // namespace zandor
