#pragma once

#include "platform/core/Component.h"

namespace zandor {

class World;

// Hands the player's look settings to the look controller and the player: the look sensitivity
// ("SensAim", 3 when missing and never created here), the share kept while aiming, the vertical
// inversion and the field of view (left as the scene has it while its key is missing). On the
// game scene's own object, it applies them once, in the level's first frame (after every start,
// so the player's own start cannot undo the field of view); the options pages apply them again
// whenever one of them changes.
class LookSettings final : public Component {
public:
    static void describe(TypeBuilder<LookSettings>& type);

protected:
    void onFrame() override;

private:
    bool m_applied = false;
};

// The look settings from the store to whatever of the player the world holds; what is not there
// is skipped.
void applyLookSettings(World& world);

}  // namespace zandor
