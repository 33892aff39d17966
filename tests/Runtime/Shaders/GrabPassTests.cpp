// Grab passes built from shader text and applied against stand-in camera and pool hooks:
// when the screen is copied, which texture each name gets, what the passes after see, and
// what goes back to the pool.
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/GrabPass.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderBuilder.h"
#include "Runtime/Shaders/ShaderLang/ParserShader.h"
#include "Runtime/Shaders/ShaderLang/ShaderErrors.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/Runtime/Shaders/ShaderTestSupport.h"
#include "tests/support/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ShaderLang;

namespace
{
// The camera and pool the hooks answer with; every hook call is logged.
struct FakeGrabHost
{
    // When false, the currentCamera hook reports that there is no camera.
    bool hasCamera = true;
    // When true, a take is still logged but returns null, like a pool that cannot supply a
    // texture.
    bool failTakes = false;
    GrabPassCamera camera;
    // Owns each texture handed out until the host dies. A release is only logged and nothing is
    // reused, so ids keep rising from 100 and old pointers stay valid.
    std::vector<std::unique_ptr<FakeShaderTexture>> textures;
    std::vector<std::string> log;

    // The hook lambdas capture nothing and reach the host through this pointer, so only one host
    // may be alive at a time.
    static FakeGrabHost* s_Current;

    FakeGrabHost()
    {
        camera.width = 32;
        camera.height = 16;
        // The rectangle is smaller than the 32x16 camera and offset from its corner, so the log
        // shows that the texture takes the full camera size while the copy takes the pixel
        // rectangle.
        const int32_t rect[4] = {2, 3, 28, 12};
        std::copy(rect, rect + 4, camera.pixelRect);
        // Indices 0, 5, 10 and 15 are the diagonal, which makes this the identity matrix.
        for (int i = 0; i < 16; ++i)
            camera.projection[i] = i % 5 == 0 ? 1.0f : 0.0f;
        s_Current = this;
        GrabPassHooks& hooks = GetGrabPassHooks();
        hooks.currentCamera = [](GrabPassCamera& out) {
            if (!s_Current->hasCamera)
                return false;
            out = s_Current->camera;
            return true;
        };
        hooks.getTempTexture = [](int width, int height, int format) -> Texture* {
            s_Current->log.push_back("take " + std::to_string(width) + "x" + std::to_string(height) + " format " +
                                     std::to_string(format));
            if (s_Current->failTakes)
                return nullptr;
            auto& made = s_Current->textures;
            // The id is computed before the vector grows: the first texture gets 100, the second
            // 101.
            made.push_back(std::make_unique<FakeShaderTexture>(kTexDim2D, TextureID(100 + made.size()), width, height));
            return made.back().get();
        };
        hooks.releaseTempTexture = [](Texture* texture) {
            s_Current->log.push_back("release " + std::to_string(texture->GetTextureID()));
        };
        hooks.grabPixels = [](Texture* texture, int x, int y, int width, int height) {
            s_Current->log.push_back("grab " + std::to_string(texture->GetTextureID()) + " " + std::to_string(x) +
                                     " " + std::to_string(y) + " " + std::to_string(width) + " " +
                                     std::to_string(height));
        };
    }
    ~FakeGrabHost()
    {
        // Runs while the hooks and s_Current still point at this host, so a release made during
        // the reset can be logged. It also comes before the member textures are destroyed.
        ResetGrabTextures();
        GetGrabPassHooks() = GrabPassHooks();
        s_Current = nullptr;
    }
    // Moving the log out leaves it empty, so each call returns just the entries added since the
    // previous one.
    std::vector<std::string> TakeLog() { return std::move(log); }
};
FakeGrabHost* FakeGrabHost::s_Current = nullptr;

// A device whose render textures start at the top, so the grab matrix mirrors y.
class TopDownDevice : public RecordingGfxDevice
{
public:
    TopDownDevice() { m_UsesOpenGLClipSpace = false; }
};

const char* const kGrabShader = R"(Shader "Test/Grab" {
  SubShader {
    Tags { "Queue" = "Transparent" }
    GrabPass { "_Shared" }
    GrabPass { Name "Plain" }
    Pass { Color (1, 1, 1, 1) }
  }
})";
} // namespace

