// Navigation in the headless player on data built by zozez-data: a mesh baked over a terrain
// and a box, agents of two sizes walking head-on, a carving wall dropped across an agent's
// way, and a run-time off-mesh link across a gap. The test player's script drives the agents
// through the script interface and reports what it measured.
#include "Runtime/Image/Image.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace
{
constexpr int kSide = 33; // 16 * 2 + 1 samples, one metre apart
constexpr float kHeightRange = 4.0f;

float Ground(float x, float z)
{
    return 0.8f + 0.4f * std::sin(x / 4.0f) * std::cos(z / 5.0f);
}

std::string HeightmapPNG()
{
    Image image(kSide, kSide, ARGB32);
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x)
        {
            const int value = std::clamp(int(Ground(float(x), float(z)) / kHeightRange * 65535.0f), 0, 65535);
            uint8_t* p = image.GetRowPtr(z) + x * 4;
            p[0] = 255;
            p[1] = uint8_t(value >> 8);
            p[2] = uint8_t(value & 255);
            p[3] = 0;
        }
    std::vector<uint8_t> png;
    EXPECT_TRUE(ConvertImageToPNGBuffer(image, png));
    return std::string(png.begin(), png.end());
}

std::string Number(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v);
    return text;
}

std::string Agent(const char* name, float x, float z, float radius)
{
    return std::string(R"(
  {"class": "GameObject", "fields": {"m_Name": ")") +
           name + R"(", "m_IsActive": true},
   "components": [{"class": "Transform", "fields": {"m_LocalPosition": [)" +
           Number(x) + ", " + Number(Ground(x, z) + 0.5f) + ", " + Number(z) + R"(]}},
                  {"class": "NavMeshAgent", "fields": {"m_Enabled": true, "m_Radius": )" +
           Number(radius) + R"(, "m_Speed": 3.5}}]},)";
}

std::string Scene()
{
    return std::string(R"({"objects": [
  {"class": "NavMeshSettings", "fields": {"m_NavMesh": "Ground"}},
  {"class": "RenderSettings"},
  {"class": "GameObject", "fields": {"m_Name": "Driver", "m_IsActive": true},
   "components": [{"class": "Transform"},
                  {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "NavigationDriver"}}]},)") +
           Agent("Small", 4, 20, 0.4f) + Agent("Large", 28, 20.4f, 0.8f) + Agent("Walker", 16, 3, 0.3f) +
           Agent("Jumper", 5, 5, 0.3f) + R"(
  {"class": "GameObject", "fields": {"m_Name": "Wall", "m_IsActive": true},
   "components": [{"class": "Transform", "fields": {"m_LocalPosition": [16, 1.5, -40], "m_LocalScale": [8, 3, 0.5]}},
                  {"class": "NavMeshObstacle", "fields": {"m_Enabled": true, "m_Radius": 0.5, "m_Height": 0.5,
                                                          "m_Carve": true}}]},
  {"class": "GameObject", "id": "BridgeStart", "fields": {"m_Name": "BridgeStart", "m_IsActive": true},
   "components": [{"class": "Transform", "fields": {"m_LocalPosition": [31.5, )" +
           Number(Ground(31.5f, 5)) + R"(, 5]}}]},
  {"class": "GameObject", "id": "BridgeEnd", "fields": {"m_Name": "BridgeEnd", "m_IsActive": true},
   "components": [{"class": "Transform", "fields": {"m_LocalPosition": [37.5, 0, 5]}}]},
  {"class": "GameObject", "fields": {"m_Name": "Bridge", "m_IsActive": true},
   "components": [{"class": "Transform"},
                  {"class": "OffMeshLink", "fields": {"m_Enabled": true, "m_Start": "BridgeStart/Transform",
                                                      "m_End": "BridgeEnd/Transform"}}]}]})";
}

const char* const kAssets = R"({"objects": [
  {"class": "MonoScript", "id": "NavigationDriver", "fields": {"m_Name": "NavigationDriver",
    "m_ClassName": "NavigationDriver", "m_Namespace": "", "m_AssemblyName": "NavigationTests.dll"}},
  {"class": "TerrainData", "id": "Hills", "fields": {"m_Name": "Hills",
    "heightmap image": {"file": "terrain/Hills.png", "decode": "heightmap"},
    "m_Heightmap": {"m_Scale": [1, 4, 1]}}},
  {"class": "NavMesh", "id": "Ground", "fields": {"m_Name": "Ground",
    "bake": {"terrains": [{"terrain": "Hills", "position": [0, 0, 0]}],
             "boxes": [{"center": [41, -0.5, 5], "size": [10, 1, 10]}],
             "settings": {"agentRadius": 0.3}}}}]})";

const char* const kMonoManager = R"({"objects": [{"class": "MonoManager", "fields": {
  "m_Scripts": ["NavigationDriver"],
  "m_AssemblyNames": ["ZozezEngine.dll", "Assembly-CSharp.dll", "NavigationTests.dll"]}}]})";

