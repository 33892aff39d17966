// Area effects and the language swap in the real player: a scene with a disc effect (always
// on) and a cone effect on objects that move for the first frames, spheres inside and beside
// their reach, and a swapped object, built with the effects test player and run headless.
// The log shows the shapes following their objects, the cone growing in 0.3 s, which
// spheres the effect message reached and the swapped forms; two frames are compared with
// pictures computed from the logged places (pixels near an edge left out).

#include "Runtime/Image/Image.h"
#include "game/meshes/effects/AreaShapeGeometry.h"
#include "game/meshes/ground/LanguageVariantSwap.h"
#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using ZozezEngine::Vector3;

// This has to equal the camera's m_BackGroundColor in Scene(), written there as fractions: 0.2,
// 0.4 and 0.6 times 255 give 51, 102 and 153.
constexpr Rgb kBackground{51, 102, 153}; // (0.2, 0.4, 0.6)
constexpr Rgb kShape{255, 0, 0};
constexpr Rgb kOutline{255, 255, 0};
// Half the view's height in world units. The camera in Scene() carries the same 5 as a literal, so
// both must change together or CountMismatches maps pixels to the wrong places.
constexpr float kOrthographicSize = 5.0F;
constexpr float kDiscSize = 1.5F;
constexpr float kConeSize = 3.0F;
constexpr float kConeAngle = 45.0F;
constexpr float kConeBase = 0.5F;
constexpr float kOutlineWidth = 0.3F;
// Written into the scene and used again by ConePolygon, so that the drawn and the computed cone
// are cut into the same number of pieces.
constexpr int kSegments = 64;

// Builds the asset file the scene's names refer to: one script asset for each class used, the
// white texture and the two materials. The two test scripts name EffectsPlayerTests.dll, the
// assembly registered by the effects test player; the rest come from Assembly-CSharp.dll.
std::string Assets()
{
    return "{\"objects\": [" + MonoScriptAsset("AreaDiscMesh", "Assembly-CSharp.dll") + "," +
           MonoScriptAsset("AreaConeMesh", "Assembly-CSharp.dll") + "," + MonoScriptAsset("MeshEffect", "Assembly-CSharp.dll") + "," +
           MonoScriptAsset("MeshEffectVisuals", "Assembly-CSharp.dll") + "," +
           MonoScriptAsset("LanguageVariantSwap", "Assembly-CSharp.dll") + "," +
           MonoScriptAsset("EffectSceneDriver", "EffectsPlayerTests.dll") + "," +
           MonoScriptAsset("EffectTarget", "EffectsPlayerTests.dll") + "," + R"(
  {"class": "Texture2D", "id": "White", "fields": {"m_Name": "White",
    "m_TextureSettings": {"m_FilterMode": 0, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 1},
    "image data": {"file": "textures/White.png", "decode": "image"}}},)" +
           ColourMaterial("ShapeMaterial", "1, 0, 0, 1") + "," + ColourMaterial("OutlineMaterial", "1, 1, 0, 1") + "\n]}";
}

// Lists the same seven scripts as Assets() and the assemblies they name. A script added to the
// scene needs an entry in both places.
const char* const kMonoManager = R"({"objects": [{"class": "MonoManager", "fields": {
  "m_Scripts": ["AreaDiscMesh", "AreaConeMesh", "MeshEffect", "MeshEffectVisuals", "LanguageVariantSwap",
                "EffectSceneDriver", "EffectTarget"],
  "m_AssemblyNames": ["ZozezEngine.dll", "Assembly-CSharp.dll", "EffectsPlayerTests.dll"]}}]})";

// Linear over 0.3 s, as the effects' defaults.
const char* const kCurves =
    R"("showCurve": {"m_Curve": [{"time": 0, "value": 0, "inSlope": 3.3333333, "outSlope": 3.3333333},
                                          {"time": 0.3, "value": 1, "inSlope": 3.3333333, "outSlope": 3.3333333}],
                               "m_PreInfinity": 2, "m_PostInfinity": 2},
          "hideCurve": {"m_Curve": [{"time": 0, "value": 1, "inSlope": -3.3333333, "outSlope": -3.3333333},
                                    {"time": 0.3, "value": 0, "inSlope": -3.3333333, "outSlope": -3.3333333}],
                        "m_PreInfinity": 2, "m_PostInfinity": 2})";

