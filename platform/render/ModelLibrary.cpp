/*
 * Turns JSON model descriptions into ModelDescription objects and keeps them for reuse.
 * ModelLibrary::model looks in its map first; on a miss it reads the file and hands the text to
 * parseModel, which runs a ModelReader over it. The reader gathers problems into the caller's
 * vector instead of stopping at the first, and gives a model only if that vector is still empty at
 * the end. Joints are read before parts, because parts refer to joints by name and store the
 * index.
 */
#include "platform/render/ModelLibrary.h"

#include "platform/core/Log.h"
#include "platform/data/ContentJson.h"
#include "platform/data/Resources.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zandor {

namespace {

using Json = nlohmann::json;

// Keeps quoted content short in messages: up to 40 characters are shown whole, while 41 or more
// are cut to 37 plus three dots, which is 40 again.
std::string describeJson(const Json& json) {
    std::string text = json.dump();
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

class ModelReader {
public:
    // Keeps references to both arguments, so they must outlive the reader; parseModel uses it for
    // a single call.
    ModelReader(const std::string& file, std::vector<std::string>& problems)
        : m_file(file), m_problems(problems) {}

    // Expects the problems vector to be empty on entry: the result depends on the whole vector, so
    // an entry left from another file would make a good model come back as nullptr.
    std::shared_ptr<ModelDescription> read(std::string_view text) {
        std::string error;
        std::optional<Json> parsed = parseContentJson(text, error);
        if (!parsed) {
            problem("", "is not valid JSON: " + error);
            return nullptr;
        }
        const Json& doc = *parsed;
        if (!doc.is_object()) {
            problem("", "expected {\"joints\": [...], \"parts\": [...]}, found " + describeJson(doc));
            return nullptr;
        }
        auto model = std::make_shared<ModelDescription>();
        // Reported without returning, so one pass can list the mistakes in the joints and parts as
        // well.
        for (const auto& [key, value] : doc.items())
            if (key != "joints" && key != "parts") problem(key, "unknown key; expected joints or parts");
        // Joints may be left out, but when present they must be read before the parts, whose joint
        // names are looked up in model.joints.
        if (auto it = doc.find("joints"); it != doc.end()) readJoints(*it, *model);
        auto parts = doc.find("parts");
        if (parts == doc.end() || !parts->is_array() || parts->empty())
            problem("parts", "expected a non-empty array of parts");
        else
            readParts(*parts, *model);
        return m_problems.empty() ? model : nullptr;
    }

private:
    // An empty place marks a problem of the whole document and leaves out the middle piece: "file:
    // message" instead of "file: parts[2].mesh: message".
    void problem(const std::string& where, const std::string& message) {
        m_problems.push_back(m_file + ": " + (where.empty() ? "" : where + ": ") + message);
    }

    // A missing key counts as success and leaves out as the caller set it, which is how defaults
    // such as a scale of 1, 1, 1 survive. False means only that the value has the wrong form.
    bool readVector(const Json& object, const char* key, const std::string& where, Vec3& out) {
        auto it = object.find(key);
        if (it == object.end()) return true;
        if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
            !(*it)[2].is_number()) {
            problem(where + "." + key, "expected [x, y, z], found " + describeJson(*it));
            return false;
        }
        out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
        // Checked after the conversion to float, since a number like 1e39 is finite as a double
        // but too large for a float. The recorded problem is enough to make read() drop the model.
        if (!isFinite(out)) problem(where + "." + key, "expected finite numbers");
        return true;
    }

    void readJoints(const Json& joints, ModelDescription& model) {
        if (!joints.is_array()) {
            problem("joints", "expected an array of joints, found " + describeJson(joints));
            return;
        }
        for (std::size_t i = 0; i < joints.size(); ++i) {
            const Json& j = joints[i];
            std::string where = "joints[" + std::to_string(i) + "]";
            if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
                problem(where, "expected {\"name\": ..., \"pivot\": [x, y, z]}, found " + describeJson(j));
                // A skipped entry shifts the indices of the joints after it, but its problem
                // already keeps this model from being returned.
                continue;
            }
            ModelJoint joint;
            joint.name = j["name"].get<std::string>();
            for (const auto& [key, value] : j.items())
                if (key != "name" && key != "parent" && key != "pivot")
                    problem(where + "." + key, "unknown key; expected name, parent or pivot");
            // Must come before the push_back below, or each joint would find itself and count as
            // its own duplicate.
            if (model.findJoint(joint.name) >= 0)
                problem(where + ".name", "a second joint named \"" + joint.name + "\"");
            if (auto p = j.find("parent"); p != j.end()) {
                // Only joints already added can be found, so a parent's index is lower than its
                // child's and cycles cannot form. A joint naming itself or a later one gets -1
                // here and is reported.
                joint.parent = p->is_string() ? model.findJoint(p->get<std::string>()) : -1;
                if (joint.parent < 0)
                    problem(where + ".parent",
                            "expected the name of a joint listed before, found " + describeJson(*p));
            }
            readVector(j, "pivot", where, joint.pivot);
            model.joints.push_back(std::move(joint));
        }
    }

