/*
 * Holds a colour as four floats and multiplies colours channel by channel, alpha included, so
 * half-transparent over half-transparent gives 0.25.
 */
#pragma once

#include "platform/core/Reflection.h"

namespace zandor {

// Linear RGBA, each channel 0..1. Reflected as a record, so scripts read `color.a`.
struct Color {
    // The default, opaque white, leaves the other factor of a product unchanged.
    float r = 1, g = 1, b = 1, a = 1;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    friend Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    // Compares the floats exactly, with no tolerance.
    friend bool operator==(Color, Color) = default;

    static void describe(TypeBuilder<Color>& type) {
        type.named("Color").field("r", &Color::r).field("g", &Color::g).field("b", &Color::b).field("a", &Color::a);
    }
};

}  // namespace zandor