// Describes one effect object; kind 0 is used for the disc and 1 for the cone. Both start with
// "enabled" false, so the disc comes on through alwaysOn while the cone waits for the driver. The
// id is what the driver's discEffect and coneEffect fields refer to.
std::string Effect(const char* name, const char* id, int kind, float size, bool alwaysOn, float x, float y)
{
    std::ostringstream text;
    text << R"(
  {"class": "GameObject", "fields": {"m_Name": ")"
         << name << R"(", "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [)"
         << x << ", " << y << R"(, 0]}},
     {"class": "MonoBehaviour", "id": ")"
         << id << R"(", "fields": {"m_Enabled": true, "m_Script": "MeshEffect",
          "effectKind": )"
         << kind << R"(, "size": )" << size << R"(, "outlineWidth": )" << kOutlineWidth << R"(, "coneAngle": )"
         << kConeAngle << R"(, "coneBaseHeight": )" << kConeBase << R"(, "segments": )" << kSegments << R"(,
          "baseSize": 0.5, "enabled": false, "idleRadius": 0.2, "affectsObjects": true, "useColliders": true,
          "alwaysOn": )"
         << (alwaysOn ? "true" : "false") << R"(, "animate": true,
          )"
         << kCurves << "}}]}";
    return text.str();
}

// Describes a sphere that an effect may reach. Its body is kinematic and without gravity, so it
// stays where it is put while the effects move. The name matters: EffectTarget logs it and
// ReachedFrame searches for it.
std::string Target(const char* name, float x, float y)
{
    std::ostringstream text;
    text << R"(
  {"class": "GameObject", "fields": {"m_Name": ")"
         << name << R"(", "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [)"
         << x << ", " << y << R"(, 0]}},
     {"class": "SphereCollider", "fields": {"m_Enabled": true, "m_Radius": 0.2}},
     {"class": "Rigidbody", "fields": {"m_IsKinematic": true, "m_UseGravity": false}},
     {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "EffectTarget"}}]})";
    return text.str();
}

// A game object with one marker child, by which the log tells the swapped forms apart.
std::string Marked(const char* name, const char* id, const char* marker, float x)
{
    // The marker has to stay the first child, because the driver's SwapForm reports the name of
    // child 0. These objects hold nothing but transforms, so they add nothing to the compared
    // pictures.
    std::ostringstream text;
    text << R"(
  {"class": "GameObject", "id": ")"
         << id << R"(", "fields": {"m_Name": ")" << name << R"(", "m_IsActive": true},
   "components": [{"class": "Transform", "fields": {"m_LocalPosition": [)"
         << x << R"(, -4, 0]}}],
   "children": [{"class": "GameObject", "fields": {"m_Name": ")"
         << marker << R"(", "m_IsActive": true}, "components": [{"class": "Transform"}]}]})";
    return text.str();
}

// Describes a prefab that lives in the scene itself. It sits at z 400, while the camera at z -10
// with a far plane of 50 sees no further than z 40, so the template stays out of the pictures. The
// extra text is appended to the component list and must begin with a comma unless it is empty.
std::string Template(const char* id, const char* extra)
{
    return std::string(R"(
  {"class": "GameObject", "id": ")") +
           id + R"(", "fields": {"m_Name": ")" + id + R"(", "m_IsActive": true},
   "components": [{"class": "Transform", "fields": {"m_LocalPosition": [0, 0, 400]}}, {"class": "MeshFilter"})" +
           extra + "]}";
}

std::string Scene()
{
    return std::string(R"({"objects": [
  {"class": "GameObject", "fields": {"m_Name": "Camera", "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [0, 0, -10]}},
     {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.2, 0.4, 0.6, 1],
                                    "orthographic": true, "orthographic size": 5, "far clip plane": 50}}]},)") +
           Template("DiscTemplate",
                    R"(, {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "AreaDiscMesh"}})") +
           "," +
           Template("ConeTemplate",
                    R"(, {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "AreaConeMesh"}})") +
           "," + Template("OutlineTemplate", "") + "," + R"(
  {"class": "GameObject", "fields": {"m_Name": "Effects", "m_IsActive": true},
   "components": [
     {"class": "Transform"},
     {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "MeshEffectVisuals",
        "shapeMaterial": "ShapeMaterial", "outlineMaterial": "OutlineMaterial", "discPrefab": "DiscTemplate",
        "conePrefab": "ConeTemplate", "outlinePrefab": "OutlineTemplate"}}]},)" +
           Effect("Disc Effect", "DiscEffect", 0, kDiscSize, true, -3.0F, 1.5F) + "," +
           Effect("Cone Effect", "ConeEffect", 1, kConeSize, false, 1.5F, -3.0F) + "," +
           Target("Disc Inside", -2.2F, 1.5F) + "," + Target("Disc Outside", -3.0F, -1.5F) + "," +
           Target("Cone Inside", 1.7F, 0.0F) + "," + Target("Cone Beside", 2.9F, -1.5F) + "," +
           Marked(LanguageVariantSwap::kObjectName, "OriginalForm", "Original", -4.5F) + "," +
           Marked("Variant Form", "VariantTemplate", "Variant", 40.0F) + "," +
           Marked("Default Form", "DefaultTemplate", "Default", 41.0F) + "," + R"(
  {"class": "GameObject", "id": "SwapHolder", "fields": {"m_Name": "Language Swap", "m_IsActive": false},
   "components": [
     {"class": "Transform"},
     {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "LanguageVariantSwap",
        "variantPrefab": "VariantTemplate", "defaultPrefab": "DefaultTemplate"}}]},
  {"class": "GameObject", "fields": {"m_Name": "Driver", "m_IsActive": true},
   "components": [
     {"class": "Transform"},
     {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "EffectSceneDriver",
        "discEffect": "DiscEffect", "coneEffect": "ConeEffect", "swapObject": "SwapHolder"}}]},
  {"class": "RenderSettings"}
]})";
}

