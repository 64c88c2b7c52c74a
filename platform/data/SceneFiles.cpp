/*
 * Turns JSON scene and template files into objects of a World. ObjectBuilder first creates the
 * object tree and queues a job for each block of fields or overrides, then runs the queue once the
 * tree is complete. Scenes and templates are built in a scratch world first, and the real world is
 * touched only if that raised no problem. Problems are collected with file, object path and field,
 * so one run can report several. Queued jobs point into the parsed JSON, so a document has to
 * outlive its build; loaded templates are owned by the cache in SceneFiles.
 */
#include "platform/data/SceneFiles.h"

#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/ContentJson.h"

namespace zandor {

using Json = nlohmann::json;

// The template cache holds this through a unique_ptr, so its address, and the JSON that queued
// jobs point into, stays put when the cache grows.
struct TemplateDocument {
    std::string file;
    Json root;
};

// Empty parts are dropped together with their separator: "scenes/a.json", "/Door" and "tag" give
// "scenes/a.json: /Door: tag: message", while a problem of the whole file gives "scenes/a.json:
// message".
std::string Diagnostic::toString() const {
    std::string text = file;
    if (!objectPath.empty()) text += ": " + objectPath;
    if (!field.empty()) text += ": " + field;
    return text + ": " + message;
}

namespace {

// The message in readText spells this limit out as 64 MiB, so the two have to change together.
constexpr std::size_t kMaxFileBytes = 64 * 1024 * 1024;
// Also bounds the recursion of create, and with it the stack. The message there names the number
// 64 as text.
constexpr int kMaxNesting = 64;   // templates in templates, children in children
// Templates that place each other a few times over multiply: twenty-four that each place the next
// twice would ask for sixteen million objects. One scene or template builds at most this many.
constexpr int kMaxObjectsPerBuild = 100'000;

// Invalid UTF-8 is replaced because dump would throw on it by default. A text over 60 bytes is cut
// to 57 plus "...", which makes 60 again.
std::string describeJson(const Json& value) {
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return text.size() > 60 ? text.substr(0, 57) + "..." : text;
}

// Parses a JSON file; on failure adds a diagnostic with the line and column, or the depth.
std::optional<Json> parseJson(std::string_view text, const std::string& file, std::vector<Diagnostic>& problems) {
    std::string error;
    std::optional<Json> value = parseContentJson(text, error);
    if (!value) problems.push_back({file, "", "", error});
    return value;
}

// The size is checked before reading, so an oversized file is never loaded. An empty file is no
// failure here: it gives an empty string and is left to the parser.
std::optional<std::string> readText(const std::filesystem::path& path, const std::string& file,
                                    std::vector<Diagnostic>& problems) {
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    if (error) {
        problems.push_back({file, "", "", "cannot be read: " + error.message()});
        return std::nullopt;
    }
    if (size > kMaxFileBytes) {
        problems.push_back({file, "", "", "is larger than 64 MiB"});
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        problems.push_back({file, "", "", "cannot be read"});
        return std::nullopt;
    }
    return text.str();
}

// A JSON scalar or vector as a loose value; nullopt for objects and other arrays.
std::optional<Value> scalarValue(const Json& json) {
    if (json.is_null()) return Value();
    if (json.is_boolean()) return Value(json.get<bool>());
    // Has to come before is_number, which is true for integers as well. A double would lose digits
    // of whole numbers above 2^53.
    if (json.is_number_integer()) {
        // 9223372036854775807 is the largest number that fits the signed type. One more would turn
        // negative in the conversion, so it is refused.
        if (json.is_number_unsigned() && json.get<unsigned long long>() > 0x7fffffffffffffffULL) return std::nullopt;
        return Value(json.get<long long>());
    }
    if (json.is_number()) return Value(json.get<double>());
    if (json.is_string()) return Value(json.get<std::string>());
    // [x, y] for the two-dimensional values of the UI, [x, y, z] for everything else.
    if (json.is_array() && (json.size() == 2 || json.size() == 3) &&
        std::all_of(json.begin(), json.end(), [](const Json& j) { return j.is_number(); }))
        return Value(Vec3{json[0].get<float>(), json[1].get<float>(), json.size() == 3 ? json[2].get<float>() : 0.0f});
    return std::nullopt;
}

// True for an empty array as well, so applyRecord reads [] as a record that sets no field.
bool isNumberArray(const Json& json) {
    return json.is_array() && std::all_of(json.begin(), json.end(), [](const Json& j) { return j.is_number(); });
}

}  // namespace

// Builds the objects of one file (and the templates it instantiates) into a world, in two passes:
// every object first, then every field, so that references may point anywhere in the file.
namespace {

constexpr const char* kFixedStepKey = "fixedStep";

// The scene's own fixed step, when it names one that the world can take.
std::optional<float> fixedStepOf(const Json& doc) {
    auto it = doc.find(kFixedStepKey);
    if (it == doc.end() || !it->is_number()) return std::nullopt;
    double seconds = it->get<double>();
    // Written as the negation of the valid range so that NaN, which fails every comparison, is
    // refused too. Both limits themselves are allowed.
    if (!(seconds >= 0.0001 && seconds <= 1)) return std::nullopt;
    return static_cast<float>(seconds);
}

}  // namespace

// One builder serves one build: the object count is not reset, and the callers here make a new
// builder each time. It keeps references only, so the files, the world and the problem list have
// to outlive it.
class ObjectBuilder {
public:
    ObjectBuilder(SceneFiles& files, World& world, std::vector<Diagnostic>& problems)
        : m_files(files), m_world(world), m_problems(problems) {}

