// Pixel buffers that the painters fill, and the textures the graphics layer makes of them.
#pragma once

#include "base/Color.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace art {

// A W x H RGBA image as a GL texture stores it: the bottom row first, so Px[0] is the
// bottom-left pixel and, uploaded as it is, t = 0 is the picture's bottom edge. Painting code
// speaks of (x, y) with x from the left and y from the top, as a person looks at the
// picture; At and Index turn that into the storage order, so nothing else needs to know it.
struct Pixels {
    int W = 0, H = 0;
    std::vector<base::Color32> Px; // W * H entries, row H - 1 (the bottom) first

    Pixels() = default;
    Pixels(int w, int h) : W(w), H(h), Px(static_cast<std::size_t>(w) * h) {}

    bool Contains(int x, int y) const { return x >= 0 && x < W && y >= 0 && y < H; }
    std::size_t Index(int x, int y) const
    {
        return static_cast<std::size_t>(H - 1 - y) * static_cast<std::size_t>(W) +
               static_cast<std::size_t>(x);
    }
    base::Color32& At(int x, int y) { return Px[Index(x, y)]; }
    const base::Color32& At(int x, int y) const { return Px[Index(x, y)]; }

    // The pixels as bytes R, G, B, A in storage order, for an upload.
    std::span<const std::uint8_t> Bytes() const
    {
        return {reinterpret_cast<const std::uint8_t*>(Px.data()), Px.size() * 4};
    }
};
static_assert(sizeof(base::Color32) == 4, "Pixels::Bytes reads a colour as four bytes");

// How a texture is sampled. Filtering is always bilinear (linear within a mip level).
struct Sampling {
    bool Mipmaps = true; // a full chain, generated when the pixels are uploaded
    bool Clamp = true;   // clamp to the edge rather than repeat
    int Anisotropy = 1;  // 1: none
};

// A texture made from Pixels by whoever the game installed (the graphics layer in the game).
// This layer only keeps the handles in its caches and hands them on.
class Texture {
  public:
    Texture(int width, int height) : W(width), H(height) {}
    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // False once the underlying object is gone (a lost GL context); caches then paint anew.
    virtual bool Alive() const { return true; }

    const int W, H;
};

using TexturePtr = std::shared_ptr<const Texture>;

// Makes a texture from pixels; never returns null.
using TextureMaker = std::function<TexturePtr(const Pixels&, const Sampling&)>;

// A texture that is nothing but its pixels: what the caches make until the game installs
// the graphics layer's maker, so headless runs and tests need no GL context.
class PixelTexture final : public Texture {
  public:
    PixelTexture(Pixels px, Sampling how) : Texture(px.W, px.H), Image(std::move(px)), How(how) {}
    const Pixels Image;
    const Sampling How;
};

// Installs the maker every later texture request uses (PixelTexture's when `make` is empty).
void UseTextureMaker(TextureMaker make);
// Makes a texture with the installed maker.
TexturePtr MakeTexture(const Pixels& px, const Sampling& how);

} // namespace art
