// Generated fixed-function programmes: the key built from device state, the text for
// typical keys, and that every generated pair compiles and links on Mesa.
#include "Runtime/GfxDevice/opengles/FixedFunctionShaderGLES.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "platform/egl/GLESApi.h"
#include "platform/egl/GLESContext.h"
#include "platform/egl/GLESDisplay.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RenderingRequired.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Combiner words: replace with the texture, modulate texture by previous.
constexpr uint32_t kReplaceTexture = (1u << 16);
// The word is 0x10100. It differs from kReplaceTexture only by the 1 in bits 8 to 15, and the text
// tests below expect that to turn (texture) alone into (texture) * (prev).
constexpr uint32_t kModulateTexturePrevious = (1u << 16) | (0u) | (1u << 8);

// Vertex colour is switched on so that the key does not get kConstantColor; every other member
// keeps its default. Tests take a copy and change only what they are about.
FixedFunctionInputsGLES PlainState()
{
    FixedFunctionInputsGLES state;
    state.hasVertexColor = true;
    return state;
}

bool Contains(const std::string& text, const std::string& piece)
{
    return text.find(piece) != std::string::npos;
}

TEST(FixedFunctionKey, BuildsFromDeviceState)
{
    FixedFunctionInputsGLES state = PlainState();
    state.lighting = true;
    state.lightCount = 2;
    state.lightTypes[0] = kLightDirectional;
    state.lightTypes[1] = kLightDirectional;
    state.textureCount = 1;
    state.units[0].colorCombiner = kModulateTexturePrevious;
    state.units[0].alphaCombiner = kModulateTexturePrevious;
    state.units[0].dimension = kTexDimCUBE;
    // Unit 0 is the only unit in use, so the cube texture and the non-identity matrix should each
    // show up as bit 0, giving 1 for cubeBits and 1 for texCoordFlags.
    state.units[0].identityMatrix = false;
    state.alphaFunc = kFuncAlways;
    state.primitiveType = kPrimitivePoints;
    const FixedFunctionStateGLES key = MakeFixedFunctionState(state, kFogExp);
    EXPECT_EQ(key.stageCount, 1);
    EXPECT_EQ(key.lightCount, 2);
    // Each light takes four bits, the first light lowest: two directional lights give 1 and 1, and
    // the six places without a light read F.
    EXPECT_EQ(key.lightTypes, 0xFFFFFF11u);
    EXPECT_EQ(key.cubeBits, 1);
    EXPECT_EQ(key.texCoordFlags, 1u);
    EXPECT_EQ(key.fogMode, kFogExp);
    // kFuncAlways rejects nothing, so it is stored as 0, while kFuncGreater further down is stored
    // as it stands.
    EXPECT_EQ(key.alphaTestFunc, 0);
    EXPECT_EQ(key.flags, FixedFunctionStateGLES::kLighting | FixedFunctionStateGLES::kAllLightsDirectional |
                             FixedFunctionStateGLES::kPointSize);

    // The same state is reused with lightCount still 2, which shows that switching lighting off
    // alone brings the key's light count to 0 and drops both lighting flags.
    state.lighting = false;
    state.hasVertexColor = false;
    state.alphaFunc = kFuncGreater;
    const FixedFunctionStateGLES unlit = MakeFixedFunctionState(state, kFogDisabled);
    EXPECT_EQ(unlit.lightCount, 0);
    EXPECT_EQ(unlit.flags, FixedFunctionStateGLES::kConstantColor | FixedFunctionStateGLES::kPointSize);
    EXPECT_EQ(unlit.alphaTestFunc, kFuncGreater);
    // Different keys must be ordered in exactly one direction and a key must not be less than
    // itself; an ordered container relies on both.
    EXPECT_TRUE(FixedFunctionProgramLess(unlit, key) != FixedFunctionProgramLess(key, unlit));
    EXPECT_FALSE(FixedFunctionFragmentLess(key, key));
}

