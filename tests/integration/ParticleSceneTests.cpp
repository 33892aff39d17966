// Particle systems drawn by the real player: the test writes a scene of seeded systems that
// burst at time 0 into quads of known places, sizes, rotations and colours, builds it with
// zozez-data, runs the headless player with a screenshot and compares the picture with the
// one computed from those values.
#include "Runtime/Image/Image.h"
#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr Rgb kBackground{51, 102, 153}; // (0.2, 0.4, 0.6)
// Half the picture's height in world units, repeated as "orthographic size" in Scene(). The two
// change together, or the computed quads shift and scale against the drawn ones.
constexpr float kOrthographicSize = 5.0F;

// One system: every particle of its burst sits at the emitter (no shape, speed 0), so the
// system shows one quad of its size, turned by its start rotation, in its start colour.
struct SystemQuad
{
    float x, y, size, degrees;
    Rgb color;
    const char* name;
};
// The quads must not overlap, since the expected colour ignores drawing order. The turned one
// reaches 1.41 units from its centre, so it spans y -3.91 to -1.09 and stays below the red one,
// whose lower edge is y 0. At 0 and 45 degrees a square looks the same whichever way the rotation
// runs; an angle such as 30 would make the direction matter.
const SystemQuad kQuads[] = {
    {-2.5F, 1.0F, 2.0F, 0.0F, {255, 0, 0}, "red billboard"},
    {2.5F, 1.5F, 1.5F, 0.0F, {0, 255, 0}, "green billboard"},
    {0.0F, -2.5F, 2.0F, 45.0F, {255, 255, 0}, "yellow billboard turned 45 degrees"},
};

// White texture and white _Color leave the particle's start colour as the only tint, so a quad's
// pixels can be compared with its colour directly.
const char* const kAssets = R"({"objects": [
  {"class": "Texture2D", "id": "White", "fields": {"m_Name": "White",
    "m_TextureSettings": {"m_FilterMode": 0, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 1},
    "image data": {"file": "textures/White.png", "decode": "image"}}},
  {"class": "Material", "id": "ParticleMaterial", "fields": {"m_Name": "Particles", "m_Shader": "Sprites-Default.shader",
    "m_SavedProperties": {
      "m_TexEnvs": [{"first": {"name": "_MainTex"},
                     "second": {"m_Texture": "White", "m_Scale": [1, 1], "m_Offset": [0, 0]}}],
      "m_Floats": [],
      "m_Colors": [{"first": {"name": "_Color"}, "second": [1, 1, 1, 1]}]}}}
]})";

std::string SystemObject(const SystemQuad& quad, int seed)
{
    // Red goes in the lowest byte and full alpha in the highest: yellow (255, 255, 0) becomes
    // 0xFF00FFFF, written to the JSON as decimal 4278255615.
    const uint32_t rgba =
        uint32_t(quad.color.r) | uint32_t(quad.color.g) << 8 | uint32_t(quad.color.b) << 16 | 0xFF000000U;
    // With a rate of 0 the burst is the only source of particles, and a lifetime of 100 keeps them
    // alive well past the screenshot. The burst's three particles coincide and are opaque, so they
    // look like one. The name is pasted in unescaped and must hold no quotes or backslashes.
    return std::string(R"(
  {"class": "GameObject", "fields": {"m_Name": ")") +
           quad.name + R"(", "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [)" +
           std::to_string(quad.x) + ", " + std::to_string(quad.y) + R"(, 0]}},
     {"class": "ParticleSystem", "fields": {"m_Duration": 10, "m_Looping": false, "m_RandomSeed": )" +
           std::to_string(seed) + R"(,
       "m_StartLifetime": {"m_Scalar": 100}, "m_StartSpeed": {"m_Scalar": 0},
       "m_StartSize": {"m_Scalar": )" +
           std::to_string(quad.size) + R"(}, "m_StartRotation": {"m_Scalar": )" + std::to_string(quad.degrees) +
           R"(},
       "m_StartColor": {"m_MaxColor": )" +
           std::to_string(rgba) + R"(},
       "m_Emission": {"m_Rate": {"m_Scalar": 0}, "m_Bursts": [{"time": 0, "count": 3}]},
       "m_Shape": {"m_Enabled": false}}},
     {"class": "ParticleSystemRenderer", "fields": {"m_Materials": ["ParticleMaterial"], "m_RenderMode": 0}}]})";
}

std::string Scene()
{
    std::string scene = R"({"objects": [
  {"class": "GameObject", "fields": {"m_Name": "Camera", "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [0, 0, -10]}},
     {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.2, 0.4, 0.6, 1],
                                    "orthographic": true, "orthographic size": 5}}]},)";
    int seed = 11;
    // The comma after each system is valid JSON only because the RenderSettings object follows the
    // last one.
    for (const SystemQuad& quad : kQuads)
        scene += SystemObject(quad, seed++) + ",";
    scene += R"(
  {"class": "RenderSettings"}
]})";
    return scene;
}

