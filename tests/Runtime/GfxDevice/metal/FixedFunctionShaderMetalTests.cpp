// The Metal fixed-function generator: whole texts for a table of keys against golden
// files, the pieces that depend on single key fields, and the uniform layouts.
#include "Runtime/GfxDevice/metal/FixedFunctionShaderMetal.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
// Combiner words: scale in bits 24-31, first source 16-17 (operand 18-23), operation
// 8-15, second source 0-1 (operand 2-7); bit 15 selects the three-source forms.
constexpr uint32_t Combiner(int op, int src0, int mod0, int src1, int mod1, int scale = 1)
{
    // The fields are joined without masking, so arguments must fit: sources 0 to 3, operands 0 to
    // 63, and operations below 128, since a higher one would set bit 15 and select the
    // three-source form.
    return uint32_t(scale) << 24 | uint32_t(mod0) << 18 | uint32_t(src0) << 16 | uint32_t(op) << 8 |
           uint32_t(mod1) << 2 | uint32_t(src1);
}
constexpr int kPrev = 0, kTexture = 1, kConstant = 2, kPrimary = 3;
// Operation 1 multiplies its two sources. The word works out as 1 << 24 | 1 << 16 | 1 << 8 =
// 0x01010100.
constexpr uint32_t kModulateTexture = Combiner(1, kTexture, 0, kPrev, 0);

// Starts from all zeros, so each test sets just the fields it is about and no field is left
// undefined.
FixedFunctionStateMetal EmptyKey()
{
    FixedFunctionStateMetal key;
    std::memset(&key, 0, sizeof(key));
    return key;
}

std::string GoldenPath(const std::string& name)
{
    // Without the variable the path is relative to the working directory, so the tests then have
    // to run from the source root.
    const char* root = std::getenv("ZZ_SOURCE_DIR");
    return std::string(root != nullptr ? root : ".") + "/tests/Runtime/GfxDevice/metal/golden/" + name + ".metal";
}

bool Contains(const std::string& text, const std::string& piece)
{
    return text.find(piece) != std::string::npos;
}

// A key together with a name that serves twice: as the golden file's base name and as the suffix
// of the test's name.
struct GoldenCase
{
    const char* name;
    FixedFunctionStateMetal key;
};

GoldenCase UnlitTextured()
{
    FixedFunctionStateMetal key = EmptyKey();
    key.stageCount = 1;
    key.colorCombiners[0] = key.alphaCombiners[0] = kModulateTexture;
    return {"UnlitTexturedVertexColor", key};
}

GoldenCase LitPointLights()
{
    FixedFunctionStateMetal key = EmptyKey();
    key.flags = FixedFunctionStateMetal::kLighting | FixedFunctionStateMetal::kColorMaterialAmbientDiffuse |
                FixedFunctionStateMetal::kConstantColor | kFFMetalNormalInput;
    key.lightCount = 2;
    // Light types take four bits per light: 2 for light 0 and 2 for light 1 give 0x22.
    key.lightTypes = 2u | 2u << 4;
    return {"LitPointLightsColorMaterial", key};
}

GoldenCase DirectionalSpecularFog()
{
    FixedFunctionStateMetal key = EmptyKey();
    // The directional flag summarises the light types and has to agree with them: the single light
    // below has type 1, not the type 2 of the point lights.
    key.flags = FixedFunctionStateMetal::kLighting | FixedFunctionStateMetal::kSpecular |
                FixedFunctionStateMetal::kAllLightsDirectional | kFFMetalNormalInput;
    key.lightCount = 1;
    key.lightTypes = 1u;
    key.fogMode = 1;
    key.stageCount = 1;
    // The last argument is the scale, so this stage yields twice the product of the constant
    // colour and the previous result.
    key.colorCombiners[0] = key.alphaCombiners[0] = Combiner(1, kConstant, 0, kPrev, 0, 2);
    return {"DirectionalSpecularLinearFog", key};
}

GoldenCase ProjectedAndCube()
{
    FixedFunctionStateMetal key = EmptyKey();
    key.stageCount = 2;
    key.texGenModes[0] = 2;
    // Two bits per stage: the value 1 for stage 0 and for stage 1 gives 5. The cube bits further
    // down use one bit per stage, so 2 there means stage 1.
    key.texCoordFlags = 1u | 1u << 2;
    key.colorCombiners[0] = key.alphaCombiners[0] = kModulateTexture;
    key.texGenModes[1] = 4;
    key.cubeBits = 2;
    // Colour and alpha differ on purpose here, which makes the generator write them as separate
    // expressions for the stage.
    key.colorCombiners[1] = Combiner(2, kTexture, 0, kPrev, 0);
    key.alphaCombiners[1] = Combiner(0, kPrev, 1, kPrev, 0);
    key.alphaTestFunc = 5;
    key.fogMode = 3;
    return {"ProjectedCubeAlphaTestExp2Fog", key};
}

