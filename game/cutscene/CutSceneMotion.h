#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zandor {

class SceneObject;

// Flies its object along `route` (world points) at `speed`, nose along the way and leaning into
// the turns; it stops at the last point. For the opening flight of the cutscene.
class FlightRoute final : public Component {
public:
    std::vector<Vec3> route;
    float speed = 20;        // m/s
    float turnRate = 1.5f;   // how quickly the nose follows the way (1/s)
    float bankDegrees = 12;  // the lean in a full turn

    float travelled() const { return m_travelled; }

    static void describe(TypeBuilder<FlightRoute>& type);

protected:
    void onActivate() override;
    void onFrame() override;

private:
    Vec3 pointAt(float distance, Vec3& direction) const;

    float m_travelled = 0;
    float m_heading = 0;   // radians about y
    bool m_placed = false;
};

// Keeps its object (a camera) looking at `target` every late frame, after everything moved.
class TrackTarget final : public Component {
public:
    Ref<SceneObject> target;
    Vec3 offset;   // aimed at this point of the target, in the target's own space

    static void describe(TypeBuilder<TrackTarget>& type);

protected:
    void onLateFrame() override;
};

}  // namespace zandor
