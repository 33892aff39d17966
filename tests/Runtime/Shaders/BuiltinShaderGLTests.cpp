// The built-in shader sources under data/shaders, and the shipped ones of data/assets/shaders,
// on the real OpenGL ES 3 and 2 devices: every keyword variant of every pass's program
// (shadow casters included) compiles and links, and the built-in shaders draw
// what the engine relies on: the error shader magenta, the blit copy its source texture
// texel for texel, and each pass of the clear shader writes the colour exactly when its
// colour bit is set.
#include "tests/Runtime/GfxDevice/opengles/gles20/GLES20TestContext.h"
#include "tests/Runtime/GfxDevice/opengles/gles30/GLES30TestContext.h"

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderBuilder.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLang/ParserPass.h"
#include "Runtime/Shaders/ShaderLang/ParserProgram.h"
#include "Runtime/Shaders/ShaderLang/ParserShader.h"
#include "Runtime/Shaders/ShaderLang/ShaderErrors.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/Runtime/Shaders/ShaderTestSupport.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace ShaderLang;
namespace fs = std::filesystem;

namespace builtin_shader_gl
{
// Builds shader sources on a real OpenGL ES device and checks them in two ways: by comparing
// compiled variants with the parsed ones, and by drawing a quad and reading pixels back. The
// helpers are templates over the device context, so RunOnDevice puts both devices through the same
// four checks in order. BuildForDevice supplies the shader in each, along with the problems it
// met. The drawing checks share one sequence: begin a frame, clear, load the matrices, apply a
// pass, draw, read back and end the frame. The target is a small square, and sample positions are
// derived from its side.
constexpr int kTargetSize = 16;

std::string ShaderFolder()
{
    return TestSourceDir() + "/data/shaders";
}

std::string AssetShaderFolder()
{
    return TestSourceDir() + "/data/assets/shaders";
}

// A file that cannot be opened gives empty text rather than an error, so the failure shows up when
// the shader is built.
std::string ReadText(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// file is a name in data/shaders or a full path.
std::unique_ptr<RuntimeShader> BuildForDevice(GfxDevice& device, const std::string& file, std::string& problems,
                                              std::unique_ptr<ParserShader>* parsedOut = nullptr)
{
    // A slash marks a full path, as the directory scan supplies; a bare name is looked up in
    // data/shaders.
    const std::string text = ReadText(file.find('/') != std::string::npos ? file : ShaderFolder() + "/" + file);
    ShaderErrors errors;
    std::unique_ptr<ParserShader> parsed;
    auto shader = ParseAndBuildShader(text.data(), text.size(), device.GetRenderer(), errors, parsed);
    // The parsed form is handed over even when no shader was built, and only if the caller asked
    // for it.
    if (parsedOut != nullptr)
        *parsedOut = std::move(parsed);
    // Errors are appended whether or not a shader came out, so a caller can demand a build without
    // complaints and not just a non-null result.
    for (const ShaderError& error : errors)
        problems += "line " + std::to_string(error.line) + ": " + error.message + "\n";
    if (shader)
        shader->PostLoad();
    return shader;
}

// Allows a difference of 2 per channel for rounding, so 253 passes for 255 and 252 does not. Alpha
// is not compared.
bool Near(const uint8_t* p, int r, int g, int b)
{
    return std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2;
}

std::string Describe(const uint8_t* p)
{
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," + std::to_string(p[3]);
}

// The unit square over the whole target, as the engine's blits and clears set it up.
void LoadUnitSquare(GfxDevice& device)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    Matrix4x4f projection;
    // With an identity view the visible depth runs from z = 1 down to z = -100. The quads at 0.1
    // lie inside it, and the clear test's quad at -100 lies on the far plane.
    projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    device.SetProjectionMatrix(projection.GetPtr());
    device.SetViewMatrix(identity.GetPtr());
    device.SetWorldMatrix(identity.GetPtr());
}

void ClearTarget(GfxDevice& device)
{
    const float black[4] = {0, 0, 0, 1};
    // Colour, depth and stencil are all reset, so what an earlier draw left cannot decide the next
    // result.
    device.Clear(kClearColor | kClearDepth | kClearStencil, black, 1.0f, 0);
}

// One quad over the unit square with texture coordinates 0..1, in the given colour.
void DrawUnitQuad(GfxDevice& device, float r, float g, float b, float a, float z)
{
    device.ImmediateBegin(kPrimitiveQuads);
    device.ImmediateColor(r, g, b, a);
    // The coordinate is set before the vertex it belongs to. Each corner has texture coordinates
    // equal to its position, so the texture lies upright over the target.
    device.ImmediateTexCoordAll(0, 0, 0);
    device.ImmediateVertex(0, 0, z);
    device.ImmediateTexCoordAll(0, 1, 0);
    device.ImmediateVertex(0, 1, z);
    device.ImmediateTexCoordAll(1, 1, 0);
    device.ImmediateVertex(1, 1, z);
    device.ImmediateTexCoordAll(1, 0, 0);
    device.ImmediateVertex(1, 0, z);
    device.ImmediateEnd();
}

template <typename Context> void ExpectEveryShaderCompiles(Context& gles)
{
    std::vector<std::string> files;
    // Both folders are scanned instead of using a list of names, so a newly added .shader file is
    // covered at once.
    for (const std::string& folder : {ShaderFolder(), AssetShaderFolder()})
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".shader")
                files.push_back(entry.path().string());
    // Without this an empty scan would run no iteration and pass.
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        std::string problems;
        std::unique_ptr<ParserShader> parsed;
        auto shader = BuildForDevice(gles.Device(), file, problems, &parsed);
        EXPECT_TRUE(problems.empty()) << problems;
        ASSERT_TRUE(shader) << problems;
        ASSERT_TRUE(parsed);
        ASSERT_GT(shader->GetSubShaderCount(), 0);
        // No subshader was dropped, so the active one has its parsed counterpart.
        ASSERT_EQ(shader->GetSubShaderCount(), int(parsed->subShaders.size()));
        const SubShader& subShader = shader->GetActiveSubShader();
        // Only the active subshader is checked on the device; its index picks the matching entry
        // in the parsed list.
        const auto& parsedPasses = parsed->subShaders[size_t(shader->m_ActiveSubShaderIndex)]->passes;
        ASSERT_GT(subShader.GetValidPassCount(), 0);
        // Equal counts mean no pass was dropped, which lets p index both lists.
        ASSERT_EQ(subShader.GetValidPassCount(), int(parsedPasses.size()));
        for (int p = 0; p < subShader.GetValidPassCount(); ++p)
        {
            SCOPED_TRACE(testing::Message() << "pass " << p);
            // The cast below is valid only for a normal pass, so the kind is checked first.
            ASSERT_EQ(parsedPasses[size_t(p)]->kind, ParserPassKind::Normal);
            const auto& parsedPass = static_cast<const ParserPass&>(*parsedPasses[size_t(p)]);
            ASSERT_TRUE(parsedPass.programs[1]);
            // Variants for native shadow samplers are left out on a device without them.
            ShaderKeywordSet native;
            native.Enable(GetShaderKeywordIndex("SHADOWS_NATIVE"));
            size_t variants = 0;
            for (const auto& parsedSub : parsedPass.programs[1]->subPrograms)
                if (GetGraphicsCaps().hasNativeShadowMap || (parsedSub->keywordMask & native.GetMask()) == 0)
                    ++variants;
            ASSERT_GE(variants, 1u);
            // A variant that fails to compile or link is dropped when added: every parsed
            // keyword variant the device can use must still be there, compiled, and be the
            // one its keywords pick.
            Program* program = subShader.GetPass(p)->m_State.programs[1];
            ASSERT_NE(program, nullptr);
            ASSERT_EQ(size_t(program->GetSubProgramCount()), variants);
            for (int v = 0; v < program->GetSubProgramCount(); ++v)
            {
                SCOPED_TRACE(testing::Message() << "variant " << v);
                const GpuProgram* gpu = program->GetSubProgram(v)->GetGpuProgram();
                ASSERT_NE(gpu, nullptr);
                EXPECT_TRUE(gpu->IsSupported());
                // Asking with a variant's own keywords must return that very variant, not a near
                // match.
                EXPECT_EQ(program->FindBestSubProgram(program->GetKeywordSet(v)), program->GetSubProgram(v));
            }
        }
    }
}

