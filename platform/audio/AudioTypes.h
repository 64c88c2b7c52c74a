#pragma once

namespace zandor {

class TypeRegistry;

// The component types of platform/audio, by the names scene files use: AudioSource.
void registerAudioTypes(TypeRegistry& registry);

}  // namespace zandor