TEST(FixedFunctionText, PlainStateOnlyTransformsAndPassesColour)
{
    const FixedFunctionStateGLES key = MakeFixedFunctionState(PlainState(), 0);
    const std::string vs = GenerateFixedFunctionVertexShader(key, 200);
    const std::string fs = GenerateFixedFunctionFragmentShader(key, 200);
    EXPECT_TRUE(Contains(vs, "    gl_Position = glstate_matrix_mvp * _glesVertex;\n"));
    EXPECT_TRUE(Contains(vs, "    v_color = vertexColor;\n"));
    EXPECT_TRUE(Contains(vs, "attribute lowp vec4 _glesColor;\n"));
    // With no texture unit in use, no texture coordinate may be passed on, and the fragment text
    // hands the interpolated colour straight to the output.
    EXPECT_FALSE(Contains(vs, "v_texCoord"));
    EXPECT_FALSE(Contains(vs, "#version"));
    EXPECT_TRUE(Contains(fs, "    gl_FragColor = color;\n"));
    EXPECT_FALSE(Contains(fs, "discard"));
}

TEST(FixedFunctionText, CombinerLinesAndAlphaTests)
{
    FixedFunctionInputsGLES state = PlainState();
    state.textureCount = 2;
    // Unit 0 has the same word for colour and alpha, so one rgba line is expected. Unit 1 has two
    // different words, so its rgb and a are expected as separate lines.
    state.units[0].colorCombiner = state.units[0].alphaCombiner = kReplaceTexture;
    state.units[1].colorCombiner = kModulateTexturePrevious;
    state.units[1].alphaCombiner = kReplaceTexture;
    state.units[0].dimension = state.units[1].dimension = kTexDim2D;
    struct Case
    {
        int alphaFunc;
        const char* expected;
        bool discards;
    };
    // The test is written as its inverse: kFuncGreater keeps a fragment when alpha is above the
    // reference, so the text discards on <=. kFuncNever discards without a condition, and
    // kFuncAlways and kFuncDisabled leave no discard at all.
    const Case cases[] = {{kFuncAlways, "", false},
                          {kFuncDisabled, "", false},
                          {kFuncNever, "        discard;\n", true},
                          {kFuncGreater, "    if (color.a <=_glesAlphaTestReference)\n        discard;\n", true}};
    for (const Case& c : cases)
    {
        state.alphaFunc = c.alphaFunc;
        const std::string fs = GenerateFixedFunctionFragmentShader(MakeFixedFunctionState(state, 0), 200);
        EXPECT_EQ(Contains(fs, "discard"), c.discards) << c.alphaFunc;
        if (c.discards)
        {
            EXPECT_TRUE(Contains(fs, c.expected)) << fs;
        }
        EXPECT_TRUE(Contains(fs, "        color = (texture).rgba;\n")) << fs;
        EXPECT_TRUE(Contains(fs, "        color.rgb = (texture).rgb * (prev).rgb;\n")) << fs;
        EXPECT_TRUE(Contains(fs, "        color.a = (texture).a;\n")) << fs;
    }
}

// Six point lights go in and the text stops at index 3. The search for light4 would also match a
// uniform such as glstate_light4_attenuation, so neither a call nor a declaration may mention a
// fifth light.
TEST(FixedFunctionText, OnlyFourLightsAreLitButAllAreDeclared)
{
    FixedFunctionInputsGLES state = PlainState();
    state.lighting = true;
    state.lightCount = 6;
    for (int i = 0; i < 6; ++i)
        state.lightTypes[i] = kLightPoint;
    const std::string vs = GenerateFixedFunctionVertexShader(MakeFixedFunctionState(state, 0), 200);
    EXPECT_TRUE(Contains(vs, "uniform vec4 glstate_light3_attenuation;\n"));
    EXPECT_TRUE(Contains(vs, "computePointLight(light3"));
    EXPECT_FALSE(Contains(vs, "light4"));
}

// Keeps an OpenGL ES 2 context current for the test body, because building a programme compiles
// and links through GL.
class FixedFunctionCompile : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!GLES::Initialize(GLES::DisplayKind::kSurfaceless))
            ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start: " << GLES::GetInitializationError();
        m_Context = GLES::Context::Create(GLES::kContextApiGLES2);
        ASSERT_TRUE(m_Context && GLES::Context::SetCurrent(m_Context.get()));
        // No device is created here to fill in the caps, so the attribute limit is set by hand
        // before any programme is generated.
        GetGraphicsCaps().gles.maxVertexAttribs = 16;
    }
    // Runs even when SetUp stopped early, hence the null check. The caches are cleared while the
    // context is still current, since GL calls act on the current context, and the context is
    // released before the fixture destroys it.
    void TearDown() override
    {
        if (m_Context)
        {
            ClearGeneratedShaderCaches();
            GLES::Context::SetCurrent(nullptr);
        }
    }
    std::unique_ptr<GLES::Context> m_Context;
};

