// Flexbox layout of an element tree, after the CSS flexbox layout algorithm.
//
// Supported: every element is a flex container (the UI layer has no other display type);
// flex-direction row, column and their reverses; flex-wrap nowrap and wrap; flex-grow,
// flex-shrink (weighted by the inner base size) and flex-basis (auto, points, percent);
// justify-content flex-start, center, flex-end, space-between, space-around; align-items
// and align-self flex-start, center, flex-end, stretch; align-content with those and the two
// space values; auto margins on both axes; min and max sizes; border-box sizes throughout;
// percentages of the containing block (margins and paddings of its width, as in CSS);
// position relative (offsets) and absolute (against the parent's padding box, with the
// static position of a sole flex item when no offset is given); display none; labels,
// images and text inputs as measured leaves.
//
// Not supported: baseline alignment, wrap-reverse, order, gaps, aspect-ratio, writing modes
// and right-to-left text, the automatic minimum size (min sizes default to 0), and content
// children of labels, images and text inputs taking part in those elements' own size.
//
// NOTE: where the standard leaves room, this follows what browser engines do (the
// conformance cases come from one): a flex container's intrinsic width ignores its items'
// flex-basis (the sum of their contributions in a row, the largest in a column, the lines
// side by side in a wrapping column, broken at the height the column gets); a box's own
// percentage padding counts in its intrinsic width against its parent's width, its
// descendants' as zero; a percentage flex-basis against an indefinite main size is the
// content size; a flexed item's height is definite for its children when its container's
// height is; space-around with negative free space falls back to safe centre, which packs
// from the start, for the items of a line and for the lines alike.
#include "ui/FlexLayout.h"

#include "ui/BoxSizing.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

namespace ui {

using namespace sizing;

// One flex item, in axis-neutral terms: "main" runs along the container's flex-direction,
// "cross" across it; "start" is where items begin (the right for row-reverse).
struct FlexLayout::FlexItem {
    // Margins, border and padding, size and limits along one axis; start and end follow the
    // flow (the main axis of row-reverse starts at the right).
    struct Axis {
        float MarginStart = 0, MarginEnd = 0;
        bool AutoStart = false, AutoEnd = false;
        float BorderPadding = 0;
        float Min = 0, Max = Infinity; // border box
        std::optional<float> Definite; // from the item's own width or height
    };

    Element* El = nullptr;
    const Style* St = nullptr;
    Axis Main, Cross;
    float FlexBase = 0;     // content box
    float Hypothetical = 0; // border box, clamped
    float Target = 0;       // border box: the used main size once flexible lengths are resolved
    bool Frozen = false;
    bool MinViolation = false, MaxViolation = false;
    float CrossSize = 0; // border box
    bool Stretched = false;
    float MainPos = 0, CrossPos = 0; // border box, from the content box's start edges
};

struct FlexLayout::FlexLine {
    std::size_t Begin = 0, End = 0; // items[Begin, End)
    float Cross = 0;
    float CrossPos = 0;
};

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
    w = ClampMinWins(w, s.MinWidth.Resolve(viewport.x).value_or(0),
                     s.MaxWidth.Resolve(viewport.x).value_or(Infinity));
    h = ClampMinWins(h, s.MinHeight.Resolve(viewport.y).value_or(0),
                     s.MaxHeight.Resolve(viewport.y).value_or(Infinity));
    Constraints c{std::max(w, 0.0f), std::max(h, 0.0f), true, viewport.x, viewport.y};
    LayOutBox(ctx, root, c, Mode::Final);
    Place(root, {left, top, c.Width, *c.Height});
    FinishTree(root, {0, 0}, s.Display != DisplayMode::None);
}

