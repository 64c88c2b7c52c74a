#include "platform/core/Random.h"

#include <sstream>

#include <cmath>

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

std::string Random::state() {
    std::ostringstream out;
    out << engine();
    return out.str();
}

bool Random::setState(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::mt19937_64 read;
    in >> read;
    if (in.fail()) return false;
    engine() = read;
    return true;
}

// 24 random bits make every float step of [0, 1) equally likely and never reach 1, which
// std::uniform_real_distribution<float> can, through rounding.
float Random::value() { return static_cast<float>(engine()() >> 40) * (1.0f / 16777216.0f); }

float Random::range(float min, float max) {
    if (!(max > min)) return min;
    float drawn = min + (max - min) * value();
    return drawn < max ? drawn : std::nextafter(max, min);   // rounding must not reach max
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(engine());
}

}  // namespace zandor