    void readParts(const Json& parts, ModelDescription& model) {
        // Listed in the order of PrimitiveShape, with kPrimitiveShapeCount entries, because the
        // index found is cast to the enum: "Capsule" is at 2 and becomes PrimitiveShape::Capsule.
        // A new shape has to be added in both places and in the messages below.
        static const char* const kShapes[] = {"Box", "Sphere", "Capsule", "Cylinder", "Plane"};
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const Json& p = parts[i];
            std::string where = "parts[" + std::to_string(i) + "]";
            if (!p.is_object()) {
                problem(where, "expected a part as an object, found " + describeJson(p));
                continue;
            }
            ModelPart part;
            for (const auto& [key, value] : p.items()) {
                static const char* const kKeys[] = {"name",  "joint", "mesh",    "position",   "rotation",
                                                    "scale", "color", "texture", "transparent"};
                if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
                    problem(where + "." + key,
                            "unknown key; expected name, joint, mesh, position, rotation, "
                            "scale, color, texture or transparent");
            }
            if (auto it = p.find("name"); it != p.end() && it->is_string())
                part.name = it->get<std::string>();
            if (auto it = p.find("joint"); it != p.end()) {
                // Leaving the key out also gives -1, the root, but without a problem; a name that
                // matches no joint is an error rather than a silent fall back to the root.
                part.joint = it->is_string() ? model.findJoint(it->get<std::string>()) : -1;
                if (part.joint < 0)
                    problem(where + ".joint", "expected the name of a joint, found " + describeJson(*it));
            }
            auto mesh = p.find("mesh");
            int shape = -1;
            if (mesh != p.end() && mesh->is_string())
                for (int s = 0; s < kPrimitiveShapeCount; ++s)
                    if (mesh->get<std::string>() == kShapes[s]) shape = s;
            // The mesh is the one key a part must have, so its absence is reported too, as "found
            // nothing".
            if (shape < 0)
                problem(where + ".mesh",
                        "expected Box, Sphere, Capsule, Cylinder or Plane, found " +
                            (mesh == p.end() ? std::string("nothing") : describeJson(*mesh)));
            else
                part.mesh = static_cast<PrimitiveShape>(shape);
            readVector(p, "position", where, part.position);
            // Content gives the angles in degrees, so they go through a temporary and become a
            // quaternion only if they could be read.
            Vec3 degrees;
            if (readVector(p, "rotation", where, degrees)) part.rotation = Quat::euler(degrees);
            readVector(p, "scale", where, part.scale);
            if (auto it = p.find("color"); it != p.end()) readColor(*it, where + ".color", part.color);
            if (auto it = p.find("texture"); it != p.end()) {
                if (it->is_string())
                    part.texture = it->get<std::string>();
                else
                    problem(where + ".texture", "expected \"folder/name\", found " + describeJson(*it));
            }
            if (auto it = p.find("transparent"); it != p.end()) {
                if (it->is_boolean())
                    part.transparent = it->get<bool>();
                else
                    problem(where + ".transparent", "expected true or false, found " + describeJson(*it));
            }
            model.parts.push_back(std::move(part));
        }
    }

    // Alpha is optional: [0.3, 0.35, 0.2] becomes 0.3, 0.35, 0.2, 1. On a wrong form out keeps its
    // former value and the problem is recorded.
    void readColor(const Json& json, const std::string& where, Rgba& out) {
        bool numbers = json.is_array() && (json.size() == 3 || json.size() == 4) &&
                       std::all_of(json.begin(), json.end(), [](const Json& c) { return c.is_number(); });
        if (!numbers) {
            problem(where, "expected [r, g, b] or [r, g, b, a] from 0 to 1, found " + describeJson(json));
            return;
        }
        out = {json[0].get<float>(), json[1].get<float>(), json[2].get<float>(),
               json.size() == 4 ? json[3].get<float>() : 1.0f};
    }

    const std::string& m_file;
    std::vector<std::string>& m_problems;
};

}  // namespace

// Searches from the front and returns the first match, or -1 if there is none, the same value that
// stands for the root in ModelJoint::parent and ModelPart::joint. Callers that treat an unknown
// name as an error must check before storing it.
int ModelDescription::findJoint(std::string_view joint) const {
    for (std::size_t i = 0; i < joints.size(); ++i)
        if (joints[i].name == joint) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<ModelDescription> parseModel(std::string_view text, const std::string& file,
                                             std::vector<std::string>& problems) {
    return ModelReader(file, problems).read(text);
}

ModelLibrary& ModelLibrary::global() {
    static ModelLibrary library;
    return library;
}

std::shared_ptr<const ModelDescription> ModelLibrary::model(std::string_view name) {
    std::filesystem::path file = Resources::global().contentRoot() / "models" / (std::string(name) + ".json");
    // The key is the path including the content root, so the same name under another root is a
    // separate entry.
    std::string key = file.string();
    // The entry found may hold nullptr from an earlier failure; returning it avoids reading and
    // logging the same broken file again.
    if (auto it = m_models.find(key); it != m_models.end()) return it->second;

    std::shared_ptr<const ModelDescription> loaded;
    std::string shown = "models/" + std::string(name) + ".json";
    bool safe = !name.empty() && name.find("..") == std::string_view::npos && name.front() != '/';
    std::ifstream in(file, std::ios::binary);
    if (!safe || !in) {
        Log::write("Model '" + std::string(name) + "': " + shown + " cannot be read");
    } else {
        std::stringstream text;
        text << in.rdbuf();
        std::vector<std::string> problems;
        std::shared_ptr<ModelDescription> parsed = parseModel(text.str(), shown, problems);
        for (const std::string& p : problems) Log::write(p);
        // The name comes from the request, since a "name" key at the top level of the file would
        // be reported as unknown.
        if (parsed) parsed->name = std::string(name);
        loaded = std::move(parsed);
    }
    // Failures are stored as well, as nullptr, so a file put right later is noticed only after
    // clear().
    m_models.emplace(std::move(key), loaded);
    return loaded;
}

// Models still held through a shared_ptr elsewhere stay alive; raising the generation tells those
// holders to look them up again.
void ModelLibrary::clear() {
    m_models.clear();
    ++m_generation;
}

}  // namespace zandor
