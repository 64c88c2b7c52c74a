/*
 * Claims the static instance pointer only while it is null; when its holder is destroyed,
 * components that already exist do not take over.
 */
#include "platform/kits/touch/TouchControls.h"

namespace zandor {

void TouchControls::onCreate() {
    if (!s_instance) s_instance = this;
}

void TouchControls::onDestroy() {
    if (s_instance == this) s_instance = nullptr;
}

void TouchControls::describe(TypeBuilder<TouchControls>& type) {
    type.named("TouchControls").field("uiCompatibility", &TouchControls::uiCompatibility);
}

}  // namespace zandor
