#pragma once

#include <algorithm>
#include <cmath>

namespace zandor {

// Metres, right-handed, y up.
struct Vec3 {
    float x = 0, y = 0, z = 0;

    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3 operator*(float s, Vec3 a) { return a * s; }
    friend Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    friend bool operator==(Vec3 a, Vec3 b) = default;
    Vec3& operator+=(Vec3 b) { return *this = *this + b; }
    Vec3& operator-=(Vec3 b) { return *this = *this - b; }
};

inline Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(Vec3 a) { return std::sqrt(dot(a, a)); }
inline float distance(Vec3 a, Vec3 b) { return length(a - b); }
inline Vec3 normalized(Vec3 a) {
    float len = length(a);
    return len > 1e-12f ? a / len : Vec3{};
}
inline bool isFinite(Vec3 a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z); }

// Unit quaternion; w is the scalar part.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    friend bool operator==(Quat a, Quat b) = default;

    friend Quat operator*(Quat a, Quat b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }

    friend Vec3 operator*(Quat q, Vec3 v) {
        Vec3 u{q.x, q.y, q.z};
        Vec3 t = 2.0f * cross(u, v);
        return v + q.w * t + cross(u, t);
    }

    Quat conjugate() const { return {-x, -y, -z, w}; }

    static Quat axisAngle(Vec3 axis, float radians) {
        Vec3 n = normalized(axis);
        float s = std::sin(radians / 2);
        return {n.x * s, n.y * s, n.z * s, std::cos(radians / 2)};
    }

    // Yaw about y, then pitch about x, then roll about z; degrees, as level designers write them.
    static Quat euler(Vec3 degrees) {
        constexpr float kRad = 3.14159265358979f / 180.0f;
        return axisAngle({0, 1, 0}, degrees.y * kRad) * axisAngle({1, 0, 0}, degrees.x * kRad) *
               axisAngle({0, 0, 1}, degrees.z * kRad);
    }

    // The rotation that turns +z onto `direction` (of unit length), keeping the world's up as up:
    // a yaw about y, then a pitch about x.
    static Quat lookAlong(Vec3 direction) {
        float yaw = std::atan2(direction.x, direction.z);
        float pitch = -std::asin(std::clamp(direction.y, -1.0f, 1.0f));
        return axisAngle({0, 1, 0}, yaw) * axisAngle({1, 0, 0}, pitch);
    }
};

// From `a` (t = 0) to `b` (t = 1) along the short way round, at an even angular rate.
inline Quat slerp(Quat a, Quat b, float t) {
    float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (cosine < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosine = -cosine;
    }
    float wa = 1 - t, wb = t;
    if (cosine < 0.9995f) {   // nearly equal: the straight blend below is as good and stays finite
        float angle = std::acos(cosine);
        float sine = std::sin(angle);
        wa = std::sin((1 - t) * angle) / sine;
        wb = std::sin(t * angle) / sine;
    }
    Quat q{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
    float norm = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return norm > 1e-6f ? Quat{q.x / norm, q.y / norm, q.z / norm, q.w / norm} : b;
}

}  // namespace zandor
