// libFuzzer target: any bytes as a scene file must end in a plan or in diagnostics, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/data/SceneFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zandor::Log::setEcho(false);
    zandor::Log::clear();
    static zandor::SceneFiles files("/nonexistent-content");
    std::vector<zandor::Diagnostic> problems;
    files.readText(std::string_view(reinterpret_cast<const char*>(data), size), "scenes/Fuzz.json", problems);
    return 0;
}
