#include "platform/core/Random.h"

namespace zandor {

std::uint64_t Random::s_seed = 1;

std::mt19937_64& Random::engine() {
    static std::mt19937_64 engine(s_seed);
    return engine;
}

void Random::seed(std::uint64_t seed) {
    s_seed = seed;
    engine().seed(seed);
}

std::uint64_t Random::currentSeed() { return s_seed; }

float Random::value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine()); }

float Random::range(float min, float max) {
    if (!(max > min)) return min;
    return min + (max - min) * value();
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(engine());
}

}  // namespace zandor
