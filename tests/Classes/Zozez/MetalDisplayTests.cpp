// The main display on Metal under the headless host, with the recording Metal device
// switched on: graphics start-up picks Metal without EGL, the game view's layer hands out
// drawables of the view's pixel size, a frame driven through the display manager and the
// device clears and presents the drawable on the committed command buffer, a frame
// without a drawable is skipped, a smaller rendering size is blitted onto the drawable
// with the window rectangle restored afterwards, and a requested screenshot is read from
// the rendering buffers; starting the device requests the screen size and takes the
// framework bundle's descriptor classes.
#include "Classes/Zozez/DisplayManager.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Classes/Zozez/MetalHelper.h"
#include "Classes/Zozez/RenderingContext.h"
#include "Classes/Zozez/ZozezView.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "platform/metal/MetalViewLayer.h"
#include "platform/uikit/Application.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
int g_RenderWidth = -1;
int g_RenderHeight = -1;
std::vector<std::vector<int>> g_WindowRects;
int g_WindowRect[4] = {0, 0, 0, 0};
std::vector<std::vector<uint32_t>> g_RequestedResolutions;

void GetRenderingSize(int* width, int* height)
{
    if (g_RenderWidth > 0)
    {
        *width = g_RenderWidth;
        *height = g_RenderHeight;
    }
}

class MetalDisplayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_RenderWidth = g_RenderHeight = -1;
        g_WindowRects.clear();
        g_RequestedResolutions.clear();
        SetRequestResolutionFunction([](uint32_t w, uint32_t h) { g_RequestedResolutions.push_back({w, h}); });
        std::fill(std::begin(g_WindowRect), std::end(g_WindowRect), 0);
        MTLSetRecordingDeviceEnabled(true);
        MTLClearCallLog();
        ZozezViewEngineHooks hooks;
        hooks.getRenderingSize = &GetRenderingSize;
        SetZozezViewEngineHooks(hooks);
        MetalPlatformHooks metal;
        metal.setWindowRect = [](int x, int y, int w, int h)
        {
            g_WindowRects.push_back({x, y, w, h});
            const int rect[4] = {x, y, w, h};
            std::copy(std::begin(rect), std::end(rect), g_WindowRect);
        };
        metal.getWindowRect = [](int* x, int* y, int* w, int* h)
        {
            *x = g_WindowRect[0];
            *y = g_WindowRect[1];
            *w = g_WindowRect[2];
            *h = g_WindowRect[3];
        };
        SetMetalPlatformHooks(metal);
        // The devices present through the application's present, here without its holds.
        GetPlayerPlatformCallbacks().notifyPresent = [] { DisplayManager::Instance().Present(); };
        UIKit::HostOptions options{
            .kind = UIKit::HostKind::kHeadless, .screenWidth = 32.0f, .screenHeight = 24.0f, .screenScale = 2.0f};
        m_App = UIKit::Application::Create(options, nullptr);
        ASSERT_NE(m_App, nullptr);
        ASSERT_EQ(SelectRenderingAPI(), apiMetal);
        DisplayManager::Instance().SetMainViewFactory(
            [] { return std::unique_ptr<UIKit::View>(ZozezView::CreateFromMainScreen()); });
        DisplayManager::Instance().GetMainDisplay().CreateView(true);
        ASSERT_EQ(StartGraphics(true), GraphicsStartResult::kDevice);
    }

    void TearDown() override
    {
        GetPlayerPlatformCallbacks().notifyPresent = nullptr;
        SetRequestResolutionFunction(nullptr);
        StopGraphics();
        SetScreenshotHooks(ScreenshotHooks());
        SetMetalPlatformHooks(MetalPlatformHooks());
        SetZozezViewEngineHooks(ZozezViewEngineHooks());
        UIKit::Application::Destroy();
        MTLSetRecordingDeviceEnabled(false);
        MTLClearCallLog();
        ResetGraphicsCaps();
    }

    ZozezView& View() { return *static_cast<ZozezView*>(DisplayManager::Instance().GetMainDisplay().GetView()); }
    ZozezDisplaySurfaceMTL& Surface() { return *DisplayManager::Instance().GetMainDisplay().GetSurfaceMTL(); }

    // One frame cleared to a colour, as the player drives it; returns the frame's drawable.
    MTLDrawableRef DrawFrame(const float color[4])
    {
        GfxDevice& device = GetGfxDevice();
        DisplayManager::Instance().PrepareFrameRendering();
        device.BeginFrame();
        MTLDrawableRef drawable = Surface().drawable;
        device.Clear(kClearColor | kClearDepth, color, 1.0f, 0);
        device.EndFrame();
        device.PresentFrame();
        DisplayManager::Instance().TeardownRendering();
        return drawable;
    }

    const MTLCommandBuffer& LastCommandBuffer() { return *GetMainDisplayCommandQueue()->commandBuffers().back(); }

    static size_t CountLines(const std::string& prefix)
    {
        const std::vector<std::string> log = MTLGetCallLog();
        return size_t(
            std::count_if(log.begin(), log.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }

    UIKit::Application* m_App = nullptr;
};

// The device's start requests the main display's size as the rendering size before the
// display's surface exists, and takes its descriptor classes from the loaded framework.
TEST_F(MetalDisplayTest, StartingTheDeviceRequestsTheScreenSizeAndUsesTheFrameworkClasses)
{
    ASSERT_EQ(g_RequestedResolutions.size(), 1u);
    EXPECT_EQ(g_RequestedResolutions[0], (std::vector<uint32_t>{64, 48}));
    ASSERT_FALSE(g_WindowRects.empty());
    EXPECT_EQ(g_WindowRects[0], (std::vector<int>{0, 0, 64, 48}));
    ASSERT_NE(GetMetalBundle(), nullptr);
    EXPECT_TRUE(GetMetalBundle()->isLoaded());
    for (const MTLClass* descriptorClass : GetMetalContext().descriptorClasses)
        EXPECT_NE(descriptorClass, nullptr);
}

TEST_F(MetalDisplayTest, FramesClearAndPresentTheDrawableOnTheCommittedBuffer)
{
    EXPECT_EQ(GetGfxDevice().GetRenderer(), kGfxRendererMetal);
    auto* layer = dynamic_cast<MetalViewLayer*>(View().GetLayer());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetMetalLayer().drawableWidth, 64);
    EXPECT_EQ(layer->GetMetalLayer().drawableHeight, 48);

    View().RecreateGLESSurface();
    ZozezDisplaySurfaceMTL& surface = Surface();
    EXPECT_EQ(surface.layer, &layer->GetMetalLayer());
    EXPECT_TRUE(surface.commandQueue);
    EXPECT_EQ(surface.systemWidth, 64u);
    EXPECT_EQ(surface.renderHeight, 48u);
    EXPECT_FALSE(surface.targetColorRT);

    const int32_t firstFrame = GetMetalFrameCounter() + 1;
    const float red[4] = {1, 0, 0, 1};
    for (int frame = 0; frame < 2; ++frame)
    {
        MTLDrawableRef drawable = DrawFrame(red);
        ASSERT_TRUE(drawable);
        EXPECT_TRUE(drawable->isPresented());
        EXPECT_EQ(drawable->texture()->width(), 64);
        const MTLCommandBuffer& buffer = LastCommandBuffer();
        EXPECT_TRUE(buffer.isCommitted());
        ASSERT_EQ(buffer.renderEncoders().size(), 1u);
        const MTLRenderPassDescriptor& pass = buffer.renderEncoders()[0]->passDescriptor();
        EXPECT_EQ(pass.colorAttachments[0]->texture, drawable->texture());
        EXPECT_EQ(pass.colorAttachments[0]->loadAction, MTLLoadActionClear);
        EXPECT_EQ(pass.colorAttachments[0]->clearColor.red, 1.0);
        EXPECT_EQ(pass.depthAttachment->texture, surface.depthTexture);
        EXPECT_EQ(GetMetalContext().completedFrame.load(), firstFrame + frame);
        // Between frames the surface holds no drawable.
        EXPECT_FALSE(surface.drawable);
        EXPECT_FALSE(surface.drawableTexture);
    }
    EXPECT_EQ(CountLines("commandBuffer.presentDrawable"), 2u);
}

