// The scene renderer's GLSL sources: the lit pass and the shadow map's depth pass.
#pragma once

#include <array>
#include <string>

namespace gfx::sceneshader {

// The lit shader's uKind takes the values of gfx::Shading; both programs read a batch's
// picture as uTexMode says.
enum TexMode { NoTexture = 0, PlainTexture = 1, ArrayLayer = 2 };

// Lights the lit shader takes at once.
inline constexpr int MaxLights = 4;

// Instance attributes (both programs): rows 0..2 of the model matrix at locations 3..5,
// colour at 6, extra (x: texture layer, y: 1 when shadows fall on it) at 7.
extern const std::string LitVertex;
// The lit fragment program in three forms. Only the cut-out one drops texels and only the
// overlay one tests the kept depth: a program that can discard loses the early depth test,
// and with it a software rasteriser's way to skip hidden fragments.
enum class LitProgram { Solid, CutOut, Overlay };
// What a lit program is made for: the kind of each of the frame's lights, in order, and the
// one whose shadow map is bound (-1 for none). A loop over lights of kinds unknown until it
// runs costs a software rasteriser every branch of every light at every fragment.
struct LightSetup {
    int Count = 0;
    std::array<bool, MaxLights> Spot{};
    int Shadow = -1;
    bool operator==(const LightSetup&) const = default;
};
std::string LitFragment(LitProgram program, const LightSetup& lights);
// The fragment program (with LitVertex) that smooths a picture already lit with one sample a
// pixel: drawn multisampled over the same scene, each opaque surface takes its colour from
// that picture where the picture shows it, at this pixel or the next one, instead of being
// lit again. The cut-out form drops texels as the lit one does.
// `shadedAtCentre`: the driver is known to shade a multisampled pixel once, at its centre,
// with the centre's depth.
std::string SmoothFragment(bool cutOut, bool shadedAtCentre);
extern const std::string DepthVertex;
extern const char* const DepthFragment;
// The depth pass of casters without a picture: nothing to drop, so the early depth test holds.
extern const char* const SolidDepthFragment;

} // namespace gfx::sceneshader
