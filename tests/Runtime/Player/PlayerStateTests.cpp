// The player's pause, focus and frame-rate state: pause rules, the platform's pause and
// resume, preferences written on every pause change, the clamped target frame rate, and
// the rendering settings the entry points read for the platform.

#include "Runtime/BaseClasses/PlayerSettings.h"
#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Platform/PrefsStore.h"
#include "Runtime/Player/PlayerEntryPoints.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "tests/Runtime/Player/Fixtures/PlayerTestEngine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>


namespace
{
// Never reset, so the count covers the whole process: the startup test can expect 1 however many
// tests ran before it.
int s_GraphicsReadyCalls = 0;
void OnGraphicsReady()
{
    ++s_GraphicsReadyCalls;
}

// Hooks the graphics-ready list before any test starts the engine.
class GraphicsReadyListener : public ::testing::Environment
{
public:
    // GoogleTest runs an environment's SetUp before the first fixture's SetUp, so the callback is
    // in the list before StartPlayerTestEngine can run it. Registered any later, it would miss
    // that run and the count would stay 0.
    void SetUp() override { GetGlobalCallbacks()[kGlobalCallbackGraphicsInitialized].Register(&OnGraphicsReady); }
};
// The initializer does the work: it adds the environment during static initialization, and
// GoogleTest takes ownership of the object. The pointer itself is not needed again.
[[maybe_unused]] ::testing::Environment* const s_GraphicsReadyListener =
    ::testing::AddGlobalTestEnvironment(new GraphicsReadyListener);
} // namespace

class PlayerStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartPlayerTestEngine();
        m_Folder = MakeTestTempDir("player-prefs");
        PrefsStoreSetFolder(m_Folder);
        // Comes after the folder is set, so preferences written on a pause change land in this
        // test's temporary folder.
        SetPlayerPause(kPlayerRunning);
    }
    void TearDown() override
    {
        // Both pause calls come before the folder is dropped, because the platform's resume writes
        // the preferences and needs a place to put them.
        SetPlayerPause(kPlayerRunning);
        ApplicationSetPause(false);
        PrefsStoreSetFolder("");
        SetTargetFrameRate(-1);
    }
    std::string m_Folder;
};


TEST_F(PlayerStateTest, PauseRules)
{
    // 0 means the change went through. While the platform's pause holds, a refused request returns
    // the state that stays in force.
    EXPECT_EQ(0, SetPlayerPause(kPlayerPausedByPlatform));
    EXPECT_TRUE(IsApplicationPaused());
    // The engine cannot turn a platform pause into its own.
    EXPECT_EQ(kPlayerPausedByPlatform, SetPlayerPause(kPlayerPausedByEngine));
    EXPECT_EQ(kPlayerPausedByPlatform, GetPlayerPause());
    // Asking for the state already set also returns that state, not 0.
    EXPECT_EQ(kPlayerPausedByPlatform, SetPlayerPause(kPlayerPausedByPlatform));
    EXPECT_EQ(0, SetPlayerPause(kPlayerRunning));
    // An unknown state is answered with -3 but is stored all the same, as the next line shows, so
    // a result other than 0 does not prove that the state was kept.
    EXPECT_EQ(-3, SetPlayerPause(7));
    EXPECT_EQ(7, GetPlayerPause());
    EXPECT_EQ(0, SetPlayerPause(kPlayerRunning));
}

TEST_F(PlayerStateTest, PlatformPauseAndResumeSetTheirStatesAndSyncPreferences)
{
    PrefsStoreSetInt("before", 1);
    ApplicationSetPause(true);
    EXPECT_TRUE(IsFileCreated(m_Folder + "/preferences")); // pausing writes the preferences
    ApplicationSetPause(false);
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());

    // The platform's resume runs the player, whatever paused it before.
    SetPlayerPause(kPlayerPausedByEngine);
    // The platform may take over a pause made by the engine; the reverse is refused in PauseRules.
    ApplicationSetPause(true);
    EXPECT_EQ(kPlayerPausedByPlatform, GetPlayerPause());
    // Set after the pause has already written the file, so finding the 2 below points to the write
    // made by the resume. The default of 0 would show it missing.
    PrefsStoreSetInt("after", 2);
    ApplicationSetPause(false);
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
    PrefsStoreSetFolder(m_Folder); // resuming wrote the preferences too
    EXPECT_EQ(2, PrefsStoreGetInt("after", 0));
}

