// The built-in shader sources under data/shaders, built on the recording device for the two
// OpenGL ES platforms: every one parses without a problem, keeps the GLSL ES program of the
// asked platform under that platform's header in each pass, and the clear shader's eight
// passes clear what their clear-flag bits name; and the canvas shaders (data/assets/shaders)
// take their depth test from the GUI mode and their stencil and colour mask from the material.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/PassState.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderBuilder.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLang/ParserProgram.h"
#include "Runtime/Shaders/ShaderLang/ParserShader.h"
#include "Runtime/Shaders/ShaderLang/ShaderErrors.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/Runtime/Shaders/ShaderTestSupport.h"
#include "tests/support/RecordingGfxDevice.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace ShaderLang;
namespace fs = std::filesystem;

namespace builtin_shader
{
// Builds the shader sources on a recording device, so parsed programs, pass states and variant
// selection can be checked without drawing. Build and BuildText turn source text into a
// BuiltShader holding the errors, the parsed form and the runtime shader. Tests then compare the
// last two, index by index, or inspect one of them. The canvas test goes further: it applies a
// pass and reads the device states this left in the pass's cache. The fixture keeps the global
// shader state and the recording device in place for each test.
std::string ShaderFolder()
{
    return TestSourceDir() + "/data/shaders";
}

// Returns bare file names without the folder. They are sorted because a directory scan has no
// fixed order, which keeps the order of failures the same between machines.
std::vector<std::string> ShaderFiles()
{
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(ShaderFolder()))
        if (entry.path().extension() == ".shader")
            files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

// Reads in binary so line endings arrive as stored. A missing file yields empty text, which the
// build then has to reject.
std::string ReadText(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Joins the errors one per line for failure messages; no errors give an empty string.
std::string Problems(const ShaderErrors& errors)
{
    std::string text;
    for (const ShaderError& error : errors)
        text += "line " + std::to_string(error.line) + ": " + error.message + "\n";
    return text;
}

// Keeps the parsed form beside the runtime shader so a test can compare what was written with what
// was built. The shader is null when the build failed, so tests assert it before use.
struct BuiltShader
{
    ShaderErrors errors;
    std::unique_ptr<ParserShader> parsed;
    std::unique_ptr<RuntimeShader> shader;
};

// Fills out in place, and runs PostLoad only if there is a shader to run it on. The tests pass a
// new BuiltShader for each build, so errors from one source do not mix with another's.
void BuildText(const std::string& text, int api, BuiltShader& out)
{
    out.shader = ParseAndBuildShader(text.data(), text.size(), api, out.errors, out.parsed);
    if (out.shader)
        out.shader->PostLoad();
}

// Takes a name inside data/shaders; sources in other folders go through BuildText with their own
// path.
void Build(const std::string& file, int api, BuiltShader& out)
{
    BuildText(ReadText(ShaderFolder() + "/" + file), api, out);
}

// A text shorter than the prefix compares as different and gives false, since compare stops at the
// text's end.
bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

class BuiltinShaderTest : public ::testing::Test
{
protected:
    ShaderGlobalsScope globals;
    // Declared after globals, so the device is set up second and torn down first.
    ScopedRecordingGfxDevice device;
};

TEST_F(BuiltinShaderTest, TheShadersTheEngineLoadsByResourceNameHaveSources)
{
    const std::vector<std::string> files = ShaderFiles();
    // The match is on the whole file name with its extension, so the resource names must include
    // ".shader".
    for (const char* name : {kDefaultShaderResourceName, kClearShaderResourceName})
        EXPECT_NE(std::find(files.begin(), files.end(), name), files.end()) << name;
}

TEST_F(BuiltinShaderTest, EveryShaderBuildsEachPassWithTheProgramOfItsOpenGLESPlatform)
{
    struct Platform
    {
        int api;
        const char* header;
        const char* otherHeader; // a text under it would be the other platform's
    };
    // "!!GLES" is itself the start of "!!GLES3", so a GLES3 program would pass the ES 2 check. The
    // ES 2 row therefore also names the header that must not appear; the ES 3 header needs no such
    // exclusion.
    const Platform platforms[] = {
        {kGfxRendererOpenGLES30, "!!GLES3", nullptr},
        {kGfxRendererOpenGLES20, "!!GLES", "!!GLES3"},
    };
    const std::vector<std::string> files = ShaderFiles();
    // An empty list would skip both loops and pass with nothing checked.
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files)
        for (const Platform& platform : platforms)
        {
            SCOPED_TRACE(file + " for renderer " + std::to_string(platform.api));
            BuiltShader built;
            Build(file, platform.api, built);
            EXPECT_TRUE(built.errors.Empty()) << Problems(built.errors);
            ASSERT_TRUE(built.shader) << Problems(built.errors);
            ASSERT_FALSE(built.parsed->name.empty());
            // Equal counts show that no subshader was dropped, so s refers to the same one in both
            // forms. The pass count below does the same for p.
            ASSERT_EQ(built.shader->GetSubShaderCount(), int(built.parsed->subShaders.size()));
            for (size_t s = 0; s < built.parsed->subShaders.size(); ++s)
            {
                const auto& parsedPasses = built.parsed->subShaders[s]->passes;
                const SubShader& subShader = built.shader->GetSubShader(int(s));
                ASSERT_EQ(subShader.GetValidPassCount(), int(parsedPasses.size()));
                for (size_t p = 0; p < parsedPasses.size(); ++p)
                {
                    // The cast that follows is valid only for a normal pass.
                    ASSERT_EQ(parsedPasses[p]->kind, ParserPassKind::Normal) << "pass " << p;
                    const auto& parsedPass = static_cast<const ParserPass&>(*parsedPasses[p]);
                    // Both slots must hold a program, because a pass lacking either would be
                    // incomplete on these platforms.
                    for (int slot : {1, 2})
                    {
                        ASSERT_TRUE(parsedPass.programs[slot]) << "pass " << p << " slot " << slot;
                        // One sub-program per keyword variant, each of this platform.
                        ASSERT_GE(parsedPass.programs[slot]->subPrograms.size(), 1u) << "pass " << p;
                        for (const auto& subProgram : parsedPass.programs[slot]->subPrograms)
                        {
                            const std::string& text = subProgram->text;
                            EXPECT_TRUE(StartsWith(text, platform.header)) << text.substr(0, 20);
                            if (platform.otherHeader != nullptr)
                            {
                                EXPECT_FALSE(StartsWith(text, platform.otherHeader)) << text.substr(0, 20);
                            }
                        }
                    }
                    const Program* vertex = subShader.GetPass(int(p))->m_State.programs[1];
                    ASSERT_NE(vertex, nullptr) << "pass " << p;
                    // Every parsed variant must have become a sub-program; a smaller count would
                    // mean some were dropped during the build.
                    EXPECT_EQ(size_t(vertex->GetSubProgramCount()), parsedPass.programs[1]->subPrograms.size())
                        << "pass " << p;
                }
            }
        }
}

// A depth shadow map made with native shadow-map support compares on lookup, and a plain
// sampler reads such a map undefined: each OpenGL ES 2 program that compares a depth map by
// hand has a twin for "SHADOWS_NATIVE" through the shadow-sampler extension, which the
// engine's native keyword selects.
TEST_F(BuiltinShaderTest, OpenGLES2DepthMapLookupsHaveNativeShadowSamplerTwinsTheNativeKeywordSelects)
{
    ShaderKeywordSet depth;
    // Each set holds a single keyword, so its mask can test for that keyword or add it to another
    // mask.
    depth.Enable(GetShaderKeywordIndex("SHADOWS_DEPTH"));
    ShaderKeywordSet native;
    native.Enable(GetShaderKeywordIndex("SHADOWS_NATIVE"));
    for (const char* file : {"Internal-PrePassLighting.shader", "Internal-PrePassCollectShadows.shader"})
    {
        SCOPED_TRACE(file);
        BuiltShader built;
        Build(file, kGfxRendererOpenGLES20, built);
        ASSERT_TRUE(built.shader) << Problems(built.errors);
        const auto& parsedPasses = built.parsed->subShaders[0]->passes;
        int twins = 0;
        for (size_t p = 0; p < parsedPasses.size(); ++p)
        {
            SCOPED_TRACE(testing::Message() << "pass " << p);
            const auto& subPrograms = static_cast<const ParserPass&>(*parsedPasses[p]).programs[1]->subPrograms;
            const Program* program = built.shader->GetSubShader(0).GetPass(int(p))->m_State.programs[1];
            ASSERT_NE(program, nullptr);
            for (const auto& plain : subPrograms)
            {
                const uint64_t mask = plain->keywordMask;
                // Only depth variants without the native keyword need a twin. Of the masks 0,
                // depth and depth|native, the middle one goes on and the last is the twin it looks
                // for.
                if ((mask & depth.GetMask()) == 0 || (mask & native.GetMask()) != 0)
                    continue;
                EXPECT_EQ(plain->text.find("sampler2DShadow"), std::string::npos);
                const ParserSubProgram* twin = nullptr;
                for (const auto& other : subPrograms)
                    if (other->keywordMask == (mask | native.GetMask()))
                        twin = other.get();
                ASSERT_NE(twin, nullptr) << "no native twin of the variant with keyword mask " << mask;
                EXPECT_NE(twin->text.find("#extension GL_EXT_shadow_samplers : require"), std::string::npos);
                EXPECT_NE(twin->text.find("sampler2DShadow _ShadowMapTexture"), std::string::npos);
                EXPECT_NE(twin->text.find("shadow2D"), std::string::npos);
                ShaderKeywordSet wanted;
                wanted.SetMask(mask | native.GetMask());
                // Having a twin is not enough: the keywords the engine would set must lead to it.
                const SubProgram* chosen = program->FindBestSubProgram(wanted);
                // The keyword set is read by index, so the chosen pointer is turned back into one.
                // If it is not among the program's variants, the index stays -1 and the assertion
                // below stops the test.
                int chosenIndex = -1;
                for (int v = 0; v < program->GetSubProgramCount(); ++v)
                    if (program->GetSubProgram(v) == chosen)
                        chosenIndex = v;
                ASSERT_GE(chosenIndex, 0);
                // Falling back to the plain variant would show here as a mask without the native
                // bit.
                EXPECT_EQ(program->GetKeywordSet(chosenIndex).GetMask(), wanted.GetMask());
                ++twins;
            }
        }
        // If no variant passed the filter, the checks above would not have run at all, so at least
        // one twin is required.
        EXPECT_GT(twins, 0);
    }
}

TEST_F(BuiltinShaderTest, ClearShaderPassNClearsWhatItsClearFlagBitsName)
{
    BuiltShader built;
    Build(kClearShaderResourceName, kGfxRendererOpenGLES30, built);
    ASSERT_TRUE(built.shader) << Problems(built.errors);
    ASSERT_EQ(built.shader->GetSubShaderCount(), 1);
    ASSERT_EQ(built.shader->GetActiveSubShader().GetValidPassCount(), 8);
    const auto& passes = built.parsed->subShaders[0]->passes;
    // The parsed states hold floats. These small whole numbers are exact as floats, so comparing
    // for equality is sound.
    constexpr float kCompareAlways = 8;
    constexpr float kStencilKeep = 0;
    constexpr float kStencilZero = 1;
    for (int n = 0; n < 8; ++n)
    {
        SCOPED_TRACE("pass " + std::to_string(n));
        // n serves as pass index and clear-bit set at once, so each expected state follows from
        // one bit of n.
        const auto& pass = static_cast<const ParserPass&>(*passes[size_t(n)]);
        // The depth test must pass whatever the buffer holds, or old depth values could keep parts
        // of the target from being cleared.
        EXPECT_EQ(pass.zTest.value, kCompareAlways);
        // 15 has four bits set, one per colour channel; without the colour bit the mask is 0 and
        // nothing is written to colour.
        EXPECT_EQ(pass.colorMask.value, (n & kClearColor) != 0 ? 15.0f : 0.0f);
        EXPECT_EQ(pass.zWrite.value, (n & kClearDepth) != 0 ? 1.0f : 0.0f);
        const bool stencil = (n & kClearStencil) != 0;
        // A pass with the stencil bit writes zero where it draws; the others keep what is there.
        // The comparison below always passes, so the old stencil value cannot prevent it.
        EXPECT_EQ(pass.stencilOps.pass.value, stencil ? kStencilZero : kStencilKeep);
        EXPECT_EQ(pass.stencilOps.comp.value, kCompareAlways);
        EXPECT_EQ(pass.stencilRef.value, 0.0f);
        EXPECT_EQ(pass.fogMode, 0);
    }
}

TEST_F(BuiltinShaderTest, CanvasShadersTakeTheDepthTestFromTheGUIModeAndTheStencilFromTheMaterial)
{
    // The first three members go in as float properties and the last three are the device states
    // expected back. In the second row, 4, 2 and 15 must return as depth function 4, pass
    // operation 2 and write mask 15.
    struct Case
    {
        float guiZTestMode, stencilOp, colorMask;
        int depthFunc, passOp;
        uint32_t writeMask;
    };
    // Overlays test always (8); scene canvases less-equal (4); a mask's pop material writes
    // zero without colour.
    const Case cases[] = {{8, 0, 15, 8, 0, 15}, {4, 2, 15, 4, 2, 15}, {8, 1, 0, 8, 1, 0}};
    for (const char* file : {"UI-Default.shader", "UI-DefaultFont.shader"})
    {
        SCOPED_TRACE(file);
        BuiltShader built;
        BuildText(ReadText(TestSourceDir() + "/data/assets/shaders/" + file), kGfxRendererOpenGLES30, built);
        ASSERT_TRUE(built.shader) << Problems(built.errors);
        EXPECT_TRUE(built.errors.Empty()) << Problems(built.errors);
        EXPECT_EQ(built.shader->m_Queue, 3000);
        Pass& pass = *built.shader->GetActiveSubShader().GetPass(0);
        // Without this flag the states would not depend on the sheet, and the cases below could
        // not change them.
        ASSERT_TRUE(pass.m_State.readsMaterialProperties);
        PropertySheet* sheet = built.shader->CreatePropertySheet();
        // The sheet must already contain these properties before the test sets any, so a material
        // can supply them.
        for (const char* name : {"_Stencil", "_StencilOp", "_StencilReadMask", "_StencilWriteMask", "_ColorMask"})
            EXPECT_TRUE(sheet->GetFloatsMap().count(PropertyNameToID(name))) << name;
        for (const Case& c : cases)
        {
            // The depth test mode comes from the global properties while the other two come from
            // the sheet. Each case sets all three, so no value is left over from the case before.
            GetGlobalProperties()->SetFloat(PropertyNameToID("zozez_GUIZTestMode"), c.guiZTestMode);
            sheet->SetFloat(PropertyNameToID("_StencilOp"), c.stencilOp);
            sheet->SetFloat(PropertyNameToID("_ColorMask"), c.colorMask);
            // Applying the pass turns the current property values into device states and caches
            // them, so it has to come before the lookup.
            pass.ApplyPass(0, sheet, nullptr);
            // The key is a hash over the float properties this pass reads. It is computed from the
            // same sheet and globals that ApplyPass just used, so it must lead to the entry made
            // there.
            const int32_t key = int32_t(ComputeFloatPropertiesHash(pass.m_State.materialPropertyIds, sheet));
            const DeviceStateCacheEntry* entry = pass.m_State.FindDeviceStates(key);
            // An entry counts only if its own key matches, so a result belonging to other values
            // is not taken for this one.
            ASSERT_TRUE(entry != nullptr && entry->key == key);
            EXPECT_EQ(entry->depth->sourceState.depthFunc, c.depthFunc);
            // Depth writing stays off in all three cases, whatever the depth test mode.
            EXPECT_EQ(entry->depth->sourceState.depthWrite, 0);
            EXPECT_EQ(entry->stencil->sourceState.stencilPassOpFront, c.passOp);
            // The operation must reach both faces, so the stencil result does not depend on which
            // way a quad is facing.
            EXPECT_EQ(entry->stencil->sourceState.stencilPassOpBack, c.passOp);
            EXPECT_EQ(entry->blend->sourceState.renderTargetWriteMask, c.writeMask);
        }
        // The sheet served all the cases of this shader and is released once, after the last
        // lookup.
        sheet->Release();
    }
}
} // namespace builtin_shader
