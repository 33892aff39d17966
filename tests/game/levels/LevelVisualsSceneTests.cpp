// The visual components drawn by the real player through surfaceless EGL: sprite quads built
// at run time (the 16 x 16 frame at the corner of a 1024 x 768 sheet fills exactly the
// screen's bottom-left 16 x 16 pixels under an orthographic camera of size 10), the parallax
// groups after the camera moves right 10 units (1.0, 0.7 and the ground's -0.4), and a
// look-at layer's offset and squash, and the glow overlay's off and on looks (its material
// and its companion). Frames are compared with pictures built from those
// numbers. Also the snapshot's saved picture, flash and listener, the glow's shape rebuilt
// at the end of the frame it was toggled in, and the shipped creature level in the game flow.

#include "Runtime/Image/Image.h"
#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace
{
constexpr Rgb kBackground{51, 102, 153};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kMagenta{255, 0, 255};
constexpr Rgb kCyan{0, 255, 255};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kWhite{255, 255, 255};
constexpr float kPixelsPerUnit = 768.0F / 20.0F;
// Tags by their index: user tags count from 20000 in the order of the data's tag list, where
// the six parallax tags follow the first thirteen.
constexpr int kUntagged = 0;
constexpr int kTagFar = 20013;    // Parallax07
constexpr int kTagNear = 20017;   // Parallax10
constexpr int kTagGround = 20018; // ParallaxGround

std::string Prefabs();

std::string Assets()
{
    return "{\"objects\": [" + MonoScriptAsset("ProceduralMeshProp", "Assembly-CSharp.dll") + "," +
           MonoScriptAsset("TouchTiltProp", "Assembly-CSharp.dll") + "," + MonoScriptAsset("ParallaxScroller", "Assembly-CSharp.dll") +
           "," + MonoScriptAsset("GlowOverlayController", "Assembly-CSharp.dll") + "," +
           MonoScriptAsset("LevelVisualsDriver", "LevelVisualsTests.dll") + "," +
           MonoScriptAsset("OverlayShape", "Assembly-CSharp.dll") + "," + R"(
  {"class": "Texture2D", "id": "White", "fields": {"m_Name": "White",
    "m_TextureSettings": {"m_FilterMode": 0, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 1},
    "image data": {"file": "textures/White.png", "decode": "image"}}},)" +
           ColourMaterial("Red", "1, 0, 0, 1") + "," + ColourMaterial("Green", "0, 1, 0, 1") + "," +
           ColourMaterial("Yellow", "1, 1, 0, 1") + "," + ColourMaterial("Magenta", "1, 0, 1, 1") + "," +
           ColourMaterial("Cyan", "0, 1, 1, 1") + "," + ColourMaterial("Blue", "0, 0, 1, 1") + "," +
           ColourMaterial("Bright", "1, 1, 1, 1") + "," + Prefabs() + "\n]}";
}

const char* const kMonoManager = R"({"objects": [{"class": "MonoManager", "fields": {
  "m_Scripts": ["ProceduralMeshProp", "TouchTiltProp", "ParallaxScroller", "GlowOverlayController",
                "LevelVisualsDriver", "OverlayShape"],
  "m_AssemblyNames": ["ZozezEngine.dll", "Assembly-CSharp.dll", "LevelVisualsTests.dll"]}}]})";

// A quad of a 1024 x 768 sheet: a frame of size pixels at (fx, fy), placed at (x, y).
std::string Quad(const char* name, const char* id, int tag, const char* material, float x, float y, int fx, int fy,
                 int size, const std::string& components = "", const std::string& children = "")
{
    std::ostringstream text;
    text << R"(
  {"class": "GameObject", )"
         << (id != nullptr ? std::string(R"("id": ")") + id + "\", " : std::string()) << R"("fields": {"m_Name": ")"
         << name << R"(", "m_Tag": )" << tag << R"(, "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [)"
         << x << ", " << y << R"(, 0]}},
     {"class": "MeshFilter"},
     {"class": "MeshRenderer", "fields": {"m_Materials": [")"
         << material << R"("]}},
     {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "ProceduralMeshProp",
        "meshWidth": )"
         << size << R"(, "meshHeight": )" << size << R"(, "frameX": )" << fx << R"(, "frameY": )" << fy
         << R"(, "frameWidth": )" << size << R"(, "frameHeight": )" << size
         << R"(, "sheetWidth": 1024, "sheetHeight": 768}})" << components << "]"
         << (children.empty() ? "" : ", \"children\": [" + children + "]") << "}";
    return text.str();
}