// Distance of the point inside the quad from its nearest edge (negative outside).
float Inside(const SystemQuad& quad, float wx, float wy)
{
    const float a = quad.degrees * 3.14159265F / 180.0F;
    const float dx = wx - quad.x, dy = wy - quad.y;
    // Into the quad's own axes.
    const float u = dx * std::cos(a) + dy * std::sin(a);
    const float v = -dx * std::sin(a) + dy * std::cos(a);
    const float half = quad.size * 0.5F;
    // The nearer pair of edges decides. For the yellow quad, the point (1, -2.5) gives u = 0.707,
    // v = -0.707 and half = 1, so 0.293 inside; unturned, it would lie exactly on the edge.
    return std::min(half - std::fabs(u), half - std::fabs(v));
}
} // namespace

TEST(ParticleSceneTest, SeededBurstsMatchTheComputedPicture)
{
    const std::string sources = CopyDataSources("particle-scene-sources");
    WriteFile(sources + "/scenes/Main.json", Scene());
    const Rgb white[4] = {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}};
    WriteFile(sources + "/textures/White.png", MakePNG(white));
    WriteFile(sources + "/assets/ParticleScene.json", kAssets);
    const std::string data = MakeTestTempDir("particle-scene-data") + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    ASSERT_EQ(0, build.status) << build.output;

    const std::string save = MakeTestTempDir("particle-scene-save");
    const std::string shots = MakeTestTempDir("particle-scene-shots");
    const ProgramRun run =
        RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + data + "' -savefolder '" + save +
                                          "' -frames 3 -screenshot '" + shots + "' -screenshot-frames 2");
    ASSERT_EQ(0, run.status) << run.output;
    // Checked before the picture is loaded, so a host that cannot render skips the test instead of
    // failing on the screenshot.
    if (run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";

    Image image;
    ASSERT_TRUE(LoadPNGFile(shots + "/frame-0002.png", image)) << run.output;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    // At 100 rows a pixel is 0.1 units and the margin 0.15, which leaves the smallest quad (1.5) a
    // core of about 12 x 12 = 144 pixels, still above the 100 required at the end.
    ASSERT_GE(height, 100) << "too small a screen for the comparison";

    // Pixels within 1.5 pixels of a quad's edge are left out, as rasterising rules decide them.
    const float unitsPerPixel = 2.0F * kOrthographicSize / float(height);
    const float margin = 1.5F * unitsPerPixel;
    int mismatches = 0;
    std::string firstMismatches;
    std::vector<int> checked(std::size(kQuads), 0);
    for (int y = 0; y < height; ++y) // row 0 is the bottom
        for (int x = 0; x < width; ++x)
        {
            // Half a pixel is added to sample at the pixel's centre. The camera sits at x = y = 0,
            // so the picture's middle is the world origin; the height-based scale serves both axes
            // because pixels are square.
            const float wx = (float(x) + 0.5F - float(width) * 0.5F) * unitsPerPixel;
            const float wy = (float(y) + 0.5F - float(height) * 0.5F) * unitsPerPixel;
            Rgb expected = kBackground;
            bool nearEdge = false;
            for (size_t i = 0; i < std::size(kQuads); ++i)
            {
                const float inside = Inside(kQuads[i], wx, wy);
                if (std::fabs(inside) < margin)
                    nearEdge = true;
                else if (inside > 0.0F)
                {
                    expected = kQuads[i].color;
                    ++checked[i];
                }
            }
            if (nearEdge)
                continue;
            const uint8_t* p = image.GetRowPtr(y) + x * 4; // ARGB32
            // The increment runs only for a wrong pixel, so all mismatches are counted but just
            // the first five are described.
            if (!SameColor(p, expected) && ++mismatches <= 5)
                firstMismatches += "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(p[1]) +
                                   "," + std::to_string(p[2]) + "," + std::to_string(p[3]) + ", expected " +
                                   std::to_string(expected.r) + "," + std::to_string(expected.g) + "," +
                                   std::to_string(expected.b) + "\n";
        }
    EXPECT_EQ(0, mismatches) << "first mismatches (x, y from the bottom):\n" << firstMismatches << run.output;
    // Guards against an empty comparison: a quad off the screen or wholly within the margin would
    // otherwise add no mismatch and pass unseen.
    for (size_t i = 0; i < std::size(kQuads); ++i)
        EXPECT_GT(checked[i], 100) << kQuads[i].name;
}
