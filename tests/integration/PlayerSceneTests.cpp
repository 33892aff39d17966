// A scene drawn by the real player: the test writes data sources (the repository's managers
// and built-in resources, plus its own scene with an orthographic camera, two textures made
// here as PNG files, two sprites drawn with the default sprite material and a text mesh in
// DejaVu Sans as a dynamic font), builds them with zozez-data, runs the headless player with
// a screenshot, and compares the picture with one computed from the known colours and
// positions. Where the glyphs land comes from the engine's own text layout of the same
// text and font, run in this process.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageLoadTarget.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontGlyphAtlas.h"
#include "Runtime/Text/TextHooks.h"
#include "Runtime/Text/UTF16String.h"
#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/ClassStartup.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr Rgb kBackground{51, 102, 153}; // (0.2, 0.4, 0.6)
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kGreen{0, 255, 0};
constexpr float kOrthographicSize = 5.0F;

// The text mesh: a full block, I, O and a full block in yellow, its upper left corner
// (anchor 0) at kTextOrigin, DejaVu Sans as a dynamic font of kFontSize pixels.
constexpr Rgb kTextColor{255, 255, 0};
constexpr const char* kText = R"(\u2588IO\u2588)"; // as a JSON string
constexpr const char* kTextUtf8 = "\xE2\x96\x88IO\xE2\x96\x88";

// What each glyph's quad shows: the share of its pixels in the text colour at least; a full
// block solid inside; the O's middle the background (a quad drawn without the glyph's
// coverage would fill it).
struct GlyphCheck
{
    uint16_t code;
    float minTextShare;
    bool solid;
    bool hollowMiddle;
};
constexpr GlyphCheck kGlyphChecks[] = {
    {0x2588, 0.7F, true, false},
    {'I', 0.15F, false, false},
    {'O', 0.08F, false, true},
};

const GlyphCheck& CheckOf(uint16_t code)
{
    for (const GlyphCheck& check : kGlyphChecks)
        if (check.code == code)
            return check;
    static const GlyphCheck none{0, 1.0F, false, false};
    return none;
}

constexpr float kTextOrigin[2] = {-1.0F, -1.8F};
constexpr float kCharacterSize = 0.5F;
constexpr int kFontSize = 32;
constexpr float kPixelScale = 0.1F;
// DejaVu Sans's line height and ascender at kFontSize pixels (2384 and 1901 of 2048 units).
constexpr float kLineSpacing = 37.25F;
constexpr float kAscent = 29.7F;
const char* const kDejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A world rectangle of one colour; the camera looks at the origin down +z.
struct Region
{
    float left, bottom, right, top;
    Rgb color;
    const char* name;
};

// Sprite A (a 4 x 4 texture, red over blue, 2 pixels per unit) at (-2, 0); sprite B (a white
// texture tinted green by its renderer) at (2.5, 1). Later regions are drawn over earlier ones.
const Region kRegions[] = {
    {-3.0F, 0.0F, -1.0F, 1.0F, kRed, "sprite A, top half"},
    {-3.0F, -1.0F, -1.0F, 0.0F, kBlue, "sprite A, bottom half"},
    {1.5F, 0.0F, 3.5F, 2.0F, kGreen, "sprite B"},
};

const char* const kAssets = R"({"objects": [
  {"class": "Texture2D", "id": "RedOverBlue", "fields": {"m_Name": "RedOverBlue",
    "m_TextureSettings": {"m_FilterMode": 0, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 1},
    "image data": {"file": "textures/RedOverBlue.png", "decode": "image"}}},
  {"class": "Texture2D", "id": "White", "fields": {"m_Name": "White",
    "m_TextureSettings": {"m_FilterMode": 0, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 1},
    "image data": {"file": "textures/White.png", "decode": "image"}}},
  {"class": "Sprite", "id": "SpriteA", "fields": SPRITE_FIELDS_A},
  {"class": "Sprite", "id": "SpriteB", "fields": SPRITE_FIELDS_B},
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
    "m_FontSize": FONT_SIZE, "m_PixelScale": PIXEL_SCALE, "m_LineSpacing": LINE_SPACING, "m_Ascent": ASCENT,
    "m_FontNames": ["DejaVu Sans"],
    "m_FontData": {"file": "fonts/DejaVuSans.ttf", "decode": "bytes"},
    "m_DefaultMaterial": "DejaVuSansMaterial", "m_Texture": "DejaVuSansTexture"}}
]})";

