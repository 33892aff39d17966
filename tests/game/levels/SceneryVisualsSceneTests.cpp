// A scenery level drawn by the real player through surfaceless EGL: twelve quads of three
// colours under a scenery object are drawn one call each until the scenery combiner comes in
// at frame 6; after it the device counts fewer draws, and the frame matches the uncombined
// one pixel for pixel within a small tolerance. A backdrop layer of 2,000 clouds, more
// vertices than one mesh takes, is drawn across its whole width.

#include "Runtime/Image/Image.h"
#include "tests/game/levels/VisualsSceneRun.h"
#include "tests/support/RenderingRequired.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace SceneryVisualsTests
{
namespace
{
// User tags count from 20000 in the order of the data's tag list.
constexpr int kTagScenery = 20021;
constexpr int kTagPiece = 20022;
// The combine frame lies between the two frames compared below, 4 and 10, so one run of the player
// gives both the uncombined and the combined picture.
constexpr int kCombineFrame = 6;

std::string Assets()
{
    // Both script names have to agree with the m_Scripts list of kMonoManager and with the
    // m_Script fields in the scene, because the text refers to scripts by name alone.
    return "{\"objects\": [" + MonoScriptAsset("ProceduralMeshProp", "Assembly-CSharp.dll") + "," +
           MonoScriptAsset("SceneryDriver", "LevelVisualsTests.dll") + "," + R"(
  {"class": "Texture2D", "id": "White", "fields": {"m_Name": "White",
    "m_TextureSettings": {"m_FilterMode": 0, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 1},
    "image data": {"file": "textures/White.png", "decode": "image"}}},)" +
           ColourMaterial("Red", "1, 0, 0, 1") + "," + ColourMaterial("Green", "0, 1, 0, 1") + "," +
           ColourMaterial("Yellow", "1, 1, 0, 1") + "\n]}";
}

const char* const kMonoManager = R"({"objects": [{"class": "MonoManager", "fields": {
  "m_Scripts": ["ProceduralMeshProp", "SceneryDriver"],
  "m_AssemblyNames": ["ZozezEngine.dll", "Assembly-CSharp.dll", "LevelVisualsTests.dll"]}}]})";

// A 48-pixel quad of a 1024 x 768 sheet at (x, y), tagged as a scenery piece.
std::string Piece(int index, const char* material, float x, float y, float z)
{
    // The raw strings break off in the middle of JSON strings so that values can be streamed in:
    // with index 7 the pieces join to "id": "Piece7". The frame is the centre of the sheet, (1024
    // - 48) / 2 = 488 and (768 - 48) / 2 = 360.
    std::ostringstream text;
    text << R"(
      {"class": "GameObject", "id": "Piece)" << index << R"(", "fields": {"m_Name": "Piece", "m_Tag": )"
         << kTagPiece << R"(, "m_IsActive": true},
       "components": [
         {"class": "Transform", "fields": {"m_LocalPosition": [)"
         << x << ", " << y << ", " << z << R"(]}},
         {"class": "MeshFilter"},
         {"class": "MeshRenderer", "fields": {"m_Materials": [")"
         << material << R"("]}},
         {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "ProceduralMeshProp",
            "meshWidth": 48, "meshHeight": 48, "frameX": 488, "frameY": 360, "frameWidth": 48, "frameHeight": 48,
            "sheetWidth": 1024, "sheetHeight": 768}}]})";
    return text.str();
}

std::string Scene()
{
    // The materials alternate by i % 3, which gives four quads of each colour, and neighbours in
    // drawing order never share a material.
    const char* materials[3] = {"Red", "Green", "Yellow"};
    std::string pieces;
    // Four columns and three rows, three units apart and centred on the origin: x runs from -4.5
    // to 4.5 and y from -3 to 3. Piece 7 is Green (7 % 3 = 1) and stands at x = 3 * 3 - 4.5 = 4.5,
    // y = 1 * 3 - 3 = 0. The integer division i / 4 picks the row.
    for (int i = 0; i < 12; ++i)
        pieces += (i > 0 ? "," : "") + Piece(i, materials[i % 3], float(i % 4) * 3.0F - 4.5F, float(i / 4) * 3.0F - 3.0F,
                                             0.5F);
    return std::string(R"({"objects": [
  {"class": "GameObject", "fields": {"m_Name": "Level Camera", "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [0, 0, -10]}},
     {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.2, 0.4, 0.6, 1],
                                    "orthographic": true, "orthographic size": 10, "far clip plane": 50}},
     {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "SceneryDriver", "combineAt": )" +
           std::to_string(kCombineFrame) + R"(}}]},
  {"class": "GameObject", "fields": {"m_Name": "Hills", "m_Tag": )") +
           std::to_string(kTagScenery) + R"(, "m_IsActive": true},
   "components": [{"class": "Transform", "fields": {"m_LocalPosition": [0, 0, 0.5]}}],
   "children": [)" + pieces + R"(]},
  {"class": "RenderSettings"}
]})";
}

