// The main display's OpenGL ES surface under the headless host: graphics start-up
// creates the device over the display's context, frames drawn through the device reach
// the view's drawable layer, a smaller rendering size goes through the intermediate
// target, the re-creation rules, the game view's size reports, the batch-mode fallback
// when EGL cannot start, the API a new context starts from and the API selection walk.
#include "Classes/Zozez/DisplayManager.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Classes/Zozez/GlesHelper.h"
#include "Classes/Zozez/MetalHelper.h"
#include "Classes/Zozez/RenderingContext.h"
#include "Classes/Zozez/ZozezView.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "platform/egl/GLESApi.h"
#include "platform/egl/GLESContext.h"
#include "platform/egl/GLESDisplay.h"
#include "platform/egl/GLESLayer.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Screen.h"
#include "tests/support/RenderingRequired.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
// Drives the main display's surface from graphics start-up to pixels read back from the layer. The
// fixture installs its hooks and the present callback, then brings up the application, EGL, the
// selected API, the view and last the graphics device. Its tests rebuild the surface through the
// view or directly, draw with DrawFrame and read the result with LayerPixels. The hooks and the
// test bodies share g_HookLog, which SetUp resets. The tests outside the fixture install version
// and setting queries of their own and put them back to null, or run in a child process.
struct HookLog
{
    // A width of zero or less means no override, so the surface keeps the size its caller passed
    // in.
    int renderWidth = -1;
    int renderHeight = -1;
    uint32_t reportedWidth = 0;
    uint32_t reportedHeight = 0;
    int reports = 0;
};
// The hooks get no pointer to the test, so they exchange values with it through this global.
HookLog g_HookLog;

// Leaves both outputs untouched when no override is set. The width alone is tested, so a test that
// sets it must set the height too.
void GetRenderingSize(int* width, int* height)
{
    if (g_HookLog.renderWidth > 0)
    {
        *width = g_HookLog.renderWidth;
        *height = g_HookLog.renderHeight;
    }
}

// Keeps the latest size and counts the calls, which lets a test tell a repeated report of the same
// size from no report.
void ReportSurfaceSize(uint32_t width, uint32_t height, int)
{
    g_HookLog.reportedWidth = width;
    g_HookLog.reportedHeight = height;
    ++g_HookLog.reports;
}

// Each test runs on the device the player selects (OpenGL ES 3 on Mesa) and on the
// OpenGL ES 2 device the force flag selects.
class DisplaySurfaceTest : public testing::TestWithParam<bool>
{
protected:
    // The test parameter: true forces OpenGL ES 2, false leaves the choice to the selection walk.
    bool ForcedGLES2() const { return GetParam(); }

    void SetUp() override
    {
        // The flag has to be set before SelectRenderingAPI below, which picks the API for the
        // whole test.
        SetForceOpenGLES2(ForcedGLES2());
        g_HookLog = HookLog();
        ZozezViewEngineHooks hooks;
        hooks.getRenderingSize = &GetRenderingSize;
        hooks.reportSurfaceSize = &ReportSurfaceSize;
        SetZozezViewEngineHooks(hooks);
        // The devices present through the application's present, here without its holds.
        GetPlayerPlatformCallbacks().notifyPresent = [] { DisplayManager::Instance().Present(); };
        // 32 by 24 points at scale 2 give the 64 by 48 pixels that the tests expect as the system
        // size.
        UIKit::HostOptions options{.kind = UIKit::HostKind::kHeadless, .screenWidth = 32.0f, .screenHeight = 24.0f,
                                   .screenScale = 2.0f};
        m_App = UIKit::Application::Create(options, nullptr);
        ASSERT_NE(m_App, nullptr);
        // GoogleTest still calls TearDown after a skip or a fatal failure here, so TearDown can
        // run with the later steps not done.
        if (!GLES::Initialize(GLES::DisplayKind::kSurfaceless))
            ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start: " << GLES::GetInitializationError();
        ASSERT_NE(SelectRenderingAPI(), 0);
        // The factory must produce a ZozezView, because View() casts the display's view to that
        // type without a check.
        DisplayManager::Instance().SetMainViewFactory([] { return std::unique_ptr<UIKit::View>(ZozezView::CreateFromMainScreen()); });
        DisplayManager::Instance().GetMainDisplay().CreateView(true);
        ASSERT_EQ(StartGraphics(true), GraphicsStartResult::kDevice);
        InitRenderingGLES();
    }

