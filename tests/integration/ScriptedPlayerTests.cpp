// Scripts in the real player drawing through the managed engine API: the test writes data
// sources (the repository's data with its own scene, a white texture and a text asset of PNG
// bytes in the resources folder, GUI textures over the camera's GUI layer), builds them with
// the scripted player's data build, runs the headless scripted player (ScriptedPlayer.cpp)
// with a screenshot, and checks the quads its script built (the Resources.Load texture
// tinted red by name, the LoadImage texture blue), the nine-slice panel with a cover drawn
// over it, a GUI texture whose borders do not fit (nothing drawn), and the log lines of what
// the script read back and hit-tested, a GUI text's glyph, an overlay canvas's quad whose
// vertices a script handed to a canvas renderer, drawn over the camera, and the immediate-mode
// GUI with the built-in skin and font. A second run answers the user-authorization dialog
// by tapping its allow button.

#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageLoadTarget.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Channels run from 0 to 255. Alpha is left out because Near compares colour only.
struct Shade
{
    int r, g, b;
};

// Must agree with the camera's m_BackGroundColor in the scenes: 0.2 * 255 = 51, 0.4 * 255 = 102,
// 0.6 * 255 = 153.
constexpr Shade kSky{51, 102, 153}; // (0.2, 0.4, 0.6)
constexpr Shade kRed{255, 0, 0};
constexpr Shade kBlue{0, 0, 255};
constexpr Shade kWhite{255, 255, 255};
constexpr Shade kGreen{0, 255, 0};
constexpr Shade kMagenta{255, 0, 255};
// The colour of the scene's GUI text, whose rgba 4278255615 is 0xFF00FFFF: from the low byte up,
// red 255, green 255, blue 0, alpha 255.
constexpr Shade kYellow{255, 255, 0};
// Half the view's height in world units, equal to the "orthographic size" in kScene; the probes
// use it to turn units into pixels.
constexpr float kOrthographicSize = 5.0F;
const char* const kDejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// size x size pixels: a ring of `ring` pixels in `outer`, the rest in `inner`.
std::string FramePNG(int size, int ring, const Shade& outer, const Shade& inner)
{
    // ARGB32 stores alpha first, so the colour channels start at byte 1 of each pixel; Near and
    // the probes read screenshots in the same order.
    Image image(size, size, ARGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            // With size 8 and ring 2, rows and columns 0, 1, 6 and 7 are edge and a 4 x 4 middle
            // is left. A ring of 0 makes this false throughout, which gives a plain image in
            // `inner`.
            const bool edge = x < ring || y < ring || x >= size - ring || y >= size - ring;
            const Shade& shade = edge ? outer : inner;
            uint8_t* p = image.GetRowPtr(y) + x * 4;
            p[0] = 255;
            p[1] = uint8_t(shade.r);
            p[2] = uint8_t(shade.g);
            p[3] = uint8_t(shade.b);
        }
    std::vector<uint8_t> png;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and this
    // function returns a string.
    EXPECT_TRUE(ConvertImageToPNGBuffer(image, png));
    return std::string(png.begin(), png.end());
}

