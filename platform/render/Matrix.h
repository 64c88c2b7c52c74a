#pragma once

#include "platform/core/Math.h"

#include <array>
#include <cmath>

namespace zandor {

// A 4x4 matrix of floats, column-major as GL wants it: m[column * 4 + row]. Points are columns,
// so `a * b` applies b first.
struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int column) { return m[static_cast<std::size_t>(column * 4 + row)]; }
    float at(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }
    const float* data() const { return m.data(); }

    friend Mat4 operator*(const Mat4& a, const Mat4& b) {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float sum = 0;
                for (int k = 0; k < 4; ++k) sum += a.at(row, k) * b.at(k, c);
                r.at(row, c) = sum;
            }
        return r;
    }

    Vec3 transformPoint(Vec3 p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }
    Vec3 transformDirection(Vec3 d) const {
        return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z,
                at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
                at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
    }
    // The point after the perspective divide (clip space to normalised device coordinates).
    Vec3 projectPoint(Vec3 p) const {
        float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
        Vec3 q = transformPoint(p);
        return w != 0 ? q / w : q;
    }
    float clipW(Vec3 p) const { return at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3); }

    static Mat4 translation(Vec3 t) {
        Mat4 r;
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }
    static Mat4 scaling(Vec3 s) {
        Mat4 r;
        r.at(0, 0) = s.x;
        r.at(1, 1) = s.y;
        r.at(2, 2) = s.z;
        return r;
    }
    static Mat4 rotation(Quat q) {
        Mat4 r;
        Vec3 x = q * Vec3{1, 0, 0}, y = q * Vec3{0, 1, 0}, z = q * Vec3{0, 0, 1};
        r.at(0, 0) = x.x, r.at(1, 0) = x.y, r.at(2, 0) = x.z;
        r.at(0, 1) = y.x, r.at(1, 1) = y.y, r.at(2, 1) = y.z;
        r.at(0, 2) = z.x, r.at(1, 2) = z.y, r.at(2, 2) = z.z;
        return r;
    }
    static Mat4 pose(Vec3 position, Quat rotation, Vec3 scale) {
        return translation(position) * Mat4::rotation(rotation) * scaling(scale);
    }

    // The view of an eye at `eye` turned by `rotation`, for GL (which looks down its -z). Our
    // scene objects look along +z with +x on their right (Transform::forward, right), the way the
    // game's logic reads directions, so the view maps the eye's +x to the right of the screen, +y
    // up and +z into the screen. That mapping is a mirror: front faces wind clockwise on screen.
    static Mat4 view(Vec3 eye, Quat rotation) {
        Vec3 right = rotation * Vec3{1, 0, 0};
        Vec3 up = rotation * Vec3{0, 1, 0};
        Vec3 back = rotation * Vec3{0, 0, -1};
        Mat4 r;
        r.at(0, 0) = right.x, r.at(0, 1) = right.y, r.at(0, 2) = right.z;
        r.at(1, 0) = up.x, r.at(1, 1) = up.y, r.at(1, 2) = up.z;
        r.at(2, 0) = back.x, r.at(2, 1) = back.y, r.at(2, 2) = back.z;
        r.at(0, 3) = -dot(right, eye);
        r.at(1, 3) = -dot(up, eye);
        r.at(2, 3) = -dot(back, eye);
        return r;
    }

    // GL perspective: vertical field of view in degrees, width / height, clip distances in metres.
    static Mat4 perspective(float fovDegrees, float aspect, float nearClip, float farClip) {
        float f = 1.0f / std::tan(fovDegrees * 3.14159265358979f / 360.0f);
        Mat4 r;
        r.at(0, 0) = f / aspect;
        r.at(1, 1) = f;
        r.at(2, 2) = (farClip + nearClip) / (nearClip - farClip);
        r.at(2, 3) = 2 * farClip * nearClip / (nearClip - farClip);
        r.at(3, 2) = -1;
        r.at(3, 3) = 0;
        return r;
    }

    static Mat4 orthographic(float left, float right, float bottom, float top) {
        Mat4 r;
        r.at(0, 0) = 2 / (right - left);
        r.at(1, 1) = 2 / (top - bottom);
        r.at(2, 2) = -1;
        r.at(0, 3) = -(right + left) / (right - left);
        r.at(1, 3) = -(top + bottom) / (top - bottom);
        return r;
    }

    // The inverse transpose of the upper 3x3 (for normals), returned in a Mat4.
    Mat4 normalMatrix() const;
};

inline Mat4 Mat4::normalMatrix() const {
    float a = at(0, 0), b = at(0, 1), c = at(0, 2);
    float d = at(1, 0), e = at(1, 1), f = at(1, 2);
    float g = at(2, 0), h = at(2, 1), i = at(2, 2);
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    Mat4 r;
    if (std::fabs(det) < 1e-20f) return r;
    float s = 1.0f / det;
    // Inverse transpose = cofactor matrix / det.
    r.at(0, 0) = (e * i - f * h) * s, r.at(0, 1) = -(d * i - f * g) * s, r.at(0, 2) = (d * h - e * g) * s;
    r.at(1, 0) = -(b * i - c * h) * s, r.at(1, 1) = (a * i - c * g) * s, r.at(1, 2) = -(a * h - b * g) * s;
    r.at(2, 0) = (b * f - c * e) * s, r.at(2, 1) = -(a * f - c * d) * s, r.at(2, 2) = (a * e - b * d) * s;
    return r;
}

}  // namespace zandor
