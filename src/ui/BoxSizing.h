// The arithmetic of boxes that the flex layout's steps share: limits, border and padding,
// offsets, free space shared out along a line. Plain functions of a style and the sizes
// around it; no tree.
#pragma once

#include "ui/Style.h"

#include <glm/vec2.hpp>

#include <cstddef>
#include <limits>
#include <optional>

namespace ui::sizing {

inline constexpr float Infinity = std::numeric_limits<float>::infinity();
// Layout sums floats; a line that fits "exactly" must not break on rounding.
inline constexpr float Epsilon = 1e-3f;

// v held within [min, max], where a min above the max wins: CSS resolves a min-width larger
// than the max-width that way, and boxes meet such pairs (a max of 0 against a min of border
// and padding). std::clamp leaves that case undefined, so it cannot stand in here.
float ClampMinWins(float v, float min, float max);

// A length in points as it stands; a percentage or auto gives the fallback.
float PointsOr(const Length& l, float fallback);

// Border and padding on the two horizontal or the two vertical sides. Padding percentages are
// of the containing block's width (on all sides, as in CSS) and count as zero while that
// width is not known; negative padding counts as zero.
float HorizontalBorderPadding(const Style& s, std::optional<float> cbWidth);
float VerticalBorderPadding(const Style& s, std::optional<float> cbWidth);

// A wrapping column: its width depends on the height it gets, which decides its lines.
bool IsColumnWrap(const Style& s);

// A box's own auto height, from the height of its content box and its min and max heights.
float ClampedInnerHeight(const Style& s, float content, float bpV, std::optional<float> cbHeight);

// The shift of a relatively positioned box: left wins over right, top over bottom.
glm::vec2 RelativeOffset(const Style& s, Length left, float cbW, std::optional<float> cbH);

// Where the first of n boxes starts and the room between boxes, for the free space left.
// With no room (or too little), space-between and space-around pack to the start: their
// fallbacks are start and safe centre, and a safe alignment that would overflow the start
// edge starts at the start.
struct Distribution {
    float Start = 0, Gap = 0;
};
Distribution Distribute(Justify j, float free, std::size_t n);

// One axis of an absolutely positioned box: its offsets, size, margins and limits.
struct AbsoluteAxis {
    std::optional<float> Start, End, Size;
    float MarginStart = 0, MarginEnd = 0;
    bool AutoStart = false, AutoEnd = false;
    float Min = 0, Max = Infinity;

    // The axis of a box against a containing block of size cb (and width cbWidth, which its
    // margin percentages are of); borderPadding is the least size the box may take.
    static AbsoluteAxis Resolve(Length start, Length end, Length size, Length marginStart,
                                Length marginEnd, Length min, Length max, float cb, float cbWidth,
                                float borderPadding);

    // The size the box's own style gives, or what lies between both offsets.
    std::optional<float> Given(float cb) const;

    // Auto margins of a box with both offsets and a size share the room left; a horizontal
    // box that is too wide keeps its start margin at 0.
    void ResolveAutoMargins(float cb, float used, bool horizontal);
};

} // namespace ui::sizing