// A quad of that many pixels centred on its object.
std::string Centred(const char* name, const char* id, int tag, const char* material, float x, float y, int size,
                    const std::string& components = "", const std::string& children = "")
{
    return Quad(name, id, tag, material, x, y, 512 - size / 2, 384 - size / 2, size, components, children);
}

// The glow overlay's prefabs: the overlay (drawn with the off material until toggled), the
// companion (shown only while on) and the shape with the test's stand-in shape script.
std::string Prefabs()
{
    std::string overlay = Centred("Overlay", "OverlayPrefab", kUntagged, "Blue", 4.0F, -2.0F, 48);
    std::string companion = Centred("Companion", "CompanionPrefab", kUntagged, "Bright", 8.0F, 2.0F, 48);
    return overlay + "," + companion + "," + R"(
  {"class": "GameObject", "id": "ShapePrefab", "fields": {"m_Name": "Shape", "m_IsActive": true},
   "components": [{"class": "Transform"},
     {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "OverlayShape"}}]})";
}

std::string Resources()
{
    return R"({"objects": [{"class": "ResourceManager", "fields": {"m_Container": [
  {"first": "effects/glowoverlay", "second": "OverlayPrefab"},
  {"first": "effects/glowcompanion", "second": "CompanionPrefab"},
  {"first": "effects/glowshape", "second": "ShapePrefab"}]}}]})";
}

std::string Scene()
{
    // The face carries the look-at prop and its pupil child, 0.5 to the right.
    const std::string tilt = R"(,
     {"class": "MonoBehaviour", "id": "FaceTilt", "fields": {"m_Enabled": true, "m_Script": "TouchTiltProp",
        "tiltScale": 0.2, "neutralDepth": -0.5,
        "layers": [{"lockX": false, "lockY": false, "target": "Pupil", "depth": 1, "squashAmount": [1, 1],
                    "restPosition": [0, 0, 0]}]}})";
    const std::string face = Centred("Face", "Face", kUntagged, "Green", 6.0F, -5.0F, 16, tilt,
                                     Centred("Pupil", "Pupil", kUntagged, "Cyan", 0.5F, 0.0F, 24));
    return std::string(R"({"objects": [
  {"class": "GameObject", "id": "MovingCamera", "fields": {"m_Name": "Level Camera", "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [0, 0, -10]}},
     {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.2, 0.4, 0.6, 1],
                                    "orthographic": true, "orthographic size": 10, "far clip plane": 50}},
     {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "ParallaxScroller"}}]},)") +
           Quad("Corner", nullptr, kUntagged, "Red", 0.0F, 0.0F, 0, 0, 16) + "," +
           Centred("Near", nullptr, kTagNear, "Yellow", -6.0F, 5.0F, 48) + "," +
           Centred("Far", nullptr, kTagFar, "Magenta", -4.0F, 0.0F, 48) + "," +
           Centred("Ground", nullptr, kTagGround, "Cyan", 6.0F, 5.0F, 48) + "," + face + "," + R"(
  {"class": "GameObject", "fields": {"m_Name": "Power-up B", "m_IsActive": true},
   "components": [
     {"class": "Transform"},
     {"class": "MonoBehaviour", "id": "Glow", "fields": {"m_Enabled": true, "m_Script": "GlowOverlayController",
        "overlayOffMaterial": "Blue", "overlayOnMaterial": "Bright", "reactsToLevelState": true}}]},
  {"class": "GameObject", "fields": {"m_Name": "Driver", "m_IsActive": true},
   "components": [
     {"class": "Transform"},
     {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "LevelVisualsDriver",
        "movingCamera": "MovingCamera", "face": "FaceTilt", "glow": "Glow"}}]},
  {"class": "RenderSettings"}
]})";
}

