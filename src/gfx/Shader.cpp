/*
 * Turns a pair of GLSL sources into a linked GL program and owns it until it is replaced, moved
 * from or destroyed. Init compiles the two stages, links them and only then swaps the result in;
 * failures come out as GlError carrying the driver's log. The program is stored with the
 * generation of its context, which Release compares before it deletes anything.
 */
#include "gfx/Shader.h"

#include <utility>
#include <vector>

namespace gfx {

namespace {

std::string InfoLog(GLuint object, bool isProgram)
{
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing zero and is 0 when there is no log. The one zeroed
    // byte kept in that case makes the result an empty string.
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    return std::string(log.data());
}

GLuint Compile(GLenum stage, std::string_view source, const std::string& name)
{
    GLuint shader = glCreateShader(stage);
    if (shader == 0)
        throw GlError("shader " + name +
                      ": cannot create a shader object (no current GL context?)");
    // A string_view need not end in a zero, so GL gets the length as well.
    const char* text = source.data();
    GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        std::string log = InfoLog(shader, false);
        glDeleteShader(shader);
        throw GlError("shader " + name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                      " does not compile: " + log);
    }
    return shader;
}

} // namespace

Shader::~Shader()
{
    Release();
}

Shader::Shader(Shader&& other) noexcept
    : program(std::exchange(other.program, 0)), generation(other.generation),
      name(std::move(other.name))
{
}

Shader& Shader::operator=(Shader&& other) noexcept
{
    if (this != &other) {
        Release();
        program = std::exchange(other.program, 0);
        generation = other.generation;
        name = std::move(other.name);
    }
    return *this;
}

// A program of a context since replaced went with it, and GL, unlike for other objects, takes
// the deletion of a program name it does not know for an error.
void Shader::Release()
{
    if (program != 0 && generation == ContextGeneration())
        glDeleteProgram(program);
    program = 0;
}

void Shader::Init(std::string_view programName, std::string_view vertexSource,
                  std::string_view fragmentSource)
{
    name = programName;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, name);
    GLuint fs = 0;
    try {
        fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name);
    } catch (...) {
        // Nothing else owns the vertex stage yet, so it has to go here before the error travels
        // on.
        glDeleteShader(vs);
        throw;
    }
    GLuint linked = glCreateProgram();
    glAttachShader(linked, vs);
    glAttachShader(linked, fs);
    glLinkProgram(linked);
    // The program keeps what it needs; the stages can go now.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(linked, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        std::string log = InfoLog(linked, true);
        glDeleteProgram(linked);
        throw GlError("shader " + name + " does not link: " + log);
    }
    // The old program goes only once the new one has linked, so a failed second Init leaves it
    // usable, though under the new name. Release compares the old generation, so the new one must
    // be stored after it.
    Release();
    program = linked;
    generation = ContextGeneration();
}

void Shader::Use() const
{
    if (program == 0)
        throw GlError("shader " + (name.empty() ? std::string("(unnamed)") : name) +
                      " used before Init()");
    glUseProgram(program);
}

GLint Shader::Uniform(const char* uniformName) const
{
    // The lookup does not need the program to be current, but glUniform does, so call Use before
    // setting values.
    return glGetUniformLocation(program, uniformName);
}

} // namespace gfx
