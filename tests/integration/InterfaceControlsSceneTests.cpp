// Interface controls in the real player: a scene built from data sources with a canvas scaler
// matched to a 640 x 480 reference, a column (vertical layout group) holding a button, a
// toggle, a slider and a best-fit text sized by layout elements, and a scroll rect whose
// vertical scrollbar follows its content. Run at 640 x 480 and 1280 x 960; the screenshot
// shows every box where the scaler and the layout put it (everything twice as large on the
// larger screen).

#include "Runtime/Image/Image.h"
#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace InterfaceControlsScene
{
constexpr Rgb kBackground{51, 102, 153}; // (0.2, 0.4, 0.6)

std::string Rect(const char* anchor, float x, float y, float w, float h, const char* pivot = "[0.5, 0.5]",
                 const char* id = nullptr)
{
    return std::string(R"({"class": "RectTransform")") + (id != nullptr ? std::string(R"(, "id": ")") + id + "\"" : "") +
           R"(, "fields": {"m_AnchorMin": )" + anchor + R"(, "m_AnchorMax": )" + anchor +
           R"(, "m_AnchoredPosition": [)" + std::to_string(x) + ", " + std::to_string(y) + R"(], "m_SizeDelta": [)" +
           std::to_string(w) + ", " + std::to_string(h) + R"(], "m_Pivot": )" + pivot + "}}";
}

std::string Script(const char* script, const std::string& fields, const char* id = nullptr)
{
    return std::string(R"({"class": "MonoBehaviour")") + (id != nullptr ? std::string(R"(, "id": ")") + id + "\"" : "") +
           R"(, "fields": {"m_Enabled": true, "m_Script": ")" + script + "\"" + (fields.empty() ? "" : ", " + fields) +
           "}}";
}

// A raw image of the scene's white texture, tinted.
std::string ImageOf(const char* color)
{
    return Script("RawImageScript", std::string(R"("m_Color": )") + color +
                                        R"(, "m_Texture": "WhiteTexture", "m_UVRect": {"x": 0, "y": 0, "width": 1, "height": 1})");
}

std::string Object(const char* name, const std::vector<std::string>& components,
                   const std::vector<std::string>& children = {})
{
    std::string text = std::string(R"(
  {"class": "GameObject", "fields": {"m_Name": ")") +
                       name + R"(", "m_IsActive": true}, "components": [)";
    for (size_t i = 0; i < components.size(); ++i)
        text += (i > 0 ? ",\n     " : "\n     ") + components[i];
    text += "]";
    if (!children.empty())
    {
        text += R"(, "children": [)";
        for (size_t i = 0; i < children.size(); ++i)
            text += (i > 0 ? "," : "") + children[i];
        text += "]";
    }
    return text + "}";
}

std::string Element(float preferredHeight)
{
    return Script("LayoutElementScript", R"("m_ExcludeFromLayout": false, "m_MinimumWidth": -1, "m_MinimumHeight": -1,
       "m_PreferredWidth": -1, "m_PreferredHeight": )" +
                                             std::to_string(preferredHeight) +
                                             R"(, "m_FlexibleWidth": -1, "m_FlexibleHeight": -1)");
}

const char* const kCentre = "[0.5, 0.5]";

