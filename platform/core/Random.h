#pragma once

#include <cstdint>
#include <random>

namespace zandor {

// The one random source of a run. Seeded from the command line so that a headless run repeats
// exactly; everything in the game draws from here and nowhere else.
class Random {
public:
    static void seed(std::uint64_t seed);
    static std::uint64_t currentSeed();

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
