// Ground surfaces drawn by the real player: a scene with an open surface (a dip, two edge
// textures meeting at the bottom) and a closed platform, built with zozez-data and run
// headless; the screenshot's silhouette must be the outline the collider band is built
// from, with the edge textures and their blend along the curve and the fill beneath.
#include "Runtime/Image/Image.h"
#include "game/meshes/ground/SurfaceGeometry.h"
#include "game/meshes/ground/SurfaceShape.h"
#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using ZozezEngine::Rect;
using ZozezEngine::Vector2;

// The silhouette check takes a pixel for empty only when it matches this colour, so it has to stay
// equal to the camera's m_BackGroundColor in Scene (0.2 * 255 = 51).
constexpr Rgb kBackground{51, 102, 153}; // (0.2, 0.4, 0.6)
constexpr Rgb kFill{153, 102, 51};
constexpr Rgb kGrass{0, 255, 0};
constexpr Rgb kSand{255, 255, 0};
// Half the visible height in world units. Scene repeats it as the literal 5 in the camera, and the
// pixel mapping in the test goes wrong if only one of them changes.
constexpr float kOrthographicSize = 5.0F;

// Runs left to right, so the ground lies on the right-hand side of the direction of travel, below
// the curve. Scene gives nodes 0 to 3 the first texture and 4 to 6 the second, which makes segment
// 3, from (0, -2.5) to (1.5, -2), the one that blends.
const std::vector<Vector2> kDip = {{-6, 1}, {-3, 0}, {-1.5F, -2}, {0, -2.5F}, {1.5F, -2}, {3, 0}, {6, 1}};
const Rect kDipBoundary(-7, -5, 14, 6);
// Clockwise, so the strip lies inside; placed at kPlatformAt.
const std::vector<Vector2> kPlatform = {{0, 0}, {0, 1.5F}, {2, 1.5F}, {2, 0}, {0, 0}};
// Has to match the Platform's m_LocalPosition in Scene; in the world the platform covers x 3 to 5
// and y 2 to 3.5.
const Vector2 kPlatformAt(3, 2);

const char* const kScript = R"({"objects": [{"class": "MonoScript", "id": "GroundSurface", "fields": {
  "m_Name": "GroundSurface", "m_ClassName": "GroundSurface", "m_Namespace": "",
  "m_AssemblyName": "Assembly-CSharp.dll"}}]})";

// Fill and edge get the same colour, so a sample gives that exact colour whatever the texture
// coordinates are, and the test can compare pixels without working out the mapping.
std::string SolidTexture(const char* id, const Rgb& c)
{
    const std::string rgba = std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", 255";
    return std::string(R"(
  {"class": "Texture2D", "id": ")") +
           id + R"(", "fields": {"m_Name": ")" + id + R"(",
    "m_TextureSettings": {"m_FilterMode": 0, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 0},
    "image data": {"draw": "panel", "size": [4, 4], "fill": [)" +
           rgba + "], \"edge\": [" + rgba + R"(], "edgeWidth": 0, "corner": 0}}})";
}

// Nodes from secondTextureFrom on get textureIndex 1. The dip passes 4; the platform passes 99,
// past its last node, so it stays on index 0, its single texture entry.
std::string Nodes(const std::vector<Vector2>& nodes, int secondTextureFrom)
{
    std::string text;
    for (size_t i = 0; i < nodes.size(); ++i)
        text += std::string(i == 0 ? "" : ", ") + "{\"position\": [" + std::to_string(nodes[i].x) + ", " +
                std::to_string(nodes[i].y) + "], \"textureIndex\": " + (int(i) >= secondTextureFrom ? "1" : "0") + "}";
    return "[" + text + "]";
}

std::string Scene()
{
    return std::string(R"({"objects": [
  {"class": "GameObject", "fields": {"m_Name": "Camera", "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [0, 0, -10]}},
     {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.2, 0.4, 0.6, 1],
                                    "orthographic": true, "orthographic size": 5}}]},
  {"class": "GameObject", "fields": {"m_Name": "Dip", "m_IsActive": true},
   "components": [
     {"class": "Transform"},
     {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "GroundSurface", "nodes": )") +
           Nodes(kDip, 4) + R"(,
        "boundary": {"x": -7, "y": -5, "width": 14, "height": 6},
        "fillTexture": "Earth", "fillUvScale": [1, 1], "fillUvOffset": [0, 0], "closed": false,
        "textures": [{"texture": "Grass", "size": [1, 0.4], "flag": false, "param": 0.3},
                     {"texture": "Sand", "size": [1, 0.4], "flag": false, "param": 0.3}]}}]},
  {"class": "GameObject", "fields": {"m_Name": "Platform", "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [3, 2, 0]}},
     {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "GroundSurface", "nodes": )" +
           Nodes(kPlatform, 99) + R"(,
        "boundary": {"x": 0, "y": 0, "width": 0, "height": 0},
        "fillTexture": "Earth", "fillUvScale": [1, 1], "closed": true,
        "textures": [{"texture": "Sand", "size": [1, 0.3], "flag": false, "param": 0.3}]}}]},
  {"class": "RenderSettings"}
]})";
}