TEST_F(FixedFunctionCompile, GeneratedProgrammesLinkForTypicalStates)
{
    FixedFunctionInputsGLES lit = PlainState();
    lit.lighting = true;
    lit.separateSpecular = true;
    lit.colorMaterial = 2;
    // One light of each type brings the code for all three into a single vertex programme.
    lit.lightCount = 3;
    lit.lightTypes[0] = kLightDirectional;
    lit.lightTypes[1] = kLightPoint;
    lit.lightTypes[2] = kLightSpot;
    FixedFunctionInputsGLES textured = PlainState();
    textured.textureCount = 3;
    // Without vertex colour this state covers the constant colour path, together with a cube
    // texture, two kinds of generated coordinates and a texture matrix.
    textured.hasVertexColor = false;
    textured.units[0].colorCombiner = textured.units[0].alphaCombiner = kReplaceTexture;
    textured.units[1].dimension = kTexDimCUBE;
    textured.units[1].texGen = kTexGenCubeReflect;
    textured.units[1].colorCombiner = textured.units[1].alphaCombiner = kModulateTexturePrevious;
    textured.units[2].texGen = kTexGenObject;
    textured.units[2].identityMatrix = false;
    textured.units[2].colorCombiner = (2u << 16) | (5u << 8) | (1u << 24);
    textured.units[2].alphaCombiner = kReplaceTexture;
    textured.alphaFunc = kFuncLess;
    FixedFunctionInputsGLES sphere = PlainState();
    sphere.textureCount = 1;
    sphere.units[0].texGen = kTexGenSphereMap;
    sphere.units[0].colorCombiner = sphere.units[0].alphaCombiner = (1u << 16) | (6u << 8);

    // The four states give four different keys and between them use no fog and each of the three
    // fog modes.
    const struct
    {
        const char* name;
        FixedFunctionInputsGLES state;
        int fog;
    } cases[] = {{"plain", PlainState(), 0}, {"lit", lit, kFogLinear}, {"textured", textured, kFogExp2},
                 {"sphere", sphere, kFogExp}};
    // Captures what is logged while programmes are built, so that a failed link can print its
    // cause with the case name.
    LogCapture log;
    for (const auto& c : cases)
    {
        const FixedFunctionStateGLES key = MakeFixedFunctionState(c.state, c.fog);
        FixedFunctionProgramGLES* program = GetFixedFunctionProgramGLES(key);
        ASSERT_NE(program, nullptr);
        EXPECT_NE(program->GetGLProgram(), 0u) << c.name << "\n" << log.Text();
        EXPECT_EQ(GetFixedFunctionProgramGLES(key), program) << "cached";
    }
    // Each key was looked up twice, so a count of 4 shows that the second lookups added nothing.
    // It also needs the cache to be empty when the test starts.
    EXPECT_EQ(GetGeneratedProgramCount(), 4);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(GlslSections, NestedConditionalsStayInTheirBlock)
{
    // The section is cut out of the text passed in, along with its #ifdef and closing #endif. The
    // inner #if X is not evaluated; its #endif only closes the nested level, so the section runs
    // on to include c.
    std::string text = "shared\n#ifdef VERTEX\na\n#if X\nb\n#endif\nc\n#endif\nmiddle\n#ifdef FRAGMENT\nf\n#endif\n";
    EXPECT_EQ(ExtractShaderSection(text, "VERTEX"), "\na\n#if X\nb\n#endif\nc\n");
    EXPECT_EQ(ExtractShaderSection(text, "FRAGMENT"), "\nf\n");
    EXPECT_EQ(text, "shared\n\nmiddle\n\n");
    // A section without its closing #endif gives an empty result and leaves the text as it was. A
    // name that does not occur gives an empty result too.
    std::string unterminated = "#ifdef VERTEX\nno end\n";
    EXPECT_EQ(ExtractShaderSection(unterminated, "VERTEX"), "");
    EXPECT_EQ(unterminated, "#ifdef VERTEX\nno end\n");
    EXPECT_EQ(ExtractShaderSection(unterminated, "FRAGMENT"), "");
}
} // namespace
