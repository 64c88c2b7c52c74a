/*
 * Puts the animation components into the caller's registry, one call per class.
 */
#include "platform/anim/AnimTypes.h"

#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"

namespace zandor {

void registerAnimTypes(TypeRegistry& registry) {
    registry.registerComponent<Animator>();
    registry.registerComponent<ClipPlayer>();
}

}  // namespace zandor
