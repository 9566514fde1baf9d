/*
 * Checks the GL wrappers against a real context: textures keep their bytes, bad sizes and broken
 * shaders throw GlError, and framebuffers read back top row first. Each test makes sure of the
 * shared context before it creates any GL object.
 */
#include "GlTestContext.h"

#include "gfx/Framebuffer.h"
#include "gfx/Shader.h"
#include "gfx/Texture.h"

#include <gtest/gtest.h>

using testgl::EnsureContext;

TEST(Texture, PixelsReadBackAsUploadedAndTheCallersTargetStaysBound)
{
    EnsureContext();
    // An odd width: rows are not 4-byte aligned, which a wrong unpack alignment would skew.
    const int w = 3, h = 2;
    std::vector<std::uint8_t> pixels;
    // The 24 bytes run from 0 to 23 * 11 = 253, all different and without wrapping, so a swapped
    // channel or row shows up.
    for (int i = 0; i < w * h * 4; ++i)
        pixels.push_back(static_cast<std::uint8_t>(i * 11));
    for (gfx::Filter filter : {gfx::Filter::Nearest, gfx::Filter::Trilinear}) {
        gfx::Texture tex = gfx::Texture::FromRgba(w, h, pixels, {filter, gfx::Wrap::Clamp, 4});
        gfx::Framebuffer target(8, 8);
        // Reading a texture back may need a framebuffer of its own, so this one is bound first and
        // must still be bound afterwards.
        target.Bind();
        EXPECT_EQ(gfx::ReadTexturePixels(tex), pixels);
        GLint bound = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), target.Id());
    }
}

TEST(Texture, RefusesAPixelArrayOfTheWrongLength)
{
    EnsureContext();
    // One byte short of the 16 that a 2 x 2 RGBA picture needs.
    std::vector<std::uint8_t> tooFew(2 * 2 * 4 - 1);
    EXPECT_THROW(gfx::Texture::FromRgba(2, 2, tooFew), gfx::GlError);
    EXPECT_THROW(gfx::Texture::Blank(0, 4, gfx::PixelFormat::R8), gfx::GlError);
}

TEST(Shader, ReportsWhatFailedToCompileAndRefusesUseBeforeInit)
{
    EnsureContext();
    gfx::Shader unused;
    EXPECT_THROW(unused.Use(), gfx::GlError);

    gfx::Shader broken;
    try {
        broken.Init("probe", "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n",
                    "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = "
                    "nonsense; }\n");
        FAIL() << "a fragment shader with an undeclared name compiled";
    } catch (const gfx::GlError& e) {
        std::string what = e.what();
        // The message must name the program, the stage and the driver's complaint about the
        // offending word.
        EXPECT_NE(what.find("probe"), std::string::npos) << what;
        EXPECT_NE(what.find("fragment"), std::string::npos) << what;
        EXPECT_NE(what.find("nonsense"), std::string::npos) << what;
    }
    EXPECT_FALSE(broken.IsReady());
}

TEST(Framebuffer, ReadsRowsTopFirstWithAndWithoutMultisampling)
{
    for (int samples : {0, 4}) {
        SCOPED_TRACE(samples);
        // GL counts rows from the bottom: the scissor below covers the frame's top 4 rows.
        testgl::Frame frame = testgl::Render(
            16, 16,
            [] {
                glEnable(GL_SCISSOR_TEST);
                glScissor(0, 12, 16, 4);
                glClearColor(1, 0, 0, 1);
                glClear(GL_COLOR_BUFFER_BIT);
                // The scissor is context state and would also clip the clear in the next round's
                // Render.
                glDisable(GL_SCISSOR_TEST);
            },
            0, 0, 1, 1, samples);
        // Row 1 from the top is GL row 14, inside the scissor's 12 to 15; row 14 is GL row 1 and
        // keeps the blue clear.
        EXPECT_EQ(frame.At(8, 1).R, 255);
        EXPECT_EQ(frame.At(8, 1).B, 0);
        EXPECT_EQ(frame.At(8, 14).R, 0);
        EXPECT_EQ(frame.At(8, 14).B, 255);
    }
}
