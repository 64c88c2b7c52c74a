#pragma once

namespace zandor {

class TypeRegistry;

// Registers the animation component types under their content names: Animator, ClipPlayer.
void registerAnimTypes(TypeRegistry& registry);

}  // namespace zandor
