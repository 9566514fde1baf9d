// Small geometric value types shared by the element tree, the layout and the draw list.
#pragma once

#include "base/Color.h"

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

namespace ui {

// A 2D affine map in homogeneous coordinates (column-major; the translation is column 2).
using Affine = glm::mat3;

// The affine map that moves points by offset.
inline Affine Translation(glm::vec2 offset)
{
    Affine m(1);
    m[2] = glm::vec3(offset, 1);
    return m;
}

// An axis-aligned rectangle: top-left corner and size.
struct Rect {
    float X = 0, Y = 0, W = 0, H = 0;

    bool Contains(float px, float py) const
    {
        return px >= X && py >= Y && px < X + W && py < Y + H;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// One value per side of a box, in CSS order.
struct Sides {
    float Top = 0, Right = 0, Bottom = 0, Left = 0;

    static constexpr Sides All(float v) { return {v, v, v, v}; }
    friend bool operator==(const Sides&, const Sides&) = default;
};

// One radius per corner of a box, clockwise from the top left.
struct Corners {
    float TopLeft = 0, TopRight = 0, BottomRight = 0, BottomLeft = 0;

    static constexpr Corners All(float r) { return {r, r, r, r}; }
    friend bool operator==(const Corners&, const Corners&) = default;
};

// One colour per side of a box, in CSS order.
struct SideColors {
    base::Color Top, Right, Bottom, Left;

    static constexpr SideColors All(base::Color c) { return {c, c, c, c}; }
    friend bool operator==(const SideColors&, const SideColors&) = default;
};

} // namespace ui
