// A display's Metal surface over the recording Metal layer: which intermediate targets
// and engine handles exist for a rendering size and sample count, the drawable reaching
// the device each frame, frames without a drawable, presenting and frame completion.
#include "Classes/Zozez/MetalHelper.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Runs the Metal surface functions on a surface record filled in by hand, with no view or display
// manager. SetUp creates the recording device and queue, publishes them through the platform hooks
// and creates the engine's device on top. Build makes the textures and engine handles for one
// configuration. A frame then goes from binding the main target through starting, beginning the
// pass and presenting to ending and committing. The tests judge the outcome by the recorded
// passes, the handles' textures and the call log.
MTLDeviceRef g_Device;
MTLCommandQueueRef g_Queue;
std::vector<int> g_Completed;

class MetalSurfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterBuiltinShaderPropertyNames();
        // Must come before the device is created, since the recording device is what
        // MTLCreateSystemDefaultDevice is to return.
        MTLSetRecordingDeviceEnabled(true);
        g_Device = MTLCreateSystemDefaultDevice();
        g_Queue = g_Device->newCommandQueue();
        MetalPlatformHooks hooks;
        hooks.getMetalDevice = []() { return g_Device; };
        hooks.getCommandQueue = []() { return g_Queue; };
        // Installed before CreateMetalGfxDevice, so that the engine's device and the surface work
        // on the same queue. LastPass depends on this, because it searches g_Queue.
        SetMetalPlatformHooks(hooks);
        m_Device = CreateMetalGfxDevice();
        ASSERT_NE(m_Device, nullptr);
        m_Layer.drawableWidth = 64;
        m_Layer.drawableHeight = 48;
        m_Surface.layer = &m_Layer;
        m_Surface.device = g_Device;
        m_Surface.commandQueue = g_Queue;
        m_Surface.api = apiMetal;
        m_Surface.systemWidth = 64;
        m_Surface.systemHeight = 48;
    }
    void TearDown() override
    {
        // The surface's buffers and textures go first, while the engine's device still exists; the
        // hooks and the shared references follow after it.
        DestroyEngineBuffersMTL(m_Surface);
        DestroyTargetSurfaceMTL(m_Surface);
        DestroyDepthSurfaceMTL(m_Surface);
        delete m_Device;
        SetMetalPlatformHooks(MetalPlatformHooks());
        g_Queue.reset();
        g_Device.reset();
        MTLSetRecordingDeviceEnabled(false);
        ResetGraphicsCaps();
        MTLClearCallLog();
    }

    // The system size stays 64 by 48, so a smaller rendering size calls for an intermediate
    // target. May be called again on the same surface to switch configuration.
    void Build(uint32_t renderWidth, uint32_t renderHeight, int samples)
    {
        m_Surface.renderWidth = renderWidth;
        m_Surface.renderHeight = renderHeight;
        m_Surface.sampleCount = samples;
        CreateSystemSurfaceMTL(m_Surface);
        CreateTargetSurfaceMTL(m_Surface);
        CreateDepthSurfaceMTL(m_Surface);
        // Comes last, because the engine handles refer to the textures made by the calls before
        // it.
        CreateEngineBuffersMTL(m_Surface);
    }

    // One frame as the display manager drives it; the draw begins the pass.
    void Frame()
    {
        BindMainTargetMTL(m_Surface);
        m_Device->BeginFrame();
        StartFrameMTL(m_Surface);
        // These frames draw nothing, so the pass has to be begun explicitly for an encoder to be
        // recorded.
        m_Device->EnsurePassBegun();
        m_Device->PresentFrame();
        PresentMTL(m_Surface);
        // Releases the frame's drawable, so it must follow PresentMTL.
        EndFrameMTL(m_Surface);
        CommitFrameMTL();
    }

    // Searches from the newest command buffer back and passes over those without an encoder.
    // Returns null when no pass was recorded; the result points into the encoder and is not owned
    // by the caller.
    const MTLRenderPassDescriptor* LastPass()
    {
        const MTLCommandQueue& queue = *g_Queue;
        for (auto it = queue.commandBuffers().rbegin(); it != queue.commandBuffers().rend(); ++it)
            if (!(*it)->renderEncoders().empty())
                return &(*it)->renderEncoders().back()->passDescriptor();
        return nullptr;
    }

    // Owned by the fixture and deleted in TearDown.
    GfxDeviceMetal* m_Device = nullptr;
    // The surface points to this layer. It is declared first and therefore destroyed after the
    // surface.
    CAMetalLayer m_Layer;
    ZozezDisplaySurfaceMTL m_Surface;
};

