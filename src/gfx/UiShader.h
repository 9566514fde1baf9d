// The UI painter's GLSL sources.
#pragma once

namespace gfx::uishader {

// The kinds of quad the shader draws (the instance's Move.z).
enum Kind { Box = 0, Glyph = 1, Picture = 2 };

extern const char* const VertexSource;
extern const char* const FragmentSource;

} // namespace gfx::uishader
