/*
 * Queries the current GL context, turns GL's error flags into exceptions, and counts context
 * replacements, so that a number stored beside GL objects can be compared with the current one.
 */
#include "gfx/Gl.h"

#include <cstdio>

namespace gfx {

namespace {

std::uint32_t generation = 0;

} // namespace

bool HasExtension(std::string_view name)
{
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* ext =
            reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (ext && name == ext)
            return true;
    }
    return false;
}

void CheckGl(const char* what)
{
    GLenum first = glGetError();
    if (first == GL_NO_ERROR)
        return;
    // GL may hold several error flags and each call clears one. Draining them keeps old errors
    // from being blamed on the next check; only the first is reported.
    while (glGetError() != GL_NO_ERROR) {
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(first));
    throw GlError(std::string(what) + ": GL error " + code);
}

std::string ContextDescription()
{
    auto text = [](GLenum which) {
        const auto* s = reinterpret_cast<const char*>(glGetString(which));
        return std::string(s ? s : "?");
    };
    return text(GL_VERSION) + " (" + text(GL_RENDERER) + ")";
}

std::uint32_t ContextGeneration()
{
    return generation;
}

void ContextReplaced()
{
    ++generation;
}

} // namespace gfx
