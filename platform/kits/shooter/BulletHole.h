#pragma once

#include "platform/core/Component.h"

namespace zandor {

// The mark a bullet leaves: a thin dark square on the surface it struck. The pool keeps a ring of
// them, each under a holder object of its own; a holder hangs itself on what the bullet hit, so the
// mark moves with it. Whatever removes an object that may carry marks gives the holders back to
// the pool first (their parent back under the pool, deactivated), or the pool makes them again.
class BulletHole final : public Component {
public:
    static void describe(TypeBuilder<BulletHole>& type) { type.named("BulletHole"); }
};

}  // namespace zandor