GoldenCase SphereMapAndDot3()
{
    FixedFunctionStateMetal key = EmptyKey();
    key.stageCount = 2;
    key.texGenModes[0] = 1;
    // Stage 0 holds 1 and stage 1 holds 3 in their two-bit fields, 13 in total.
    key.texCoordFlags = 1u | 3u << 2;
    key.colorCombiners[0] = key.alphaCombiners[0] = Combiner(0, kTexture, 0, kPrev, 0);
    key.colorCombiners[1] = Combiner(6, kTexture, 0, kPrimary, 2, 4);
    // Lerp (three-source form 0) of texture and previous by the constant colour's alpha.
    key.alphaCombiners[1] = Combiner(0, kTexture, 0, kPrev, 0) | 0x8000u | uint32_t(kConstant) << 8;
    key.fogMode = 2;
    return {"SphereMapTransformDot3ExpFog", key};
}

class FixedFunctionGolden : public ::testing::TestWithParam<GoldenCase>
{
};

// With the update variable set, the test writes the file and skips, so a run that replaced the
// golden text is not counted as a pass. Both streams are binary because newline translation would
// break the exact comparison on some platforms.
TEST_P(FixedFunctionGolden, TextMatchesGolden)
{
    const GoldenCase& c = GetParam();
    const std::string text = GenerateFixedFunctionSource(c.key);
    const std::string path = GoldenPath(c.name);
    if (std::getenv("ZZ_UPDATE_GOLDEN") != nullptr)
    {
        std::ofstream(path, std::ios::binary) << text;
        GTEST_SKIP() << "wrote " << path;
    }
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file.good()) << path;
    std::stringstream golden;
    golden << file.rdbuf();
    EXPECT_EQ(text, golden.str());
    // The whole text is the two halves with their headers.
    const std::string header = "#include <metal_stdlib>\nusing namespace metal;\n";
    // Each half can be compiled alone and so carries the header itself. Cutting it off by length
    // leaves the header once in the expected text; a change to the header or to the separator
    // comments has to be made here as well.
    EXPECT_EQ(text,
              header + "\n\n/* Vertex Program */\n\n" + GenerateFixedFunctionVertexSource(c.key).substr(header.size()) +
                  "\n\n/* Fragment Shader */\n\n" + GenerateFixedFunctionFragmentSource(c.key).substr(header.size()));
}

