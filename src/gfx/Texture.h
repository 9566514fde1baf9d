// GL textures: 8-bit RGBA images with mipmaps, and single-channel coverage maps for text.
#pragma once

#include "gfx/Gl.h"

#include <cstdint>
#include <span>

namespace gfx {

// How a texture is sampled when drawn smaller than its size.
enum class Filter {
    Nearest,   // pixel-exact, no mipmaps (lookup tables, pixel checks)
    Linear,    // linear, no mipmaps: drawn near 1:1 (the glyph atlas)
    Bilinear,  // linear within the nearest mip level
    Trilinear, // linear within and between mip levels
};

// How texture coordinates outside [0, 1] read.
enum class Wrap { Clamp, Repeat };

struct TextureOptions {
    Filter Filtering = Filter::Bilinear;
    Wrap Wrapping = Wrap::Clamp;
    // Anisotropic filtering for textures seen at a slant (cards lying on the table); used
    // only where the driver offers the extension, and only with mipmaps.
    float Anisotropy = 4;
};

// The pixel layout of a texture.
enum class PixelFormat {
    Rgba8, // four bytes a pixel, R G B A
    R8,    // one byte a pixel: glyph coverage
};

// An owned GL texture (move-only). Every call needs the GL context current.
class Texture {
  public:
    Texture() = default;
    ~Texture();
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // An RGBA texture from `width` × `height` pixels, rows top to bottom (row 0 samples at
    // t = 0). With a mipmap filter the whole chain is built. Throws GlError on a size the
    // driver refuses or a pixel span of the wrong length.
    static Texture FromRgba(int width, int height, std::span<const std::uint8_t> pixels,
                            TextureOptions options = {});
    // An empty texture of the given format, to be filled by Update (the glyph atlas).
    static Texture Blank(int width, int height, PixelFormat format, TextureOptions options = {});

    // Replaces a rectangle of pixels (in the texture's format, rows packed tightly) and
    // rebuilds the mipmaps if the texture has them (on the CPU when the whole image is new).
    void Update(int x, int y, int width, int height, const std::uint8_t* pixels);

    // Binds to texture unit `unit`.
    void Bind(int unit) const;

    GLuint Id() const { return id; }
    int Width() const { return width; }
    int Height() const { return height; }
    PixelFormat Format() const { return format; }
    bool IsValid() const { return id != 0; }

  private:
    static Texture Make(int width, int height, PixelFormat format, const std::uint8_t* pixels,
                        TextureOptions options);

    GLuint id = 0;
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Rgba8;
    bool hasMipmaps = false;
};

} // namespace gfx