TEST_F(MetalSurfaceTest, AtSystemSizeTheEngineRendersIntoTheDrawable)
{
    Build(64, 48, 0);
    EXPECT_FALSE(m_Surface.targetColorRT);
    EXPECT_FALSE(m_Surface.targetAAColorRT);
    EXPECT_EQ(m_Surface.systemColorBuffer, nullptr);
    EXPECT_EQ(m_Surface.systemDepthBuffer, nullptr);
    EXPECT_EQ(m_Layer.pixelFormat, MTLPixelFormatBGRA8Unorm);
    // Metal restricts framebuffer-only textures to use as render targets, so the flag must be off
    // for a drawable to be read or sampled.
    EXPECT_FALSE(m_Layer.framebufferOnly);
    EXPECT_EQ(m_Surface.colorFormat, 80u);

    // The frame is written out here in place of calling Frame, so that the state between its steps
    // can be checked.
    BindMainTargetMTL(m_Surface);
    m_Device->BeginFrame();
    ASSERT_TRUE(StartFrameMTL(m_Surface));
    m_Device->EnsurePassBegun();
    const MTLRenderPassDescriptor* pass = LastPass();
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->colorAttachments[0]->texture, m_Surface.drawableTexture);
    EXPECT_EQ(pass->depthAttachment->texture, m_Surface.depthTexture);
    EXPECT_EQ(pass->stencilAttachment->texture, m_Surface.stencilTexture);
    m_Device->PresentFrame();
    PresentMTL(m_Surface);
    // Has to be checked before EndFrameMTL, which clears the drawable.
    EXPECT_TRUE(m_Surface.drawable->isPresented());
    EndFrameMTL(m_Surface);
    EXPECT_FALSE(m_Surface.drawable);
    CommitFrameMTL();
}

TEST_F(MetalSurfaceTest, MultisamplingAtSystemSizeResolvesIntoEachFramesDrawable)
{
    Build(64, 48, 4);
    ASSERT_TRUE(m_Surface.targetAAColorRT);
    // The multisampled texture resolves straight into the drawable, so no single-sampled target is
    // needed in between.
    EXPECT_FALSE(m_Surface.targetColorRT);
    // Metal requires the attachments of a pass to share one sample count, so depth must follow
    // colour.
    EXPECT_EQ(m_Surface.depthTexture->sampleCount(), 4);
    // Holds references to both frames' textures, so the final comparison is between two live
    // objects. Equal entries would mean that the handle was stuck on the first drawable.
    std::vector<MTLTextureRef> resolves;
    for (int i = 0; i < 2; ++i)
    {
        BindMainTargetMTL(m_Surface);
        m_Device->BeginFrame();
        ASSERT_TRUE(StartFrameMTL(m_Surface));
        m_Device->EnsurePassBegun();
        const MTLRenderPassDescriptor* pass = LastPass();
        EXPECT_EQ(pass->colorAttachments[0]->texture, m_Surface.targetAAColorRT);
        EXPECT_EQ(pass->colorAttachments[0]->storeAction, MTLStoreActionMultisampleResolve);
        EXPECT_EQ(pass->colorAttachments[0]->resolveTexture, m_Surface.drawableTexture);
        resolves.push_back(pass->colorAttachments[0]->resolveTexture);
        m_Device->PresentFrame();
        PresentMTL(m_Surface);
        EndFrameMTL(m_Surface);
        CommitFrameMTL();
    }
    EXPECT_NE(resolves[0], resolves[1]);
}

