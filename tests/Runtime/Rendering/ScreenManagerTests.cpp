// The screen manager base: deferred resolution and full-screen requests, autorotation,
// orientation from settings, the flags and the lower-resolution blit texture.
#include "Runtime/Rendering/ScreenManager.h"
#include "tests/Runtime/Rendering/RenderingTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Stands in for a platform screen: the overrides turn calls from the base class into text lines,
// so a test can compare both their content and their order.
class RecordingScreen : public ScreenManager
{
public:
    bool SetResolutionImmediate(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate) override
    {
        // A request for 1024 by 768, full screen at 30, is stored as "1024x768 full 30".
        calls.push_back(std::to_string(width) + "x" + std::to_string(height) + (fullScreen ? " full " : " window ") +
                        std::to_string(refreshRate));
        // The mode has to be stored here, or a repeated full-screen request would not be
        // recognised as no change.
        m_FullScreen = fullScreen;
        return true;
    }
    void SetOptionA(bool value) override { calls.push_back(std::string("A ") + (value ? "1" : "0")); }
    void SetOptionB(bool value) override { calls.push_back(std::string("B ") + (value ? "1" : "0")); }
    void RequestOrientation(int32_t orientation) override
    {
        // Logged first and then forwarded, since the base class keeps the value that
        // GetRequestedOrientation returns.
        calls.push_back("orientation " + std::to_string(orientation));
        ScreenManager::RequestOrientation(orientation);
    }
    std::vector<std::string> calls;
};

// The reevaluator is handed over as a plain function address without any state, so the count has
// to live outside the tests.
int s_Reevaluations = 0;
void CountReevaluation()
{
    ++s_Reevaluations;
}
} // namespace

TEST(ScreenManagerBaseTest, RequestsWaitForApplyAndFullScreenAloneAppliesOnlyAChange)
{
    RecordingScreen screen;
    screen.SetSize(799.6F, 600.4F);
    // Sizes are rounded to the nearest whole number: 799.6 becomes 800 and 600.4 becomes 600.
    EXPECT_EQ(800, screen.GetWidth());
    EXPECT_EQ(600, screen.GetHeight());
    EXPECT_FALSE(screen.ApplyRequestedChanges());

    screen.SetRequestedResolution(1024, 768, true, 30);
    EXPECT_TRUE(screen.calls.empty());
    EXPECT_TRUE(screen.ApplyRequestedChanges());
    EXPECT_EQ((std::vector<std::string>{"1024x768 full 30"}), screen.calls);
    EXPECT_FALSE(screen.HasPendingRequest());

    // Full screen again: applied (consumed) without a mode change; then a real change.
    screen.calls.clear();
    screen.RequestFullscreen(true);
    EXPECT_TRUE(screen.ApplyRequestedChanges());
    EXPECT_TRUE(screen.calls.empty());
    screen.RequestFullscreen(false);
    EXPECT_TRUE(screen.ApplyRequestedChanges());
    // The override stored only the mode, so a request without a size comes out with the 800x600
    // from SetSize and a refresh rate of 0.
    EXPECT_EQ((std::vector<std::string>{"800x600 window 0"}), screen.calls);
    EXPECT_FALSE(screen.ApplyRequestedChanges());
}

TEST(ScreenManagerBaseTest, AutorotationOrientationAndFlags)
{
    RecordingScreen screen;
    // The counter outlives a single test, so it starts again from zero here.
    s_Reevaluations = 0;
    ScreenManager::SetOrientationReevaluator(&CountReevaluation);
    screen.SetAllowedAutorotation(1 | 2 | 4 | 8, true);
    // The first call allows all four bits, 15; taking away 2 and 8 leaves 5, which is 1 | 4. Each
    // call triggers one reevaluation.
    screen.SetAllowedAutorotation(2 | 8, false);
    EXPECT_EQ(1 | 4, screen.GetAllowedAutorotation());
    EXPECT_EQ(2, s_Reevaluations);
    // The callback is set on the class and not on this screen, so it would otherwise stay in place
    // for later tests.
    ScreenManager::SetOrientationReevaluator(nullptr);

    // Six settings lead to four requests: 0, 1, 2 and 3 turn into 1, 2, 4 and 3, while 4 and -1
    // ask for nothing.
    for (int32_t value : {0, 1, 2, 3, 4, -1})
        screen.SetOrientationFromPlayerSettings(value);
    EXPECT_EQ((std::vector<std::string>{"orientation 1", "orientation 2", "orientation 4", "orientation 3"}),
              screen.calls);
    EXPECT_EQ(3, screen.GetRequestedOrientation());

    screen.calls.clear();
    // The second flag starts out true, so setting it to true again makes no call and only "B 0" is
    // logged.
    EXPECT_TRUE(screen.GetSecondFlag());
    screen.SetLockFlag(true);
    screen.SetSecondFlag(true);
    screen.SetSecondFlag(false);
    EXPECT_TRUE(screen.GetLockFlag());
    EXPECT_FALSE(screen.GetSecondFlag());
    EXPECT_EQ((std::vector<std::string>{"A 1", "B 0"}), screen.calls);
    EXPECT_FALSE(screen.IsStereoscopic());
    EXPECT_TRUE(screen.GetResolutions().empty());
    EXPECT_EQ(0, screen.GetCurrentResolution().refreshRate);
}

TEST(ScreenManagerBaseTest, LowerResolutionBlitTextureIsMadeOnceAndWrapsThePlatformTexture)
{
    ScopedRenderTargetDevice device;
    int32_t id = 0;
    {
        // The inner block ends the screen's life while the device is still installed. The ID is
        // kept outside it to show that the texture went with the screen.
        RecordingScreen screen;
        LowerResBlitTexture* texture = screen.GetLowerResBlitTexture();
        ASSERT_NE(nullptr, texture);
        EXPECT_EQ(texture, screen.GetLowerResBlitTexture());
        EXPECT_EQ(13, texture->GetHideFlags());
        id = texture->GetInstanceID();
        EXPECT_EQ(texture, Object::IDToPointer(id));
        texture->SetTexture(77, 320, 240);
        EXPECT_EQ(77u, texture->GetTextureID());
        EXPECT_EQ(320, texture->GetDataWidth());
        EXPECT_FLOAT_EQ(-1.0F / 240.0F, texture->GetTexelSizeY());
    }
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
}
