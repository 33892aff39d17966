// Metal GPU programmes: kinds and entry points, compile failures, fog variants built
// once per mode, and parameter values written into the constant block.
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/Runtime/GfxDevice/metal/MetalTestSupport.h"

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/Image/HalfConversion.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
using GpuProgramMetalTest = MetalDeviceTest;

// CreateMetalGpuProgram hands over ownership through a raw pointer, so the result goes straight
// into a unique_ptr. The static_cast is unchecked and gives the tests GetKind, GetFunction and the
// fog variant calls.
std::unique_ptr<GpuProgramMetal> Create(const std::string& text)
{
    return std::unique_ptr<GpuProgramMetal>(static_cast<GpuProgramMetal*>(CreateMetalGpuProgram(text)));
}

TEST_F(GpuProgramMetalTest, TheHeaderLineGivesTheKindAndTheSourceStartsAfterIt)
{
    auto vertex = Create(kTestVertexProgram);
    auto fragment = Create(kTestFragmentProgram);
    EXPECT_EQ(vertex->GetKind(), GpuProgramMetal::kVertex);
    EXPECT_EQ(vertex->GetProgramType(), kGpuProgramMetalVS);
    EXPECT_EQ(fragment->GetKind(), GpuProgramMetal::kFragment);
    ASSERT_TRUE(vertex->IsSupported());
    ASSERT_TRUE(vertex->GetFunction(0));
    // The first ten characters of the source are already the include, so the metal_vs line and its
    // line break were cut off before compiling.
    EXPECT_EQ(vertex->GetFunction(0)->source.compare(0, 10, "#include <"), 0);

    std::string other = kTestFragmentProgram;
    // Overwrites the eight-character tag at the start of the text with one that names no kind. The
    // programme is still made, as a fragment programme.
    other.replace(0, 8, "metal_xx");
    EXPECT_EQ(Create(other)->GetKind(), GpuProgramMetal::kFragment);
}

TEST_F(GpuProgramMetalTest, FailuresMarkTheProgrammeUnsupportedWithTheReasons)
{
    // Creating the programme compiles it, so the capture has to exist before Create runs.
    LogCapture log;
    auto noEntry = Create("metal_vs\nvertex float4 otherMain() { return 0; }\n");
    EXPECT_FALSE(noEntry->IsSupported());
    EXPECT_TRUE(log.Contains("Metal: Failed to get shader entry point 'xlatMtlMain'"));

    // Drops the messages of the first failure, so the checks below can be met only by the second
    // one.
    log.Clear();
    auto broken = Create("metal_fs\n#error missing semicolon\nfragment half4 xlatMtlMain() {}\n");
    EXPECT_FALSE(broken->IsSupported());
    EXPECT_TRUE(log.Contains("Compilation failed\nmissing semicolon\n\n"));
    EXPECT_TRUE(log.Contains("fragment half4 xlatMtlMain() {}\n")); // the source follows

    // Generated programmes without their entry are not made at all.
    EXPECT_EQ(CreateMetalProgramFromSource(GpuProgramMetal::kVertex, "vertex void x() {}", "ffpMtlVProgMain"), nullptr);
}

TEST_F(GpuProgramMetalTest, FogVariantsArePatchedAndCompiledOncePerMode)
{
    auto vertex = Create(kTestVertexProgram);
    // Forgets the compile done by Create. The counts below then cover the fog variants alone.
    ClearLog();
    const MTLFunctionRef linear = vertex->GetFunctionForFog(1);
    ASSERT_TRUE(linear);
    EXPECT_NE(linear, vertex->GetFunction(0));
    // The second request for mode 1 returns the stored function, which is why the library count
    // stays at 1.
    EXPECT_EQ(vertex->GetFunctionForFog(1), linear);
    EXPECT_EQ(CountCalls("device.newLibraryWithSource"), 1);
    const std::string& patched = linear->source;
    EXPECT_NE(patched.find("struct metalFogStruct { float4 fogParams; };\nvertex xlatMtlShaderOutput"),
              std::string::npos);
    // The fog argument goes directly behind the stage input and ahead of the uniforms, at buffer
    // 6. The draw code has to bind the fog entry at the same index.
    EXPECT_NE(patched.find("(xlatMtlShaderInput _mtl_i [[stage_in]], constant metalFogStruct& _mtl_fog [[buffer(6)]], "
                           "constant xlatMtlShaderUniform& _mtl_u"),
              std::string::npos);
    EXPECT_NE(patched.find("  float4 gl_Position [[position]];\n  half fogVar;\n};"), std::string::npos);
    // The factor is computed just before the return, when gl_Position has its final value, and
    // saturate keeps it within 0..1.
    EXPECT_NE(patched.find("  _mtl_o.fogVar = saturate (_mtl_fog.fogParams.z * _mtl_o.gl_Position.z + "
                           "_mtl_fog.fogParams.w);\nreturn _mtl_o;"),
              std::string::npos);

    const MTLFunctionRef exp = vertex->GetFunctionForFog(2);
    const MTLFunctionRef exp2 = vertex->GetFunctionForFog(3);
    EXPECT_NE(exp, exp2);
    // Mode 3 squares the exponent and mode 2 does not. This line is what tells the two sources
    // apart.
    EXPECT_NE(exp2->source.find("_patchFog = _patchFog * _patchFog;"), std::string::npos);
    EXPECT_EQ(exp->source.find("_patchFog = _patchFog * _patchFog;"), std::string::npos);
    // Three libraries in total: linear, exp and exp2. Mode 0 below adds none, because it is the
    // unpatched function.
    EXPECT_EQ(CountCalls("device.newLibraryWithSource"), 3);
    EXPECT_EQ(vertex->GetFunctionForFog(0), vertex->GetFunction(0));

    // The fragment patch is the same for every mode but is kept per mode.
    auto fragment = Create(kTestFragmentProgram);
    ClearLog();
    const MTLFunctionRef f1 = fragment->GetFunctionForFog(1);
    const MTLFunctionRef f2 = fragment->GetFunctionForFog(2);
    EXPECT_EQ(f1->source, f2->source);
    EXPECT_NE(f1->source.find("constant metalFogStruct& _mtl_fog [[buffer(1)]], "), std::string::npos);
    // A fogVar of 1 keeps the fragment's own colour and 0 gives the pure fog colour. The vertex
    // patch must therefore produce 1 where there is no fog.
    EXPECT_NE(f1->source.find("  _mtl_o._glesFragData_0.rgb = mix (_mtl_fog.fogColor.rgb, _mtl_o._glesFragData_0.rgb, "
                              "_mtl_i.fogVar);\n"),
              std::string::npos);
    EXPECT_EQ(CountCalls("device.newLibraryWithSource"), 2);
}