// The ids GroundSurface, Earth, Grass and Sand written here are the ones Scene refers to, so both
// sides have to be renamed together.
std::string WriteSources()
{
    const std::string sources = CopyDataSources("ground-scene-sources");
    WriteFile(sources + "/scenes/Main.json", Scene());
    WriteFile(sources + "/assets/scripts/GroundSurface.json", kScript);
    WriteFile(sources + "/assets/GroundScene.json", "{\"objects\": [" + SolidTexture("Earth", kFill) + "," +
                                                        SolidTexture("Grass", kGrass) + "," +
                                                        SolidTexture("Sand", kSand) + "\n]}");
    return sources;
}

// Even-odd rule: counts the edges crossed by a ray from p towards +x, with the last point joined
// back to the first. For (1, 1) in a box from (0, 0) to (2, 1.5) only the side at x = 2 is
// crossed, so the point is inside.
bool Inside(const std::vector<Vector2>& polygon, Vector2 p)
{
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
    {
        const Vector2 a = polygon[i], b = polygon[j];
        // The half-open comparison in y counts a vertex shared by two edges once, and it is false
        // for horizontal edges, which keeps b.y - a.y from being zero in the division.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

float DistanceToEdges(const std::vector<Vector2>& polygon, Vector2 p)
{
    float best = 1e9F;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
    {
        const Vector2 a = polygon[j], b = polygon[i];
        const Vector2 ab(b.x - a.x, b.y - a.y);
        const float length2 = ab.x * ab.x + ab.y * ab.y;
        // A repeated point gives an edge of zero length; t = 0 then measures the distance to that
        // point instead of dividing by zero.
        float t = length2 > 0.0F ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length2 : 0.0F;
        // Keeps the nearest point on the edge itself rather than on its infinite line: for the
        // edge (0, 0) to (2, 0) and p = (3, 1), t is 1.5 and becomes 1, so the distance is about
        // 1.41.
        t = std::clamp(t, 0.0F, 1.0F);
        const float dx = p.x - (a.x + t * ab.x), dy = p.y - (a.y + t * ab.y);
        best = std::min(best, std::sqrt(dx * dx + dy * dy));
    }
    return best;
}

// Bytes 1 to 3 are printed as red, green and blue; the blend check in the test indexes the pixel
// the same way.
std::string Describe(const uint8_t* p)
{
    return std::to_string(p[1]) + "," + std::to_string(p[2]) + "," + std::to_string(p[3]);
}
} // namespace

TEST(GroundSceneTest, SurfacesDrawTheirOutlineWithBlendedEdgesOverTheFill)
{
    const std::string sources = WriteSources();
    const std::string data = MakeTestTempDir("ground-scene-data") + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    ASSERT_EQ(0, build.status) << build.output;
    const std::string save = MakeTestTempDir("ground-scene-save");
    const std::string shots = MakeTestTempDir("ground-scene-shots");
    const ProgramRun run =
        RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + data + "' -savefolder '" + save +
                                          "' -frames 3 -screenshot '" + shots + "' -screenshot-frames 2");
    ASSERT_EQ(0, run.status) << run.output;
    // Checked after the exit status, so a player that fails still fails the test on a host that
    // cannot render.
    if (run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";

    Image image;
    ASSERT_TRUE(LoadPNGFile(shots + "/frame-0002.png", image)) << run.output;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    ASSERT_GE(height, 100);
    const float unitsPerPixel = 2.0F * kOrthographicSize / float(height);
    // World point to pixel, with the origin at the image centre and row 0 at the bottom of the
    // view. In a 640 by 480 image (0, -4) lands on x = 320, y = 48. Points outside the view are
    // clamped to the border pixels.
    const auto pixelAt = [&](Vector2 w)
    {
        const int x = int(std::floor(w.x / unitsPerPixel + float(width) * 0.5F));
        const int y = int(std::floor(w.y / unitsPerPixel + float(height) * 0.5F));
        return image.GetRowPtr(std::clamp(y, 0, height - 1)) + std::clamp(x, 0, width - 1) * 4;
    };

    // The silhouette: the same outlines the collider bands extrude.
    const std::vector<Vector2> dipOutline =
        SurfaceShape::BuildOutline(SurfaceCurve{kDip.data(), int32_t(kDip.size()), kDipBoundary, false});
    std::vector<Vector2> platformOutline = SurfaceShape::BuildOutline(
        SurfaceCurve{kPlatform.data(), int32_t(kPlatform.size()), Rect(0, 0, 2, 1.5F), true});
    // The outline comes back in the platform's own coordinates; the dip needs no shift because its
    // Transform sets no position.
    for (Vector2& p : platformOutline)
        p = Vector2(p.x + kPlatformAt.x, p.y + kPlatformAt.y);
    ASSERT_EQ(4U, platformOutline.size());
    int mismatches = 0;
    std::string first;
    // Pixels this close to an outline may be drawn either way, depending on rasterisation, so they
    // are left out of the comparison.
    const float margin = 1.5F * unitsPerPixel;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const Vector2 w((float(x) + 0.5F - float(width) * 0.5F) * unitsPerPixel,
                            (float(y) + 0.5F - float(height) * 0.5F) * unitsPerPixel);
            if (DistanceToEdges(dipOutline, w) < margin || DistanceToEdges(platformOutline, w) < margin)
                continue;
            const bool ground = Inside(dipOutline, w) || Inside(platformOutline, w);
            const uint8_t* p = image.GetRowPtr(y) + x * 4;
            // Equal values are the error in both directions: ground that shows the background, or
            // open space that does not. Mismatches are all counted, but just the first five are
            // described.
            if (ground == SameColor(p, kBackground) && ++mismatches <= 5)
                first += "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + Describe(p) +
                         (ground ? ", inside\n" : ", outside\n");
        }
    EXPECT_EQ(0, mismatches) << first;

    // Just inside the curve, mid-segment: the node's edge texture; blended where they meet.
    const auto justInside = [&](const std::vector<Vector2>& nodes, size_t k, Vector2 at)
    {
        // Needs k + 1 to be a valid node. For platform side 1 the midpoint (1, 1.5) moves down
        // along the normal and is then placed in the world by at; with a unit normal that gives
        // (4, 3.42).
        const Vector2 a = nodes[k], b = nodes[k + 1];
        const Vector2 n = SurfaceGeometry::RightNormal(Vector2(b.x - a.x, b.y - a.y));
        return pixelAt(Vector2((a.x + b.x) * 0.5F + 0.08F * n.x + at.x, (a.y + b.y) * 0.5F + 0.08F * n.y + at.y));
    };
    for (size_t k : {1U, 2U})
        EXPECT_TRUE(SameColor(justInside(kDip, k, Vector2(0, 0)), kGrass))
            << "segment " << k << ": " << Describe(justInside(kDip, k, Vector2(0, 0)));
    for (size_t k : {4U, 5U})
        EXPECT_TRUE(SameColor(justInside(kDip, k, Vector2(0, 0)), kSand))
            << "segment " << k << ": " << Describe(justInside(kDip, k, Vector2(0, 0)));
    // Halfway between a grass node and a sand node red should be near 127, while green is 255 in
    // both textures. Green above 240 therefore also shows that the fill, with green 102, is not
    // mixed in.
    const uint8_t* blend = justInside(kDip, 3, Vector2(0, 0));
    EXPECT_GT(blend[1], 60) << "half sand: " << Describe(blend);
    EXPECT_LT(blend[1], 200) << "half grass: " << Describe(blend);
    EXPECT_GT(blend[2], 240) << Describe(blend);
    // The loop starts and ends on its boundary with no width there: its middle sides.
    for (size_t k : {1U, 2U})
        EXPECT_TRUE(SameColor(justInside(kPlatform, k, kPlatformAt), kSand))
            << "platform side " << k << ": " << Describe(justInside(kPlatform, k, kPlatformAt));

    // Deep inside: the fill alone.
    for (Vector2 deep : {Vector2(0, -4), Vector2(-5, -3), Vector2(5, -3), Vector2(4, 2.75F)})
        EXPECT_TRUE(SameColor(pixelAt(deep), kFill)) << deep.x << ", " << deep.y << ": " << Describe(pixelAt(deep));
}
