#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace zandor {

class SceneObject;

// The opening cutscene between the menu and the game: 25 s of flight over the terrain, a fade,
// then the helicopter at the chosen level's pose with the jump button; the jump, the free fall,
// the parachute (by button or 15 s into the fall) and, from the skip rule, a way straight on to
// "Loading 1". The objects it works on are found by tag ("helicop", "Flyer"); the landing itself
// belongs to the falling figure's RemoveableScript.
class CutSceneController final : public Component {
public:
    std::vector<Ref<SceneObject>> playerPositions;   // one pose per level index
    Ref<SceneObject> flyHelicopter;   // shown after the fade and copied to the level's pose
    Ref<SceneObject> fadeImage;       // full-screen image with the "fade" animator
    Ref<SceneObject> helicopterCamera;
    Ref<SceneObject> helicopter;      // of the opening flight
    Ref<SceneObject> jumpButton;
    Ref<SceneObject> openParachuteBtn;
    Ref<SceneObject> camera1;
    Ref<SceneObject> skipButton;
    Ref<SceneObject> boost;           // shown once the parachute is open
    bool openParachuteClick = false;
    int selectedLevel = 0;

    void jumpNow();
    void openParachuteButton();
    void parachuteController();
    void SkipButton();

    // The copy of flyHelicopter placed at the level's pose, once made.
    SceneObject* levelHelicopter() const;

    static void describe(TypeBuilder<CutSceneController>& type);

protected:
    void onStart() override;

private:
    Routine openParachute();
    Routine jumpAndFly();
    void applySkipRule();
    void placeHelicopterAtLevelPose();
    void wireBoostTo(SceneObject& parachuteFigure);
    // The live object with the tag, or nullptr with a line saying which step goes without it.
    SceneObject* tagged(std::string_view tag, std::string_view step) const;
    SceneObject* childOf(SceneObject* parent, int index, std::string_view step) const;

    Ref<SceneObject> m_levelHelicopter;
};

// Sets a bool on the animator of `object`; one line when there is none to set it on.
void setAnimatorBool(SceneObject* object, const std::string& parameter, bool value);

}  // namespace zandor
