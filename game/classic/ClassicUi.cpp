/*
 * Helpers that resolve a scene reference and act only when it leads to an object. setActive logs
 * an unset reference, while showNumber and playOnce pass over it silently.
 */
#include "game/classic/ClassicUi.h"

#include <charconv>

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace zandor {

void setActive(const Ref<SceneObject>& object, bool active, const SceneObject& owner, std::string_view field) {
    if (SceneObject* o = object.get())
        o->setActive(active);
    else
        Log::write(owner.path() + ": " + std::string(field) + " is not set; it cannot be " +
                   (active ? "shown" : "hidden"));
}

void showNumber(const Ref<Text>& text, int value) {
    Text* t = text.get();
    if (!t) return;
    // Sixteen characters hold any 32-bit int, the longest being -2147483648 with 11. to_chars
    // writes no terminating zero, so the length comes from its end pointer.
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    std::string_view shown(digits, static_cast<std::size_t>(end - digits));
    if (t->text != shown) t->text.assign(shown);
}

void playOnce(const Ref<AudioSource>& source, const std::string& clip) {
    AudioSource* s = source.get();
    if (!s || clip.empty()) return;
    s->playOneShot(ClipLibrary::global().clip(clip), 1.0f);
}

}  // namespace zandor
