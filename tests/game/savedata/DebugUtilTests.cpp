// The game's debug helpers: what reaches the log in development and release builds of the
// engine and of the game, formatted logs with an engine object as context, and the breaks
// and debug lines the engine is asked for (its two calls replaced by recorders).

#include "game/savedata/DebugUtil.h"
#include "Runtime/Player/BuildSettings.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/InternalCall.h"
#include "platform/runtime/Strings.h"
#include "tests/game/savedata/DebugUtilReleaseCallers.h"
#include "tests/game/savedata/SaveDataEngineSupport.h"
#include "tests/support/LogCapture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace SaveDataTest
{
namespace
{
using BreakCell = ZozezEngine::detail::InternalCallCell<"ZozezEngine.Debug::Break()">;
using LineCell = ZozezEngine::detail::InternalCallCell<
    "ZozezEngine.Debug::INTERNAL_CALL_DrawLine(ZozezEngine.Vector3&,ZozezEngine.Vector3&,ZozezEngine.Color&,"
    "System.Single,System.Boolean)">;

// Both records are globals because the recorders are stored in the call cells as plain function
// pointers and so have no fixture to write to. SetUp empties them, which keeps one test's calls
// out of the next test's counts.
int s_DebugBreaks = 0;
std::vector<std::string> s_DebugLines;

void RecordDebugBreak()
{
    ++s_DebugBreaks;
}

// The parameters follow the signature named in LineCell: references arrive as pointers and the
// System.Boolean as an int32_t. The cell stores an untyped pointer, so the compiler can't report a
// mismatch if either side changes.
void RecordDebugLine(const ZozezEngine::Vector3* start, const ZozezEngine::Vector3* end,
                     const ZozezEngine::Color* color, float duration, int32_t depthTest)
{
    char text[512];
    // %g drops trailing zeros, so a duration of 1.5F reads "1.5s" and 0 reads "0s"; the expected
    // lines in the tests rely on this form.
    std::snprintf(text, sizeof(text), "(%g,%g,%g)-(%g,%g,%g) rgba(%g,%g,%g,%g) %gs depth %d", start->x, start->y,
                  start->z, end->x, end->y, end->z, color->r, color->g, color->b, color->a, duration, depthTest);
    s_DebugLines.emplace_back(text);
}

class DebugUtilTest : public SaveDataEngineTest
{
protected:
    void SetUp() override
    {
        SaveDataEngineTest::SetUp();
        s_DebugBreaks = 0;
        s_DebugLines.clear();
        // The exchange installs the recorder and hands back the pointer that was there, which
        // TearDown needs to restore the cell.
        m_Break = BreakCell::s_Function.exchange(reinterpret_cast<void*>(&RecordDebugBreak));
        m_Line = LineCell::s_Function.exchange(reinterpret_cast<void*>(&RecordDebugLine));
    }
    void TearDown() override
    {
        BreakCell::s_Function.store(m_Break);
        LineCell::s_Function.store(m_Line);
        // Put back here and not at the end of the test that lowers it, because a failed ASSERT
        // leaves the test body early while TearDown still runs.
        GetBuildSettings().isDebugBuild = true;
        SaveDataEngineTest::TearDown();
    }

    void* m_Break = nullptr;
    void* m_Line = nullptr;
};

TEST_F(DebugUtilTest, DevelopmentBuildLogsAndFormatsWithTheArguments)
{
    ASSERT_TRUE(DebugUtil::IsDebugBuild());
    LogCapture capture;
    DebugUtil::Log(Str("plain line"));
    DebugUtil::LogWarning(Str("warning line"));
    // The number has to be boxed to travel in an object array; {0} takes the 3 and {1} the text,
    // giving "3 of five".
    DebugUtil::LogFormat(Str("{0} of {1}"), Objects({Managed::BoxValue(int32_t{3}), Str("five")}));
    DebugUtil::LogError(Str("error line"));
    EXPECT_TRUE(capture.Contains("plain line")) << capture.Text();
    EXPECT_TRUE(capture.Contains("warning line")) << capture.Text();
    EXPECT_TRUE(capture.Contains("3 of five")) << capture.Text();
    EXPECT_TRUE(capture.Contains("error line")) << capture.Text();
    // A find result of 0 means the raised text begins with the exception's name, so a null
    // argument array must raise and is not treated as an empty one.
    EXPECT_EQ(0u, RaisedBy([] { DebugUtil::LogFormatAlways(Str("x"), nullptr); }).find("System.NullReferenceException"));
}

TEST_F(DebugUtilTest, BreaksAndDebugLinesReachTheEngineAsAsked)
{
    using ZozezEngine::Color;
    using ZozezEngine::Vector3;
    DebugUtil::Assert(true);
    EXPECT_EQ(0, s_DebugBreaks) << "a true condition does nothing";
    DebugUtil::Assert(false);
    EXPECT_EQ(1, s_DebugBreaks);
    // Fail and Break each ask for one break. The count still holds the one from the false Assert,
    // hence 1 + 2 = 3.
    DebugUtil::Fail(Str("unused"));
    DebugUtil::Break();
    EXPECT_EQ(3, s_DebugBreaks);

    // The second vector of a ray is a direction, not an end point: (1,2,0) plus (3,0,-1) is
    // recorded as a line to (4,2,-1). Leaving out the last two arguments gives duration 0 and
    // depth test on.
    DebugUtil::DrawRay(Vector3(1, 2, 0), Vector3(3, 0, -1), Color(1, 0, 0, 1));
    DebugUtil::DrawRay(Vector3(1, 2, 0), Vector3(0, 1, 0), Color(0, 1, 0, 1), 1.5F, false);
    DebugUtil::DrawLine(Vector3(0, 0, 0), Vector3(5, 5, 5), Color(0, 0, 1, 0.5F));
    DebugUtil::DrawLine(Vector3(0, 0, 0), Vector3(-1, 0, 0), Color(1, 1, 1, 1), 2.0F, true);
    EXPECT_EQ((std::vector<std::string>{
                  "(1,2,0)-(4,2,-1) rgba(1,0,0,1) 0s depth 1",
                  "(1,2,0)-(1,3,0) rgba(0,1,0,1) 1.5s depth 0",
                  "(0,0,0)-(5,5,5) rgba(0,0,1,0.5) 0s depth 1",
                  "(0,0,0)-(-1,0,0) rgba(1,1,1,1) 2s depth 1",
              }),
              s_DebugLines);
}

TEST_F(DebugUtilTest, OneEngineObjectIsTheContextAndTheFormatStaysUnexpanded)
{
    ZozezEngine::GameObject* context = Make("Context");
    LogCapture capture;
    // A lone engine object is taken as the log's context and not as a format argument, so the
    // placeholder stays in the text. With a second argument, as in the next call, both are
    // formatted and the object appears as its name and class.
    DebugUtil::LogFormatAlways(Str("about {0}"), Objects({context}));
    EXPECT_TRUE(capture.Contains("about {0}")) << capture.Text();
    capture.Clear();
    DebugUtil::LogFormatAlways(Str("about {0} {1}"), Objects({context, Str("more")}));
    EXPECT_TRUE(capture.Contains("about Context (ZozezEngine.GameObject) more")) << capture.Text();
}

TEST_F(DebugUtilTest, ReleaseEngineSilencesTheDevelopmentLogsOnly)
{
    // This changes only the engine's flag at run time. The debug calls in this file are still
    // compiled in, so what is silent below is silenced inside the helpers.
    GetBuildSettings().isDebugBuild = false;
    ASSERT_FALSE(DebugUtil::IsDebugBuild());
    LogCapture capture;
    DebugUtil::Log(Str("plain line"));
    DebugUtil::LogWarning(Str("warning line"));
    DebugUtil::LogFormat(Str("formatted {0}"), Objects({Str("line")}));
    // LogFormatAlways and LogError don't depend on the flag, so their lines must still arrive.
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
    // If the callers' file were built with the debug calls, the checks below would test the wrong
    // configuration, so the test stops here.
    ASSERT_FALSE(DebugUtilRelease::ReleaseBuildHasDebugCalls());
    LogCapture capture;
    DebugUtilRelease::Log(Str("plain line"));
    DebugUtilRelease::LogWarning(Str("warning line"));
    DebugUtilRelease::LogFormatAlways(Str("always {0}"), Objects({Str("line")}));
    // Where the call is compiled in, a null array raises a NullReferenceException; here nothing
    // looks at the argument.
    DebugUtilRelease::LogFormatAlways(Str("no arguments"), nullptr);
    DebugUtilRelease::LogError(Str("error line"));
    DebugUtilRelease::Break();
    DebugUtilRelease::Assert(false);
    DebugUtilRelease::Fail(Str("unused"));
    DebugUtilRelease::DrawRay(ZozezEngine::Vector3(0, 0, 0), ZozezEngine::Vector3(1, 0, 0),
                              ZozezEngine::Color(1, 0, 0, 1));
    DebugUtilRelease::DrawLine(ZozezEngine::Vector3(0, 0, 0), ZozezEngine::Vector3(1, 0, 0),
                               ZozezEngine::Color(1, 0, 0, 1), 1.0F, true);
    // The recorders from SetUp are in place, so a break or line that got through would show here.
    // The engine's debug flag is not lowered in this test, so the missing log lines come from the
    // callers' build and not from the flag.
    EXPECT_EQ(0, s_DebugBreaks);
    EXPECT_TRUE(s_DebugLines.empty());
    EXPECT_FALSE(capture.Contains("plain line")) << capture.Text();
    EXPECT_FALSE(capture.Contains("warning line")) << capture.Text();
    EXPECT_FALSE(capture.Contains("always line")) << capture.Text();
    EXPECT_FALSE(capture.Contains("error line")) << capture.Text();
}
} // namespace
} // namespace SaveDataTest
