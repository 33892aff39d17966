// The game's debug helpers: what reaches the log in development and release builds of the
// engine and of the game, formatted logs with an engine object as context, and the asserts.

#include "game/savedata/DebugUtil.h"
#include "Runtime/Player/BuildSettings.h"
#include "managed/engine/GameObject.h"
#include "platform/runtime/Strings.h"
#include "tests/game/savedata/DebugUtilReleaseCallers.h"
#include "tests/game/savedata/SaveDataEngineSupport.h"
#include "tests/support/LogCapture.h"

namespace SaveDataTest
{
namespace
{
class DebugUtilTest : public SaveDataEngineTest
{
protected:
    void TearDown() override
    {
        GetBuildSettings().isDebugBuild = true;
        SaveDataEngineTest::TearDown();
    }
};

TEST_F(DebugUtilTest, DevelopmentBuildLogsAndFormatsWithTheArguments)
{
    ASSERT_TRUE(DebugUtil::IsDebugBuild());
    LogCapture capture;
    DebugUtil::Log(Str("plain line"));
    DebugUtil::LogWarning(Str("warning line"));
    DebugUtil::LogFormat(Str("{0} of {1}"), Objects({Managed::BoxValue(int32_t{3}), Str("five")}));
    DebugUtil::LogError(Str("error line"));
    DebugUtil::Assert(true);
    DebugUtil::DrawLine(ZozezEngine::Vector3(0, 0, 0), ZozezEngine::Vector3(1, 0, 0), ZozezEngine::Color(1, 0, 0, 1));
    EXPECT_TRUE(capture.Contains("plain line")) << capture.Text();
    EXPECT_TRUE(capture.Contains("warning line")) << capture.Text();
    EXPECT_TRUE(capture.Contains("3 of five")) << capture.Text();
    EXPECT_TRUE(capture.Contains("error line")) << capture.Text();
    EXPECT_EQ(0u, RaisedBy([] { DebugUtil::LogFormatAlways(Str("x"), nullptr); }).find("System.NullReferenceException"));
}

TEST_F(DebugUtilTest, OneEngineObjectIsTheContextAndTheFormatStaysUnexpanded)
{
    ZozezEngine::GameObject* context = Make("Context");
    LogCapture capture;
    DebugUtil::LogFormatAlways(Str("about {0}"), Objects({context}));
    EXPECT_TRUE(capture.Contains("about {0}")) << capture.Text();
    capture.Clear();
    DebugUtil::LogFormatAlways(Str("about {0} {1}"), Objects({context, Str("more")}));
    EXPECT_TRUE(capture.Contains("about Context (ZozezEngine.GameObject) more")) << capture.Text();
}

TEST_F(DebugUtilTest, ReleaseEngineSilencesTheDevelopmentLogsOnly)
{
    GetBuildSettings().isDebugBuild = false;
    ASSERT_FALSE(DebugUtil::IsDebugBuild());
    LogCapture capture;
    DebugUtil::Log(Str("plain line"));
    DebugUtil::LogWarning(Str("warning line"));
    DebugUtil::LogFormat(Str("formatted {0}"), Objects({Str("line")}));
    DebugUtil::LogFormatAlways(Str("always {0}"), Objects({Str("line")}));
    DebugUtil::LogError(Str("error line"));
    EXPECT_FALSE(capture.Contains("plain line")) << capture.Text();
    EXPECT_FALSE(capture.Contains("warning line")) << capture.Text();
    EXPECT_FALSE(capture.Contains("formatted line")) << capture.Text();
    EXPECT_TRUE(capture.Contains("always line")) << capture.Text();
    EXPECT_TRUE(capture.Contains("error line")) << capture.Text();
}

TEST_F(DebugUtilTest, ReleaseGameCodeHasNoDebugCallsNotEvenErrors)
{
    ASSERT_FALSE(DebugUtilRelease::ReleaseBuildHasDebugCalls());
    LogCapture capture;
    DebugUtilRelease::Log(Str("plain line"));
    DebugUtilRelease::LogWarning(Str("warning line"));
    DebugUtilRelease::LogFormatAlways(Str("always {0}"), Objects({Str("line")}));
    DebugUtilRelease::LogFormatAlways(Str("no arguments"), nullptr);
    DebugUtilRelease::LogError(Str("error line"));
    EXPECT_FALSE(capture.Contains("plain line")) << capture.Text();
    EXPECT_FALSE(capture.Contains("warning line")) << capture.Text();
    EXPECT_FALSE(capture.Contains("always line")) << capture.Text();
    EXPECT_FALSE(capture.Contains("error line")) << capture.Text();
}
} // namespace
} // namespace SaveDataTest