// Replaces a file that already exists, which is how the tests put their own scene over the copied
// one. The temporary stream closes at the end of its statement, so the bytes are written out
// before the data build starts.
void WriteSource(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The probes and hit tests below depend on these numbers. GUI elements are placed by fractions of
// the view, and their zero scale leaves the size to m_PixelInset. Panel and Cover share one
// position and differ in z (1 and 2), which decides both the drawing order and the hit. A GUI
// texture colour of 0.5 counts as full strength, so Cover's [0.5, 0, 0, 0.5] on the white texture
// is expected as pure red. Each m_Script names the id of a MonoScript in kAssets.
const char* const kScene = R"({"objects": [
  {"class": "GameObject", "fields": {"m_Name": "Camera", "m_Tag": 5, "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [0, 0, -10]}},
     {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.2, 0.4, 0.6, 1],
                                    "orthographic": true, "orthographic size": 5}},
     {"class": "GUILayer", "fields": {"m_Enabled": true}}]},
  {"class": "GameObject", "fields": {"m_Name": "Panel", "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [0.5, 0.85, 1], "m_LocalScale": [0, 0, 1]}},
     {"class": "GUITexture", "fields": {"m_Enabled": true, "m_Texture": "Frame", "m_Color": [0.5, 0.5, 0.5, 0.5],
       "m_PixelInset": {"x": -40, "y": -20, "width": 80, "height": 40},
       "m_LeftBorder": 2, "m_RightBorder": 2, "m_TopBorder": 2, "m_BottomBorder": 2}}]},
  {"class": "GameObject", "fields": {"m_Name": "Cover", "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [0.5, 0.85, 2], "m_LocalScale": [0, 0, 1]}},
     {"class": "GUITexture", "fields": {"m_Enabled": true, "m_Texture": "White", "m_Color": [0.5, 0, 0, 0.5],
       "m_PixelInset": {"x": -8, "y": -8, "width": 16, "height": 16}}}]},
  {"class": "GameObject", "fields": {"m_Name": "Inverted", "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [0.15, 0.85, 0], "m_LocalScale": [0, 0, 1]}},
     {"class": "GUITexture", "fields": {"m_Enabled": true, "m_Texture": "White", "m_Color": [0.5, 0.5, 0.5, 0.5],
       "m_PixelInset": {"x": -5, "y": -5, "width": 10, "height": 10},
       "m_LeftBorder": 20, "m_RightBorder": 20, "m_TopBorder": 20, "m_BottomBorder": 20}}]},
  {"class": "GameObject", "fields": {"m_Name": "Ignored", "m_Layer": 2, "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [0.5, 0.65, 0], "m_LocalScale": [0, 0, 1]}},
     {"class": "GUITexture", "fields": {"m_Enabled": true, "m_Texture": "White", "m_Color": [0.5, 0.5, 0.5, 0.5],
       "m_PixelInset": {"x": -10, "y": -10, "width": 20, "height": 20}}}]},
  {"class": "GameObject", "fields": {"m_Name": "Label", "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [0.85, 0.5, 0]}},
     {"class": "GUIText", "fields": {"m_Enabled": true, "m_Text": "\u2588", "m_Anchor": 4, "m_Font": "DejaVuSans",
       "m_Color": {"rgba": 4278255615}, "m_PixelCorrect": true}}]},
  {"class": "GameObject", "fields": {"m_Name": "Showcase", "m_IsActive": true},
   "components": [
     {"class": "Transform"},
     {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "MeshShowcase"}}]},
  {"class": "GameObject", "fields": {"m_Name": "GUI", "m_IsActive": true},
   "components": [
     {"class": "Transform"},
     {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "GUIShowcase"}}]},
  {"class": "GameObject", "fields": {"m_Name": "Overlay", "m_IsActive": true},
   "components": [
     {"class": "RectTransform"},
     {"class": "Canvas", "fields": {"m_Enabled": true, "m_RenderMode": 0}},
     {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "CanvasShowcase"}}]},
  {"class": "RenderSettings"}
]})";