    // Tells where a path in the JSON starts and which file a problem is reported for. Each job
    // holds its own copy, because the root of a template is filled in after its jobs were queued.
    struct Scope {
        std::string file;
        SceneObject* root = nullptr;   // template instance root; nullptr: the scene's roots
    };

    // Returns the top-level objects only; their children hang below them. An entry that cannot be
    // created is reported and skipped, so the rest of the file is still checked. Without an
    // "objects" array nothing is built.
    std::vector<SceneObject*> buildScene(const Json& doc, const std::string& file) {
        std::vector<SceneObject*> roots;
        Scope scope{file, nullptr};
        m_buildFile = file;
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
            problem(scope, "", "", "expected {\"objects\": [ ... ]}");
            return roots;
        }
        for (const auto& [key, value] : doc.items()) {
            // The value is only checked here and not passed on; ParsedScene::fixedStep reads it
            // from the document again.
            if (key == kFixedStepKey) {
                if (!fixedStepOf(doc))
                    problem(scope, "", kFixedStepKey, "expected seconds from 0.0001 to 1, found " + describeJson(value));
            } else if (key != "objects") {
                problem(scope, "", "", "unknown key \"" + key + "\"; expected \"objects\" or \"fixedStep\"");
            }
        }
        for (const Json& desc : doc["objects"])
            if (SceneObject* object = create(desc, nullptr, scope, 0)) roots.push_back(object);
        // Has to wait for the end of the loop, since the first object of the list may refer to the
        // last.
        applyFields();
        return roots;
    }

    // A null parent makes the root a top-level object. The result is null when the root cannot be
    // created, and the reason is then in the problem list.
    SceneObject* buildTemplate(const TemplateDocument& doc, SceneObject* parent) {
        Scope scope{doc.file, nullptr};
        m_buildFile = doc.file;
        SceneObject* root = instantiateTemplateRoot(doc, parent, scope, 0);
        applyFields();
        return root;
    }

private:
    // Fields to set once every object exists.
    struct FieldJob {
        Ref<Component> component;
        // Points into the parsed document and copies nothing.
        const Json* fields;
        Scope scope;
        // Taken when the component is read, before an instance can rename the root of its
        // template, so messages use the name the template gives it.
        std::string objectPath;
    };
    // Overrides of a template instance: "Child/Path:Type.field" -> value.
    struct OverrideJob {
        Ref<SceneObject> instance;
        const Json* set;
        Scope scope;   // where the instance was written: references resolve there
    };
    // Holds one of the two. They share a queue because their order counts: overrides are queued
    // after the fields of the template they change, so they run later and win. In the same way the
    // "set" of an outer template runs after that of one nested in it.
    struct Job {
        std::optional<FieldJob> fields;
        std::optional<OverrideJob> overrides;
    };

    void problem(const Scope& scope, const std::string& objectPath, const std::string& field, std::string message) {
        m_problems.push_back({scope.file, objectPath, field, std::move(message)});
    }

