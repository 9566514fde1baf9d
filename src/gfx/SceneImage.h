// Pictures that scene materials sample: a texture of their own, or one layer of an array
// shared by every picture of the same size, so that many different cards draw in one call.
#pragma once

#include "gfx/Gl.h"
#include "gfx/Texture.h"

#include <cstdint>
#include <memory>
#include <span>

namespace gfx {

class SceneImage {
  public:
    // A picture of its own: for one-off images (the logo).
    static std::shared_ptr<const SceneImage>
    Single(int width, int height, std::span<const std::uint8_t> rgba, TextureOptions options = {});
    // A layer of a texture array shared with the other layered pictures of this size and
    // sampling. The layer is given back when the last handle goes. For pictures that come
    // in numbers (card faces and backs).
    static std::shared_ptr<const SceneImage>
    Layered(int width, int height, std::span<const std::uint8_t> rgba, TextureOptions options = {});

    virtual ~SceneImage() = default;
    SceneImage(const SceneImage&) = delete;
    SceneImage& operator=(const SceneImage&) = delete;

    // The GL texture to bind: a GL_TEXTURE_2D, or a GL_TEXTURE_2D_ARRAY when IsLayer.
    virtual GLuint TextureId() const = 0;
    virtual bool IsLayer() const = 0;
    // The layer within the array (0 for a picture of its own).
    virtual int Layer() const = 0;

    int Width() const { return width; }
    int Height() const { return height; }
    // Different for every picture ever made: a layer handed back and filled again shows
    // another picture under the same texture and layer.
    std::uint64_t Serial() const { return serial; }
    // Whether the picture is on the context in use: one made on a context since replaced is
    // gone, and must be made again from its pixels.
    bool OnCurrentContext() const { return generation == ContextGeneration(); }

    // Layers an array holds; pictures beyond that start another array (another batch).
    static constexpr int LayersPerArray = 8;
    // GL memory of the arrays that hold layered pictures now, every layer counted.
    static std::size_t ArrayBytes();
    // Layers that hold a picture now, over every array.
    static int ArrayLayersInUse();

  protected:
    SceneImage(int w, int h);

  private:
    int width, height;
    std::uint64_t serial;
    std::uint32_t generation;
};

} // namespace gfx
