/*
 * Turns the world into the items, camera, light, sky and fog values of one frame. buildDrawList
 * empties the list, stops there if no camera is current, and otherwise sets up camera and light
 * before it walks the objects. The camera must come first, because the Collector measures each
 * item's distance from the stored eye. Enabled components become items in the opaque or
 * transparent list, and the transparent ones are sorted once all are in. toScreen works later from
 * the stored matrices.
 */
#include "platform/render/DrawList.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Effect.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"

#include <algorithm>
#include <cmath>

namespace zandor {

namespace {

Mat4 worldPose(const Transform& t) { return Mat4::pose(t.position(), t.rotation(), t.lossyScale()); }

class Collector {
public:
    explicit Collector(DrawList& list) : m_list(list) {}

    void add(DrawItem item, bool transparent) {
        item.viewDistance = distance(item.model.transformPoint({0, 0, 0}), m_list.eye);
        (transparent ? m_list.transparent : m_list.opaque).push_back(std::move(item));
    }

    void meshRenderer(const MeshRenderer& r) {
        DrawItem item;
        item.mesh = r.mesh;
        item.model = worldPose(r.transform());
        item.color = r.color;
        item.texture = r.texture;
        item.tiling = r.tiling;
        item.tileSize = r.tileSize;
        // Alpha below 1 sends the item to the blended list even when the flag is off.
        add(std::move(item), r.transparent || r.color.a < 1);
    }

    void model(const Model& m) {
        const ModelDescription* description = m.cachedDescription();
        if (!description) return;
        Mat4 base = worldPose(m.transform());
        // These buffers live in the list and are refilled for each model, so the poses hold only
        // until the next one. Items therefore take their own matrix product.
        std::vector<Mat4>& parts = m_list.partPoses;
        poseParts(*description, poseFor(m.motion()), m_list.jointPoses, parts);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const ModelPart& part = description->parts[i];
            DrawItem item;
            item.mesh = part.mesh;
            // The right-hand matrix applies first: the part is placed within the model, then the
            // model in the world.
            item.model = base * parts[i];
            item.color = part.color * m.tint;
            item.texture = part.texture;
            // The tinted colour is tested, not the part's own, so a tint can turn an opaque part
            // into a blended one.
            add(std::move(item), part.transparent || item.color.a < 1);
        }
    }

    void effect(const Effect& e) {
        float alpha = e.alpha();
        if (alpha <= 0) return;
        const Transform& t = e.transform();
        Vec3 scaleOfObject = t.lossyScale();
        DrawItem item;
        item.unlit = true;
        item.color = {e.color.r, e.color.g, e.color.b, alpha};
        switch (e.kind) {
            case EffectKind::MuzzleFlash:
                // A flattened burst facing along the barrel, slightly longer than wide.
                item.mesh = PrimitiveShape::Sphere;
                item.model =
                    Mat4::pose(t.position(), t.rotation(), scale(scaleOfObject, Vec3{1, 1, 1.6f} * e.size));
                break;
            case EffectKind::Tracer: {
                item.mesh = PrimitiveShape::Box;
                // The centre lies half a length beyond the distance flown. With 10 m travelled and
                // a length of 3 it is at 11.5 m, so the streak runs from 10 to 13 m.
                Vec3 centre = t.position() + t.forward() * (e.travelled() + e.length / 2);
                item.model = Mat4::pose(centre, t.rotation(), Vec3{0.025f, 0.025f, e.length});
                break;
            }
            case EffectKind::Puff:
                item.mesh = PrimitiveShape::Sphere;
                item.model = Mat4::pose(t.position(), t.rotation(), scaleOfObject * e.currentSize());
                break;
        }
        add(std::move(item), true);
    }

private:
    DrawList& m_list;
};

void setUpCamera(DrawList& list, const Camera& camera, float aspect) {
    const Transform& t = camera.transform();
    list.hasCamera = true;
    list.eye = t.position();
    list.view = Mat4::view(list.eye, t.rotation());
    // Written so that NaN also falls back to 0.1. The far distance is then checked against the
    // repaired near one: near 5 with far 2 gives far 1005.
    float nearClip = camera.nearClip > 0 ? camera.nearClip : 0.1f;
    float farClip = camera.farClip > nearClip ? camera.farClip : nearClip + 1000;
    // std::clamp would let NaN through, hence the separate finite test. The limits keep the
    // tangent in Mat4::perspective away from 0 and from its pole at a half angle of 90 degrees.
    float fov = std::isfinite(camera.fieldOfView) ? std::clamp(camera.fieldOfView, 1.0f, 179.0f) : 60.0f;
    list.projection = Mat4::perspective(fov, aspect > 0 ? aspect : 1, nearClip, farClip);
    list.sky = camera.skyColor;
    list.zenith = camera.zenithColor;
    list.skyTexture = camera.skyTexture;
    list.sunSize = std::isfinite(camera.sunSize) ? std::clamp(camera.sunSize, 0.0f, 20.0f) : 0.0f;
    list.fog = camera.fog;
    list.fogColor = camera.fogColor;
    list.fogStart = camera.fogStart;
    // Keeps the end beyond the start: 40 and 10 become 40 and 40.01.
    list.fogEnd = std::max(camera.fogEnd, camera.fogStart + 0.01f);
}

void setUpLight(DrawList& list, const World& world) {
    if (const Light* light = Light::current(world)) {
        list.lightDirection = normalized(light->transform().forward());
        float intensity = std::max(light->intensity, 0.0f);
        list.lightColor = light->color * intensity;
        list.ambient = light->ambient;
        list.shadows = light->shadows;
    } else {
        list.lightDirection = normalized(Vec3{0.3f, -1, 0.5f});
        list.lightColor = {0.9f, 0.9f, 0.9f, 1};
        list.ambient = {0.4f, 0.4f, 0.4f, 1};
        list.shadows = true;
    }
}

}  // namespace

