#pragma once

#include "platform/core/Component.h"

namespace zandor {

// The touch-controls kit's single instance in a scene: the first one created is the instance until
// it is destroyed; later ones stay ordinary components.
class TouchControls final : public Component {
public:
    // The UI-compatibility mode: set when the touch controls share the screen with ordinary UI
    // (buttons and panels of the game) so that controls should not keep touches that UI wants.
    // The game's compatibility switch sets it; no control reads it yet.
    bool uiCompatibility = false;

    static TouchControls* instance() { return s_instance; }

    static void describe(TypeBuilder<TouchControls>& type);

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    static inline TouchControls* s_instance = nullptr;
};

}  // namespace zandor
