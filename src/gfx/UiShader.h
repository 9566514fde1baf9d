// The UI painter's GLSL sources.
#pragma once

#include <string>

namespace gfx::uishader {

// The kinds of quad the shader draws (the instance's Move.z).
enum Kind { Box = 0, Glyph = 1, Picture = 2 };

// The fragment programs, one per kind of quad (a box with a visible border apart).
enum class Program { Box, BorderedBox, Glyph, Picture };
inline constexpr int ProgramCount = 4;

extern const char* const VertexSource;
std::string FragmentSource(Program program);

} // namespace gfx::uishader
