// The interface sprites in the real player: a scene built from data sources with sprite
// quads, a tiled panel, an edge-anchored quad, a texture cell quad, sprite text and an
// animator over the fixture atlas, run headless at 1024 × 768 and 1136 × 640; each
// screenshot is compared with the picture computed from the layout.

#include "Runtime/Image/Image.h"
#include "game/meshes/sprites/InterfaceLayout.h"
#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/SpriteAtlasFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using SpriteAtlasFixture::CellColor;
constexpr Rgb kBackground{51, 102, 153}; // (0.2, 0.4, 0.6)
// Sizes below are written in interface pixels and multiplied by this, so they follow the layout's
// own scale; positions such as -8 or 5 are already world units.
constexpr float k = InterfaceLayout::kWorldPerPixel;

// Turns the fixture's colour type into the Rgb that SameColor takes, so the expected colours come
// from the same atlas definition the scene is drawn with.
Rgb Cell(int column, int row)
{
    const SpriteAtlasFixture::Color c = CellColor(column, row);
    return Rgb{c.r, c.g, c.b};
}

// A rectangle of one colour in world units.
struct Box
{
    // x0 < x1 and y0 < y1 must hold, with y growing upward. A reversed box has no inside, so the
    // test would check none of its pixels and fail on its count.
    float x0, y0, x1, y1;
    Rgb color;
    std::string name;
};

// Takes half sizes: a 32-pixel sprite at scale 3 covers 96 pixels and is passed as 48 * k.
Box Centred(float x, float y, float halfWidth, float halfHeight, Rgb color, const std::string& name)
{
    return Box{x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight, color, name};
}

// What the scene shows on a screen of that size, from the positions and scales below.
std::vector<Box> ExpectedBoxes(int width, int height)
{
    // These numbers repeat by hand what Scene() places, so a change to a position, scale or sprite
    // there needs the same change here.
    std::vector<Box> boxes;
    boxes.push_back(Centred(-8.0F, 5.0F, 48.0F * k, 48.0F * k, Cell(0, 0), "red quad"));
    // 5 × 3 tiles of 30 × 20 pixels at scale 2 around (2, 5); thirds of the 3 × 3 cells from (0, 1).
    const float tw = 60.0F * k;
    const float th = 40.0F * k;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
        {
            // Subtracting half the count centres the grid: column 0 starts 2.5 tiles left of x = 2
            // and column 4 ends 2.5 tiles right of it. Row 0 is the bottom one.
            const float x0 = 2.0F + tw * (float(c) - 2.5F);
            const float y0 = 5.0F + th * (float(r) - 1.5F);
            // The end tiles take the outer thirds and the middle third repeats between them, so
            // columns 0 to 4 use cells 0, 1, 1, 1, 2. Rows 0 to 2 use cell rows 1, 2, 3.
            const int column = c == 4 ? 2 : (c > 0 ? 1 : 0);
            const int row = 1 + (r == 2 ? 2 : (r > 0 ? 1 : 0));
            boxes.push_back(Box{x0, y0, x0 + tw, y0 + th, Cell(column, row),
                                "panel tile " + std::to_string(c) + "," + std::to_string(r)});
        }
    // The camera shows 10 units above and below its centre, so the right edge lies at 10 * width /
    // height: about 13.33 at 1024 x 768 and 17.75 at 1136 x 640. This is the one box that moves
    // with the screen, which is why two aspect ratios are run. The offset of 100 pixels is not
    // multiplied by the object's scale of 2.
    const float anchorX = 10.0F * float(width) / float(height) - 100.0F * k;
    boxes.push_back(Centred(anchorX, -5.0F, 32.0F * k, 32.0F * k, Cell(3, 0), "anchored quad"));
    boxes.push_back(Centred(-8.0F, -5.0F, 48.0F * k, 48.0F * k, Cell(1, 1), "texture cell"));
    boxes.push_back(Centred(2.5F, -5.0F, 48.0F * k, 48.0F * k, Cell(1, 0), "animated quad (its first frame)"));
    // "01" centred on (-3, 0) at scale 2: two 24 × 40 glyphs side by side.
    boxes.push_back(Box{-3.0F - 48.0F * k, -40.0F * k, -3.0F, 40.0F * k, Cell(3, 1), "text glyph 0"});
    boxes.push_back(Box{-3.0F, -40.0F * k, -3.0F + 48.0F * k, 40.0F * k, Cell(3, 2), "text glyph 1"});
    return boxes;
}