std::string Shot(const std::string& folder, int frame)
{
    char file[64];
    std::snprintf(file, sizeof(file), "/frame-%04d.png", frame);
    return folder + file;
}
} // namespace

namespace
{
// The sources built into a new Data folder by the test player; its path (empty on failure).
std::string BuildData(const std::string& sources, const char* tag, std::string& buildOutput)
{
    const std::string data = MakeTestTempDir((std::string(tag) + "-data").c_str()) + "/Data";
    const ProgramRun build =
        RunProgram(ZZ_LEVEL_VISUALS_PLAYER_PROGRAM, "--build-data '" + sources + "' '" + data + "'");
    buildOutput = build.output;
    return build.status == 0 ? data : std::string();
}

// A batch run of the test player on the Data folder with a save folder of its own.
ProgramRun RunVisualsPlayer(const std::string& data, const char* tag, const std::string& arguments,
                            const std::string& prefix = "")
{
    const std::string save = MakeTestTempDir((std::string(tag) + "-save").c_str());
    return RunProgram(ZZ_LEVEL_VISUALS_PLAYER_PROGRAM,
                      "-batchmode -datafolder '" + data + "' -savefolder '" + save + "' " + arguments, prefix);
}

// A Data folder of the repository's data with this scene, assets file and script list (and
// resource list, when given), built by the test player; its path (empty on failure).
std::string BuildSceneData(const char* tag, const std::string& scene, const std::string& assets,
                           const char* monoManager, const std::string& resources, std::string& buildOutput)
{
    const std::string sources = CopyDataSources(tag);
    WriteFile(sources + "/scenes/Main.json", scene);
    WriteFile(sources + "/assets/LevelVisuals.json", assets);
    WriteFile(sources + "/managers/MonoManager.json", monoManager);
    if (!resources.empty())
        WriteFile(sources + "/managers/ResourceManager.json", resources);
    const Rgb white[4] = {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}};
    WriteFile(sources + "/textures/White.png", MakePNG(white));
    return BuildData(sources, tag, buildOutput);
}

std::string BuildVisualsData(const char* tag, std::string& buildOutput)
{
    return BuildSceneData(tag, Scene(), Assets(), kMonoManager, Resources(), buildOutput);
}
} // namespace

