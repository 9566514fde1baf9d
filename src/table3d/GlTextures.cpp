#include "table3d/GlTextures.h"

#include "art/CardTex.h"

namespace table3d {

GlArtTexture::GlArtTexture(std::shared_ptr<const gfx::SceneImage> image)
    : art::Texture(image->Width(), image->Height()), Image(std::move(image))
{
}

namespace {

art::TexturePtr MakeGl(const art::Pixels& px, const art::Sampling& how)
{
    gfx::TextureOptions options;
    options.Filtering = how.Mipmaps ? gfx::Filter::Bilinear : gfx::Filter::Linear;
    options.Wrapping = how.Clamp ? gfx::Wrap::Clamp : gfx::Wrap::Repeat;
    options.Anisotropy = static_cast<float>(how.Anisotropy);
    // art's pixels are stored bottom row first, so row 0 lands at t = 0, the picture's
    // bottom, which is where the unit quad puts texture coordinate 0.
    const bool cardSized = px.W == art::CardTex::W && px.H == art::CardTex::H;
    auto image = cardSized ? gfx::SceneImage::Layered(px.W, px.H, px.Bytes(), options)
                           : gfx::SceneImage::Single(px.W, px.H, px.Bytes(), options);
    return std::make_shared<GlArtTexture>(std::move(image));
}

} // namespace

void UseGlTextures()
{
    art::UseTextureMaker(MakeGl);
    art::CardTex::Forget();
}

std::shared_ptr<const gfx::SceneImage> SceneImageOf(const art::TexturePtr& texture)
{
    auto gl = std::dynamic_pointer_cast<const GlArtTexture>(texture);
    return gl ? gl->Image : nullptr;
}

} // namespace table3d
