/*
 * Checks RGBA pixels, uploads them to GL and hands them out behind shared handles, either as a
 * texture of their own or as one layer of a texture array. A layered request looks through a
 * static list of arrays for one of the same size, sampling and GL context with a free layer, and
 * makes a new array when none fits. Each layer handle shares ownership of its array and returns
 * its layer on destruction, while the list holds weak references only. An array's texture is
 * therefore deleted with the last handle into it.
 */
#include "gfx/SceneImage.h"

#include "gfx/MipChain.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace gfx {

namespace {

// The sign test comes first because a negative size cast to size_t would become a huge number. A 2
// x 3 picture must bring exactly 24 bytes.
void CheckSize(int w, int h, std::span<const std::uint8_t> rgba)
{
    if (w <= 0 || h <= 0 ||
        rgba.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)
        throw GlError("scene image: " + std::to_string(rgba.size()) + " bytes for " +
                      std::to_string(w) + " x " + std::to_string(h) + " RGBA pixels");
}

// Storage, upload and byte count all ask this one function, so that they agree on whether levels
// below the first exist.
bool HasMipmaps(const TextureOptions& o)
{
    return o.Filtering == Filter::Bilinear || o.Filtering == Filter::Trilinear;
}

class SingleImage final : public SceneImage {
  public:
    // The base class is initialised before the member, so the size is read from t before t is
    // moved from.
    SingleImage(Texture t) : SceneImage(t.Width(), t.Height()), tex(std::move(t)) {}
    GLuint TextureId() const override { return tex.Id(); }
    bool IsLayer() const override { return false; }
    int Layer() const override { return 0; }

  private:
    Texture tex;
};

// One GL_TEXTURE_2D_ARRAY with a fixed number of layers, handed out one by one.
class ArrayPage {
  public:
    ArrayPage(int w, int h, const TextureOptions& o) : width(w), height(h), options(o)
    {
        // Enough levels to halve the longer side down to 1: for 256 x 64, log2 gives 8, so 9
        // levels.
        int levels =
            HasMipmaps(o) ? static_cast<int>(std::floor(std::log2(std::max(w, h)))) + 1 : 1;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D_ARRAY, id);
        // This storage is immutable: size, level count and layer count stay fixed, and Take only
        // fills parts of it.
        glTexStorage3D(GL_TEXTURE_2D_ARRAY, levels, GL_RGBA8, w, h, SceneImage::LayersPerArray);
        GLint wrap = o.Wrapping == Wrap::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, wrap);
        GLint minFilter = GL_LINEAR;
        switch (o.Filtering) {
        case Filter::Nearest:
            minFilter = GL_NEAREST;
            break;
        case Filter::Linear:
            minFilter = GL_LINEAR;
            break;
        case Filter::Bilinear:
            minFilter = GL_LINEAR_MIPMAP_NEAREST;
            break;
        case Filter::Trilinear:
            minFilter = GL_LINEAR_MIPMAP_LINEAR;
            break;
        }
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, minFilter);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER,
                        o.Filtering == Filter::Nearest ? GL_NEAREST : GL_LINEAR);
        if (HasMipmaps(o) && o.Anisotropy > 1 &&
            HasExtension("GL_EXT_texture_filter_anisotropic")) {
            GLfloat most = 1;
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
            glTexParameterf(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                            std::min(o.Anisotropy, most));
        }
        CheckGl("texture array storage");
        // Pushed from the highest down, so that Take, which pops from the back, hands out layer 0
        // first.
        for (int layer = SceneImage::LayersPerArray - 1; layer >= 0; --layer)
            freeLayers.push_back(layer);
    }
    ~ArrayPage()
    {
        if (id != 0)
            glDeleteTextures(1, &id);
    }
    ArrayPage(const ArrayPage&) = delete;
    ArrayPage& operator=(const ArrayPage&) = delete;

    // An array of a context since replaced takes no more pictures: its texture is gone.
    bool Fits(int w, int h, const TextureOptions& o) const
    {
        // Filtering, wrapping and anisotropy are set on the whole texture, not on a layer, so
        // pictures can share an array only if all three are equal.
        return generation == ContextGeneration() && !freeLayers.empty() && w == width &&
               h == height && o.Filtering == options.Filtering && o.Wrapping == options.Wrapping &&
               o.Anisotropy == options.Anisotropy;
    }

    // Needs a free layer, since back() on an empty vector is undefined. Layered calls it only on
    // an array that passed Fits or was just made.
    int Take(std::span<const std::uint8_t> rgba)
    {
        int layer = freeLayers.back();
        freeLayers.pop_back();
        glBindTexture(GL_TEXTURE_2D_ARRAY, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, width, height, 1, GL_RGBA,
                        GL_UNSIGNED_BYTE, rgba.data());
        // The smaller levels are uploaded for this layer alone; glGenerateMipmap would work
        // through every layer of the array again.
        if (HasMipmaps(options))
            ForEachMipLevel(rgba.data(), width, height, 4,
                            [&](int level, int w, int h, const std::uint8_t* pixels) {
                                glTexSubImage3D(GL_TEXTURE_2D_ARRAY, level, 0, 0, layer, w, h, 1,
                                                GL_RGBA, GL_UNSIGNED_BYTE, pixels);
                            });
        CheckGl("texture array upload");
        return layer;
    }

    // The pixels stay in place until the layer is refilled. The layer returned last is the next
    // one taken.
    void Give(int layer) { freeLayers.push_back(layer); }
    int InUse() const { return SceneImage::LayersPerArray - static_cast<int>(freeLayers.size()); }
    GLuint Id() const { return id; }
    std::size_t Bytes() const
    {
        std::size_t bytes = 0;
        // With mipmaps, a 4 x 2 picture counts 32 + 8 + 4 = 44 bytes a layer, so 352 for the eight
        // layers, free ones included.
        for (int w = width, h = height;; w = std::max(w / 2, 1), h = std::max(h / 2, 1)) {
            bytes += static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
            if (!HasMipmaps(options) || (w == 1 && h == 1))
                break;
        }
        return bytes * SceneImage::LayersPerArray;
    }

  private:
    GLuint id = 0;
    int width, height;
    TextureOptions options;
    std::vector<int> freeLayers;
    std::uint32_t generation = ContextGeneration();
};

