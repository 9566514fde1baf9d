/*
 * Sends texture requests through one replaceable maker, which at first just keeps a copy of the
 * pixels.
 */
#include "art/Texture.h"

namespace art {

namespace {

TexturePtr KeepPixels(const Pixels& px, const Sampling& how)
{
    return std::make_shared<PixelTexture>(px, how);
}

TextureMaker& Maker()
{
    static TextureMaker maker = KeepPixels;
    return maker;
}

} // namespace

void UseTextureMaker(TextureMaker make)
{
    // Calling an empty function would throw, so it selects the default.
    Maker() = make ? std::move(make) : KeepPixels;
}

TexturePtr MakeTexture(const Pixels& px, const Sampling& how)
{
    return Maker()(px, how);
}

} // namespace art
