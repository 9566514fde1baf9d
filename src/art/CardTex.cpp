#include "art/CardTex.h"

#include "state/Store.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

namespace art::CardTex {

namespace {

using base::Color32;

// The 5 x 7 bitmap font of the indexes: every rank label and the word "JOKER". Rows from
// the top, columns from the left, '1' is ink.
struct Glyph {
    char Ch;
    std::array<const char*, 7> Rows;
};

constexpr std::array<Glyph, 17> Font = {{
    {'0', {"01110", "10001", "10011", "10101", "11001", "10001", "01110"}},
    {'1', {"00100", "01100", "00100", "00100", "00100", "00100", "01110"}},
    {'2', {"01110", "10001", "00001", "00010", "00100", "01000", "11111"}},
    {'3', {"11110", "00001", "00001", "01110", "00001", "00001", "11110"}},
    {'4', {"00010", "00110", "01010", "10010", "11111", "00010", "00010"}},
    {'5', {"11111", "10000", "11110", "00001", "00001", "10001", "01110"}},
    {'6', {"00110", "01000", "10000", "11110", "10001", "10001", "01110"}},
    {'7', {"11111", "00001", "00010", "00100", "01000", "01000", "01000"}},
    {'8', {"01110", "10001", "10001", "01110", "10001", "10001", "01110"}},
    {'9', {"01110", "10001", "10001", "01111", "00001", "00010", "01100"}},
    {'J', {"00111", "00010", "00010", "00010", "00010", "10010", "01100"}},
    {'Q', {"01110", "10001", "10001", "10001", "10101", "10010", "01101"}},
    {'K', {"10001", "10010", "10100", "11000", "10100", "10010", "10001"}},
    {'A', {"01110", "10001", "10001", "11111", "10001", "10001", "10001"}},
    {'O', {"01110", "10001", "10001", "10001", "10001", "10001", "01110"}},
    {'E', {"11111", "10000", "10000", "11110", "10000", "10000", "11111"}},
    {'R', {"11110", "10001", "10001", "11110", "10100", "10010", "10001"}},
}};

const Glyph* FindGlyph(char ch)
{
    for (const Glyph& g : Font)
        if (g.Ch == ch)
            return &g;
    return nullptr;
}

enum Suit { Spade = 0, Heart = 1, Diamond = 2, Club = 3 };

// Writes outside the card are ignored, so shapes and text may reach past its edges.
void Put(Pixels& px, int x, int y, Color32 col)
{
    if (px.Contains(x, y))
        px.At(x, y) = col;
}

// Is (x, y) inside the card outline shrunk by `inset` on every side, its corners of radius
// rad - inset (at least 1)?
bool InRR(float x, float y, float inset, float rad)
{
    float r = std::max(rad - inset, 1.0f);
    float cx = std::clamp(x, r + inset, float(W - 1) - inset - r);
    float cy = std::clamp(y, r + inset, float(H - 1) - inset - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// The card's rounded rectangle (corner radius 16): transparent outside, a border band
// `borderW` wide, `fill` within.
Pixels BaseCard(Color32 fill, Color32 border, int borderW)
{
    Pixels px(W, H);
    Color32 clear = fill;
    clear.A = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            int dx = x - std::clamp(x, 16, W - 1 - 16);
            int dy = y - std::clamp(y, 16, H - 1 - 16);
            Color32 col = border;
            if (dx * dx + dy * dy > 16 * 16)
                col = clear;
            else if (InRR(float(x), float(y), float(borderW), 16.0f))
                col = fill;
            px.At(x, y) = col;
        }
    }
    return px;
}

int TextW(std::string_view s, int sc)
{
    return sc * static_cast<int>(s.size()) * 6 - sc;
}

// Text in the bitmap font, cells of sc x sc pixels, its top-left cell at (x0, y0). With
// `flip` it is turned 180 degrees about the card's centre. Characters the font lacks
// advance without ink.
void DrawText(Pixels& px, std::string_view s, int x0, int y0, int sc, Color32 col, bool flip)
{
    for (std::size_t n = 0; n < s.size(); ++n) {
        const Glyph* g = FindGlyph(s[n]);
        if (!g)
            continue;
        int left = x0 + 6 * sc * static_cast<int>(n);
        for (int r = 0; r < 7; ++r) {
            for (int c = 0; c < 5; ++c) {
                if (g->Rows[static_cast<std::size_t>(r)][c] != '1')
                    continue;
                for (int j = 0; j < sc; ++j) {
                    for (int k = 0; k < sc; ++k) {
                        int x = left + c * sc + k, y = y0 + r * sc + j;
                        if (flip)
                            Put(px, W - 1 - x, H - 1 - y, col);
                        else
                            Put(px, x, y, col);
                    }
                }
            }
        }
    }
}

bool Circ(float u, float v, float cx, float cy, float r)
{
    return (u - cx) * (u - cx) + (v - cy) * (v - cy) <= r * r;
}

// The heart curve (x² + y² - 1)³ - x²y³ <= 0.
bool InHeartCurve(float x, float y)
{
    float q = x * x + y * y - 1;
    return q * q * q - x * x * y * y * y <= 0;
}

// Is (u, v) inside a suit symbol? u to the right, v upward, both in units of half the
// symbol's size from its centre.
bool Inside(int suit, float u, float v)
{
    float a = std::abs(u);
    float x = 1.14f * u;
    switch (suit) {
    case Spade: {
        if (InHeartCurve(x, 0.552f - 1.552f * v)) // the heart turned upside down
            return true;
        if (v > -1 && v < -0.25f) {
            float e = std::clamp((-0.35f - v) / 0.65f, 0.0f, 1.0f); // the stem widens downward
            return a <= 0.1f + 0.32f * e;
        }
        return false;
    }
    case Heart:
        return InHeartCurve(x, 1.125f * v + 0.125f);
    case Diamond:
        return a / 0.72f + std::abs(v) <= 1;
    case Club: {
        if (Circ(u, v, 0, 0.45f, 0.37f) || Circ(u, v, -0.45f, -0.1f, 0.37f) ||
            Circ(u, v, 0.45f, -0.1f, 0.37f) || Circ(u, v, 0, 0.1f, 0.3f))
            return true;
        if (v > -1 && v < -0.1f) {
            float e = std::clamp((-0.4f - v) / 0.6f, 0.0f, 1.0f);
            return a <= 0.09f + 0.33f * e;
        }
        return false;
    }
    default:
        return false;
    }
}

// A suit symbol `size` pixels tall centred at (cx, cy), its edges smoothed by counting
// 3 x 3 samples a pixel. The colour is mixed in by coverage; the pixel's alpha stays.
void DrawShape(Pixels& px, int suit, float cx, float cy, float size, Color32 col, bool flip)
{
    float h = size / 2;
    int y0 = static_cast<int>(std::floor(cy - h)) - 1, y1 = static_cast<int>(std::ceil(cy + h)) + 1;
    int x0 = static_cast<int>(std::floor(cx - h)) - 1, x1 = static_cast<int>(std::ceil(cx + h)) + 1;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (!px.Contains(x, y))
                continue;
            int count = 0;
            for (int k = 0; k < 3; ++k) {
                for (int l = 0; l < 3; ++l) {
                    float u = (float(x) + (float(l) + 0.5f) / 3 - cx) / h;
                    float v = -(float(y) + (float(k) + 0.5f) / 3 - cy) / h;
                    if (flip) {
                        u = -u;
                        v = -v;
                    }
                    count += Inside(suit, u, v) ? 1 : 0;
                }
            }
            if (count == 0)
                continue;
            float t = float(count) / 9;
            Color32& p = px.At(x, y);
            auto mix = [t](std::uint8_t old, std::uint8_t ink) {
                return static_cast<std::uint8_t>(float(old) + float(ink - old) * t);
            };
            p = {mix(p.R, col.R), mix(p.G, col.G), mix(p.B, col.B), p.A};
        }
    }
}

