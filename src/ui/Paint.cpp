// Turns the laid-out tree into the frame's draw list, in screen pixels.
#include "ui/PaintContext.h"
#include "ui/Panel.h"

#include <algorithm>

namespace ui {

namespace {

// CSS reduces all radii of a box by one factor when two on one side would overlap.
Corners FitRadii(Corners r, float w, float h)
{
    float f = 1;
    auto limit = [&](float side, float a, float b) {
        if (a + b > side && a + b > 0)
            f = std::min(f, side / (a + b));
    };
    limit(w, r.TopLeft, r.TopRight);
    limit(w, r.BottomLeft, r.BottomRight);
    limit(h, r.TopLeft, r.BottomLeft);
    limit(h, r.TopRight, r.BottomRight);
    return {std::max(0.0f, r.TopLeft * f), std::max(0.0f, r.TopRight * f),
            std::max(0.0f, r.BottomRight * f), std::max(0.0f, r.BottomLeft * f)};
}

Corners ScaledBy(Corners r, float s)
{
    return {r.TopLeft * s, r.TopRight * s, r.BottomRight * s, r.BottomLeft * s};
}

bool HasVisibleBorder(const Style& s)
{
    const Sides& w = s.BorderWidth;
    const SideColors& c = s.BorderColor;
    return (w.Top > 0 && c.Top.A > 0) || (w.Right > 0 && c.Right.A > 0) ||
           (w.Bottom > 0 && c.Bottom.A > 0) || (w.Left > 0 && c.Left.A > 0);
}

// The keyboard focus ring: a white band with a dark edge around the element's box, turned
// with it and drawn over everything, so it reads on the felt, on cream cards and on gold.
void AddFocusRing(DrawList& list, const Element& e, float scale)
{
    const Rect r = e.LayoutRect();
    Affine toScreen = e.WorldTransform();
    toScreen[2] = glm::vec3(glm::vec2(toScreen[2]) * scale, 1);
    auto band = [&](float gap, float width, base::Color color) { // in points
        const float out = gap + width;
        const Corners& c = e.Style().Radius;
        BoxCommand ring;
        ring.Size = (glm::vec2(r.W, r.H) + 2 * out) * scale;
        ring.Transform = toScreen * Translation(glm::vec2(-out * scale));
        ring.Radii = FitRadii(
            ScaledBy({c.TopLeft + out, c.TopRight + out, c.BottomRight + out, c.BottomLeft + out},
                     scale),
            ring.Size.x, ring.Size.y);
        ring.Border = Sides::All(width * scale);
        ring.BorderColors = SideColors::All(color);
        list.Commands.push_back(ring);
    };
    band(2, 5, base::Color{0.05f, 0.08f, 0.07f, 0.85f});
    band(3, 3, base::Color{1, 1, 1, 1});
}

class Painter {
  public:
    Painter(DrawList& list, const Font& font, float scale, const Element* lit)
        : list(list), font(font), scale(scale), lit(lit)
    {
    }

    void Paint(const Element& e, const Affine& parentWorld, float parentOpacity, int clip)
    {
        if (!e.IsLaidOut())
            return;
        float opacity = parentOpacity * e.Shown().Opacity;
        if (opacity <= 0)
            return;                                      // nothing of it or its children would show
        Affine world = parentWorld * e.LocalTransform(); // local points to root points
        // The same map from local pixels to screen pixels: conjugate by the scale.
        Affine toScreen = world;
        toScreen[2] = glm::vec3(glm::vec2(world[2]) * scale, 1);
        const Style& s = e.Style();
        Rect r = e.LocalRect();
        Corners radii = FitRadii(ScaledBy(s.Radius, scale), r.W * scale, r.H * scale);

        if (s.Background.A > 0 || HasVisibleBorder(s)) {
            BoxCommand box;
            box.Size = glm::vec2(r.W, r.H) * scale;
            box.Transform = toScreen;
            box.Radii = radii;
            box.Border = {s.BorderWidth.Top * scale, s.BorderWidth.Right * scale,
                          s.BorderWidth.Bottom * scale, s.BorderWidth.Left * scale};
            box.BorderColors = s.BorderColor;
            box.Background = s.Background;
            box.Opacity = opacity;
            box.Clip = clip;
            list.Commands.push_back(box);
        }
        if (e.HasContent()) {
            PaintContext ctx{list, font, scale, toScreen, opacity, clip, e.ContentBox()};
            e.PaintContent(ctx);
        }
        int childClip = clip;
        if (s.Overflow == OverflowMode::Hidden && !e.Children().empty())
            childClip = PushClip(s, r, radii, toScreen, clip);
        for (const auto& child : e.Children())
            Paint(*child, world, opacity, childClip);
        // What the pointer rests on is lit a little, over its own drawing and under whatever
        // is drawn over it, as on the screen.
        if (&e == lit) {
            BoxCommand light;
            light.Size = glm::vec2(r.W, r.H) * scale;
            light.Transform = toScreen;
            light.Radii = radii;
            light.Background = base::Color{1, 1, 1, 0.12f};
            light.Opacity = opacity;
            light.Clip = clip;
            list.Commands.push_back(light);
        }
    }

  private:
    // Overflow hidden clips to the inside of the border, whose corners are the outer radii
    // less the border.
    int PushClip(const Style& s, Rect r, Corners outer, const Affine& toScreen, int parent)
    {
        const Sides& b = s.BorderWidth;
        ClipShape clip;
        clip.Size = glm::max(glm::vec2(r.W - b.Left - b.Right, r.H - b.Top - b.Bottom) * scale,
                             glm::vec2(0));
        clip.Transform = toScreen * Translation(glm::vec2(b.Left, b.Top) * scale);
        auto inner = [&](float radius, float b1, float b2) {
            return std::max(0.0f, radius - std::max(b1, b2) * scale);
        };
        clip.Radii = {inner(outer.TopLeft, b.Top, b.Left), inner(outer.TopRight, b.Top, b.Right),
                      inner(outer.BottomRight, b.Bottom, b.Right),
                      inner(outer.BottomLeft, b.Bottom, b.Left)};
        clip.Parent = parent;
        list.Clips.push_back(clip);
        return int(list.Clips.size()) - 1;
    }

    DrawList& list;
    const Font& font;
    float scale;
    const Element* lit;
};

} // namespace

DrawList Panel::Paint() const
{
    DrawList list;
    list.ScreenWidth = screenW;
    list.ScreenHeight = screenH;
    Painter(list, font, Scale(), hovered).Paint(*root, Affine(1), 1, -1);
    if (keyFocus && keyFocus->IsLaidOut())
        AddFocusRing(list, *keyFocus, Scale());
    return list;
}

} // namespace ui