// Builds the JSON for one object. The scripts text must hold at least one component, because a
// comma is written before it, and the result ends in a comma, so another object has to follow it
// in the list. Strings are inserted without escaping.
std::string Drawable(const char* name, float x, float y, float scale, const std::string& scripts,
                     const char* material = SpriteAtlasFixture::kMaterialId)
{
    std::string renderer = R"({"class": "MeshRenderer")";
    // With a null material the renderer gets no m_Materials field at all; the text object is made
    // this way.
    if (material != nullptr)
        renderer += std::string(R"(, "fields": {"m_Materials": [")") + material + R"("]})";
    renderer += "}";
    return std::string(R"(
  {"class": "GameObject", "fields": {"m_Name": ")") +
           name + R"(", "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(, 0], "m_LocalScale": [)" + std::to_string(scale) + ", " +
           std::to_string(scale) + R"(, 1]}},
     {"class": "MeshFilter"},
     )" + renderer +
           ",\n" + scripts + "]},";
}

// Keeps the script's own scale at 1 and its offset at 0, so the size on screen is set by the
// Transform scale given to Drawable.
std::string Quad(const char* script, const char* sprite)
{
    return ScriptComponent(script,
                           std::string(R"("spriteName": ")") + sprite +
                               R"(", "scaleX": 1, "scaleY": 1, "offsetX": 0, "offsetY": 0, "fitCollider": false)");
}

std::string Scene()
{
    std::string scene = R"({"objects": [
  {"class": "GameObject", "fields": {"m_Name": "Interface Camera", "m_Tag": 20001, "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [0, 0, -10]}},
     {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.2, 0.4, 0.6, 1],
                                    "orthographic": true, "orthographic size": 10}}]},
  {"class": "GameObject", "fields": {"m_Name": "Atlas", "m_IsActive": true},
   "components": [{"class": "Transform"}, )" +
                        ScriptComponent("SpriteAtlasScript", "") + R"(]},
  )";
    scene += Drawable("Red quad", -8.0F, 5.0F, 3.0F, Quad("SpriteQuadScript", "red"));
    scene += Drawable("Panel", 2.0F, 5.0F, 2.0F,
                      Quad("MeshlessSpriteQuadScript", "panel") + ",\n" +
                          ScriptComponent("TiledSpritePanelScript", R"("columns": 5, "rows": 3)"));
    scene += Drawable("Anchored", 0.0F, -5.0F, 2.0F,
                      Quad("SpriteQuadScript", "yellow") + ",\n" +
                          ScriptComponent("ScreenEdgeAnchorScript", R"("edge": 1, "edgeOffset": -100)"));
    scene +=
        Drawable("Cells", -8.0F, -5.0F, 1.0F,
                 ScriptComponent("TextureCellQuadScript", R"("scale": 1, "meshWidth": 96, "meshHeight": 96, "cellX": 1,
       "cellY": 1, "cellWidth": 1, "cellHeight": 1, "gridSize": 4, "inset": 0, "fitCollider": false)"));
    // The quad names the red sprite while its clip's only frame is green, and the expected box has
    // the green cell's colour. The check therefore passes only if the animator has replaced the
    // sprite by the captured frame.
    scene += Drawable("Animated", 2.5F, -5.0F, 3.0F,
                      Quad("SpriteQuadScript", "red") + ",\n" +
                          ScriptComponent("SpriteAnimatorScript", R"("clips": [{"name": "glow", "loop": false,
         "frames": [{"spriteId": "green", "duration": 100}]}], "followers": [], "playOnStart": true,
       "startClip": "glow", "debugKeys": false)"));
    // The text comes before its font so that its reference is read ahead of the font.
    scene += Drawable("Text", -3.0F, 0.0F, 2.0F,
                      ScriptComponent("SpriteTextScript", R"("font": "TextFont", "text": "01", "verticalAlign": 1,
       "horizontalAlign": 1, "glyphAlign": 1, "letterSpacing": 0)"),
                      nullptr);
    // The last argument, "TextFont", is the name the text's "font" field refers to; the two must
    // stay equal.
    scene += Drawable("Font", 0.0F, 0.0F, 1.0F,
                      ScriptComponent("SpriteFontScript", R"("glyphs": [
         {"characters": "0", "spriteId": "digit0", "widthFactor": 1, "heightFactor": 1},
         {"characters": "1", "spriteId": "digit1", "widthFactor": 1, "heightFactor": 1}])",
                                      "TextFont"));
    // Closes the list with an object that has no trailing comma, since every Drawable before it
    // ends in one.
    scene += R"(
  {"class": "RenderSettings"}
]})";
    return scene;
}

// Script names go here without the "Script" ending that the component classes in Scene() carry.
std::string ScriptAssets()
{
    return GameScriptAssets({"SpriteQuad", "MeshlessSpriteQuad", "TiledSpritePanel", "ScreenEdgeAnchor",
                             "TextureCellQuad", "SpriteAnimator", "SpriteText", "SpriteFont"});
}

// Copies the data sources, writes the atlas, scripts, resource table and scene into the copy, then
// runs the data builder on it. Returns the Data folder, or an empty string when the builder fails.
std::string BuildInterfaceData()
{
    const std::string sources = CopyDataSources("interface-sprite-sources");
    SpriteAtlasFixture::WriteAtlasSources(sources);
    WriteFile(sources + "/assets/InterfaceScripts.json", ScriptAssets());
    WriteFile(sources + "/managers/ResourceManager.json",
              std::string(R"({"objects": [{"class": "ResourceManager", "fields": {"m_Container": [
  )") +
                  SpriteAtlasFixture::ResourceEntries(InterfaceLayout::kSpriteTablePath, InterfaceLayout::kUvTablePath,
                                                      InterfaceLayout::kAtlasPrefabPath) +
                  "]}}]}");
    WriteFile(sources + "/scenes/Main.json", Scene());
    const std::string data = MakeTestTempDir("interface-sprite-data") + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string; the caller stops on the empty result instead.
    EXPECT_EQ(0, build.status) << build.output;
    return build.status == 0 ? data : std::string();
}

