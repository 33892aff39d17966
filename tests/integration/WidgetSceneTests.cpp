// The touch widgets in the real player: a scene built from data sources with two buttons
// bound to a logging script, a modal panel and a scrolling tray of drag buttons, driven by
// a touch script (a tap, a ghost dragged out of the tray, a fling, the panel opened,
// confirmed and closed with the back key). The log shows the bound calls in order, and the
// frames before and after the fling match small reference pictures computed from the layout.

#include "Runtime/Image/Image.h"
#include "game/meshes/sprites/InterfaceLayout.h"
#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/SpriteAtlasFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// These are the camera's m_BackGroundColor in Scene times 255 (0.2 * 255 = 51, 0.4 * 255 = 102,
// 0.6 * 255 = 153); change both together, or the samples outside the boxes no longer match.
constexpr Rgb kBackground{51, 102, 153}; // (0.2, 0.4, 0.6)
// The camera's orthographic size of 10 shows 20 units over the 768 rows, so 38.4 pixels make a
// unit. The 1024 columns then span 26.67 units, which puts the screen's side edges at x = -40/3
// and 40/3.
constexpr float kPixelsPerUnit = 768.0F / 20.0F;
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// The reference pictures sample every eighth pixel.
constexpr int kSampleStep = 8;

// The layout: buttons 96 reference pixels wide (2.5 units), tray items 64 (5/3 units),
// six items 6 units apart under a tray at y = -6 with arrows 5/3 units wide.
constexpr float kButtonHalf = 1.25F;
constexpr float kItemHalf = 5.0F / 6.0F;
// The items hang below the tray's line: their top edge is at y = -6 and their centre half an item
// lower, at -6.83. The touches on items use this height too.
constexpr float kItemY = -6.0F - kItemHalf;
// Six columns of 6 units put the content's edge 18 units from its middle. It stops one arrow's
// width (5/3) inside the screen's edge (40/3), so the scroll runs from -6.33 to 6.33.
constexpr float kScrollBounds = 18.0F - 40.0F / 3.0F + 5.0F / 3.0F; // |first| = last scroll position

Rgb Cell(int column, int row)
{
    const SpriteAtlasFixture::Color c = SpriteAtlasFixture::CellColor(column, row);
    return Rgb{c.r, c.g, c.b};
}

// The order must follow the atlas columns that ItemColor computes: after four colours the row
// repeats, so item 4 is red again (4 % 4 = 0) and item 5 green.
const char* const kItemSprites[6] = {"red", "green", "blue", "yellow", "red", "green"};
Rgb ItemColor(int i)
{
    return Cell(i % 4, 0);
}

using Box = PictureBox;

// What the screen shows with the tray at that scroll; the pressed item shows nothing.
std::vector<Box> ExpectedBoxes(float scroll, int pressedItem)
{
    // The panel has no box because it is closed in both pictures: not yet opened at frame 30, and
    // closed by the back key well before frame 170. The arrows have none because their hit boxes
    // carry no MeshRenderer.
    std::vector<Box> boxes{{-8.0F, 6.0F, kButtonHalf, Cell(1, 0), "play button"},
                           {8.0F, 6.0F, kButtonHalf, Cell(2, 0), "open button"}};
    for (int i = 0; i < 6; ++i)
    {
        // The middle of six columns lies between items 2 and 3, so item 0 rests at -15. At the
        // first position (scroll -6.33) items 0 to 3 stand at -8.67, -2.67, 3.33 and 9.33; at the
        // last (6.33) items 2 to 5 stand at -9.33, -3.33, 2.67 and 8.67.
        const float x = -scroll - 15.0F + 6.0F * float(i);
        // Only items wholly on the screen count. At the two positions pictured none is cut by the
        // edge: the nearest one left out is centred at 15.33 or -15.33, so its inner edge is 14.5
        // from the middle, beyond 13.33.
        if (i != pressedItem && std::fabs(x) + kItemHalf < 40.0F / 3.0F)
            boxes.push_back({x, kItemY, kItemHalf, ItemColor(i), "item " + std::to_string(i)});
    }
    return boxes;
}

// The sprite name goes into the JSON unescaped, so it must hold no quotes or backslashes.
// std::to_string writes the scale as a plain decimal, 3 as 3.000000, which JSON accepts.
std::string Quad(const char* sprite, float scale, bool fitCollider)
{
    return std::string(R"({"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "SpriteQuadScript",
       "spriteName": ")") +
           sprite + R"(", "scaleX": )" + std::to_string(scale) + R"(, "scaleY": )" + std::to_string(scale) +
           R"(, "offsetX": 0, "offsetY": 0, "fitCollider": )" + (fitCollider ? "true" : "false") + "}}";
}

