#pragma once

namespace zandor {

class TypeRegistry;

// The advertising bridge: the ad manager, the placement widgets, the game-centre entry and the
// self-rendered native ad.
void registerAdTypes(TypeRegistry& registry);

}  // namespace zandor