TEST_F(GpuProgramMetalTest, AVariantThatCannotBePatchedFallsBackOnceAndForAll)
{
    std::string text = kTestVertexProgram;
    // 31 is the length of the text being replaced. The renamed member still compiles, but the
    // vertex patch has no gl_Position to work from.
    text.replace(text.find("float4 gl_Position [[position]]"), 31, "float4 pos [[position]]");
    auto vertex = Create(text);
    ASSERT_TRUE(vertex->IsSupported());
    ClearLog();
    EXPECT_EQ(vertex->GetFunctionForFog(2), vertex->GetFunction(0));
    EXPECT_EQ(vertex->GetFunctionForFog(2), vertex->GetFunction(0));
    // The mask has one bit per fog mode, so a failure in mode 2 sets 1 << 2, which is 4. No
    // library was requested, so the variant was given up before compiling.
    EXPECT_EQ(vertex->GetFailedFogVariants(), 1u << 2);
    EXPECT_EQ(CountCalls("device.newLibraryWithSource"), 0);
}

TEST_F(GpuProgramMetalTest, ParameterValuesAreStoredInTheirDeclaredTypes)
{
    GpuProgramParameters layout;
    // The 64-byte block holds _Color at 0..15, _Counts at 16..23, _Flags from 24 and _Tint at
    // 32..39.
    layout.AddConstantBuffer(PropertyNameToID("xlatMtlShaderUniform"), 64, 0);
    layout.AddVectorParam(0, kShaderParamFloat, 4, "_Color", 0, nullptr);
    layout.AddVectorParam(16, kShaderParamInt, 2, "_Counts", 0, nullptr);
    layout.AddVectorParam(24, kShaderParamBool, 2, "_Flags", 0, nullptr);
    layout.AddVectorParam(32, kShaderParamHalf, 4, "_Tint", 0, nullptr);
    // The parameter buffer holds 16 bytes per vector, in the same order.
    const float values[16] = {0.25f, 0.5f, 0.75f, 1.0f, 3.9f, -2.7f, 0, 0, 0.5f, 0.0f, 0, 0, 1.0f, 0.5f, 2.0f, -1.0f};
    auto fragment = Create(kTestFragmentProgram);
    // The pool needs a finished layout before values are written. Stage 2 is the fragment stage
    // and gets the 64 bytes declared above.
    Device().GetConstantBufferPool().BeginBlock();
    Device().GetConstantBufferPool().AddStage(2, 64);
    Device().GetConstantBufferPool().EndLayout();
    fragment->WriteParameters(layout, reinterpret_cast<const uint8_t*>(values), nullptr);
    const uint8_t* block = Device().GetConstantBufferPool().StageData(2);
    float color[4];
    std::memcpy(color, block, 16);
    EXPECT_EQ(color[2], 0.75f);
    int32_t counts[2];
    std::memcpy(counts, block + 16, 8);
    // Floats become ints by dropping the fraction: 3.9 gives 3 and -2.7 gives -2, not -3.
    EXPECT_EQ(counts[0], 3);
    EXPECT_EQ(counts[1], -2);
    // A bool takes one byte and is 1 for a value other than zero, so 0.5 is stored as 1 and not
    // cut down to 0.
    EXPECT_EQ(block[24], 1);
    EXPECT_EQ(block[25], 0);
    uint16_t tint[4];
    std::memcpy(tint, block + 32, 8);
    // Halves are packed two bytes apart, so the second component sits at byte 34 of the block.
    EXPECT_EQ(tint[1], ConvertFloatToHalf(0.5f));
    EXPECT_EQ(tint[3], ConvertFloatToHalf(-1.0f));
}
} // namespace