float FlexLayout::LayOutBox(Context& ctx, Element& e, const Constraints& c, Mode mode)
{
    if (mode == Mode::Measure) {
        for (const Context::Measured& m : ctx.heights[&e])
            if (m.Asked == c)
                return m.Height;
        float h = FlexLayout(ctx, e, c, mode).Run();
        ctx.heights[&e].push_back({c, h});
        return h;
    }
    return FlexLayout(ctx, e, c, mode).Run();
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

FlexLayout::FlexLayout(Context& context, Element& box, const Constraints& constraints, Mode m)
    : ctx(context), container(box), style(box.style), c(constraints), mode(m)
{
}

// The container's table of contents: the steps of the flexbox layout algorithm. Returns the
// container's border-box height.
float FlexLayout::Run()
{
    // clang-format off
    CollectFlexItems();                 // 1. in-flow children, in tree order
    DetermineAvailableSpace();          // 2. the container's inner sizes, when known
    for (FlexItem& item : items)
        DetermineFlexBaseSize(item);    // 3. flex base size and hypothetical main size
    CollectItemsIntoLines();            // 4. one line unless wrapping
    DetermineMainSize();                // 5. the container's main size, if it was auto
    for (FlexLine& line : lines)
        ResolveFlexibleLengths(line);   // 6. grow or shrink, freezing min/max violators
    DetermineCrossSizes();              // 7. hypothetical, line and used cross sizes
    for (FlexLine& line : lines)
        JustifyMainAxis(line);          // 8. auto margins and justify-content
    AlignCrossAxis();                   // 9. align-content, auto margins, align-self
    // clang-format on
    float height = innerH.value_or(0) + border.Top + border.Bottom + padding.Top + padding.Bottom;
    if (mode == Mode::Final) {
        container.contentBox = {border.Left + padding.Left, border.Top + padding.Top, innerW,
                                innerH.value_or(0)};
        LayOutItems();            // 10. place the items and lay out their insides
        LayOutAbsoluteChildren(); // 11. absolutely positioned children
    }
    return height;
}

// ---------------------------------------------------------------------------------------
// Axis-neutral helpers

float FlexLayout::MainSize(const FlexItem& item) const
{
    return item.Target;
}

float FlexLayout::OuterMain(const FlexItem& item, float size) const
{
    return size + item.Main.MarginStart + item.Main.MarginEnd;
}

float FlexLayout::OuterCross(const FlexItem& item, float size) const
{
    return size + item.Cross.MarginStart + item.Cross.MarginEnd;
}

Align FlexLayout::AlignOf(const Element& e) const
{
    Align a = e.style.AlignSelf == Align::Auto ? style.AlignItems : e.style.AlignSelf;
    switch (a) {
    case Align::Center:
    case Align::FlexEnd:
    case Align::Stretch:
        return a;
    case Align::Auto:
        return Align::Stretch;
    default:
        return Align::FlexStart;
    }
}

namespace {
// align-self: stretch applies only to an item whose cross size is auto and whose cross
// margins are not auto.
template <class Item> bool Stretches(const Item& item, Align align)
{
    return align == Align::Stretch && !item.Cross.Definite && !item.Cross.AutoStart &&
           !item.Cross.AutoEnd;
}
} // namespace

float FlexLayout::FitContentWidth(Element& e, float available, float cbWidth,
                                  std::optional<float> usedHeight)
{
    Widths w = ContentWidths(ctx, e, cbWidth, usedHeight);
    return std::min(w.Max, std::max(w.Min, available));
}

// The border-box width of an item of a column: its own, the line's when it stretches, else
// its content's within the room; a wrapping column's content at the height it gets.
float FlexLayout::ColumnItemWidth(const FlexItem& item, std::optional<float> usedHeight)
{
    float available = innerW - item.Cross.MarginStart - item.Cross.MarginEnd;
    float width = item.Cross.Definite ? *item.Cross.Definite
                  : Stretches(item, AlignOf(*item.El)) && !isWrap
                      ? available
                      : FitContentWidth(*item.El, available, innerW, usedHeight);
    return ClampMinWins(width, item.Cross.Min, item.Cross.Max);
}

// The border-box height an item of a row is known to get before its width is: its own, or
// the line's when it stretches in the single line of a container of known height.
std::optional<float> FlexLayout::CrossSizeBeforeFlexing(const FlexItem& item) const
{
    std::optional<float> size = item.Cross.Definite;
    if (!size && !isWrap && innerCross && Stretches(item, AlignOf(*item.El)))
        size = *innerCross - item.Cross.MarginStart - item.Cross.MarginEnd;
    if (!size)
        return std::nullopt;
    return ClampMinWins(*size, item.Cross.Min, item.Cross.Max);
}

// Margins, border and padding, sizes and their limits of one item, along the two axes.
void FlexLayout::ResolveItemBox(FlexItem& item)
{
    const Style& s = *item.St;
    // One axis: margins, border and padding (their percentages are of the container's inner
    // width, on all sides), then the size and its limits against that axis's base.
    auto axis = [&](Length marginStart, Length marginEnd, float borderPadding, Length size,
                    Length min, Length max, std::optional<float> base) {
        FlexItem::Axis a;
        a.MarginStart = marginStart.Resolve(innerW).value_or(0);
        a.MarginEnd = marginEnd.Resolve(innerW).value_or(0);
        a.AutoStart = marginStart.IsAuto();
        a.AutoEnd = marginEnd.IsAuto();
        a.BorderPadding = borderPadding;
        a.Min = std::max(min.Resolve(base).value_or(0), a.BorderPadding);
        a.Max = max.Resolve(base).value_or(Infinity);
        a.Definite = size.Resolve(base);
        return a;
    };
    FlexItem::Axis horizontal =
        axis(s.Margin.Left, s.Margin.Right, HorizontalBorderPadding(s, innerW), WidthOf(*item.El),
             s.MinWidth, s.MaxWidth, innerW);
    FlexItem::Axis vertical = axis(s.Margin.Top, s.Margin.Bottom, VerticalBorderPadding(s, innerW),
                                   s.Height, s.MinHeight, s.MaxHeight, pctBaseH);
    item.Main = isRow ? horizontal : vertical;
    item.Cross = isRow ? vertical : horizontal;
    if (isReverse) {
        std::swap(item.Main.MarginStart, item.Main.MarginEnd);
        std::swap(item.Main.AutoStart, item.Main.AutoEnd);
    }
}

// ---------------------------------------------------------------------------------------
// The steps

void FlexLayout::CollectFlexItems()
{
    isRow = style.Direction == FlexDirection::Row || style.Direction == FlexDirection::RowReverse;
    isReverse = style.Direction == FlexDirection::RowReverse ||
                style.Direction == FlexDirection::ColumnReverse;
    isWrap = style.Wrap == FlexWrap::Wrap;
    for (auto& child : container.children) {
        if (child->style.Display == DisplayMode::None)
            continue; // out of layout, and so its subtree
        if (child->style.Position == PositionMode::Absolute)
            absolutes.push_back(child.get());
        else {
            FlexItem item;
            item.El = child.get();
            item.St = &child->style;
            items.push_back(item);
        }
    }
}

void FlexLayout::DetermineAvailableSpace()
{
    // 1. The container's own border and padding; its percentages are of its containing
    //    block's width.
    auto pad = [&](Length l) { return std::max(0.0f, l.Resolve(c.CbWidth).value_or(0)); };
    border = style.BorderWidth;
    padding = {pad(style.Padding.Top), pad(style.Padding.Right), pad(style.Padding.Bottom),
               pad(style.Padding.Left)};
    // 2. The inner width is always known; the inner height only when the parent decided it.
    innerW = std::max(0.0f, c.Width - border.Left - border.Right - padding.Left - padding.Right);
    if (c.Height) {
        innerH =
            std::max(0.0f, *c.Height - border.Top - border.Bottom - padding.Top - padding.Bottom);
        heightDefinite = c.HeightDefinite;
    }
    pctBaseH = heightDefinite ? innerH : std::nullopt;
    innerMain = isRow ? std::optional<float>(innerW) : innerH;
    innerCross = isRow ? innerH : std::optional<float>(innerW);
}

void FlexLayout::DetermineFlexBaseSize(FlexItem& item)
{
    ResolveItemBox(item);
    // 1. In a column the item's width comes first: its height depends on it.
    if (!isRow)
        item.CrossSize = ColumnItemWidth(item, std::nullopt);
    // 2. A definite flex-basis, else a definite main size, else the content's size.
    std::optional<float> basis;
    const Length& b = item.St->Basis;
    if (b.IsAuto())
        basis = item.Main.Definite;
    else if (b.IsPoints() || isRow || heightDefinite)
        basis = b.Resolve(innerMain);
    float box;
    if (basis)
        box = *basis;
    else if (isRow)
        box = ContentWidths(ctx, *item.El, innerW, CrossSizeBeforeFlexing(item)).Max;
    else
        box = LayOutBox(ctx, *item.El, {item.CrossSize, std::nullopt, false, innerW, pctBaseH},
                        Mode::Measure);
    // 3. The base size is of the content box; the hypothetical main size is of the border
    //    box, clamped by the min and max main sizes (never below border and padding).
    item.FlexBase = std::max(0.0f, box - item.Main.BorderPadding);
    item.Hypothetical =
        ClampMinWins(item.FlexBase + item.Main.BorderPadding, item.Main.Min, item.Main.Max);
}

void FlexLayout::CollectItemsIntoLines()
{
    if (items.empty())
        return;
    if (!isWrap) {
        lines.push_back({0, items.size()});
        return;
    }
    // An auto-sized column breaks where its max height would be reached, if it has one.
    float limit = Infinity;
    if (innerMain)
        limit = *innerMain;
    else if (auto maxH = style.MaxHeight.Resolve(c.CbHeight))
        limit = std::max(0.0f, *maxH - border.Top - border.Bottom - padding.Top - padding.Bottom);
    FlexLine line{0, 0};
    float used = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        float outer = OuterMain(items[i], items[i].Hypothetical);
        if (i > line.Begin && used + outer > limit + Epsilon) {
            line.End = i;
            lines.push_back(line);
            line = {i, i};
            used = 0;
        }
        used += outer;
    }
    line.End = items.size();
    lines.push_back(line);
}

