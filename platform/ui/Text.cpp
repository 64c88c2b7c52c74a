/*
 * Registers the label component and its alignment values with the reflection layer under fixed
 * names.
 */
#include "platform/ui/Text.h"

namespace zandor {

// Strings and enumerators are paired by hand, so a new alignment needs its own row here.
void describeEnum(TypeBuilder<TextAlignment>& type) {
    type.named("TextAlignment")
        .enumerator("UpperLeft", TextAlignment::UpperLeft)
        .enumerator("UpperCenter", TextAlignment::UpperCenter)
        .enumerator("UpperRight", TextAlignment::UpperRight)
        .enumerator("MiddleLeft", TextAlignment::MiddleLeft)
        .enumerator("MiddleCenter", TextAlignment::MiddleCenter)
        .enumerator("MiddleRight", TextAlignment::MiddleRight)
        .enumerator("LowerLeft", TextAlignment::LowerLeft)
        .enumerator("LowerCenter", TextAlignment::LowerCenter)
        .enumerator("LowerRight", TextAlignment::LowerRight);
}

// Fields bind straight to the members, so no setter checks or adjusts what is written.
void Text::describe(TypeBuilder<Text>& type) {
    type.named("Text")
        .base<Graphic>()
        .field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment);
}

}  // namespace zandor