    // Gives a path for messages about an object that does not exist yet: "Door" below "/House"
    // becomes "/House/Door", and without a parent "/Door".
    static std::string childPath(SceneObject* parent, const std::string& name) {
        return (parent ? parent->path() : std::string()) + "/" + name;
    }

    // Creates one object with everything below it and queues its fields. Null means that the
    // description was refused and a problem recorded; only the first object past the budget is
    // reported. The caller goes on with the next entry.
    SceneObject* create(const Json& desc, SceneObject* parent, const Scope& scope, int depth) {
        // A top-level object of a scene has depth 0, and each step to a child or to the root of a
        // template adds one. Depth 64 is still accepted, 65 is not.
        if (depth > kMaxNesting) {
            problem(scope, parent ? parent->path() : "", "", "objects are nested more than 64 deep");
            return nullptr;
        }
        if (!desc.is_object()) {
            problem(scope, parent ? parent->path() + "/" : "", "", "expected an object, found " + describeJson(desc));
            return nullptr;
        }
        // Comes before the budget test because an instance is no object of its own. The root of
        // its template passes through create again and is counted there, so nothing counts twice.
        if (desc.contains("template")) return createInstance(desc, parent, scope, depth);
        if (!withinObjectBudget(scope)) return nullptr;

        std::string name = readName(desc, parent, scope);
        SceneObject& object = m_world.createObject(name, parent);
        static const std::set<std::string, std::less<>> kKeys{"name", "tag", "active", "position", "rotation",
                                                             "scale", "components", "children"};
        for (const auto& [key, value] : desc.items())
            if (!kKeys.count(key))
                problem(scope, object.path(), "", "unknown key \"" + key +
                                                      "\"; expected name, tag, active, position, rotation, scale, "
                                                      "components, children or template");
        applyObjectHeader(desc, object, scope);
        readComponents(desc, object, scope);
        // Children come after the object's own components, so the jobs of a parent are queued, and
        // later run, before those of its children.
        if (desc.contains("children")) {
            const Json& children = desc["children"];
            if (!children.is_array())
                problem(scope, object.path(), "children", "expected an array of objects, found " + describeJson(children));
            else
                for (const Json& child : children) create(child, &object, scope, depth + 1);
        }
        return &object;
    }

    // Counts one more object; false (with one problem for the whole build) past the limit.
    bool withinObjectBudget(const Scope& scope) {
        // With 100000 objects built, the next call records the problem and moves the counter to
        // 100001. Later calls find it past the limit and fail without a second report.
        if (m_objectsBuilt == kMaxObjectsPerBuild) {
            m_problems.push_back({m_buildFile, "", "",
                                  "builds more than " + std::to_string(kMaxObjectsPerBuild) +
                                      " objects (templates placing templates?); stopped in " + scope.file});
            ++m_objectsBuilt;
        }
        if (m_objectsBuilt > kMaxObjectsPerBuild) return false;
        ++m_objectsBuilt;
        return true;
    }

    // Falls back to "?" so that the object is still built and its other parts are checked in the
    // same run. The recorded problem is enough to have the file rejected.
    std::string readName(const Json& desc, SceneObject* parent, const Scope& scope) {
        auto it = desc.find("name");
        if (it != desc.end() && it->is_string() && !it->get<std::string>().empty()) return it->get<std::string>();
        problem(scope, childPath(parent, "?"), "name", it == desc.end() ? "every object needs a name"
                                                                        : "expected a non-empty string, found " + describeJson(*it));
        return "?";
    }

    // Runs once for a plain object, and a second time on the root of a template instance with the
    // keys of the instance. An absent key changes nothing, which is how an instance keeps the
    // values of the template it does not name.
    void applyObjectHeader(const Json& desc, SceneObject& object, const Scope& scope) {
        if (auto it = desc.find("name"); it != desc.end() && it->is_string()) object.setName(it->get<std::string>());
        if (auto it = desc.find("tag"); it != desc.end()) {
            if (it->is_string())
                object.setTag(it->get<std::string>());
            else
                problem(scope, object.path(), "tag", "expected a string, found " + describeJson(*it));
        }
        if (auto it = desc.find("active"); it != desc.end()) {
            if (it->is_boolean())
                object.setActive(it->get<bool>());
            else
                problem(scope, object.path(), "active", "expected true or false, found " + describeJson(*it));
        }
        Transform& t = object.transform();
        readVector(desc, "position", object, scope, [&](Vec3 v) { t.localPosition = v; });
        readVector(desc, "rotation", object, scope, [&](Vec3 v) { t.localRotation = Quat::euler(v); });
        readVector(desc, "scale", object, scope, [&](Vec3 v) { t.localScale = v; });
    }