TEST(LevelVisualsSceneTest, QuadsParallaxGroupsAndTheLookAtLayerDrawWhereTheirNumbersSay)
{
    std::string buildOutput;
    const std::string data = BuildVisualsData("level-visuals", buildOutput);
    ASSERT_FALSE(data.empty()) << buildOutput;

    const std::string shots = MakeTestTempDir("level-visuals-shots");
    const ProgramRun run =
        RunVisualsPlayer(data, "level-visuals", "-frames 16 -screenshot '" + shots + "' -screenshot-frames 5,14");
    ASSERT_EQ(0, run.status) << run.output;
    if (run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";

    const PictureLayout layout{1024, 768, kPixelsPerUnit, 2, kBackground};
    const float corner = 8.0F / kPixelsPerUnit; // half of 16 pixels
    const float big = 24.0F / kPixelsPerUnit;   // half of 48 pixels
    const float small = 8.0F / kPixelsPerUnit;  // the face: half of 16 pixels
    const float a = std::atan(0.2F / 0.5F);
    // Before the move: everything at its base place, the pupil at rest 0.5 right of the face.
    ExpectBoxPicture(Shot(shots, 5), layout,
                     {{-512.0F / kPixelsPerUnit + corner, -384.0F / kPixelsPerUnit + corner, corner, kRed, "corner"},
                      {-6.0F, 5.0F, big, kYellow, "near"},
                      {-4.0F, 0.0F, big, kMagenta, "far"},
                      {6.0F, 5.0F, big, kCyan, "ground"},
                      {6.0F, -5.0F, small, kGreen, "face"},
                      {6.5F, -5.0F, 12.0F / kPixelsPerUnit, kCyan, "pupil"},
                      {4.0F, -2.0F, big, kBlue, "overlay off"}},
                     run.output);
    // After the camera moved right 10: near (1.0) keeps its screen place, far (0.7) is 3
    // further left, the ground (-0.4) 14 further left; the corner quad stayed in the world.
    // The pupil is checked by samples below: it is squashed across.
    Image after;
    ASSERT_TRUE(LoadPNGFile(Shot(shots, 14), after)) << run.output;
    auto colour = [&](float wx, float wy)
    {
        const int x = int(std::floor(wx * kPixelsPerUnit + 512.0F));
        const int y = int(std::floor(wy * kPixelsPerUnit + 384.0F));
        const uint8_t* p = after.GetRowPtr(y) + x * 4;
        return Rgb{p[1], p[2], p[3]};
    };
    auto same = [](Rgb a, Rgb b)
    { return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3; };
    EXPECT_TRUE(same(kYellow, colour(-6.0F, 5.0F))) << "near at its screen place";
    EXPECT_TRUE(same(kBackground, colour(-4.0F, 0.0F))) << "far has left its place";
    EXPECT_TRUE(same(kMagenta, colour(-7.0F, 0.0F))) << "far 3 to the left";
    EXPECT_TRUE(same(kCyan, colour(-8.0F, 5.0F))) << "ground 14 to the left";
    EXPECT_TRUE(same(kBackground, colour(-4.0F, 5.0F)));
    // The face is at world 6, now screen -4; its pupil at 0.5 cos a - sin a, squashed by cos a.
    const float pupil = -4.0F + 0.5F * std::cos(a) - std::sin(a);
    const float half = 12.0F / kPixelsPerUnit * std::cos(a);
    // Below the face (half 8 pixels), within the pupil (half 12 pixels).
    EXPECT_TRUE(same(kCyan, colour(pupil, -5.0F - 10.0F / kPixelsPerUnit)));
    EXPECT_TRUE(same(kBackground, colour(pupil, -5.0F - 14.0F / kPixelsPerUnit))) << "not squashed upright";
    EXPECT_TRUE(same(kCyan, colour(pupil + half - 2.0F / kPixelsPerUnit, -5.26F)));
    EXPECT_TRUE(same(kBackground, colour(pupil + half + 2.0F / kPixelsPerUnit, -5.26F))) << "squashed across";
    EXPECT_TRUE(same(kCyan, colour(pupil - half + 2.0F / kPixelsPerUnit, -5.26F)));
    EXPECT_TRUE(same(kBackground, colour(pupil - half - 2.0F / kPixelsPerUnit, -5.26F)));
    EXPECT_TRUE(same(kBackground, colour(-4.0F + 0.75F, -5.0F))) << "the pupil left its rest place";
    // The overlay (world 4, now screen -6) took the on material; the companion shows.
    EXPECT_TRUE(same(kWhite, colour(-6.0F, -2.0F))) << "the overlay's on look";
    EXPECT_TRUE(same(kWhite, colour(-2.0F, 2.0F))) << "the companion shows while on";
}

namespace
{
const char* const kSnapshotMonoManager = R"({"objects": [{"class": "MonoManager", "fields": {
  "m_Scripts": ["ProceduralMeshProp", "SnapshotEffect", "SnapshotCamera", "SnapshotDriver"],
  "m_AssemblyNames": ["ZozezEngine.dll", "Assembly-CSharp.dll", "LevelVisualsTests.dll"]}}]})";

std::string SnapshotAssets()
{
    return "{\"objects\": [" + MonoScriptAsset("ProceduralMeshProp", "Assembly-CSharp.dll") + "," +
           MonoScriptAsset("SnapshotEffect", "Assembly-CSharp.dll") + "," +
           MonoScriptAsset("SnapshotCamera", "Assembly-CSharp.dll") + "," +
           MonoScriptAsset("SnapshotDriver", "LevelVisualsTests.dll") + "," + R"(
  {"class": "Texture2D", "id": "White", "fields": {"m_Name": "White",
    "m_TextureSettings": {"m_FilterMode": 0, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 1},
    "image data": {"file": "textures/White.png", "decode": "image"}}},)" +
           ColourMaterial("Red", "1, 0, 0, 1") + "\n]}";
}