// Builds kGrabShader afresh for each test: pass 0 grabs into "_Shared", pass 1 into the unnamed
// texture and pass 2 only draws. Tests that apply passes create their own FakeGrabHost, since the
// fixture installs no hooks.
class GrabPassTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        // Without this capability a shader with grab passes does not build, as the last test
        // checks.
        GetGraphicsCaps().hasRenderToTexture = true;
        std::unique_ptr<ParserShader> parsed;
        const std::string text = kGrabShader;
        m_Shader = ParseAndBuildShader(text.data(), text.size(), 0, m_Errors, parsed);
        ASSERT_TRUE(m_Shader) << (m_Errors.Empty() ? "" : m_Errors.begin()->message);
        m_Shader->PostLoad();
        ASSERT_EQ(m_Shader->GetActiveSubShader().GetTotalPassCount(), 3);
        m_Sheet = m_Shader->CreatePropertySheet();
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when there may be no sheet yet.
        if (m_Sheet != nullptr)
            m_Sheet->Release();
        m_Shader.reset();
        GetGraphicsCaps() = m_SavedCaps;
    }
    Pass& GetPass(int index) { return *m_Shader->GetActiveSubShader().GetPass(index); }
    const ChannelAssigns* Apply(int index) { return GetPass(index).ApplyPass(0, m_Sheet, nullptr); }

    ShaderGlobalsScope m_Globals;
    ScopedRecordingGfxDevice m_Device;
    GraphicsCaps m_SavedCaps;
    ShaderErrors m_Errors;
    std::unique_ptr<RuntimeShader> m_Shader;
    PropertySheet* m_Sheet = nullptr;
};

TEST_F(GrabPassTest, GrabPassesKeepTheirTextureNames)
{
    EXPECT_EQ(GetPass(0).m_Kind, PassKind::Grab);
    EXPECT_EQ(GetPass(0).m_GrabTextureName, PropertyNameToID("_Shared"));
    EXPECT_EQ(GetPass(1).m_Kind, PassKind::Grab);
    // Name sets the name of the pass, stored in upper case, and not that of the texture, so the
    // texture name below stays -1, the value for an unnamed grab.
    EXPECT_EQ(GetPass(1).m_Name, "PLAIN");
    EXPECT_EQ(GetPass(1).m_GrabTextureName, -1);
}

TEST_F(GrabPassTest, NamedTextureIsCopiedOncePerCameraAndUnnamedOnEveryUse)
{
    FakeGrabHost host;
    EXPECT_EQ(Apply(0), nullptr);
    // The second apply finds "_Shared" already grabbed for this camera, so the log holds one take
    // and one copy.
    EXPECT_EQ(Apply(0), nullptr);
    EXPECT_EQ(host.TakeLog(), (std::vector<std::string>{"take 32x16 format 7", "grab 100 2 3 28 12"}));
    Texture* shared = FindNamedGrabTexture(PropertyNameToID("_Shared"));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetTextureID(), TextureID(100));

    Apply(1);
    Apply(1);
    // The earlier unnamed texture goes back before the next one is taken, so a single unnamed
    // texture is out at any time.
    EXPECT_EQ(host.TakeLog(), (std::vector<std::string>{"take 32x16 format 7", "grab 101 2 3 28 12", "release 101",
                                                        "take 32x16 format 7", "grab 102 2 3 28 12"}));
    ASSERT_NE(GetUnnamedGrabTexture(), nullptr);
    EXPECT_EQ(GetUnnamedGrabTexture()->GetTextureID(), TextureID(102));

    // The camera finishes: everything goes back, and the next camera copies the named texture again.
    ReleaseGrabTextures();
    // The unnamed texture is returned first, then the named one.
    EXPECT_EQ(host.TakeLog(), (std::vector<std::string>{"release 102", "release 100"}));
    EXPECT_EQ(GetUnnamedGrabTexture(), nullptr);
    EXPECT_EQ(FindNamedGrabTexture(PropertyNameToID("_Shared")), nullptr);
    // An HDR camera asks the pool for format 9 where the others got 7. The id is 103 because the
    // host does not reuse returned textures.
    host.camera.hdr = true;
    Apply(0);
    EXPECT_EQ(host.TakeLog(), (std::vector<std::string>{"take 32x16 format 9", "grab 103 2 3 28 12"}));
}

