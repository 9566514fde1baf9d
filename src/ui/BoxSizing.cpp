// The parts of layout around the flex algorithm proper: intrinsic widths of boxes and the
// placement of absolutely positioned children.
#include "ui/FlexLayout.h"

#include <algorithm>
#include <limits>

namespace ui {

namespace {
constexpr float Infinity = std::numeric_limits<float>::infinity();

float Clamp(float v, float lo, float hi)
{
    return std::max(lo, std::min(v, hi));
}

// Only points count in intrinsic sizes: percentages there depend on the very size being
// computed, and count as zero (or no limit).
float PointsOr(const Length& l, float fallback)
{
    return l.IsPoints() ? l.Value : fallback;
}

bool IsColumnWrapOfFixedHeight(const Style& s)
{
    bool column =
        s.Direction == FlexDirection::Column || s.Direction == FlexDirection::ColumnReverse;
    return column && s.Wrap == FlexWrap::Wrap && s.Height.IsPoints();
}

float HorizontalBorderPadding(const Style& s)
{
    return s.BorderWidth.Left + s.BorderWidth.Right + std::max(0.0f, PointsOr(s.Padding.Left, 0)) +
           std::max(0.0f, PointsOr(s.Padding.Right, 0));
}
} // namespace

// ---------------------------------------------------------------------------------------
// The tree and the box

void FlexLayout::LayOutTree(Element& root, glm::vec2 viewport, const Font* font)
{
    Context ctx;
    ctx.font = font;
    const Style& s = root.Style();
    // The root is placed in the viewport as a box with its own offsets and sizes; one with
    // no size of its own fills the viewport.
    float left = s.Left.Resolve(viewport.x).value_or(0);
    float top = s.Top.Resolve(viewport.y).value_or(0);
    float right = s.Right.Resolve(viewport.x).value_or(0);
    float bottom = s.Bottom.Resolve(viewport.y).value_or(0);
    float w = WidthOf(root).Resolve(viewport.x).value_or(viewport.x - left - right);
    float h = s.Height.Resolve(viewport.y).value_or(viewport.y - top - bottom);
    w = Clamp(w, s.MinWidth.Resolve(viewport.x).value_or(0),
              s.MaxWidth.Resolve(viewport.x).value_or(Infinity));
    h = Clamp(h, s.MinHeight.Resolve(viewport.y).value_or(0),
              s.MaxHeight.Resolve(viewport.y).value_or(Infinity));
    Constraints c{std::max(w, 0.0f), std::max(h, 0.0f), true, viewport.x, viewport.y};
    LayOutBox(ctx, root, c, Mode::Final);
    Place(root, {left, top, c.Width, *c.Height});
    FinishTree(root, {0, 0}, s.Display != DisplayMode::None);
}

void FlexLayout::Place(Element& e, Rect local)
{
    e.localRect = local;
}

void FlexLayout::FinishTree(Element& e, glm::vec2 parentOrigin, bool displayed)
{
    displayed = displayed && e.style.Display != DisplayMode::None;
    e.laidOut = displayed;
    e.rect = {parentOrigin.x + e.localRect.X, parentOrigin.y + e.localRect.Y, e.localRect.W,
              e.localRect.H};
    for (auto& child : e.children)
        FinishTree(*child, {e.rect.X, e.rect.Y}, displayed);
}

Length FlexLayout::WidthOf(const Element& e)
{
    return e.shown.IsAnimatingWidth() ? e.shown.Width : e.style.Width;
}

Length FlexLayout::LeftOf(const Element& e)
{
    return e.shown.IsAnimatingLeft() ? e.shown.Left : e.style.Left;
}

// The min-content and max-content widths of a border box, from its content alone (its own
// width ignored): a row lays its items side by side, a column stacks them.
FlexLayout::Widths FlexLayout::ContentWidths(Context& ctx, Element& e)
{
    auto cached = ctx.contentWidths.find(&e);
    if (cached != ctx.contentWidths.end())
        return cached->second;
    const Style& s = e.style;
    Widths w;
    if (e.HasContent()) {
        w.Max = e.MeasureContent(ctx.font, std::nullopt).x;
        w.Min = std::min(e.MinContentWidth(ctx.font), w.Max);
    } else if (IsColumnWrapOfFixedHeight(s)) {
        w = ColumnWrapWidths(ctx, e);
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
    float bp = HorizontalBorderPadding(s);
    w.Min = std::max(0.0f, w.Min) + bp;
    w.Max = std::max(0.0f, w.Max) + bp;
    ctx.contentWidths.emplace(&e, w);
    return w;
}

// A wrapping column of fixed height is as wide as its columns of items side by side: break
// the items into lines as layout will and add up the lines' widths. Its min-content width is
// its widest item's (it could wrap into one item per line).
FlexLayout::Widths FlexLayout::ColumnWrapWidths(Context& ctx, Element& e)
{
    const Style& s = e.style;
    float bpV = s.BorderWidth.Top + s.BorderWidth.Bottom +
                std::max(0.0f, PointsOr(s.Padding.Top, 0)) +
                std::max(0.0f, PointsOr(s.Padding.Bottom, 0));
    float height = Clamp(s.Height.Value, PointsOr(s.MinHeight, 0), PointsOr(s.MaxHeight, Infinity));
    float limit = std::max(0.0f, height - bpV);
    Widths w;
    float lineWidth = 0, used = 0;
    bool lineEmpty = true;
    for (auto& child : e.children) {
        const Style& cs = child->style;
        if (cs.Display == DisplayMode::None || cs.Position == PositionMode::Absolute)
            continue;
        Widths cw = Contribution(ctx, *child);
        float main =
            cs.Basis.IsPoints() ? cs.Basis.Value
            : cs.Height.IsPoints()
                ? cs.Height.Value
                : LayOutBox(ctx, *child, {cw.Max, std::nullopt, false, cw.Max, std::nullopt},
                            Mode::Measure);
        main = Clamp(main, PointsOr(cs.MinHeight, 0), PointsOr(cs.MaxHeight, Infinity)) +
               PointsOr(cs.Margin.Top, 0) + PointsOr(cs.Margin.Bottom, 0);
        if (!lineEmpty && used + main > limit + 1e-3f) {
            w.Max += lineWidth;
            lineWidth = used = 0;
        }
        used += main;
        lineEmpty = false;
        lineWidth = std::max(lineWidth, cw.Max);
        w.Min = std::max(w.Min, cw.Min);
    }
    w.Max += lineWidth;
    return w;
}

// What a box adds to its parent's intrinsic width: its own width if it has one in points,
// else its content's, within its min and max widths, plus its margins.
FlexLayout::Widths FlexLayout::Contribution(Context& ctx, Element& e)
{
    const Style& s = e.style;
    Length width = WidthOf(e);
    Widths w = width.IsPoints() ? Widths{width.Value, width.Value} : ContentWidths(ctx, e);
    float minW = std::max(PointsOr(s.MinWidth, 0), HorizontalBorderPadding(s));
    float maxW = PointsOr(s.MaxWidth, Infinity);
    float margins = PointsOr(s.Margin.Left, 0) + PointsOr(s.Margin.Right, 0);
    return {Clamp(w.Min, minW, maxW) + margins, Clamp(w.Max, minW, maxW) + margins};
}

namespace {
// One axis of an absolutely positioned box: its offsets, size, margins and limits.
struct AbsoluteAxis {
    std::optional<float> Start, End, Size;
    float MarginStart = 0, MarginEnd = 0;
    bool AutoStart = false, AutoEnd = false;
    float Min = 0, Max = Infinity;

    // The size the box's own style gives, or what lies between both offsets.
    std::optional<float> Given(float cb) const
    {
        if (Size)
            return Size;
        if (Start && End)
            return cb - *Start - *End - MarginStart - MarginEnd;
        return std::nullopt;
    }

    // Auto margins of a box with both offsets and a size share the room left; a horizontal
    // box that is too wide keeps its start margin at 0.
    void ResolveAutoMargins(float cb, float used, bool horizontal)
    {
        if (!Start || !End || !Size || (!AutoStart && !AutoEnd))
            return;
        float free = cb - *Start - *End - used - MarginStart - MarginEnd;
        if (AutoStart && AutoEnd) {
            MarginStart = horizontal && free < 0 ? 0 : free / 2;
            MarginEnd = free - MarginStart;
        } else if (AutoStart) {
            MarginStart = free;
        } else {
            MarginEnd = free;
        }
    }
};

AbsoluteAxis ResolveAxis(Length start, Length end, Length size, Length marginStart,
                         Length marginEnd, Length min, Length max, float cb, float cbWidth,
                         float borderPadding)
{
    AbsoluteAxis a;
    a.Start = start.Resolve(cb);
    a.End = end.Resolve(cb);
    a.Size = size.Resolve(cb);
    a.AutoStart = marginStart.IsAuto();
    a.AutoEnd = marginEnd.IsAuto();
    a.MarginStart = marginStart.Resolve(cbWidth).value_or(0); // margins: of the width
    a.MarginEnd = marginEnd.Resolve(cbWidth).value_or(0);
    a.Min = std::max(min.Resolve(cb).value_or(0), borderPadding);
    a.Max = max.Resolve(cb).value_or(Infinity);
    return a;
}

float StaticOffset(Justify j, float free, bool reverse)
{
    float offset = 0;
    switch (j) {
    case Justify::FlexEnd:
        offset = free;
        break;
    case Justify::Center:
    case Justify::SpaceAround:
        offset = free / 2;
        break;
    default:
        break;
    }
    return reverse ? free - offset : offset;
}

float CrossOffset(Align a, float free)
{
    return a == Align::FlexEnd ? free : a == Align::Center ? free / 2 : 0;
}
} // namespace

// Absolutely positioned children are placed against the container's padding box, once the
// container's size is known. Without offsets on an axis a child sits where it would as the
// container's only flex item (its static position).
void FlexLayout::LayOutAbsoluteChildren()
{
    float cbW = c.Width - border.Left - border.Right;
    float cbH = innerH.value_or(0) + padding.Top + padding.Bottom;
    for (Element* child : absolutes) {
        const Style& s = child->style;
        auto pad = [&](Length l) { return std::max(0.0f, l.Resolve(cbW).value_or(0)); };
        float bpH =
            s.BorderWidth.Left + s.BorderWidth.Right + pad(s.Padding.Left) + pad(s.Padding.Right);
        float bpV =
            s.BorderWidth.Top + s.BorderWidth.Bottom + pad(s.Padding.Top) + pad(s.Padding.Bottom);
        AbsoluteAxis x = ResolveAxis(LeftOf(*child), s.Right, WidthOf(*child), s.Margin.Left,
                                     s.Margin.Right, s.MinWidth, s.MaxWidth, cbW, cbW, bpH);
        AbsoluteAxis y = ResolveAxis(s.Top, s.Bottom, s.Height, s.Margin.Top, s.Margin.Bottom,
                                     s.MinHeight, s.MaxHeight, cbH, cbW, bpV);

        // 1. Width: its own; else between both offsets; else shrink to fit the room left.
        std::optional<float> given = x.Given(cbW);
        float w = given ? *given
                        : FitContentWidth(*child, cbW - x.Start.value_or(0) - x.End.value_or(0) -
                                                      x.MarginStart - x.MarginEnd);
        w = Clamp(w, x.Min, x.Max);
        // 2. Height: its own; else between both offsets; else what its content needs.
        given = y.Given(cbH);
        float h = given ? *given
                        : LayOutBox(ctx, *child, {w, std::nullopt, false, cbW, cbH}, Mode::Measure);
        h = Clamp(h, y.Min, y.Max);
        x.ResolveAutoMargins(cbW, w, true);
        y.ResolveAutoMargins(cbH, h, false);

        // 3. Position, from an offset or the static position in the content box.
        Justify mainRule = style.JustifyContent;
        Align crossRule = AlignOf(*child);
        float freeW = innerW - (w + x.MarginStart + x.MarginEnd);
        float freeH = innerH.value_or(0) - (h + y.MarginStart + y.MarginEnd);
        float staticX =
            padding.Left + x.MarginStart +
            (isRow ? StaticOffset(mainRule, freeW, isReverse) : CrossOffset(crossRule, freeW));
        float staticY =
            padding.Top + y.MarginStart +
            (isRow ? CrossOffset(crossRule, freeH) : StaticOffset(mainRule, freeH, isReverse));
        float px = x.Start ? *x.Start + x.MarginStart
                   : x.End ? cbW - *x.End - x.MarginEnd - w
                           : staticX;
        float py = y.Start ? *y.Start + y.MarginStart
                   : y.End ? cbH - *y.End - y.MarginEnd - h
                           : staticY;

        LayOutBox(ctx, *child, {w, h, true, cbW, cbH}, Mode::Final);
        Place(*child, {border.Left + px, border.Top + py, w, h});
    }
}

} // namespace ui
