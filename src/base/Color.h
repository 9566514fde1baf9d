// Colours: four float channels in 0..1 for the UI and materials, four bytes for textures.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace base {

// An 8-bit RGBA colour, as textures store it.
struct Color32 {
    std::uint8_t R = 0, G = 0, B = 0, A = 0;
    friend bool operator==(const Color32&, const Color32&) = default;
};

// An RGBA colour with single-precision channels in 0..1.
struct Color {
    float R = 0, G = 0, B = 0, A = 0;

    // A colour from 8-bit channel values n, each meaning n / 255.
    static constexpr Color Bytes(int r, int g, int b, int a = 255)
    {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }

    // Clamps each channel to [0, 1], scales by 255 and rounds halves to even.
    Color32 To32() const
    {
        auto byte = [](float c) {
            float v = std::clamp(c, 0.0f, 1.0f) * 255.0f;
            return static_cast<std::uint8_t>(std::nearbyint(v)); // default mode: halves to even
        };
        return {byte(R), byte(G), byte(B), byte(A)};
    }

    friend bool operator==(const Color&, const Color&) = default;
};

} // namespace base