template <typename Context> void ExpectErrorShaderDrawsMagenta(Context& gles)
{
    std::string problems;
    auto shader = BuildForDevice(gles.Device(), kDefaultShaderResourceName, problems);
    ASSERT_TRUE(shader) << problems;
    GfxDevice& device = gles.Device();
    PropertySheet* sheet = shader->CreatePropertySheet();
    device.BeginFrame();
    ClearTarget(device);
    LoadUnitSquare(device);
    shader->GetActiveSubShader().GetPass(0)->ApplyPass(0, sheet, nullptr);
    // The quad is green, so magenta pixels can only come from the shader and not from the vertex
    // colour.
    DrawUnitQuad(device, 0, 1, 0, 1, 0.1f);
    const std::vector<uint8_t> pixels = gles.ReadBack();
    // Samples one pixel in from each corner, at 1 and 14 of 16, to show that the quad covers the
    // whole target.
    for (int y : {1, kTargetSize - 2})
        for (int x : {1, kTargetSize - 2})
            EXPECT_TRUE(Near(gles.Pixel(pixels, x, y), 255, 0, 255))
                << x << "," << y << ": " << Describe(gles.Pixel(pixels, x, y));
    device.EndFrame();
    // The sheet is held by a plain pointer, so it has to be released by hand.
    sheet->Release();
}

