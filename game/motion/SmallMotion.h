#pragma once

#include "platform/core/Component.h"

namespace zandor {

// Puts gameobj1 where gameobj2 is, every frame. The lower-case name is bound in the scenes.
class fix final : public Component {
public:
    Ref<SceneObject> gameobj1;
    Ref<SceneObject> gameobj2;

    static void describe(TypeBuilder<fix>& type);

protected:
    void onFrame() override;

private:
    bool m_reportedMissing = false;
};

// Switches the touch-controls kit's UI-compatibility mode, from a settings toggle or a component.
class UICompatibility final : public Component {
public:
    void SetCompatibility(bool value);

    static void describe(TypeBuilder<UICompatibility>& type);
};

// A dust emitter's holder; entering its trigger does nothing.
class Dust final : public Component {
public:
    Ref<SceneObject> leaf;   // the particle emitter; nothing reads it

    static void describe(TypeBuilder<Dust>& type);
};

// Placed on level roots; it has no behaviour (the navigation mesh is baked when a level loads).
class ApplyNavmeshRunTime final : public Component {
public:
    static void describe(TypeBuilder<ApplyNavmeshRunTime>& type);
};

}  // namespace zandor