// A 4 x 4 pixel sprite of the whole texture, 2 pixels per unit, pivot in the middle.
std::string SpriteFields(const char* name, const char* texture)
{
    std::ostringstream fields;
    fields << R"({"m_Name": ")" << name << R"(", "m_Rect": {"x": 0, "y": 0, "width": 4, "height": 4},
      "m_PixelsToUnits": 2,
      "m_RD": {"texture": ")"
           << texture << R"(",
        "vertices": [{"pos": [-1, -1, 0]}, {"pos": [1, -1, 0]}, {"pos": [1, 1, 0]}, {"pos": [-1, 1, 0]}],
        "indices": [0, 1, 2, 2, 3, 0],
        "textureRect": {"x": 0, "y": 0, "width": 4, "height": 4},
        "settingsRaw": 128, "uvTransform": [2, 2, 2, 2]}})";
    return fields.str();
}

const char* const kScene = R"({"objects": [
  {"class": "GameObject", "fields": {"m_Name": "Camera", "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [0, 0, -10]}},
     {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.2, 0.4, 0.6, 1],
                                    "orthographic": true, "orthographic size": 5}}]},
  {"class": "GameObject", "fields": {"m_Name": "Sprite A", "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [-2, 0, 0]}},
     {"class": "SpriteRenderer", "fields": {"m_Sprite": "SpriteA", "m_Materials": ["Sprites-Default.mat"]}}]},
  {"class": "GameObject", "fields": {"m_Name": "Sprite B", "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [2.5, 1, 0]}},
     {"class": "SpriteRenderer", "fields": {"m_Sprite": "SpriteB", "m_Materials": ["Sprites-Default.mat"],
                                            "m_Color": [0, 1, 0, 1]}}]},
  {"class": "GameObject", "fields": {"m_Name": "Text", "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [TEXT_X, TEXT_Y, 0]}},
     {"class": "TextMesh", "fields": {"m_Text": "TEXT", "m_Font": "DejaVuSans", "m_CharacterSize": CHARACTER_SIZE,
                                      "m_Anchor": 0, "m_Alignment": 0, "m_Color": {"rgba": TEXT_RGBA}}},
     {"class": "MeshRenderer", "fields": {"m_Materials": ["DejaVuSansMaterial"]}}]},
  {"class": "RenderSettings"}
]})";

std::string Number(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// The repository's data sources with the first scene replaced by this test's.
std::string WriteSources()
{
    const std::string sources = CopyDataSources("player-scene-sources");
    std::string scene = kScene;
    ReplaceAll(scene, "TEXT_X", Number(kTextOrigin[0]));
    ReplaceAll(scene, "TEXT_Y", Number(kTextOrigin[1]));
    ReplaceAll(scene, "CHARACTER_SIZE", Number(kCharacterSize));
    // Bytes r, g, b, a from the lowest address.
    ReplaceAll(scene, "TEXT_RGBA",
               std::to_string(uint32_t(kTextColor.r) | uint32_t(kTextColor.g) << 8 | uint32_t(kTextColor.b) << 16 |
                              0xFF000000U));
    ReplaceAll(scene, "\"TEXT\"", std::string("\"") + kText + "\"");
    WriteFile(sources + "/scenes/Main.json", scene);
    const Rgb redOverBlue[4] = {kBlue, kBlue, kRed, kRed};
    const Rgb white[4] = {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}};
    WriteFile(sources + "/textures/RedOverBlue.png", MakePNG(redOverBlue));
    WriteFile(sources + "/textures/White.png", MakePNG(white));
    std::string assets = kAssets;
    assets.replace(assets.find("SPRITE_FIELDS_A"), 15, SpriteFields("SpriteA", "RedOverBlue"));
    assets.replace(assets.find("SPRITE_FIELDS_B"), 15, SpriteFields("SpriteB", "White"));
    ReplaceAll(assets, "FONT_SIZE", std::to_string(kFontSize));
    ReplaceAll(assets, "PIXEL_SCALE", Number(kPixelScale));
    ReplaceAll(assets, "LINE_SPACING", Number(kLineSpacing));
    ReplaceAll(assets, "ASCENT", Number(kAscent));
    WriteFile(sources + "/assets/PlayerScene.json", assets);
    return sources;
}

