#include "app/headless/Autoplay.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "app/Game.h"

namespace zandor {

namespace {

// Game time one attempt at a level may take; the longest level takes the bot about a minute.
constexpr double kGiveUpSeconds = 240;

std::string levelButton(int level) {
    char name[32];
    std::snprintf(name, sizeof name, "Levels/Level%02d", level);
    return name;
}

}  // namespace

AutoplayBot::AutoplayBot(Game& game, AutoplayPlan plan, std::ostream& out)
    : m_game(game), m_plan(plan), m_out(out), m_screen(game) {}

void AutoplayBot::beforeFrame() {
    if (m_finished) return;
    const std::string& scene = m_game.world().activeSceneName();
    if (scene != m_scene) onScene(scene);
    if (closeHostOverlays()) return;
    // The consent popup of a first launch: yes to personalised ads.
    if (m_screen.tap("GDPR_Popup/Panel/AcceptBtn")) return;
    if (m_scene == "MainMenu")
        menu();
    else if (m_scene == "CutScene")
        cutscene();
    else if (m_scene == "ZandorGame")
        level();
}

void AutoplayBot::onScene(const std::string& scene) {
    m_scene = scene;
    m_sceneSince = m_game.world().time().unscaledTime();
    m_screen.liftFingers();
    m_inLevel = false;
    m_chosen = false;
    m_givingUp = false;
    if (scene == "MainMenu") {
        m_storeVisited = false;
        m_storeFrames = 0;
        m_cashSeen = -1;
        m_videoAsked = false;
        m_tried.clear();
    }
}

bool AutoplayBot::closeHostOverlays() {
    // A rewarded video is watched to its end, which pays; the bot never closes it early.
    if (m_screen.shown("HostOverlay/RewardedVideo")) {
        if (!m_watching) m_screen.liftFingers();
        m_watching = true;
        return true;
    }
    if (m_watching) {
        m_watching = false;
        ++m_summary.videosWatched;
    }
    // An interstitial: a moment to see it, then its close button.
    if (m_screen.shown("HostOverlay/Interstitial")) {
        if (m_closeDelay == 0) m_screen.liftFingers();
        if (++m_closeDelay > 30 && m_screen.tap("HostOverlay/Interstitial/Close")) {
            m_closeDelay = 0;
            ++m_summary.overlaysClosed;
        }
        return true;
    }
    m_closeDelay = 0;
    return false;
}

// --- the menu --------------------------------------------------------------------------------------

void AutoplayBot::menu() {
    if (m_screen.shown("MenuCanvas/Store")) {
        store();
    } else if (m_screen.shown("MenuCanvas/LevelSelection")) {
        // The store first: a continue opens the level selection, so back to the main panel.
        if (!m_storeVisited)
            m_screen.tap("LevelSelection/BackButton");
        else
            chooseLevel();
    } else if (m_screen.shown("MenuCanvas/MainMenu")) {
        if (!m_storeVisited && !m_screen.tap("MainMenu/StoreButton")) {
            // A menu without a store to open: on to the levels.
            if (m_game.world().time().unscaledTime() - m_sceneSince > 5) m_storeVisited = true;
        } else if (m_storeVisited) {
            m_screen.tap("MainMenu/PlayButton");
        }
    } else if (m_screen.shown("MenuCanvas/Settings")) {
        m_screen.tap("Settings/BackButton");
    } else if (m_screen.shown("MenuCanvas/ExitMenu")) {
        m_screen.tap("ExitDialog/NoButton");
    }
}

void AutoplayBot::store() {
    ++m_storeFrames;
    std::optional<int> cash = m_screen.number("CashTxt");
    if (cash) {
        if (m_cashSeen >= 0 && *cash < m_cashSeen) {
            ++m_summary.purchases;
            m_summary.spent += m_cashSeen - *cash;
        }
        // The free-cash video paid: what was too dear before may be within reach now.
        if (m_cashSeen >= 0 && *cash > m_cashSeen) m_tried.clear();
        m_cashSeen = *cash;
        if (m_summary.startingCash < 0) m_summary.startingCash = *cash;
    }
    // Every half second one thing: an item not tried yet in this visit whose price is within the
    // cash, then the free-cash video once a visit, then back to the main panel.
    if (m_storeFrames % 30 != 0) return;
    std::string item = m_screen.firstShownNamed("Buy_", m_tried);
    if (!item.empty()) {
        m_tried.push_back(item);
        std::optional<int> price = m_screen.numberBeside(item, "Price");
        if (price && cash && *price <= *cash) m_screen.tap(item);
        return;
    }
    if (!m_videoAsked && m_screen.tap("VideoTask/WatchVideoBtn")) {
        m_videoAsked = true;
        return;
    }
    if (m_storeFrames > 60 && m_screen.tap("Store/BackButton")) m_storeVisited = true;
}

void AutoplayBot::chooseLevel() {
    if (m_levelCount == 0) {
        while (m_screen.find(levelButton(m_levelCount + 1))) ++m_levelCount;
        if (m_levelCount == 0) return;
        int last = m_plan.lastLevel > 0 ? std::min(m_plan.lastLevel, m_levelCount) : m_levelCount;
        m_plan.lastLevel = last;
        m_summary.levelsPlanned = std::max(0, last - m_plan.firstLevel + 1);
        if (m_summary.levelsPlanned == 0) {
            m_out << "autoplay: no level " << m_plan.firstLevel << " in a menu of " << m_levelCount << " levels\n";
            m_failed = true;
            finish();
            return;
        }
    }
    // The menu loads the chosen level a few seconds later.
    if (m_chosen) return;
    int wanted = std::max(m_plan.firstLevel, m_completed + 1);
    if (wanted > m_plan.lastLevel) {
        finish();
        return;
    }
    // A level still locked is reached by playing the open ones before it, unreported.
    int choice = wanted;
    while (choice > 1 && m_screen.shown(levelButton(choice) + "/Lock")) --choice;
    if (choice < wanted && m_completed >= choice) {
        m_out << "autoplay: level " << wanted << " is still locked after level " << m_completed << " was completed\n";
        m_failed = true;
        finish();
        return;
    }
    if (m_screen.tap(levelButton(choice))) {
        // The same level again after giving up on it keeps its count of attempts.
        if (choice != m_playing) m_attempt = 1;
        m_playing = choice;
        m_chosen = true;
    }
}

void AutoplayBot::cutscene() {
    // Out of the helicopter, a second and a half of free fall, then the parachute; level 1
    // shows how to play first.
    const double now = m_game.world().time().unscaledTime();
    if (m_screen.tap("HowToPlayContinue")) return;
    if (m_screen.tap("JumpButton")) {
        m_jumpedAt = now;
        return;
    }
    if (now - m_jumpedAt > 1.5) m_screen.tap("OpenParachuteButton");
}

// --- the level ---------------------------------------------------------------------------------------

void AutoplayBot::level() {
    World& world = m_game.world();
    if (m_screen.shown("Canvas/LevelFailedPanel")) {
        levelFailed();
        return;
    }
    if (m_screen.shown("Canvas/LevelCompletePanel")) {
        levelCompleted();
        return;
    }
    if (m_screen.shown("Canvas/PausePanel")) {
        m_screen.tap(m_givingUp ? "PausePanel/HomeBtn" : "PausePanel/ResumeBtn");
        return;
    }
    if (m_screen.tap("HowToPlayContinue")) return;
    if (m_screen.shown("Canvas/ObjectivePanel")) {
        // A new attempt (the first, or a replay, which loads the scene again).
        if (m_screen.tap("ObjectivePanel/CloseBtn")) {
            m_inLevel = true;
            m_levelOver = false;
            m_fighter.begin(world, world.time().time());
        }
        return;
    }
    if (m_givingUp) {
        m_screen.tap("HUD/PauseBtn");
        return;
    }
    if (!m_inLevel || m_levelOver) return;
    if (world.time().time() - m_fighter.tally().startTime > kGiveUpSeconds)
        giveUp();
    else
        m_fighter.frame(world, m_screen, world.time().time());
}

// A player who cannot find the last soldier gives up: the pause panel's Home, and the level again
// from the menu, as an attempt of its own.
void AutoplayBot::giveUp() {
    m_levelOver = true;
    m_screen.liftFingers();
    report("given up");
    if (!anotherAttempt()) return;
    m_givingUp = true;
}

bool AutoplayBot::anotherAttempt() {
    const bool again = m_attempt <= m_plan.replaysAllowed;
    if (reported()) {
        if (again)
            m_out << "; replaying (attempt " << m_attempt + 1 << " of " << m_plan.replaysAllowed + 1 << ")\n";
        else
            m_out << "; no replays left\n";
    }
    if (!again) {
        m_failed = true;
        finish();
        return false;
    }
    ++m_attempt;
    if (reported()) ++m_summary.replays;
    return true;
}

void AutoplayBot::report(const char* outcome) {
    m_fighter.readHud(m_screen);
    const LevelTally& tally = m_fighter.tally();
    double seconds = m_game.world().time().time() - tally.startTime;
    if (!reported()) return;
    m_summary.gameSeconds += seconds;
    m_summary.kills += tally.kills;
    m_summary.shots += tally.shots;
    m_summary.grenades += tally.grenades;
    m_summary.damageTaken += tally.damageTaken;
    char line[256];
    std::snprintf(line, sizeof line, "level %d: %s in %.1f s of game time, %d kills, %.0f damage taken, %d shots fired",
                  m_playing, outcome, seconds, tally.kills, tally.damageTaken, tally.shots);
    m_out << line;
}

void AutoplayBot::levelCompleted() {
    if (!m_levelOver) {
        m_levelOver = true;
        m_screen.liftFingers();
        report("completed");
        m_completed = m_playing;
        if (auto reward = m_screen.number("LevelCompletePanel/CashReward"); reward && reported()) m_summary.rewards += *reward;
        if (reported()) {
            ++m_summary.levelsCompleted;
            m_out << (m_attempt > 1 ? " (attempt " + std::to_string(m_attempt) + ")" : std::string()) << "\n";
        }
        if (m_playing >= m_plan.lastLevel && m_plan.lastLevel > 0) {
            finish();
            return;
        }
    }
    // Back to the menu, by Home after even levels and by Levels (the continue that goes through
    // the level selection) after odd ones; the panel's own Continue would skip the menu.
    m_screen.tap(m_playing % 2 == 0 ? "LevelCompletePanel/HomeBtn" : "LevelCompletePanel/LevelsBtn");
}

void AutoplayBot::levelFailed() {
    if (!m_levelOver) {
        m_levelOver = true;
        m_screen.liftFingers();
        report("failed");
        if (!anotherAttempt()) return;
    }
    if (m_screen.tap("LevelFailedPanel/ReplayBtn")) m_inLevel = false;
}

// --- the end ------------------------------------------------------------------------------------------

void AutoplayBot::stop(const std::string& why) {
    if (m_finished) return;
    m_out << "autoplay: stopped in scene " << m_scene << " while playing level " << m_playing << ": " << why << "\n";
    m_failed = true;
    finish();
}

void AutoplayBot::finish() {
    m_screen.liftFingers();
    m_finished = true;
    const AutoplaySummary& s = m_summary;
    char line[512];
    std::snprintf(line, sizeof line,
                  "autoplay: %d of %d levels completed (levels %d-%d), %d replays; %.1f s of game time, %d kills, %.0f "
                  "damage taken, %d shots fired, %d grenades thrown; %d paid by the levels, %d bought for %d, %d videos watched, %d host "
                  "overlays closed",
                  s.levelsCompleted, s.levelsPlanned, m_plan.firstLevel, std::max(m_plan.lastLevel, m_plan.firstLevel),
                  s.replays, s.gameSeconds, s.kills, s.damageTaken, s.shots, s.grenades, s.rewards, s.purchases, s.spent, s.videosWatched,
                  s.overlaysClosed);
    m_out << line << "\n";
    m_out.flush();
}

}  // namespace zandor