// One log line of the driver. The values stay text because some are points, some flags and some
// names; the reader converts what it needs.
struct FrameLine
{
    int frame = 0;
    float time = 0.0F;
    std::map<std::string, std::string> values;
};

// Reads "x,y,z" as the driver prints it. Text that is not a point, such as the "none" logged for a
// shape that does not exist, leaves the zeros in place, so a missing shape reads as scale 0 at the
// origin.
Vector3 ParsePoint(const std::string& text)
{
    Vector3 p(0, 0, 0);
    std::sscanf(text.c_str(), "%f,%f,%f", &p.x, &p.y, &p.z);
    return p;
}

// "EffectScene frame F time T key value key value ..."
std::map<int, FrameLine> FrameLines(const std::string& output)
{
    std::map<int, FrameLine> lines;
    std::istringstream stream(output);
    std::string line;
    while (std::getline(stream, line))
    {
        // The marker is searched for anywhere in the line, so text in front of it does no harm.
        const size_t at = line.find("EffectScene frame ");
        if (at == std::string::npos)
            continue;
        // 18 is the length of "EffectScene frame ", which leaves the frame number as the first
        // word.
        std::istringstream words(line.substr(at + 18));
        FrameLine parsed;
        std::string timeWord;
        words >> parsed.frame >> timeWord >> parsed.time;
        std::string key, value;
        // Reading by pairs works because the driver's keys and values hold no spaces; a value with
        // a space would shift every pair after it.
        while (words >> key >> value)
            parsed.values[key] = value;
        lines[parsed.frame] = parsed;
    }
    return lines;
}

// Gives the frame in which the named sphere logged its first effect message, or -1 when it logged
// none. The number is the engine's frame count, not the driver's own counter, so the test checks
// just its sign.
int ReachedFrame(const std::string& output, const std::string& name)
{
    const std::string marker = "EffectScene reached " + name + " at frame ";
    const size_t at = output.find(marker);
    return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + marker.size());
}