    // Calls set only with a finite vector, so a bad value leaves the transform as it was. The test
    // comes after scalarValue because that is where the numbers are narrowed to float.
    template <class F>
    void readVector(const Json& desc, const char* key, SceneObject& object, const Scope& scope, F set) {
        auto it = desc.find(key);
        if (it == desc.end()) return;
        std::optional<Value> value = scalarValue(*it);
        std::optional<Vec3> v = value ? value->asVec3() : std::nullopt;
        if (!v || !isFinite(*v))
            problem(scope, object.path(), key, "expected [x, y, z] with finite numbers, found " + describeJson(*it));
        else
            set(*v);
    }

    void readComponents(const Json& desc, SceneObject& object, const Scope& scope) {
        auto it = desc.find("components");
        if (it == desc.end()) return;
        if (!it->is_array()) {
            problem(scope, object.path(), "components", "expected an array, found " + describeJson(*it));
            return;
        }
        for (std::size_t i = 0; i < it->size(); ++i) readComponent((*it)[i], object, scope, i);
    }

    // The index serves the messages only: the third entry is reported as "components[2]". A
    // component whose "fields" are malformed is still added, so overrides and later checks find
    // it.
    void readComponent(const Json& desc, SceneObject& object, const Scope& scope, std::size_t index) {
        std::string where = "components[" + std::to_string(index) + "]";
        if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string()) {
            problem(scope, object.path(), where, "expected {\"type\": \"Name\", \"fields\": {...}}, found " + describeJson(desc));
            return;
        }
        for (const auto& [key, value] : desc.items())
            if (key != "type" && key != "fields")
                problem(scope, object.path(), where, "unknown key \"" + key + "\"; expected type or fields");
        std::string typeName = desc["type"].get<std::string>();
        Component* component = nullptr;
        // The transform comes with the object, so it is looked up and not added. Its fields are
        // set in the second pass, after the position, rotation and scale keys of the same object.
        if (typeName == "Transform") {
            component = &object.transform();
        } else if (const TypeDesc* type = TypeRegistry::global().findComponent(typeName)) {
            component = &object.addComponent(type->createComponent(), *type);
        } else {
            problem(scope, object.path(), where, "unknown component type \"" + typeName + "\"");
            return;
        }
        if (auto fields = desc.find("fields"); fields != desc.end()) {
            if (!fields->is_object())
                problem(scope, object.path(), typeName, "expected the fields as an object, found " + describeJson(*fields));
            else
                m_jobs.push_back({FieldJob{component, &*fields, scope, object.path()}, std::nullopt});
        }
    }

    // Builds the tree of the template first and then lays the header and the "set" block of the
    // instance over it. Null is returned when the template cannot be found, would contain itself
    // or yields no root.
    SceneObject* createInstance(const Json& desc, SceneObject* parent, const Scope& scope, int depth) {
        // The messages below need a path before any object exists, so it is put together from the
        // JSON, with "?" for a missing name.
        std::string path = childPath(parent, desc.contains("name") && desc["name"].is_string()
                                                 ? desc["name"].get<std::string>() : "?");
        const Json& nameJson = desc["template"];
        if (!nameJson.is_string()) {
            problem(scope, path, "template", "expected a template name, found " + describeJson(nameJson));
            return nullptr;
        }
        std::string templateName = nameJson.get<std::string>();
        std::vector<Diagnostic> templateProblems;
        const TemplateDocument* doc = m_files.findTemplate(templateName, templateProblems);
        m_problems.insert(m_problems.end(), templateProblems.begin(), templateProblems.end());
        if (!doc) {
            problem(scope, path, "template", "template \"" + templateName + "\" is missing or broken");
            return nullptr;
        }
        // The stack holds the files of the templates being built, outermost first. If A places B
        // and B places A, it holds A and B when A is asked for again, and that instance is
        // refused. Two instances side by side are fine, since a finished template has been popped.
        if (std::count(m_templateStack.begin(), m_templateStack.end(), doc->file)) {
            problem(scope, path, "template", "template \"" + templateName + "\" contains itself");
            return nullptr;
        }
        // "components" and "children" are missing on purpose: the content comes from the template,
        // and an instance changes it through "set".
        static const std::set<std::string, std::less<>> kKeys{"template", "name", "tag", "active", "position",
                                                             "rotation", "scale", "set"};
        for (const auto& [key, value] : desc.items())
            if (!kKeys.count(key))
                problem(scope, path, "", "unknown key \"" + key +
                                             "\" on a template instance; expected template, name, tag, active, "
                                             "position, rotation, scale or set");
        SceneObject* root = instantiateTemplateRoot(*doc, parent, scope, depth);
        if (!root) return nullptr;
        applyObjectHeader(desc, *root, scope);
        // Queued after the template has filled in the scope of its own jobs, so a path in an
        // override starts where the instance is written and not inside the template.
        if (auto set = desc.find("set"); set != desc.end()) {
            if (!set->is_object())
                problem(scope, root->path(), "set", "expected {\"Child/Path:Type.field\": value}, found " + describeJson(*set));
            else
                m_jobs.push_back({std::nullopt, OverrideJob{root, &*set, scope}});
        }
        return root;
    }

    // Builds the root of a template under the given parent and ties the jobs queued on the way to
    // that root. Jobs from before the call are left alone, because the loop starts at firstJob.
    SceneObject* instantiateTemplateRoot(const TemplateDocument& doc, SceneObject* parent, const Scope&, int depth) {
        m_templateStack.push_back(doc.file);
        // The template's own references resolve from its root, which exists only once created;
        // the scope is fixed up right after.
        std::size_t firstJob = m_jobs.size();
        Scope inner{doc.file, nullptr};
        SceneObject* root = create(doc.root, parent, inner, depth + 1);
        // If A places B, the jobs of B have received the root of B by now, while the "set" of that
        // instance was written in A, is still open and gets the root of A here. File name and null
        // root are enough to tell them apart because a template cannot contain itself.
        for (std::size_t i = firstJob; i < m_jobs.size(); ++i) {
            Job& job = m_jobs[i];
            if (job.fields && job.fields->scope.file == doc.file && !job.fields->scope.root) job.fields->scope.root = root;
            if (job.overrides && job.overrides->scope.file == doc.file && !job.overrides->scope.root)
                job.overrides->scope.root = root;
        }
        // Reached for a null root too. If the entry stayed, the next use of this template would be
        // taken for one inside itself.
        m_templateStack.pop_back();
        return root;
    }

    // --- second pass: fields ---------------------------------------------------------------------

    void applyFields() {
        // Jobs run in the order they were queued, and none of them queues another, so the vector
        // does not change during the loop.
        for (const Job& job : m_jobs) {
            if (job.fields) applyFieldJob(*job.fields);
            if (job.overrides) applyOverrides(*job.overrides);
        }
        m_jobs.clear();
    }

    void applyFieldJob(const FieldJob& job) {
        // The component is looked up again through its Ref; when that gives nothing, the job is
        // dropped without a message.
        Component* component = job.component.get();
        if (!component) return;
        const std::string& typeName = component->reflectedType().name;
        for (const auto& [name, value] : job.fields->items())
            applyField(Place::ofTracked(*component), name, value, job.scope, job.objectPath, typeName + "." + name);
    }

    void applyOverrides(const OverrideJob& job) {
        SceneObject* instance = job.instance.get();
        if (!instance) return;
        for (const auto& [key, value] : job.set->items()) {
            // "Child/Path:Type.field" or "Type.field" on the instance root.
            std::size_t colon = key.find(':');
            // "Door/Lamp:Light.range" has its colon at 9 and splits into the child path
            // "Door/Lamp" and the rest "Light.range", whose dot at 5 parts the type "Light" from
            // the field "range". Without a colon the whole key is the rest and the instance root
            // is the target.
            std::string childPathText = colon == std::string::npos ? "" : key.substr(0, colon);
            std::string rest = colon == std::string::npos ? key : key.substr(colon + 1);
            std::size_t dot = rest.find('.');
            SceneObject* target = childPathText.empty() ? instance : instance->findDescendant(childPathText);
            if (!target) {
                problem(job.scope, instance->path(), key, "the template has no child \"" + childPathText + "\"");
                continue;
            }
            if (dot == std::string::npos) {
                problem(job.scope, instance->path(), key, "expected \"Child/Path:Type.field\" or \"Type.field\"");
                continue;
            }
            std::string typeName = rest.substr(0, dot);
            Component* component = nullptr;
            // The loop does not stop at a match, so among several components of one type the last
            // is changed.
            for (Component* c : target->components())
                if (c->reflectedType().name == typeName) component = c;
            if (!component) {
                problem(job.scope, target->path(), key, "the object has no " + typeName + " component");
                continue;
            }
            applyField(Place::ofTracked(*component), rest.substr(dot + 1), value, job.scope, target->path(), key);
        }
    }

    // Common entry for fields and overrides. An unknown name is reported under fieldPath and
    // nothing is written, while the caller goes on with the next name.
    void applyField(const Place& owner, const std::string& name, const Json& value, const Scope& scope,
                    const std::string& objectPath, const std::string& fieldPath) {
        std::string error;
        Place place = owner.member(name, error);
        if (!place) {
            problem(scope, objectPath, fieldPath, error);
            return;
        }
        applyValue(place, value, scope, objectPath, fieldPath);
    }

    // The declared type of the place decides, not the shape of the JSON. Records and arrays come
    // back here for their parts, so nested values unfold by recursion, and fieldPath grows along
    // the way, as in "Type.list[2].x".
    void applyValue(const Place& place, const Json& value, const Scope& scope, const std::string& objectPath,
                    const std::string& fieldPath) {
        const TypeDesc& type = place.type();
        switch (type.kind) {
            case TypeKind::Record: return applyRecord(place, value, scope, objectPath, fieldPath);
            case TypeKind::Array: return applyArray(place, value, scope, objectPath, fieldPath);
            case TypeKind::Ref: return applyReference(place, value, scope, objectPath, fieldPath);
            default: break;
        }
        // What is left is a single value. Place::write returns the text of a problem or an empty
        // string, so both ways to fail end in the same report.
        std::optional<Value> loose = scalarValue(value);
        std::string error = loose ? place.write(*loose)
                                  : "expected " + type.name + ", found " + describeJson(value);
        if (!error.empty()) problem(scope, objectPath, fieldPath, error);
    }

    void applyRecord(const Place& place, const Json& value, const Scope& scope, const std::string& objectPath,
                     const std::string& fieldPath) {
        const TypeDesc& type = place.type();
        // A short list sets the leading fields only: [1, 0.5] on a record of r, g, b and a sets r
        // and g and leaves b and a. A list that is too long is refused before any field is
        // written.
        if (isNumberArray(value)) {
            // A record of numbers in field order, e.g. a colour [r, g, b, a].
            if (value.size() > type.fields.size()) {
                problem(scope, objectPath, fieldPath, "expected at most " + std::to_string(type.fields.size()) +
                                                          " numbers for a " + type.name);
                return;
            }
            for (std::size_t i = 0; i < value.size(); ++i)
                applyField(place, type.fields[i].name, value[i], scope, objectPath, fieldPath + "." + type.fields[i].name);
            return;
        }
        if (!value.is_object()) {
            problem(scope, objectPath, fieldPath, "expected a " + type.name + " as an object, found " + describeJson(value));
            return;
        }
        // Fields that the JSON does not name keep the value they have.
        for (const auto& [name, member] : value.items())
            applyField(place, name, member, scope, objectPath, fieldPath + "." + name);
    }

    void applyArray(const Place& place, const Json& value, const Scope& scope, const std::string& objectPath,
                    const std::string& fieldPath) {
        if (!value.is_array()) {
            problem(scope, objectPath, fieldPath, "expected an array, found " + describeJson(value));
            return;
        }
        const TypeDesc& type = place.type();
        // Has to come before the elements are addressed, since resizing may move them. The array
        // ends up exactly as long as the list in the JSON, so [] empties it.
        type.resize(place.address(), value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            std::string error;
            Place element = place.element(i, error);
            applyValue(element, value[i], scope, objectPath, fieldPath + "[" + std::to_string(i) + "]");
        }
    }

    // Runs in the second pass only, when all objects of the file exist, so a failed lookup means
    // that the path is wrong and not that its target comes later.
    void applyReference(const Place& place, const Json& value, const Scope& scope, const std::string& objectPath,
                        const std::string& fieldPath) {
        if (value.is_null()) {
            place.write(Value());
            return;
        }
        if (!value.is_string() || !value.get<std::string>().starts_with('/')) {
            problem(scope, objectPath, fieldPath, "expected a path such as \"/Root/Child\" or null, found " + describeJson(value));
            return;
        }
        std::string path = value.get<std::string>();
        // In a template the path starts below the root, whose own name is not part of it: "/Lamp"
        // is the child Lamp of the root. In a scene it starts at the top-level objects of the
        // world, as in "/House/Lamp".
        SceneObject* target = scope.root ? scope.root->findDescendant(path.substr(1)) : m_world.objectAtPath(path);
        if (!target) {
            problem(scope, objectPath, fieldPath, "no object at " + path);
            return;
        }
        // The object is stored by its handle id. Whether it suits the field is decided by write,
        // whose complaint is passed on as a problem.
        std::string error = place.write(Value(target->handleId()));
        if (!error.empty()) problem(scope, objectPath, fieldPath, error);
    }

    SceneFiles& m_files;
    World& m_world;
    std::vector<Diagnostic>& m_problems;
    std::vector<Job> m_jobs;
    std::vector<std::string> m_templateStack;
    // Named in the problem about the object limit, because the object that hits the limit may come
    // from the file of a nested template.
    std::string m_buildFile;   // the scene or template being built
    int m_objectsBuilt = 0;
};

