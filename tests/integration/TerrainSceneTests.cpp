// A terrain built by zozez-data from a 513 x 513 heightmap picture, four splats and grass,
// drawn by the headless player: the frame at the default pixel error must match the same
// terrain drawn at full resolution (the reference this test makes) within a tolerance,
// show no cracks where patches of different levels meet, carry each splat's colour where
// the alphamap paints it, and show the grass where the detail patches grow it.
#include "Runtime/Image/Image.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr Rgb kSky{51, 102, 153};
constexpr int kSide = 513; // 16 * 2^5 + 1 samples, 0.25 m apart

std::string EncodePNG(const Image& image)
{
    std::vector<uint8_t> png;
    EXPECT_TRUE(ConvertImageToPNGBuffer(image, png));
    return std::string(png.begin(), png.end());
}

// Flat in the left third, hills of up to half the height range elsewhere; 16-bit heights
// (red high byte, green low byte), rows bottom first.
std::string HeightmapPNG()
{
    Image image(kSide, kSide, ARGB32);
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x)
        {
            const double xs = double(x) / 4.0, zs = double(z) / 4.0;
            double h = 0.0;
            if (xs > 43)
                h = 0.25 * (1.0 - std::cos((xs - 43) * 0.09)) * (1.2 + std::sin(zs * 0.11));
            const int value = std::clamp(int(h * 65535.0), 0, 65535);
            uint8_t* p = image.GetRowPtr(z) + x * 4;
            p[0] = 255;
            p[1] = uint8_t(value >> 8);
            p[2] = uint8_t(value & 255);
            p[3] = 0;
        }
    return EncodePNG(image);
}

// Splat 0 in the left half; on the right splat 1 near the camera, splats 2 and 3 farther.
std::string ControlPNG()
{
    Image image(4, 4, ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            uint8_t* p = image.GetRowPtr(y) + x * 4; // A, R, G, B
            const int splat = x < 2 ? 0 : (y < 2 ? 1 : y == 2 ? 2 : 3);
            p[0] = splat == 3 ? 255 : 0;
            p[1] = splat == 0 ? 255 : 0;
            p[2] = splat == 1 ? 255 : 0;
            p[3] = splat == 2 ? 255 : 0;
        }
    return EncodePNG(image);
}

// Grass in the right half of an 8 x 8 patch grid, 3 blades a cell, none on the left.
std::string DetailPatches()
{
    std::string text;
    for (int z = 0; z < 8; ++z)
        for (int x = 0; x < 8; ++x)
        {
            std::string counts;
            for (int c = 0; c < 16 && x >= 4; ++c)
                counts += std::string(c == 0 ? "" : ", ") + "3";
            text += std::string(text.empty() ? "" : ", ") + "{\"layerIndices\": [" + (x >= 4 ? "0" : "") +
                    "], \"numberOfObjects\": [" + counts + "]}";
        }
    return "[" + text + "]";
}