TEST_F(MetalSurfaceTest, ASmallerRenderingSizeDrawsTheTargetOntoTheSystemBuffer)
{
    Build(32, 24, 0);
    ASSERT_TRUE(m_Surface.targetColorRT);
    EXPECT_EQ(m_Surface.targetColorRT->label(), "targetColorRT");
    ASSERT_NE(m_Surface.systemColorBuffer, nullptr);
    // Static, so that the blit callback can write to it without a capture.
    static int s_Blits[4];
    BindMainTargetMTL(m_Surface);
    m_Device->BeginFrame();
    ASSERT_TRUE(StartFrameMTL(m_Surface));
    m_Device->EnsurePassBegun();
    EXPECT_EQ(LastPass()->colorAttachments[0]->texture, m_Surface.targetColorRT);
    // The callback records sizes and draws nothing. It receives the system size and then the
    // target size, here 64, 48, 32 and 24, of which the first and last are checked.
    PreparePresentMTL(m_Surface, [](const MTLTextureRef&, int sw, int sh, int tw, int th)
                      { s_Blits[0] = sw, s_Blits[1] = sh, s_Blits[2] = tw, s_Blits[3] = th; });
    EXPECT_EQ(s_Blits[0], 64);
    EXPECT_EQ(s_Blits[3], 24);
    // PreparePresentMTL has switched the output, so a new pass begins here and must go to the
    // drawable.
    m_Device->EnsurePassBegun();
    EXPECT_EQ(LastPass()->colorAttachments[0]->texture, m_Surface.drawableTexture);
}

// A frame without a drawable skips the display: nothing is presented, and the handle that
// received the drawable keeps the textures of the frame before.
TEST_F(MetalSurfaceTest, AFrameWithoutADrawableKeepsTheHandlesTexturesAndPresentsNothing)
{
    struct Case
    {
        uint32_t width, height;
        int samples;
    };
    // The three cases put the drawable in different places: drawn to directly, as the resolve
    // texture, and as the destination behind an intermediate target.
    for (const Case c : {Case{64, 48, 0}, Case{64, 48, 4}, Case{32, 24, 0}})
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " samples " + std::to_string(c.samples));
        Build(c.width, c.height, c.samples);
        // The previous case ended with drawables turned off.
        m_Layer.SetDrawablesAvailable(true);
        Frame();
        // With an intermediate target the drawable belongs to the system buffer, otherwise to the
        // render buffer.
        auto* handle = static_cast<RenderSurfaceMetal*>(m_Surface.targetColorRT ? m_Surface.systemColorBuffer
                                                                                : m_Surface.renderColorBuffer);
        ASSERT_NE(handle, nullptr);
        const MTLTextureRef texture = handle->texture;
        const MTLTextureRef resolve = handle->secondTexture;
        // At 64 by 48 with 4 samples the drawable sits in secondTexture, in the other cases in
        // texture. Asserting it here keeps the later comparisons from passing on two nulls.
        ASSERT_TRUE(c.samples >= 2 && !m_Surface.targetColorRT ? resolve : texture);

        m_Layer.SetDrawablesAvailable(false);
        BindMainTargetMTL(m_Surface);
        m_Device->BeginFrame();
        EXPECT_FALSE(StartFrameMTL(m_Surface));
        EXPECT_FALSE(m_Surface.drawable);
        EXPECT_FALSE(m_Surface.drawableTexture);
        EXPECT_EQ(handle->texture, texture);
        EXPECT_EQ(handle->secondTexture, resolve);
        m_Device->EnsurePassBegun();
        // Empties the log after the pass has begun, so anything found in it afterwards comes from
        // PresentMTL.
        MTLClearCallLog();
        PresentMTL(m_Surface);
        EXPECT_TRUE(MTLGetCallLog().empty());
        // The skipped frame is still ended and committed, so the next case begins with a new
        // frame.
        EndFrameMTL(m_Surface);
        CommitFrameMTL();
    }
}

TEST_F(MetalSurfaceTest, EachFrameReportsItsOwnNumberWhenItCompletes)
{
    Build(64, 48, 0);
    // The expected numbers are relative to this reading, because the counter may already have
    // advanced in earlier tests.
    const int before = GetMetalFrameCounter();
    Frame();
    // Read without waiting: with the recording device, the frame has completed by the time Frame
    // returns.
    EXPECT_EQ(GetMetalContext().completedFrame.load(), before + 1);
    Frame();
    EXPECT_EQ(GetMetalContext().completedFrame.load(), before + 2);
}
} // namespace
