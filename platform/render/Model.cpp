/*
 * Poses a model's parts from a motion state and keeps its library description at hand. The play
 * methods set ages in the motion state and onFrame advances them. For drawing, cachedDescription
 * supplies the joints and parts that poseParts turns into matrices, parents before children.
 */
#include "platform/render/Model.h"

#include "platform/core/World.h"

namespace zandor {

namespace {

// The joint's own turn under a pose; joints the motion does not know stay still.
float jointAngle(const std::string& joint, const MotionPose& pose) {
    if (joint == "leftLeg") return pose.leftLeg;
    if (joint == "rightLeg") return pose.rightLeg;
    if (joint == "leftArm") return pose.leftArm;
    if (joint == "rightArm") return pose.rightArm;
    if (joint == "spine") return pose.spine;
    return 0;
}

// Moves the pivot to the origin, turns about the x axis and moves back, so the pivot itself stays
// put. A zero angle skips the products.
Mat4 turnAbout(Vec3 pivot, float radians) {
    if (radians == 0) return Mat4{};
    return Mat4::translation(pivot) * Mat4::rotation(Quat::axisAngle({1, 0, 0}, radians)) *
           Mat4::translation(-pivot);
}

}  // namespace

std::vector<Mat4> poseParts(const ModelDescription& model, const MotionPose& pose) {
    std::vector<Mat4> joints, parts;
    poseParts(model, pose, joints, parts);
    return parts;
}

void poseParts(const ModelDescription& model, const MotionPose& pose, std::vector<Mat4>& joints,
               std::vector<Mat4>& parts) {
    Mat4 root = turnAbout({0, 0, 0}, pose.fall);
    joints.clear();
    joints.reserve(model.joints.size());
    for (const ModelJoint& joint : model.joints) {
        // A parent must stand before its children in model.joints, since its pose is read from
        // those already pushed. A negative index hangs the joint on the root, which carries the
        // fall.
        const Mat4& parent = joint.parent >= 0 ? joints[static_cast<std::size_t>(joint.parent)] : root;
        joints.push_back(parent * turnAbout(joint.pivot, jointAngle(joint.name, pose)));
    }
    parts.clear();
    parts.reserve(model.parts.size());
    for (const ModelPart& part : model.parts) {
        const Mat4& joint = part.joint >= 0 ? joints[static_cast<std::size_t>(part.joint)] : root;
        parts.push_back(joint * Mat4::pose(part.position, part.rotation, part.scale));
    }
}

void Model::playHit() {
    if (!dead()) m_motion.hitAge = 0;
}

void Model::playDeath() {
    // A repeated call does not restart a fall already under way.
    if (!dead()) m_motion.deathAge = 0;
    m_motion.hitAge = -1;
}

// The public stateId is untouched, and the next onFrame copies it back into the motion.
void Model::revive() { m_motion = {}; }

std::shared_ptr<const ModelDescription> Model::description() const {
    cachedDescription();
    return m_description;
}

const ModelDescription* Model::cachedDescription() const {
    ModelLibrary& library = ModelLibrary::global();
    // A failed lookup is remembered too, so a missing model is not searched for again each frame.
    if (m_describedIn != library.generation() || m_describedName != model) {
        m_description = model.empty() ? nullptr : library.model(model);
        m_describedName = model;
        m_describedIn = library.generation();
    }
    // The pointer is owned by m_description and holds until a later call replaces it;
    // description() shares ownership instead.
    return m_description.get();
}

void Model::onCreate() {
    description();  // a missing model is reported when the scene loads, not when first drawn
}

void Model::onFrame() {
    m_motion.stateId = stateId;
    advanceMotion(m_motion, world().time().deltaTime());
}

void Model::describe(TypeBuilder<Model>& type) {
    type.named("Model")
        .field("model", &Model::model)
        .field("tint", &Model::tint)
        .field("stateId", &Model::stateId)
        .property<bool>("dead", [](const Model& m) { return m.dead(); })
        .method("playHit", &Model::playHit)
        .method("playDeath", &Model::playDeath)
        .method("revive", &Model::revive);
}

}  // namespace zandor