std::string Solid(const char* id, const Rgb& c)
{
    const std::string rgba = std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", 255";
    return std::string(R"({"class": "Texture2D", "id": ")") + id + R"(", "fields": {"m_Name": ")" + id + R"(",
    "m_TextureSettings": {"m_FilterMode": 1, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 0},
    "image data": {"draw": "panel", "size": [4, 4], "fill": [)" +
           rgba + "], \"edge\": [" + rgba + R"(], "edgeWidth": 0, "corner": 0}}})";
}

constexpr Rgb kRed{220, 60, 40};
constexpr Rgb kBlue{40, 70, 210};
constexpr Rgb kSand{200, 180, 120};
constexpr Rgb kStone{120, 120, 130};
constexpr Rgb kGrass{30, 230, 30};

std::string Assets(int grassMode)
{
    return std::string(R"({"objects": [
  {"class": "MonoScript", "id": "TerrainScript", "fields": {"m_Name": "Terrain", "m_ClassName": "Terrain",
   "m_Namespace": "ZozezEngine", "m_AssemblyName": "ZozezEngine.dll"}},
  )") + Solid("Red", kRed) + ",\n  " + Solid("Blue", kBlue) + ",\n  " + Solid("Sand", kSand) + ",\n  " +
           Solid("Stone", kStone) + ",\n  " + Solid("Grass", kGrass) + R"(,
  {"class": "Texture2D", "id": "Control", "fields": {"m_Name": "Control",
    "m_TextureSettings": {"m_FilterMode": 1, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 1},
    "image data": {"file": "terrain/Control.png", "decode": "image"}}},
  {"class": "TerrainData", "id": "Hills", "fields": {"m_Name": "Hills",
    "heightmap image": {"file": "terrain/Hills.png", "decode": "heightmap"},
    "m_Heightmap": {"m_Scale": [0.25, 40, 0.25]},
    "m_SplatDatabase": {"m_Splats": [{"texture": "Red", "tileSize": [8, 8]}, {"texture": "Blue", "tileSize": [8, 8]},
                                     {"texture": "Sand", "tileSize": [8, 8]}, {"texture": "Stone", "tileSize": [8, 8]}],
                        "m_AlphaTextures": ["Control"], "m_AlphamapResolution": 4, "m_BaseMapResolution": 64},
    "m_DetailDatabase": {"m_PatchCount": 8, "m_PatchSamples": 4, "m_Patches": )" +
           DetailPatches() + R"(,
      "m_DetailPrototypes": [{"prototypeTexture": "Grass", "renderMode": )" + std::to_string(grassMode) + R"(, "minWidth": 0.5, "maxWidth": 0.8,
                              "minHeight": 0.8, "maxHeight": 1.2, "healthyColor": [0.26, 0.98, 0.16, 1],
                              "dryColor": [0.8, 0.74, 0.1, 1]}]}}}
]})";
}

std::string Scene(float pixelError)
{
    return std::string(R"({"objects": [
  {"class": "GameObject", "fields": {"m_Name": "Camera", "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [64, 60, -12], "m_LocalRotation": [0.34202, 0, 0, 0.93969]}},
     {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.2, 0.4, 0.6, 1],
                                    "field of view": 60, "near clip plane": 0.3, "far clip plane": 1000}}]},
  {"class": "GameObject", "fields": {"m_Name": "Terrain", "m_IsActive": true},
   "components": [
     {"class": "Transform"},
     {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "TerrainScript", "m_TerrainData": "Hills",
        "m_HeightmapPixelError": )") +
           std::to_string(pixelError) + R"(, "m_SplatMapDistance": 1000, "m_TreeDistance": 5000,
        "m_DetailObjectDistance": 80, "m_DetailObjectDensity": 1, "m_CastShadows": true,
        "m_DrawTreesAndFoliage": true, "m_CollectDetailPatches": true, "m_LightmapIndex": -1, "m_LightmapSize": 1024,
        "m_TreeBillboardDistance": 50, "m_TreeCrossFadeLength": 5, "m_TreeMaximumFullLODCount": 50}}]},
  {"class": "RenderSettings"}
]})";
}

// Builds the data for one pixel error and grass render mode (0 billboards, 2 waving meshes)
// and returns the player's second frame.
bool RenderTerrain(float pixelError, const char* tag, Image& frame, std::string& why, int grassMode = 0)
{
    const std::string sources = CopyDataSources((std::string("terrain-scene-sources-") + tag).c_str());
    WriteFile(sources + "/scenes/Main.json", Scene(pixelError));
    WriteFile(sources + "/assets/Terrain.json", Assets(grassMode));
    WriteFile(sources + "/terrain/Hills.png", HeightmapPNG());
    WriteFile(sources + "/terrain/Control.png", ControlPNG());
    const std::string data = MakeTestTempDir((std::string("terrain-scene-data-") + tag).c_str()) + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    if (build.status != 0)
    {
        why = build.output;
        return false;
    }
    const std::string save = MakeTestTempDir((std::string("terrain-scene-save-") + tag).c_str());
    const std::string shots = MakeTestTempDir((std::string("terrain-scene-shots-") + tag).c_str());
    const ProgramRun run =
        RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + data + "' -savefolder '" + save +
                                          "' -frames 3 -screenshot '" + shots + "' -screenshot-frames 2");
    why = run.output;
    if (run.status != 0)
        return false;
    if (run.output.find("running without rendering") != std::string::npos)
    {
        why = "skip";
        return false;
    }
    return LoadPNGFile(shots + "/frame-0002.png", frame);
}

