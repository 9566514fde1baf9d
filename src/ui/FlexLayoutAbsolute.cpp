// The flex layout's last step: absolutely positioned children, placed against their
// container's padding box once its size is known.
#include "ui/FlexLayout.h"

#include "ui/BoxSizing.h"

namespace ui {

using namespace sizing;

namespace {
// Where a sole item starts along the main axis in the free space, for its static position.
float StaticOffset(Justify j, float free, bool reverse)
{
    // A sole item is placed as the first of one.
    float offset = Distribute(j, free, 1).Start;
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
        AbsoluteAxis x = AbsoluteAxis::Resolve(
            LeftOf(*child), s.Right, WidthOf(*child), s.Margin.Left, s.Margin.Right, s.MinWidth,
            s.MaxWidth, cbW, cbW, HorizontalBorderPadding(s, cbW));
        AbsoluteAxis y = AbsoluteAxis::Resolve(s.Top, s.Bottom, s.Height, s.Margin.Top,
                                               s.Margin.Bottom, s.MinHeight, s.MaxHeight, cbH, cbW,
                                               VerticalBorderPadding(s, cbW));

        // 1. Height, when its own or between both offsets: a wrapping column's width needs it.
        std::optional<float> givenH = y.Given(cbH);
        if (givenH)
            givenH = ClampMinWins(*givenH, y.Min, y.Max);
        // 2. Width: its own; else between both offsets; else shrink to fit the room left.
        std::optional<float> givenW = x.Given(cbW);
        float room = cbW - x.Start.value_or(0) - x.End.value_or(0) - x.MarginStart - x.MarginEnd;
        float w = ClampMinWins(givenW ? *givenW : FitContentWidth(*child, room, cbW, givenH), x.Min,
                               x.Max);
        // 3. Height otherwise: what its content needs at that width.
        float h = givenH ? *givenH
                         : ClampMinWins(LayOutBox(ctx, *child, {w, std::nullopt, false, cbW, cbH},
                                                  Mode::Measure),
                                        y.Min, y.Max);
        x.ResolveAutoMargins(cbW, w, true);
        y.ResolveAutoMargins(cbH, h, false);

        // 4. Position, from an offset or the static position in the content box.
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