class InterfaceSpriteSceneTest : public testing::TestWithParam<std::pair<int, int>>
{
};

TEST_P(InterfaceSpriteSceneTest, TheScreenshotMatchesTheComputedLayout)
{
    // Built once and shared by the screen sizes run in one process. A failed build is kept too, so
    // each later case stops at the next line.
    static const std::string data = BuildInterfaceData();
    ASSERT_FALSE(data.empty());
    const int screenWidth = GetParam().first;
    const int screenHeight = GetParam().second;
    const std::string size = std::to_string(screenWidth) + "x" + std::to_string(screenHeight);
    const std::string save = MakeTestTempDir(("interface-sprite-save-" + size).c_str());
    const std::string shots = MakeTestTempDir(("interface-sprite-shots-" + size).c_str());
    const ProgramRun run =
        RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -screensize " + size + " -datafolder '" + data + "' -savefolder '" +
                                          save + "' -frames 4 -screenshot '" + shots + "' -screenshot-frames 3");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Exception")) << run.output;
    if (run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";

    Image image;
    ASSERT_TRUE(LoadPNGFile(shots + "/frame-0003.png", image)) << run.output;
    // Both sizes are asserted before the pixel loop, which indexes rows and columns by the
    // requested size and would read outside a smaller image.
    ASSERT_EQ(screenWidth, image.GetWidth());
    ASSERT_EQ(screenHeight, image.GetHeight());

    const std::vector<Box> boxes = ExpectedBoxes(screenWidth, screenHeight);
    // 20 is twice the camera's orthographic size of 10, so the two must change together. At 640
    // rows a pixel is 0.03125 units and the margin about 0.047.
    const float unitsPerPixel = 20.0F / float(screenHeight);
    const float margin = 1.5F * unitsPerPixel;
    std::vector<int> checked(boxes.size(), 0);
    int mismatches = 0;
    std::string firstMismatches;
    for (int y = 0; y < screenHeight; ++y) // row 0 is the bottom
        for (int x = 0; x < screenWidth; ++x)
        {
            // Samples the pixel's centre, with the world origin at the middle of the screen: at
            // 1024 x 768, x = 0 gives about -13.32.
            const float wx = (float(x) + 0.5F - float(screenWidth) * 0.5F) * unitsPerPixel;
            const float wy = (float(y) + 0.5F - float(screenHeight) * 0.5F) * unitsPerPixel;
            Rgb expected = kBackground;
            bool nearEdge = false;
            for (size_t i = 0; i < boxes.size(); ++i)
            {
                const Box& b = boxes[i];
                // Signed distance to the nearest edge line, negative outside. For a box from 0 to
                // 2 on both axes, (0.5, 1) gives 0.5 and (3, 1) gives -1.
                const float inside = std::min(std::min(wx - b.x0, b.x1 - wx), std::min(wy - b.y0, b.y1 - wy));
                // Pixels within the margin of an edge are left out, as rounding or blending may
                // give them either colour. Seams between neighbouring panel tiles are skipped this
                // way as well.
                if (std::fabs(inside) < margin)
                    nearEdge = true;
                else if (inside > 0.0F)
                {
                    // The loop goes on after a hit, because a later box may still mark the pixel
                    // as near an edge; where boxes overlap, the later one gives the colour.
                    expected = b.color;
                    ++checked[i];
                }
            }
            if (nearEdge)
                continue;
            const uint8_t* p = image.GetRowPtr(y) + x * 4; // ARGB32
            // Each differing pixel is counted, but only the first eight are described, which keeps
            // the failure message short.
            if (!SameColor(p, expected) && ++mismatches <= 8)
                firstMismatches += "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(p[1]) +
                                   "," + std::to_string(p[2]) + "," + std::to_string(p[3]) + ", expected " +
                                   std::to_string(expected.r) + "," + std::to_string(expected.g) + "," +
                                   std::to_string(expected.b) + "\n";
        }
    EXPECT_EQ(0, mismatches) << "first mismatches (x, y from the bottom):\n" << firstMismatches << run.output;
    // A box that lay off the screen or was too thin would cause no mismatch, so each must have had
    // more than 50 pixels inside its margins.
    for (size_t i = 0; i < boxes.size(); ++i)
        EXPECT_GT(checked[i], 50) << boxes[i].name;
}

INSTANTIATE_TEST_SUITE_P(Screens, InterfaceSpriteSceneTest,
                         testing::Values(std::make_pair(1024, 768), std::make_pair(1136, 640)),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                             // Test name suffixes may hold only letters, digits and underscores,
                             // hence forms like Screen1024x768.
                             return "Screen" + std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });
} // namespace
