// The shipped episodes' levels in the real player with real physics: each level's solution
// (data/solutions: a saved build and its control presses) is placed as the level's preset,
// the run starts as the run button starts it and the presses reach the level manager as the
// control panel gives them. A solution must reach the goal within the level's time limit
// and achieve the level's two extra objectives;
// the same run with the goal raised out of reach, with the build's wheels taken off, without
// the level's key part or with the pilot alone must not complete. The solution runs also take pictures: each level's build view, once
// the camera rests on it, matches a small reference picture (tests/integration/references,
// 32 x 24 block averages of the 1024 x 768 frame) within a tolerance, and shows every part
// of the build at its grid cell, unlike an empty cell; the follow view holds the running
// contraption in every frame of the run.

#include "Runtime/Image/Image.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/integration/PlayerRunSupport.h"
#include "tests/integration/SavedProgress.h"
#include "tests/support/TestEnvironment.h"
#include "tools/DataBuilder/JsonValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
std::string ReadWhole(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

enum class Variant
{
    Solution,
    GoalOutOfReach,
    NoWheels,
    NoBoosterPresses,
    WithoutKeyPart,
    WithoutKeyPartPressedSooner,
    WithoutKeyPartPressedLater,
    KeyPartNeverSwitched,
    KeyPartSwitchedLate,
    ObjectHeld,
    PilotAlone,
    BoxesWithoutWheels,
    ExtraFrame,
    WithResult,
    TimedWithResult,
    // The result screen runs long enough for its unlock pop-up to open.
    WithLongResult,
};

constexpr int kBoosterCategory = 13;
// How much later than its solution a late switch presses the key part's control.
constexpr float kLateSwitchDelay = 2.0F;
// How much sooner and later than its solution a build without its key part presses every
// control: a level must not need the part only at the solution's own timing.
constexpr float kSoonerPresses = 0.2F;
constexpr float kLaterPresses = 0.1F;

// The part each level introduces or turns on, which its puzzle cannot be solved without.
const std::map<std::string, int> kKeyParts = {{"l06", 19}, {"l07", 27}, {"l08", 33}, {"l09", 17}, {"l10", 46},
                                              {"l11", 35}, {"l12", 28}, {"l13", 27}, {"l14", 29}, {"l15", 27},
                                              {"l16", 34}, {"l17", 45}, {"l18", 11}, {"l19", 33}, {"l20", 27},
                                              {"l21", 15}, {"l22", 17}, {"l23", 30}, {"l24", 21}, {"l25", 27},
                                              {"l26", 37}, {"l27", 3},  {"l28", 31}, {"l29", 44}, {"l30", 27}};

// The level object that opens each level's way, held shut: its nodes get these members, and the
// solution must then fail (a wall that no longer breaks, a switch wired to no gate).
struct HeldObject
{
    const char* prefab;
    const char* description;
};
const std::map<std::string, HeldObject> kHeldObjects = {
    {"l19", {"LevelSwitchPrefab", R"({"component": "LevelSwitch", "members": {"switchIdentifier": 9}})"}},
    {"l20", {"LevelSwitchPrefab", R"({"component": "LevelSwitch", "members": {"switchIdentifier": 9}})"}},
};

// The record without the units the filter matches.
std::string WithoutUnits(const std::string& record, bool (*drop)(const std::string& line, int keyPart), int keyPart)
{
    std::istringstream lines(record);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (!drop(line, keyPart))
            kept += line + "\n";
    return kept;
}

const char* VariantName(Variant variant)
{
    switch (variant)
    {
    case Variant::Solution: return "solution";
    case Variant::GoalOutOfReach: return "goal-out-of-reach";
    case Variant::NoWheels: return "no-wheels";
    case Variant::NoBoosterPresses: return "no-booster-presses";
    case Variant::WithoutKeyPart: return "without-key-part";
    case Variant::WithoutKeyPartPressedSooner: return "without-key-part-pressed-sooner";
    case Variant::WithoutKeyPartPressedLater: return "without-key-part-pressed-later";
    case Variant::KeyPartNeverSwitched: return "key-part-never-switched";
    case Variant::KeyPartSwitchedLate: return "key-part-switched-late";
    case Variant::ObjectHeld: return "object-held";
    case Variant::PilotAlone: return "pilot-alone";
    case Variant::BoxesWithoutWheels: return "boxes-without-wheels";
    case Variant::ExtraFrame: return "extra-frame";
    case Variant::WithResult: return "with-result";
    case Variant::TimedWithResult: return "timed-with-result";
    case Variant::WithLongResult: return "with-long-result";
    }
    return "";
}

// The solution's presses as the level check takes them: "seconds:category:facing ...",
// without those of the dropped category and with those of the delayed category later by
// kLateSwitchDelay (none when negative), every press moved by shift seconds (not before the
// run's start).
std::string ControlList(const std::string& level, int droppedCategory, int delayedCategory, float shift,
                        std::string& error)
{
    JsonValue document;
    const std::string file = TestSourceDir() + "/data/solutions/" + level + ".json";
    if (!ParseJson(ReadWhole(file), document, error))
        return "";
    const JsonValue* presses = document.Find("presses");
    if (presses == nullptr || !presses->IsArray())
    {
        error = file + ": no \"presses\" list";
        return "";
    }
    std::string list;
    for (const JsonValue& press : presses->GetElements())
    {
        const JsonValue* time = press.Find("time");
        const JsonValue* category = press.Find("category");
        const JsonValue* facing = press.Find("facing");
        if (time == nullptr || category == nullptr || facing == nullptr || !time->IsNumber() ||
            !category->IsNumber() || !facing->IsNumber())
        {
            error = file + ": line " + std::to_string(press.GetLine()) + ": a press needs time, category and facing";
            return "";
        }
        if (category->GetText() == std::to_string(droppedCategory))
            continue;
        std::string at = category->GetText() == std::to_string(delayedCategory)
                             ? std::to_string(time->GetDouble() + kLateSwitchDelay)
                             : time->GetText();
        if (shift != 0.0F)
            at = std::to_string(std::max(0.0, time->GetDouble() + shift));
        list += (list.empty() ? "" : " ") + at + ":" + category->GetText() + ":" + facing->GetText();
    }
    return list;
}

// The level's time limit (its timed objective's "limit"), or 0.
float TimeLimit(const std::string& levelText)
{
    const std::string key = R"({"component": "TimedChallenge", "members": {"limit": )";
    const size_t at = levelText.find(key);
    return at == std::string::npos ? 0.0F : std::strtof(levelText.c_str() + at + key.size(), nullptr);
}

struct EpisodeRun
{
    ProgramRun run;
    float timeLimit = 0.0F;
    std::string error;
    std::string shots; // the pictures' folder of a solution run
    std::string save;  // the run's save folder
};

// Solution runs hold the build view this many frames and take a picture every kShotStep
// frames up to kLastShot: a few land while the view rests.
constexpr int kHoldFrames = 100;
constexpr int kShotStep = 40;
constexpr int kLastShot = 4000;
// Frames the result screen runs after a completion.
constexpr int kResultFrames = 300;
constexpr int kLongResultFrames = 900;

// The repository's data with the level's solution as its preset (changed by the variant)
// and a level check in the start scene; built and played.
EpisodeRun PlayLevel(const std::string& level, Variant variant)
{
    EpisodeRun result;
    const std::string tag = "episode-" + level + "-" + VariantName(variant);
    const std::string sources = CopyDataSources((tag + "-sources").c_str());
    WriteFile(sources + "/managers/BuildSettings.json",
              R"({"objects": [{"class": "BuildSettings", "fields": {
                  "levels": ["scenes/StartScene.json", "scenes/LevelScene.json"], "isDebugBuild": false}}]})");

    std::string record = ReadWhole(sources + "/solutions/" + level + ".xml");
    const int keyPart = kKeyParts.count(level) != 0 ? kKeyParts.at(level) : -1;
    // Three boxes without wheels, the pilot on the rear one: they slid down the first level's
    // slope to three stars when its kerbs were all low.
    if (variant == Variant::BoxesWithoutWheels)
        record = R"(<?xml version="1.0" encoding="utf-8"?>
