// The surface tool program on a scene source: the same seed writes the same nodes, another
// seed other nodes, and bad arguments or a missing surface leave the file as it was.

#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"
#include "tools/SurfaceTool/SurfaceSource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{
// The ground is a flat line at height 40 with texture 0 throughout, so a height difference or a
// texture 1 in the result must come from the tool.
const char* const kScene = R"({"objects": [
  {"class": "GameObject", "fields": {"m_Name": "Ground", "m_IsActive": true},
   "components": [
     {"class": "Transform"},
     {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "GroundSurface",
        "nodes": [{"position": [0, 40], "textureIndex": 0}, {"position": [100, 40], "textureIndex": 0}],
        "boundary": {"x": 0, "y": 0, "width": 100, "height": 40}, "closed": false,
        "textures": [{"texture": "Grass"}, {"texture": "Rock"}]}}]}
]}
)";

std::string Read(const std::string& path)
{
    // Binary mode keeps the bytes as they are for exact comparison. A file that cannot be opened
    // reads as an empty string.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void Write(const std::string& path, const std::string& text)
{
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the program starts.
    std::ofstream(path, std::ios::binary) << text;
}

// The path is quoted to stay one argument, while the arguments are left bare so that they split
// into several. The object is fixed as Ground.
ProgramRun Tool(const std::string& file, const std::string& arguments)
{
    return RunProgram(ZZ_SURFACE_TOOL_PROGRAM, "'" + file + "' Ground " + arguments);
}
} // namespace

TEST(SurfaceToolProgramTest, OneSeedWritesTheSameNodesEveryRun)
{
    const std::string folder = MakeTestTempDir("surface-tool");
    const std::string options =
        "--seed 17 --preset Rolling --weights 1,0.5,1,0.5 --texture-heights 0.6,1 --slope 40,1 generate smooth texture";
    std::string outputs[3];
    for (int run = 0; run < 3; ++run)
    {
        // A fresh copy per run matters because the tool writes in place: a second run on the same
        // file would start from the first one's nodes.
        const std::string file = folder + "/scene" + std::to_string(run) + ".json";
        Write(file, kScene);
        // "--seed 17" is 9 characters, so the third run swaps the seed and keeps the other
        // options. The options text must go on starting with a seed of that length.
        const ProgramRun result = Tool(file, run == 2 ? "--seed 18" + options.substr(9) : options);
        ASSERT_EQ(0, result.status) << result.output;
        outputs[run] = Read(file);
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_NE(outputs[0], outputs[2]) << "another seed, another profile";

    SurfaceSourceRecord record;
    std::string error;
    ASSERT_TRUE(ReadSurfaceSource(outputs[0], "Ground", record, error)) << error;
    ASSERT_EQ(201U, record.nodes.size());
    // Both start values lie far outside the expected heights, so the first node replaces them.
    float low = 1e9F, high = -1e9F;
    bool rock = false;
    for (const SurfaceSourceNode& node : record.nodes)
    {
        low = std::min(low, node.position.y);
        high = std::max(high, node.position.y);
        rock = rock || node.textureIndex == 1;
    }
    EXPECT_GE(low, -0.001F);
    EXPECT_LE(high, 100.001F);
    EXPECT_GT(high - low, 10.0F) << "a profile, not a line";
    EXPECT_TRUE(rock) << "upper or steep nodes take the second texture";
    // The first 200 characters end inside the line that names GroundSurface, before its "nodes"
    // key.
    EXPECT_EQ(std::string(kScene).substr(0, 200), outputs[0].substr(0, 200)) << "the text before the nodes stays";
}

TEST(SurfaceToolProgramTest, RefusalsLeaveTheFileAsItWas)
{
    const std::string file = MakeTestTempDir("surface-tool-refusals") + "/scene.json";
    Write(file, kScene);
    struct Case
    {
        std::string arguments;
        int status;
        const char* fragment;
    };
    const Case cases[] = {
        {"generate", 2, "--seed is required"},
        {"--seed 1 grow", 2, "unknown operation grow"},
        {"--seed 1 --preset Nothing generate", 2, "no preset is named Nothing"},
        {"--seed 1 --weights 1,x generate", 2, "takes numbers"},
    };
    // The cases share one file that is compared once at the end of the test, so no case may write
    // to it.
    for (const Case& c : cases)
    {
        const ProgramRun result = Tool(file, c.arguments);
        EXPECT_EQ(c.status, result.status) << c.arguments << "\n" << result.output;
        EXPECT_NE(std::string::npos, result.output.find(c.fragment)) << result.output;
    }
    // Tool would name Ground, so the call is spelled out with another object. Its arguments are
    // well formed, hence the expected status 1 and not the 2 of the cases above.
    const ProgramRun missing = RunProgram(ZZ_SURFACE_TOOL_PROGRAM, "'" + file + "' Sky --seed 1 generate");
    EXPECT_EQ(1, missing.status) << missing.output;
    EXPECT_NE(std::string::npos, missing.output.find("no game object \"Sky\"")) << missing.output;
    EXPECT_EQ(kScene, Read(file));
}