std::string Scene()
{
    const std::string column = Object(
        "Column",
        {Rect(kCentre, 0, 0, 300, 400),
         Script("VerticalLayoutScript", R"("m_ChildAlignment": 0, "m_Spacing": 10, "m_ChildForceExpandWidth": true,
       "m_ChildForceExpandHeight": false)")},
        {Object("Button", {Rect(kCentre, 0, 0, 10, 10), R"({"class": "CanvasRenderer"})", ImageOf("[1, 0, 0, 1]"),
                           Script("ButtonScript", ""), Element(40)}),
         Object("Toggle", {Rect(kCentre, 0, 0, 10, 10), R"({"class": "CanvasRenderer"})", ImageOf("[0, 1, 0, 1]"),
                           Script("ToggleScript", R"("m_IsOn": true)"), Element(40)}),
         Object("Slider", {Rect(kCentre, 0, 0, 10, 10), R"({"class": "CanvasRenderer"})", ImageOf("[0, 0, 1, 1]"),
                           Script("SliderScript", R"("m_MinValue": 0, "m_MaxValue": 10, "m_Value": 4)"), Element(20)}),
         Object("Text", {Rect(kCentre, 0, 0, 10, 10), R"({"class": "CanvasRenderer"})",
                         Script("TextScript", R"("m_Color": [1, 1, 1, 1],
       "m_FontData": {"m_Font": "builtin/ArialFont.json#Arial.ttf", "m_FontSize": 14, "m_FontStyle": 0, "m_BestFit": true,
         "m_MinSize": 10, "m_MaxSize": 200, "m_Alignment": 4, "m_RichText": true, "m_HorizontalOverflow": 0,
         "m_VerticalOverflow": 0, "m_LineSpacing": 1},
       "m_Text": "\u2588\u2588")"),
                         Element(50)})});
    const std::string scroll = Object(
        "Scroll View",
        {Rect(kCentre, -230, 0, 100, 100),
         Script("ScrollRectScript", R"("m_Content": "ContentRect", "m_Horizontal": false, "m_Vertical": true,
       "m_MovementType": 1, "m_Elasticity": 0.1, "m_Inertia": true, "m_DecelerationRate": 0.135,
       "m_ScrollSensitivity": 1, "m_VerticalScrollbar": "Bar")")},
        {Object("Content", {Rect("[0.5, 1]", 0, 0, 100, 300, "[0.5, 1]", "ContentRect"),
                            R"({"class": "CanvasRenderer"})", ImageOf("[1, 0, 1, 1]")})});
    const std::string bar = Object(
        "Scrollbar",
        {Rect(kCentre, -170, 0, 20, 100), R"({"class": "CanvasRenderer"})", ImageOf("[0.5, 0.5, 0.5, 1]"),
         Script("ScrollbarScript", R"("m_HandleRect": "HandleRect", "m_Direction": 2, "m_Value": 0, "m_Size": 0.2,
       "m_NumberOfSteps": 0)",
                "Bar")},
        {Object("Handle", {Rect("[0, 0]", 0, 0, 0, 0, "[0.5, 0.5]", "HandleRect"), R"({"class": "CanvasRenderer"})",
                           ImageOf("[0, 1, 1, 1]")})});
    return std::string(R"({"objects": [
  {"class": "GameObject", "fields": {"m_Name": "Camera", "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [0, 0, -10]}},
     {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.2, 0.4, 0.6, 1],
                                    "orthographic": true, "orthographic size": 10}}]},)") +
           Object("Canvas",
                  {R"({"class": "RectTransform"})", R"({"class": "Canvas", "fields": {"m_Enabled": true, "m_RenderMode": 0}})",
                   Script("ScalerScript", R"("m_ScaleMode": 1, "m_ReferencePixelsPerUnit": 100, "m_ScaleFactor": 1,
       "m_ReferenceResolution": [640, 480], "m_ScreenMatchMode": 0, "m_WidthHeightBlend": 0, "m_PhysicalUnit": 3,
       "m_FallbackScreenDpi": 96, "m_DefaultSpriteDpi": 96, "m_DynamicPixelsPerUnit": 1)")},
                  {column, scroll, bar}) +
           R"(,
  {"class": "RenderSettings"}
]})";
}

std::string ScriptAssets()
{
    const char* scripts[][2] = {{"RawImageScript", "RawImage"},
                                {"ButtonScript", "Button"},
                                {"ToggleScript", "Toggle"},
                                {"SliderScript", "Slider"},
                                {"ScrollbarScript", "Scrollbar"},
                                {"ScrollRectScript", "ScrollRect"},
                                {"TextScript", "Text"},
                                {"LayoutElementScript", "LayoutElement"},
                                {"VerticalLayoutScript", "VerticalLayoutGroup"},
                                {"ScalerScript", "CanvasScaler"}};
    std::string text = R"({"objects": [)";
    bool first = true;
    for (const auto& script : scripts)
    {
        text += std::string(first ? "" : ",") + R"(
  {"class": "MonoScript", "id": ")" +
                script[0] + R"(", "fields": {"m_Name": ")" + script[1] + R"(", "m_ClassName": ")" + script[1] +
                R"(", "m_Namespace": "ZozezEngine.UI", "m_AssemblyName": "ZozezEngine.UI.dll"}})";
        first = false;
    }
    text += R"(,
  {"class": "Texture2D", "id": "WhiteTexture", "fields": {"m_Name": "White",
    "m_TextureSettings": {"m_FilterMode": 0, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 1},
    "image data": {"file": "textures/InterfaceWhite.png", "decode": "image"}}})";
    return text + "\n]}";
}

std::string BuildControlsData()
{
    const std::string sources = CopyDataSources("interface-controls-sources");
    const Rgb white[4] = {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}};
    WriteFile(sources + "/textures/InterfaceWhite.png", MakePNG(white));
    WriteFile(sources + "/assets/InterfaceControlScripts.json", ScriptAssets());
    WriteFile(sources + "/scenes/Main.json", Scene());
    const std::string data = MakeTestTempDir("interface-controls-data") + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    EXPECT_EQ(0, build.status) << build.output;
    return build.status == 0 ? data : std::string();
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
        GTEST_SKIP() << "no EGL on this host";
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
