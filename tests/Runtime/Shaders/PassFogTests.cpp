// Fog when a pass is applied on a threadable device: the fog mode a pass uses (its own or
// the scene's), and the fog variant of its programs the device is asked to prepare and
// then given.
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderBuilder.h"
#include "Runtime/Shaders/ShaderLang/ParserShader.h"
#include "Runtime/Shaders/ShaderLang/ShaderErrors.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "tests/Runtime/Shaders/ShaderTestSupport.h"
#include "tests/support/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace ShaderLang;

// Applying does nothing, because these tests watch what reaches SetShadersThreadable instead.
class FogTestGlslProgram : public GpuProgram
{
public:
    FogTestGlslProgram() { m_ProgramType = kGpuProgramGLSL; }
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
};

// Makes a GLSL program with one parameter block per fog mode of every text, and logs fog,
// fog-variant requests and shader sets.
class FogRecordingDevice : public RecordingGfxDevice
{
public:
    // Lets a test change the renderer kind after its shader has been built.
    void SetRenderer(int renderer) { SetRendererKind(renderer); }
    GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output) override
    {
        output.CreateParams();
        output.value = 1;
        // Empty source yields no program. Otherwise the caller receives a newly allocated one,
        // which the device does not keep.
        return source.empty() ? nullptr : new FogTestGlslProgram();
    }
    // The fog mode itself is returned as the index of the parameter block, so a request for mode 1
    // makes the draw use GetParams(1).
    int CreateShaderParameters(GpuSubProgram* subProgram, int32_t fogMode) override
    {
        (void)subProgram;
        Log("CreateShaderParameters " + std::to_string(fogMode));
        return fogMode;
    }
    // Records stage 0 only, which is the vertex program.
    void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                              const GpuProgramParameters* const params[kShaderTypeCount],
                              const uint8_t* const buffers[kShaderTypeCount]) override
    {
        (void)buffers;
        lastProgram = programs[0];
        lastParams = params[0];
        Log("SetShadersThreadable");
    }
    void EnableFog(const GfxFogParams& fog) override
    {
        GfxDeviceNull::EnableFog(fog);
        // The end distance is cut to a whole number, so "Range 0, 50" in linear mode logs
        // "EnableFog 1 50".
        Log("EnableFog " + std::to_string(fog.mode) + " " + std::to_string(int(fog.end)));
    }
    void DisableFog() override
    {
        GfxDeviceNull::DisableFog();
        Log("DisableFog");
    }

    // Both pointers are borrowed from the last SetShadersThreadable call and are valid only while
    // the shader that supplied them lives.
    GpuProgram* lastProgram = nullptr;
    const GpuProgramParameters* lastParams = nullptr;
};

namespace
{
// An empty fogBlock gives a pass without a Fog command, which then follows the scene's fog mode.
std::string ShaderWithFog(const char* fogBlock)
{
    return std::string("Shader \"Test/Fog\" { SubShader { Pass { ") + fogBlock +
           R"( Program "vp" { SubProgram { "!!GLES vertex" } }
               Program "fp" { SubProgram { "!!GLES" } } } } })";
}
} // namespace

// Installs its own device as both the current and the real one, so what a pass does when applied
// ends up in a single call log.
class PassFogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetGfxDevicePtr();
        SetGfxDevice(&m_Device);
        SetRealGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // A test may have released the sheet itself and set the pointer to null.
        if (m_Sheet != nullptr)
            m_Sheet->Release();
        // The shader goes while the device that made its programs is still installed.
        m_Shader.reset();
        // The scene fog mode is global and would otherwise carry over into the next test.
        SetGlobalFogMode(0);
        SetRealGfxDevice(nullptr);
        SetGfxDevice(m_Previous);
    }
    // Overwrites m_Shader and m_Sheet, so a caller that builds twice must release the old sheet
    // first. The returned pass belongs to m_Shader and is valid until the next Build or TearDown.
    Pass& Build(const std::string& text)
    {
        std::unique_ptr<ParserShader> parsed;
        ShaderErrors errors;
        m_Shader = ParseAndBuildShader(text.data(), text.size(), 0, errors, parsed);
        EXPECT_TRUE(m_Shader) << (errors.Empty() ? "" : errors.begin()->message);
        m_Shader->PostLoad();
        m_Sheet = m_Shader->CreatePropertySheet();
        return *m_Shader->GetActiveSubShader().GetPass(0);
    }
    void Apply(Pass& pass)
    {
        // Cleared first, so the counts in a test cover this one apply.
        m_Device.ClearCalls();
        pass.ApplyPass(0, m_Sheet, nullptr);
    }
    // The pass state keeps its vertex program at index 1, while the device receives it at index 0
    // of its arrays.
    SubProgram& VertexSubProgram(Pass& pass) { return *pass.m_State.programs[1]->GetSubProgram(0); }

    ShaderGlobalsScope m_Globals;
    FogRecordingDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    std::unique_ptr<RuntimeShader> m_Shader;
    PropertySheet* m_Sheet = nullptr;
};