// The ids are what the scene and the resource manager refer to, so renaming one means changing
// those too. The PNG files named here are written by WriteShowcaseSources. Textures are decoded
// from their images by the data build, but Blue.png is kept as raw bytes in a TextAsset, because
// the script has to decode it itself with LoadImage. The font and its material must name the same
// texture.
const char* const kAssets = R"({"objects": [
  {"class": "MonoScript", "id": "MeshShowcase", "fields": {"m_Name": "MeshShowcase", "m_ClassName": "MeshShowcase",
    "m_Namespace": "", "m_AssemblyName": "PlayerScriptTests.dll"}},
  {"class": "MonoScript", "id": "GUIShowcase", "fields": {"m_Name": "GUIShowcase", "m_ClassName": "GUIShowcase",
    "m_Namespace": "", "m_AssemblyName": "PlayerScriptTests.dll"}},
  {"class": "MonoScript", "id": "CanvasShowcase", "fields": {"m_Name": "CanvasShowcase",
    "m_ClassName": "CanvasShowcase", "m_Namespace": "", "m_AssemblyName": "PlayerScriptTests.dll"}},
  {"class": "Texture2D", "id": "White", "fields": {"m_Name": "White",
    "m_TextureSettings": {"m_FilterMode": 0, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 1},
    "image data": {"file": "textures/White.png", "decode": "image"}}},
  {"class": "Texture2D", "id": "Frame", "fields": {"m_Name": "Frame",
    "m_TextureSettings": {"m_FilterMode": 0, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 1},
    "image data": {"file": "textures/Frame.png", "decode": "image"}}},
  {"class": "Texture2D", "id": "DejaVuSansTexture", "fields": {"m_Name": "Font Texture", "m_TextureDimension": 2,
    "m_Width": 1, "m_Height": 1, "m_TextureFormat": 1, "m_CompleteImageSize": 1, "m_ImageCount": 1,
    "image data": [0]}},
  {"class": "Material", "id": "DejaVuSansMaterial", "fields": {"m_Name": "Font Material", "m_Shader": "Font.shader",
    "m_SavedProperties": {
      "m_TexEnvs": [{"first": {"name": "_MainTex"},
                     "second": {"m_Texture": "DejaVuSansTexture", "m_Scale": [1, 1], "m_Offset": [0, 0]}}],
      "m_Floats": [],
      "m_Colors": [{"first": {"name": "_Color"}, "second": [1, 1, 1, 1]}]}}},
  {"class": "Font", "id": "DejaVuSans", "fields": {"m_Name": "DejaVu Sans", "m_ConvertCase": -2,
    "m_FontSize": 32, "m_PixelScale": 0.1, "m_LineSpacing": 37.25, "m_Ascent": 29.7,
    "m_FontNames": ["DejaVu Sans"],
    "m_FontData": {"file": "fonts/DejaVuSans.ttf", "decode": "bytes"},
    "m_DefaultMaterial": "DejaVuSansMaterial", "m_Texture": "DejaVuSansTexture"}},
  {"class": "TextAsset", "id": "BluePng", "fields": {"m_Name": "blue",
    "m_Script": {"file": "images/Blue.png", "decode": "bytes"}}}
]})";

// A camera and the script that asks for the user's authorization and answers the dialog.
const char* const kAuthorizationScene = R"({"objects": [
  {"class": "GameObject", "fields": {"m_Name": "Camera", "m_Tag": 5, "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [0, 0, -10]}},
     {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.2, 0.4, 0.6, 1]}}]},
  {"class": "GameObject", "fields": {"m_Name": "Asker", "m_IsActive": true},
   "components": [
     {"class": "Transform"},
     {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "AuthorizationShowcase"}}]},
  {"class": "RenderSettings"}
]})";

// Kept in a file of its own, so it adds one script to those of kAssets instead of replacing them.
const char* const kAuthorizationAssets = R"({"objects": [
  {"class": "MonoScript", "id": "AuthorizationShowcase", "fields": {"m_Name": "AuthorizationShowcase",
    "m_ClassName": "AuthorizationShowcase", "m_Namespace": "", "m_AssemblyName": "PlayerScriptTests.dll"}}
]})";

const char* const kMonoManager = R"({"objects": [{"class": "MonoManager", "fields": {
  "m_Scripts": ["MeshShowcase"],
  "m_AssemblyNames": ["ZozezEngine.dll", "Assembly-CSharp.dll", "PlayerScriptTests.dll"]}}]})";

// The keys are in lower case while the scripts load "Textures/White", so the test also relies on
// the lookup ignoring case. Each "second" is an asset id from kAssets.
const char* const kResources = R"({"objects": [{"class": "ResourceManager", "fields": {"m_Container": [
  {"first": "images/blue", "second": "BluePng"},
  {"first": "textures/white", "second": "White"}]}}]})";

