#pragma once

namespace zandor {

class TypeRegistry;

// The opening cutscene: its sequence, the falling figure, the rotors and the small pieces that
// make the flight, the fade and the figure's poses visible.
void registerCutSceneTypes(TypeRegistry& registry);

}  // namespace zandor
