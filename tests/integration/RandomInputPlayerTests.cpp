// The shipped game played by a seeded random stream of taps, drags, two-finger touches and
// back-key presses (a touch script), then by the automated player on the same run: it must
// find its way back from whatever screen the stream left to the group selection and complete
// the first episode's first level. The player exits 0, logs no error entry, exception or
// sanitizer report, and the progress the stream saved reads back.

#include "game/meshes/ground/LanguageVariantSwap.h"
#include "tests/integration/RandomInput.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"
#include "tools/DataBuilder/JsonValue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Where the shipped screens put their buttons on the 1024 x 768 screen: the title's play
// button, the group buttons, the level selection's first buttons and its back button, the
// build tray and play button, the pause menu's column, the build view's corner buttons and
// the grid about the start point.
const std::vector<RandomInputPlace> kShippedPlaces = {
    {512, 537}, {512, 383}, {818, 383}, {218, 190}, {365, 190}, {510, 190}, {655, 190}, {800, 190}, {218, 360},
    {365, 360}, {218, 530}, {88, 690},  {340, 690}, {490, 690}, {640, 690}, {933, 690}, {512, 270}, {512, 497},
    {512, 600}, {89, 153},  {50, 250},  {128, 250}, {435, 420}, {472, 383}, {510, 420},
};
// The title's quit question (a back key on the bare title) would end the game at its yes
// button: the stream keeps off it.
const std::vector<RandomInputArea> kShippedAvoid = {{525.0F, 380.0F, 672.0F, 522.0F}};

std::string ReadText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The shipped Data folder copied with its episode file cut to the first episode's first
// level, so the automated player ends once that level is completed.
std::string DataWithFirstLevel(const std::string& folder)
{
    const fs::path shipped = fs::path(ZZ_PLAYER_PROGRAM).parent_path() / "Data";
    const fs::path data = fs::path(folder) / "Data";
    fs::copy(shipped, data, fs::copy_options::recursive);
    const fs::path episodeFile = data / "Raw" / "Solutions" / "episode.json";
    JsonValue episodes;
    std::string error;
    if (!ParseJson(ReadText(episodeFile), episodes, error))
    {
        ADD_FAILURE() << episodeFile << ": " << error;
        return data.string();
    }
    const JsonValue* list = episodes.Find("episodes");
    const JsonValue& first = list != nullptr && !list->GetElements().empty() ? list->GetElements()[0] : episodes;
    const JsonValue* group = first.Find("group");
    const JsonValue* button = first.Find("groupButton");
    const JsonValue* levels = first.Find("levels");
    int64_t buttonIndex = 0;
    if (group == nullptr || button == nullptr || !button->GetInt64(buttonIndex) || levels == nullptr ||
        levels->GetElements().empty())
    {
        ADD_FAILURE() << episodeFile << " names no first episode with a level";
        return data.string();
    }
    std::ofstream(episodeFile, std::ios::trunc)
        << R"({"timeBudget": 30, "screenWait": 30, "group": ")" << group->GetText()
        << R"(", "groupButton": )" << buttonIndex << R"(, "levels": [")" << levels->GetElements()[0].GetText()
        << "\"]}";
    return data.string();
}

// Lines of the output that show a fault: engine log entries (errors, exceptions, asserts and
// warnings carry their source place), exceptions and sanitizer reports. A tap on one of the
// title's link buttons asks for its page, which a headless run only notes in a log entry of
// its own, and the title's language swap writes its diagnostic lines: those entries are no
// fault.
std::vector<std::string> FaultLines(const std::string& output)
{
    std::vector<std::string> faults;
    size_t start = 0;
    bool linkNotice = false;
    while (start < output.size())
    {
        size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        const std::string line = output.substr(start, end - start);
        start = end + 1;
        if (line.rfind("UrlOpener: nothing opened https://zozez.example/", 0) == 0 ||
            line.rfind(LanguageVariantSwap::kDiagnosticPrefix, 0) == 0)
            linkNotice = true;
        if (linkNotice && line.rfind("(Filename:", 0) == 0)
        {
            linkNotice = false;
            continue;
        }
        for (const char* marker : {"(Filename:", "Exception", "AddressSanitizer", "runtime error:", "cannot be read"})
            if (line.find(marker) != std::string::npos)
            {
                faults.push_back(line);
                break;
            }
    }
    return faults;
}
} // namespace