// Even-odd test: counts the edges crossed by a ray from the point towards larger x. In the square
// from (0, 0) to (2, 2) the point (1, 1) crosses the right edge alone, so it is inside; (3, 1)
// crosses none.
bool InPolygon(const std::vector<Vector3>& polygon, float x, float y)
{
    bool inside = false;
    // j trails i and starts at the last corner, which closes the polygon without repeating its
    // first point.
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
    {
        const Vector3 a = polygon[i], b = polygon[j];
        // Comparing with > on both ends counts a corner shared by two edges once, and it rules out
        // level edges, so the division by b.y - a.y cannot be by zero.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// The cone's outline polygon (bottom edge, then the cap) at a place.
std::vector<Vector3> ConePolygon(const AreaShapeGeometry::ConeFrame& frame, Vector3 at)
{
    // 64 segments have 65 points along each edge, so ConeVertices fills 130: the first 65 are the
    // bottom edge, the rest the cap.
    const int32_t n = kSegments + 1;
    std::vector<Vector3> v(size_t(2 * n));
    AreaShapeGeometry::ConeVertices(n, frame, v.data());
    std::vector<Vector3> polygon(v.begin(), v.begin() + n);
    // The cap is taken backwards so that the outline runs on round the shape. In stored order the
    // closing lines would cross and InPolygon would give wrong answers.
    for (int32_t j = 2 * n - 1; j >= n; --j)
        polygon.push_back(v[size_t(j)]);
    for (Vector3& p : polygon)
        p = Vector3(p.x + at.x, p.y + at.y, 0);
    return polygon;
}

// What a pixel centre should show; nearEdge when it lies within margin of a border.
struct Expectation
{
    Rgb color;
    bool nearEdge;
};

// Shortest distance from the point to the polygon's border, the same whether the point is inside
// or outside.
float DistanceToPolygon(const std::vector<Vector3>& polygon, float x, float y)
{
    float best = 1e9F;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
    {
        const Vector3 a = polygon[j], b = polygon[i];
        const float ex = b.x - a.x, ey = b.y - a.y;
        const float length2 = ex * ex + ey * ey;
        // t is the foot of the perpendicular as a fraction of the edge, and 0 for an edge without
        // length, which avoids dividing by zero.
        float t = length2 > 0 ? ((x - a.x) * ex + (y - a.y) * ey) / length2 : 0.0F;
        // Clamping keeps the nearest point on the edge itself. For the edge (0, 0) to (4, 0) and
        // the point (7, 4), t is 1.75 and becomes 1, so the distance is 5, measured to the corner,
        // and not 4.
        t = std::max(0.0F, std::min(1.0F, t));
        best = std::min(best, std::hypot(x - (a.x + t * ex), y - (a.y + t * ey)));
    }
    return best;
}

// Works out each pixel's colour from the logged places and the shape geometry, and counts the
// pixels that differ. The cone is computed at full size, so coneOn may be true only for a frame
// after it has finished growing. Up to five differing pixels are described in first, while the
// count goes on.
int CountMismatches(const Image& image, const FrameLine& line, bool coneOn, float margin, std::string& first)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const float unitsPerPixel = 2.0F * kOrthographicSize / float(height);
    const Vector3 disc = ParsePoint(line.values.at("disc"));
    const Vector3 cone = ParsePoint(line.values.at("cone"));
    const AreaShapeGeometry::ConeFrame frame = AreaShapeGeometry::MakeConeFrame(kConeSize, kConeAngle, kConeBase);
    const std::vector<Vector3> coneShape = ConePolygon(frame, cone);
    const std::vector<Vector3> coneOutline = ConePolygon(AreaShapeGeometry::WidenConeFrame(frame, kOutlineWidth), cone);
    int mismatches = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Takes the pixel's centre to world units; the camera looks at x 0, y 0, so the
            // picture's middle is the origin. In a picture 500 pixels wide and high a pixel is
            // 0.02 units and column 0 lies at -4.99. Row 0 is the bottom row, as wy grows with y.
            const float wx = (float(x) + 0.5F - float(width) * 0.5F) * unitsPerPixel;
            const float wy = (float(y) + 0.5F - float(height) * 0.5F) * unitsPerPixel;
            // Discs are 64-gons: their edges wander by up to r (1 - cos(pi / 64)) from the circle.
            const float r = std::hypot(wx - disc.x, wy - disc.y);
            const float discShape = kDiscSize, discOutline = kDiscSize + kOutlineWidth;
            // The cone also has a round base about its object's place. These radii are literals
            // and do not follow the constants above.
            const float baseShape = 0.5F, baseOutline = 0.5F + 0.5F;
            const float rb = std::hypot(wx - cone.x, wy - cone.y);
            // The extra 0.01 covers the wander of the 64-gon, which for the outer radius of 1.8 is
            // about 0.0022.
            bool nearEdge = std::fabs(r - discShape) < margin + 0.01F || std::fabs(r - discOutline) < margin + 0.01F;
            Rgb expected = kBackground;
            if (r < discOutline)
                expected = r < discShape ? kShape : kOutline;
            if (coneOn)
            {
                nearEdge = nearEdge || DistanceToPolygon(coneShape, wx, wy) < margin ||
                           DistanceToPolygon(coneOutline, wx, wy) < margin || std::fabs(rb - baseShape) < margin ||
                           std::fabs(rb - baseOutline) < margin;
                const bool inCone = InPolygon(coneShape, wx, wy) || rb < baseShape;
                const bool inOutline = InPolygon(coneOutline, wx, wy) || rb < baseOutline;
                // The fills lie over the outlines: a pixel in the cone's fill is red whatever the
                // disc gives, and the cone's outline leaves the disc's fill red.
                if (inCone)
                    expected = kShape;
                else if (inOutline && !(r < discShape))
                    expected = expected.r == kShape.r && expected.g == kShape.g ? expected : kOutline;
            }
            if (nearEdge)
                continue;
            // A pixel takes four bytes, with the colour in bytes 1 to 3, as the message below
            // prints them.
            const uint8_t* p = image.GetRowPtr(y) + x * 4;
            // The counter rises only when the colours differ, since && stops before it otherwise.
            if (!SameColor(p, expected) && ++mismatches <= 5)
                first += "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(p[1]) + "," +
                         std::to_string(p[2]) + "," + std::to_string(p[3]) + "\n";
        }
    return mismatches;
}
} // namespace

