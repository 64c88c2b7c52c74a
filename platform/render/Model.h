#pragma once

#include "platform/core/Component.h"
#include "platform/render/Matrix.h"
#include "platform/render/ModelLibrary.h"
#include "platform/render/ProceduralMotion.h"
#include "platform/render/Rgba.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zandor {

// Draws a composite model of the content (ModelLibrary) at its object's pose, moved by procedural
// motion: `stateId` picks the stride (0 idle, 1 walk, 2 run, 3 shoot; fractions blend), playHit()
// plays the hit reaction, playDeath() the fall. Whoever drives the figure sets these: an animator
// bridge, a scenario script, a component.
class Model final : public Component {
public:
    std::string model;  // the file content/models/<model>.json without its extension
    Rgba tint;          // multiplies the colour of every part
    float stateId = 0;

    void playHit();
    void playDeath();
    void revive();  // standing again, still
    bool dead() const { return m_motion.deathAge >= 0; }
    const MotionState& motion() const { return m_motion; }

    // The description of `model`, or nullptr when it is missing or broken (logged once).
    std::shared_ptr<const ModelDescription> description() const;
    // The same, looked up again only when `model` changes or the library was cleared: what a
    // frame's drawing reads.
    const ModelDescription* cachedDescription() const;

    static void describe(TypeBuilder<Model>& type);

protected:
    void onCreate() override;
    void onFrame() override;

private:
    MotionState m_motion;
    mutable std::shared_ptr<const ModelDescription> m_description;
    mutable std::string m_describedName;
    mutable std::uint64_t m_describedIn = 0;  // the library's generation; 0: never looked up
};

// The pose of every part of a model, in the model's own space, in the order of its parts.
std::vector<Mat4> poseParts(const ModelDescription& model, const MotionPose& pose);
// The same into `parts`, with `joints` as the buffer for the joints' poses (both refilled).
void poseParts(const ModelDescription& model, const MotionPose& pose, std::vector<Mat4>& joints,
               std::vector<Mat4>& parts);

}  // namespace zandor