template <typename Context> void ExpectBlitCopyDrawsItsSource(Context& gles)
{
    std::string problems;
    auto shader = BuildForDevice(gles.Device(), "Internal-BlitCopy.shader", problems);
    ASSERT_TRUE(shader) << problems;
    GfxDevice& device = gles.Device();
    // 2 x 2 texels, bottom row first: red, green / blue, white; the quad's colour must not tint it.
    const uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const TextureID id = device.CreateTextureID();
    // Nearest filtering and clamping keep neighbouring texels from mixing, so each quarter of the
    // target shows one texel's exact colour.
    device.SetTextureParams(id, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false, 0);
    device.UploadTexture2D(id, kTexDim2D, texels, sizeof(texels), 2, 2, RGBA32, 1, 0, 0, 0, 0);
    FakeShaderTexture texture(kTexDim2D, id, 2, 2);
    PropertySheet* sheet = shader->CreatePropertySheet();
    // The sheet receives the address of a local object, which stays alive until after the sheet is
    // released below.
    sheet->SetTexture(PropertyNameToID("_MainTex"), &texture);

    device.BeginFrame();
    ClearTarget(device);
    LoadUnitSquare(device);
    shader->GetActiveSubShader().GetPass(0)->ApplyPass(0, sheet, nullptr);
    // Half grey at half alpha would darken or blend the result if the shader used the vertex
    // colour.
    DrawUnitQuad(device, 0.5f, 0.5f, 0.5f, 0.5f, 0.1f);
    const std::vector<uint8_t> pixels = gles.ReadBack();
    // The samples fall at 4 and 12 of 16, in the middle of each quarter and well away from the
    // texel border at 8.
    const int low = kTargetSize / 4;
    const int high = kTargetSize * 3 / 4;
    const struct
    {
        int x, y, r, g, b;
    } expected[] = {{low, low, 255, 0, 0}, {high, low, 0, 255, 0}, {low, high, 0, 0, 255}, {high, high, 255, 255, 255}};
    for (const auto& e : expected)
        EXPECT_TRUE(Near(gles.Pixel(pixels, e.x, e.y), e.r, e.g, e.b))
            << e.x << "," << e.y << ": " << Describe(gles.Pixel(pixels, e.x, e.y));
    device.EndFrame();
    sheet->Release();
    // The texture goes last, after the frame that drew with it has ended and the sheet is
    // released.
    device.DeleteTexture(id);
}

template <typename Context> void ExpectClearPassesWriteColourOnlyWithTheColourBit(Context& gles)
{
    std::string problems;
    auto shader = BuildForDevice(gles.Device(), kClearShaderResourceName, problems);
    ASSERT_TRUE(shader) << problems;
    // Three clear bits give eight combinations, one pass for each.
    ASSERT_EQ(shader->GetActiveSubShader().GetValidPassCount(), 8);
    GfxDevice& device = gles.Device();
    PropertySheet* sheet = shader->CreatePropertySheet();
    // n is both the pass index and the set of clear bits that pass stands for.
    for (int n = 0; n < 8; ++n)
    {
        device.BeginFrame();
        // The target returns to black before each pass; otherwise the blue of one pass could
        // remain where the next must write no colour.
        ClearTarget(device);
        LoadUnitSquare(device);
        shader->GetActiveSubShader().GetPass(n)->ApplyPass(0, sheet, nullptr);
        // Where the clear draws its quad: at the far plane of this projection.
        DrawUnitQuad(device, 0, 0, 1, 1, -100.0f);
        const std::vector<uint8_t> pixels = gles.ReadBack();
        const uint8_t* p = gles.Pixel(pixels, kTargetSize / 2, kTargetSize / 2);
        // Pass 0 has no bits set and must leave the target black; pass 7 has all three and must
        // turn it blue.
        const int blue = (n & kClearColor) != 0 ? 255 : 0;
        EXPECT_TRUE(Near(p, 0, 0, blue)) << "pass " << n << ": " << Describe(p);
        device.EndFrame();
    }
    sheet->Release();
}

// The checks run on one started device. A fatal assertion returns only from the helper it is in,
// so a failing check does not keep the later ones from running.
template <typename Context> void RunOnDevice(const char* cacheTag)
{
    Context gles;
    std::string whyNot;
    // Start explains a failure in whyNot, and that reason goes into the message.
    if (!gles.Start(kTargetSize, kTargetSize, MakeTestTempDir(cacheTag), whyNot))
        ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start: " << whyNot;
    // Declared after the context, so it is destroyed first, while the device still exists.
    ShaderGlobalsScope globals;
    {
        SCOPED_TRACE("compile");
        ExpectEveryShaderCompiles(gles);
    }
    {
        SCOPED_TRACE("error shader");
        ExpectErrorShaderDrawsMagenta(gles);
    }
    {
        SCOPED_TRACE("blit copy");
        ExpectBlitCopyDrawsItsSource(gles);
    }
    {
        SCOPED_TRACE("clear");
        ExpectClearPassesWriteColourOnlyWithTheColourBit(gles);
    }
}

TEST(BuiltinShaderGL, OpenGLES3DeviceCompilesAndDrawsTheBuiltinShaders)
{
    // The tag names the temporary folder given to the context, so the two devices do not share
    // one.
    RunOnDevice<GLES30TestContext>("builtin-shaders-gles3");
}

TEST(BuiltinShaderGL, OpenGLES2DeviceCompilesAndDrawsTheBuiltinShaders)
{
    RunOnDevice<GLES20TestContext>("builtin-shaders-gles2");
}
} // namespace builtin_shader_gl