// ---------------------------------------------------------------------------------------------

namespace {

// A scene file that parsed and built cleanly once (into a scratch world), ready to build again.
class ParsedScene final : public ScenePlan {
public:
    ParsedScene(SceneFiles& files, std::string file, Json doc)
        : m_files(files), m_file(std::move(file)), m_doc(std::move(doc)) {}

    std::optional<float> fixedStep() const override { return fixedStepOf(m_doc); }

    // Can be called again and again: the document is only read, and each call makes a new builder.
    // The interface returns nothing but the roots, so problems go to the log, and what could be
    // built is returned all the same.
    std::vector<SceneObject*> build(World& world) override {
        std::vector<Diagnostic> problems;
        ObjectBuilder builder(m_files, world, problems);
        std::vector<SceneObject*> roots = builder.buildScene(m_doc, m_file);
        for (const Diagnostic& d : problems) Log::write(d.toString());
        return roots;
    }

private:
    // Templates are looked up through this at each build, so SceneFiles has to outlive the plan.
    SceneFiles& m_files;
    std::string m_file;
    Json m_doc;
};

}  // namespace

// Builds once into a world of its own that runs no step and is thrown away: every problem is
// found before the real world is touched.
template <class Build>
void SceneFiles::checkInScratchWorld(const Build& build, std::vector<Diagnostic>& problems) {
    // Holds none of the objects of the real world, so a path in a scene can find only what that
    // scene builds itself.
    World scratch;
    scratch.build([&] {
        ObjectBuilder builder(*this, scratch, problems);
        build(builder);
        return std::vector<SceneObject*>{};
    });
}