bool IsSky(const uint8_t* p)
{
    return SameColor(p, kSky);
}

std::string Describe(const uint8_t* p)
{
    return std::to_string(p[1]) + "," + std::to_string(p[2]) + "," + std::to_string(p[3]);
}
} // namespace

TEST(TerrainSceneTest, LevelOfDetailMatchesTheFullResolutionFrameWithoutCracks)
{
    Image reference, frame;
    std::string why;
    const bool madeReference = RenderTerrain(0.001F, "full", reference, why);
    if (!madeReference && why == "skip")
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";
    ASSERT_TRUE(madeReference) << why;
    ASSERT_TRUE(RenderTerrain(5.0F, "lod", frame, why)) << why;
    const int width = frame.GetWidth();
    const int height = frame.GetHeight();
    ASSERT_EQ(width, reference.GetWidth());
    ASSERT_EQ(height, reference.GetHeight());

    int terrainPixels = 0;
    int different = 0;
    int cracks = 0;
    std::string firstCrack;
    for (int y = 2; y < height - 2; ++y)
        for (int x = 2; x < width - 2; ++x)
        {
            const uint8_t* want = reference.GetRowPtr(y) + x * 4;
            const uint8_t* got = frame.GetRowPtr(y) + x * 4;
            if (IsSky(want))
                continue;
            ++terrainPixels;
            int worst = 0;
            for (int c = 1; c < 4; ++c)
                worst = std::max(worst, std::abs(int(want[c]) - int(got[c])));
            if (worst > 24)
                ++different;
            // Sky showing through where the reference is terrain all around: a crack.
            bool inside = true;
            for (int dy = -2; dy <= 2 && inside; ++dy)
                for (int dx = -2; dx <= 2 && inside; ++dx)
                    inside = !IsSky(reference.GetRowPtr(y + dy) + (x + dx) * 4);
            if (inside && IsSky(got) && ++cracks <= 3)
                firstCrack += "(" + std::to_string(x) + ", " + std::to_string(y) + ") ";
        }
    ASSERT_GT(terrainPixels, width * height / 4) << "the terrain fills the lower part of the frame";
    EXPECT_EQ(cracks, 0) << firstCrack;
    EXPECT_LT(different, terrainPixels / 50) << different << " of " << terrainPixels << " pixels differ";

    // Near the camera on the flat left third: splat 0 under the fixed sun (0.9615 on flat
    // ground); on the right: splat 1 (its hills shade it darker, never redder), with grass.
    const uint8_t* left = frame.GetRowPtr(height / 8) + (width / 5) * 4;
    EXPECT_NEAR(left[1], kRed.r * 0.9615, 8) << Describe(left);
    EXPECT_NEAR(left[2], kRed.g * 0.9615, 8) << Describe(left);
    EXPECT_NEAR(left[3], kRed.b * 0.9615, 8) << Describe(left);
    const uint8_t* right = frame.GetRowPtr(height / 8) + (width * 4 / 5) * 4;
    EXPECT_GT(right[3], right[1] + 30) << Describe(right);
    // Grass as camera-facing billboards here, and as waving meshes in a frame of its own.
    const auto expectGrassOnTheRight = [width, height](const Image& picture, const char* what)
    {
        int grassLeft = 0, grassRight = 0;
        for (int y = 0; y < height / 2; ++y)
            for (int x = 0; x < width; ++x)
            {
                const uint8_t* p = picture.GetRowPtr(y) + x * 4;
                if (p[2] > p[1] + 40 && p[2] > p[3] + 40)
                    ++(x < width / 4 ? grassLeft : grassRight);
            }
        EXPECT_EQ(grassLeft, 0) << what;
        EXPECT_GT(grassRight, width * height / 200) << what << " on the right";
    };
    expectGrassOnTheRight(frame, "billboard grass");
    Image meshes;
    ASSERT_TRUE(RenderTerrain(5.0F, "mesh-grass", meshes, why, 2)) << why;
    expectGrassOnTheRight(meshes, "mesh grass");
}