// A sprite drawn at a local position, touchable on the interface layer when scripts is set.
std::string Sprite(const std::string& name, float x, float y, float z, const char* sprite, float scale,
                   const std::string& scripts, bool active = true)
{
    // An empty scripts string is the switch for a mere picture, as for PanelBack: layer 0, no
    // BoxCollider, no fitted collider. Otherwise scripts must be whole component objects without a
    // leading comma, since the comma is added below.
    const bool touchable = !scripts.empty();
    return R"({"class": "GameObject", "fields": {"m_Name": ")" + name + R"(", "m_Layer": )" + (touchable ? "5" : "0") +
           R"(, "m_IsActive": )" + (active ? "true" : "false") + R"(},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [)" +
           std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + R"(]}},
     {"class": "MeshFilter"},
     {"class": "MeshRenderer", "fields": {"m_Materials": [")" +
           SpriteAtlasFixture::kMaterialId + R"("]}},)" + (touchable ? R"({"class": "BoxCollider"},)" : "") +
           Quad(sprite, scale, touchable) + (touchable ? ",\n     " + scripts : "") + "]}";
}

// Both arrows have a child named HitBox, so its id is built from the arrow's own name
// (LeftArrowHitBox, RightArrowHitBox) to keep the two apart.
std::string Arrow(const char* name, float x)
{
    return std::string(R"({"class": "GameObject", "fields": {"m_Name": ")") + name + R"(", "m_IsActive": true},
   "components": [{"class": "Transform", "fields": {"m_LocalPosition": [)" +
           std::to_string(x) + R"(, 0, 0]}}],
   "children": [{"class": "GameObject", "id": ")" +
           name + R"(HitBox", "fields": {"m_Name": "HitBox", "m_IsActive": true},
     "components": [{"class": "Transform"}, {"class": "MeshFilter"}, {"class": "BoxCollider"},
       {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "MeshlessSpriteQuadScript",
        "spriteName": "blue", "scaleX": 2, "scaleY": 2, "offsetX": 0, "offsetY": 0, "fitCollider": false,
        "pixelWidth": 64, "pixelHeight": 64}}]}]})";
}

std::string Scene()
{
    std::string items;
    for (int i = 0; i < 6; ++i)
    {
        // All items start at the origin; the -15 + 6 i of the expected pictures comes from the
        // tray's columns and spacing. The tag is the number the log lines carry, as in "drag
        // started 1". The comma goes before each item but the first, because JSON allows none at
        // the end.
        items += std::string(i > 0 ? ",\n" : "") +
                 Sprite("Item" + std::to_string(i), 0.0F, 0.0F, 0.0F, kItemSprites[i], 2.0F,
                        ScriptComponent("DragButtonScript", R"("tag": )" + std::to_string(i) + R"(, "ghostScale": 1,
       "componentName": "", "methodName": "", "pulseOnPress": true)"));
    }
    // The parts refer to each other by text, so a rename must change both ends: TrayScript and
    // PanelScript in the Log object's fields, Log and Panel in the buttons' bindings, Item0 as the
    // tray's template. The panel starts inactive and is shown by Open's bound call. Confirm has no
    // sideways offset from the panel, so it lies at (0, 1), where the touch script taps it.
    std::string scene =
        R"({"objects": [
  {"class": "GameObject", "fields": {"m_Name": "Interface Camera", "m_Tag": 20001, "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [0, 0, -10]}},
     {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.2, 0.4, 0.6, 1],
                                    "orthographic": true, "orthographic size": 10}}]},
  {"class": "GameObject", "fields": {"m_Name": "Services", "m_IsActive": true},
   "components": [{"class": "Transform"}, )" +
        ScriptComponent("SpriteAtlasScript", "") + ", " + ScriptComponent("InputLockScript", R"("mode": 1)") + ", " +
        ScriptComponent("SharedEventsScript", "") + R"(]},
  {"class": "GameObject", "fields": {"m_Name": "Log", "m_IsActive": true},
   "components": [{"class": "Transform"}, )" +
        ScriptComponent("WidgetCheckScript", R"("tray": "TrayScript", "panel": "PanelScript")") + R"(]},
  )" + Sprite("Play", -8.0F, 6.0F, 0.0F, "green", 3.0F, WidgetComponent("Log", "WidgetCheck", "Play", true)) +
        ",\n  " + Sprite("Open", 8.0F, 6.0F, 0.0F, "blue", 3.0F, WidgetComponent("Panel", "ModalPanel", "Show", true)) +
        R"(,
  {"class": "GameObject", "fields": {"m_Name": "Panel", "m_IsActive": false},
   "components": [{"class": "Transform", "fields": {"m_LocalPosition": [0, 1, -1]}}, )" +
        ScriptComponent("ModalPanelScript", "", "PanelScript") + R"(],
   "children": [)" +
        Sprite("PanelBack", 0.0F, 0.0F, 0.0F, "panel", 2.0F, "") + ",\n    " +
        Sprite("Confirm", 0.0F, 0.0F, -1.0F, "yellow", 2.0F, WidgetComponent("Log", "WidgetCheck", "Confirm", true)) +
        R"(]},
  {"class": "GameObject", "fields": {"m_Name": "Tray", "m_IsActive": true},
   "components": [{"class": "Transform", "fields": {"m_LocalPosition": [0, -6, 0]}}, )" +
        ScriptComponent("ScrollingButtonTrayScript", R"("leftArrow": "LeftArrow", "rightArrow": "RightArrow",
       "content": "Content", "itemTemplate": "Item0", "columns": 6, "spacing": [6, 6], "previewCount": 20,
       "rowsWanted": 1, "fitToScreen": true, "margin": 0, "itemScale": 1)",
                        "TrayScript") +
        R"(],
   "children": [)" +
        Arrow("LeftArrow", -12.0F) + ",\n    " + Arrow("RightArrow", 12.0F) + R"(,
     {"class": "GameObject", "fields": {"m_Name": "Content", "m_IsActive": true},
      "components": [{"class": "Transform"}],
      "children": [)" +
        items +
        R"(]}]},
  {"class": "RenderSettings"}
]})";
    return scene;
}