TEST(RandomInputPlayerTest, TheScriptIsTheSameForASeedAndEndsEveryTouchAndKey)
{
    RandomInputOptions options;
    options.frames = 900;
    options.places = kShippedPlaces;
    const std::string text = RandomTouchScript(options);
    EXPECT_EQ(text, RandomTouchScript(options));
    options.seed = 2;
    EXPECT_NE(text, RandomTouchScript(options));
    options.avoid = kShippedAvoid;
    const std::string kept = RandomTouchScript(options);
    int touches = 0;
    std::istringstream keptLines(kept);
    for (std::string line; std::getline(keptLines, line);)
    {
        std::istringstream words(line);
        int frame = 0;
        int finger = 0;
        std::string kind;
        std::string phase;
        float x = 0.0F;
        float y = 0.0F;
        if (!(words >> frame >> kind) || kind != "touch" || !(words >> finger >> phase >> x >> y))
            continue;
        ++touches;
        const RandomInputArea& area = kShippedAvoid[0];
        EXPECT_FALSE(x >= area.left && x <= area.right && y >= area.top && y <= area.bottom) << line;
    }
    EXPECT_GT(touches, 100) << "the stream still touches";

    // Fingers 1 and 2 and the back key: every began or down is matched before the end.
    int down[3] = {0, 0, 0};
    int keyDown = 0;
    int lastFrame = -1;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        int frame = 0;
        std::string kind;
        words >> frame >> kind;
        EXPECT_GE(frame, lastFrame) << line;
        EXPECT_LT(frame, options.frames) << line;
        lastFrame = frame;
        if (kind == "key")
        {
            int code = 0;
            std::string state;
            words >> code >> state;
            keyDown += state == "down" ? 1 : -1;
            EXPECT_TRUE(keyDown == 0 || keyDown == 1) << line;
            continue;
        }
        ASSERT_EQ("touch", kind) << line;
        int finger = 0;
        std::string phase;
        words >> finger >> phase;
        ASSERT_TRUE(finger == 1 || finger == 2) << line;
        if (phase == "began")
            EXPECT_EQ(1, ++down[finger]) << "a finger comes down only once: " << line;
        else if (phase == "ended" || phase == "cancelled")
            EXPECT_EQ(0, --down[finger]) << line;
        else
            EXPECT_EQ(1, down[finger]) << "a finger moves only while it is down: " << line;
    }
    EXPECT_EQ(0, down[1] + down[2] + keyDown) << "the stream ends with nothing held";
    EXPECT_GT(lastFrame, options.frames / 2) << "the stream fills its frames";
}

TEST(RandomInputPlayerTest, AfterRandomInputTheGameIsStillPlayedToTheEndOfALevel)
{
    const std::string folder = MakeTestTempDir("random-input");
    const std::string data = DataWithFirstLevel(folder);
    for (const uint32_t seed : {11U, 23U, 37U})
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomInputOptions options;
        options.seed = seed;
        options.frames = 2400;
        options.places = kShippedPlaces;
        options.avoid = kShippedAvoid;
        const std::string script = folder + "/script-" + std::to_string(seed) + ".txt";
        std::ofstream(script) << RandomTouchScript(options);
        const std::string save = folder + "/save-" + std::to_string(seed);
        const ProgramRun run = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -automated -datafolder '" + data +
                                                                 "' -savefolder '" + save + "' -touchscript '" +
                                                                 script + "'");
        EXPECT_EQ(0, run.status) << run.output;
        EXPECT_NE(std::string::npos, run.output.find("automated: back at the group selection")) << run.output;
        EXPECT_NE(std::string::npos, run.output.find(" outcome=completed ")) << run.output;
        for (const std::string& line : FaultLines(run.output))
            ADD_FAILURE() << line;
    }
}
