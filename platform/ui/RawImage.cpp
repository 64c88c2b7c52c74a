#include "platform/ui/RawImage.h"

namespace zandor {

void RawImage::describe(TypeBuilder<RawImage>& type) {
    // The texture reads as the name it came from; textures are handed over in code, not by name.
    type.named("RawImage").base<Graphic>().property<std::string>(
        "texture", [](const RawImage& r) { return r.texture ? r.texture->name : std::string(); });
}

}  // namespace zandor