TEST_F(PlayerStateTest, TargetFrameRateClampsAndRenderingSizeFollowsTheSetting)
{
    struct Case
    {
        int target;
        int clamped;
    };
    // Targets from 1 to 60 pass unchanged, 0 and -1 fall back to 30, and 61 is cut to 60.
    for (const Case& c : {Case{-1, 30}, Case{0, 30}, Case{1, 1}, Case{45, 45}, Case{60, 60}, Case{61, 60}})
    {
        SetTargetFrameRate(c.target);
        EXPECT_EQ(c.clamped, ClampedTargetFrameRate()) << c.target;
        // Clamping happens on reading: a target of 61 is still reported as 61 here.
        EXPECT_EQ(c.target, GetTargetFrameRate());
    }

    struct SizeCase
    {
        int32_t setting, generation, width, height;
    };
    // Settings 3 and 4 scale the 1024 x 768 passed in by a factor that depends on the generation,
    // and fractions are dropped: 3 with generation 8 takes 0.6, so 614.4 x 460.8 becomes 614 x
    // 460. Settings 5 to 7 give sizes of their own, and 0 keeps the input.
    const SizeCase sizes[] = {
        {3, 8, 614, 460}, {3, 7, 512, 384}, {3, 21, 768, 576}, {4, 8, 819, 614}, {4, 7, 768, 576},
        {4, 21, 1024, 768}, {5, 0, 320, 480}, {6, 0, 640, 960}, {7, 0, 768, 1024}, {0, 0, 1024, 768},
    };
    for (const SizeCase& c : sizes)
    {
        int32_t width = 0;
        int32_t height = 0;
        RequestedRenderingSizeFor(c.setting, c.generation, 1024, 768, &width, &height);
        EXPECT_EQ(c.width, width) << c.setting << " " << c.generation;
        EXPECT_EQ(c.height, height) << c.setting << " " << c.generation;
    }
}

TEST_F(PlayerStateTest, RepeatedStartupStagesDoNothingAndOrientationsMapFromSettings)
{
    // Created after SetUp has started the engine, so it captures just the repeated stages below.
    LogCapture log;
    InitializeRuntimeStatics();
    EXPECT_TRUE(InitializeEngineGraphics());
    EXPECT_FALSE(log.Contains("Initialize engine version")); // printed once, at the first start
    EXPECT_EQ(1, s_GraphicsReadyCalls) << "the graphics start runs its list once";

    // Indexed by setting. The middle is not in step: setting 2 gives 4 and setting 3 gives 3. A
    // setting outside the table, such as 9, gives 1 like setting 0.
    const int32_t expected[] = {1, 2, 4, 3, 5};
    for (int32_t setting = 0; setting <= 4; ++setting)
        EXPECT_EQ(expected[setting], RequestedOrientationForSetting(setting)) << setting;
    EXPECT_EQ(1, RequestedOrientationForSetting(9));
}

TEST_F(PlayerStateTest, EntryPointsReadTheRenderingSettings)
{
    QualitySettings* quality = GetQualitySettingsPtr();
    ASSERT_NE(nullptr, quality);
    // A copy, because the loop replaces the manager's whole list with a single level.
    const std::vector<QualitySetting> levels = quality->GetQualitySettings();
    const int current = quality->GetCurrentIndex();
    // 8 samples come down to 4, 2 stays, and -1 becomes 0.
    for (const auto& [samples, expected] : {std::pair{8, 4}, {2, 2}, {-1, 0}})
    {
        QualitySetting level = QualitySetting();
        level.antiAliasing = samples;
        quality->SetQualitySettingsForLoading({level}, 0);
        EXPECT_EQ(expected, GetMSAASamples(3)) << samples;
    }
    // The manager is shared with later tests. The checks above are EXPECTs, so this line is
    // reached even when one fails.
    quality->SetQualitySettingsForLoading(levels, current);

    PlayerSettings& settings = GetPlayerSettings();
    const int32_t target = settings.targetIOSGraphics;
    struct Case
    {
        int32_t setting;
        bool metal, gles3, gles2;
    };
    // The setting acts as an upper limit and -1 as no limit: with 3, API 4 is refused while 3 and
    // 2 are allowed.
    for (const Case& c : {Case{-1, true, true, true}, Case{3, false, true, true}, Case{2, false, false, true}})
    {
        settings.targetIOSGraphics = c.setting;
        EXPECT_EQ(c.metal, IsRenderingAPIAllowedBySettings(4)) << c.setting;
        EXPECT_EQ(c.gles3, IsRenderingAPIAllowedBySettings(3)) << c.setting;
        EXPECT_EQ(c.gles2, IsRenderingAPIAllowedBySettings(2)) << c.setting;
    }
    settings.targetIOSGraphics = target;
}
