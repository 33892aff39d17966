// A scene drawn by the real player: the test writes data sources (the repository's managers
// and built-in resources, plus its own scene with an orthographic camera, two textures made
// here as PNG files and two sprites drawn with the default sprite material), builds them with
// zozez-data, runs the headless player with a screenshot, and compares the picture with one
// computed from the known colours and positions.
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageLoadTarget.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
struct ProgramRun
{
    int status = -1;
    std::string output;
};

ProgramRun RunProgram(const char* program, const std::string& arguments)
{
    ProgramRun run;
    const std::string command = std::string("'") + program + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.output.append(buffer, read);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

struct Rgb
{
    int r, g, b;
};

constexpr Rgb kBackground{51, 102, 153}; // (0.2, 0.4, 0.6)
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kGreen{0, 255, 0};
constexpr float kOrthographicSize = 5.0F;

// A world rectangle of one colour; the camera looks at the origin down +z.
struct Region
{
    float left, bottom, right, top;
    Rgb color;
    const char* name;
};

// Sprite A (a 4 x 4 texture, red over blue, 2 pixels per unit) at (-2, 0); sprite B (a white
// texture tinted green by its renderer) at (2.5, 1). Later regions are drawn over earlier ones.
const Region kRegions[] = {
    {-3.0F, 0.0F, -1.0F, 1.0F, kRed, "sprite A, top half"},
    {-3.0F, -1.0F, -1.0F, 0.0F, kBlue, "sprite A, bottom half"},
    {1.5F, 0.0F, 3.5F, 2.0F, kGreen, "sprite B"},
};

// Bottom rows first, as textures hold them.
std::string MakePNG(const Rgb (&rows)[4])
{
    Image image(4, 4, ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            uint8_t* p = image.GetRowPtr(y) + x * 4;
            p[0] = 255;
            p[1] = uint8_t(rows[y].r);
            p[2] = uint8_t(rows[y].g);
            p[3] = uint8_t(rows[y].b);
        }
    std::vector<uint8_t> png;
    EXPECT_TRUE(ConvertImageToPNGBuffer(image, png));
    return std::string(png.begin(), png.end());
}

const char* const kAssets = R"({"objects": [
  {"class": "Texture2D", "id": "RedOverBlue", "fields": {"m_Name": "RedOverBlue",
    "m_TextureSettings": {"m_FilterMode": 0, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 1},
    "image data": {"file": "textures/RedOverBlue.png", "decode": "image"}}},
  {"class": "Texture2D", "id": "White", "fields": {"m_Name": "White",
    "m_TextureSettings": {"m_FilterMode": 0, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 1},
    "image data": {"file": "textures/White.png", "decode": "image"}}},
  {"class": "Sprite", "id": "SpriteA", "fields": SPRITE_FIELDS_A},
  {"class": "Sprite", "id": "SpriteB", "fields": SPRITE_FIELDS_B}
]})";

// A 4 x 4 pixel sprite of the whole texture, 2 pixels per unit, pivot in the middle.
std::string SpriteFields(const char* name, const char* texture)
{
    std::ostringstream fields;
    fields << R"({"m_Name": ")" << name << R"(", "m_Rect": {"x": 0, "y": 0, "width": 4, "height": 4},
      "m_PixelsToUnits": 2,
      "m_RD": {"texture": ")"
           << texture << R"(",
        "vertices": [{"pos": [-1, -1, 0]}, {"pos": [1, -1, 0]}, {"pos": [1, 1, 0]}, {"pos": [-1, 1, 0]}],
        "indices": [0, 1, 2, 2, 3, 0],
        "textureRect": {"x": 0, "y": 0, "width": 4, "height": 4},
        "settingsRaw": 128, "uvTransform": [2, 2, 2, 2]}})";
    return fields.str();
}

const char* const kScene = R"({"objects": [
  {"class": "GameObject", "fields": {"m_Name": "Camera", "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [0, 0, -10]}},
     {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.2, 0.4, 0.6, 1],
                                    "orthographic": true, "orthographic size": 5}}]},
  {"class": "GameObject", "fields": {"m_Name": "Sprite A", "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [-2, 0, 0]}},
     {"class": "SpriteRenderer", "fields": {"m_Sprite": "SpriteA", "m_Materials": ["Sprites-Default.mat"]}}]},
  {"class": "GameObject", "fields": {"m_Name": "Sprite B", "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [2.5, 1, 0]}},
     {"class": "SpriteRenderer", "fields": {"m_Sprite": "SpriteB", "m_Materials": ["Sprites-Default.mat"],
                                            "m_Color": [0, 1, 0, 1]}}]},
  {"class": "RenderSettings"}
]})";

void WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The repository's data sources with the first scene replaced by this test's.
std::string WriteSources()
{
    const std::string sources = MakeTestTempDir("player-scene-sources");
    fs::copy(TestSourceDir() + "/data", sources, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    WriteFile(fs::path(sources) / "scenes/Main.json", kScene);
    const Rgb redOverBlue[4] = {kBlue, kBlue, kRed, kRed};
    const Rgb white[4] = {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}};
    WriteFile(fs::path(sources) / "textures/RedOverBlue.png", MakePNG(redOverBlue));
    WriteFile(fs::path(sources) / "textures/White.png", MakePNG(white));
    std::string assets = kAssets;
    assets.replace(assets.find("SPRITE_FIELDS_A"), 15, SpriteFields("SpriteA", "RedOverBlue"));
    assets.replace(assets.find("SPRITE_FIELDS_B"), 15, SpriteFields("SpriteB", "White"));
    WriteFile(fs::path(sources) / "assets/PlayerScene.json", assets);
    return sources;
}

bool LoadPNGFile(const std::string& path, Image& image)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ImageTarget target(image);
    return !bytes.empty() && LoadPNGIntoImage(target, bytes.data(), bytes.size());
}
} // namespace

TEST(PlayerSceneTest, SpritesOverTheCameraBackgroundMatchTheComputedPicture)
{
    const std::string sources = WriteSources();
    const std::string data = MakeTestTempDir("player-scene-data") + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    ASSERT_EQ(0, build.status) << build.output;

    const std::string save = MakeTestTempDir("player-scene-save");
    const std::string shots = MakeTestTempDir("player-scene-shots");
    const ProgramRun run =
        RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + data + "' -savefolder '" + save +
                                          "' -frames 3 -screenshot '" + shots + "' -screenshot-frames 2");
    ASSERT_EQ(0, run.status) << run.output;
    if (run.output.find("running without rendering") != std::string::npos)
        GTEST_SKIP() << "no EGL on this host";

    Image image;
    ASSERT_TRUE(LoadPNGFile(shots + "/frame-0002.png", image)) << run.output;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    ASSERT_GE(height, 100) << "too small a screen for the comparison";

    // Pixel centres mapped to world units (10 / height units per pixel both ways); pixels
    // within 1.5 pixels of an edge of a region are left out, as rasterising rules decide them.
    const float unitsPerPixel = 2.0F * kOrthographicSize / float(height);
    const float margin = 1.5F * unitsPerPixel;
    int mismatches = 0;
    std::string firstMismatches;
    std::vector<int> checkedInRegion(std::size(kRegions), 0);
    for (int y = 0; y < height; ++y) // row 0 is the bottom
        for (int x = 0; x < width; ++x)
        {
            const float wx = (float(x) + 0.5F - float(width) * 0.5F) * unitsPerPixel;
            const float wy = (float(y) + 0.5F - float(height) * 0.5F) * unitsPerPixel;
            Rgb expected = kBackground;
            int region = -1;
            bool nearEdge = false;
            for (size_t i = 0; i < std::size(kRegions); ++i)
            {
                const Region& r = kRegions[i];
                const bool inside = wx > r.left && wx < r.right && wy > r.bottom && wy < r.top;
                if (inside)
                {
                    expected = r.color;
                    region = int(i);
                }
                const bool nearX = wy > r.bottom - margin && wy < r.top + margin &&
                                   (std::fabs(wx - r.left) < margin || std::fabs(wx - r.right) < margin);
                const bool nearY = wx > r.left - margin && wx < r.right + margin &&
                                   (std::fabs(wy - r.bottom) < margin || std::fabs(wy - r.top) < margin);
                nearEdge = nearEdge || nearX || nearY;
            }
            if (nearEdge)
                continue;
            if (region >= 0)
                ++checkedInRegion[size_t(region)];
            const uint8_t* p = image.GetRowPtr(y) + x * 4; // ARGB32
            const bool same = std::abs(p[1] - expected.r) <= 3 && std::abs(p[2] - expected.g) <= 3 &&
                              std::abs(p[3] - expected.b) <= 3;
            if (!same && ++mismatches <= 5)
                firstMismatches += "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(p[1]) +
                                   "," + std::to_string(p[2]) + "," + std::to_string(p[3]) + ", expected " +
                                   std::to_string(expected.r) + "," + std::to_string(expected.g) + "," +
                                   std::to_string(expected.b) + "\n";
        }
    EXPECT_EQ(0, mismatches) << "first mismatches (x, y from the bottom):\n" << firstMismatches << run.output;
    for (size_t i = 0; i < std::size(kRegions); ++i)
        EXPECT_GT(checkedInRegion[i], 100) << kRegions[i].name;
}
