/*
 * Adds AudioSource to the given type registry as a component type.
 */
#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Reflection.h"

namespace zandor {

void registerAudioTypes(TypeRegistry& registry) { registry.registerComponent<AudioSource>(); }

}  // namespace zandor
