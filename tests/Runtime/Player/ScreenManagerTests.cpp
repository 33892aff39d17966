// The player's screen manager: requests kept in the orientation's shape, reported
// surfaces, orientation conversions, the sleep timeout and the full-screen switch.

#include "Runtime/Platform/PlatformQueries.h"
#include "Runtime/Player/ScreenManagerLinux.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>


// The requests and the reported surface live in the global screen state, not in m_Screen, so a new
// manager for each test is not enough and the state is reset on both sides.
class ScreenManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetScreenState(); }
    void TearDown() override
    {
        ResetScreenState();
        // Restored separately because one test ends with the sleep timeout at -1.
        SetScreenSleepEnabled(true);
    }
    ScreenManagerIPhone m_Screen;
};


TEST_F(ScreenManagerTest, RequestsTakeTheShapeOfTheOrientation)
{
    m_Screen.RequestOrientation(kPortrait);
    // Asked for as 1024 x 768 but stored as 768 x 1024, because the orientation requested just
    // before is portrait.
    m_Screen.SetRequestedResolution(1024, 768, true, -1);
    EXPECT_EQ(768, GetScreenState().requestedWidth);
    EXPECT_EQ(1024, GetScreenState().requestedHeight);
    EXPECT_TRUE(m_Screen.HasPendingRequest());
    EXPECT_TRUE(m_Screen.ApplyRequestedChanges());
    // The first call used up the pending request, so a second one has nothing to apply.
    EXPECT_FALSE(m_Screen.ApplyRequestedChanges());

    // Automatic rotation keeps the request in the shape of the current orientation.
    ReportSurfaceSize(1024, 768, kLandscapeLeft);
    m_Screen.RequestOrientation(kAutoRotation);
    m_Screen.SetRequestedResolution(1024, 768, true, -1);
    EXPECT_EQ(1024, GetScreenState().requestedWidth);

    // A later portrait request, made under the platform layer's name through the base,
    // turns the stored request.
    static_cast<ScreenManager&>(m_Screen).SetRequestedOrientation(kPortraitUpsideDown);
    // The stored 1024 x 768 becomes 768 x 1024 without a new resolution request.
    EXPECT_EQ(768, GetScreenState().requestedWidth);
}

TEST_F(ScreenManagerTest, ReportedSurfacesCorrectTheOrientationAndSetTheSize)
{
    struct Case
    {
        int32_t width, height, reported, expected;
    };
    // The surface's shape wins over the reported orientation. A wide 1136 x 640 surface reported
    // as portrait becomes landscape left, and upside down becomes landscape right; a tall surface
    // maps landscape right to portrait and landscape left to upside down. A report that fits the
    // shape is kept.
    const Case cases[] = {
        {1136, 640, kPortrait, kLandscapeLeft},
        {1136, 640, kPortraitUpsideDown, kLandscapeRight},
        {750, 1334, kLandscapeRight, kPortrait},
        {750, 1334, kLandscapeLeft, kPortraitUpsideDown},
        {750, 1334, kPortrait, kPortrait},
        {1136, 640, kLandscapeRight, kLandscapeRight},
    };
    for (const Case& c : cases)
    {
        ReportSurfaceSize(c.width, c.height, c.reported);
        EXPECT_EQ(c.expected, m_Screen.GetScreenOrientation()) << c.width << "x" << c.height << " " << c.reported;
    }

    // Clears the surface and orientation left by the last case.
    ResetScreenState();
    m_Screen.SetRequestedResolution(640, 1136, true, -1);
    ReportSurfaceSize(1136, 640, kPortrait);
    // The request was made as 640 x 1136 and ends up in the shape of the reported surface, 1136
    // wide.
    EXPECT_EQ(1136, GetScreenState().requestedWidth);
    EXPECT_EQ(1136, m_Screen.GetWidth());
    EXPECT_EQ(640, m_Screen.GetHeight());

    // Requesting 0 x 0 cancels: the next report decides the size.
    m_Screen.SetRequestedResolution(0, 0, true, -1);
    ReportSurfaceSize(2048, 1536, kLandscapeLeft);
    EXPECT_EQ(2048, m_Screen.GetWidth());
    int32_t width = 0;
    int32_t height = 0;
    // With no request left, the rendering resolution is the surface's own size.
    GetRenderingResolution(&width, &height);
    EXPECT_EQ(2048, width);
    EXPECT_EQ(1536, height);
    // Sets the size directly, with no surface report and no request.
    SetScreenSize(320, 240);
    EXPECT_EQ(320, m_Screen.GetCurrentResolution().width);
    EXPECT_EQ(60, m_Screen.GetCurrentResolution().refreshRate);
}