<ContraptionDataset>
  <ContraptionDatasetList>
    <ContraptionDatasetUnit x="-2" y="1" partType="10" rot="0" flipped="false" />
    <ContraptionDatasetUnit x="-2" y="0" partType="5" rot="0" flipped="false" />
    <ContraptionDatasetUnit x="-1" y="0" partType="5" rot="0" flipped="false" />
  </ContraptionDatasetList>
</ContraptionDataset>
)";
    if (variant == Variant::NoWheels)
        record = WithoutUnits(
            record,
            [](const std::string& line, int)
            { return line.find("partType=\"7\"") != std::string::npos || line.find("partType=\"8\"") != std::string::npos; },
            keyPart);
    const bool withoutKeyPart = variant == Variant::WithoutKeyPart || variant == Variant::WithoutKeyPartPressedSooner ||
                                variant == Variant::WithoutKeyPartPressedLater;
    if (withoutKeyPart)
    {
        if (keyPart < 0 || record.find("partType=\"" + std::to_string(keyPart) + "\"") == std::string::npos)
        {
            result.error = level + ": its solution holds no key part";
            return result;
        }
        record = WithoutUnits(
            record,
            [](const std::string& line, int type)
            { return line.find("partType=\"" + std::to_string(type) + "\"") != std::string::npos; },
            keyPart);
    }
    if (variant == Variant::PilotAlone)
        record = WithoutUnits(
            record,
            [](const std::string& line, int)
            { return line.find("partType=") != std::string::npos && line.find("partType=\"10\"") == std::string::npos; },
            keyPart);
    if (variant == Variant::ExtraFrame)
    {
        const std::string end = "  </ContraptionDatasetList>";
        const size_t at = record.find(end);
        if (at == std::string::npos)
        {
            result.error = level + ".xml: no unit list";
            return result;
        }
        record.insert(at, "    <ContraptionDatasetUnit x=\"1\" y=\"2\" partType=\"5\" rot=\"0\" flipped=\"false\" />\n");
    }
    WriteFile(sources + "/assets/contraptions/Solution.xml", record);
    WriteFile(sources + "/assets/contraptions/Solution.json",
              R"({"objects": [{"class": "TextAsset", "id": "SolutionRecord", "fields": {"m_Name": "Solution",
                  "m_Script": {"file": "assets/contraptions/Solution.xml"}}}]})");

    const std::string levelFile = sources + "/levels/" + level + ".json";
    std::string text = ReadWhole(levelFile);
    result.timeLimit = TimeLimit(text);
    ReplaceAll(text, R"("assets": [)", R"("assets": ["SolutionRecord", )");
    ReplaceAll(text, "\"levelName\": \"" + level + "\"",
               "\"levelName\": \"" + level + "\", \"presetContraption\": \"SolutionRecord\"");
    if (variant == Variant::GoalOutOfReach)
    {
        const std::string goal = R"("prefab": "GoalPrefab", "position": [)";
        const size_t at = text.find(goal);
        const size_t end = at == std::string::npos ? at : text.find(']', at + goal.size());
        float x = 0.0F;
        float y = 0.0F;
        if (end == std::string::npos ||
            std::sscanf(text.c_str() + at + goal.size(), "%f, %f", &x, &y) != 2)
        {
            result.error = levelFile + ": no goal position";
            return result;
        }
        text.replace(at + goal.size(), end - at - goal.size(), std::to_string(x) + ", " + std::to_string(y + 30.0F) + ", 0");
    }
    if (variant == Variant::ObjectHeld)
    {
        const auto held = kHeldObjects.find(level);
        const std::string node = held == kHeldObjects.end() ? "" : "\"prefab\": \"" + std::string(held->second.prefab) + "\", ";
        if (node.empty() || text.find(node) == std::string::npos)
        {
            result.error = levelFile + ": no object to hold";
            return result;
        }
        ReplaceAll(text, node, node + "\"description\": [" + held->second.description + "], ");
    }
    if (variant == Variant::TimedWithResult)
    {
        // The level's own flag makes it a timed level.
        const std::string manager = R"("component": "LevelManager", "members": {)";
        const size_t at = text.find(manager);
        if (at == std::string::npos)
        {
            result.error = levelFile + ": no level manager description";
            return result;
        }
        text.insert(at, R"("component": "LevelObjectiveSet", "members": {"timedLevel": true}}, {)");
    }
    WriteFile(levelFile, text);

    const int droppedCategory = variant == Variant::NoBoosterPresses       ? kBoosterCategory
                                : variant == Variant::KeyPartNeverSwitched ? keyPart
                                                                           : -1;
    const int delayedCategory = variant == Variant::KeyPartSwitchedLate ? keyPart : -1;
    const float shift = variant == Variant::WithoutKeyPartPressedSooner ? -kSoonerPresses
                        : variant == Variant::WithoutKeyPartPressedLater ? kLaterPresses
                                                                         : 0.0F;
    const std::string controls = ControlList(level, droppedCategory, delayedCategory, shift, result.error);
    if (!result.error.empty())
        return result;
    const int steps = static_cast<int>(result.timeLimit / 0.02F) + 100;
    const std::string check = R"({"class": "GameObject", "fields": {"m_Name": "Level Check", "m_IsActive": true},
        "components": [{"class": "Transform"},
          {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "LevelCheckScript",
           "m_Level": ")" + level + R"(", "m_LevelPath": "Assets/Resources/Levels/)" + level + R"(.prefab",
           "m_RunSteps": )" + std::to_string(steps) + R"(, "m_Presses": "", "m_ReportSteps": "", "m_ReportTypes": "",
           "m_Controls": ")" + controls + R"(", "m_HoldFrames": )" +
                              std::to_string(variant == Variant::Solution ? kHoldFrames : 0) + R"(, "m_ResultFrames": )" +
                              std::to_string(variant == Variant::WithLongResult                                     ? kLongResultFrames
                                             : variant == Variant::WithResult || variant == Variant::TimedWithResult ? kResultFrames
                                                                                                                     : 0) + R"(}}]},
)";
    const std::string startFile = sources + "/scenes/StartScene.json";
    std::string start = ReadWhole(startFile);
    const std::string last = R"({ "class": "RenderSettings" })";
    if (start.find(last) == std::string::npos)
    {
        result.error = "the start scene has no render settings to insert before";
        return result;
    }
    start.insert(start.find(last), check);
    WriteFile(startFile, start);

    const std::string data = MakeTestTempDir((tag + "-data").c_str()) + "/Data";
    result.run = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    std::string pictures;
    if (variant == Variant::Solution)
    {
        result.shots = MakeTestTempDir((tag + "-shots").c_str());
        std::string frames;
        for (int frame = kShotStep; frame <= kLastShot; frame += kShotStep)
            frames += (frames.empty() ? "" : ",") + std::to_string(frame);
        pictures = " -screenshot '" + result.shots + "' -screenshot-frames " + frames;
    }
    result.save = MakeTestTempDir((tag + "-save").c_str());
    if (result.run.status == 0)
        result.run = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + data + "' -frames 6000 -savefolder '" +
                                                       result.save + "'" + pictures);
    return result;
}