// The device's draw count of each frame once the camera drew, by frame.
std::map<int, int> DrawCounts(const std::string& output)
{
    std::map<int, int> counts;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
    {
        int frame = 0;
        int draws = 0;
        // A result of 2 means that both numbers were read, so other log lines are passed over. If
        // a frame is reported more than once, the last count stays.
        if (std::sscanf(line.c_str(), "scenery frame %d draws %d", &frame, &draws) == 2)
            counts[frame] = draws;
    }
    return counts;
}
} // namespace

TEST(SceneryVisualsSceneTest, CombinedSceneryDrawsInFewerCallsAndLooksTheSame)
{
    // Without dynamic batching each quad is a draw of its own, as larger scenery meshes are.
    const VisualsSceneRun scenery = RunVisualsScene(
        "scenery-visuals", Scene(), Assets(), kMonoManager, "", 12, "4,10",
        [](const std::string& sources)
        {
            // The callback gets the sources folder and writes the build settings there, which is
            // how dynamic batching is turned off for this scene.
            WriteFile(sources + "/managers/BuildSettings.json",
                      R"({"objects": [{"class": "BuildSettings", "fields": {
  "levels": ["scenes/Main.json"], "isDebugBuild": false, "enableDynamicBatching": false}}]})");
        });
    ASSERT_EQ(0, scenery.build.status) << scenery.build.output;
    const ProgramRun& run = scenery.run;
    const std::string& shots = scenery.shots;
    ASSERT_EQ(0, run.status) << run.output;
    // A player without EGL gets this far with exit status 0, so its message has to be looked for
    // before the draw counts and the shots, which need real rendering.
    if (run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";

    const std::map<int, int> counts = DrawCounts(run.output);
    // Both frames must have been reported, since at() throws on a missing key.
    ASSERT_TRUE(counts.count(4) && counts.count(10)) << run.output;
    const int before = counts.at(4);
    const int after = counts.at(10);
    // Only a lower bound, as the camera may draw more than the quads.
    EXPECT_GE(before, 12) << "one call per quad before combining";
    // Twelve quads in three colours go from 12 draws to 3, which is 9 fewer. Comparing the
    // difference cancels whatever else is drawn in both frames.
    EXPECT_EQ(before - 9, after) << "one call per colour after combining";

    Image uncombined;
    Image combined;
    ASSERT_TRUE(LoadPNGFile(shots + "/frame-0004.png", uncombined)) << run.output;
    ASSERT_TRUE(LoadPNGFile(shots + "/frame-0010.png", combined)) << run.output;
    // The loop below walks both images with one x and y, so they must have the same size.
    ASSERT_EQ(uncombined.GetWidth(), combined.GetWidth());
    ASSERT_EQ(uncombined.GetHeight(), combined.GetHeight());
    int differing = 0;
    int coloured = 0;
    for (int y = 0; y < uncombined.GetHeight(); ++y)
    {
        const uint8_t* a = uncombined.GetRowPtr(y);
        const uint8_t* b = combined.GetRowPtr(y);
        for (int x = 0; x < uncombined.GetWidth(); ++x, a += 4, b += 4)
        {
            int worst = 0;
            // Each pixel takes four bytes; bytes 1 to 3 hold the colour and byte 0 is not
            // compared.
            for (int c = 1; c < 4; ++c)
                worst = std::max(worst, std::abs(int(a[c]) - int(b[c])));
            // A pixel counts once however many of its channels differ, and a difference of up to 3
            // of 255 is let pass.
            differing += worst > 3 ? 1 : 0;
            // Red, green and yellow each have full red or full green, while the background's 0.2
            // and 0.4 come to about 51 and 102, well under 200.
            coloured += a[1] > 200 || a[2] > 200 ? 1 : 0;
        }
    }
    // At least 19,200 coloured pixels, 40 by 40 for each quad on average. Without this floor two
    // empty frames would pass the comparison.
    EXPECT_GT(coloured, 12 * 40 * 40) << "the twelve quads are drawn";
    // One pixel in a thousand may differ: a frame of 800 by 600 would allow 480.
    EXPECT_LE(differing, uncombined.GetWidth() * uncombined.GetHeight() / 1000) << "the combined frame looks the same";
}

