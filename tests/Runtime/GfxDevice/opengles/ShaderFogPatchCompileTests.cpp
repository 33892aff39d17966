// Patched GLSL pairs compile, link and fog the colour as intended on Mesa, for
// GLSL ES 1.00 in an OpenGL ES 2 context and GLSL ES 3.00 in an OpenGL ES 3 context.
#include "Runtime/GfxDevice/opengles/ShaderFogPatchGLES.h"

#include "platform/egl/GLESApi.h"
#include "platform/egl/GLESContext.h"
#include "platform/egl/GLESDisplay.h"
#include "tests/support/RenderingRequired.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// One shader pair and the context version it is written for. The texts stay unpatched; the test
// copies them afresh for each mode.
struct ProgramPair
{
    int api;
    const char* vertex;
    const char* fragment;
};

// A quad at depth 0.5 in red; fog parameters below make every fog mode's factor 0.5.
const ProgramPair kPairs[] = {
    {GLES::kContextApiGLES2,
     "#version 100\nattribute vec2 pos;\nvoid main() {\n  gl_Position = vec4(pos, 0.5, 1.0);\n}\n",
     "#version 100\nprecision mediump float;\nvoid main() {\n  gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0);\n}\n"},
    {GLES::kContextApiGLES3,
     "#version 300 es\nin vec2 pos;\nvoid main() {\n  gl_Position = vec4(pos, 0.5, 1.0);\n}\n",
     "#version 300 es\nprecision mediump float;\nout vec4 _glesFragColor;\n"
     "void main() {\n  _glesFragColor = vec4(1.0, 0.0, 0.0, 1.0);\n}\n"},
};

// Returns a shader that the caller must delete, or 0 after deleting it here and appending the
// compiler's message to log. Both stages can share one log string because it is appended to, not
// replaced.
GLuint CompileShader(GLenum type, const std::string& source, std::string& log)
{
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        char buffer[2048] = {};
        glGetShaderInfoLog(shader, sizeof(buffer), nullptr, buffer);
        log += buffer;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Only starts EGL. The context is left to the test, since each pair needs its own version.
class FogPatchCompile : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!GLES::Initialize(GLES::DisplayKind::kSurfaceless))
            ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start, so patched programs are not compiled: "
                         << GLES::GetInitializationError();
    }
};

TEST_F(FogPatchCompile, PatchedProgramsLinkAndFogTheColour)
{
    for (const ProgramPair& pair : kPairs)
    {
        std::unique_ptr<GLES::Context> context = GLES::Context::Create(pair.api);
        ASSERT_TRUE(context) << "no OpenGL ES " << pair.api << " context";
        // Declared after the context, so it is destroyed first and the context is no longer
        // current when it is freed.
        GLES::ScopedCurrentContext current(context.get());

        // A surfaceless display offers no window to draw to, so an 8 x 8 renderbuffer takes the
        // image.
        GLuint renderbuffer = 0, framebuffer = 0;
        glGenRenderbuffers(1, &renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 8, 8);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, 8, 8);

        const float quad[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
        for (int mode = kFogModeNoneGLES; mode <= kFogModeExp2GLES; ++mode)
        {
            for (bool premultiplied : {false, true})
            {
                SCOPED_TRACE(testing::Message() << "API " << pair.api << " mode " << mode << " premultiplied "
                                                << premultiplied);
                // The patch edits both strings in place, so every combination has to start from
                // fresh copies.
                std::string vs = pair.vertex;
                std::string fs = pair.fragment;
                ASSERT_TRUE(PatchShaderFogGLES(vs, fs, mode, premultiplied));

                std::string log;
                GLuint vertex = CompileShader(GL_VERTEX_SHADER, vs, log);
                GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, fs, log);
                ASSERT_TRUE(vertex != 0 && fragment != 0) << log << "\n" << vs << "\n" << fs;
                GLuint program = glCreateProgram();
                glAttachShader(program, vertex);
                glAttachShader(program, fragment);
                // An attribute binding takes effect only at the next link, so it has to come
                // before glLinkProgram.
                glBindAttribLocation(program, 0, "pos");
                glLinkProgram(program);
                GLint linked = 0;
                glGetProgramiv(program, GL_LINK_STATUS, &linked);
                ASSERT_TRUE(linked);

                glUseProgram(program);
                // At depth 0.5, linear gives 1 * 0.5 + 0 = 0.5. Exp gives 2 * 0.5 = 1 and 2^-1 =
                // 0.5; exp2 squares that 1 first and also ends at 0.5. A uniform the linker
                // dropped has location -1, which glUniform4f ignores.
                glUniform4f(glGetUniformLocation(program, "_zozez_FogParams"), 2.0f, 2.0f, 1.0f, 0.0f);
                glUniform4f(glGetUniformLocation(program, "_zozez_FogColor"), 0.0f, 0.0f, 1.0f, 1.0f);
                // Green occurs in neither the quad nor the fog, so a pixel the quad missed would
                // fail the check for zero green.
                glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT);
                glEnableVertexAttribArray(0);
                glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
                glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
                EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

                std::vector<uint8_t> pixels;
                ASSERT_TRUE(GLES::Context::ReadPixels(4, 4, 1, 1, pixels));
                // Without a fog statement the factor is undefined; only the fogged modes have a known colour.
                if (mode != kFogModeNoneGLES)
                {
                    // Half red and half blue fog give 127.5 of 255 in each channel. The
                    // premultiplied form arrives at the same: red * 0.5 plus a fog colour already
                    // scaled to 0.5. The tolerance allows for low precision varyings.
                    EXPECT_NEAR(pixels[0], 128, 4);
                    EXPECT_EQ(pixels[1], 0);
                    EXPECT_NEAR(pixels[2], 128, 4);
                }
                // The programme is still in use, so GL only marks it for deletion and frees it
                // once another one replaces it; the shaders attached to it last as long.
                glDeleteProgram(program);
                glDeleteShader(vertex);
                glDeleteShader(fragment);
            }
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &renderbuffer);
    }
}

} // namespace