// A desktop window the player resizes: the start-up request of the window's own size follows
// the window, so the picture is drawn in the new shape, not the old one stretched over it; a
// request of another size stays.
TEST_F(ScreenManagerTest, AResizedWindowTakesTheRequestOfItsOwnSizeAlong)
{
    struct Case
    {
        const char* what;
        int32_t requestedWidth, requestedHeight;
        int32_t renderedWidth, renderedHeight;
    };
    const Case cases[] = {
        {"the window's own size", 1024, 768, 1024, 500},
        {"another size", 800, 600, 800, 600},
    };
    for (const Case& c : cases)
    {
        // Each case starts clean; otherwise the first case's request would still be stored in the
        // second.
        ResetScreenState();
        // The window's size must be known before the request, since the request follows later
        // resizes only if it equals that size.
        ReportSurfaceSize(1024, 768, kLandscapeLeft);
        m_Screen.SetRequestedResolution(c.requestedWidth, c.requestedHeight, false, -1);
        // Only the height changes. The 1024 x 768 request turns into 1024 x 500, while 800 x 600
        // is left alone.
        ReportSurfaceSize(1024, 500, kLandscapeLeft);
        int32_t width = 0;
        int32_t height = 0;
        GetRenderingResolution(&width, &height);
        EXPECT_EQ(c.renderedWidth, width) << c.what;
        EXPECT_EQ(c.renderedHeight, height) << c.what;
        EXPECT_EQ(c.renderedWidth, m_Screen.GetWidth()) << c.what;
        EXPECT_EQ(c.renderedHeight, m_Screen.GetHeight()) << c.what;
    }
}

TEST_F(ScreenManagerTest, OrientationConversionsSleepTimeoutAndForbiddenCall)
{
    int32_t bit = 0;
    // One bit for each orientation, 1 shifted left by o - 1: orientation 4 gives 8.
    const int32_t expectedBits[] = {1, 2, 4, 8};
    for (int32_t o = 1; o <= 4; ++o)
    {
        EXPECT_EQ(o, ConvertToEngineOrientation(o, &bit));
        EXPECT_EQ(expectedBits[o - 1], bit);
        EXPECT_EQ(o, ConvertToInterfaceOrientation(o));
    }
    EXPECT_EQ(1, ConvertToEngineOrientation(7, &bit));
    // The loop left 8 in the variable, so reading 1 shows that the fallback writes the bit as well
    // as returning orientation 1.
    EXPECT_EQ(1, bit);
    EXPECT_EQ(1, ConvertToInterfaceOrientation(5));

    m_Screen.SetSleepTimeout(30);
    // The getter does not echo the request: 30 reads back as 15, while -1 reads back unchanged.
    EXPECT_EQ(15, m_Screen.GetSleepTimeout());
    m_Screen.SetSleepTimeout(-1);
    EXPECT_EQ(-1, m_Screen.GetSleepTimeout());

    LogCapture log;
    m_Screen.SetScreenOrientation(kPortrait);
    // Compares the whole captured text, so any further output from the call would fail the test.
    EXPECT_EQ("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n", log.Text());
}

namespace
{
// At namespace scope because the switch callback is a plain function and cannot carry a test's
// state.
std::vector<bool> s_Switched;
void RecordSwitch(bool fullScreen)
{
    s_Switched.push_back(fullScreen);
}
} // namespace

TEST_F(ScreenManagerTest, AFullScreenRequestSwitchesTheWindowOnlyWhenTheFlagChanges)
{
    s_Switched.clear();
    SetFullscreenSwitch(&RecordSwitch);
    m_Screen.RequestFullscreen(true);
    EXPECT_TRUE(m_Screen.ApplyRequestedChanges());
    EXPECT_TRUE(m_Screen.GetFullscreen());
    // The flag is already set, so applying this request must not call RecordSwitch again.
    m_Screen.RequestFullscreen(true);
    m_Screen.ApplyRequestedChanges();
    // The third argument is the full-screen flag, so a plain resolution request can also leave
    // full screen.
    m_Screen.SetRequestedResolution(800, 600, false, 0); // back to the stored windowed size
    m_Screen.ApplyRequestedChanges();
    EXPECT_FALSE(m_Screen.GetFullscreen());
    // Three applied requests but two switches, since the repeated one recorded nothing.
    EXPECT_EQ((std::vector<bool>{true, false}), s_Switched);

    // Takes the callback out again; it is global and would otherwise stay for later tests.
    SetFullscreenSwitch(nullptr);
    m_Screen.RequestFullscreen(true);
    m_Screen.ApplyRequestedChanges();
    EXPECT_TRUE(m_Screen.GetFullscreen()) << "without a window the flag still follows";
    EXPECT_EQ(2U, s_Switched.size());
}