constexpr const char* kCompletedMarker = "LevelCheck: completed at step ";

// The run time the level completed in, or -1 when it did not.
float CompletionTime(const std::string& output)
{
    const size_t at = output.find(kCompletedMarker);
    if (at == std::string::npos)
        return -1.0F;
    int step = 0;
    float time = -1.0F;
    return std::sscanf(output.c_str() + at + std::strlen(kCompletedMarker), "%d run time %f", &step, &time) == 2
               ? time
               : -1.0F;
}

// The completed level's stars: the completion's and one per achieved objective ("id:True").
int Stars(const std::string& output)
{
    const size_t at = output.find(kCompletedMarker);
    if (at == std::string::npos)
        return 0;
    const std::string line = output.substr(at, output.find('\n', at) - at);
    int stars = 1;
    for (size_t found = line.find(":True"); found != std::string::npos; found = line.find(":True", found + 1))
        ++stars;
    return stars;
}

// The first picture taken after the camera settled (while the view is held), or "".
std::string BuildViewShot(const EpisodeRun& result)
{
    const std::string marker = "LevelCheck: camera settled True at ";
    const size_t at = result.run.output.find(marker);
    const size_t frameAt = at == std::string::npos ? at : result.run.output.find(" frame ", at);
    if (frameAt == std::string::npos)
        return "";
    const int settled = std::atoi(result.run.output.c_str() + frameAt + 7);
    const int shot = (settled / kShotStep + 1) * kShotStep;
    if (shot >= settled + kHoldFrames || shot > kLastShot)
        return "";
    char name[32];
    std::snprintf(name, sizeof(name), "/frame-%04d.png", shot);
    return result.shots + name;
}

// The cells of a solution's units and the level's start point and buildable cells, read
// from the sources.
struct BuildLayout
{
    std::vector<std::pair<int, int>> parts;
    float startX = 0, startY = 0;
    std::vector<std::pair<int, int>> buildable;
};

BuildLayout ReadBuildLayout(const std::string& level)
{
    BuildLayout layout;
    std::istringstream lines(ReadWhole(TestSourceDir() + "/data/solutions/" + level + ".xml"));
    for (std::string line; std::getline(lines, line);)
    {
        int x = 0, y = 0;
        const size_t at = line.find("<ContraptionDatasetUnit x=\"");
        if (at != std::string::npos && std::sscanf(line.c_str() + at, "<ContraptionDatasetUnit x=\"%d\" y=\"%d\"", &x, &y) == 2)
            layout.parts.emplace_back(x, y);
    }
    JsonValue source;
    std::string error;
    EXPECT_TRUE(ParseJson(ReadWhole(TestSourceDir() + "/data/levels/" + level + ".json"), source, error)) << error;
    for (const JsonValue& node : source.Find("nodes")->GetElements())
    {
        const JsonValue* name = node.Find("name");
        if (name != nullptr && name->GetText() == "Start")
        {
            layout.startX = float(node.Find("position")->GetElements()[0].GetDouble());
            layout.startY = float(node.Find("position")->GetElements()[1].GetDouble());
        }
        // The grid's rows, top row first, as bit masks of columns from the grid's lowest one.
        const JsonValue* description = node.Find("description");
        for (size_t d = 0; description != nullptr && d < description->GetElements().size(); ++d)
            if (const JsonValue* members = description->GetElements()[d].Find("members"))
                if (const JsonValue* rows = members->Find("gridRows"))
                {
                    std::vector<int64_t> masks;
                    int width = 1;
                    for (const JsonValue& row : rows->GetElements())
                    {
                        int64_t mask = 0;
                        row.GetInt64(mask);
                        masks.push_back(mask);
                        for (int bit = 30; bit >= 0; --bit)
                            if (mask & (int64_t(1) << bit))
                            {
                                width = std::max(width, bit + 1);
                                break;
                            }
                    }
                    const int minX = (1 - width) / 2;
                    for (size_t r = 0; r < masks.size(); ++r)
                        for (int bit = 0; bit < width; ++bit)
                            if (masks[r] & (int64_t(1) << bit))
                                layout.buildable.emplace_back(minX + bit, int(masks.size() - 1 - r));
                }
    }
    return layout;
}