INSTANTIATE_TEST_SUITE_P(Keys, FixedFunctionGolden,
                         ::testing::Values(UnlitTextured(), LitPointLights(), DirectionalSpecularFog(),
                                           ProjectedAndCube(), SphereMapAndDot3()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

// The constant-colour flag swaps the source of the vertex colour: the attribute disappears and
// ff_color is read in its place. With the ambient and diffuse colour material on, that colour then
// scales the ambient term.
TEST(FixedFunctionShaderMetal, LightingWithoutVertexColourReadsTheUniformColour)
{
    const std::string vertex = GenerateFixedFunctionVertexSource(LitPointLights().key);
    EXPECT_FALSE(Contains(vertex, "float4 color [[attribute("));
    EXPECT_TRUE(Contains(vertex, "\tfloat3 normal [[attribute(1)]];\n"));
    EXPECT_TRUE(Contains(vertex, "\tfloat4 vertexColor = mtl_u.ff_color;\n"));
    EXPECT_TRUE(Contains(
        vertex, "\tfloat3 color = mtl_u.mat_emission.rgb + vertexColor.rgb * mtl_u.lightmodel_ambient.rgb;\n"));
    EXPECT_TRUE(Contains(vertex, "\tcolor += computePointLight(light1, eyePosition, eyeNormal, mat);\n"));
    EXPECT_TRUE(Contains(vertex, "    float4 eyePosition  = mtl_u.mv * mtl_i.pos;\n"));

    // Lighting without colour material reads no colour at all, not even the uniform one.
    FixedFunctionStateMetal plain = LitPointLights().key;
    // The complement is computed as an int, hence the cast back to the 16 bits of the flags.
    plain.flags &=
        uint16_t(~(FixedFunctionStateMetal::kColorMaterialAmbientDiffuse | FixedFunctionStateMetal::kConstantColor));
    EXPECT_FALSE(Contains(GenerateFixedFunctionVertexSource(plain), "vertexColor"));
}

TEST(FixedFunctionShaderMetal, OnlyStagesThatReadTheirTextureGetCoordinates)
{
    FixedFunctionStateMetal key = EmptyKey();
    key.stageCount = 2;
    // Stage 0 combines the constant and the primary colour, so it never samples. Its texture and
    // sampler stay in the fragment signature, but the coordinate and the sample call must be gone.
    key.colorCombiners[0] = key.alphaCombiners[0] = Combiner(1, kConstant, 0, kPrimary, 0);
    key.colorCombiners[1] = key.alphaCombiners[1] = kModulateTexture;
    const std::string vertex = GenerateFixedFunctionVertexSource(key);
    const std::string fragment = GenerateFixedFunctionFragmentSource(key);
    EXPECT_FALSE(Contains(vertex, "texcoord0"));
    // The stage keeps its own number in the name while the attribute index is 2, so the two
    // numbers must not be taken for the same thing.
    EXPECT_TRUE(Contains(vertex, "\tfloat3 texcoord1 [[attribute(2)]];\n"));
    EXPECT_TRUE(Contains(fragment, "\ttexture2d<float> tex0 [[texture(0)]], sampler smp0 [[sampler(0)]],\n"));
    EXPECT_FALSE(Contains(fragment, "tex0.sample"));
    EXPECT_TRUE(Contains(fragment, "\t\tfloat4 texture = tex1.sample(smp1, mtl_i.texcoord1.xy);\n"));
    EXPECT_TRUE(FixedFunctionStageUsesTexture(key, 1));
    EXPECT_FALSE(FixedFunctionStageUsesTexture(key, 0));
}

// Eight is the largest stage count used here, so index 7 catches a member list or a loop that ends
// one stage early.
TEST(FixedFunctionShaderMetal, AllEightStagesHaveTheirConstantColour)
{
    FixedFunctionStateMetal key = EmptyKey();
    key.stageCount = 8;
    for (int i = 0; i < 8; ++i)
        key.colorCombiners[i] = key.alphaCombiners[i] = Combiner(1, kConstant, 0, kPrev, 0);
    const std::string fragment = GenerateFixedFunctionFragmentSource(key);
    EXPECT_TRUE(Contains(fragment, "\tfloat4\ttextureEnvColor7;\n"));
    EXPECT_TRUE(Contains(fragment, "        color = (mtl_u.textureEnvColor7).rgba * (prev).rgba;\n"));
}

// The function names the condition for keeping a pixel, and the shader must discard on its
// opposite. Function 5 keeps alpha greater than the reference, so the text tests for <=. Functions
// 0 and 8 need no test at all, which the null entries stand for.
TEST(FixedFunctionShaderMetal, AlphaTestDiscardsOnTheNegatedComparison)
{
    const struct
    {
        int function;
        const char* expected;
    } cases[] = {
        {0, nullptr},
        {1, "        discard_fragment();\n"},
        {2, "    if(color.a >= mtl_u.alphaTestReference.a)\n"},
        {3, "    if(color.a != mtl_u.alphaTestReference.a)\n"},
        {4, "    if(color.a > mtl_u.alphaTestReference.a)\n"},
        {5, "    if(color.a <= mtl_u.alphaTestReference.a)\n"},
        {6, "    if(color.a == mtl_u.alphaTestReference.a)\n"},
        {7, "    if(color.a < mtl_u.alphaTestReference.a)\n"},
        {8, nullptr},
    };
    for (const auto& c : cases)
    {
        FixedFunctionStateMetal key = EmptyKey();
        key.alphaTestFunc = uint8_t(c.function);
        const std::string fragment = GenerateFixedFunctionFragmentSource(key);
        if (c.expected == nullptr)
            EXPECT_FALSE(Contains(fragment, "discard_fragment")) << c.function;
        else
            EXPECT_TRUE(Contains(fragment, c.expected)) << c.function;
    }
}

// An unknown operation is logged, and the stage falls back to white, so the generator still
// returns a complete text.
TEST(FixedFunctionShaderMetal, BadCombinersAreReportedAndStillGiveText)
{
    FixedFunctionStateMetal key = EmptyKey();
    key.stageCount = 1;
    key.colorCombiners[0] = key.alphaCombiners[0] = Combiner(12, kPrev, 0, kPrev, 0);
    LogCapture log;
    std::string fragment = GenerateFixedFunctionFragmentSource(key);
    EXPECT_TRUE(log.Contains("Error: Unknown combiner operation 12"));
    EXPECT_TRUE(Contains(fragment, "        color = float4(1.0);\n"));
}

// The offsets follow from the member sizes. Twelve matrices of 64 bytes come first, with texture
// matrix 7 at 256 + 7 * 64 = 704, and end at 768. Then 41 vectors of 16 bytes reach 768 + 656 =
// 1424, the buffer size, which puts the last vector at 1408.
TEST(FixedFunctionShaderMetal, UniformLayoutsPlaceEveryMember)
{
    RegisterBuiltinShaderPropertyNames();
    GpuProgramParameters vertex;
    GpuProgramParameters fragment;
    BuildFixedFunctionUniformLayouts(vertex, fragment);
    ASSERT_EQ(vertex.GetConstantBuffers().size(), 1u);
    EXPECT_EQ(vertex.GetConstantBuffers()[0].size, 1424);
    EXPECT_EQ(vertex.GetConstantBuffers()[0].nameID, PropertyNameToID("ffpMtlVProgUniform"));
    // Matrices are built-in instance matrices, written per draw.
    const BuiltinShaderParamIndices& builtins = vertex.GetBuiltinParams();
    EXPECT_EQ(builtins.mat[kShaderInstanceMatMVP].location, 0);
    EXPECT_EQ(builtins.mat[kShaderInstanceMatMV].location, 64);
    EXPECT_EQ(builtins.mat[kShaderInstanceMatInvTransMV].location, 128);
    EXPECT_EQ(builtins.mat[kShaderInstanceMatNormalMatrix].location, 192);
    EXPECT_EQ(builtins.mat[kShaderInstanceMatTexture7].location, 704);
    // A built-in matrix that the layout does not contain keeps location -1.
    EXPECT_EQ(builtins.mat[kShaderInstanceMatM].location, -1);
    // The 41 vectors follow from 768 on, in member order.
    const auto& values = vertex.GetConstantBuffers()[0].valueParams;
    ASSERT_EQ(values.size(), 41u);
    // Both start at -1, so a name that is absent from the list fails the checks below.
    int fogColor = -1, lightAtten7 = -1;
    for (const auto& p : values)
    {
        if (p.nameID == PropertyNameToID("_glesFogColor"))
            fogColor = p.index;
        if (p.nameID == PropertyNameToID("zozez_LightAtten7"))
            lightAtten7 = p.index;
    }
    EXPECT_EQ(fogColor, 768);
    EXPECT_EQ(lightAtten7, 1408);
    ASSERT_EQ(fragment.GetConstantBuffers().size(), 1u);
    EXPECT_EQ(fragment.GetConstantBuffers()[0].size, kFFMetalFragmentUniformSize);
    const auto& fragmentValues = fragment.GetConstantBuffers()[0].valueParams;
    ASSERT_EQ(fragmentValues.size(), 9u);
    for (const auto& p : fragmentValues)
    {
        if (p.nameID == PropertyNameToID("_glesAlphaTestReference"))
        {
            // The ninth vector, after eight others of 16 bytes: 8 * 16 = 128.
            EXPECT_EQ(p.index, 128);
        }
    }
}

// Two keys share a cached programme when neither orders before the other, so the tests ask both
// ways round. A field that an ordering left out although its programme reads it would make two
// different keys share one text.
TEST(FixedFunctionShaderMetal, CacheOrderingsIgnoreWhatAProgramDoesNotRead)
{
    FixedFunctionStateMetal lit = LitPointLights().key;
    FixedFunctionStateMetal unlit = lit;
    unlit.flags = 0;
    unlit.lightCount = 0;
    // The fragment programme does not depend on lighting; the vertex programme does.
    EXPECT_FALSE(FixedFunctionFragmentLessMetal(lit, unlit) || FixedFunctionFragmentLessMetal(unlit, lit));
    EXPECT_TRUE(FixedFunctionVertexLessMetal(lit, unlit) || FixedFunctionVertexLessMetal(unlit, lit));
    FixedFunctionStateMetal other = lit;
    other.alphaTestFunc = 5;
    EXPECT_TRUE(FixedFunctionFragmentLessMetal(lit, other) || FixedFunctionFragmentLessMetal(other, lit));
}
} // namespace
