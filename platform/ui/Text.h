#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace zandor {

enum class TextAlignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};
void describeEnum(TypeBuilder<TextAlignment>& type);

// A label: UTF-8 text in a font chosen by name (Resources::font), laid into the element's rect.
class Text final : public Graphic {
public:
    std::string text;
    std::string font = "Latin";
    int fontSize = 14;   // canvas units; the front end draws below 1 as 1
    TextAlignment alignment = TextAlignment::UpperLeft;

    static void describe(TypeBuilder<Text>& type);
};

}  // namespace zandor