    void TearDown() override
    {
        // Cleared before the graphics stop, so that nothing in the shutdown presents through the
        // display manager.
        GetPlayerPlatformCallbacks().notifyPresent = nullptr;
        // The flag outlives the fixture; left set, it would reach later tests that expect OpenGL
        // ES 3.
        SetForceOpenGLES2(false);
        StopGraphics();
        SetZozezViewEngineHooks(ZozezViewEngineHooks());
        UIKit::Application::Destroy();
    }

    ZozezView& View() { return *static_cast<ZozezView*>(DisplayManager::Instance().GetMainDisplay().GetView()); }
    // Dereferences the display's surface record, so it may be used only once SetUp has started the
    // graphics.
    ZozezDisplaySurfaceGLES& Surface() { return *DisplayManager::Instance().GetMainDisplay().GetSurfaceGLES(); }

    // One frame cleared to a colour, presented through the display manager.
    void DrawFrame(const float color[4])
    {
        GfxDevice& device = GetGfxDevice();
        DisplayManager::Instance().PrepareFrameRendering();
        device.BeginFrame();
        // Uses the rendering size, which is 32 by 24 in the smaller-size test while the layer
        // stays 64 by 48.
        device.SetViewport(0, 0, int(Surface().renderWidth), int(Surface().renderHeight));
        device.Clear(kClearColor | kClearDepth, color, 1.0f, 0);
        device.EndFrame();
        // Reaches DisplayManager::Present through the notifyPresent callback installed in SetUp;
        // without that callback the layer would get no frame.
        device.PresentFrame();
        DisplayManager::Instance().TeardownRendering();
    }

    // Returns four bytes per pixel, row after row, with red first. Callers assert the size before
    // indexing, since a failed read is recorded here but does not stop the test.
    std::vector<uint8_t> LayerPixels()
    {
        std::vector<uint8_t> pixels;
        ContextSwitchScope scope(Surface().context);
        // An ASSERT cannot be used in a function that returns a value, hence EXPECT.
        EXPECT_TRUE(Surface().layer->ReadPixels(pixels));
        return pixels;
    }

    UIKit::Application* m_App = nullptr;
};

