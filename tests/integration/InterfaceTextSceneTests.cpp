// Interface texts in the real player: a scene built from data sources with an overlay canvas
// holding a text of two full-block glyphs and a best-fit text in a small box, run headless;
// the screenshot shows the blocks centred where the text's anchor puts them, solid inside
// (the quads map the glyphs of the font texture) and the best-fit text inside its box.

#include "Runtime/Image/Image.h"
#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
constexpr Rgb kBackground{51, 102, 153}; // (0.2, 0.4, 0.6)
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A text child of the canvas: its box centred at (x, y) from the screen's centre.
std::string TextObject(const char* name, float x, float y, float w, float h, const char* color, int size,
                       bool bestFit)
{
    return std::string(R"(
  {"class": "GameObject", "fields": {"m_Name": ")") +
           name + R"(", "m_IsActive": true},
   "components": [
     {"class": "RectTransform", "fields": {"m_AnchorMin": [0.5, 0.5], "m_AnchorMax": [0.5, 0.5],
       "m_AnchoredPosition": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(], "m_SizeDelta": [)" + std::to_string(w) + ", " +
           std::to_string(h) + R"(], "m_Pivot": [0.5, 0.5]}},
     {"class": "CanvasRenderer"},
     {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "TextScript", "m_Color": )" +
           color + R"(,
       "m_FontData": {"m_Font": "builtin/ArialFont.json#Arial.ttf", "m_FontSize": )" +
           std::to_string(size) + R"(, "m_FontStyle": 0, "m_BestFit": )" + (bestFit ? "true" : "false") +
           R"(, "m_MinSize": 10, "m_MaxSize": 200, "m_Alignment": 4, "m_RichText": true, "m_HorizontalOverflow": 0,
         "m_VerticalOverflow": 0, "m_LineSpacing": 1},
       "m_Text": "\u2588\u2588"}}]})";
}

std::string Scene()
{
    return std::string(R"({"objects": [
  {"class": "GameObject", "fields": {"m_Name": "Camera", "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [0, 0, -10]}},
     {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.2, 0.4, 0.6, 1],
                                    "orthographic": true, "orthographic size": 10}}]},
  {"class": "GameObject", "fields": {"m_Name": "Canvas", "m_IsActive": true},
   "components": [
     {"class": "RectTransform"},
     {"class": "Canvas", "fields": {"m_Enabled": true, "m_RenderMode": 0}}],
   "children": [)") +
           TextObject("Blocks", 0, 80, 400, 200, "[1, 0, 0, 1]", 64, false) + "," +
           TextObject("Fitted", 0, -120, 100, 40, "[0, 1, 0, 1]", 14, true) + R"(]},
  {"class": "RenderSettings"}
]})";
}

const char* const kScriptAssets = R"({"objects": [
  {"class": "MonoScript", "id": "TextScript", "fields": {"m_Name": "Text", "m_ClassName": "Text",
    "m_Namespace": "ZozezEngine.UI", "m_AssemblyName": "ZozezEngine.UI.dll"}}
]})";

std::string BuildTextData()
{
    const std::string sources = CopyDataSources("interface-text-sources");
    WriteFile(sources + "/assets/InterfaceTextScripts.json", kScriptAssets);
    WriteFile(sources + "/scenes/Main.json", Scene());
    const std::string data = MakeTestTempDir("interface-text-data") + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    EXPECT_EQ(0, build.status) << build.output;
    return build.status == 0 ? data : std::string();
}

// The smallest rectangle holding every pixel of the colour; rows count from the bottom.
struct Box
{
    int x0 = kWidth, y0 = kHeight, x1 = -1, y1 = -1;
    bool Empty() const { return x1 < x0; }
};

Box BoundsOf(Image& image, const Rgb& color)
{
    Box box;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (SameColor(image.GetRowPtr(y) + x * 4, color))
            {
                box.x0 = std::min(box.x0, x);
                box.x1 = std::max(box.x1, x);
                box.y0 = std::min(box.y0, y);
                box.y1 = std::max(box.y1, y);
            }
    return box;
}

int CountOf(Image& image, const Rgb& color, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            count += SameColor(image.GetRowPtr(y) + x * 4, color) ? 1 : 0;
    return count;
}
} // namespace

TEST(InterfaceTextSceneTest, TextsShowTheirGlyphsWhereTheirAnchorsPutThem)
{
    const std::string data = BuildTextData();
    ASSERT_FALSE(data.empty());
    const std::string save = MakeTestTempDir("interface-text-save");
    const std::string shots = MakeTestTempDir("interface-text-shots");
    const ProgramRun run =
        RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -screensize " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                                          " -datafolder '" + data + "' -savefolder '" + save + "' -frames 4 -screenshot '" +
                                          shots + "' -screenshot-frames 3");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Exception")) << run.output;
    if (run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";

    Image image;
    ASSERT_TRUE(LoadPNGFile(shots + "/frame-0003.png", image)) << run.output;
    ASSERT_EQ(kWidth, image.GetWidth());
    ASSERT_EQ(kHeight, image.GetHeight());

    // Two blocks of a 64-pixel font (DejaVu Sans's block is about 49 pixels wide at
    // that size): about 98 pixels wide, centred on the box at (320, 320), solid inside.
    const Box blocks = BoundsOf(image, kRed);
    ASSERT_FALSE(blocks.Empty()) << run.output;
    EXPECT_NEAR((blocks.x0 + blocks.x1) / 2.0, kWidth / 2.0, 2.0);
    EXPECT_NEAR((blocks.y0 + blocks.y1) / 2.0, kHeight / 2.0 + 80.0, 8.0);
    EXPECT_NEAR(blocks.x1 - blocks.x0 + 1, 98, 3);
    EXPECT_GT(blocks.y1 - blocks.y0 + 1, 55);
    const int inner = (blocks.x1 - blocks.x0 - 3) * (blocks.y1 - blocks.y0 - 3);
    EXPECT_EQ(CountOf(image, kRed, blocks.x0 + 2, blocks.y0 + 2, blocks.x1 - 2, blocks.y1 - 2), inner);

    // Best fit: the largest size whose line fits 100 x 40, well above the minimum of 10.
    const Box fitted = BoundsOf(image, kGreen);
    ASSERT_FALSE(fitted.Empty()) << run.output;
    EXPECT_GE(fitted.x0, kWidth / 2 - 50);
    EXPECT_LE(fitted.x1, kWidth / 2 + 50);
    EXPECT_GE(fitted.y0, kHeight / 2 - 120 - 20);
    EXPECT_LE(fitted.y1, kHeight / 2 - 120 + 20);
    EXPECT_GT(fitted.y1 - fitted.y0 + 1, 20);

    // Outside the two texts (and their anti-aliased rims) everything is the camera's background.
    int strays = 0;
    auto near = [](const Box& b, int x, int y) { return x >= b.x0 - 2 && x <= b.x1 + 2 && y >= b.y0 - 2 && y <= b.y1 + 2; };
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (!near(blocks, x, y) && !near(fitted, x, y) && !SameColor(image.GetRowPtr(y) + x * 4, kBackground))
                ++strays;
    EXPECT_EQ(strays, 0);
}
