#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/headless/BotFighter.h"
#include "app/headless/BotScreen.h"

namespace zandor {

class Game;

// Which levels the bot plays, counted from 1 as the menu shows them.
struct AutoplayPlan {
    int firstLevel = 1;
    int lastLevel = 0;            // 0: to the last level the menu shows
    int replaysAllowed = 3;       // a failed level is played again up to this many times
};

// What the bot reports of a whole run.
struct AutoplaySummary {
    int levelsPlanned = 0;
    int levelsCompleted = 0;
    int replays = 0;
    double gameSeconds = 0;   // in the levels reported
    int kills = 0;
    int shots = 0;
    int grenades = 0;
    float damageTaken = 0;
    int rewards = 0;          // what the completion panels showed as paid
    int startingCash = -1;    // what the store showed on the first visit; -1: no store seen
    int purchases = 0;
    int spent = 0;            // cash the store took, as its cash counter showed
    int videosWatched = 0;
    int overlaysClosed = 0;   // interstitials and videos the host showed, closed by the bot
};

// A player for the whole game that presses the same controls a finger would and reads only what
// the screen shows. Before every frame it looks at the screen and does one small thing: answers
// the consent popup, closes the host's overlays, walks the menu (the store, then the level
// selection), gets through the cutscene, closes the objective panel and plays the level with
// BotFighter, then goes on from the completion panel or replays a failed level. It prints one line
// per level it reports and a summary.
class AutoplayBot {
public:
    AutoplayBot(Game& game, AutoplayPlan plan, std::ostream& out);

    // Between frames: look at the screen and act.
    void beforeFrame();
    bool finished() const { return m_finished; }
    // 0 when every level played ends in completion.
    int exitStatus() const { return m_failed || m_summary.levelsCompleted < m_summary.levelsPlanned ? 1 : 0; }
    const AutoplaySummary& summary() const { return m_summary; }
    // Ends the run now (the frame budget is spent) and prints the summary.
    void stop(const std::string& why);

private:
    bool closeHostOverlays();
    void onScene(const std::string& scene);
    void menu();
    void store();
    void chooseLevel();
    void cutscene();
    void level();
    void levelCompleted();
    void levelFailed();
    void giveUp();
    // After a failed or given-up attempt: says whether the level is played again, and ends the
    // run when no replay is left. False when it ended the run.
    bool anotherAttempt();
    void report(const char* outcome);
    void finish();
    bool reported() const { return m_playing >= m_plan.firstLevel; }

    Game& m_game;
    AutoplayPlan m_plan;
    std::ostream& m_out;
    BotScreen m_screen;
    BotFighter m_fighter;
    AutoplaySummary m_summary;
    std::string m_scene;
    double m_sceneSince = 0;
    double m_jumpedAt = 0;      // unscaled time of the jump out of the helicopter

    int m_levelCount = 0;       // level buttons the menu shows
    int m_playing = 0;          // the level chosen last (1-based), 0: none yet
    int m_completed = 0;        // the level completed last, 0: none yet
    bool m_chosen = false;      // a level was chosen in this visit of the menu
    int m_attempt = 0;          // of the level being played, from 1
    bool m_inLevel = false;     // the objective panel was closed, the fight is on
    bool m_levelOver = false;   // its outcome is reported
    bool m_givingUp = false;    // on the way to the menu through the pause panel
    bool m_storeVisited = false;
    int m_storeFrames = 0;
    int m_cashSeen = -1;
    std::vector<std::string> m_tried;   // buy buttons looked at in this visit
    bool m_videoAsked = false;          // the free-cash video of this visit
    bool m_watching = false;            // a rewarded video is on screen
    int m_closeDelay = 0;
    bool m_failed = false;
    bool m_finished = false;
};

}  // namespace zandor