// The level camera with the snapshot effect (a quarter second of flash, the shipped flash
// shader), the red corner quad, and the driver that starts the snapshot at its frame 4.
std::string SnapshotScene()
{
    return std::string(R"({"objects": [
  {"class": "GameObject", "fields": {"m_Name": "Level Camera", "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [0, 0, -10]}},
     {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.2, 0.4, 0.6, 1],
                                    "orthographic": true, "orthographic size": 10, "far clip plane": 50}},
     {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "SnapshotEffect",
        "flashShader": "SnapshotFlash.shader", "flashDuration": 0.25}},
     {"class": "MonoBehaviour", "id": "Snap", "fields": {"m_Enabled": true, "m_Script": "SnapshotCamera"}}]},)") +
           Quad("Corner", nullptr, kUntagged, "Red", 0.0F, 0.0F, 0, 0, 16) + "," + R"(
  {"class": "GameObject", "fields": {"m_Name": "Driver", "m_IsActive": true},
   "components": [
     {"class": "Transform"},
     {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "SnapshotDriver", "snapshot": "Snap"}}]},
  {"class": "RenderSettings"}
]})";
}

Rgb PixelAt(const Image& image, int x, int y)
{
    const uint8_t* p = image.GetRowPtr(y) + x * 4;
    return Rgb{p[1], p[2], p[3]};
}

bool Near(Rgb a, Rgb b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
} // namespace

TEST(LevelVisualsSceneTest, TheSnapshotSavesTheRenderedFrameFlashesForItsDurationThenCallsItsListenerOnce)
{
    std::string buildOutput;
    const std::string data =
        BuildSceneData("snapshot", SnapshotScene(), SnapshotAssets(), kSnapshotMonoManager, "", buildOutput);
    ASSERT_FALSE(data.empty()) << buildOutput;

    const std::string shots = MakeTestTempDir("snapshot-shots");
    const std::string pictures = MakeTestTempDir("snapshot-pictures");
    std::string frames;
    constexpr int kLastShot = 24;
    for (int frame = 1; frame <= kLastShot; ++frame)
        frames += (frames.empty() ? "" : ",") + std::to_string(frame);
    const ProgramRun run =
        RunVisualsPlayer(data, "snapshot", "-frames 30 -screenshot '" + shots + "' -screenshot-frames " + frames,
                         "XDG_PICTURES_DIR='" + pictures + "'");
    ASSERT_EQ(0, run.status) << run.output;
    if (run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";

    // One picture, written atomically (no temporary file left) under the folder's own name.
    ASSERT_TRUE(std::filesystem::is_directory(pictures + "/Zozez")) << run.output;
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(pictures + "/Zozez"))
        written.push_back(entry.path().filename().string());
    ASSERT_EQ(1u, written.size()) << run.output;
    EXPECT_EQ(0u, written[0].rfind("snapshot-", 0)) << written[0];
    EXPECT_EQ(1u, LinesAfter(run.output, "Snapshot saved successfully").size()) << run.output;
    Image picture;
    ASSERT_TRUE(LoadPNGFile(pictures + "/Zozez/" + written[0], picture));
    ASSERT_EQ(1024, picture.GetWidth());
    ASSERT_EQ(768, picture.GetHeight());

    // The frames: plain until the flash's first frame, which is all white; then the white
    // fades out over a quarter second (7.5 frames at 30 a second) and the plain look returns.
    std::vector<Image> shot(kLastShot + 1);
    for (int frame = 1; frame <= kLastShot; ++frame)
        ASSERT_TRUE(LoadPNGFile(Shot(shots, frame), shot[frame])) << frame;
    int firstWhite = 0;
    for (int frame = 1; frame <= kLastShot && firstWhite == 0; ++frame)
        if (Near(kWhite, PixelAt(shot[frame], 512, 384), 3) && Near(kWhite, PixelAt(shot[frame], 8, 8), 3))
            firstWhite = frame;
    ASSERT_GT(firstWhite, 2) << run.output;
    const Image& captured = shot[firstWhite - 1];
    EXPECT_TRUE(Near(kRed, PixelAt(captured, 8, 8), 3)) << "the corner quad at the bottom left";
    EXPECT_TRUE(Near(kBackground, PixelAt(captured, 512, 384), 3));
    // The saved picture is the frame the capture saw, the same way up.
    for (int y = 0; y < 768; y += 16)
        for (int x = 0; x < 1024; x += 16)
            ASSERT_TRUE(Near(PixelAt(captured, x, y), PixelAt(picture, x, y), 3)) << x << ", " << y;

    int flashFrames = 0;
    for (int frame = firstWhite; frame <= kLastShot; ++frame)
        if (!Near(kBackground, PixelAt(shot[frame], 512, 384), 3))
            ++flashFrames;
        else
            break;
    EXPECT_EQ(8, flashFrames) << "a quarter second of flash";
    // Three frames in, 0.6 of white over 0.4 of the picture.
    const Rgb fading = PixelAt(shot[firstWhite + 3], 8, 8);
    EXPECT_TRUE(Near(Rgb{255, 153, 153}, fading, 6)) << fading.r << " " << fading.g << " " << fading.b;
    EXPECT_TRUE(Near(kRed, PixelAt(shot[kLastShot], 8, 8), 3));
    EXPECT_TRUE(Near(kBackground, PixelAt(shot[kLastShot], 512, 384), 3));
    EXPECT_EQ(1u, LinesAfter(run.output, "snapshot listener called").size()) << run.output;
    EXPECT_TRUE(LinesAfter(run.output, "snapshot refused").empty());
}

