// The light pre-pass loop's stencil bookkeeping: layer channels and the base pass's
// references, its entry order, and the set-ups its base and final passes share.
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Rendering/Loops/PrePassRenderLoop.h"
#include "Runtime/Rendering/RenderBufferManager.h"
#include "Runtime/Rendering/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/Runtime/Rendering/Cameras/CameraTestSupport.h"

#include <gtest/gtest.h>

#include <string>

TEST(PrePassStencil, TheFirstFourExcludedLayersGetChannelsThreeToZero)
{
    LayerStencilChannels channels;
    // Layers 2, 5, 8, 9 and 30: five layers some light excludes.
    AssignLayerStencilChannels(channels, (1u << 2) | (1u << 5) | (1u << 8) | (1u << 9) | (1u << 30));
    EXPECT_EQ(5, channels.count);
    EXPECT_EQ(3, channels.channels[2]);
    EXPECT_EQ(2, channels.channels[5]);
    EXPECT_EQ(1, channels.channels[8]);
    EXPECT_EQ(0, channels.channels[9]);
    EXPECT_EQ(-1, channels.channels[30]);
    EXPECT_EQ(-1, channels.channels[0]);
    // Only layer 8 excluded: it gets channel 3.
    AssignLayerStencilChannels(channels, 1u << 8);
    EXPECT_EQ(3, channels.channels[8]);
    EXPECT_EQ(1, channels.count);
}

TEST(PrePassStencil, LightmappedAndProbeLitObjectsLeaveTheRealtimeBitClear)
{
    EXPECT_EQ(0x80, PrePassStencilReference(true, false));
    EXPECT_EQ(0x80, PrePassStencilReference(false, true));
    EXPECT_EQ(0xC0, PrePassStencilReference(false, false));
}

TEST(PrePassOrder, EntriesSortByLayerQueueLightmapStaticBatchThenNearestFirst)
{
    RenderObjectEntry a, b;
    a.queue = b.queue = 2000;
    a.staticBatchKey = 5;
    b.staticBatchKey = 9;
    EXPECT_TRUE(CompareRenderObjectEntries(b, a)) << "larger static batch keys first";
    b.staticBatchKey = 5;
    a.sortDistance = 3.0F;
    b.sortDistance = 1.0F;
    EXPECT_TRUE(CompareRenderObjectEntries(a, b)) << "larger sort distance (nearer) first";
    b.lightmapIndex = 0;
    EXPECT_TRUE(CompareRenderObjectEntries(b, a)) << "lightmap index before distance";
    a.queue = 1000;
    EXPECT_TRUE(CompareRenderObjectEntries(a, b)) << "queue before lightmap index";
}

// Named, as the tests are compiled in batches with the other camera scenes.
namespace prepass_frame
{
// A camera on the light pre-pass path drawing boxes of one material with a base and a
// final pass, on the recording device with render textures supported.
class PrePassFrameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.npotRT = kNPOTFull;
        caps.shaderCaps = 30;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        InitRenderBufferManager();
        Camera* camera = m_Scope.MakeCamera("camera", Vector3f::zero);
        camera->SetRenderingPath(kRenderPathLightPrePass);
        m_Material = m_Scope.MakeMaterial();
        m_Material->SetShader(
            m_Scope.MakeShader("Shader \"Test/PrePass\" { SubShader {"
                               " Pass { Tags { \"LightMode\" = \"PrePassBase\" } Color (1,1,1,1) }"
                               " Pass { Tags { \"LightMode\" = \"PrePassFinal\" } Color (1,1,1,1) } } }"));
    }
    void TearDown() override
    {
        EXPECT_EQ(0, GetRenderBufferManager().GetTakenCount());
        CleanupRenderBufferManager();
        GetGraphicsCaps() = m_SavedCaps;
    }

    RenderingScope m_Scope;
    GraphicsCaps m_SavedCaps;
    Material* m_Material = nullptr;
};

// Three boxes, each pass applied counted by its raster state: an unbatched object gets its
// own set-up in both passes; from the third object of a static batch on, the batch's set-up
// stays.
TEST_F(PrePassFrameTest, StaticBatchesKeepTheirSetUpPastTheSecondObject)
{
    std::vector<TestBoxRenderer*> boxes;
    for (int i = 0; i < 3; ++i)
        boxes.push_back(m_Scope.MakeRenderer("box", Vector3f(0, 0, 5.0F + float(i)), m_Material));
    const auto countFrame = [this](int& setUps, int& draws)
    {
        m_Scope.Device().ClearCalls();
        RenderOneFrame();
        setUps = m_Scope.Device().CountCalls("SetRasterState");
        draws = m_Scope.Device().CountCalls("Draw box");
    };
    int unbatchedSetUps = 0, unbatchedDraws = 0;
    countFrame(unbatchedSetUps, unbatchedDraws);
    for (TestBoxRenderer* box : boxes)
        box->staticBatchKey = 7;
    int batchedSetUps = 0, batchedDraws = 0;
    countFrame(batchedSetUps, batchedDraws);

    // Base and final pass draw every box.
    EXPECT_EQ(6, unbatchedDraws);
    EXPECT_EQ(6, batchedDraws);
    // The third box skips its set-up in each pass.
    EXPECT_EQ(unbatchedSetUps - 2, batchedSetUps);
}

// Where render-target depth can be sampled, the lights read the camera target's depth
// texture (its second texture), not its colour.
TEST_F(PrePassFrameTest, LightsReadTheCameraTargetsDepthTexture)
{
    GetGraphicsCaps().canSampleRenderTargetDepth = true;
    m_Scope.MakeRenderer("box", Vector3f(0, 0, 5), m_Material);
    RenderOneFrame();
    const ShaderLang::TextureProperty* bound =
        ShaderLang::GetGlobalProperties()->FindTextureProperty(PropertyNameToID("_CameraDepthTexture"));
    ASSERT_NE(nullptr, bound);
    ASSERT_NE(0u, uint32_t(bound->texEnv->GetTextureID()));
    std::vector<int32_t> ids;
    Object::FindAllDerivedObjectIDs(RenderTexture::kClassID, &ids, false);
    int depthMatches = 0;
    for (int32_t id : ids)
        if (const auto* rt = static_cast<const RenderTexture*>(Object::IDToPointer(id)))
        {
            EXPECT_NE(rt->GetTextureID(), bound->texEnv->GetTextureID());
            depthMatches += rt->GetSecondaryTextureID() == bound->texEnv->GetTextureID() ? 1 : 0;
        }
    EXPECT_EQ(1, depthMatches);
}
} // namespace prepass_frame