TEST_F(PassFogTest, FoggedPassPreparesItsFogVariantOnceAndDrawsWithIt)
{
    Pass& pass = Build(ShaderWithFog("Fog { Mode Linear Range 0, 50 }"));
    Apply(pass);
    const auto& calls = m_Device.Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "EnableFog 1 50");
    // Vertex and fragment programs are each prepared for linear fog before the set.
    EXPECT_EQ(m_Device.CountCalls("CreateShaderParameters 1"), 2);
    // CountCalls also matches the start of an entry, so this counts requests for every fog mode
    // and shows that none but mode 1 was asked for.
    EXPECT_EQ(m_Device.CountCalls("CreateShaderParameters"), 2);
    EXPECT_EQ(m_Device.CountCalls("SetShadersThreadable"), 1);
    EXPECT_EQ(m_Device.lastProgram, VertexSubProgram(pass).GetGpuProgram());
    // Block 1 belongs to linear fog; block 0 is the one without fog.
    EXPECT_EQ(m_Device.lastParams, &VertexSubProgram(pass).GetParams(1));
    EXPECT_NE(m_Device.lastParams, &VertexSubProgram(pass).GetParams(0));
    EXPECT_TRUE(VertexSubProgram(pass).IsFogVariantPrepared(1));

    Apply(pass);
    // The subprograms remember that mode 1 is prepared, so a second apply sends no request but
    // still sets the shaders.
    EXPECT_EQ(m_Device.CountCalls("CreateShaderParameters"), 0);
    EXPECT_EQ(m_Device.CountCalls("SetShadersThreadable"), 1);
}

TEST_F(PassFogTest, GlobalFogModeFollowsTheSceneAndOffNeedsNoVariant)
{
    struct Case
    {
        const char* fogBlock;
        int sceneFog;
        const char* expectedFog;
        const char* expectedVariant; // null: no fog variant requested
    };
    // No Fog command and Mode Global both take the scene's mode. A mode written in the pass wins
    // over the scene: Off stays off under scene fog 2, and Exp uses mode 2 although the scene has
    // none.
    const Case cases[] = {
        {"", 0, "DisableFog", nullptr},
        {"", 3, "EnableFog 3", "CreateShaderParameters 3"},
        {"Fog { Mode Global }", 2, "EnableFog 2", "CreateShaderParameters 2"},
        {"Fog { Mode Off }", 2, "DisableFog", nullptr},
        {"Fog { Mode Exp }", 0, "EnableFog 2", "CreateShaderParameters 2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.fogBlock) + " scene fog " + std::to_string(c.sceneFog));
        SetGlobalFogMode(c.sceneFog);
        // Each case gets a new shader, so no variant is prepared yet and both cases that end in
        // mode 2 see their requests.
        Pass& pass = Build(ShaderWithFog(c.fogBlock));
        Apply(pass);
        ASSERT_FALSE(m_Device.Calls().empty());
        // Compares only the start of the first call, because an EnableFog entry also carries the
        // end distance.
        EXPECT_EQ(m_Device.Calls()[0].rfind(c.expectedFog, 0), 0u) << m_Device.Calls()[0];
        // Two requests, one for the vertex and one for the fragment program.
        if (c.expectedVariant != nullptr)
            EXPECT_EQ(m_Device.CountCalls(c.expectedVariant), 2);
        else
            EXPECT_EQ(m_Device.CountCalls("CreateShaderParameters"), 0);
        EXPECT_EQ(m_Device.CountCalls("SetShadersThreadable"), 1);
        // Build in the next round overwrites m_Sheet, so this one is released here; the null keeps
        // TearDown from releasing it again.
        m_Sheet->Release();
        m_Sheet = nullptr;
    }
}

TEST_F(PassFogTest, DevicesWithoutPatchedFogDrawTheUnfoggedVariant)
{
    Pass& pass = Build(ShaderWithFog("Fog { Mode Exp2 }"));
    // Switched after Build, so only the apply sees the Metal renderer.
    m_Device.SetRenderer(kGfxRendererMetal);
    Apply(pass);
    m_Device.SetRenderer(kGfxRendererNone);
    // Fog is still turned on in the device with mode 3, Exp2; what is left out is the request for
    // a fog variant, so the draw uses block 0.
    EXPECT_EQ(m_Device.CountCalls("EnableFog 3"), 1);
    EXPECT_EQ(m_Device.CountCalls("CreateShaderParameters"), 0);
    EXPECT_EQ(m_Device.lastParams, &VertexSubProgram(pass).GetParams(0));
}
