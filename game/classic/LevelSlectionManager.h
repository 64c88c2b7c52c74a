#pragma once

#include <string>
#include <vector>

#include "game/progression/Mission.h"
#include "platform/core/Component.h"

namespace zandor {

class AudioSource;

// The classic menu's level grid: each level has a highlight frame; half a second after the grid
// starts the frame of the first unlocked level ("unlockNum") lights, then the frame follows the
// level tapped. Its play button starts the game. The misspelt name is bound in the scenes.
class LevelSlectionManager final : public Component {
public:
    std::string selectSound;
    Ref<AudioSource> audi;                       // the component's own, fetched on start
    std::vector<Ref<SceneObject>> imageButton;   // the frame of each level, by 0-based level
    static inline int indexLevel = 0;            // the first unlocked level, once the grid has read it
    int firstUnlock = 0;
    bool once = true;                            // the first highlight is still to come
    Level _selectedLevel;                        // the catalogue's record of the level last tapped

    static constexpr float kFirstHighlightDelay = 0.5f;

    void LevelSelectionButtons(int any);
    void PlayButton();
    // Started in every frame until the first run has ended; every run does the same.
    Routine WaitToUpdateUnlock();

    static void describe(TypeBuilder<LevelSlectionManager>& type);

protected:
    void onStart() override;
    void onFrame() override;

private:
    bool m_reportedUnlock = false;
};

// The lock icons of the classic grid: every level above "unlockNum" shows its lock.
class LockedLevels final : public Component {
public:
    std::vector<Ref<SceneObject>> locks;   // by 0-based level

    static void describe(TypeBuilder<LockedLevels>& type);

protected:
    void onStart() override;
};

}  // namespace zandor
