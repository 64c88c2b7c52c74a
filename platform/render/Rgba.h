#pragma once

#include "platform/core/Reflection.h"

namespace zandor {

// A colour of the 3D scene: linear RGB with alpha, each channel 0..1. Content writes it as
// [r, g, b, a] (alpha may be left out: it stays 1). Reflected as a record, so scripts read `color.a`.
struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;

    friend Rgba operator*(Rgba x, Rgba y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    friend Rgba operator*(Rgba x, float s) { return {x.r * s, x.g * s, x.b * s, x.a}; }
    friend bool operator==(Rgba, Rgba) = default;

    static void describe(TypeBuilder<Rgba>& type) {
        type.named("Rgba")
            .field("r", &Rgba::r)
            .field("g", &Rgba::g)
            .field("b", &Rgba::b)
            .field("a", &Rgba::a);
    }
};

}  // namespace zandor
