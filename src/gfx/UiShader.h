// The UI painter's GLSL sources.
#pragma once

#include <string>

namespace gfx::uishader {

// The fragment programs, one per kind of quad (a box with a visible border apart), each in
// two forms: with the test against the quad's clip, and without it for quads outside any
// clip (a software rasteriser runs the test's code for every fragment, wanted or not, and
// it costs as much as a box).
enum class Program { Box, BorderedBox, Glyph, Picture };
inline constexpr int ProgramCount = 4;
inline constexpr int VariantCount = 2 * ProgramCount;
constexpr int Variant(Program program, bool clipped)
{
    return static_cast<int>(program) + (clipped ? ProgramCount : 0);
}

// Each program's own vertex stage reads only the instance attributes it needs.
std::string VertexSource(Program program);
std::string FragmentSource(Program program, bool clipped);

} // namespace gfx::uishader