void FlexLayout::DetermineMainSize()
{
    if (innerMain)
        return;
    // An auto-sized column is as tall as its longest line (or its content), within its
    // min and max heights; the items then flex within that.
    float longest = 0;
    for (const FlexLine& line : lines) {
        float sum = 0;
        for (std::size_t i = line.Begin; i < line.End; ++i)
            sum += OuterMain(items[i], items[i].Hypothetical);
        longest = std::max(longest, sum);
    }
    if (container.HasContent())
        longest = std::max(longest, container.MeasureContent(ctx.font, innerW).y);
    float bpV = border.Top + border.Bottom + padding.Top + padding.Bottom;
    innerH = ClampedInnerHeight(style, longest, bpV, c.CbHeight);
    innerMain = innerH;
}

void FlexLayout::ResolveFlexibleLengths(FlexLine& line)
{
    auto begin = items.begin() + std::ptrdiff_t(line.Begin),
         end = items.begin() + std::ptrdiff_t(line.End);
    float available = *innerMain;
    // 1. Grow if the hypothetical sizes leave room, else shrink.
    float hypothetical = 0;
    for (auto it = begin; it != end; ++it)
        hypothetical += OuterMain(*it, it->Hypothetical);
    bool growing = hypothetical < available;
    auto factor = [&](const FlexItem& item) { return growing ? item.St->Grow : item.St->Shrink; };
    auto baseBox = [](const FlexItem& item) { return item.FlexBase + item.Main.BorderPadding; };
    // 2. Freeze the inflexible items at their hypothetical size.
    for (auto it = begin; it != end; ++it) {
        it->Target = it->Hypothetical;
        it->Frozen = factor(*it) <= 0 || (growing && baseBox(*it) > it->Hypothetical) ||
                     (!growing && baseBox(*it) < it->Hypothetical);
    }
    auto freeSpace = [&] {
        float used = 0;
        for (auto it = begin; it != end; ++it)
            used += OuterMain(*it, it->Frozen ? it->Target : baseBox(*it));
        return available - used;
    };
    // 3. The initial free space.
    float initialFree = freeSpace();
    // 4. Distribute, freeze the items that hit a limit, and again until all are frozen. Each
    //    round freezes at least one item, so a line of n items takes at most n rounds; a round
    //    beyond that is a fault in the freezing, reported and ended rather than looped on.
    auto unfrozen = [&] {
        return std::any_of(begin, end, [](const FlexItem& i) { return !i.Frozen; });
    };
    for (std::ptrdiff_t round = 0; unfrozen(); ++round) {
        if (round == end - begin) {
            std::fprintf(stderr,
                         "tavrel: layout: flexible lengths of a line of %td items did "
                         "not settle in %td rounds; its sizes are left unresolved\n",
                         end - begin, round);
            assert(!"resolving flexible lengths must freeze an item every round");
            std::for_each(begin, end, [](FlexItem& i) { i.Frozen = true; });
            break;
        }
        float remaining = freeSpace();
        float factors = 0, scaledShrink = 0;
        for (auto it = begin; it != end; ++it)
            if (!it->Frozen) {
                factors += factor(*it);
                scaledShrink += it->FlexBase * it->St->Shrink;
            }
        if (factors < 1 && std::fabs(initialFree * factors) < std::fabs(remaining))
            remaining = initialFree * factors;
        float violation = 0;
        for (auto it = begin; it != end; ++it) {
            if (it->Frozen)
                continue;
            float target = baseBox(*it);
            if (growing && factors > 0)
                target += remaining * factor(*it) / factors;
            else if (!growing && scaledShrink > 0)
                // Shrinking is weighted by the inner base size, so a padded item gives less.
                target -= std::fabs(remaining) * it->FlexBase * it->St->Shrink / scaledShrink;
            float clamped = ClampMinWins(target, it->Main.Min, it->Main.Max);
            it->Target = clamped;
            violation += clamped - target;
            it->MinViolation = clamped > target;
            it->MaxViolation = clamped < target;
        }
        for (auto it = begin; it != end; ++it)
            if (!it->Frozen && (violation == 0 || (violation > 0 && it->MinViolation) ||
                                (violation < 0 && it->MaxViolation)))
                it->Frozen = true;
    }
}

