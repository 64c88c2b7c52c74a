#include "game/enemies/Damage.h"

#include "game/enemies/TerroristAI.h"
#include "game/progression/ProgressKeys.h"
#include "platform/core/SceneObject.h"

namespace zandor {

void Damage::onStart() {
    writeKey(ProgressKeys::EnimiHealthDead, 0);
    // The nearest terrorist up the chain: the figure's root, wherever the level placed it.
    for (SceneObject* o = &object(); o; o = o->parent())
        if (auto* terrorist = o->getComponent<TerroristAI>()) {
            _parent = terrorist;
            return;
        }
}

void Damage::ApplyDamage(float dmg, Vec3 dir) {
    TerroristAI* terrorist = _parent.get();
    if (!terrorist) return;   // a part without a terrorist has nobody to hurt
    const std::string& part = object().tag();
    terrorist->ApplyDamage(part == "Head" ? kHeadShotDamage : dmg, dir, part);
}

void Damage::setAlerted() {
    if (TerroristAI* terrorist = _parent.get()) terrorist->setAlert();
}

void Damage::describe(TypeBuilder<Damage>& type) {
    type.named("Damage")
        .field("_parent", &Damage::_parent)
        .method("ApplyDamage", &Damage::ApplyDamage)
        .method("setAlerted", &Damage::setAlerted);
}

}  // namespace zandor
