// Grab passes drawn by a camera's forward loop on the recording device, through the render
// manager's camera and the temporary render-texture pool: when the target is copied, what
// the passes after the grab see, and that the camera gives the textures back.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Rendering/RenderBufferManager.h"
#include "Runtime/Rendering/RenderTexture.h"
#include "Runtime/Shaders/GrabPass.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/Runtime/Rendering/Cameras/CameraTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Logs "Grab <texture id> <x> <y> <w> <h>" into the recording device around the real copy.
class GrabLogScope
{
public:
    GrabLogScope() : m_Saved(ShaderLang::GetGrabPassHooks())
    {
        s_RealGrab = m_Saved.grabPixels;
        ShaderLang::GetGrabPassHooks().grabPixels = [](Texture* texture, int x, int y, int width, int height) {
            s_RealGrab(texture, x, y, width, height);
            if (auto* device = dynamic_cast<RecordingGfxDevice*>(GetGfxDevicePtr()))
                device->Log("Grab " + std::to_string(texture->GetTextureID()) + " " + std::to_string(x) + " " +
                            std::to_string(y) + " " + std::to_string(width) + " " + std::to_string(height));
        };
    }
    ~GrabLogScope() { ShaderLang::GetGrabPassHooks() = m_Saved; }

private:
    ShaderLang::GrabPassHooks m_Saved;
    static void (*s_RealGrab)(Texture*, int, int, int, int);
};
void (*GrabLogScope::s_RealGrab)(Texture*, int, int, int, int) = nullptr;
} // namespace

// A device that renders to textures, and the pool the grabs take from.
class GrabPassCameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.npotRT = kNPOTFull;
        caps.maxRenderTextureSize = 4096;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        InitRenderBufferManager();
    }
    void TearDown() override
    {
        CleanupRenderBufferManager();
        GetGraphicsCaps() = m_SavedCaps;
    }

    Material* MakeGrabMaterial(RenderingScope& scope, const char* grabBody)
    {
        const std::string text = std::string("Shader \"Test/Glass\" { SubShader { Tags { \"Queue\" = \"Transparent\" }"
                                             " GrabPass { ") +
                                 grabBody + " } Pass { Color (1, 1, 1, 1) } } }";
        Material* material = scope.MakeMaterial();
        material->SetShader(scope.MakeShader(text.c_str()));
        return material;
    }

    std::vector<std::string> GrabLines(RecordingGfxDevice& device)
    {
        std::vector<std::string> out;
        for (const std::string& call : device.Calls())
            if (call.rfind("Grab ", 0) == 0)
                out.push_back(call);
        return out;
    }

    std::vector<std::string> GrabsAndDraws(RecordingGfxDevice& device)
    {
        std::vector<std::string> out;
        for (const std::string& call : device.Calls())
            if (call.rfind("Grab ", 0) == 0)
                out.push_back("Grab");
            else if (call.rfind("Draw ", 0) == 0)
                out.push_back(call.substr(5, call.find(' ', 5) - 5));
        return out;
    }

    GraphicsCaps m_SavedCaps;
};

TEST_F(GrabPassCameraTest, NamedGrabIsCopiedOncePerCameraAndUnnamedBeforeEveryUse)
{
    RenderingScope scope;
    Camera* camera = scope.MakeCamera("camera", Vector3f::zero);
    auto* target = static_cast<RenderTexture*>(
        Produce(RenderTexture::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    target->Reset();
    target->SetWidth(64);
    target->SetHeight(32);
    target->AwakeFromLoad(kAwakeCreatedFromCode);
    camera->SetTargetTexture(target);
    Material* shared = MakeGrabMaterial(scope, "\"_Shared\"");
    scope.MakeRenderer("sharedFar", Vector3f(0, 0, 12), shared);
    scope.MakeRenderer("sharedNear", Vector3f(0, 0, 10), shared);
    GrabLogScope grabs;

    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE("frame " + std::to_string(frame));
        scope.Device().ClearCalls();
        RenderOneFrame();
        EXPECT_EQ((std::vector<std::string>{"Grab", "sharedFar", "sharedNear"}), GrabsAndDraws(scope.Device()));
        // The whole target is copied into a pool texture of its size, not into the target itself.
        const std::vector<std::string> grabLines = GrabLines(scope.Device());
        ASSERT_EQ(grabLines.size(), 1u);
        EXPECT_NE(grabLines[0].find(" 0 0 64 32"), std::string::npos) << grabLines[0];
        // The camera gave its grab texture back; the passes saw it under its name.
        EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0);
        EXPECT_EQ(ShaderLang::FindNamedGrabTexture(PropertyNameToID("_Shared")), nullptr);
        const ShaderLang::TexEnv* env = ShaderLang::GetGlobalProperties()->FindTexEnv(PropertyNameToID("_Shared"));
        ASSERT_NE(env, nullptr);
        EXPECT_NE(env->GetTextureID(), TextureID(0));
        EXPECT_NE(env->GetTextureID(), target->GetTextureID());
        EXPECT_EQ(env->GetTexGenMode(), 3);
    }

    // The unnamed texture is copied again before each object that uses it.
    Material* plain = MakeGrabMaterial(scope, "");
    scope.MakeRenderer("plainFar", Vector3f(0, 0, 8), plain);
    scope.MakeRenderer("plainNear", Vector3f(0, 0, 6), plain);
    scope.Device().ClearCalls();
    RenderOneFrame();
    EXPECT_EQ((std::vector<std::string>{"Grab", "sharedFar", "sharedNear", "Grab", "plainFar", "Grab", "plainNear"}),
              GrabsAndDraws(scope.Device()));
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0);
    RenderTexture::SetActive(nullptr);
    camera->SetTargetTexture(nullptr);
    DestroyObjectHighLevel(target, true);
}
