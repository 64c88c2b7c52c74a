#pragma once

#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zandor {

class ArrowProjectile;
class BulletHole;
class Effect;
class Explosive;

// The looks the weapons give their pooled effects.
enum class EffectStyle { MuzzleFlash, Tracer, Impact, Explosion };
inline constexpr int kEffectStyleCount = 4;

// Keeps the short-lived objects of the weapons made in advance, so steady play creates and
// destroys nothing: a ring of effects per style, where each new one reuses the oldest, a stock of
// grenades that are taken when thrown and given back when they go off, and rings of bullet holes
// and arrows, which hang on what they strike until they are reused (the oldest first) or given
// back. One that went with what it hung on is made again when its turn comes. Found by type; the
// weapon inventory makes one when the scene has none.
class ObjectPool final : public Component {
public:
    int effectsPerStyle = 48;   // a ring of this many effects per style, made on creation
    int grenades = 6;           // grenades in stock, made on creation
    int bulletHoles = 48;       // a ring of this many, made on creation
    int arrows = 12;            // a ring of this many, made on creation

    // Shows an effect of the style at the pose, restarted; the oldest of its ring.
    Effect& spawnEffect(EffectStyle style, Vec3 position, Quat rotation = {});
    // A grenade from the stock, active and placed; nullptr when all are out.
    Explosive* takeGrenade(Vec3 position);
    // A grenade that went off goes back to the stock.
    void giveBack(Explosive& grenade);

    int grenadesInStock() const;

    // A bullet hole at `point` on a surface facing `normal`, hung on `on` (nullptr: the world)
    // so that it moves with it: the holder of the oldest mark of the ring, placed and active.
    BulletHole& placeBulletHole(Vec3 point, Vec3 normal, SceneObject* on);
    // The oldest arrow of the ring, placed at `position`, loosed from whatever held it and ready
    // to be launched.
    ArrowProjectile& takeArrow(Vec3 position);

    static void describe(TypeBuilder<ObjectPool>& type);

protected:
    void onCreate() override;

private:
    void makeEffects(EffectStyle style);
    void makeGrenades();
    BulletHole& makeBulletHole();
    ArrowProjectile& makeArrow();

    struct Ring {
        std::vector<Ref<Effect>> effects;
        std::size_t next = 0;
    };
    std::array<Ring, kEffectStyleCount> m_rings;
    std::vector<Ref<Explosive>> m_grenades;
    std::vector<Ref<BulletHole>> m_holes;
    std::size_t m_nextHole = 0;
    std::vector<Ref<ArrowProjectile>> m_arrows;
    std::size_t m_nextArrow = 0;
};

}  // namespace zandor
