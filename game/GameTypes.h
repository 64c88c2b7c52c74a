#pragma once

namespace zandor {

class TypeRegistry;

// The game's component types, one registration function per subsystem folder.
void registerGameTypes(TypeRegistry& registry);

}  // namespace zandor