void WriteSource(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    WriteFile(path.string(), bytes);
}

// The numbers after each label of a report line ("Navigation: Small at x y z off d ...").
float Field(const std::string& output, const std::string& line, const std::string& label)
{
    const size_t at = output.find("Navigation: " + line);
    if (at == std::string::npos)
        return NAN;
    const size_t end = output.find('\n', at);
    const std::string text = output.substr(at, end - at);
    const size_t f = text.find(" " + label + " ");
    return f == std::string::npos ? NAN : std::stof(text.substr(f + label.size() + 2));
}
} // namespace

TEST(NavigationPlayerTest, AgentsWalkAvoidReplanAndTakeTheLinkOverTerrainAndBoxes)
{
    const std::string sources = MakeTestTempDir("navigation-player-sources");
    fs::copy(TestSourceDir() + "/data", sources, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path root(sources);
    WriteSource(root / "scenes/Main.json", Scene());
    WriteSource(root / "assets/Navigation.json", kAssets);
    WriteSource(root / "managers/MonoManager.json", kMonoManager);
    WriteSource(root / "terrain/Hills.png", HeightmapPNG());
    const std::string data = MakeTestTempDir("navigation-player-data") + "/Data";
    const ProgramRun build = RunProgram(ZZ_NAVIGATION_PLAYER_PROGRAM, "--build-data '" + sources + "' '" + data + "'");
    ASSERT_EQ(0, build.status) << build.output;

    const std::string save = MakeTestTempDir("navigation-player-save");
    const ProgramRun run = RunProgram(ZZ_NAVIGATION_PLAYER_PROGRAM,
                                      "-batchmode -datafolder '" + data + "' -savefolder '" + save + "' -frames 905");
    ASSERT_EQ(0, run.status) << run.output;
    for (const char* agent : {"Small", "Large", "Walker", "Jumper"})
    {
        SCOPED_TRACE(agent);
        EXPECT_NE(std::string::npos, run.output.find(std::string("Navigation: destination ") + agent + " set"))
            << run.output;
        // Arrived: within the stopping distance (0) of the destination, nothing left to walk.
        EXPECT_LT(Field(run.output, agent, "off"), 0.25f) << run.output;
        EXPECT_LT(Field(run.output, agent, "remaining"), 0.25f) << run.output;
    }
    // Head-on agents of radii 0.4 and 0.8 pass each other; overlaps stay within 0.15.
    EXPECT_GT(Field(run.output, "closest", "gap"), -0.15f) << run.output;
    EXPECT_EQ(0.0f, Field(run.output, "wall", "steps")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("Navigation: link crossed yes")) << run.output;
    EXPECT_EQ(2.0f, Field(run.output, "jump layer", "cost")) << run.output;
    // Heights come from the asset's height query: the terrain's exact height or the baked
    // height mesh, whichever is nearer to the point raised by the climb; the baked surface
    // lies at most two voxel layers (0.2) above the terrain.
    EXPECT_LT(Field(run.output, "worst terrain", "height"), 0.21f) << run.output;
}
