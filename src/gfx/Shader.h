// One linked GL program from a vertex and a fragment shader (`#version 300 es` sources).
#pragma once

#include "gfx/Gl.h"

#include <string>
#include <string_view>

namespace gfx {

// A shader program. Made empty, compiled and linked once by Init; using it before Init is a
// bug and throws. Attribute locations come from `layout(location = n)` in the sources.
class Shader {
  public:
    Shader() = default;
    ~Shader();
    Shader(Shader&& other) noexcept;
    Shader& operator=(Shader&& other) noexcept;
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Compiles and links; throws GlError with the driver's log, naming `name`, on failure.
    void Init(std::string_view name, std::string_view vertexSource,
              std::string_view fragmentSource);
    bool IsReady() const { return program != 0; }

    // Makes this the current program.
    void Use() const;
    // The location of a uniform, -1 if the program has none of that name (the driver may drop
    // unused ones, so -1 is not an error; glUniform ignores it).
    GLint Uniform(const char* uniformName) const;
    GLuint Id() const { return program; }

  private:
    void Release();

    GLuint program = 0;
    std::uint32_t generation = 0; // of the context the program was linked on
    std::string name;
};

} // namespace gfx
