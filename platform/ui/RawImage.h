#pragma once

#include <memory>

#include "platform/data/Texture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiRect.h"

namespace zandor {

// A whole texture drawn in the element's rect (a downloaded picture, for instance).
class RawImage final : public Graphic {
public:
    std::shared_ptr<const Texture> texture;
    UiRect uvRect{0, 0, 1, 1};   // the part of the texture shown, in fractions of its size

    static void describe(TypeBuilder<RawImage>& type);
};

}  // namespace zandor