// Mean absolute difference of two square pixel blocks of the frame (RGB, rows top first).
double BlockDifference(const Image& frame, int ax, int ay, int bx, int by, int half)
{
    long total = 0;
    long count = 0;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx)
        {
            const uint8_t* a = frame.GetRowPtr(frame.GetHeight() - 1 - (ay + dy)) + (ax + dx) * 4;
            const uint8_t* b = frame.GetRowPtr(frame.GetHeight() - 1 - (by + dy)) + (bx + dx) * 4;
            for (int c = 1; c < 4; ++c)
                total += std::abs(int(a[c]) - int(b[c]));
            count += 3;
        }
    return double(total) / double(count);
}

// Every placed part covers its grid cell with its own look: the middle of each part's cell
// differs clearly from the middle of an empty buildable cell of the same frame.
void ExpectPartsAtTheirCells(const std::string& level, const EpisodeRun& result, const std::string& shot)
{
    const std::string marker = "LevelCheck: camera settled True at ";
    const size_t at = result.run.output.find(marker);
    float camX = 0, camY = 0, camZ = 0, size = 0;
    ASSERT_NE(std::string::npos, at);
    ASSERT_EQ(4, std::sscanf(result.run.output.c_str() + at + marker.size(), "%f %f %f size %f", &camX, &camY, &camZ, &size));
    Image frame;
    ASSERT_TRUE(LoadPNGFile(shot, frame)) << shot;
    const BuildLayout layout = ReadBuildLayout(level);
    ASSERT_FALSE(layout.parts.empty());
    const float perUnit = float(frame.GetHeight()) / (2.0F * size);
    const auto screen = [&](std::pair<int, int> cell)
    {
        const float wx = layout.startX + float(cell.first);
        const float wy = layout.startY + float(cell.second);
        return std::pair<int, int>(int(std::lround(frame.GetWidth() * 0.5F + (wx - camX) * perUnit)),
                                   int(std::lround(frame.GetHeight() * 0.5F - (wy - camY) * perUnit)));
    };
    std::pair<int, int> empty{0, 0};
    bool haveEmpty = false;
    for (const auto& cell : layout.buildable)
        if (std::find(layout.parts.begin(), layout.parts.end(), cell) == layout.parts.end())
        {
            empty = screen(cell);
            haveEmpty = true;
            break;
        }
    ASSERT_TRUE(haveEmpty) << "an empty buildable cell to compare with";
    // The middle 60 % of a cell: clear of the neighbours' outlines.
    const int half = int(perUnit * 0.3F);
    for (const auto& cell : layout.parts)
    {
        const auto [x, y] = screen(cell);
        ASSERT_TRUE(x - half >= 0 && y - half >= 0 && x + half < frame.GetWidth() && y + half < frame.GetHeight())
            << "cell " << cell.first << ", " << cell.second << " in the frame";
        EXPECT_GT(BlockDifference(frame, x, y, empty.first, empty.second, half), 20.0)
            << level << ": the part at cell " << cell.first << ", " << cell.second << " is drawn (" << shot << ")";
    }
}

// The level's build view against its reference (see ExpectSmallReference), with every part
// drawn at its cell.
void ExpectBuildView(const std::string& level, const EpisodeRun& result)
{
    if (result.run.output.find("running without rendering") != std::string::npos)
        return;
    const std::string shot = BuildViewShot(result);
    ASSERT_FALSE(shot.empty()) << "a picture of the resting build view\n" << result.run.output;
    ExpectSmallReference(shot, "episode-" + level + ".png");
    ExpectPartsAtTheirCells(level, result, shot);
}

// The follow view holds the running contraption's central part in every frame of the run.
void ExpectContraptionFollowed(const EpisodeRun& result)
{
    const std::string& output = result.run.output;
    const size_t at = output.find("LevelCheck: camera mode ");
    ASSERT_NE(std::string::npos, at) << output;
    const size_t off = output.find(" off view ", at);
    ASSERT_NE(std::string::npos, off) << output;
    int mode = -1;
    int frames = 0;
    ASSERT_EQ(2, std::sscanf(output.c_str() + at, "LevelCheck: camera mode %d frames %d", &mode, &frames)) << output;
    EXPECT_EQ(0, mode) << "following the run";
    EXPECT_GT(frames, 50);
    EXPECT_EQ(0, std::atoi(output.c_str() + off + 10)) << "frames of the run without the contraption in view\n"
                                                       << output.substr(at, output.find('\n', at) - at);
}

struct LevelCase
{
    const char* level;
    Variant variant;
};

// Runs the cases four at a time.
std::vector<EpisodeRun> PlayAll(const std::vector<LevelCase>& cases)
{
    std::vector<EpisodeRun> results(cases.size());
    for (size_t first = 0; first < cases.size(); first += 4)
    {
        std::vector<std::future<EpisodeRun>> running;
        for (size_t i = first; i < cases.size() && i < first + 4; ++i)
            running.push_back(std::async(std::launch::async, PlayLevel, std::string(cases[i].level), cases[i].variant));
        for (size_t i = 0; i < running.size(); ++i)
            results[first + i] = running[i].get();
    }
    return results;
}