// A world rectangle.
struct Box
{
    float left, bottom, right, top;
};

// The object model with the Font class, for laying the text out as the player does.
class TextLayoutEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        StartBaseClasses();
        RegisterTextClasses();
        StartRegisteredClasses();
    }
    void TearDown() override
    {
        CachedTextMesh::Flush();
        RunClassCleanupCallbacks();
        CleanupBaseClassesRuntime();
    }
};
testing::Environment* const s_TextLayoutEnvironment = testing::AddGlobalTestEnvironment(new TextLayoutEnvironment);

MemoryGlyphAtlas* s_LayoutAtlas = nullptr;
FontGlyphAtlas* ResolveLayoutAtlas(int32_t)
{
    return s_LayoutAtlas;
}

// Without the mesh library in this process, the generator's mesh is a stand-in that keeps
// the geometry it was given.
TextMeshGeometry s_LaidGeometry;
int32_t CreateLayoutMesh()
{
    return 1;
}
void FillLayoutMesh(int32_t, const TextMeshGeometry& geometry)
{
    s_LaidGeometry = geometry;
}

struct GlyphBox
{
    Box box;
    uint16_t code;
};

// The world rectangle of each glyph quad of the text mesh: the engine's layout of the
// text with the same font settings, placed as a text mesh of anchor 0 and alignment 0 does
// (layout units times character size times pixel scale, y flipped, from the object's origin).
std::vector<GlyphBox> LayOutText()
{
    MemoryGlyphAtlas atlas;
    s_LayoutAtlas = &atlas;
    GetTextHooks().resolveGlyphAtlas = &ResolveLayoutAtlas;
    GetTextHooks().createTextMesh = &CreateLayoutMesh;
    GetTextHooks().fillTextMesh = &FillLayoutMesh;
    std::ifstream file(kDejaVuSansPath, std::ios::binary);
    auto* font = static_cast<Font*>(Produce(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    font->Reset();
    font->SetConvertCase(Font::kDynamicConvertCase);
    font->SetFontSize(kFontSize);
    font->SetPixelScale(kPixelScale);
    font->SetLineSpacingValue(kLineSpacing);
    font->SetAscent(kAscent);
    font->SetTextureID(1);
    font->SetFontData(std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    font->GetFontNames() = {"DejaVu Sans"};
    font->AwakeFromLoad(kAwakeCreatedFromCode);

    const UTF16String text(kTextUtf8);
    const CachedTextMesh* layout =
        CachedTextMesh::Get(text, font, kUpperLeft, 0, 0.0F, 4.0F, 1.0F, true, false, ColorRGBA32(255, 255, 255, 255), 0, 0);
    EXPECT_FALSE(layout->GetMesh().IsNull());
    const TextMeshGeometry& geometry = s_LaidGeometry;
    const float scale = kCharacterSize * font->GetPixelScale();
    // Quad i holds character i; the drawn quads are those the triangles use.
    std::vector<size_t> drawn;
    for (const std::vector<uint16_t>& triangles : geometry.submeshes)
        for (uint16_t index : triangles)
            if (std::find(drawn.begin(), drawn.end(), index / 4u) == drawn.end())
                drawn.push_back(index / 4u);
    std::sort(drawn.begin(), drawn.end());
    std::vector<GlyphBox> glyphs;
    for (size_t character : drawn)
    {
        Box box{1e9F, 1e9F, -1e9F, -1e9F};
        for (size_t i = character * 4; i < character * 4 + 4 && i < geometry.vertices.size(); ++i)
        {
            const float x = kTextOrigin[0] + geometry.vertices[i].position.x * scale;
            const float y = kTextOrigin[1] - geometry.vertices[i].position.y * scale;
            box = {std::min(box.left, x), std::min(box.bottom, y), std::max(box.right, x), std::max(box.top, y)};
        }
        glyphs.push_back({box, character < size_t(text.length) ? text.text[character] : uint16_t(0)});
    }
    CachedTextMesh::Flush();
    Object::UnregisterObject(font);
    GetTextHooks().resolveGlyphAtlas = nullptr;
    GetTextHooks().createTextMesh = nullptr;
    GetTextHooks().fillTextMesh = nullptr;
    s_LayoutAtlas = nullptr;
    return glyphs;
}

} // namespace

TEST(PlayerSceneTest, SpritesAndTextOverTheCameraBackgroundMatchTheComputedPicture)
{
    ASSERT_TRUE(fs::is_regular_file(kDejaVuSansPath)) << "fonts-dejavu-core is a build dependency";
    const std::vector<GlyphBox> glyphs = LayOutText();
    ASSERT_EQ(4u, glyphs.size()) << "one quad drawn for each character of the text";

    const std::string sources = WriteSources();
    const std::string data = MakeTestTempDir("player-scene-data") + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    ASSERT_EQ(0, build.status) << build.output;

    const std::string save = MakeTestTempDir("player-scene-save");
    const std::string shots = MakeTestTempDir("player-scene-shots");
    const ProgramRun run =
        RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + data + "' -savefolder '" + save +
                                          "' -frames 3 -screenshot '" + shots + "' -screenshot-frames 2");
    ASSERT_EQ(0, run.status) << run.output;
    if (run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";
    // The built textures are in formats the device takes as they are.
    EXPECT_EQ(std::string::npos, run.output.find("no native support for texture format")) << run.output;

    Image image;
    ASSERT_TRUE(LoadPNGFile(shots + "/frame-0002.png", image)) << run.output;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    ASSERT_GE(height, 100) << "too small a screen for the comparison";

    // Pixel centres mapped to world units (10 / height units per pixel both ways); pixels
    // within 1.5 pixels of an edge of a region are left out, as rasterising rules decide them.
    // Glyph edges are blended over a texel of the font texture as well.
    const float unitsPerPixel = 2.0F * kOrthographicSize / float(height);
    const float margin = 1.5F * unitsPerPixel;
    const float glyphMargin = margin + 1.5F * kCharacterSize * kPixelScale;
    int mismatches = 0;
    std::string firstMismatches;
    std::vector<int> checkedInRegion(std::size(kRegions), 0);
    std::vector<int> glyphArea(glyphs.size(), 0);
    std::vector<int> glyphTextPixels(glyphs.size(), 0);
    const auto report = [&](int x, int y, const uint8_t* p, const Rgb& expected)
    {
        if (++mismatches <= 5)
            firstMismatches += "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(p[1]) +
                               "," + std::to_string(p[2]) + "," + std::to_string(p[3]) + ", expected " +
                               std::to_string(expected.r) + "," + std::to_string(expected.g) + "," +
                               std::to_string(expected.b) + "\n";
    };
    for (int y = 0; y < height; ++y) // row 0 is the bottom
        for (int x = 0; x < width; ++x)
        {
            const float wx = (float(x) + 0.5F - float(width) * 0.5F) * unitsPerPixel;
            const float wy = (float(y) + 0.5F - float(height) * 0.5F) * unitsPerPixel;
            const uint8_t* p = image.GetRowPtr(y) + x * 4; // ARGB32

            // Near a glyph: text-coloured pixels are counted, and the glyph's own checks made.
            bool nearGlyph = false;
            for (size_t i = 0; i < glyphs.size(); ++i)
            {
                const Box& g = glyphs[i].box;
                const GlyphCheck& check = CheckOf(glyphs[i].code);
                if (wx > g.left - glyphMargin && wx < g.right + glyphMargin && wy > g.bottom - glyphMargin &&
                    wy < g.top + glyphMargin)
                    nearGlyph = true;
                if (wx > g.left && wx < g.right && wy > g.bottom && wy < g.top)
                {
                    ++glyphArea[i];
                    glyphTextPixels[i] += SameColor(p, kTextColor) ? 1 : 0;
                }
                const bool interior = wx > g.left + glyphMargin && wx < g.right - glyphMargin &&
                                      wy > g.bottom + glyphMargin && wy < g.top - glyphMargin;
                if (interior && check.solid && !SameColor(p, kTextColor))
                    report(x, y, p, kTextColor);
                const float midX = (g.left + g.right) * 0.5F;
                const float midY = (g.bottom + g.top) * 0.5F;
                const bool middle = std::fabs(wx - midX) < (g.right - g.left) * 0.1F &&
                                    std::fabs(wy - midY) < (g.top - g.bottom) * 0.1F;
                if (middle && check.hollowMiddle && !SameColor(p, kBackground))
                    report(x, y, p, kBackground);
            }
            if (nearGlyph)
                continue;

            // Elsewhere the sprites over the background, and no text colour.
            Rgb expected = kBackground;
            int region = -1;
            bool nearEdge = false;
            for (size_t i = 0; i < std::size(kRegions); ++i)
            {
                const Region& r = kRegions[i];
                const bool inside = wx > r.left && wx < r.right && wy > r.bottom && wy < r.top;
                if (inside)
                {
                    expected = r.color;
                    region = int(i);
                }
                const bool nearX = wy > r.bottom - margin && wy < r.top + margin &&
                                   (std::fabs(wx - r.left) < margin || std::fabs(wx - r.right) < margin);
                const bool nearY = wx > r.left - margin && wx < r.right + margin &&
                                   (std::fabs(wy - r.bottom) < margin || std::fabs(wy - r.top) < margin);
                nearEdge = nearEdge || nearX || nearY;
            }
            if (nearEdge)
                continue;
            if (region >= 0)
                ++checkedInRegion[size_t(region)];
            if (!SameColor(p, expected))
                report(x, y, p, expected);
        }
    EXPECT_EQ(0, mismatches) << "first mismatches (x, y from the bottom):\n" << firstMismatches << run.output;
    for (size_t i = 0; i < std::size(kRegions); ++i)
        EXPECT_GT(checkedInRegion[i], 100) << kRegions[i].name;
    // Every glyph shows in the text colour.
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        ASSERT_GT(glyphArea[i], 100) << "glyph " << i << " is too small to check";
        EXPECT_GT(float(glyphTextPixels[i]) / float(glyphArea[i]), CheckOf(glyphs[i].code).minTextShare)
            << "glyph " << i << ": " << glyphTextPixels[i] << " of " << glyphArea[i] << " pixels in the text colour\n"
            << run.output;
    }

    // Through the device client on the render thread the frame is the same, pixel for pixel.
    const std::string threadedShots = MakeTestTempDir("player-scene-shots-threaded");
    const ProgramRun threaded =
        RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -threaded-rendering -datafolder '" + data + "' -savefolder '" + save +
                                          "' -frames 3 -screenshot '" + threadedShots + "' -screenshot-frames 2");
    ASSERT_EQ(0, threaded.status) << threaded.output;
    Image threadedImage;
    ASSERT_TRUE(LoadPNGFile(threadedShots + "/frame-0002.png", threadedImage)) << threaded.output;
    ASSERT_EQ(width, threadedImage.GetWidth());
    ASSERT_EQ(height, threadedImage.GetHeight());
    int differing = 0;
    for (int y = 0; y < height; ++y)
        differing += std::memcmp(image.GetRowPtr(y), threadedImage.GetRowPtr(y), size_t(width) * 4) != 0 ? 1 : 0;
    EXPECT_EQ(0, differing) << "rows that differ between the direct and the threaded frame";
}
