#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SceneList.h"
#include "platform/core/Math.h"

namespace zandor {

class SceneObject;
class World;
struct TemplateDocument;

// One problem found in a content file: where it is and what was expected.
struct Diagnostic {
    std::string file;
    std::string objectPath;   // "/Canvas/PlayButton", empty for the file as a whole
    std::string field;        // "Button.onClick[0].method", empty when it is about the object
    std::string message;

    // "scenes/MainMenu.json: /Canvas/PlayButton: Button.onClick[0].method: expected string, found 12"
    std::string toString() const;
};

// The scene files and templates of a content folder:
//   content/scenes/build.json   the build list: {"scenes": ["Loading", "MainMenu", ...]}
//   content/scenes/NAME.json    a scene: {"objects": [ object, ... ]}, and optionally
//                               "fixedStep": seconds of the world's fixed physics step (0.0001..1),
//                               set when the scene loads and kept until another scene sets it
//   content/templates/NAME.json a template: one object
// An object is {"name", "tag", "active", "position", "rotation" (degrees), "scale",
// "components": [{"type": "Name", "fields": {...}}], "children": [ object, ... ]}, or a template
// instance {"template": "NAME", "name", "position", ..., "set": {"Child/Path:Type.field": value}}.
// Field values: numbers, strings, booleans, [x, y, z] vectors, records as objects (or arrays of
// numbers in field order), arrays, and references as paths: "/Root/Child" from the scene's roots,
// or, inside a template, from the template's own root ("/" alone is the root itself).
class SceneFiles final : public SceneSource {
public:
    explicit SceneFiles(std::filesystem::path contentRoot);
    ~SceneFiles() override;

    // Fills the world's scene list from scenes/build.json; false (with diagnostics) when the
    // build list cannot be read.
    bool readBuildList(SceneList& list, std::vector<Diagnostic>& problems) const;

    std::unique_ptr<ScenePlan> read(const SceneEntry& scene, std::vector<std::string>& errors) override;
    // The same, with the structured diagnostics (tests, tools).
    std::unique_ptr<ScenePlan> readFile(const std::filesystem::path& relativeFile, std::vector<Diagnostic>& problems);
    // Parses and checks scene text that did not come from a file (fuzzing, tests).
    std::unique_ptr<ScenePlan> readText(std::string_view text, const std::string& fileName,
                                        std::vector<Diagnostic>& problems);

    // Builds an instance of a template at run time, with its creation and activation steps run.
    // Nullptr (and a log line) when the template is missing or broken.
    SceneObject* instantiate(World& world, std::string_view templateName, SceneObject* parent = nullptr,
                             Vec3 position = {}, Quat rotation = {});

    const std::filesystem::path& contentRoot() const { return m_root; }

private:
    friend class ObjectBuilder;
    const TemplateDocument* findTemplate(std::string_view name, std::vector<Diagnostic>& problems);
    template <class Build>
    void checkInScratchWorld(const Build& build, std::vector<Diagnostic>& problems);

    std::filesystem::path m_root;
    std::map<std::string, std::unique_ptr<TemplateDocument>, std::less<>> m_templates;
};

}  // namespace zandor