// The rank label at the top left and its suit symbol centred under it; with `flip` the
// same turned into the bottom right corner. The label's cells are 6 pixels: on a pile
// seen across a desktop-sized table a card is drawn some 60 to 90 pixels wide, and the
// label must still be about ten pixels tall there (cells of 4 left it at six to eight).
void DrawCorner(Pixels& px, std::string_view rank, int suit, Color32 ink, bool flip)
{
    const int rw = TextW(rank, IndexScale);
    DrawText(px, rank, IndexLeft, IndexTop, IndexScale, ink, flip);
    const int x = IndexLeft + rw / 2;
    if (flip)
        DrawShape(px, suit, float(W - 1 - x), float(H - 1 - IndexPipY), IndexPipSize, ink, true);
    else
        DrawShape(px, suit, float(x), IndexPipY, IndexPipSize, ink, false);
}

const Sampling CardSampling{true, true, 4};

struct Cache {
    std::array<TexturePtr, game::Card::Count> Faces;
    TexturePtr Back;
    std::string BackId; // the card-back item Back was painted from
};

Cache& Kept()
{
    static Cache cache;
    return cache;
}

bool Usable(const TexturePtr& tex)
{
    return tex && tex->Alive();
}

} // namespace

Pixels PaintFace(game::Card c)
{
    Pixels px = BaseCard(Cream, Edge, 4);
    // A joker's corners read "J" over a diamond.
    std::string_view label = c.IsJoker() ? std::string_view("J") : c.RankLabel();
    int suit = c.IsJoker() ? Diamond : c.Suit();
    Color32 ink = c.IsJoker() ? (c == game::Card::JokerColor ? Gold : JokerGrey)
                              : (c.IsRed() ? RedInk : BlackInk);
    DrawCorner(px, label, suit, ink, false);
    DrawCorner(px, label, suit, ink, true);

    const int rank = c.Rank();
    if (c.IsJoker()) {
        DrawShape(px, Diamond, 96, 112, 84, ink, false);
        // High enough to stay clear of the turned corner symbol below it.
        DrawText(px, "JOKER", (W - TextW("JOKER", 4)) / 2, 166, 4, ink, false);
    } else if (rank >= 11 && rank <= 13) {
        // The court letter at scale 12, between a symbol above and one turned below.
        int len = static_cast<int>(label.size());
        DrawText(px, label, (204 - 72 * len) / 2, 102, 12, ink, false);
        DrawShape(px, suit, 96, 62, 40, ink, false);
        DrawShape(px, suit, 96, 226, 40, ink, true);
    } else {
        DrawShape(px, suit, 96, 144, rank == 14 ? 118.0f : 96.0f, ink, false);
    }
    return px;
}

