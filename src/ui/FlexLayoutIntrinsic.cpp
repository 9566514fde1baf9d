// The flex layout's intrinsic widths: how wide a box's content would be laid out at its
// min-content and max-content widths, for fit-content sizes and flex base sizes.
#include "ui/FlexLayout.h"

#include "ui/BoxSizing.h"

#include <algorithm>

namespace ui {

using namespace sizing;

FlexLayout::Widths FlexLayout::ContentWidths(Context& ctx, Element& e, std::optional<float> cbWidth,
                                             std::optional<float> usedHeight)
{
    const Style& s = e.style;
    Widths w = IsColumnWrap(s) && !e.HasContent() ? ColumnWrapWidths(ctx, e, cbWidth, usedHeight)
                                                  : ContentBoxWidths(ctx, e);
    float bp = HorizontalBorderPadding(s, cbWidth);
    return {std::max(0.0f, w.Min) + bp, std::max(0.0f, w.Max) + bp};
}

// A content box's min-content and max-content widths: a row lays its items side by side, a
// column stacks them. They do not depend on the box's own sizes, so one pass keeps them.
FlexLayout::Widths FlexLayout::ContentBoxWidths(Context& ctx, Element& e)
{
    auto cached = ctx.contentWidths.find(&e);
    if (cached != ctx.contentWidths.end())
        return cached->second;
    const Style& s = e.style;
    Widths w;
    if (e.HasContent()) {
        w.Max = e.MeasureContent(ctx.font, std::nullopt).x;
        w.Min = std::min(e.MinContentWidth(ctx.font), w.Max);
    } else {
        bool row = s.Direction == FlexDirection::Row || s.Direction == FlexDirection::RowReverse;
        bool wrap = s.Wrap == FlexWrap::Wrap;
        for (auto& child : e.children) {
            if (child->style.Display == DisplayMode::None ||
                child->style.Position == PositionMode::Absolute)
                continue;
            Widths cw = Contribution(ctx, *child);
            if (row) {
                w.Max += cw.Max;
                w.Min = wrap ? std::max(w.Min, cw.Min) : w.Min + cw.Min;
            } else {
                w.Max = std::max(w.Max, cw.Max);
                w.Min = std::max(w.Min, cw.Min);
            }
        }
    }
    ctx.contentWidths.emplace(&e, w);
    return w;
}

// A wrapping column is as wide as its lines side by side: break the items into lines as
// layout will, at the height the column gets (usedHeight, its border box) or else the one its
// style gives in points, and add up the lines' widths. Its min-content width is its widest
// item's (it could wrap into one item per line).
FlexLayout::Widths FlexLayout::ColumnWrapWidths(Context& ctx, Element& e,
                                                std::optional<float> cbWidth,
                                                std::optional<float> usedHeight)
{
    const Style& s = e.style;
    std::optional<float> height = usedHeight;
    if (!height && s.Height.IsPoints())
        height =
            ClampMinWins(s.Height.Value, PointsOr(s.MinHeight, 0), PointsOr(s.MaxHeight, Infinity));
    // An auto height grows with the lines up to the max height, where they break.
    float outer = height.value_or(PointsOr(s.MaxHeight, Infinity));
    float limit = std::max(0.0f, outer - VerticalBorderPadding(s, cbWidth));
    Widths w;
    float lineWidth = 0, used = 0;
    bool lineEmpty = true;
    for (auto& child : e.children) {
        const Style& cs = child->style;
        if (cs.Display == DisplayMode::None || cs.Position == PositionMode::Absolute)
            continue;
        Widths cw = Contribution(ctx, *child);
        if (limit != Infinity) {
            float main =
                cs.Basis.IsPoints() ? cs.Basis.Value
                : cs.Height.IsPoints()
                    ? cs.Height.Value
                    : LayOutBox(ctx, *child, {cw.Max, std::nullopt, false, cw.Max, std::nullopt},
                                Mode::Measure);
            main = ClampMinWins(main, PointsOr(cs.MinHeight, 0), PointsOr(cs.MaxHeight, Infinity)) +
                   PointsOr(cs.Margin.Top, 0) + PointsOr(cs.Margin.Bottom, 0);
            if (!lineEmpty && used + main > limit + Epsilon) {
                w.Max += lineWidth;
                lineWidth = used = 0;
            }
            used += main;
        }
        lineEmpty = false;
        lineWidth = std::max(lineWidth, cw.Max);
        w.Min = std::max(w.Min, cw.Min);
    }
    w.Max += lineWidth;
    return w;
}

// What a box adds to its parent's intrinsic width: its own width if it has one in points,
// else its content's, within its min and max widths, plus its margins. The parent's width is
// what is being found, so percentages of it count as zero here.
FlexLayout::Widths FlexLayout::Contribution(Context& ctx, Element& e)
{
    const Style& s = e.style;
    Length width = WidthOf(e);
    Widths w = width.IsPoints() ? Widths{width.Value, width.Value}
                                : ContentWidths(ctx, e, std::nullopt, std::nullopt);
    float minW = std::max(PointsOr(s.MinWidth, 0), HorizontalBorderPadding(s, std::nullopt));
    float maxW = PointsOr(s.MaxWidth, Infinity);
    float margins = PointsOr(s.Margin.Left, 0) + PointsOr(s.Margin.Right, 0);
    return {ClampMinWins(w.Min, minW, maxW) + margins, ClampMinWins(w.Max, minW, maxW) + margins};
}

} // namespace ui
