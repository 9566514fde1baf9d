// The one OpenGL ES 3.0 header of the project, and the few checks every GL user needs.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// Not in gl3.h: the anisotropic-filtering extension's two names (EXT_texture_filter_anisotropic).
#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif

namespace gfx {

// A GL object could not be made (a shader that does not compile, an incomplete framebuffer):
// a setup bug or a driver that cannot do what the game needs, never ordinary input.
class GlError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Whether the current context offers the extension `name` (e.g.
// "GL_EXT_texture_filter_anisotropic").
bool HasExtension(std::string_view name);

// Throws GlError naming `what` if the GL error flag is set; clears every pending error.
void CheckGl(const char* what);

// The context's version and renderer strings, for messages.
std::string ContextDescription();

// Which context the GL objects made now belong to. A browser can take the context away and
// give another in its place (a phone's GPU reset); the host then raises the generation, and
// what outlives the old context (the 3D table, art's textures) makes its objects again from
// what it kept on the CPU the next time it needs them. A desktop context is never replaced.
std::uint32_t ContextGeneration();
// The host's context was replaced: everything made before belongs to a context that is gone.
void ContextReplaced();

} // namespace gfx
