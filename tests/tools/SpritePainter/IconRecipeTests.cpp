// Application icons from the game's art: a recipe's layers naming an atlas recipe's sprites,
// painted at any size about the icon's centre, and faults of a recipe named with its file.

#include "tests/support/TestEnvironment.h"
#include "tools/SpritePainter/IconRecipe.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace SpritePainter;

namespace
{
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// An art recipe with one red dot of radius 4 and the icon recipe over it.
std::string WriteIcon(const char* tag, const std::string& icon)
{
    const std::string folder = MakeTestTempDir(tag);
    WriteText(folder + "/art.json", R"({"size": [64, 64], "sprites": [{"id": "dot", "size": [16, 16],
        "layers": [{"shape": "circle", "radius": 4, "fill": [255, 0, 0, 255]}]}]})");
    WriteText(folder + "/icon.json", icon);
    return folder + "/icon.json";
}

struct RedPixels
{
    double count = 0, x = 0, y = 0; // coverage and its centroid, pixels from the bottom-left
};

RedPixels Measure(const std::vector<Rgba>& pixels, int width)
{
    RedPixels red;
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        const double weight = pixels[i].r > 128 && pixels[i].g < 64 ? pixels[i].a / 255.0 : 0.0;
        red.count += weight;
        red.x += weight * (double(i % size_t(width)) + 0.5);
        red.y += weight * (double(i / size_t(width)) + 0.5);
    }
    red.x /= red.count;
    red.y /= red.count;
    return red;
}

// The art's dot, moved 8 right of the icon's centre, stays there at every size: four times
// the size puts it four times as far from the centre, sixteen times as large.
TEST(IconRecipe, TheArtsSpritesArePaintedAtAnySizeAboutTheCentre)
{
    const std::string path = WriteIcon("icon-scale", R"({"art": "art.json", "size": [32, 32],
        "layers": [{"shape": "sprite", "sprite": "dot", "offset": [8, 0]}]})");
    SpriteRecipe icon;
    std::string error;
    ASSERT_TRUE(LoadIconRecipe(path, icon, error)) << error;
    int width = 0, height = 0;
    const std::vector<Rgba> smallPicture = PaintIcon(icon, 32, width, height);
    ASSERT_EQ(32, width);
    ASSERT_EQ(32, height);
    const RedPixels small = Measure(smallPicture, width);
    const std::vector<Rgba> largePicture = PaintIcon(icon, 128, width, height);
    const RedPixels large = Measure(largePicture, width);
    ASSERT_EQ(128, width);
    ASSERT_EQ(128, height);
    EXPECT_NEAR(24.0, small.x, 0.1);
    EXPECT_NEAR(16.0, small.y, 0.1);
    EXPECT_NEAR(96.0, large.x, 0.1);
    EXPECT_NEAR(64.0, large.y, 0.1);
    EXPECT_NEAR(16.0, large.count / small.count, 0.5);
}

TEST(IconRecipe, FaultsNameTheFileAndWhatIsWrong)
{
    struct Case
    {
        const char* tag;
        const char* recipe;
        const char* fault;
    };
    for (const Case& c : {
             Case{"icon-no-art", R"({"art": "none.json", "size": [8, 8], "layers": [{"shape": "circle"}]})",
                  "none.json: cannot be read"},
             Case{"icon-unknown-sprite",
                  R"({"art": "art.json", "size": [8, 8], "layers": [{"shape": "sprite", "sprite": "pilot"}]})",
                  "unknown sprite \"pilot\""},
             Case{"icon-unknown-key", R"({"art": "art.json", "size": [8, 8], "colour": 1, "layers": []})",
                  "line 1: unknown key \"colour\""},
             Case{"icon-no-layers", R"({"art": "art.json", "size": [8, 8]})", "needs \"art\", \"size\" and \"layers\""},
         })
    {
        SCOPED_TRACE(c.tag);
        const std::string path = WriteIcon(c.tag, c.recipe);
        SpriteRecipe icon;
        std::string error;
        EXPECT_FALSE(LoadIconRecipe(path, icon, error));
        EXPECT_NE(std::string::npos, error.find(c.fault)) << error;
        EXPECT_NE(std::string::npos, error.find(".json")) << error;
    }
}
} // namespace
