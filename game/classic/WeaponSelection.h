#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace zandor {

class AudioSource;
class Button;

// The classic weapon carousel: three positions, the gun of the current one shown, the stand
// (`todo`) moved by its clips "up", "up0-600", "down" and "down0-n600". The scene wires the
// button in `down` to UpMoveButton and the one in `up` to DownMoveButton: with that wiring the
// buttons that are not interactable at the ends keep counterTodo within 0 to 2.
class WeaponSelection final : public Component {
public:
    Ref<Button> up;
    Ref<Button> down;
    std::string selectSound;
    Ref<AudioSource> audi;             // the component's own, fetched on start
    std::vector<Ref<SceneObject>> guns;   // one per position
    Ref<SceneObject> todo;             // carries the ClipPlayer
    int counterTodo = 0;               // the position, 0 to 2
    bool gunChange = false;            // show the position's gun on the next frame

    static constexpr int kLastPosition = 2;

    void UpMoveButton();
    void DownMoveButton();

    static void describe(TypeBuilder<WeaponSelection>& type);

protected:
    void onStart() override;
    void onFrame() override;

private:
    void moveStand(const char* clip);
    void showPositionsGun();

    bool m_reportedPosition = false;
};

}  // namespace zandor