// Returns the folder to hand to --build-data. The repository's data is copied first and the test's
// files are written over it; the other way round, the copy would put the repository's versions
// back.
std::string WriteShowcaseSources()
{
    const std::string sources = MakeTestTempDir("scripted-player-sources");
    fs::copy(TestSourceDir() + "/data", sources, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path root(sources);
    WriteSource(root / "scenes/Main.json", kScene);
    WriteSource(root / "assets/Showcase.json", kAssets);
    WriteSource(root / "managers/MonoManager.json", kMonoManager);
    WriteSource(root / "managers/ResourceManager.json", kResources);
    WriteSource(root / "textures/White.png", FramePNG(4, 0, kWhite, kWhite));
    // The ring of 2 pixels equals the Panel's four borders of 2, so a correct nine-slice keeps
    // green at the rim and stretches only the magenta middle.
    WriteSource(root / "textures/Frame.png", FramePNG(8, 2, kGreen, kMagenta));
    // Four pixels wide on purpose: the script creates its texture as 2 x 2, so the logged "width
    // 4" shows that LoadImage resized it.
    WriteSource(root / "images/Blue.png", FramePNG(4, 0, kBlue, kBlue));
    return sources;
}

// False when the file is missing, empty or not decodable; the empty case is caught before the
// decoder sees the data.
bool ReadScreenshot(const std::string& path, Image& image)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ImageTarget target(image);
    return !bytes.empty() && LoadPNGIntoImage(target, bytes.data(), bytes.size());
}

// Allows a difference of 3 in each channel for rounding, so kSky's red of 51 accepts 48 to 54.
// Takes a pointer to one alpha-first pixel and ignores its alpha.
bool Near(const uint8_t* argb, const Shade& shade)
{
    return std::abs(argb[1] - shade.r) <= 3 && std::abs(argb[2] - shade.g) <= 3 && std::abs(argb[3] - shade.b) <= 3;
}
} // namespace