TEST(EpisodePlayerTest, EverySolutionReachesTheGoalWithinItsLevelsTimeLimit)
{
    std::vector<LevelCase> cases;
    for (const char* level : {"l01", "l02", "l03", "l04", "l05", "l06", "l07", "l08", "l09", "l10", "l11", "l12",
                              "l13", "l14", "l15", "l16", "l17", "l18", "l19", "l20",
                              "l21", "l22", "l23", "l24", "l25",
                              "l26", "l27", "l28", "l29", "l30"})
        cases.push_back({level, Variant::Solution});
    const std::vector<EpisodeRun> results = PlayAll(cases);
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const EpisodeRun& result = results[i];
        SCOPED_TRACE(cases[i].level);
        ASSERT_TRUE(result.error.empty()) << result.error;
        ASSERT_EQ(0, result.run.status) << result.run.output;
        EXPECT_EQ(std::string::npos, result.run.output.find("Exception")) << result.run.output;
        ASSERT_GT(result.timeLimit, 0.0F) << "the level gives a time limit";
        const float time = CompletionTime(result.run.output);
        EXPECT_GT(time, 0.0F) << "completed\n" << result.run.output;
        EXPECT_LE(time, result.timeLimit);
        EXPECT_EQ(3, Stars(result.run.output)) << "both extra objectives achieved\n" << result.run.output;
        ExpectBuildView(cases[i].level, result);
        ExpectContraptionFollowed(result);
    }
    // The shipped settings and the one language's texts, as every level sees them.
    EXPECT_NE(std::string::npos,
              results[0].run.output.find("LevelCheck settings: H False B False C False D False E False G False "
                                         "analytics False no-currency True title Episode 1"))
        << results[0].run.output;
    EXPECT_NE(std::string::npos, results[0].run.output.find("LevelCheck services: reward cooldown True active False"))
        << results[0].run.output;
    // Each block's special level opens with the stars the game data asks of the four levels
    // before it: the solutions earn them.
    std::map<std::string, int> stars;
    for (size_t i = 0; i < cases.size(); ++i)
        stars[cases[i].level] = Stars(results[i].run.output);
    JsonValue start;
    std::string error;
    ASSERT_TRUE(ParseJson(ReadWhole(TestSourceDir() + "/data/scenes/StartScene.json"), start, error)) << error;
    const JsonValue* groups = nullptr;
    for (const JsonValue& object : start.Find("objects")->GetElements())
        if (const JsonValue* id = object.Find("id"); id != nullptr && id->GetText() == "StartGameData")
            groups = object.Find("fields")->Find("groups");
    ASSERT_NE(nullptr, groups);
    int blocks = 0;
    for (const JsonValue& group : groups->GetElements())
    {
        const std::vector<JsonValue>& levels = group.Find("levels")->GetElements();
        const std::vector<JsonValue>& thresholds = group.Find("thresholds")->GetElements();
        for (size_t block = 0; block < thresholds.size() && block * 5 + 4 < levels.size(); ++block, ++blocks)
        {
            int earned = 0;
            for (size_t i = block * 5; i < block * 5 + 4; ++i)
                earned += stars[levels[i].Find("name")->GetText()];
            EXPECT_GE(earned, std::stoi(thresholds[block].GetText())) << "block " << block << " of " << group.Find("name")->GetText();
        }
    }
    EXPECT_EQ(6, blocks) << "the shipped episodes' blocks";
}

// A changed build or level must not pass: the goal 30 units up, or the wheels taken off the
// builds (the first level's boxes without wheels stop at its kerbs), the special level's run without its boosters, each
// later level's solution without the part it introduces (for the release part's level also with
// its presses a little sooner and later) or with the object that opens its way held shut, the scaling part's level with its bar never switched on,
// the flap's level with its flaps never beaten, and the pilot alone on the slopes.
TEST(EpisodePlayerTest, AVariantThatCannotReachTheGoalIsReportedAsFailing)
{
    std::vector<LevelCase> cases = {{"l01", Variant::GoalOutOfReach}, {"l01", Variant::NoWheels},
                                    {"l01", Variant::BoxesWithoutWheels}, {"l01", Variant::PilotAlone},
                                    {"l03", Variant::GoalOutOfReach},
                                    {"l02", Variant::NoWheels},       {"l03", Variant::NoWheels},
                                    {"l04", Variant::NoWheels},       {"l05", Variant::NoWheels},
                                    {"l05", Variant::NoBoosterPresses}, {"l10", Variant::KeyPartNeverSwitched},
                                    {"l14", Variant::KeyPartNeverSwitched}};
    for (const auto& [level, part] : kKeyParts)
        cases.push_back({level.c_str(), Variant::WithoutKeyPart});
    // The release part's level: its pilot, loose without the part, must not be pushed into
    // the shaft whenever the engine starts.
    cases.push_back({"l16", Variant::WithoutKeyPartPressedSooner});
    cases.push_back({"l16", Variant::WithoutKeyPartPressedLater});
    for (const auto& [level, held] : kHeldObjects)
        cases.push_back({level.c_str(), Variant::ObjectHeld});
    // On the slopes a box that lost its wheels still slides: the pilot alone must not arrive.
    for (const char* level : {"l06", "l09", "l12", "l15", "l25"})
        cases.push_back({level, Variant::PilotAlone});
    const std::vector<EpisodeRun> results = PlayAll(cases);
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const EpisodeRun& result = results[i];
        SCOPED_TRACE(std::string(cases[i].level) + " " + VariantName(cases[i].variant));
        ASSERT_TRUE(result.error.empty()) << result.error;
        ASSERT_EQ(0, result.run.status) << result.run.output;
        EXPECT_NE(std::string::npos, result.run.output.find("LevelCheck: run moved ")) << "the run ran\n"
                                                                                        << result.run.output;
        EXPECT_LT(CompletionTime(result.run.output), 0.0F) << result.run.output;
    }
}

// The first level's second objective allows five parts: its solution with a sixth still
// completes the level, without that objective's star.
TEST(EpisodePlayerTest, ABuildOverItsPartLimitCompletesWithoutThatObjective)
{
    const EpisodeRun result = PlayLevel("l01", Variant::ExtraFrame);
    ASSERT_TRUE(result.error.empty()) << result.error;
    ASSERT_EQ(0, result.run.status) << result.run.output;
    EXPECT_GT(CompletionTime(result.run.output), 0.0F) << result.run.output;
    EXPECT_NE(std::string::npos, result.run.output.find("objectives 1:True 2:False")) << result.run.output;
    EXPECT_EQ(2, Stars(result.run.output));
}

// The result screen after a solved level: it decides the level's stars (the completion and
// both objectives) and marks it completed in the progress, without a fault; its first slot
// and the level's objectives panel (hidden behind the results, which show the objectives
// themselves) show the game data's completion objective of a level without goal parts (the
// pilot and the goal), on that kind's background.
TEST(EpisodePlayerTest, TheResultScreenStoresTheSolvedLevelsStarsAndShowsTheCompletionObjective)
{
    const EpisodeRun result = PlayLevel("l01", Variant::WithResult);
    ASSERT_TRUE(result.error.empty()) << result.error;
    ASSERT_EQ(0, result.run.status) << result.run.output;
    EXPECT_EQ(std::string::npos, result.run.output.find("Exception")) << result.run.output;
    EXPECT_NE(std::string::npos, result.run.output.find("LevelCheck: result stars 3 completed True")) << result.run.output;
    // Each slot's objective text, its own time text (for a timed objective's limit), its missed
    // mark, then the icons of the objective's entries: for the completion the pilot, an arrow and
    // the goal; the level data's clock for the timed objective and crate for the part count. The
    // panel's slots have a time text each too, as any of them may show a timed objective.
    EXPECT_EQ((std::vector<std::string>{
                  "[ObjectiveText,TimeText,Missed,CoreIcon(Clone),ArrowIcon(Clone),GoalIcon(Clone)] "
                  "slot2 [ObjectiveText,TimeText,Missed,TimeIcon(Clone)] "
                  "slot3 [ObjectiveText,TimeText,Missed,PartsIcon(Clone)] "
                  "objectives hidden [TimeText,CoreIcon(Clone),ArrowIcon(Clone),GoalIcon(Clone)] [TimeText,TimeIcon(Clone)] "
                  "[TimeText,PartsIcon(Clone)] "
                  "background ResultsBackground"}),
              LinesAfter(result.run.output, "LevelCheck: result slot1 "))
        << result.run.output;
}