TEST(LevelVisualsSceneTest, TheGlowToggleRebuildsItsShapeAtTheEndOfTheSameFrame)
{
    // The visuals scene's driver toggles the glow at its frame 10; the copy of the on look the
    // overlay shape generates logs.
    std::string buildOutput;
    const std::string data = BuildVisualsData("glow-rebuild", buildOutput);
    ASSERT_FALSE(data.empty()) << buildOutput;
    const ProgramRun run = RunVisualsPlayer(data, "glow-rebuild", "-frames 14");
    ASSERT_EQ(0, run.status) << run.output;
    const std::vector<std::string> toggled = LinesAfter(run.output, "glow toggled");
    const std::vector<std::string> rebuilt = LinesAfter(run.output, "glow shape rebuilt");
    ASSERT_EQ(1u, toggled.size()) << run.output;
    ASSERT_EQ(1u, rebuilt.size()) << run.output;
    EXPECT_EQ(toggled[0], rebuilt[0]) << "the same frame";
    const size_t toggleAt = run.output.find("glow toggled");
    EXPECT_LT(toggleAt, run.output.find("glow shape rebuilt")) << "after the toggle, not at once before it";
}

namespace
{
// The shipped data with the start scene's level check on the compiled creature level and
// the probe beside it (its fields as given), built; empty when the build failed.
std::string BuildCreatureLevelData(const std::string& name, const std::string& probeFields, std::string& buildOutput)
{
    const std::string sources = CopyDataSources((name + "-sources").c_str());
    WriteFile(sources + "/managers/BuildSettings.json", R"({"objects": [{"class": "BuildSettings", "fields": {
  "levels": ["scenes/StartScene.json", "scenes/LevelScene.json"], "isDebugBuild": false}}]})");
    WriteFile(sources + "/managers/MonoManager.json", R"({"objects": [{"class": "MonoManager", "fields": {
  "m_Scripts": [],
  "m_AssemblyNames": ["ZozezEngine.dll", "Assembly-CSharp.dll", "ZozezEngine.UI.dll", "LevelVisualsTests.dll"]}}]})");
    WriteFile(sources + "/assets/LevelProbe.json",
              "{\"objects\": [" + MonoScriptAsset("CreatureLevelProbe", "LevelVisualsTests.dll") + "\n]}");
    std::string start;
    {
        std::ifstream in(sources + "/scenes/StartScene.json");
        start.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string last = R"({ "class": "RenderSettings" })";
    const size_t at = start.find(last);
    if (at == std::string::npos)
    {
        buildOutput = "the start scene has no render settings to insert the check before";
        return "";
    }
    start.insert(at, R"({"class": "GameObject", "fields": {"m_Name": "Level Check", "m_IsActive": true},
      "components": [{"class": "Transform"},
        {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "SoundManagerScript"}},
        {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "LevelCheckScript",
         "m_Level": "TestCreature", "m_LevelPath": "Assets/Resources/Levels/TestCreature.prefab", "m_RunSteps": 30}},
        {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "CreatureLevelProbe")" +
                         probeFields + R"(}}]},
      )");
    WriteFile(sources + "/scenes/StartScene.json", start);
    return BuildData(sources, name.c_str(), buildOutput);
}
} // namespace