// Builds the data, runs the player once and then checks in two stages: first log lines that need
// no rendering, then pixels of the one screenshot. Positions come from kScene and from the
// rectangles in ScriptedPlayer.cpp, so a change there has to be repeated in the probes.
TEST(ScriptedPlayerTest, MeshesBuiltByAScriptShowTheirMaterialsAndTextures)
{
    ASSERT_TRUE(fs::is_regular_file(kDejaVuSansPath)) << "fonts-dejavu-core is a build dependency";
    const std::string sources = WriteShowcaseSources();
    const std::string data = MakeTestTempDir("scripted-player-data") + "/Data";
    const ProgramRun build = RunProgram(ZZ_SCRIPTED_PLAYER_PROGRAM, "--build-data '" + sources + "' '" + data + "'");
    ASSERT_EQ(0, build.status) << build.output;

    const std::string save = MakeTestTempDir("scripted-player-save");
    const std::string shots = MakeTestTempDir("scripted-player-shots");
    // Frame 2 is captured before GUIShowcase taps its button on updates 3 and 4, so the picture
    // shows the button at rest. The frames after that leave room for the release to be handled and
    // the click logged.
    const ProgramRun run =
        RunProgram(ZZ_SCRIPTED_PLAYER_PROGRAM, "-batchmode -datafolder '" + data + "' -savefolder '" + save +
                                                   "' -frames 6 -screenshot '" + shots + "' -screenshot-frames 2");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("MeshShowcase: shader found")) << run.output;
    // MakeQuad logs this line once for each quad, and MeshShowcase builds two; a count of one
    // would mean that a quad is missing or its vertices differ.
    EXPECT_EQ(2u,
              [&]
              {
                  size_t count = 0;
                  for (size_t at = run.output.find("MeshShowcase: vertices read back as set"); at != std::string::npos;
                       at = run.output.find("MeshShowcase: vertices read back as set", at + 1))
                      ++count;
                  return count;
              }())
        << run.output;
    EXPECT_NE(std::string::npos, run.output.find("MeshShowcase: LoadImage png true garbage false width 4"))
        << run.output;
    EXPECT_NE(std::string::npos, run.output.find("MeshShowcase: canvas renderer added")) << run.output;
    // The cover (z 2) over the panel (z 1) wins; beside it the panel; far right nothing.
    for (const char* line : {"MeshShowcase: hit 0 Cover", "MeshShowcase: hit 25 Panel", "MeshShowcase: hit 300 nothing",
                             "MeshShowcase: hit layer 2 nothing"})
        EXPECT_NE(std::string::npos, run.output.find(line)) << line << "\n" << run.output;
    // The checks above read only the log. What follows starts from the screenshot, so on a host
    // without rendering the rest of the test is skipped, including the check of the button's
    // click.
    if (run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";

    Image image;
    ASSERT_TRUE(ReadScreenshot(shots + "/frame-0002.png", image)) << run.output;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    // Also keeps the division below from meeting a height of zero.
    ASSERT_GE(height, 100);
    // The view is 10 units high, so at a height of 600 one unit covers 60 pixels.
    const float unitsPerPixel = 2.0F * kOrthographicSize / float(height);
    // A point in world units from the middle of the view. The quads are two units a side around x
    // = -2 and x = 2, so the left one spans -3 to -1. The canvas quad sits 35% of the height below
    // the middle, which is 3.5 units at any resolution, but its 40-pixel side is fixed: at a
    // height of 600 it reaches 20 pixels up from its centre, and the sky probe at -3.0 is 30
    // pixels up.
    struct Probe
    {
        float x, y;
        Shade expected;
        const char* what;
    };
    // Well inside each quad and in the sky between and around them.
    const Probe probes[] = {
        {-2.0F, 0.0F, kRed, "Resources texture tinted red"},
        {-2.7F, 0.7F, kRed, "Resources quad corner"},
        {2.0F, 0.0F, kBlue, "LoadImage texture"},
        {2.7F, -0.7F, kBlue, "LoadImage quad corner"},
        {0.0F, 0.0F, kSky, "between the quads"},
        {-2.0F, 2.0F, kSky, "above the left quad"},
        {2.0F, -2.0F, kSky, "below the right quad"},
        // The overlay canvas's quad, drawn after the camera over the sky.
        {0.0F, -3.5F, kGreen, "overlay canvas quad"},
        {0.0F, -3.0F, kSky, "above the overlay canvas quad"},
    };
    for (const Probe& probe : probes)
    {
        SCOPED_TRACE(probe.what);
        // For an 800 x 600 picture, x = -2 is 120 pixels left of the middle, about column 280.
        const int px = int(probe.x / unitsPerPixel + float(width) * 0.5F);
        const int py = int(probe.y / unitsPerPixel + float(height) * 0.5F); // row 0 is the bottom
        // Asserted before the pixel is read, so a probe outside the picture ends the test instead
        // of reading past the image.
        ASSERT_TRUE(px >= 0 && px < width && py >= 0 && py < height);
        const uint8_t* p = image.GetRowPtr(py) + px * 4;
        EXPECT_TRUE(Near(p, probe.expected))
            << "pixel (" << px << ", " << py << ") is " << int(p[1]) << "," << int(p[2]) << "," << int(p[3]);
    }

    // The GUI layer, in pixels from the camera's lower left corner: the panel 80 x 40 around
    // (0.5, 0.85) of the view with 2-pixel borders of the frame's ring, the cover 16 x 16 at
    // its centre, the element at (0.15, 0.85) with borders wider than itself drawn unclamped.
    struct GuiProbe
    {
        // An offset in pixels (dx, dy) from a point given as a fraction of the view (vx, vy), the
        // same split as the elements' position and pixel inset.
        int dx, dy;
        float vx, vy;
        Shade expected;
        const char* what;
    };
    // The Panel reaches 40 pixels sideways and 20 up and down, so -39 and 19 fall in its 2-pixel
    // borders, 25 is clear of the Cover's 8, and 45 is outside. The Inverted element spans only -5
    // to 5, but its left border of 20 runs from -5 to 15, which is why 12 is still white.
    const GuiProbe guiProbes[] = {
        {0, 0, 0.5F, 0.85F, kRed, "the cover, drawn after the panel"},
        {25, 0, 0.5F, 0.85F, kMagenta, "the panel's stretched middle"},
        {-39, 0, 0.5F, 0.85F, kGreen, "the panel's left border"},
        {25, 19, 0.5F, 0.85F, kGreen, "the panel's top border"},
        {45, 0, 0.5F, 0.85F, kSky, "right of the panel"},
        {0, 0, 0.15F, 0.85F, kWhite, "the element whose borders do not fit, turned inside out"},
        {12, 0, 0.15F, 0.85F, kWhite, "its left border reaching past its right edge"},
        {0, 0, 0.5F, 0.65F, kWhite, "the element on layer 2 is drawn"},
        {0, 0, 0.85F, 0.5F, kYellow, "the GUI text's full block, centred on its position"},
        {0, 40, 0.85F, 0.5F, kSky, "above the GUI text"},
    };
    for (const GuiProbe& probe : guiProbes)
    {
        SCOPED_TRACE(probe.what);
        const int px = int(probe.vx * float(width)) + probe.dx;
        // Rows count from the bottom, as the view fractions do, so a positive dy goes up: at a
        // height of 600, 0.85 gives row 510, and dy 19 gives row 529.
        const int py = int(probe.vy * float(height)) + probe.dy;
        ASSERT_TRUE(px >= 0 && px < width && py >= 0 && py < height);
        const uint8_t* p = image.GetRowPtr(py) + px * 4;
        EXPECT_TRUE(Near(p, probe.expected))
            << "pixel (" << px << ", " << py << ") is " << int(p[1]) << "," << int(p[2]) << "," << int(p[3]);
    }

    // The immediate-mode GUI along the bottom, in GUI pixels from the top-left corner: the
    // default skin's box, button and window, and the script's own red box.
    // The skin is the built-in "GameSkin" the data build drew, not the run-time fallback
    // (whose greys are 64, 102 and 38).
    EXPECT_NE(std::string::npos, run.output.find("GUIShowcase: depth 1 clicked false skin GameSkin")) << run.output;
    // The tap injected after the screenshot makes the button report one click, on its release.
    const std::string click = "GUIShowcase: button clicked";
    // Finding the text once and not again after that place proves exactly one click. The script
    // appends its update count: the touch goes down on update 3 and up on update 4, so "after
    // update 3" would mean that the button answered the press.
    const size_t firstClick = run.output.find(click);
    ASSERT_NE(std::string::npos, firstClick) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find(click, firstClick + 1)) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find(click + " after update 3")) << "clicked on the press\n" << run.output;
    // Each of these first three greys is at least 6 away from its fallback counterpart, more than
    // Near's tolerance of 3, so a run that used the fallback skin fails here too.
    const Shade kBoxGrey{72, 72, 72};
    const Shade kButtonGrey{110, 110, 110};
    const Shade kWindowGrey{44, 44, 44};
    const Shade kRim{153, 153, 153};
    struct OnGuiProbe
    {
        // `fromBottom` serves directly as the image row, since row 0 is the bottom. The script
        // gives its rectangles from the top as h minus a distance, so that same distance is the
        // row of the rectangle's top edge.
        int x, fromBottom;
        Shade expected;
        const char* what;
    };
    // The box at Rect(10, h - 150, 100, 60) covers columns 10 to 110 and rows 90 to 150, with its
    // middle at (60, 120). The button covers columns 130 to 210 and rows 110 to 150, and it is
    // probed near a corner to stay off its caption. The red box ends at column 190, so 200 is sky
    // again. The window is probed just inside its top left corner, away from the title and the
    // label.
    const OnGuiProbe onGuiProbes[] = {
        {60, 120, kBoxGrey, "the box's middle"},
        {10, 120, kRim, "the box's left rim"},
        {135, 145, kButtonGrey, "the button, not hovered"},
        {160, 60, kRed, "the script's own style"},
        {200, 60, kSky, "right of the red box"},
        {15, 75, kWindowGrey, "the window behind its contents"},
        {250, 120, kSky, "right of the button"},
    };
    for (const OnGuiProbe& probe : onGuiProbes)
    {
        SCOPED_TRACE(probe.what);
        const uint8_t* p = image.GetRowPtr(probe.fromBottom) + probe.x * 4;
        EXPECT_TRUE(Near(p, probe.expected)) << "pixel (" << probe.x << ", " << probe.fromBottom << ") is "
                                             << int(p[1]) << "," << int(p[2]) << "," << int(p[3]);
    }
    // The button's caption "OK" in the built-in default font: text-coloured pixels inside it.
    int captionPixels = 0;
    // The scanned area lies inside the button by at least 5 pixels on each side, so its rim is not
    // counted. Counting pixels of the text colour, instead of probing fixed points, keeps the
    // check independent of the exact glyph shapes.
    for (int y = 115; y < 145; ++y)
        for (int x = 140; x < 200; ++x)
            captionPixels += Near(image.GetRowPtr(y) + x * 4, Shade{229, 229, 229}) ? 1 : 0;
    EXPECT_GT(captionPixels, 5) << "the button's caption";
    // The label's text, on the sky: text-coloured pixels where it stands, none beside it.
    auto textPixels = [&](int left, int right)
    {
        int count = 0;
        // Rows 50 to 79 are the height of the label's rectangle, Rect(300, h - 80, 100, 30); the
        // caller chooses the columns.
        for (int y = 50; y < 80; ++y)
            for (int x = left; x < right; ++x)
                count += Near(image.GetRowPtr(y) + x * 4, Shade{229, 229, 229}) ? 1 : 0;
        return count;
    };
    EXPECT_GT(textPixels(300, 400), 5) << "the label";
    // The label's rectangle ends at column 400. Finding nothing beyond it shows that the sky
    // itself does not pass for text.
    EXPECT_EQ(textPixels(420, 520), 0) << "right of the label";
}