TEST_P(DisplaySurfaceTest, FramesDrawnThroughTheDeviceReachTheLayer)
{
    EXPECT_EQ(ZozezSelectedRenderingAPI(), ForcedGLES2() ? apiOpenGLES2 : apiOpenGLES3);
    EXPECT_EQ(GetGfxDevice().GetRenderer(), ForcedGLES2() ? kGfxRendererOpenGLES20 : kGfxRendererOpenGLES30);
    View().RecreateGLESSurface();
    ZozezDisplaySurfaceGLES& surface = Surface();
    EXPECT_EQ(surface.systemWidth, 64u);
    EXPECT_EQ(surface.systemHeight, 48u);
    EXPECT_EQ(surface.renderWidth, 64u);
    // Rendering size and system size are equal, so there is no intermediate target and no separate
    // system buffer; the engine draws through the render buffer alone.
    EXPECT_EQ(surface.targetFramebuffer, 0u);
    EXPECT_EQ(surface.systemColorBuffer, nullptr);
    EXPECT_NE(surface.renderColorBuffer, nullptr);

    const float red[4] = {1, 0, 0, 1};
    DrawFrame(red);
    EXPECT_EQ(surface.layer->GetPresentCount(), 1u);
    const std::vector<uint8_t> pixels = LayerPixels();
    ASSERT_EQ(pixels.size(), size_t(64 * 48 * 4));
    // Samples the first pixel, one in the middle (64 * 24 + 32 = 1568) and the last (3071), so a
    // frame that covers just part of the layer is noticed.
    for (size_t i : {size_t(0), size_t(64 * 24 + 32), size_t(64 * 48 - 1)})
    {
        EXPECT_EQ(pixels[i * 4 + 0], 255) << i;
        EXPECT_EQ(pixels[i * 4 + 1], 0) << i;
    }
    // OpenGL keeps an error flag until it is read, so one check at the end also covers the earlier
    // calls.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(DisplaySurfaceTest, SmallerRenderingSizeIsBlittedToTheLayer)
{
    // Set before the surface is rebuilt, because the rendering size is asked for during the
    // rebuild.
    g_HookLog.renderWidth = 32;
    g_HookLog.renderHeight = 24;
    View().RecreateGLESSurface();
    ZozezDisplaySurfaceGLES& surface = Surface();
    EXPECT_EQ(surface.renderWidth, 32u);
    EXPECT_NE(surface.targetFramebuffer, 0u);
    EXPECT_NE(surface.targetColorTexture, 0u);
    // With an intermediate target the drawn buffer and the layer's buffer differ, so the system
    // handles must now exist as the destination of the blit.
    ASSERT_NE(surface.systemColorBuffer, nullptr);
    ASSERT_NE(surface.systemDepthBuffer, nullptr);

    const float green[4] = {0, 1, 0, 1};
    DrawFrame(green);
    const std::vector<uint8_t> pixels = LayerPixels();
    ASSERT_EQ(pixels.size(), size_t(64 * 48 * 4));
    // The last pixel, at byte 12284, lies outside a 32 by 24 area of the 64 by 48 layer. Green
    // there shows that the picture was stretched and not copied at its own size.
    const size_t corner = size_t(64 * 48 - 1) * 4;
    EXPECT_EQ(pixels[corner + 1], 255);
    EXPECT_EQ(pixels[corner + 0], 0);
}

TEST_P(DisplaySurfaceTest, RecreationRebuildsOnlyWhatChanged)
{
    View().RecreateGLESSurface();
    ZozezDisplaySurfaceGLES& surface = Surface();
    // The object names stand for identity: an unchanged name after a rebuild is taken to mean that
    // the object was kept.
    const uint32_t framebuffer = surface.systemFramebuffer;
    const uint32_t depth = surface.depthRenderbuffer;

    RenderingSurfaceParams colorOnly;
    colorOnly.use32BitColor = false;
    // The depth setting is copied from the surface, so colour depth is the one setting meant to
    // differ and the depth buffer must survive.
    colorOnly.use24BitDepth = surface.use24BitDepth != 0;
    RecreateSurfaceGLES(&surface, colorOnly, surface.systemWidth, surface.systemHeight);
    EXPECT_EQ(surface.systemFramebuffer, framebuffer);
    EXPECT_EQ(surface.depthRenderbuffer, depth);
    EXPECT_EQ(surface.use32BitColor, 0);

    // Starts from the previous parameters, so the sample count is the single change in this step.
    RenderingSurfaceParams multisampled = colorOnly;
    multisampled.sampleCount = 4;
    RecreateSurfaceGLES(&surface, multisampled, surface.systemWidth, surface.systemHeight);
    // Without multisampling support the request for 4 samples falls back to 0 and no multisampled
    // framebuffer is made.
    EXPECT_EQ(surface.sampleCount, GetSurfaceFeaturesGLES().supportsMSAA ? 4 : 0);
    EXPECT_EQ(surface.msaaFramebuffer != 0, GetSurfaceFeaturesGLES().supportsMSAA);

    // Copied from colorOnly and not from multisampled, so this step also returns the sample count
    // to its default. The system framebuffer has to survive both changes.
    RenderingSurfaceParams shallowDepth = colorOnly;
    shallowDepth.use24BitDepth = false;
    RecreateSurfaceGLES(&surface, shallowDepth, surface.systemWidth, surface.systemHeight);
    EXPECT_EQ(surface.depthFormat, 0x81A5u);
    EXPECT_EQ(surface.systemFramebuffer, framebuffer);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(DisplaySurfaceTest, MultisampledSurfaceIsResolvedIntoTheLayer)
{
    View().RecreateGLESSurface();
    ZozezDisplaySurfaceGLES& surface = Surface();
    RenderingSurfaceParams multisampled;
    multisampled.sampleCount = 4;
    RecreateSurfaceGLES(&surface, multisampled, surface.systemWidth, surface.systemHeight);
    // The surface was rebuilt directly and not through the view, so the test itself hands the new
    // buffers to the device before drawing.
    SetDefaultFramebufferSurfacesForAPI(surface.renderColorBuffer, surface.renderDepthBuffer);
    // Tested after the rebuild, so that devices without multisampling still run the fallback
    // before the pixel checks are skipped.
    if (!GetSurfaceFeaturesGLES().supportsMSAA)
        GTEST_SKIP() << "no multisampled surfaces on this device";
    ASSERT_NE(surface.msaaFramebuffer, 0u);
    const float blue[4] = {0, 0, 1, 1};
    DrawFrame(blue);
    const std::vector<uint8_t> pixels = LayerPixels();
    ASSERT_EQ(pixels.size(), size_t(64 * 48 * 4));
    const size_t middle = size_t(64 * 24 + 32) * 4;
    EXPECT_EQ(pixels[middle + 2], 255);
    EXPECT_EQ(pixels[middle + 0], 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(DisplaySurfaceTest, GameViewReportsTruncatedPixelSizes)
{
    ZozezView& view = View();
    struct Case
    {
        float width, height, scale;
        uint32_t pixelsWide, pixelsHigh;
    };
    // At scale 3 the width is 320.5 * 3 = 961.5 and must come out as 961, where rounding would
    // give 962. At scale 2 it is exactly 641.
    const Case cases[] = {{320.5f, 568.0f, 2.0f, 641, 1136}, {320.5f, 568.0f, 3.0f, 961, 1704}};
    for (const Case& c : cases)
    {
        view.SetContentScaleFactor(c.scale);
        view.OnUpdateSurfaceSize(UIKit::Size{c.width, c.height});
        EXPECT_EQ(g_HookLog.reportedWidth, c.pixelsWide);
        EXPECT_EQ(g_HookLog.reportedHeight, c.pixelsHigh);
    }
    // Brings scale and reported size back to the view's real bounds, so the next layout finds
    // nothing changed.
    view.SetContentScaleFactor(2.0f);
    view.OnUpdateSurfaceSize(view.GetBounds().size);
    const int reports = g_HookLog.reports;
    view.LayoutSubviews();
    // A layout reports the size even when it is unchanged, but does not ask for a new surface.
    EXPECT_EQ(g_HookLog.reports, reports + 1);
    EXPECT_FALSE(view.NeedsRecreate());
    // 30 by 20 points at scale 2 make 60 by 40 pixels. The layout just marks the surface as
    // outdated; the rebuild waits for RecreateGLESSurfaceIfNeeded.
    view.SetBounds(UIKit::Rect{{0, 0}, {30, 20}});
    view.LayoutSubviews();
    EXPECT_TRUE(view.NeedsRecreate());
    view.RecreateGLESSurfaceIfNeeded();
    EXPECT_FALSE(view.NeedsRecreate());
    EXPECT_EQ(Surface().systemWidth, 60u);
}

INSTANTIATE_TEST_SUITE_P(SelectedAndForcedDevice, DisplaySurfaceTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "GLES2" : "GLES3"; });

// A new context takes the newest API the system version and the settings allow: OpenGL ES 3
// from system 7.0 on unless the setting asks for 2, else OpenGL ES 2.
TEST(ContextCreationTest, TheStartAPIFollowsTheSystemVersionAndTheSetting)
{
    if (!GLES::Initialize(GLES::DisplayKind::kSurfaceless))
        ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start: " << GLES::GetInitializationError();
    // Static, so that the query lambdas can read the values without capturing anything.
    static bool s_AtLeast7 = true;
    static int s_Setting = -1;
    // With the flag off, the answer is yes for major versions below 7 and no from 7 on.
    SetSystemVersionQuery([](int major, int) { return s_AtLeast7 || major < 7; });
    // A setting allows its own API and older ones: 2 refuses 3 and accepts 2, while -1 accepts
    // all.
    SetRenderingAPIAllowedQuery([](int api) { return s_Setting == -1 || s_Setting >= api; });
    const struct
    {
        bool atLeast7;
        int setting;
        int api;
    } cases[] = {{true, -1, GLES::kContextApiGLES3}, {false, -1, GLES::kContextApiGLES2}, {true, 2, GLES::kContextApiGLES2}};
    for (const auto& c : cases)
    {
        s_AtLeast7 = c.atLeast7;
        s_Setting = c.setting;
        const std::unique_ptr<GLES::Context> context = CreateContextEAGL(nullptr);
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(context->GetApi(), c.api) << "system 7.0 reached: " << c.atLeast7 << ", setting " << c.setting;
    }
    // The queries outlive this test, so they are removed before another test selects an API.
    SetSystemVersionQuery(nullptr);
    SetRenderingAPIAllowedQuery(nullptr);
}

// The walk takes Metal from 8.0 on, OpenGL ES 3 from 7.0 on, then OpenGL ES 2, each only where
// "targetIOSGraphics" (-1 automatic) allows it; a framework without a device is unloaded again.
TEST(RenderingSelectionTest, TheWalkFollowsTheSystemVersionTheSettingAndTheMetalDevice)
{
    if (!GLES::Initialize(GLES::DisplayKind::kSurfaceless))
        ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start: " << GLES::GetInitializationError();
    static int s_Version = 90;
    static int s_Setting = -1;
    // Versions are packed as major * 10 + minor: 71 stands for 7.1, which reaches 7.0 (70) but not
    // 8.0 (80).
    SetSystemVersionQuery([](int major, int minor) { return s_Version >= major * 10 + minor; });
    SetRenderingAPIAllowedQuery([](int api) { return s_Setting == -1 || s_Setting >= api; });
    // The last row allows Metal but offers no device, so the walk must go on to OpenGL ES 3. In
    // the row with version 61, 61 >= 70 fails and OpenGL ES 2 is left.
    const struct
    {
        int version;
        int setting;
        bool metalDevice;
        int api;
    } cases[] = {
        {90, -1, true, apiMetal},     {90, 3, true, apiOpenGLES3}, {90, 2, true, apiOpenGLES2},
        {71, -1, true, apiOpenGLES3}, {61, -1, true, apiOpenGLES2}, {90, -1, false, apiOpenGLES3},
    };
    for (const auto& c : cases)
    {
        s_Version = c.version;
        s_Setting = c.setting;
        MTLSetRecordingDeviceEnabled(c.metalDevice);
        // Drops the previous row's choice, so the walk starts afresh with the new version, setting
        // and device.
        ResetRenderingAPI();
        EXPECT_EQ(SelectRenderingAPI(), c.api) << "version " << c.version << ", setting " << c.setting;
        EXPECT_EQ(GetMetalDevice() != nullptr, c.api == apiMetal) << "version " << c.version;
        // Holds for the two rows whose version and setting let the walk try Metal. The bundle
        // object exists in both, but without a device it is no longer loaded and yields no class.
        if (c.version >= 80 && c.setting == -1)
        {
            ASSERT_NE(GetMetalBundle(), nullptr);
            EXPECT_EQ(GetMetalBundle()->isLoaded(), c.metalDevice);
            EXPECT_EQ(GetMetalBundle()->classNamed("MTLTextureDescriptor") != nullptr, c.metalDevice);
        }
    }
    MTLSetRecordingDeviceEnabled(false);
    ResetRenderingAPI();
    SetSystemVersionQuery(nullptr);
    SetRenderingAPIAllowedQuery(nullptr);
}

// The child reports its verdict through the exit code, 0 for success and 1 otherwise. The changed
// environment variable stays in the child.
TEST(GraphicsStartupDeathTest, BatchModeWithoutEGLRunsWithoutRendering)
{
    // This style runs the test binary again for the child, so EGL started by an earlier test in
    // this process is not carried over.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            // Point the EGL loader at no vendor, so EGL cannot start in this process.
            setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/egl_vendor.json", 1);
            const GraphicsStartResult result = StartGraphics(true);
            const bool ok = result == GraphicsStartResult::kNoRendering && IsGfxDevice() &&
                            GetGfxDevice().GetRenderer() == kGfxRendererNone;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
} // namespace