TEST_F(MetalDisplayTest, AFrameWithoutADrawableIsSkipped)
{
    View().RecreateGLESSurface();
    auto& layer = static_cast<MetalViewLayer*>(View().GetLayer())->GetMetalLayer();
    const float blue[4] = {0, 0, 1, 1};
    layer.SetDrawablesAvailable(false);
    EXPECT_FALSE(DrawFrame(blue));
    EXPECT_EQ(CountLines("layer.nextDrawable nil"), 1u);
    EXPECT_EQ(CountLines("commandBuffer.presentDrawable"), 0u);
    for (const MTLRenderCommandEncoderRef& encoder : LastCommandBuffer().renderEncoders())
        EXPECT_FALSE(encoder->passDescriptor().colorAttachments[0] &&
                     encoder->passDescriptor().colorAttachments[0]->texture);

    layer.SetDrawablesAvailable(true);
    MTLDrawableRef drawable = DrawFrame(blue);
    ASSERT_TRUE(drawable);
    EXPECT_TRUE(drawable->isPresented());
}

TEST_F(MetalDisplayTest, ASmallerRenderingSizeIsBlittedOntoTheDrawable)
{
    g_RenderWidth = 32;
    g_RenderHeight = 24;
    View().RecreateGLESSurface();
    ZozezDisplaySurfaceMTL& surface = Surface();
    ASSERT_TRUE(surface.targetColorRT);
    EXPECT_EQ(surface.targetColorRT->width(), 32);
    const int saved[4] = {0, 0, 64, 48};
    std::copy(std::begin(saved), std::end(saved), g_WindowRect);
    g_WindowRects.clear();

    const float green[4] = {0, 1, 0, 1};
    MTLDrawableRef drawable = DrawFrame(green);
    ASSERT_TRUE(drawable);
    EXPECT_TRUE(drawable->isPresented());
    const auto& encoders = LastCommandBuffer().renderEncoders();
    ASSERT_EQ(encoders.size(), 2u);
    // The scene renders into the target; the blit draws the target over the drawable.
    EXPECT_EQ(encoders[0]->passDescriptor().colorAttachments[0]->texture, surface.targetColorRT);
    const MTLRenderCommandEncoder& blit = *encoders[1];
    EXPECT_EQ(blit.passDescriptor().colorAttachments[0]->texture, drawable->texture());
    EXPECT_EQ(blit.viewport().width, 64.0);
    EXPECT_EQ(blit.viewport().height, 48.0);
    ASSERT_EQ(blit.draws().size(), 1u);
    EXPECT_EQ(blit.draws()[0].primitive, MTLPrimitiveTypeTriangle);
    EXPECT_EQ(blit.fragmentTexture(0), surface.targetColorRT);
    const std::vector<std::vector<int>> rects = {{0, 0, 32, 24}, {0, 0, 64, 48}};
    EXPECT_EQ(g_WindowRects, rects);
}

TEST_F(MetalDisplayTest, ARequestedScreenshotIsReadFromTheRenderingBuffers)
{
    g_RenderWidth = 32;
    g_RenderHeight = 24;
    View().RecreateGLESSurface();
    static RenderSurfaceHandle s_Captured;
    static int s_Captures;
    s_Captured = nullptr;
    s_Captures = 0;
    ScreenshotHooks hooks;
    hooks.isRequested = [] { return true; };
    hooks.capture = []
    {
        ++s_Captures;
        s_Captured = GetGfxDevice().GetActiveRenderColorSurface(0);
    };
    SetScreenshotHooks(hooks);

    const float white[4] = {1, 1, 1, 1};
    DrawFrame(white);
    EXPECT_EQ(s_Captures, 0) << "only the surface with screenshots enabled is read";

    Surface().screenshotEnabled = 1;
    DrawFrame(white);
    EXPECT_EQ(s_Captures, 1);
    EXPECT_EQ(s_Captured, Surface().renderColorBuffer);
}
} // namespace

// Asking a Metal display for its OpenGL ES record is a programming error, reported with
// the accessor's condition; the Metal record answers.
TEST_F(MetalDisplayTest, TheTypedSurfaceAccessorsAssertTheSurfacesAPI)
{
    DisplayConnection& main = DisplayManager::Instance().GetMainDisplay();
    LogCapture log;
    EXPECT_EQ(nullptr, main.GetSurfaceGLES());
    EXPECT_TRUE(log.Contains("_surface->api != apiMetal"));
    // One record behind both views of it.
    ASSERT_NE(nullptr, main.GetSurface());
    EXPECT_EQ(static_cast<ZozezDisplaySurfaceBase*>(main.GetSurfaceMTL()), main.GetSurface());
    EXPECT_TRUE(main.HasMetalSurface());
    EXPECT_FALSE(log.Contains("_surface->api == apiMetal"));
}