TEST(LevelVisualsSceneTest, TheShippedCreatureLevelBuildsItsCreatureAndEveryVisualComponentInTheGameFlow)
{
    // The game flow of the shipped start and level scenes plays the compiled level; the check
    // object holds the level check, which loads it, and the probe, which reports it.
    std::string buildOutput;
    const std::string data = BuildCreatureLevelData("creature-level", "", buildOutput);
    ASSERT_FALSE(data.empty()) << buildOutput;
    const ProgramRun run = RunVisualsPlayer(data, "creature-level", "-frames 600");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_NE(std::string::npos,
              run.output.find(
                  "LevelCheck: level TestCreature flow state 4 manager TestCreature building False initialized True"))
        << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Level TestCreature:")) << "no build error: " << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("has no members yet")) << run.output;
    EXPECT_EQ((std::vector<std::string>{
                  "creature state 0 band True eye True states 6 pull clip True",
                  "band tag SlingshotBand pouch True",
                  "wall layer SightBlocker",
                  "target tag CreatureTarget",
                  "cargo False released False eyes True",
                  "bonus box hidden False tracked False look LevelObjectLook_bonus_box reward SecretReward",
                  "effect box hidden False tracked False reward SecretReward",
                  "bumper kinds 1 effect True layers -1",
                  "quad mesh SpriteQuad_16x16",
                  "face follows True Pupils rest 0.20 Outline rest 0.00",
                  "sign billboard True frames 2",
                  "hanging sign turned 30 board 0",
                  "glow set up True overlay True companion shown False shape True grid glow True",
                  // The level's groups and the shipped backdrop's far and near hills.
                  "parallax Parallax07 2 Parallax06 0 Parallax04 1 Parallax08 0 Parallax10 1 ParallaxGround 1",
                  // The shipped level camera scrolls those groups and the drifting clouds
                  // handed to it, and holds the snapshot.
                  "camera scroller 2 0 1 0 1 1 extra Clouds 0.80",
                  "camera snapshot True flash True idle True",
                  // The zone holds its cargo only from the run's start.
                  "run cargo True released False eyes True",
                  "run parallax placed True",
              }),
              LinesAfter(run.output, "LevelProbe: "))
        << run.output;
}