class LayerImage final : public SceneImage {
  public:
    LayerImage(std::shared_ptr<ArrayPage> p, int w, int h, int l)
        : SceneImage(w, h), page(std::move(p)), layer(l)
    {
    }
    // The body runs before the page member is released, so the array still exists here. If this
    // was its last handle, the array's destructor then makes a GL call.
    ~LayerImage() override { page->Give(layer); }
    GLuint TextureId() const override { return page->Id(); }
    bool IsLayer() const override { return true; }
    int Layer() const override { return layer; }

  private:
    std::shared_ptr<ArrayPage> page;
    int layer;
};

// Arrays with room left. An array lives as long as one of its layers is in use.
std::vector<std::weak_ptr<ArrayPage>>& Pages()
{
    static std::vector<std::weak_ptr<ArrayPage>> pages;
    return pages;
}

} // namespace

SceneImage::SceneImage(int w, int h) : width(w), height(h), generation(ContextGeneration())
{
    static std::uint64_t made = 0;
    // Counting starts at 1, which leaves 0 for surfaces without a picture, as the renderer's
    // Collect uses it.
    serial = ++made;
}

std::shared_ptr<const SceneImage>
SceneImage::Single(int w, int h, std::span<const std::uint8_t> rgba, TextureOptions options)
{
    CheckSize(w, h, rgba);
    return std::make_shared<SingleImage>(Texture::FromRgba(w, h, rgba, options));
}

std::size_t SceneImage::ArrayBytes()
{
    std::size_t bytes = 0;
    // Expired entries can linger until the next call to Layered; lock() gives null for them and
    // they add nothing.
    for (const auto& weak : Pages())
        if (auto page = weak.lock())
            bytes += page->Bytes();
    return bytes;
}

int SceneImage::ArrayLayersInUse()
{
    int layers = 0;
    for (const auto& weak : Pages())
        if (auto page = weak.lock())
            layers += page->InUse();
    return layers;
}

std::shared_ptr<const SceneImage>
SceneImage::Layered(int w, int h, std::span<const std::uint8_t> rgba, TextureOptions options)
{
    CheckSize(w, h, rgba);
    auto& pages = Pages();
    // Besides keeping the list short, this lets the loop below use the result of lock() without a
    // null check.
    std::erase_if(pages, [](const std::weak_ptr<ArrayPage>& p) { return p.expired(); });
    std::shared_ptr<ArrayPage> page;
    for (const auto& weak : pages) {
        auto candidate = weak.lock();
        if (candidate->Fits(w, h, options)) {
            page = std::move(candidate);
            break;
        }
    }
    // With equal size and options, the first eight live pictures fill one array and a ninth starts
    // another.
    if (!page) {
        page = std::make_shared<ArrayPage>(w, h, options);
        pages.push_back(page);
    }
    // The layer must be taken before the next line moves page away and leaves it null.
    int layer = page->Take(rgba);
    return std::make_shared<LayerImage>(std::move(page), w, h, layer);
}

} // namespace gfx