// Reads only the log and asks for no screenshot, so it has no rendering skip.
// AuthorizationShowcase does the work inside the player: it requests mode 1, taps the dialog and
// reports the manager's state.
TEST(ScriptedPlayerTest, TheAuthorizationDialogsAllowButtonGrantsTheModeAndTheDialogGoes)
{
    const std::string sources = WriteShowcaseSources();
    // Has to come after WriteShowcaseSources, which writes its own scenes/Main.json. The showcase
    // assets stay in the data, but no object of this scene uses their scripts.
    WriteSource(fs::path(sources) / "scenes/Main.json", kAuthorizationScene);
    WriteSource(fs::path(sources) / "assets/Authorization.json", kAuthorizationAssets);
    const std::string data = MakeTestTempDir("authorization-player-data") + "/Data";
    const ProgramRun build = RunProgram(ZZ_SCRIPTED_PLAYER_PROGRAM, "--build-data '" + sources + "' '" + data + "'");
    ASSERT_EQ(0, build.status) << build.output;
    const std::string save = MakeTestTempDir("authorization-player-save");
    // The script asks on update 1, taps on 4 and 5 and reports on 8, so ten frames leave a small
    // margin; with fewer than eight the final line would not be logged.
    const ProgramRun run = RunProgram(ZZ_SCRIPTED_PLAYER_PROGRAM,
                                      "-batchmode -datafolder '" + data + "' -savefolder '" + save + "' -frames 10");
    ASSERT_EQ(0, run.status) << run.output;
    // Logged just before the tap, while the requested mode is still pending. If the script finds
    // no allow button, it logs "no dialog to tap" instead and this check fails.
    EXPECT_NE(std::string::npos, run.output.find("AuthorizationShowcase: dialog shown, pending 1")) << run.output;
    // The tap has to move mode 1 from requested to authorized and clear the dialog object; the
    // single line checks all three results together.
    EXPECT_NE(std::string::npos, run.output.find("AuthorizationShowcase: granted 1 pending 0 dialog gone"))
        << run.output;
}