std::string ScriptAssets()
{
    return GameScriptAssets({"SpriteQuad", "MeshlessSpriteQuad", "WidgetState", "DragButton", "ScrollingButtonTray",
                             "ModalPanel", "InputLock", "SharedEvents", "WidgetCheck"});
}

std::string TouchLine(int frame, const char* phase, float x, float y)
{
    // The leading colons reach the support header's function. Without them the name would find
    // this four-argument wrapper, which hides the other, and the call would not compile.
    return ::TouchLine(frame, phase, x, y, kPixelsPerUnit);
}

std::string TouchScript()
{
    // 6.33 - 15 + 6 = -2.67, the same x that ExpectedBoxes(-kScrollBounds, ...) gives item 1; item
    // 2 follows at 3.33.
    const float item1 = kScrollBounds - 15.0F + 6.0F; // item 1 at the first scroll position
    const float item2 = item1 + 6.0F;
    std::string script = "# a tap on Play\n";
    script += TouchLine(5, "began", -8.0F, 6.0F) + TouchLine(7, "ended", -8.0F, 6.0F);
    script += "# item 1's ghost dragged up out of the tray and dropped\n";
    // The path climbs before it goes to the drop point, and the last move and the release share
    // one point, so the log can be checked for exactly "-2.4, -0.4".
    script += TouchLine(10, "began", item1, kItemY) + TouchLine(12, "moved", item1 + 0.05F, kItemY + 1.2F) +
              TouchLine(14, "moved", item1 + 0.1F, kItemY + 3.8F) + TouchLine(16, "moved", -2.4F, -0.4F) +
              TouchLine(18, "ended", -2.4F, -0.4F);
    script += "# a fling leftwards from item 2\n";
    // Five steps of 2.6 units carry the finger from 3.33 to -9.67, 13 units in all and a little
    // more than the 12.67 between the first and last scroll positions. The height stays at kItemY,
    // so nothing is pulled out of the tray.
    float x = item2;
    script += TouchLine(40, "began", x, kItemY);
    for (int frame = 41; frame <= 45; ++frame)
    {
        x -= 2.6F; // 100 pixels a frame: the coast runs onto the last position
        script += TouchLine(frame, "moved", x, kItemY);
    }
    script += TouchLine(46, "ended", x, kItemY);
    script += "# open the panel; Play under the panel's lock does nothing; confirm; back key\n";
    script += TouchLine(120, "began", 8.0F, 6.0F) + TouchLine(122, "ended", 8.0F, 6.0F);
    // This tap must leave no line in the log: the expected list goes from "panel shown" straight
    // to "confirm".
    script += TouchLine(125, "began", -8.0F, 6.0F) + TouchLine(127, "ended", -8.0F, 6.0F);
    script += TouchLine(130, "began", 0.0F, 1.0F) + TouchLine(132, "ended", 0.0F, 1.0F);
    script += "140 key 27 down\n142 key 27 up\n";
    // The same tap on Play once the panel is closed; its "play" line shows that the lock went with
    // the panel.
    script += TouchLine(145, "began", -8.0F, 6.0F) + TouchLine(147, "ended", -8.0F, 6.0F);
    return script;
}

