/*
 * Creates, fills, binds and frees 2D textures. FromRgba and Blank check their arguments and both
 * go through Make, which allocates level 0, sets sampling and, given pixels and a mipmap filter,
 * uploads the smaller levels. Update later replaces a rectangle and brings those levels back in
 * step. Making or updating leaves the texture bound on whichever unit is active, so callers that
 * rely on a binding must set it again.
 */
#include "gfx/Texture.h"

#include "gfx/MipChain.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace gfx {

namespace {

GLenum MinFilter(Filter f)
{
    switch (f) {
    case Filter::Nearest:
        return GL_NEAREST;
    case Filter::Linear:
        return GL_LINEAR;
    case Filter::Bilinear:
        return GL_LINEAR_MIPMAP_NEAREST;
    case Filter::Trilinear:
        return GL_LINEAR_MIPMAP_LINEAR;
    }
    // Reached only by a value outside the enumerators; this filter needs no mipmaps, so the
    // texture is still complete.
    return GL_LINEAR;
}

struct FormatNames {
    GLint internal;
    GLenum format;
};

FormatNames Names(PixelFormat f)
{
    // GL ES accepts only set pairs of internal and transfer format, so both are chosen together
    // here and used alike by uploads and updates.
    return f == PixelFormat::Rgba8 ? FormatNames{GL_RGBA8, GL_RGBA} : FormatNames{GL_R8, GL_RED};
}

// Rows of R8 and odd-width RGBA data are not 4-byte aligned; say so for every transfer.
void TightRows()
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

int BytesPerPixel(PixelFormat f)
{
    return f == PixelFormat::Rgba8 ? 4 : 1;
}

// Uploads levels 1.. of the mip chain, made on the CPU.
void UploadMipChain(const std::uint8_t* level0, int w, int h, PixelFormat format)
{
    FormatNames names = Names(format);
    ForEachMipLevel(level0, w, h, BytesPerPixel(format),
                    [&](int level, int lw, int lh, const std::uint8_t* pixels) {
                        glTexImage2D(GL_TEXTURE_2D, level, names.internal, lw, lh, 0, names.format,
                                     GL_UNSIGNED_BYTE, pixels);
                    });
}

} // namespace

Texture::~Texture()
{
    if (id != 0)
        glDeleteTextures(1, &id);
}

// The source keeps its size and format but loses its id, so IsValid turns false and its destructor
// deletes nothing.
Texture::Texture(Texture&& other) noexcept
    : id(std::exchange(other.id, 0)), width(other.width), height(other.height),
      format(other.format), hasMipmaps(other.hasMipmaps)
{
}

Texture& Texture::operator=(Texture&& other) noexcept
{
    if (this != &other) {
        if (id != 0)
            glDeleteTextures(1, &id);
        id = std::exchange(other.id, 0);
        width = other.width;
        height = other.height;
        format = other.format;
        hasMipmaps = other.hasMipmaps;
    }
    return *this;
}

Texture Texture::FromRgba(int w, int h, std::span<const std::uint8_t> pixels,
                          TextureOptions options)
{
    // The signs are tested first, since a negative size would turn huge when cast. The product is
    // taken in size_t because an int could overflow: 30000 x 30000 x 4 is 3.6 billion. A 2 x 3
    // image needs exactly 24 bytes.
    if (w <= 0 || h <= 0 ||
        pixels.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)
        throw GlError("texture: " + std::to_string(pixels.size()) + " bytes for " +
                      std::to_string(w) + " x " + std::to_string(h) + " RGBA pixels");
    return Make(w, h, PixelFormat::Rgba8, pixels.data(), options);
}

Texture Texture::Blank(int w, int h, PixelFormat pixelFormat, TextureOptions options)
{
    if (w <= 0 || h <= 0)
        throw GlError("texture: empty size " + std::to_string(w) + " x " + std::to_string(h));
    // Null pixels reserve level 0 with undefined contents. Under a mipmap filter the smaller
    // levels first come with an Update.
    return Make(w, h, pixelFormat, nullptr, options);
}

Texture Texture::Make(int w, int h, PixelFormat pixelFormat, const std::uint8_t* pixels,
                      TextureOptions options)
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (w > maxSize || h > maxSize)
        throw GlError("texture: " + std::to_string(w) + " x " + std::to_string(h) +
                      " exceeds the driver's limit of " + std::to_string(maxSize));
    Texture t;
    t.width = w;
    t.height = h;
    t.format = pixelFormat;
    // Must agree with MinFilter: a mipmap filter without its levels makes the texture incomplete,
    // and a false flag would stop Update from refreshing them.
    t.hasMipmaps = options.Filtering == Filter::Bilinear || options.Filtering == Filter::Trilinear;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    TightRows();
    FormatNames names = Names(pixelFormat);
    glTexImage2D(GL_TEXTURE_2D, 0, names.internal, w, h, 0, names.format, GL_UNSIGNED_BYTE, pixels);
    GLint wrap = options.Wrapping == Wrap::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    static_cast<GLint>(MinFilter(options.Filtering)));
    // Magnification has no mipmap modes, so the three smooth filters all become GL_LINEAR.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    options.Filtering == Filter::Nearest ? GL_NEAREST : GL_LINEAR);
    if (t.hasMipmaps) {
        // Without the extension its names are invalid enums to GL, so even the limit is asked for
        // only after this test. A wish of 4 becomes 2 where the driver allows 2, and stays 4 where
        // it allows 16.
        if (options.Anisotropy > 1 && HasExtension("GL_EXT_texture_filter_anisotropic")) {
            GLfloat most = 1;
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                            std::min(options.Anisotropy, most));
        }
        if (pixels)
            UploadMipChain(pixels, w, h, pixelFormat);
    }
    // If this throws, the local texture's destructor frees the GL object.
    CheckGl("texture upload");
    return t;
}

void Texture::Update(int x, int y, int w, int h, const std::uint8_t* pixels)
{
    // An empty rectangle returns before the pixels are looked at, so they may be null then.
    if (w <= 0 || h <= 0)
        return;
    glBindTexture(GL_TEXTURE_2D, id);
    TightRows();
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, Names(format).format, GL_UNSIGNED_BYTE, pixels);
    if (!hasMipmaps)
        return;
    // The CPU chain starts from a full level 0, and the caller's pixels are that only when the
    // rectangle covers the image: a 16 x 16 patch of a 256 x 256 texture brings 256 of 65536
    // pixels.
    if (x == 0 && y == 0 && w == width && h == height)
        UploadMipChain(pixels, w, h, format);
    else
        glGenerateMipmap(GL_TEXTURE_2D); // a part changed: the GL has the rest
}

void Texture::Bind(int unit) const
{
    // The unit stays active afterwards, so a later Update or Make binds its texture there and
    // displaces this one.
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, id);
}

} // namespace gfx
