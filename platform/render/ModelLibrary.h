#pragma once

#include "platform/core/Math.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/Rgba.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zandor {

// A composite model: primitive parts hung on a few joints, described in content so that a
// soldier, a helicopter or a buggy is data. Positions are metres in the model's own space (its
// origin at the feet or wheels, looking along +z); rotations are degrees, as in scene files.
//
// content/models/NAME.json:
//   {"joints": [{"name": "spine", "pivot": [0, 0.95, 0]},
//               {"name": "leftArm", "parent": "spine", "pivot": [-0.27, 1.42, 0]}, ...],
//    "parts":  [{"name": "torso", "joint": "spine", "mesh": "Box", "position": [0, 1.2, 0],
//                "rotation": [0, 0, 0], "scale": [0.46, 0.56, 0.26], "color": [0.3, 0.35, 0.2]},
//               ...]}
// A part without a joint is fixed to the model's root. Joints are listed after their parent.
// The joints named leftLeg, rightLeg, leftArm, rightArm and spine move with the procedural
// motion (ProceduralMotion.h); other names stay still (a rotor can be turned by a component).
struct ModelJoint {
    std::string name;
    int parent = -1;  // index into joints, always lower than this joint's; -1: the root
    Vec3 pivot;
};

struct ModelPart {
    std::string name;
    int joint = -1;
    PrimitiveShape mesh = PrimitiveShape::Box;
    Vec3 position;
    Quat rotation;
    Vec3 scale{1, 1, 1};
    Rgba color;
    std::string texture;
    bool transparent = false;
};

struct ModelDescription {
    std::string name;
    std::vector<ModelJoint> joints;
    std::vector<ModelPart> parts;

    int findJoint(std::string_view joint) const;
};

// Reads a model description; each problem names the file and the place in it and says what was
// expected ("models/Soldier.json: parts[2].mesh: expected Box, Sphere, Capsule, Cylinder or
// Plane, found \"Cube\""). Nullptr when there is any problem.
std::shared_ptr<ModelDescription> parseModel(std::string_view text, const std::string& file,
                                             std::vector<std::string>& problems);

// The models of the content folder (Resources::global().contentRoot()/models), read on first use
// and kept. A model that is missing or broken is logged once and reads as nullptr from then on.
// Main thread only.
class ModelLibrary {
public:
    static ModelLibrary& global();

    std::shared_ptr<const ModelDescription> model(std::string_view name);
    void clear();
    // Changes with every clear(), so that what was looked up before can tell it is out of date.
    std::uint64_t generation() const { return m_generation; }

private:
    std::uint64_t m_generation = 1;
    std::map<std::string, std::shared_ptr<const ModelDescription>, std::less<>> m_models;  // by file
};

}  // namespace zandor