// l04's first completion grants a booster: the result screen's part pop-up fills its box with
// the three backdrops in the library's shared look and the booster's icon in the own look,
// then opens it (the cover's look off) and plays its burst.
TEST(EpisodePlayerTest, TheFirstCompletionsPartPopupOpensItsBoxOnTheBoostersIcon)
{
    const EpisodeRun result = PlayLevel("l04", Variant::WithLongResult);
    ASSERT_TRUE(result.error.empty()) << result.error;
    ASSERT_EQ(0, result.run.status) << result.run.output;
    EXPECT_EQ(std::string::npos, result.run.output.find("Exception")) << result.run.output;
    EXPECT_EQ((std::vector<std::string>{
                  "[RevealBackdrop(Clone):PartRevealGlow,RevealBackdrop(Clone):PartRevealGlow,"
                  "RevealBackdrop(Clone):PartRevealGlow,PartIcon:PartRevealLook] cover off effect playing"}),
              LinesAfter(result.run.output, "LevelCheck: reveal PartBox "))
        << result.run.output;
}

// The passenger level's balloon down the road past the goal: the car's arrival makes the passenger the
// camera target, then the passenger's pin touches the balloon; it swells, bursts and counts one
// level event while the result screen shows. A pin without its tag leaves it armed.
TEST(EpisodePlayerTest, ThePassengerPopsTheTargetByTheGoalInItsSolutionRun)
{
    const EpisodeRun result = PlayLevel("l30", Variant::WithResult);
    ASSERT_TRUE(result.error.empty()) << result.error;
    ASSERT_EQ(0, result.run.status) << result.run.output;
    EXPECT_EQ(std::string::npos, result.run.output.find("Exception")) << result.run.output;
    EXPECT_GT(CompletionTime(result.run.output), 0.0F) << result.run.output;
    EXPECT_NE(std::string::npos, result.run.output.find("LevelCheck: result stars 3 completed True")) << result.run.output;
    // As built, then once the result screen has run.
    EXPECT_EQ((std::vector<std::string>{"0 inflating targets 1", "1 inflating targets 0"}),
              LinesAfter(result.run.output, "LevelCheck events: level "))
        << result.run.output;
}

// A timed level's result after the real player's run: once the player has exited, its save
// folder holds the level's stars, completed mark, the three objectives' states and, as the
// best time, the run's own completion time.
TEST(EpisodePlayerTest, TheResultOfATimedLevelIsInTheSaveFolderAfterTheRun)
{
    const EpisodeRun result = PlayLevel("l01", Variant::TimedWithResult);
    ASSERT_TRUE(result.error.empty()) << result.error;
    ASSERT_EQ(0, result.run.status) << result.run.output;
    EXPECT_EQ(std::string::npos, result.run.output.find("Exception")) << result.run.output;
    const float time = CompletionTime(result.run.output);
    ASSERT_GT(time, 0.0F) << result.run.output;
    const std::map<std::string, std::string> saved = ReadSavedProgress(result.save);
    ASSERT_FALSE(saved.empty()) << "a readable progress store in " << result.save;
    std::string keys;
    for (const auto& [key, value] : saved)
        keys += key + "=" + value + " ";
    const StoredLevel stored = StoredResult(saved, "l01");
    EXPECT_EQ(3, stored.stars) << keys;
    EXPECT_EQ(1, stored.completed) << keys;
    for (int id = 0; id < 3; ++id)
        EXPECT_TRUE(stored.states[id] == 1 || stored.states[id] == 2) << "objective " << id << ": " << keys;
    EXPECT_NEAR(time, stored.bestTime, 0.05) << keys;
}
// The first line of the level in a run's output, without the build name and the lasting finds a
// single-level run adds; empty when there is none.
std::string LevelLine(const std::string& output, const std::string& level)
{
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("level=" + level + " ", 0) == 0)
        {
            const size_t build = line.find(" build=");
            if (build != std::string::npos)
                line.erase(build, line.find(' ', build + 1) - build);
            const size_t found = line.find(" found=");
            if (found != std::string::npos)
                line.erase(found);
            return line;
        }
    return std::string();
}
} // namespace

// A tap in the build view turns l16's release part to its next visual, and the run's control
// of the part names that turn: the automated player, tapping it once, finds the control 34/3
// and the level completes as with the part untouched.
TEST(EpisodePlayerTest, AReleasePartTurnedByATapIsPressedByTheControlOfItsTurn)
{
    const std::string sources = CopyDataSources("episode-turned-release-sources");
    const std::string solution = sources + "/solutions/l16.json";
    std::string text = ReadWhole(solution);
    ASSERT_NE(std::string::npos, text.find(R"("category": 34, "facing": 0})")) << text;
    ReplaceAll(text, R"("category": 34, "facing": 0})", R"("category": 34, "facing": 3})");
    const size_t end = text.rfind('}');
    ASSERT_NE(std::string::npos, end);
    text.insert(end, R"(, "taps": [{"x": 2, "y": 0, "taps": 1}])");
    WriteFile(solution, text);
    const std::string data = MakeTestTempDir("episode-turned-release-data") + "/Data";
    ProgramRun player = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    ASSERT_EQ(0, player.status) << player.output;
    player = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -automated -datafolder '" + data + "' -savefolder '" +
                                               MakeTestTempDir("episode-turned-release-save") + "'");
    ASSERT_EQ(0, player.status) << player.output;
    // The level's own lines: from the level played before it to its result line.
    const size_t result = player.output.find("\nlevel=l16 ");
    ASSERT_NE(std::string::npos, result) << player.output;
    const size_t before = player.output.rfind("\nlevel=", result - 1);
    ASSERT_NE(std::string::npos, before) << player.output;
    const std::string run = player.output.substr(before, result - before);
    EXPECT_NE(std::string::npos, run.find("press control 34/3 at ")) << player.output;
    EXPECT_EQ(std::string::npos, run.find("never pressed")) << player.output;
    EXPECT_EQ(result, player.output.find("\nlevel=l16 outcome=completed ")) << player.output;
}

