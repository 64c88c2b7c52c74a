#pragma once

namespace zandor {

class World;

// An engine service stepped by the world: physics, navigation, the preferences writer.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void fixedStep(World&, float /*seconds*/) {}   // after the components' fixed steps
    virtual void frame(World&) {}                           // after the components' frame steps
    virtual void endOfFrame(World&) {}                      // after destruction and scene loads
};

}  // namespace zandor