Pixels PaintBack(base::Color frame, base::Color field)
{
    const Color32 a = frame.To32(), b = field.To32();
    // min(c, 233) + 22 keeps light channels from wrapping past 255.
    auto lighten = [](std::uint8_t c) {
        return static_cast<std::uint8_t>(std::min<int>(c, 233) + 22);
    };
    const Color32 light{lighten(b.R), lighten(b.G), lighten(b.B), 255};

    Pixels px = BaseCard(a, Gold, 7);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const float fx = float(x), fy = float(y);
            if (!InRR(fx, fy, 7, 16))
                continue; // the gold border and the transparent corners stay
            Color32& p = px.At(x, y);
            if (!InRR(fx, fy, 18, 19))
                p = a; // the frame
            else if (!InRR(fx, fy, 21, 22))
                p = Gold; // a line 3 pixels wide
            else
                p = ((y + x) / 14 + (1000 - y + x) / 14) % 2 == 0 ? light : b; // diamond lattice
        }
    }
    DrawShape(px, Diamond, 96, 144, 92, Gold, false);
    DrawShape(px, Diamond, 96, 144, 52, b, false);
    DrawShape(px, Diamond, 96, 144, 26, Gold, false);
    return px;
}

TexturePtr Face(game::Card c)
{
    TexturePtr& slot = Kept().Faces[static_cast<std::size_t>(c.Id())];
    if (!Usable(slot))
        slot = MakeTexture(PaintFace(c), CardSampling);
    return slot;
}

TexturePtr Back()
{
    Cache& kept = Kept();
    const state::Item* item = state::Store::Equipped(state::Category::Cards);
    if (item && (!Usable(kept.Back) || kept.BackId != item->Id)) {
        kept.Back = MakeTexture(PaintBack(item->A, item->B), CardSampling);
        kept.BackId = item->Id;
    }
    return kept.Back;
}

void Forget()
{
    Kept() = Cache{};
}

} // namespace art::CardTex