std::string BuildWidgetData()
{
    const std::string sources = CopyDataSources("widget-scene-sources");
    SpriteAtlasFixture::WriteAtlasSources(sources);
    WriteFile(sources + "/assets/WidgetScripts.json", ScriptAssets());
    WriteFile(sources + "/managers/ResourceManager.json",
              std::string(R"({"objects": [{"class": "ResourceManager", "fields": {"m_Container": [
  )") +
                  SpriteAtlasFixture::ResourceEntries(InterfaceLayout::kSpriteTablePath, InterfaceLayout::kUvTablePath,
                                                      InterfaceLayout::kAtlasPrefabPath) +
                  "]}}]}");
    WriteFile(sources + "/scenes/Main.json", Scene());
    const std::string data = MakeTestTempDir("widget-scene-data") + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    // A function that returns a value cannot use ASSERT_EQ, so a failed build is reported here and
    // the empty path makes the caller stop.
    EXPECT_EQ(0, build.status) << build.output;
    return build.status == 0 ? data : std::string();
}

std::vector<std::string> CheckLines(const std::string& output)
{
    return LinesAfter(output, "WidgetCheck: ");
}

// Compares the screenshot, sampled every kSampleStep pixels, with the reference picture of
// the boxes at the same samples; samples within 1.5 pixels of an edge are left out.
void ExpectPicture(const std::string& file, const std::vector<Box>& boxes, const std::string& output)
{
    ExpectBoxPicture(file, {kScreenWidth, kScreenHeight, kPixelsPerUnit, kSampleStep, kBackground}, boxes, output);
}

TEST(WidgetSceneTest, ATouchScriptDrivesTheButtonsTheTrayAndThePanel)
{
    const std::string data = BuildWidgetData();
    ASSERT_FALSE(data.empty());
    const std::string save = MakeTestTempDir("widget-scene-save");
    const std::string shots = MakeTestTempDir("widget-scene-shots");
    const std::string script = MakeTestTempDir("widget-scene-script") + "/touches.txt";
    WriteFile(script, TouchScript());
    // Frame 30 falls between the ghost's drop (18) and the start of the fling (40), frame 170
    // after the last touch (147). Moving touches in TouchScript means checking these numbers and
    // the total of 180.
    const ProgramRun run =
        RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + data + "' -savefolder '" + save +
                                          "' -frames 180 -screenshot '" + shots +
                                          "' -screenshot-frames 30,170 -touchscript '" + script + "'");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Exception")) << run.output;

    const std::vector<std::string> lines = CheckLines(run.output);
    // Each entry is only the start of a line. "dropped 2 at" leaves the place open, since the
    // fling's end is not what is tested, while item 1's drop is given with its position.
    const std::vector<std::string> expected = {
        "play",           "drag started 1", "pressed 1",    "dropped 1 at -2.4, -0.4",
        "drag started 2", "pressed 2",      "dropped 2 at", "panel shown",
        "confirm",        "panel hidden",   "play"};
    // The counts must agree before the loop, which indexes lines by the positions of expected.
    ASSERT_EQ(expected.size(), lines.size()) << run.output;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(0U, lines[i].rfind(expected[i], 0)) << i << ": " << lines[i];

    // The skip comes after the log checks, so a host that cannot render still tests the order of
    // the calls and misses only the pictures.
    if (run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";
    // The item pressed last is still blank when each picture is taken: item 1 at frame 30, item 2
    // at frame 170. Item 1 is off the screen by then, so one blank item is enough for each.
    ExpectPicture(shots + "/frame-0030.png", ExpectedBoxes(-kScrollBounds, 1), run.output);
    ExpectPicture(shots + "/frame-0170.png", ExpectedBoxes(kScrollBounds, 2), run.output);
}
} // namespace
