#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zandor {

class World;
class SceneObject;

struct SceneEntry {
    int buildIndex = 0;
    std::string name;
    std::string file;   // where the scene source finds it, e.g. "scenes/MainMenu.json"
};

// The scenes of the build, by build index and by name.
class SceneList {
public:
    const SceneEntry& add(std::string name, std::string file);
    const SceneEntry* byIndex(int buildIndex) const;
    const SceneEntry* byName(std::string_view name) const;
    // A decimal build index or a name.
    const SceneEntry* find(std::string_view nameOrIndex) const;
    const std::vector<std::unique_ptr<SceneEntry>>& entries() const { return m_entries; }
    std::string describe() const;   // "0 Loading, 1 MainMenu, ..."

private:
    std::vector<std::unique_ptr<SceneEntry>> m_entries;   // stable addresses
};

// A scene read and checked, ready to be built into a world.
class ScenePlan {
public:
    virtual ~ScenePlan() = default;
    // Creates the scene's objects as roots of the world (the world runs no lifecycle step while
    // this runs) and returns them in file order.
    virtual std::vector<SceneObject*> build(World& world) = 0;
    // The fixed physics step the scene asks for; the world keeps its own when there is none.
    virtual std::optional<float> fixedStep() const { return std::nullopt; }
};

// Where scenes come from (the scene files of the content folder).
class SceneSource {
public:
    virtual ~SceneSource() = default;
    // Reads and checks the scene; on failure returns nullptr and puts one line per problem in
    // `errors`, each naming the file, the object path and the field.
    virtual std::unique_ptr<ScenePlan> read(const SceneEntry& scene, std::vector<std::string>& errors) = 0;
};

}  // namespace zandor
