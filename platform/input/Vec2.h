#pragma once

#include <cmath>

#include "platform/core/Math.h"

namespace zandor {

// A 2D vector: screen positions and UI sizes (pixels or canvas units), stick axes (-1..1). The core
// reflects only Vec3, so reflected 2D fields go through properties that read and write a Vec3 with
// z = 0 (toVec3, toVec2).
struct Vec2 {
    float x = 0, y = 0;

    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend Vec2 operator*(float s, Vec2 a) { return a * s; }
    friend Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
    Vec2& operator+=(Vec2 b) { return *this = *this + b; }
    Vec2& operator-=(Vec2 b) { return *this = *this - b; }
};

inline Vec2 scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float length(Vec2 a) { return std::sqrt(dot(a, a)); }
inline bool isFinite(Vec2 a) { return std::isfinite(a.x) && std::isfinite(a.y); }
inline Vec3 toVec3(Vec2 a) { return {a.x, a.y, 0}; }
inline Vec2 toVec2(Vec3 a) { return {a.x, a.y}; }

}  // namespace zandor