std::optional<Vec3> DrawList::toScreen(Vec3 world, float width, float height) const {
    Mat4 viewProjection = projection * view;
    // For the matrices setUpCamera builds, w is the distance along the view, because the
    // projection's last row negates the view's z. The negated test below also rejects NaN, and it
    // comes before the divide because points behind the eye would project mirrored.
    float w = viewProjection.clipW(world);
    if (!(w > 0)) return std::nullopt;
    Vec3 ndc = viewProjection.projectPoint(world);
    // Maps -1..1 to 0..size: in a viewport 800 wide, x of -1 gives 0, 0 gives 400 and 0.5 gives
    // 600.
    return Vec3{(ndc.x + 1) / 2 * width, (ndc.y + 1) / 2 * height, w};
}

void DrawList::clear() {
    // Starting from a default list resets every field, including ones added later; only the
    // vectors named below carry their storage over. A new buffer must be added to one of these
    // loops to keep its capacity.
    DrawList fresh;
    for (auto kept : {&DrawList::opaque, &DrawList::transparent}) {
        fresh.*kept = std::move(this->*kept);
        (fresh.*kept).clear();
    }
    for (auto kept : {&DrawList::jointPoses, &DrawList::partPoses}) {
        fresh.*kept = std::move(this->*kept);
        (fresh.*kept).clear();
    }
    *this = std::move(fresh);
}

DrawList buildDrawList(const World& world, float aspect) {
    DrawList list;
    buildDrawList(world, aspect, list);
    return list;
}

void buildDrawList(const World& world, float aspect, DrawList& list) {
    list.clear();
    const Camera* camera = Camera::current(world);
    if (!camera) return;
    setUpCamera(list, *camera, aspect);
    setUpLight(list, world);

    Collector collect(list);
    world.forEachObject([&](SceneObject& object) {
        if (object.isDestroyQueued() || !object.activeInTree()) return true;
        for (Component* c : object.components()) {
            if (!c->enabled()) continue;
            // The three classes are final and unrelated, so at most one cast succeeds, and other
            // components add nothing.
            if (auto* r = dynamic_cast<const MeshRenderer*>(c))
                collect.meshRenderer(*r);
            else if (auto* m = dynamic_cast<const Model*>(c))
                collect.model(*m);
            else if (auto* e = dynamic_cast<const Effect*>(c))
                collect.effect(*e);
        }
        return true;
    });
    // Stable, so items at equal distance keep the order they were collected in rather than
    // swapping between frames.
    std::stable_sort(list.transparent.begin(), list.transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.viewDistance > b.viewDistance; });
}

}  // namespace zandor
