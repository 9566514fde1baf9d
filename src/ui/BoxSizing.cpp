// The arithmetic of one box's sizes that the flex layout's steps share.
#include "ui/BoxSizing.h"

#include <algorithm>

namespace ui::sizing {

// Turns style lengths into the numbers one box is laid out with, as pure arithmetic with no shared
// state. Lengths that cannot be resolved fall back to zero, or to no limit for a maximum. For an
// absolutely positioned box, Resolve first fills an axis, which Given and ResolveAutoMargins then
// read; the latter writes the final margins back.
float ClampMinWins(float v, float min, float max)
{
    // The minimum is applied last, so it wins: v 50 with min 20 and max 0 gives 0, then 20.
    return std::max(min, std::min(v, max));
}

float PointsOr(const Length& l, float fallback)
{
    return l.IsPoints() ? l.Value : fallback;
}

namespace {
float BorderPadding(float borderStart, float borderEnd, Length padStart, Length padEnd,
                    std::optional<float> cbWidth)
{
    // Clamping is per side, so a padding of -5 cannot eat into a 10 opposite it.
    auto pad = [&](Length l) { return std::max(0.0f, l.Resolve(cbWidth).value_or(0)); };
    return borderStart + borderEnd + pad(padStart) + pad(padEnd);
}
} // namespace

float HorizontalBorderPadding(const Style& s, std::optional<float> cbWidth)
{
    return BorderPadding(s.BorderWidth.Left, s.BorderWidth.Right, s.Padding.Left, s.Padding.Right,
                         cbWidth);
}

float VerticalBorderPadding(const Style& s, std::optional<float> cbWidth)
{
    return BorderPadding(s.BorderWidth.Top, s.BorderWidth.Bottom, s.Padding.Top, s.Padding.Bottom,
                         cbWidth);
}

bool IsColumnWrap(const Style& s)
{
    bool column =
        s.Direction == FlexDirection::Column || s.Direction == FlexDirection::ColumnReverse;
    return column && s.Wrap == FlexWrap::Wrap;
}

// The limits are of the border box, so bpV is added before clamping and taken off after: content
// 50, bpV 20 and a max of 60 give 70, 60, then 40. A max below bpV ends at 0.
float ClampedInnerHeight(const Style& s, float content, float bpV, std::optional<float> cbHeight)
{
    float minH = s.MinHeight.Resolve(cbHeight).value_or(0);
    float maxH = s.MaxHeight.Resolve(cbHeight).value_or(Infinity);
    return std::max(0.0f, ClampMinWins(content + bpV, minH, maxH) - bpV);
}

glm::vec2 RelativeOffset(const Style& s, Length left, float cbW, std::optional<float> cbH)
{
    glm::vec2 d(0, 0);
    // What counts is whether the length resolves, not its value: a left of 0 still beats a right
    // of 10.
    if (auto l = left.Resolve(cbW))
        d.x = *l;
    else if (auto r = s.Right.Resolve(cbW))
        d.x = -*r;
    if (auto t = s.Top.Resolve(cbH))
        d.y = *t;
    else if (auto b = s.Bottom.Resolve(cbH))
        d.y = -*b;
    return d;
}

Distribution Distribute(Justify j, float free, std::size_t n)
{
    switch (j) {
    case Justify::FlexEnd:
        return {free, 0};
    case Justify::Center:
        return {free / 2, 0};
    case Justify::SpaceBetween:
        // Testing n first keeps n - 1 from being zero or wrapping round. Three boxes with 60 free
        // get gaps of 30.
        return {0, n > 1 && free > 0 ? free / float(n - 1) : 0};
    case Justify::SpaceAround:
        // Half a gap goes before the first box: three boxes with 60 free start at 10 with gaps of
        // 20.
        if (free > 0 && n > 0)
            return {free / float(n) / 2, free / float(n)};
        return {0, 0};
    default:
        return {0, 0};
    }
}

AbsoluteAxis AbsoluteAxis::Resolve(Length start, Length end, Length size, Length marginStart,
                                   Length marginEnd, Length min, Length max, float cb,
                                   float cbWidth, float borderPadding)
{
    AbsoluteAxis a;
    a.Start = start.Resolve(cb);
    a.End = end.Resolve(cb);
    a.Size = size.Resolve(cb);
    a.AutoStart = marginStart.IsAuto();
    a.AutoEnd = marginEnd.IsAuto();
    a.MarginStart = marginStart.Resolve(cbWidth).value_or(0);
    a.MarginEnd = marginEnd.Resolve(cbWidth).value_or(0);
    // Max is not raised to match, so Min may exceed it; clamp with ClampMinWins.
    a.Min = std::max(min.Resolve(cb).value_or(0), borderPadding);
    a.Max = max.Resolve(cb).value_or(Infinity);
    return a;
}

std::optional<float> AbsoluteAxis::Given(float cb) const
{
    if (Size)
        return Size;
    // Not clamped to Min or Max, and negative when offsets and margins exceed cb.
    if (Start && End)
        return cb - *Start - *End - MarginStart - MarginEnd;
    return std::nullopt;
}

// Call it once per Resolve: a second call would subtract the margins the first one filled in.
void AbsoluteAxis::ResolveAutoMargins(float cb, float used, bool horizontal)
{
    if (!Start || !End || !Size || (!AutoStart && !AutoEnd))
        return;
    float free = cb - *Start - *End - used - MarginStart - MarginEnd;
    if (AutoStart && AutoEnd) {
        // With 80 free, each margin gets 40. With -40, a horizontal box gets 0 and -40, a vertical
        // one -20 and -20.
        MarginStart = horizontal && free < 0 ? 0 : free / 2;
        MarginEnd = free - MarginStart;
    } else if (AutoStart) {
        MarginStart = free;
    } else {
        MarginEnd = free;
    }
}

} // namespace ui::sizing
