#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace zandor {

// The one random source of a run. Seeded from the command line so that a headless run repeats
// exactly; everything in the game draws from here and nowhere else.
class Random {
public:
    static void seed(std::uint64_t seed);
    static std::uint64_t currentSeed();
    // The generator's whole state as text, and back: a replay of part of a run starts from where
    // the generator was. setState() refuses (false, nothing changed) text that is not a state.
    static std::string state();
    static bool setState(std::string_view text);

    // Uniform in [min, max); min when the range is empty.
    static float range(float min, float max);
    // Uniform in [min, max) over the integers; min when the range is empty.
    static int range(int min, int max);
    static float value();   // [0, 1)

private:
    static std::mt19937_64& engine();
    static std::uint64_t s_seed;
};

}  // namespace zandor