// Runs the test player twice, first to build the Data folder from the generated sources and then
// to play it. The log is checked first and the pictures last, because the expected pictures are
// computed from logged places.
TEST(EffectSceneTest, EffectsGrowFollowTheirObjectsReachSpheresAndTheLanguageSwapsItsObject)
{
    const std::string sources = CopyDataSources("effect-scene-sources");
    WriteFile(sources + "/scenes/Main.json", Scene());
    WriteFile(sources + "/assets/EffectScene.json", Assets());
    WriteFile(sources + "/managers/MonoManager.json", kMonoManager);
    const Rgb white[4] = {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}};
    WriteFile(sources + "/textures/White.png", MakePNG(white));
    const std::string data = MakeTestTempDir("effect-scene-data") + "/Data";
    // The test player builds the data itself because it knows EffectSceneDriver and EffectTarget,
    // which the scene holds.
    const ProgramRun build = RunProgram(ZZ_EFFECTS_PLAYER_PROGRAM, "--build-data '" + sources + "' '" + data + "'");
    ASSERT_EQ(0, build.status) << build.output;

    const std::string save = MakeTestTempDir("effect-scene-save");
    const std::string shots = MakeTestTempDir("effect-scene-shots");
    // The driver moves the objects in its frames 1 to 11 and switches the cone on in frame 14.
    // Picture 12 therefore shows the objects at rest with the cone off, and picture 38 the cone
    // fully grown.
    const ProgramRun run =
        RunProgram(ZZ_EFFECTS_PLAYER_PROGRAM, "-batchmode -datafolder '" + data + "' -savefolder '" + save +
                                                  "' -frames 40 -screenshot '" + shots + "' -screenshot-frames 12,38");
    ASSERT_EQ(0, run.status) << run.output;
    const std::map<int, FrameLine> lines = FrameLines(run.output);
    // Both frames are read with at() below, which throws for a frame that was not logged.
    ASSERT_TRUE(lines.count(12) && lines.count(38)) << run.output;

    // The shapes follow their objects, parked in depth only while off.
    for (int frame : {12, 38})
    {
        const FrameLine& line = lines.at(frame);
        const Vector3 disc = ParsePoint(line.values.at("disc"));
        const Vector3 shape = ParsePoint(line.values.at("discShape"));
        EXPECT_NEAR(disc.x, shape.x, 1e-3F) << "frame " << frame;
        EXPECT_NEAR(disc.y, shape.y, 1e-3F) << "frame " << frame;
    }
    // The driver counts up before it compares with 12, which makes 11 moves of 0.05: -3 + 0.55 =
    // -2.45.
    EXPECT_NEAR(-3.0F + 11 * 0.05F, ParsePoint(lines.at(38).values.at("disc")).x, 1e-3F) << "the disc object moved";
    EXPECT_EQ("1", lines.at(12).values.at("discOn")) << "always on: switched on by its sensor";

    // The cone grows from the frame it is switched on, over 0.3 s of game time.
    int onFrame = -1;
    // The map runs in frame order, so the first match is the earliest frame with the cone on.
    for (const auto& [frame, line] : lines)
        if (onFrame < 0 && line.values.at("coneOn") == "1")
            onFrame = frame;
    ASSERT_GT(onFrame, 0) << run.output;
    const float start = lines.at(onFrame).time;
    int fullFrame = -1;
    for (const auto& [frame, line] : lines)
    {
        if (frame < onFrame)
            continue;
        const float scale = ParsePoint(line.values.at("coneScale")).x;
        const float elapsed = line.time - start;
        // The log has four decimals, so full size is taken from 0.9999 instead of an exact 1.
        if (fullFrame < 0 && scale >= 0.9999F)
            fullFrame = frame;
        // In the last 0.02 s the cone may already be full, so the strict check stops there: at
        // 0.27 s the scale must be below 1, at 0.29 s it may have reached it.
        if (elapsed < 0.3F - 0.02F)
        {
            EXPECT_LT(scale, 1.0F) << "frame " << frame << " at " << elapsed << " s";
        }
        EXPECT_LE(scale, 1.0F);
    }
    // Also stops the test when full size was never logged, as fullFrame is then still -1 and has
    // no line to look up.
    ASSERT_GT(fullFrame, onFrame);
    EXPECT_NEAR(0.3F, lines.at(fullFrame).time - start, 0.05F) << "grown in 0.3 s";
    const Vector3 cone = ParsePoint(lines.at(38).values.at("cone"));
    const Vector3 coneShape = ParsePoint(lines.at(38).values.at("coneShape"));
    // A shape logged as "none" would read as x 0 and fail here, as the cone ends at 1.5 + 11 *
    // 0.03 = 1.83; the depth check below could not tell it from a shown shape.
    EXPECT_NEAR(cone.x, coneShape.x, 1e-3F);
    EXPECT_NEAR(0.0F, coneShape.z, 1e-3F) << "shown";

    // Messages: inside the disc and the cone's opening, not outside the disc nor beside the cone.
    EXPECT_GT(ReachedFrame(run.output, "Disc Inside"), 0) << run.output;
    EXPECT_EQ(-1, ReachedFrame(run.output, "Disc Outside"));
    EXPECT_GT(ReachedFrame(run.output, "Cone Inside"), 0) << run.output;
    EXPECT_EQ(-1, ReachedFrame(run.output, "Cone Beside"));

    // The language swap: original, then the variant, then the default once.
    EXPECT_EQ("Original", lines.at(12).values.at("swap"));
    // The driver changes the language in frames 16, 20 and 23, and each form is read once its
    // change has had two frames to act. Frame 38 comes after the third language, which must leave
    // the default form in place.
    EXPECT_EQ("Variant", lines.at(18).values.at("swap"));
    EXPECT_EQ("Default", lines.at(22).values.at("swap"));
    EXPECT_EQ("Default", lines.at(38).values.at("swap"));

    // The checks above need the log alone, so they count on a host without rendering too; the rest
    // needs pictures.
    if (run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";
    for (int frame : {12, 38})
    {
        Image image;
        char file[64];
        // The four-digit number has to match the player's file names, for example /frame-0012.png.
        std::snprintf(file, sizeof(file), "/frame-%04d.png", frame);
        ASSERT_TRUE(LoadPNGFile(shots + file, image)) << run.output;
        ASSERT_GE(image.GetHeight(), 100);
        // One and a half pixels in world units: about 0.02 at 768 rows but 0.15 at 100. The
        // smaller the picture, the more of the 0.3 wide outline falls within the margin and goes
        // uncompared.
        const float margin = 1.5F * 2.0F * kOrthographicSize / float(image.GetHeight());
        std::string first;
        // The cone is expected in frame 38 alone, as it is still off in frame 12.
        const int mismatches = CountMismatches(image, lines.at(frame), frame == 38, margin, first);
        EXPECT_EQ(0, mismatches) << "frame " << frame << "\n" << first;
    }
}
