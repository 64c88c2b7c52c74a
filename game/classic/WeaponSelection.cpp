/*
 * Steps a three-position carousel with two buttons and shows the gun of the current position. A
 * press plays the sound, picks the stand's clip from the position being left, then changes
 * counterTodo and raises gunChange. The next onFrame sets which buttons can be pressed at the new
 * position and, when gunChange is up, switches the guns.
 */
#include "game/classic/WeaponSelection.h"

#include "game/classic/ClassicUi.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"

namespace zandor {

void WeaponSelection::onStart() { audi = object().getComponent<AudioSource>(); }

namespace {

void setInteractable(const Ref<Button>& button, bool interactable) {
    Button* b = button.get();
    // Comparing first means the setter runs on a change, not on each frame; a missing button is
    // skipped.
    if (b && b->interactable() != interactable) b->setInteractable(interactable);
}

}  // namespace

void WeaponSelection::onFrame() {
    setInteractable(down, counterTodo != kLastPosition);
    setInteractable(up, counterTodo != 0);
    if (gunChange) showPositionsGun();
}

void WeaponSelection::showPositionsGun() {
    const int count = static_cast<int>(guns.size());
    // With a position outside the list the loop below matches no index, so all the guns go off;
    // the line explaining it is written once per component.
    if ((counterTodo < 0 || counterTodo >= count) && !m_reportedPosition) {
        Log::write(object().path() + ": position " + std::to_string(counterTodo) + " has no gun among the " +
                   std::to_string(count) + " of guns (are the up and down buttons wired the other way?); none shows");
        m_reportedPosition = true;
    }
    for (int i = 0; i < count; ++i) setActive(guns[i], i == counterTodo, object(), "guns");
    gunChange = false;
}

void WeaponSelection::moveStand(const char* clip) {
    SceneObject* stand = todo.get();
    ClipPlayer* player = stand ? stand->getComponent<ClipPlayer>() : nullptr;
    if (player)
        player->play(clip);
    else
        Log::write(object().path() + ": todo has no ClipPlayer to play \"" + clip + "\"");
}

void WeaponSelection::UpMoveButton() {
    playOnce(audi, selectSound);
    gunChange = true;
    // The clip depends on the position before the step, so it is chosen ahead of the increment: 0
    // plays "up" on the way to 1, and 1 plays "up0-600" on the way to 2.
    if (counterTodo == 1)
        moveStand("up0-600");
    else if (counterTodo == 0)
        moveStand("up");
    ++counterTodo;
}

void WeaponSelection::DownMoveButton() {
    playOnce(audi, selectSound);
    gunChange = true;
    if (counterTodo == 1)
        moveStand("down0-n600");
    else if (counterTodo == kLastPosition)
        moveStand("down");
    --counterTodo;
}

void WeaponSelection::describe(TypeBuilder<WeaponSelection>& type) {
    type.named("WeaponSelection")
        .field("up", &WeaponSelection::up)
        .field("down", &WeaponSelection::down)
        .field("selectSound", &WeaponSelection::selectSound)
        .field("audi", &WeaponSelection::audi)
        .field("guns", &WeaponSelection::guns)
        .field("todo", &WeaponSelection::todo)
        .field("counterTodo", &WeaponSelection::counterTodo)
        .field("gunChange", &WeaponSelection::gunChange)
        .method("UpMoveButton", &WeaponSelection::UpMoveButton)
        .method("DownMoveButton", &WeaponSelection::DownMoveButton);
}

}  // namespace zandor
