// libFuzzer target: any bytes as a scene file, and as a template that scene may place, must end in
// a plan or in diagnostics, never a crash, a hang or unbounded memory. The input is the scene
// text, then a NUL byte and the text of the template "Fuzzed". Two fixed templates ("Crate", and
// "Stack", which places it twice) give the scene something well formed to place and override.
// Seeds: tests/fuzz/scene_seeds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Binding.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/SceneFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace zandor;

struct Shade {
    float r = 1, g = 1, b = 1;
    static void describe(TypeBuilder<Shade>& type) {
        type.named("Shade").field("r", &Shade::r).field("g", &Shade::g).field("b", &Shade::b);
    }
};

// A field of every kind the scene reader fills.
class Probe : public Component {
public:
    std::string label;
    int count = 0;
    float weight = 0;
    bool on = false;
    Vec3 offset;
    Shade shade;
    std::vector<int> steps;
    std::vector<Shade> shades;
    Ref<Probe> next;
    Ref<SceneObject> target;
    Binding onUse;
    static void describe(TypeBuilder<Probe>& type) {
        type.named("Probe")
            .field("label", &Probe::label)
            .field("count", &Probe::count)
            .field("weight", &Probe::weight)
            .field("on", &Probe::on)
            .field("offset", &Probe::offset)
            .field("shade", &Probe::shade)
            .field("steps", &Probe::steps)
            .field("shades", &Probe::shades)
            .field("next", &Probe::next)
            .field("target", &Probe::target)
            .field("onUse", &Probe::onUse);
    }
};

void write(const fs::path& file, std::string_view text) {
    std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Written once per run, removed at exit.
class ContentFolder {
public:
    ContentFolder() : m_root(fs::temp_directory_path() / ("zandor-scene-fuzz-" + std::to_string(::getpid()))) {
        TypeRegistry::global().registerComponent<Probe>();
        fs::create_directories(m_root / "templates");
        write(m_root / "templates/Crate.json", R"({"name": "Crate", "tag": "Prop", "position": [0, 1, 0],
            "components": [{"type": "Probe", "fields": {"label": "crate", "target": "/Lid", "next": "/"}}],
            "children": [{"name": "Lid", "active": false, "components": [{"type": "Probe"}]}]})");
        write(m_root / "templates/Stack.json", R"({"name": "Stack", "children": [
            {"template": "Crate", "name": "A", "set": {"Lid:Probe.count": 2}},
            {"template": "Crate", "name": "B", "position": [0, 2, 0]}]})");
    }
    ~ContentFolder() {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    const fs::path& root() const { return m_root; }

private:
    fs::path m_root;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Log::setEcho(false);
    Log::clear();
    static const ContentFolder folder;
    const fs::path& content = folder.root();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const fs::path fuzzed = content / "templates/Fuzzed.json";
    if (split == std::string_view::npos)
        fs::remove(fuzzed);
    else
        write(fuzzed, input.substr(split + 1));

    // A fresh reader each time: templates are cached per reader.
    SceneFiles files(content);
    std::vector<Diagnostic> problems;
    if (auto plan = files.readText(input.substr(0, split), "scenes/Fuzz.json", problems)) {
        World world;
        world.build([&] { return plan->build(world); });
        files.instantiate(world, "Fuzzed");
    }
    return 0;
}
