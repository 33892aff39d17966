// Camera scenes rendered by the Metal device on the recording Metal layer: the camera's
// clear becomes the pass's load action, each camera's pixel rectangle reaches the encoder
// as its viewport, a later camera's clear inside the open pass is drawn, and the boxes of
// both cameras draw with one pipeline state taken from the cache.
#include "Runtime/Rendering/RenderManager.h"
#include "tests/Runtime/GfxDevice/metal/MetalTestSupport.h"
#include "tests/Runtime/Rendering/Cameras/CameraTestSupport.h"

#include <memory>

namespace
{
class MetalCameraTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Scope = std::make_unique<RenderingScope>();
        // The scope installs its recording device; the scene renders on the Metal device.
        SetGfxDevice(m_Device);
        SetRealGfxDevice(m_Device);
        GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, 64.0F, 32.0F));
    }
    void TearDown() override
    {
        m_Scope.reset();
        MetalDeviceTest::TearDown();
    }

    std::unique_ptr<RenderingScope> m_Scope;
};

TEST_F(MetalCameraTest, CamerasClearTheirRectanglesAndDrawWithOneCachedPipeline)
{
    Camera* main = m_Scope->MakeCamera("main", Vector3f::zero, 0.0F);
    main->SetClearFlags(kClearSolidColor);
    main->SetBackgroundColor(ColorRGBAf(0.25F, 0.5F, 0.75F, 1.0F));
    Camera* inset = m_Scope->MakeCamera("inset", Vector3f::zero, 1.0F);
    inset->SetClearFlags(kClearDepthOnly);
    inset->SetNormalizedViewportRect(Rectf(0.5F, 0.0F, 0.5F, 1.0F));
    Material* material = m_Scope->MakeMaterial();
    m_Scope->MakeRenderer("box", Vector3f(0, 0, 5), material);
    ClearLog();

    RenderOneFrame();

    const std::vector<std::string> passes = Calls("commandBuffer.renderCommandEncoderWithDescriptor");
    ASSERT_EQ(passes.size(), 1u);
    const MTLRenderCommandEncoder* encoder = Encoder();
    ASSERT_NE(encoder, nullptr);
    const auto& color = encoder->passDescriptor().colorAttachments[0];
    ASSERT_TRUE(color);
    EXPECT_EQ(color->loadAction, MTLLoadActionClear);
    EXPECT_EQ(color->clearColor.red, 0.25);
    EXPECT_EQ(color->clearColor.blue, 0.75);
    EXPECT_EQ(encoder->passDescriptor().depthAttachment->loadAction, MTLLoadActionClear);
    // The inset camera clears depth inside the open pass: drawn, not a load action.
    EXPECT_EQ(s_ClearDraws, 1);
    EXPECT_EQ(encoder->viewport().originX, 32.0);
    EXPECT_EQ(encoder->viewport().width, 32.0);
    EXPECT_EQ(encoder->viewport().height, 32.0);
    ASSERT_EQ(encoder->draws().size(), 2u);
    EXPECT_TRUE(encoder->draws()[0].pipeline);
    EXPECT_EQ(encoder->draws()[0].pipeline, encoder->draws()[1].pipeline);
    EXPECT_EQ(Device().GetPipelineCreations(), 1);
    const std::vector<std::string> viewports = Calls("encoder.setViewport");
    ASSERT_FALSE(viewports.empty());
    EXPECT_EQ(viewports.front(), "encoder.setViewport 0 0 64 32 0 1");
    EXPECT_EQ(viewports.back(), "encoder.setViewport 32 0 32 32 0 1");
    EXPECT_EQ(CountCalls("device.newRenderPipelineStateWithDescriptor"), 1);
}
} // namespace
