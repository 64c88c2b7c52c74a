// libFuzzer target: any bytes as a scenario script parse into commands or line errors.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/headless/Scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zandor::parseScenario(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.scenario");
    return 0;
}