namespace
{
// 2,000 white clouds in a band 24 wide over a dark sky, the view 26.7 wide.
std::string CloudScene()
{
    // An orthographic size of 10 is half the view's height, so the view is 20 units high. The band
    // reaches from -12 to 12 and fits inside the width. The sky's brightest channel, 0.3, is about
    // 77 of 255, so it can't be taken for a white cloud.
    return R"({"objects": [
  {"class": "GameObject", "fields": {"m_Name": "Level Camera", "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [0, 0, -10]}},
     {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.1, 0.15, 0.3, 1],
                                    "orthographic": true, "orthographic size": 10, "far clip plane": 50}}]},
  {"class": "GameObject", "fields": {"m_Name": "Clouds", "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [0, -3, 0]}},
     {"class": "MeshFilter"},
     {"class": "MeshRenderer", "fields": {"m_Materials": ["BackdropMaterial"]}},
     {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "BackdropLayer",
        "kind": 1, "width": 24, "height": 6, "count": 2000, "size": 1.2, "seed": 7, "topColor": [1, 1, 1, 1]}}]},
  {"class": "RenderSettings"}
]})";
}
} // namespace

TEST(SceneryVisualsSceneTest, ABackdropLayerOfTwoThousandCloudsIsDrawnAcrossItsWidth)
{
    const VisualsSceneRun clouds = RunVisualsScene(
        "cloud-visuals", CloudScene(),
        "{\"objects\": [" + MonoScriptAsset("BackdropLayer", "Assembly-CSharp.dll") + "]}",
        R"({"objects": [{"class": "MonoManager", "fields": {"m_Scripts": ["BackdropLayer"],
  "m_AssemblyNames": ["ZozezEngine.dll", "Assembly-CSharp.dll", "LevelVisualsTests.dll"]}}]})",
        "", 4, "3");
    ASSERT_EQ(0, clouds.build.status) << clouds.build.output;
    const ProgramRun& run = clouds.run;
    ASSERT_EQ(0, run.status) << run.output;
    if (run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";
    // The log shows whether a mesh was refused for its vertex count; the strips below show whether
    // the clouds reached the screen.
    EXPECT_EQ(std::string::npos, run.output.find("Mesh.vertices is too large")) << run.output;

    Image frame;
    ASSERT_TRUE(LoadPNGFile(clouds.shots + "/frame-0003.png", frame)) << run.output;
    // The band's x from -12 to 12 in six strips: the clouds are laid out left to right, so
    // the last strips hold the last clouds made.
    const float pixelsPerUnit = float(frame.GetHeight()) / 20.0F;
    // Each strip is 4 units wide, but only its middle 3 are sampled, half a unit being left off at
    // both sides. Strip 0 covers x from -11.5 to -8.5; at 800 by 600, with 30 pixels to the unit,
    // these are columns 55 to 145.
    for (int strip = 0; strip < 6; ++strip)
    {
        const int from = int(float(frame.GetWidth()) / 2.0F + (float(strip) * 4.0F - 12.0F + 0.5F) * pixelsPerUnit);
        const int to = int(float(frame.GetWidth()) / 2.0F + (float(strip) * 4.0F - 8.5F) * pixelsPerUnit);
        int white = 0;
        for (int y = 0; y < frame.GetHeight(); ++y)
        {
            const uint8_t* row = frame.GetRowPtr(y);
            // The clamps keep the index inside the row if the frame is narrower than the band.
            for (int x = std::max(from, 0); x < std::min(to, frame.GetWidth()); ++x)
                white += row[4 * x + 1] > 200 && row[4 * x + 2] > 200 && row[4 * x + 3] > 200 ? 1 : 0;
        }
        // The white area must exceed two units of height over the sampled width. In the 800 by 600
        // example that is 90 * 30 * 2 = 5,400 pixels.
        EXPECT_GT(white, (to - from) * int(pixelsPerUnit) * 2) << "clouds in strip " << strip;
    }
}
} // namespace SceneryVisualsTests