SceneFiles::SceneFiles(std::filesystem::path contentRoot) : m_root(std::move(contentRoot)) {}

SceneFiles::~SceneFiles() = default;

// Adds entries while it reads, so after a false result the list may hold the names in front of the
// bad one. "Intro" becomes an entry with the file "scenes/Intro.json".
bool SceneFiles::readBuildList(SceneList& list, std::vector<Diagnostic>& problems) const {
    const std::string file = "scenes/build.json";
    std::optional<std::string> text = zandor::readText(m_root / file, file, problems);
    if (!text) return false;
    std::optional<Json> doc = parseJson(*text, file, problems);
    if (!doc) return false;
    if (!doc->is_object() || !doc->contains("scenes") || !(*doc)["scenes"].is_array()) {
        problems.push_back({file, "", "scenes", "expected {\"scenes\": [\"Name\", ...]}"});
        return false;
    }
    for (const Json& name : (*doc)["scenes"]) {
        // The name becomes part of a file path. With a slash or a leading dot, a name such as
        // "../x" would lead out of the scenes folder.
        if (!name.is_string() || name.get<std::string>().empty() ||
            name.get<std::string>().find_first_of("/\\") != std::string::npos || name.get<std::string>().starts_with('.')) {
            problems.push_back({file, "", "scenes", "expected a scene name (no slashes), found " + describeJson(name)});
            return false;
        }
        list.add(name.get<std::string>(), "scenes/" + name.get<std::string>() + ".json");
    }
    return true;
}