TEST(LevelVisualsSceneTest, TheShippedHubShowsAnItemOfferWithItsTranslatedTextsOverTheTitle)
{
    // The shipped start scene with a driver that has the hub show the offer of code 44.
    const std::string sources = CopyDataSources("offer-dialog-sources");
    WriteFile(sources + "/managers/MonoManager.json", R"({"objects": [{"class": "MonoManager", "fields": {
  "m_Scripts": [],
  "m_AssemblyNames": ["ZozezEngine.dll", "Assembly-CSharp.dll", "ZozezEngine.UI.dll", "LevelVisualsTests.dll"]}}]})");
    WriteFile(sources + "/assets/OfferDriver.json",
              "{\"objects\": [" + MonoScriptAsset("OfferDialogDriver", "LevelVisualsTests.dll") + "\n]}");
    std::string start;
    {
        std::ifstream in(sources + "/scenes/StartScene.json");
        start.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t at = start.find(R"({ "class": "RenderSettings" })");
    ASSERT_NE(std::string::npos, at) << "the start scene ends with its render settings";
    start.insert(at, R"({"class": "GameObject", "fields": {"m_Name": "Offer Driver", "m_IsActive": true},
      "components": [{"class": "Transform"},
        {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "OfferDialogDriver", "showFrame": 20}}]},
      )");
    WriteFile(sources + "/scenes/StartScene.json", start);
    std::string buildOutput;
    const std::string data = BuildData(sources, "offer-dialog", buildOutput);
    ASSERT_FALSE(data.empty()) << buildOutput;

    const std::string shots = MakeTestTempDir("offer-dialog-shots");
    const ProgramRun run =
        RunVisualsPlayer(data, "offer-dialog", "-frames 28 -screenshot '" + shots + "' -screenshot-frames 18,23");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ((std::vector<std::string>{"Joint Lock | None left: a joint lock holds your build together. | note False"}),
              LinesAfter(run.output, "offer labels "))
        << run.output;
    // Its accept button, bound to the template's panel in the data, answers for the copy.
    EXPECT_EQ(1u, LinesAfter(run.output, "offer answered True").size()) << run.output;
    EXPECT_EQ(1u, LinesAfter(run.output, "offer closed").size()) << run.output;
    if (run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";
    // The dialog's panel covers the middle of the title, which its dim darkens around it.
    Image before, after;
    ASSERT_TRUE(LoadPNGFile(Shot(shots, 18), before)) << run.output;
    ASSERT_TRUE(LoadPNGFile(Shot(shots, 23), after)) << run.output;
    auto brightness = [](const Image& image, int x, int y)
    {
        const uint8_t* p = image.GetRowPtr(y) + x * 4;
        return int(p[1]) + int(p[2]) + int(p[3]);
    };
    EXPECT_LT(brightness(after, 40, 40) + 60, brightness(before, 40, 40)) << "dimmed around the panel";
    EXPECT_NE(brightness(before, 512, 300), brightness(after, 512, 300)) << "the panel over the title";
}

TEST(LevelVisualsSceneTest, TheShippedLevelCameraTakesThePhotoOfTheRunAndTheRunResumes)
{
    // A few frames into the run the probe sends the snapshot's game event: the level pauses
    // in state 16, the level camera's snapshot saves one picture, flashes and ends, and the
    // level is back in the run with game time running.
    std::string buildOutput;
    const std::string data = BuildCreatureLevelData("creature-snapshot", R"(, "takeSnapshot": true)", buildOutput);
    ASSERT_FALSE(data.empty()) << buildOutput;
    const std::string pictures = MakeTestTempDir("creature-pictures");
    const ProgramRun run =
        RunVisualsPlayer(data, "creature-snapshot", "-frames 600", "XDG_PICTURES_DIR='" + pictures + "'");
    ASSERT_EQ(0, run.status) << run.output;
    if (run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host: no rendered image reaches the snapshot";
    const std::vector<std::string> lines = LinesAfter(run.output, "LevelProbe: snapshot ");
    ASSERT_EQ(2u, lines.size()) << run.output;
    EXPECT_EQ("state 16 paused True", lines[0]);
    EXPECT_EQ(0u, lines[1].rfind("over state 6 paused False", 0)) << lines[1];
    EXPECT_EQ(1u, LinesAfter(run.output, "Snapshot saved successfully").size()) << run.output;
    ASSERT_TRUE(std::filesystem::is_directory(pictures + "/Zozez")) << run.output;
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(pictures + "/Zozez"))
        written.push_back(entry.path().filename().string());
    ASSERT_EQ(1u, written.size()) << run.output;
    Image picture;
    ASSERT_TRUE(LoadPNGFile(pictures + "/Zozez/" + written[0], picture));
    EXPECT_EQ(1024, picture.GetWidth());
    EXPECT_EQ(768, picture.GetHeight());
}
