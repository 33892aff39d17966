// The visual components drawn by the real player through surfaceless EGL: sprite quads built
// at run time (the 16 x 16 frame at the corner of a 1024 x 768 sheet fills exactly the
// screen's bottom-left 16 x 16 pixels under an orthographic camera of size 10), the parallax
// groups after the camera moves right 10 units (1.0, 0.7 and the ground's -0.4), and a
// look-at layer's offset and squash, and the glow overlay's off and on looks (its material
// and its companion). Frames are compared with pictures built from those
// numbers.

#include "Runtime/Image/Image.h"
#include "tests/game/levels/VisualsSceneRun.h"

#include <gtest/gtest.h>

#include <cmath>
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
// Tags by their index: user tags count from 20000 in the order of the tag list, to which the
// test appends the six parallax tags after the data's thirteen.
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
           MonoScriptAsset("LevelVisualsDriver", "LevelVisualsTests.dll") + "," + R"(
  {"class": "Texture2D", "id": "White", "fields": {"m_Name": "White",
    "m_TextureSettings": {"m_FilterMode": 0, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 1},
    "image data": {"file": "textures/White.png", "decode": "image"}}},)" +
           ColourMaterial("Red", "1, 0, 0, 1") + "," + ColourMaterial("Green", "0, 1, 0, 1") + "," +
           ColourMaterial("Yellow", "1, 1, 0, 1") + "," + ColourMaterial("Magenta", "1, 0, 1, 1") + "," +
           ColourMaterial("Cyan", "0, 1, 1, 1") + "," + ColourMaterial("Blue", "0, 0, 1, 1") + "," +
           ColourMaterial("Bright", "1, 1, 1, 1") + "," + Prefabs() + "\n]}";
}

const char* const kMonoManager = R"({"objects": [{"class": "MonoManager", "fields": {
  "m_Scripts": ["FrameLogger", "ProceduralMeshProp", "TouchTiltProp", "ParallaxScroller", "GlowOverlayController",
                "LevelVisualsDriver"],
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
// companion (shown only while on) and a shape object without a shape component.
std::string Prefabs()
{
    std::string overlay = Centred("Overlay", "OverlayPrefab", kUntagged, "Blue", 4.0F, -2.0F, 48);
    std::string companion = Centred("Companion", "CompanionPrefab", kUntagged, "Bright", 8.0F, 2.0F, 48);
    return overlay + "," + companion + "," + R"(
  {"class": "GameObject", "id": "ShapePrefab", "fields": {"m_Name": "Shape", "m_IsActive": true},
   "components": [{"class": "Transform"}]})";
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

TEST(LevelVisualsSceneTest, QuadsParallaxGroupsAndTheLookAtLayerDrawWhereTheirNumbersSay)
{
    const VisualsSceneRun visuals = RunVisualsScene(
        "level-visuals", Scene(), Assets(), kMonoManager,
        R"("Parallax07", "Parallax06", "Parallax04", "Parallax08", "Parallax10", "ParallaxGround")", 16, "5,14",
        [](const std::string& sources) { WriteFile(sources + "/managers/ResourceManager.json", Resources()); });
    ASSERT_EQ(0, visuals.build.status) << visuals.build.output;
    const ProgramRun& run = visuals.run;
    const std::string& shots = visuals.shots;
    ASSERT_EQ(0, run.status) << run.output;
    if (run.output.find("running without rendering") != std::string::npos)
        GTEST_SKIP() << "no EGL on this host";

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