// Turns the diagnostics into lines of text and appends them. A null plan comes with at least one
// line, since each failure on the way records a problem.
std::unique_ptr<ScenePlan> SceneFiles::read(const SceneEntry& scene, std::vector<std::string>& errors) {
    std::vector<Diagnostic> problems;
    std::unique_ptr<ScenePlan> plan = readFile(scene.file, problems);
    for (const Diagnostic& d : problems) errors.push_back(d.toString());
    return plan;
}

std::unique_ptr<ScenePlan> SceneFiles::readFile(const std::filesystem::path& relativeFile,
                                                std::vector<Diagnostic>& problems) {
    // Forward slashes on every platform, so messages name a file the same way everywhere.
    std::string file = relativeFile.generic_string();
    std::optional<std::string> text = zandor::readText(m_root / relativeFile, file, problems);
    if (!text) return nullptr;
    return readText(*text, file, problems);
}

// Takes text already in memory, and fileName only labels the problems. A plan is returned only
// when the text parses and the trial build adds no problem.
std::unique_ptr<ScenePlan> SceneFiles::readText(std::string_view text, const std::string& fileName,
                                                std::vector<Diagnostic>& problems) {
    std::optional<Json> doc = parseJson(text, fileName, problems);
    if (!doc) return nullptr;
    // The list may already hold problems of the caller, so the growth is tested and not whether it
    // is empty.
    std::size_t before = problems.size();
    checkInScratchWorld([&](ObjectBuilder& builder) { builder.buildScene(*doc, fileName); }, problems);
    if (problems.size() != before) return nullptr;
    // The document may be moved only now: the jobs of the trial build pointed into it, and they
    // have all run.
    return std::make_unique<ParsedScene>(*this, fileName, std::move(*doc));
}