// l16's solution takes the part box (back in its found look afterwards), the level's random
// collectible and the gem (both hidden for the rest of the process): its build line names the
// three. The pilot alone before it takes nothing and its line names none.
TEST(EpisodePlayerTest, ABuildsLineNamesTheLevelsObjectsItsRunTookThatOutlastIt)
{
    const std::string folder = MakeTestTempDir("episode-lasting-finds");
    WritePilotOnlyBuild(folder);
    for (const char* file : {"l16.xml", "l16.json"})
        fs::copy_file(TestSourceDir() + "/data/solutions/" + file, folder + "/" + file);
    WriteFile(folder + "/list.txt", "pilot.xml\nl16.xml\n");
    const ProgramRun run = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + TestBuildDir() +
                                                             "/Data' -savefolder '" + MakeTestTempDir("episode-lasting-finds-save") +
                                                             "' -level l16 -build '" + folder + "/list.txt'");
    std::vector<std::string> lines;
    std::istringstream output(run.output);
    for (std::string line; std::getline(output, line);)
        if (line.rfind("level=l16 ", 0) == 0)
            lines.push_back(line);
    ASSERT_EQ(2U, lines.size()) << run.output;
    EXPECT_EQ(0U, lines[0].rfind("level=l16 build=pilot outcome=failed ", 0)) << lines[0];
    EXPECT_EQ(std::string::npos, lines[0].find(" found=")) << lines[0];
    EXPECT_EQ(0U, lines[1].rfind("level=l16 build=l16 outcome=completed ", 0)) << lines[1];
    const std::string found = " found=box,collectible,pickup";
    EXPECT_EQ(lines[1].size() - found.size(), lines[1].rfind(found)) << lines[1];
}

// The automated player plays the shipped episodes through the screens, by touches; the
// harness gives the same solutions' presses to the level manager. Counted from the run's
// first physics step, each press meets the same physics time in both: a booster's beats,
// flaps beaten over a pit, a second engine press and a release, parts spent one by one, a
// hook fired from a kerb (the control of the part as the player's taps turn it).
TEST(EpisodePlayerTest, TheAutomatedPlayersPressesMeetTheRunsPhysicsWhereTheHarnessesDo)
{
    const std::vector<LevelCase> cases = {{"l05", Variant::Solution}, {"l14", Variant::Solution},
                                          {"l18", Variant::Solution}, {"l27", Variant::Solution},
                                          {"l28", Variant::Solution}};
    std::future<std::vector<EpisodeRun>> harness = std::async(std::launch::async, PlayAll, cases);

    const std::string data = MakeTestTempDir("episode-automated-data") + "/Data";
    ProgramRun player = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + CopyDataSources("episode-automated-sources") +
                                                                "' '" + data + "'");
    ASSERT_EQ(0, player.status) << player.output;
    player = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -automated -datafolder '" + data + "' -savefolder '" +
                                               MakeTestTempDir("episode-automated-save") + "'");
    ASSERT_EQ(0, player.status) << player.output;
    // A level's presses come before its line.
    std::map<std::string, std::vector<std::string>> driverPresses;
    std::vector<std::string> pending;
    std::istringstream lines(player.output);
    for (std::string line; std::getline(lines, line);)
    {
        const std::string press = "press control ";
        if (line.rfind(press, 0) == 0)
            pending.push_back(line.substr(press.size()));
        else if (line.rfind("level=", 0) == 0)
        {
            driverPresses[line.substr(6, line.find(' ') - 6)] = pending;
            pending.clear();
        }
    }

    const std::vector<EpisodeRun> results = harness.get();
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].level);
        ASSERT_TRUE(results[i].error.empty()) << results[i].error;
        const std::vector<std::string> presses = LinesAfter(results[i].run.output, "LevelCheck: control ");
        EXPECT_GE(presses.size(), 2U) << results[i].run.output;
        EXPECT_EQ(presses, driverPresses[cases[i].level]) << player.output;
    }
}

// A level plays the same opened straight away as after the title, the menus and the levels
// before it in the same process, and in a window of another shape: its line (outcome, shown
// time, stars) is the same. l06's boosted car once ended 0.17 s later after the five levels
// before it, and as late in a wide window, where the interface's buttons stood elsewhere.
TEST(EpisodePlayerTest, ALevelPlaysAlikeAfterTheLevelsBeforeItAndOpenedAfresh)
{
    const std::vector<std::string> levels = {"l01", "l02", "l03", "l04", "l05", "l06"};
    const std::vector<std::string> shapes = {"1680x720", "576x768"};
    const std::string sources = CopyDataSources("episode-afresh-sources");
    WriteFile(sources + "/solutions/episode.json",
              R"({"timeBudget": 30, "screenWait": 30, "episodes": [{"group": "e1", "groupButton": 0, "levels": [)"
              R"("l01", "l02", "l03", "l04", "l05", "l06"]}]})");
    const std::string data = MakeTestTempDir("episode-afresh-data") + "/Data";
    const ProgramRun built = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    ASSERT_EQ(0, built.status) << built.output;

    const auto play = [&data](const std::string& level, const std::string& shape) {
        return RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -automated -datafolder '" + data + "' -savefolder '" +
                                                 MakeTestTempDir(("episode-afresh-save-" + level + shape).c_str()) +
                                                 "'" + (level.empty() ? "" : " -level " + level) +
                                                 (shape.empty() ? "" : " -screensize " + shape));
    };
    std::vector<std::future<ProgramRun>> afresh;
    for (const std::string& level : levels)
        afresh.push_back(std::async(std::launch::async, play, level, std::string()));
    std::vector<std::future<ProgramRun>> shaped;
    for (const std::string& shape : shapes)
        shaped.push_back(std::async(std::launch::async, play, levels.back(), shape));
    const ProgramRun episode = play("", "");
    ASSERT_EQ(0, episode.status) << episode.output;

    for (size_t i = 0; i < levels.size(); ++i)
    {
        SCOPED_TRACE(levels[i]);
        const ProgramRun alone = afresh[i].get();
        ASSERT_EQ(0, alone.status) << alone.output;
        const std::string line = LevelLine(episode.output, levels[i]);
        ASSERT_NE(std::string::npos, line.find(" outcome=completed ")) << episode.output;
        EXPECT_EQ(line, LevelLine(alone.output, levels[i])) << alone.output;
    }
    for (size_t i = 0; i < shapes.size(); ++i)
    {
        SCOPED_TRACE(shapes[i]);
        const ProgramRun wide = shaped[i].get();
        ASSERT_EQ(0, wide.status) << wide.output;
        EXPECT_EQ(LevelLine(episode.output, levels.back()), LevelLine(wide.output, levels.back())) << wide.output;
    }
}