void FlexLayout::DetermineCrossSizes()
{
    // 1. Each item's hypothetical cross size: its own, or what its content needs at its
    //    used main size. (A column's items got their widths before flexing.)
    if (isRow)
        for (FlexItem& item : items) {
            float h =
                item.Cross.Definite
                    ? *item.Cross.Definite
                    : LayOutBox(ctx, *item.El, {item.Target, std::nullopt, false, innerW, pctBaseH},
                                Mode::Measure);
            item.CrossSize = ClampMinWins(h, item.Cross.Min, item.Cross.Max);
        }
    else
        // A wrapping column's lines, and so its width, follow the height it was given.
        for (FlexItem& item : items)
            if (IsColumnWrap(*item.St))
                item.CrossSize = ColumnItemWidth(item, item.Target);
    // 2. Each line's cross size: a single line fills a container of known cross size;
    //    otherwise the line is as large as its largest item.
    for (FlexLine& line : lines) {
        if (!isWrap && innerCross) {
            line.Cross = *innerCross;
            continue;
        }
        line.Cross = 0;
        for (std::size_t i = line.Begin; i < line.End; ++i)
            line.Cross = std::max(line.Cross, OuterCross(items[i], items[i].CrossSize));
    }
    // 3. An auto-sized row is as tall as its lines (or its content), within its min and max
    //    heights; a single line then takes exactly that height.
    if (!innerCross) {
        float total = 0;
        for (const FlexLine& line : lines)
            total += line.Cross;
        if (container.HasContent())
            total = std::max(total, container.MeasureContent(ctx.font, innerW).y);
        float bpV = border.Top + border.Bottom + padding.Top + padding.Bottom;
        innerH = ClampedInnerHeight(style, total, bpV, c.CbHeight);
        innerCross = innerH;
        if (!isWrap && !lines.empty())
            lines.front().Cross = *innerCross;
    }
    // 4. align-content: stretch shares the room left over among the lines.
    if (isWrap && style.AlignContent == Align::Stretch && !lines.empty()) {
        float free = *innerCross;
        for (const FlexLine& line : lines)
            free -= line.Cross;
        if (free > 0)
            for (FlexLine& line : lines)
                line.Cross += free / float(lines.size());
    }
    // 5. Stretched items take their line's cross size, less their margins.
    for (const FlexLine& line : lines)
        for (std::size_t i = line.Begin; i < line.End; ++i) {
            FlexItem& item = items[i];
            if (!Stretches(item, AlignOf(*item.El)))
                continue;
            item.CrossSize =
                ClampMinWins(line.Cross - item.Cross.MarginStart - item.Cross.MarginEnd,
                             item.Cross.Min, item.Cross.Max);
            item.Stretched = true;
        }
}

