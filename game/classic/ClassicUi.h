#pragma once

#include <string>
#include <string_view>

#include "platform/core/Handle.h"

namespace zandor {

class AudioSource;
class SceneObject;
class Text;

// The small things every classic screen does to its scene references. A reference left empty in
// the scene is logged with the component's path and the field's name, and skipped.

void setActive(const Ref<SceneObject>& object, bool active, const SceneObject& owner, std::string_view field);
// Writes the number only when the text shows another one, so a display refreshed every frame
// makes no new string and no new layout.
void showNumber(const Ref<Text>& text, int value);
// Plays a clip by name once at full volume on the source; nothing without a source or a clip.
void playOnce(const Ref<AudioSource>& source, const std::string& clip);

}  // namespace zandor
