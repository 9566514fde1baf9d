// Art's textures on the GPU: the maker the game installs once its GL context exists.
#pragma once

#include "art/Texture.h"
#include "gfx/SceneImage.h"

#include <memory>

namespace table3d {

// An art texture that lives on the GPU as a scene image.
class GlArtTexture final : public art::Texture {
  public:
    explicit GlArtTexture(std::shared_ptr<const gfx::SceneImage> image);
    bool Alive() const override { return Image->OnCurrentContext(); }
    const std::shared_ptr<const gfx::SceneImage> Image;
};

// Makes every later art texture a GL one (card-sized pictures share layered arrays, so a
// table of different cards draws in a few calls) and drops the textures art kept so far,
// which were pixels only. The GL context must be current whenever a texture is made.
void UseGlTextures();

// The scene image behind an art texture; null for one that is only pixels (no GL: tests).
std::shared_ptr<const gfx::SceneImage> SceneImageOf(const art::TexturePtr& texture);

} // namespace table3d