namespace {
Justify AsJustify(Align a)
{
    switch (a) {
    case Align::Center:
        return Justify::Center;
    case Align::FlexEnd:
        return Justify::FlexEnd;
    case Align::SpaceBetween:
        return Justify::SpaceBetween;
    case Align::SpaceAround:
        return Justify::SpaceAround;
    default:
        return Justify::FlexStart; // flex-start, and stretch once the lines have grown
    }
}
} // namespace

void FlexLayout::JustifyMainAxis(FlexLine& line)
{
    // 1. Free space left on the line.
    float free = *innerMain;
    int autoMargins = 0;
    for (std::size_t i = line.Begin; i < line.End; ++i) {
        free -= OuterMain(items[i], MainSize(items[i]));
        autoMargins += int(items[i].Main.AutoStart) + int(items[i].Main.AutoEnd);
    }
    // 2. Auto margins take all of it, and justify-content has nothing left to share.
    if (free > 0 && autoMargins > 0) {
        float share = free / float(autoMargins);
        for (std::size_t i = line.Begin; i < line.End; ++i) {
            if (items[i].Main.AutoStart)
                items[i].Main.MarginStart = share;
            if (items[i].Main.AutoEnd)
                items[i].Main.MarginEnd = share;
        }
        free = 0;
    }
    // 3. justify-content.
    Distribution d = Distribute(style.JustifyContent, free, line.End - line.Begin);
    float pos = d.Start;
    for (std::size_t i = line.Begin; i < line.End; ++i) {
        FlexItem& item = items[i];
        item.MainPos = pos + item.Main.MarginStart;
        pos = item.MainPos + MainSize(item) + item.Main.MarginEnd + d.Gap;
    }
}