// A build plays the same whatever order its parts were placed in: a solution's record with
// its units reversed, and interleaved (every second unit first), gives the shipped order's
// line (outcome, time, stars). While the running copy kept the order of placing, l15 lost its
// level reversed, and l01's, l05's and l09's times moved in both other orders.
TEST(EpisodePlayerTest, ASolutionPlaysAlikeWhateverOrderItsPartsArePlacedIn)
{
    const std::string data = TestBuildDir() + "/Data";
    for (const std::string level : {"l01", "l05", "l09", "l15", "l28"})
    {
        SCOPED_TRACE(level);
        const std::string solutions = TestSourceDir() + "/data/solutions/" + level;
        const std::string record = ReadWhole(fs::path(solutions + ".xml"));
        std::vector<std::string> units;
        std::istringstream lines(record);
        for (std::string line; std::getline(lines, line);)
            if (line.find("<ContraptionDatasetUnit ") != std::string::npos)
                units.push_back(line);
        ASSERT_GE(units.size(), 3U) << record;
        const size_t head = record.find(units.front());
        const size_t tail = record.find(units.back()) + units.back().size();
        std::vector<std::string> interleaved;
        for (size_t start : {1U, 0U})
            for (size_t i = start; i < units.size(); i += 2)
                interleaved.push_back(units[i]);
        const std::vector<std::pair<std::string, std::vector<std::string>>> orders = {
            {"shipped", units}, {"reversed", {units.rbegin(), units.rend()}}, {"interleaved", interleaved}};
        const std::string folder = MakeTestTempDir(("build-order-" + level).c_str());
        std::string shipped;
        for (const auto& [name, order] : orders)
        {
            std::string text = record.substr(0, head);
            for (size_t i = 0; i < order.size(); ++i)
                text += (i > 0 ? "\n" : "") + order[i];
            text += record.substr(tail);
            WriteFile(folder + "/" + name + ".xml", text);
            WriteFile(folder + "/" + name + ".json", ReadWhole(fs::path(solutions + ".json")));
            WriteFile(folder + "/" + name + ".txt", name + ".xml\n");
            const std::string save = folder + "/save-" + name;
            fs::create_directories(save);
            const ProgramRun run =
                RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + data + "' -savefolder '" + save +
                                                  "' -level " + level + " -build '" + folder + "/" + name + ".txt'");
            ASSERT_EQ(0, run.status) << run.output;
            const std::string line = LevelLine(run.output, level);
            if (name == "shipped")
            {
                ASSERT_NE(std::string::npos, line.find(" outcome=completed ")) << run.output;
                shipped = line;
            }
            EXPECT_EQ(shipped, line) << name;
        }
    }
}

// l23's hanging rock reaches down over its dip, so low that only a car short enough to sink
// into the dip gets under it: the train's engine car does, towing the pilot on the rope. A car
// of one row with the pilot aboard is too long: the train's parts but the rope built into one
// car, its near variants and the train's two cars joined without the rope, with the engine
// pressed at once and at the solution's time, all end short of three stars.
TEST(EpisodePlayerTest, ACarCarryingThePilotInsteadOfTowingItDoesNotWinTheRopeLevel)
{
    constexpr int kWheel = 8;
    constexpr int kPilot = 10;
    constexpr int kEngine = 16;
    constexpr int kLink = 39;
    constexpr int kPassenger = 42;
    struct Build
    {
        const char* name;
        // One cell after the other along the row from x = -2, each the part types placed in it.
        std::vector<std::vector<int>> cells;
    };
    const std::vector<Build> builds = {
        {"one-car", {{kWheel}, {kLink, kEngine}, {kPilot}, {kPassenger}, {kWheel}}},
        {"pilot-held", {{kWheel}, {kLink, kEngine}, {kLink, kPilot}, {kPassenger}, {kWheel}}},
        {"engine-ahead", {{kWheel}, {kPassenger}, {kPilot}, {kLink, kEngine}, {kWheel}}},
        {"three-wheels", {{kWheel}, {kWheel}, {kLink, kEngine}, {kPilot}, {kPassenger}, {kWheel}}},
        {"short-wheelbase", {{kLink, kPilot}, {kWheel}, {kLink, kEngine}, {kWheel}, {kPassenger}}},
        {"train-without-rope", {{kLink, kPilot}, {kLink, kEngine}, {kWheel}, {kPassenger}, {kWheel}}},
    };
    const std::string folder = MakeTestTempDir("rope-level-cars");
    for (const Build& build : builds)
        for (const char* press : {"0", "0.3"})
        {
            const std::string name = std::string(build.name) + "-" + press;
            SCOPED_TRACE(name);
            std::string record = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ContraptionDataset>\n"
                                 "  <ContraptionDatasetList>\n";
            for (size_t x = 0; x < build.cells.size(); ++x)
                for (int type : build.cells[x])
                    record += "    <ContraptionDatasetUnit x=\"" + std::to_string(static_cast<int>(x) - 2) +
                              "\" y=\"0\" partType=\"" + std::to_string(type) +
                              "\" rot=\"0\" flipped=\"false\" />\n";
            record += "  </ContraptionDatasetList>\n</ContraptionDataset>\n";
            WriteFile(folder + "/" + name + ".xml", record);
            WriteFile(folder + "/" + name + ".json",
                      std::string(R"({"tray": [10, 8, 16, 39, 30, 42], "presses": [{"time": )") + press +
                          R"(, "category": 16, "facing": 0}]})");
            const std::string save = folder + "/save-" + name;
            fs::create_directories(save);
            const ProgramRun run = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + TestBuildDir() +
                                                                     "/Data' -savefolder '" + save +
                                                                     "' -level l23 -build '" + folder + "/" + name +
                                                                     ".xml'");
            const std::string line = LevelLine(run.output, "l23");
            ASSERT_NE(std::string::npos, line.find(" outcome=")) << run.output;
            const bool threeStars =
                line.find(" outcome=completed ") != std::string::npos && line.find(" stars=3") != std::string::npos;
            EXPECT_FALSE(threeStars) << line;
        }
}