// The returned pointer belongs to the cache. Only a template that parsed is stored; one that
// failed is read and reported again at the next request. Its content is not checked here but when
// it is built.
const TemplateDocument* SceneFiles::findTemplate(std::string_view name, std::vector<Diagnostic>& problems) {
    if (auto it = m_templates.find(name); it != m_templates.end()) return it->second.get();
    std::string file = "templates/" + std::string(name) + ".json";
    if (name.empty() || name.find_first_of("/\\") != std::string_view::npos || name.starts_with('.')) {
        problems.push_back({file, "", "", "a template name has no slashes"});
        return nullptr;
    }
    std::optional<std::string> text = zandor::readText(m_root / file, file, problems);
    if (!text) return nullptr;
    std::optional<Json> root = parseJson(*text, file, problems);
    if (!root) return nullptr;
    auto doc = std::make_unique<TemplateDocument>(TemplateDocument{file, std::move(*root)});
    // Taken before the move below, which leaves doc empty.
    const TemplateDocument* found = doc.get();
    m_templates.emplace(std::string(name), std::move(doc));
    return found;
}

// Builds the template twice per call, once as a trial and once for real. On failure the problems
// are logged and the result is null.
SceneObject* SceneFiles::instantiate(World& world, std::string_view templateName, SceneObject* parent, Vec3 position,
                                     Quat rotation) {
    std::vector<Diagnostic> problems;
    const TemplateDocument* doc = findTemplate(templateName, problems);
    Ref<SceneObject> made;
    if (doc) {
        // Checked first, like a scene, so a broken template leaves nothing behind.
        checkInScratchWorld([&](ObjectBuilder& builder) { builder.buildTemplate(*doc, nullptr); }, problems);
        if (problems.empty()) {
            world.build([&] {
                SceneObject* root = ObjectBuilder(*this, world, problems).buildTemplate(*doc, parent);
                if (root) {
                    // Comes after buildTemplate has set the fields, so the arguments replace the
                    // position and rotation that the template gives its root.
                    root->transform().setPosition(position);
                    root->transform().setRotation(rotation);
                }
                // Carries the root out of the callback, whose return value goes to the world. It
                // stays empty when the template was missing or failed the trial, and the last
                // lines rely on that.
                made = root;
                return root ? std::vector<SceneObject*>{root} : std::vector<SceneObject*>{};
            });
        }
    }
    for (const Diagnostic& d : problems) Log::write(d.toString());
    if (!made) Log::write("Template " + std::string(templateName) + " was not instantiated");
    return made.get();
}

}  // namespace zandor