void FlexLayout::AlignCrossAxis()
{
    // 1. align-content places the lines of a wrapping container; a single line of a
    //    non-wrapping one fills it.
    float free = innerCross.value_or(0);
    for (const FlexLine& line : lines)
        free -= line.Cross;
    Distribution d =
        isWrap ? Distribute(AsJustify(style.AlignContent), free, lines.size()) : Distribution{};
    float pos = d.Start;
    for (FlexLine& line : lines) {
        line.CrossPos = pos;
        pos += line.Cross + d.Gap;
    }
    // 2. In each line, auto cross margins take the room left; else align-self places the item.
    for (const FlexLine& line : lines)
        for (std::size_t i = line.Begin; i < line.End; ++i) {
            FlexItem& item = items[i];
            float room = line.Cross - OuterCross(item, item.CrossSize);
            float offset = 0;
            if (item.Cross.AutoStart || item.Cross.AutoEnd) {
                if (room > 0 && item.Cross.AutoStart && item.Cross.AutoEnd)
                    item.Cross.MarginStart = item.Cross.MarginEnd = room / 2;
                else if (room > 0 && item.Cross.AutoStart)
                    item.Cross.MarginStart = room;
                else if (room > 0)
                    item.Cross.MarginEnd = room;
            } else if (AlignOf(*item.El) == Align::FlexEnd) {
                offset = room;
            } else if (AlignOf(*item.El) == Align::Center) {
                offset = room / 2;
            }
            item.CrossPos = line.CrossPos + offset + item.Cross.MarginStart;
        }
}

void FlexLayout::LayOutItems()
{
    glm::vec2 origin(border.Left + padding.Left, border.Top + padding.Top);
    for (FlexItem& item : items) {
        float main = MainSize(item);
        float mainPos = isReverse ? *innerMain - item.MainPos - main : item.MainPos;
        glm::vec2 pos = origin + (isRow ? glm::vec2(mainPos, item.CrossPos)
                                        : glm::vec2(item.CrossPos, mainPos));
        glm::vec2 size = isRow ? glm::vec2(main, item.CrossSize) : glm::vec2(item.CrossSize, main);
        // Percentages inside resolve against the item's height when that height is its own,
        // stretched, or flexed in a container of definite height.
        bool heightDefinite = isRow ? (item.Cross.Definite || item.Stretched)
                                    : (item.Main.Definite || this->heightDefinite);
        LayOutBox(ctx, *item.El, {size.x, size.y, heightDefinite, innerW, pctBaseH}, Mode::Final);
        pos += RelativeOffset(*item.St, LeftOf(*item.El), innerW, pctBaseH);
        Place(*item.El, {pos.x, pos.y, size.x, size.y});
    }
}

} // namespace ui