TEST_F(GrabPassTest, FollowingPassesSeeTheTextureWithAScreenSpaceMatrix)
{
    struct Case
    {
        bool topDown;
        float yScale;
    };
    for (const Case& c : {Case{false, 1.5f}, Case{true, -1.5f}})
    {
        SCOPED_TRACE(c.topDown ? "top-down device" : "bottom-up device");
        std::unique_ptr<TopDownDevice> topDown;
        // The fixture's device is put back right after the grab, before topDown is destroyed at
        // the end of the iteration.
        GfxDevice* previous = GetGfxDevicePtr();
        if (c.topDown)
        {
            topDown = std::make_unique<TopDownDevice>();
            SetGfxDevice(topDown.get());
        }
        FakeGrabHost host;
        // Three different scales show which axis each result came from. Halved they give 1, 1.5
        // and 2, and the 0.5 bias moves the range -1..1 to 0..1: clip y = 1 lands at 1 on a
        // bottom-up device and, mirrored, at 0 on a top-down one.
        const float projection[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1};
        std::copy(projection, projection + 16, host.camera.projection);
        Apply(1);
        SetGfxDevice(previous);

        Texture* grabbed = GetUnnamedGrabTexture();
        ASSERT_NE(grabbed, nullptr);
        EXPECT_EQ(grabbed->GetFilterMode(), 1);
        const TexEnv* env = GetGlobalProperties()->FindTexEnv(GetGrabTextureNameID());
        ASSERT_NE(env, nullptr);
        EXPECT_EQ(env->GetTextureID(), grabbed->GetTextureID());
        EXPECT_EQ(env->GetTexGenMode(), 3);
        // Columns: x and z halved, y halved and mirrored on top-down devices, then the 0.5 bias.
        const float expected[16] = {1, 0, 0, 0, 0, c.yScale, 0, 0, 0, 0, 2, 0, 0.5f, 0.5f, 0.5f, 1};
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(env->GetMatrix()[i], expected[i]) << "element " << i;
        // The scale-offset companion stays the identity placement.
        const Vector4f* st = GetGlobalProperties()->GetVector(PropertyNameToID("_GrabTexture_ST"));
        ASSERT_NE(st, nullptr);
        EXPECT_EQ(*st, Vector4f(1, 1, 0, 0));
        ReleaseGrabTextures();
    }
}

TEST_F(GrabPassTest, WithoutCameraOrTextureNothingIsCopiedOrBound)
{
    FakeGrabHost host;
    host.hasCamera = false;
    Apply(0);
    Apply(1);
    // Not even a take is logged: the camera is asked for before the pool.
    EXPECT_TRUE(host.TakeLog().empty());

    host.hasCamera = true;
    host.failTakes = true;
    Apply(0);
    EXPECT_EQ(host.TakeLog(), (std::vector<std::string>{"take 32x16 format 7"}));
    EXPECT_EQ(FindNamedGrabTexture(PropertyNameToID("_Shared")), nullptr);
    const TexEnv* env = GetGlobalProperties()->FindTexEnv(PropertyNameToID("_Shared"));
    // Both outcomes mean nothing was bound: the name has no entry at all, or its entry holds
    // texture id 0.
    EXPECT_TRUE(env == nullptr || env->GetTextureID() == 0);

    // A failed take is not remembered: the next grab of the name takes and copies.
    host.failTakes = false;
    Apply(0);
    // The id is 100 because the failed take created no texture in the host.
    EXPECT_EQ(host.TakeLog(), (std::vector<std::string>{"take 32x16 format 7", "grab 100 2 3 28 12"}));
}

TEST_F(GrabPassTest, DevicesWithoutRenderTexturesCannotRunGrabPasses)
{
    // Changed after SetUp has built its own shader; TearDown restores the saved capabilities.
    GetGraphicsCaps().hasRenderToTexture = false;
    std::unique_ptr<ParserShader> parsed;
    const std::string text = kGrabShader;
    ShaderErrors errors;
    // The text has a single SubShader and it contains grab passes, so there is nothing else to
    // fall back to.
    EXPECT_FALSE(ParseAndBuildShader(text.data(), text.size(), 0, errors, parsed));
}
