/*
 * Lights one level frame at a time and remembers the level chosen. While once is set, each frame
 * starts a routine that waits, reads the unlock key, lights that level's frame and clears once;
 * after that, taps move the light through LevelSelectionButtons. PlayButton leaves a mark in
 * StartPanel's static flag and loads the menu scene. LockedLevels reads the same key to set its
 * lock icons.
 */
#include "game/classic/LevelSlectionManager.h"

#include "game/classic/ClassicUi.h"
#include "game/classic/StartPanel.h"
#include "game/progression/GameData.h"
#include "game/progression/ProgressKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace zandor {

namespace {

constexpr int kMainMenuIndex = 1;

}  // namespace

void LevelSlectionManager::onStart() { audi = object().getComponent<AudioSource>(); }

void LevelSlectionManager::onFrame() {
    if (once) startRoutine(WaitToUpdateUnlock());
}

Routine LevelSlectionManager::WaitToUpdateUnlock() {
    co_await waitSeconds(kFirstHighlightDelay);
    firstUnlock = readKey(ProgressKeys::unlockNum);
    // With 10 frames the values 0 to 9 pass. The size is cast to int so that a negative key is
    // compared as a negative number.
    if (firstUnlock >= 0 && firstUnlock < static_cast<int>(imageButton.size())) {
        setActive(imageButton[firstUnlock], true, object(), "imageButton");
    } else if (!m_reportedUnlock) {
        // Some thirty runs end here one after another; one line says it.
        Log::write(object().path() + ": \"unlockNum\" " + std::to_string(firstUnlock) + " has no frame among the " +
                   std::to_string(imageButton.size()) + " of imageButton; none lights");
        m_reportedUnlock = true;
    }
    // Stored even when no frame matched, so this static is not bounded by the size of imageButton.
    indexLevel = firstUnlock;
    // Stops new runs from starting; runs already waiting still finish.
    once = false;
}

void LevelSlectionManager::LevelSelectionButtons(int any) {
    const int frames = static_cast<int>(imageButton.size());
    if (any < 0 || any >= frames)
        Log::write(object().path() + ": level " + std::to_string(any) + " has no frame among the " +
                   std::to_string(frames) + " of imageButton; every frame goes off");
    // With 4 frames and level 2, frames 0, 1 and 3 go off and 2 lights. The sound and the
    // selection belong to the matching pass, so an index outside the grid causes neither.
    for (int i = 0; i < frames; ++i) {
        if (i != any) {
            setActive(imageButton[i], false, object(), "imageButton");
            continue;
        }
        if (GameData* catalogue = GameData::Instance.get()) {
            // Only the upper bound needs a test, since i equals any here and so it cannot be
            // negative. Past the catalogue's end the frame still lights and the sound still plays.
            if (any < catalogue->levelCount(0))
                _selectedLevel = catalogue->getSelectedLevel(0, any);
            else
                Log::write(object().path() + ": level " + std::to_string(any) + " is beyond the mission's " +
                           std::to_string(catalogue->levelCount(0)) + " levels; the selection stays");
        }
        playOnce(audi, selectSound);
        setActive(imageButton[any], true, object(), "imageButton");
    }
}

void LevelSlectionManager::PlayButton() {
    // The flag is static, so it survives the scene load; it is cleared first so that StartPanel's
    // onStart opens the level selection.
    StartPanel::first = false;
    world().loadScene(kMainMenuIndex);
}

void LevelSlectionManager::describe(TypeBuilder<LevelSlectionManager>& type) {
    type.named("LevelSlectionManager")
        .field("selectSound", &LevelSlectionManager::selectSound)
        .field("audi", &LevelSlectionManager::audi)
        .field("imageButton", &LevelSlectionManager::imageButton)
        .staticField("indexLevel", &LevelSlectionManager::indexLevel)
        .field("firstUnlock", &LevelSlectionManager::firstUnlock)
        .field("once", &LevelSlectionManager::once)
        .field("_selectedLevel", &LevelSlectionManager::_selectedLevel)
        .method("LevelSelectionButtons", &LevelSlectionManager::LevelSelectionButtons)
        .method("PlayButton", &LevelSlectionManager::PlayButton);
}

void LockedLevels::onStart() {
    const int open = readKey(ProgressKeys::unlockNum);
    // An unlock value of 2 with five icons hides locks 0 to 2 and shows 3 and 4; a negative value
    // shows them all.
    for (int i = 0; i < static_cast<int>(locks.size()); ++i) setActive(locks[i], i > open, object(), "locks");
}

void LockedLevels::describe(TypeBuilder<LockedLevels>& type) {
    type.named("LockedLevels").field("locks", &LockedLevels::locks);
}

}  // namespace zandor
