// The player's touch script: lines read into timed touches and keys, bad lines named
// with their number, and a frame's events handed to the headless host in order.

#include "Classes/TouchScript.h"
#include "platform/uikit/HeadlessHost.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <sys/stat.h>

namespace
{
// Covers the touch script from text to host events. ParseTouchScript turns lines into
// ScriptedInput entries ordered by frame, LoadTouchScript does the same from a file after refusing
// what cannot be a script, and InjectScriptedInput hands the entries of one frame to a headless
// host, from which the test polls them back. Parsing and loading report failure by returning false
// and filling an error string, whose wording the tests check in part.
TEST(TouchScriptTest, LinesBecomeEventsInFrameOrder)
{
    std::vector<ScriptedInput> events;
    std::string error;
    // The lines are out of order on purpose: frames 12, 3, 4, 12 have to come out as 3, 4, 12, 12.
    // The comment line, the empty line and the trailing comment yield no events.
    ASSERT_TRUE(ParseTouchScript("# a tap and the back key\n"
                                 "12 key 27 down\n"
                                 "3 touch 1 began 512 384.5\n"
                                 "\n"
                                 "4 touch 1 3 600 384  # ended, by number\n"
                                 "12 key 27 up\n",
                                 events, error))
        << error;
    ASSERT_EQ(4U, events.size());
    EXPECT_EQ(3, events[0].frame);
    EXPECT_EQ(ScriptedInput::Kind::kTouch, events[0].kind);
    EXPECT_EQ(1U, events[0].finger);
    // The word "began" is stored as 0, and the phase written as the number 3 is stored unchanged,
    // so both spellings end in the same field.
    EXPECT_EQ(0, events[0].phase);
    EXPECT_EQ(384.5F, events[0].y);
    EXPECT_EQ(3, events[1].phase);
    EXPECT_EQ(ScriptedInput::Kind::kKey, events[2].kind);
    EXPECT_EQ(27, events[2].keyCode);
    // Both key events belong to frame 12. Were the sort not stable, the release could come before
    // the press.
    EXPECT_TRUE(events[2].keyDown) << "one frame keeps the order of its lines";
    EXPECT_FALSE(events[3].keyDown);
}

TEST(TouchScriptTest, ABadLineIsNamedWithItsNumber)
{
    // The message is the part of the error that has to appear, line number included, so the
    // wording after it may change freely.
    struct Case
    {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"1 touch 1 began 1 1\nx touch 1 began 1 1", "line 2: the frame must be a number"},
        {"-1 key 27 down", "line 1: the frame must be a number"},
        {"1 touch 1 pressed 1 1", "line 1: the phase must be"},
        {"1 touch 1 5 1 1", "line 1: the phase must be"},
        {"1 touch 1 began 1 nan", "line 1: x and y must be numbers"},
        {"1 key 0 down", "line 1: the key code must be between 1"},
        {"1 key 27 pressed", "line 1: a key goes down or up"},
        {"1 swipe 1 2", "line 1: expected"},
        {"1 touch 1 began 1", "line 1: expected"},
        {"1 wheel 0 down", "line 1: the wheel's x and y must be numbers"},
        {"1 wheel 1", "line 1: expected"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Fresh for each case, so a message from an earlier one cannot satisfy the search.
        std::vector<ScriptedInput> events;
        std::string error;
        EXPECT_FALSE(ParseTouchScript(c.text, events, error));
        EXPECT_NE(std::string::npos, error.find(c.message)) << error;
    }
}

// A file read line by line gives the events its text gives; what is no script (a device, a
// folder, a pipe, a file past the size limit, a line past the line limit) is refused by
// name without being read whole, and without waiting for a writer.
TEST(TouchScriptTest, AFileIsReadLineByLineAndWhatIsNoScriptIsRefusedUnread)
{
    const std::string folder = MakeTestTempDir("touch-script-files");
    // The last line has no newline and still has to give an event. Sorted by frame, the key at
    // frame 2 comes before the two touches of frame 5.
    const std::string text = "5 touch 1 began 10 20\n# a comment\n2 key 27 down\n5 touch 1 ended 10 20";
    std::ofstream(folder + "/script.txt") << text;
    std::vector<ScriptedInput> fromFile;
    std::vector<ScriptedInput> fromText;
    std::string error;
    ASSERT_TRUE(LoadTouchScript(folder + "/script.txt", fromFile, error)) << error;
    ASSERT_TRUE(ParseTouchScript(text, fromText, error)) << error;
    ASSERT_EQ(3U, fromFile.size());
    for (size_t i = 0; i < fromText.size(); ++i)
    {
        EXPECT_EQ(fromText[i].frame, fromFile[i].frame);
        EXPECT_EQ(fromText[i].phase, fromFile[i].phase);
        EXPECT_EQ(fromText[i].keyCode, fromFile[i].keyCode);
    }

    // A plain open of a pipe for reading blocks until a writer appears, so a loader that did that
    // would hang here instead of failing. mkfifo also fails if the name is already taken.
    ASSERT_EQ(0, ::mkfifo((folder + "/pipe").c_str(), 0644));
    std::ofstream(folder + "/huge") << "1 key 27 down\n";
    // Grows the file to 1 << 30 = 1073741824 bytes. Its first line is a valid event, so the size
    // is what has to get it refused.
    std::filesystem::resize_file(folder + "/huge", uintmax_t(1) << 30);
    std::ofstream(folder + "/long") << "1 key 27 down\n" << std::string(kTouchScriptMaxLineBytes + 1, ' ') << "\n";
    const struct
    {
        std::string path;
        std::string message;
    } refused[] = {
        {"/dev/zero", "the touch script /dev/zero is not a regular file"},
        {"/dev/urandom", "is not a regular file"},
        {folder, "the touch script " + folder + " is not a regular file"},
        {folder + "/pipe", "is not a regular file"},
        {folder + "/huge", "holds 1073741824 bytes, more than the " + std::to_string(kTouchScriptMaxBytes) +
                               " a touch script may hold"},
        {folder + "/long", "touch script line 2: longer than " + std::to_string(kTouchScriptMaxLineBytes) +
                               " characters"},
        {"/nonexistent/touches.txt", "the touch script /nonexistent/touches.txt cannot be read"},
    };
    for (const auto& r : refused)
    {
        SCOPED_TRACE(r.path);
        std::vector<ScriptedInput> events;
        EXPECT_FALSE(LoadTouchScript(r.path, events, error));
        EXPECT_NE(std::string::npos, error.find(r.message)) << error;
    }
}

TEST(TouchScriptTest, OnlyTheFramesEventsReachTheHostInPoints)
{
    UIKit::HeadlessHost host;
    UIKit::HostOptions options;
    options.kind = UIKit::HostKind::kHeadless;
    ASSERT_TRUE(host.Start(options));
    std::vector<ScriptedInput> events;
    std::string error;
    ASSERT_TRUE(ParseTouchScript(
        "1 touch 2 began 100 50\n2 touch 2 moved 200 80\n2 touch 2 ended 200 80\n3 key 27 down\n4 wheel 0 -2.5",
        events, error));
    // Frame 2 at scale 2: (200, 80) in pixels becomes (100, 40) in points. The touch's Began
    // belongs to frame 1 and is not sent, so the host passes on a move with no start before it.
    InjectScriptedInput(host, events, 2, 2.0F);
    std::vector<UIKit::HostEvent> delivered;
    host.PollEvents(delivered);
    ASSERT_EQ(2U, delivered.size());
    EXPECT_EQ(UIKit::TouchPhase::kMoved, delivered[0].phase);
    EXPECT_EQ(2U, delivered[0].finger);
    EXPECT_EQ(100.0F, delivered[0].location.x) << "pixels over the screen scale";
    EXPECT_EQ(40.0F, delivered[0].location.y);
    EXPECT_EQ(UIKit::TouchPhase::kEnded, delivered[1].phase);

    // Emptied so that the size checked next counts this poll alone.
    delivered.clear();
    InjectScriptedInput(host, events, 3, 1.0F);
    host.PollEvents(delivered);
    ASSERT_EQ(1U, delivered.size());
    EXPECT_EQ(UIKit::HostEvent::Kind::kKeyState, delivered[0].kind);
    EXPECT_TRUE(delivered[0].keyDown);
    ASSERT_NE(nullptr, delivered[0].keyName);
    // The script gives the key as code 27; the host event carries it by name.
    EXPECT_STREQ("escape", delivered[0].keyName);

    delivered.clear();
    // The scale is 2 here as well, so a scaled wheel step would arrive as -1.25.
    InjectScriptedInput(host, events, 4, 2.0F);
    host.PollEvents(delivered);
    ASSERT_EQ(1U, delivered.size());
    EXPECT_EQ(UIKit::HostEvent::Kind::kScroll, delivered[0].kind);
    EXPECT_EQ(0.0F, delivered[0].scrollX);
    EXPECT_EQ(-2.5F, delivered[0].scrollY) << "notches are not scaled by the screen";
}
} // namespace
