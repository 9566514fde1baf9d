#include "art/Icon.h"

#include "base/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace art {

namespace {

// A point of the icon with x to the right and y down, the icon spanning 0..1 on both axes.
struct Point {
    float X, Y;
};

// A rounded rectangle turned about its centre; the shape of the tile and of both cards.
struct RoundRect {
    Point Centre;
    float HalfW, HalfH, Radius;
    float Turn = 0; // radians, clockwise as seen

    // The point in the rectangle's own axes, its centre at the origin.
    Point Local(Point p) const
    {
        const float dx = p.X - Centre.X, dy = p.Y - Centre.Y;
        const float c = std::cos(Turn), s = std::sin(Turn);
        return {c * dx + s * dy, -s * dx + c * dy};
    }

    bool Contains(Point p, float inset = 0) const
    {
        const Point l = Local(p);
        const float qx = std::abs(l.X) - (HalfW - inset - Radius);
        const float qy = std::abs(l.Y) - (HalfH - inset - Radius);
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return outside + std::min(std::max(qx, qy), 0.0f) <= Radius;
    }
};

// A spade in its own units: tip at y = -1, stem's foot at y = 1, about two units wide. The
// blade is a heart upside down: a square on its corner and two circles on its lower sides.
bool InSpade(Point s)
{
    if (std::abs(s.X) + std::abs(s.Y + 0.2f) <= 0.8f)
        return true;
    for (float side : {-0.4f, 0.4f})
        if (std::hypot(s.X - side, s.Y - 0.2f) <= 0.566f)
            return true;
    return s.Y >= 0.3f && s.Y <= 1.0f && std::abs(s.X) <= 0.04f + (s.Y - 0.3f) * 0.5f;
}

constexpr float Degrees = std::numbers::pi_v<float> / 180;

// The layers, back to front.
const RoundRect Tile{{0.5f, 0.5f}, 0.47f, 0.47f, 0.19f};
const RoundRect BackCard{{0.39f, 0.52f}, 0.19f, 0.27f, 0.045f, -13 * Degrees};
const RoundRect FaceCard{{0.59f, 0.48f}, 0.19f, 0.27f, 0.045f, 9 * Degrees};
constexpr float SpadeScale = 0.115f; // spade units to icon units
constexpr float RimWidth = 0.035f;   // at least RimPixels wide at small sizes
constexpr float RimPixels = 1.25f;
constexpr float BackFrame = 0.03f;

const base::Color Felt = base::Color::Bytes(11, 58, 45);
const base::Color FeltLight = base::Color::Bytes(24, 104, 74);
const base::Color Gold = base::Color::Bytes(227, 182, 92);
const base::Color Red = base::Color::Bytes(200, 55, 45);
const base::Color RedDark = base::Color::Bytes(140, 30, 28);
const base::Color Cream = base::Color::Bytes(248, 242, 226);
const base::Color Ink = base::Color::Bytes(27, 27, 27);
const base::Color Shadow{0, 0, 0, 0.35f};

// The colour of the icon at one point, before smoothing, with a rim `rim` wide.
base::Color Sample(Point p, float rim)
{
    base::Color out{0, 0, 0, 0};
    auto over = [&out](base::Color c) {
        const float a = c.A + out.A * (1 - c.A);
        if (a <= 0)
            return;
        auto mix = [&](float top, float under) {
            return (top * c.A + under * out.A * (1 - c.A)) / a;
        };
        out = {mix(c.R, out.R), mix(c.G, out.G), mix(c.B, out.B), a};
    };
    if (!Tile.Contains(p))
        return out;
    // Felt lit from the top left, so the tile reads as a surface and not a flat square.
    const float light = std::clamp(1.2f - (p.X + p.Y) * 0.75f, 0.0f, 1.0f);
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    over(Tile.Contains(p, rim)
             ? base::Color{lerp(Felt.R, FeltLight.R, light), lerp(Felt.G, FeltLight.G, light),
                           lerp(Felt.B, FeltLight.B, light), 1}
             : Gold);

    for (const RoundRect* card : {&BackCard, &FaceCard}) {
        RoundRect shadow = *card;
        shadow.Centre = {card->Centre.X + 0.015f, card->Centre.Y + 0.025f};
        if (shadow.Contains(p))
            over(Shadow);
    }
    if (BackCard.Contains(p)) {
        const Point l = BackCard.Local(p);
        // A lattice in the back's field, as the game's backs have.
        const bool lattice = std::fmod(std::abs(l.X + l.Y) + 1.0f, 0.09f) < 0.03f ||
                             std::fmod(std::abs(l.X - l.Y) + 1.0f, 0.09f) < 0.03f;
        over(!BackCard.Contains(p, BackFrame) ? Cream : lattice ? RedDark : Red);
    }
    if (FaceCard.Contains(p)) {
        const Point l = FaceCard.Local(p);
        over(InSpade({l.X / SpadeScale, l.Y / SpadeScale + 0.05f}) ? Ink : Cream);
    }
    return out;
}

} // namespace

ui::Image Icon(int side)
{
    if (side < 1 || side > 1024)
        throw std::invalid_argument("icon side out of range");
    // Many samples per pixel at the small sizes, where each pixel decides whether the mark
    // still reads; fewer at the large ones, where pixels are small against the shapes.
    const int grid = side <= 64 ? 8 : side <= 256 ? 4 : 2;
    // A rim thinner than a pixel would only tint the edge: at the small sizes it keeps a
    // whole pixel of gold.
    const float rim = std::max(RimWidth, RimPixels / side);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Premultiplied sums, so a half-covered pixel does not darken toward the
            // transparent black around the tile.
            float r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < grid; ++j)
                for (int i = 0; i < grid; ++i) {
                    const base::Color c = Sample(
                        {(x + (i + 0.5f) / grid) / side, (y + (j + 0.5f) / grid) / side}, rim);
                    r += c.R * c.A;
                    g += c.G * c.A;
                    b += c.B * c.A;
                    a += c.A;
                }
            const base::Color mean = a > 0 ? base::Color{r / a, g / a, b / a, a / (grid * grid)}
                                           : base::Color{0, 0, 0, 0};
            const base::Color32 px = mean.To32();
            const std::size_t at = (static_cast<std::size_t>(y) * side + x) * 4;
            pixels[at] = px.R;
            pixels[at + 1] = px.G;
            pixels[at + 2] = px.B;
            pixels[at + 3] = px.A;
        }
    return ui::Image(side, side, std::move(pixels));
}

} // namespace art
