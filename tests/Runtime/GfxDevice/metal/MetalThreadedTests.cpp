// The Metal device behind the threaded device client: the same frame sent through the
// client's render thread produces the same Metal calls as when it is called directly.
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace
{
MTLDeviceRef g_Device;
MTLCommandQueueRef g_Queue;

// The call log without object serial numbers, which differ from run to run, and without
// the compiling of generated programmes, which are kept for the whole process.
std::vector<std::string> NormalizedLog()
{
    static const std::regex serial("#[0-9]+");
    std::vector<std::string> out;
    for (const std::string& line : MTLGetCallLog())
        if (line.rfind("device.newLibraryWithSource", 0) != 0 && line.rfind("library#", 0) != 0)
            out.push_back(std::regex_replace(line, serial, "#"));
    return out;
}

class MetalThreadedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Thread::InitializeMainThreadId();
        RegisterBuiltinShaderPropertyNames();
        MTLSetRecordingDeviceEnabled(true);
        g_Device = MTLCreateSystemDefaultDevice();
        g_Queue = g_Device->newCommandQueue();
        MetalPlatformHooks hooks;
        hooks.getMetalDevice = []() { return g_Device; };
        hooks.getCommandQueue = []() { return g_Queue; };
        SetMetalPlatformHooks(hooks);
        RegisterGfxDeviceMetal();
        RegisterGfxDeviceThreaded();
        m_Color.colorSurface = m_Color.backBuffer = true;
        m_Color.width = 32;
        m_Color.height = 16;
        m_Color.texture = g_Device->newTextureWithDescriptor(
            MTLTextureDescriptor::texture2DDescriptor(MTLPixelFormatBGRA8Unorm, 32, 16, false));
        m_Depth.backBuffer = true;
        m_Depth.width = 32;
        m_Depth.height = 16;
    }
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        UnregisterGfxDeviceThreaded();
        RegisterGfxDeviceCreator(kGfxRendererMetal, nullptr);
        SetMetalPlatformHooks(MetalPlatformHooks());
        m_Color = RenderSurfaceMetal();
        m_Depth = RenderSurfaceMetal();
        g_Queue.reset();
        g_Device.reset();
        MTLSetRecordingDeviceEnabled(false);
        ResetGraphicsCaps();
        MTLClearCallLog();
    }

    // A frame: a clear that becomes the load action, a viewport and an immediate quad.
    void RunFrame(GfxDevice& device)
    {
        MetalBeginFrame(m_Color, m_Depth, 1);
        MTLClearCallLog();
        const float red[4] = {1, 0, 0, 1};
        device.Clear(kClearColor, red, 1.0f, 0);
        device.SetViewport(2, 2, 20, 10);
        device.SetBlendState(device.CreateBlendState(GfxBlendStateDesc()), 0.0f);
        device.SetDepthState(device.CreateDepthState(GfxDepthStateDesc()));
        device.SetRasterState(device.CreateRasterState(GfxRasterStateDesc()));
        device.ImmediateBegin(kPrimitiveQuads);
        device.ImmediateVertex(0, 0, 0);
        device.ImmediateVertex(0, 1, 0);
        device.ImmediateVertex(1, 1, 0);
        device.ImmediateVertex(1, 0, 0);
        device.ImmediateEnd();
        device.PresentFrame();
        device.FinishRendering();
    }

    RenderSurfaceMetal m_Color;
    RenderSurfaceMetal m_Depth;
};

TEST_F(MetalThreadedTest, TheThreadedClientSendsTheSameMetalCallsAsDirectCalls)
{
    GfxDevice* direct = CreateGfxDevice(kGfxRendererMetal, kGfxCreateDirect);
    ASSERT_NE(direct, nullptr);
    SetRealGfxDevice(direct);
    RunFrame(*direct);
    const std::vector<std::string> expected = NormalizedLog();
    SetRealGfxDevice(nullptr);
    delete direct;
    ASSERT_EQ(GetGfxDeviceMetal(), nullptr);

    GfxDevice* client = CreateGfxDevice(kGfxRendererMetal, kGfxCreateThreaded);
    ASSERT_NE(client, nullptr);
    SetGfxDevice(client);
    client->FinishRendering();
    ASSERT_NE(GetGfxDeviceMetal(), nullptr);
    RunFrame(*client);
    const std::vector<std::string> threaded = NormalizedLog();
    SetGfxDevice(nullptr);
    delete client;

    EXPECT_EQ(threaded, expected);
    // The frame is what it should be: one pass cleared by its load action, one draw.
    int passes = 0, draws = 0;
    for (const std::string& line : expected)
    {
        if (line.rfind("commandBuffer.renderCommandEncoderWithDescriptor color0=texture# load=Clear", 0) == 0)
            ++passes;
        if (line.rfind("encoder.drawIndexedPrimitives 3 6 ", 0) == 0)
            ++draws;
    }
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(draws, 1);
}
} // namespace
