// The contraption in the real player with real physics, on the contraption scene of data/:
// saved records loaded and placed from the game data's part prefabs, checked, cloned and
// run. The car rolls down the slope on free wheels whose rolling loop follows their speed; a
// part thrown at the wall above its break speed breaks off; a weight overloads its joint;
// after both breaks the broken part has left every joint record, the groups have split and
// the contraption knows a joint broke; every joint carries a plate, and a broken joint's
// plate falls. A car on motor wheels with an engine climbs a hill.
// The content's part prefabs carry power on engines only.

#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
void WriteSourceFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The repository's data with the contraption scene as the only level.
std::string WriteSources()
{
    const std::string sources = MakeTestTempDir("contraption-player-sources");
    fs::remove_all(sources);
    fs::copy(TestSourceDir() + "/data", sources, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    WriteSourceFile(fs::path(sources) / "managers/BuildSettings.json",
                    R"({"objects": [{"class": "BuildSettings", "fields": {
                  "levels": ["scenes/ContraptionScene.json"], "isDebugBuild": false}}]})");
    return sources;
}

// The check script's lines by their first word (the build or step they report on); a
// repeated first word keeps every line, joined.
std::map<std::string, std::string> CheckLines(const std::string& output)
{
    std::map<std::string, std::string> lines;
    std::istringstream stream(output);
    const std::string prefix = "ContraptionCheck: ";
    for (std::string line; std::getline(stream, line);)
    {
        if (line.rfind(prefix, 0) != 0)
            continue;
        line = line.substr(prefix.size());
        const std::string key = line.substr(0, line.find(' '));
        std::string& kept = lines[key];
        kept += (kept.empty() ? "" : "\n") + line;
    }
    return lines;
}

TEST(ContraptionPlayerTest, SavedBuildsRunRollAndBreakApartInThePlayer)
{
    const std::string data = MakeTestTempDir("contraption-player-data") + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + WriteSources() + "' '" + data + "'");
    ASSERT_EQ(0, build.status) << build.output;
    const ProgramRun run = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + data + "' -frames 5000");
    ASSERT_EQ(0, run.status) << run.output;
    std::map<std::string, std::string> lines = CheckLines(run.output);
    ASSERT_EQ("done", lines["done"]) << run.output;

    EXPECT_EQ(0u, lines["car"].find("car placed 6 ready True\ncar running True joints 5 groups 1\ncar rolled"))
        << lines["car"];
    float dx = 0.0F;
    float dy = 0.0F;
    float depth = 1.0F;
    float broken = 1.0F;
    ASSERT_EQ(4, std::sscanf(lines["car"].substr(lines["car"].find("rolled")).c_str(),
                             "rolled %f %f depth %f broken %f", &dx, &dy, &depth, &broken))
        << lines["car"];
    EXPECT_GT(dx, 2.0F) << "down the slope to the right";
    EXPECT_LT(dy, -0.5F);
    EXPECT_NEAR(0.0F, depth, 1e-3F) << "frozen in depth";
    EXPECT_EQ(0.0F, broken);
    float speed = 0.0F;
    float loop = -1.0F;
    ASSERT_EQ(2, std::sscanf(lines["car"].substr(lines["car"].find("wheel")).c_str(), "wheel speed %f loop %f", &speed,
                             &loop))
        << lines["car"];
    ASSERT_GT(speed, 1.0F) << "rolling along the slope";
    // The loop was set from the speed of the last frame.
    EXPECT_NEAR((speed - 1.0F) * 0.2F, loop, 0.02F) << "the rolling loop follows the speed";

    // A plate on every joint of a run; a broken joint's plate falls.
    const std::string& plates = lines["plates"];
    EXPECT_EQ(0u, plates.find("plates car 5\nplates flyer 1\nplates flyer left 0\nplates hanger 2\nplates hanger left "))
        << plates;
    EXPECT_EQ(std::string::npos, plates.find("plates hanger left 2")) << "the weight's plate came off: " << plates;

    EXPECT_EQ("flyer placed 2 ready True\nflyer running True joints 1 groups 1\n"
              "flyer jointBroken True partBroken True inRecords False joints 0 groups 2 apart True",
              lines["flyer"]);
    // The weight breaks its own joint; the frame holding it may stay or follow it.
    const std::string& hanger = lines["hanger"];
    EXPECT_EQ(0u, hanger.find("hanger placed 3 ready True\nhanger running True joints 2 groups 1\n"
                              "hanger jointBroken True partBroken False inRecords False joints "))
        << hanger;
    EXPECT_NE(std::string::npos, hanger.find("apart True")) << hanger;
    EXPECT_EQ(std::string::npos, hanger.find("groups 1 apart")) << "the groups split: " << hanger;

    // Content keeps power on engines only, and type 23 is no motor wheel (the groups look a
    // powered wheel up for that type).
    std::istringstream prefabs(lines["prefab"]);
    int prefabCount = 0;
    std::map<int, std::string> prefabOfType;
    for (std::string line; std::getline(prefabs, line); ++prefabCount)
    {
        char family[64] = {};
        int type = -1;
        float power = -1.0F;
        ASSERT_EQ(3, std::sscanf(line.c_str(), "prefab %d %63s power %f", &type, family, &power)) << line;
        // A stored contraption names its parts by type: each type has one prefab.
        EXPECT_TRUE(prefabOfType.emplace(type, family).second)
            << "type " << type << " of " << family << " and " << prefabOfType[type];
        const bool engine = type == 16 || type == 25 || type == 26;
        EXPECT_EQ(engine, power > 0.0F) << line;
        if (type == 23)
        {
            EXPECT_STREQ("PoweredWheelPart", family) << line;
        }
    }
    EXPECT_GE(prefabCount, 20);

    const std::string& motor = lines["motorcar"];
    EXPECT_EQ(0u, motor.find("motorcar placed 7 ready True\nmotorcar running True joints "))
        << "the engine held in its link part: " << motor;
    float climbedX = 0.0F;
    float climbedY = 0.0F;
    float drive = 0.0F;
    float over = 1.0F;
    ASSERT_EQ(4, std::sscanf(motor.substr(motor.find("climbed")).c_str(), "climbed %f %f drive %f over %f", &climbedX,
                             &climbedY, &drive, &over))
        << motor;
    EXPECT_GT(climbedX, 2.0F) << "up the hill to the right";
    EXPECT_GT(climbedY, 0.3F);
    EXPECT_FLOAT_EQ(1.0F, drive) << "ramped up after a second";
    EXPECT_LT(over, 0.5F) << "no faster than its top speed";
}
} // namespace
