// Interface controls in the real player: the controls scene (images without sprites, drawn
// with the engine's white texture) run at 640 x 480 and 1280 x 960; the screenshot shows every
// box where the scaler and the layout put it (everything twice as large on the larger screen).

#include "Runtime/Image/Image.h"
#include "tests/integration/InterfaceControlsScene.h"
#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace InterfaceControlsScene
{
constexpr Rgb kBackground{51, 102, 153}; // (0.2, 0.4, 0.6)

std::string BuildControlsData()
{
    return BuildControlsData("interface-controls", SceneOptions(), ZZ_DATA_BUILDER_PROGRAM);
}

// A box in canvas units from the screen's bottom-left corner, and its colour.
struct Box
{
    float x0, y0, x1, y1;
    Rgb color;
    const char* name;
};

class InterfaceControlsSceneTest : public testing::TestWithParam<int>
{
};

TEST_P(InterfaceControlsSceneTest, TheScalerAndTheLayoutPutEveryBoxWhereTheyShould)
{
    static const std::string data = BuildControlsData();
    ASSERT_FALSE(data.empty());
    const int scale = GetParam();
    const int width = 640 * scale;
    const int height = 480 * scale;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string save = MakeTestTempDir(("interface-controls-save-" + size).c_str());
    const std::string shots = MakeTestTempDir(("interface-controls-shots-" + size).c_str());
    const ProgramRun run = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -screensize " + size + " -datafolder '" + data +
                                                             "' -savefolder '" + save + "' -frames 4 -screenshot '" +
                                                             shots + "' -screenshot-frames 3");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Exception")) << run.output;
    if (run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";
    ::Image image;
    ASSERT_TRUE(LoadPNGFile(shots + "/frame-0003.png", image)) << run.output;
    ASSERT_EQ(width, image.GetWidth());

    // The column (300 x 400 centred on (320, 240)): children from its top, 10 apart, as wide
    // as the column. The scroll view's content hangs from the view's top (x 40..140, y from
    // 290 down); the scrollbar (x 140..160, y 190..290) shows the visible third at its top.
    const std::vector<Box> boxes = {
        {170, 400, 470, 440, {255, 0, 0}, "button"},
        {170, 350, 470, 390, {0, 255, 0}, "toggle"},
        {170, 320, 470, 340, {0, 0, 255}, "slider"},
        {40, 0, 140, 290, {255, 0, 255}, "scroll content"},
        {140, 190 + 200.0F / 3.0F, 160, 290, {0, 255, 255}, "scrollbar handle"},
        {140, 190, 160, 190 + 200.0F / 3.0F, {128, 128, 128}, "scrollbar track"},
    };
    const Box textBox{170, 260, 470, 310, {255, 255, 255}, "text"};
    const float s = float(scale);
    const float margin = 2.0F;
    int mismatches = 0;
    std::string report;
    std::vector<int> checked(boxes.size(), 0);
    std::vector<int> wrong(boxes.size() + 1, 0); // per box, then the background
    int textTop = -1;
    int textBottom = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const float px = float(x) + 0.5F;
            const float py = float(y) + 0.5F;
            const uint8_t* pixel = image.GetRowPtr(y) + x * 4;
            auto inside = [&](const Box& b, float m)
            { return px > b.x0 * s + m && px < b.x1 * s - m && py > b.y0 * s + m && py < b.y1 * s - m; };
            if (inside(textBox, -margin))
            {
                if (SameColor(pixel, textBox.color))
                {
                    textTop = std::max(textTop, y);
                    textBottom = std::min(textBottom, y);
                }
                continue;
            }
            bool nearEdge = false;
            const Box* hit = nullptr;
            for (const Box& b : boxes)
            {
                if (inside(b, margin))
                    hit = &b;
                else if (inside(b, -margin))
                    nearEdge = true;
            }
            if (nearEdge && hit == nullptr)
                continue;
            const Rgb expected = hit != nullptr ? hit->color : kBackground;
            if (hit != nullptr)
                ++checked[size_t(hit - boxes.data())];
            if (SameColor(pixel, expected))
                continue;
            const size_t slot = hit != nullptr ? size_t(hit - boxes.data()) : boxes.size();
            if (wrong[slot]++ == 0)
                report += std::string(hit != nullptr ? hit->name : "background") + " at (" + std::to_string(x) + ", " +
                          std::to_string(y) + ") is " + std::to_string(pixel[1]) + "," + std::to_string(pixel[2]) +
                          "," + std::to_string(pixel[3]) + "\n";
            ++mismatches;
        }
    EXPECT_EQ(mismatches, 0) << report << run.output;
    for (size_t i = 0; i < boxes.size(); ++i)
        EXPECT_GT(checked[i], 100) << boxes[i].name;
    // Best fit: the largest size whose line fits the 50-unit row, far above the minimum of 10.
    ASSERT_GE(textTop, 0) << "the text shows";
    EXPECT_GT(float(textTop - textBottom + 1), 30.0F * s);
}

INSTANTIATE_TEST_SUITE_P(Screens, InterfaceControlsSceneTest, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) { return "Scale" + std::to_string(info.param); });
} // namespace InterfaceControlsScene
