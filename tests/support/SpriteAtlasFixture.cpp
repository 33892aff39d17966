/*
 * Builds a small atlas in memory, as a picture, two tables and asset JSON, and writes it to disk
 * as sources for the data build. The colour grid and the sprite list drive the rest: AtlasPNG
 * paints its cells through CellColor, while SpriteTable and UvTable walk the same list, so a
 * picture's size and rectangle stay in step. WriteAtlasSources puts these results in files, and
 * ResourceEntries lists some of the same objects for the resource container, so the ids used by
 * both have to agree.
 */
#include "tests/support/SpriteAtlasFixture.h"

#include "Runtime/Image/Image.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace SpriteAtlasFixture
{
namespace
{
// Indexed by row first and then column, the reverse of CellColor's arguments: column 1, row 0 is
// kColors[0][1], pure green.
const Color kColors[kCellsPerSide][kCellsPerSide] = {
    // row 0 (bottom) to row 3
    {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}},
    {{255, 0, 255}, {0, 255, 255}, {255, 255, 255}, {255, 128, 0}},
    {{128, 0, 255}, {0, 128, 128}, {255, 128, 192}, {128, 255, 0}},
    {{0, 0, 128}, {128, 0, 0}, {128, 128, 0}, {128, 128, 128}},
};

// Binary mode keeps the PNG bytes and the tables' CRLF endings as they are. The temporary stream
// is closed at the end of its statement, before Write returns.
void Write(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Texture colour as it stands: no vertex colour, no blending, both sides drawn.
const char* const kUnlitShader = R"(Shader "Interface/Unlit" {
  Properties {
    _MainTex ("Texture", 2D) = "white" {}
  }
  SubShader {
    Tags { "Queue" = "Transparent" }
    Lighting Off Cull Off ZWrite Off
    Pass {
      Program "vp" {
        SubProgram "gles gles3 " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying mediump vec2 xlv_TEXCOORD0;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying mediump vec2 xlv_TEXCOORD0;
void main() {
  gl_FragColor = texture2D(_MainTex, xlv_TEXCOORD0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles gles3 " { "!!GLES" } }
    }
  }
  Fallback Off
}
)";

// The %g form drops trailing zeros, so a quarter is written as 0.25 and zero as plain 0.
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", double(value));
    return text;
}
} // namespace

// Order matters: a sprite's index decides whether SpriteTable writes out a zero inset, so
// inserting an entry in the middle flips the row form of the zero-inset sprites after it.
const Sprite kSprites[] = {
    {"red", 0, 0, 1, 1, 32, 32, 0},       {"green", 1, 0, 1, 1, 32, 32, 0},     {"blue", 2, 0, 1, 1, 32, 32, 0},
    {"yellow", 3, 0, 1, 1, 32, 32, 0},    {"panel", 0, 1, 3, 3, 90, 60, 0},     {"digit0", 3, 1, 1, 1, 24, 40, 0},
    {"digit1", 3, 2, 1, 1, 24, 40, 0},    {"title_en", 3, 3, 1, 1, 64, 32, 0}, {"title_de", 2, 0, 1, 1, 64, 32, 0},
    {"framed", 0, 0, 1, 1, 32, 32, 2},
    // The result screen's buttons and stars, on cells of the round buttons.
    {"select", 2, 0, 1, 1, 32, 32, 0},    {"next", 1, 0, 1, 1, 32, 32, 0},      {"done", 3, 0, 1, 1, 32, 32, 0},
    {"star", 3, 0, 1, 1, 32, 32, 0},
};
const int kSpriteCount = int(sizeof(kSprites) / sizeof(kSprites[0]));

Color CellColor(int column, int row)
{
    return kColors[row][column];
}

// Case-sensitive linear search; an unknown id gives null. The result points into the static table,
// so the caller has nothing to free.
const Sprite* FindSprite(const char* id)
{
    for (const Sprite& sprite : kSprites)
        if (std::strcmp(sprite.id, id) == 0)
            return &sprite;
    return nullptr;
}

std::string SpriteTable()
{
    // A header of another column count than a row's.
    std::string text = "id\tname\tgroup\tplacement\tsize\treserved\tinset\r\n";
    for (int i = 0; i < kSpriteCount; ++i)
    {
        const Sprite& s = kSprites[i];
        // The origin terms are half the size, so every sprite is centred on its object.
        text += std::string(s.id) + "\t\"" + s.id + "\"\tui\t" + std::to_string(s.width / 2) + "\t" +
                std::to_string(s.height / 2) + "\t0\t0\t0\t0\t0\t0\t" + std::to_string(s.width) + "\t" +
                std::to_string(s.height) + "\t16";
        // "red" (index 0) gets a written 0 as its fifteenth column, "green" (index 1) stops at
        // fourteen, and "framed" (index 9) is odd but keeps its column because its inset is 2.
        if (s.inset != 0 || i % 2 == 0)
            text += "\t" + std::to_string(s.inset);
        text += "\r\n";
    }
    return text;
}

// Rectangles are column, row, width and height as fractions of the texture: "panel", 3 × 3 cells
// from cell (0, 1), becomes 0, 0.25, 0.75, 0.75.
std::string UvTable()
{
    std::string text = "id\trectangle\r\n";
    const float cell = 1.0F / float(kCellsPerSide);
    for (const Sprite& s : kSprites)
        text += std::string(s.id) + "\t" + Number(float(s.column) * cell) + "\t" + Number(float(s.row) * cell) + "\t" +
                Number(float(s.columns) * cell) + "\t" + Number(float(s.rows) * cell) + "\r\n";
    return text;
}

std::string AtlasPNG()
{
    Image image(kAtlasPixels, kAtlasPixels, ARGB32);
    for (int y = 0; y < kAtlasPixels; ++y)
        for (int x = 0; x < kAtlasPixels; ++x)
        {
            // Integer division turns pixels into cells of 16: x 20, y 5 falls in column 1, row 0,
            // so it is green.
            const Color c = CellColor(x / kCellPixels, y / kCellPixels);
            uint8_t* p = image.GetRowPtr(y) + x * 4;
            // The bytes of a pixel go alpha, red, green, blue; 255 makes every cell opaque.
            p[0] = 255;
            p[1] = uint8_t(c.r);
            p[2] = uint8_t(c.g);
            p[3] = uint8_t(c.b);
        }
    std::vector<uint8_t> png;
    // An empty string tells the caller that encoding failed.
    if (!ConvertImageToPNGBuffer(image, png))
        return std::string();
    return std::string(png.begin(), png.end());
}

void WriteAtlasSources(const std::string& folder)
{
    const std::filesystem::path root(folder);
    Write(root / "textures/SpriteAtlas.png", AtlasPNG());
    Write(root / "interface/SpriteTable.txt", SpriteTable());
    Write(root / "interface/SpriteUvTable.txt", UvTable());
    Write(root / "shaders/InterfaceUnlit.shader", kUnlitShader);
    // The raw string is closed and reopened around the id constants. The "file" values repeat the
    // paths passed to Write above, and objects refer to each other by id, so a rename has to
    // change both ends.
    Write(root / "assets/SpriteAtlas.json", std::string(R"({"objects": [
  {"class": "Texture2D", "id": ")") + kTextureId + R"(", "fields": {"m_Name": "SpriteAtlas",
    "m_TextureSettings": {"m_FilterMode": 0, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 1},
    "image data": {"file": "textures/SpriteAtlas.png", "decode": "image"}}},
  {"class": "Shader", "id": "InterfaceUnlitShader", "fields": {"m_Name": "Interface/Unlit",
    "m_Script": {"file": "shaders/InterfaceUnlit.shader"}}},
  {"class": "Material", "id": ")" + kMaterialId + R"(", "fields": {"m_Name": "SpriteAtlas",
    "m_Shader": "InterfaceUnlitShader",
    "m_SavedProperties": {
      "m_TexEnvs": [{"first": {"name": "_MainTex"},
                     "second": {"m_Texture": ")" + kTextureId + R"(", "m_Scale": [1, 1], "m_Offset": [0, 0]}}],
      "m_Floats": [],
      "m_Colors": [{"first": {"name": "_Color"}, "second": [1, 1, 1, 1]}]}}},
  {"class": "TextAsset", "id": "SpriteAtlasSpriteTable", "fields": {"m_Name": "SpriteTable",
    "m_Script": {"file": "interface/SpriteTable.txt", "decode": "bytes"}}},
  {"class": "TextAsset", "id": "SpriteAtlasUvTable", "fields": {"m_Name": "SpriteUvTable",
    "m_Script": {"file": "interface/SpriteUvTable.txt", "decode": "bytes"}}},
  {"class": "MonoScript", "id": "SpriteAtlasScript", "fields": {"m_Name": "SpriteAtlas",
    "m_ClassName": "SpriteAtlas", "m_Namespace": "", "m_AssemblyName": "Assembly-CSharp.dll"}},
  {"class": "GameObject", "id": ")" + kPrefabId + R"(", "fields": {"m_Name": "SpriteAtlas", "m_IsActive": true},
   "components": [
     {"class": "Transform"},
     {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "SpriteAtlasScript"}}]}
]})");
}

std::string ResourceEntries(const char* spriteTablePath, const char* uvTablePath, const char* prefabPath)
{
    // The resource container keeps paths in lower case and in order; lookups fold the query.
    const auto lower = [](std::string path)
    {
        // The cast is needed because std::tolower is undefined for negative values other than EOF,
        // which a signed char can hold.
        for (char& c : path)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return path;
    };
    // The two table ids are literals that also stand in the JSON of WriteAtlasSources; both places
    // must match.
    std::vector<std::pair<std::string, std::string>> entries = {{lower(spriteTablePath), "SpriteAtlasSpriteTable"},
                                                                {lower(uvTablePath), "SpriteAtlasUvTable"},
                                                                {lower(prefabPath), kPrefabId}};
    // The prefab's components under its path too, so that the data build writes them with it.
    entries.emplace_back(lower(prefabPath), std::string(kPrefabId) + "/Transform");
    entries.emplace_back(lower(prefabPath), std::string(kPrefabId) + "/MonoBehaviour");
    // Pairs sort by path and then by id. Under the shared prefab path the prefab itself therefore
    // comes first, its id being a prefix of the others, then /MonoBehaviour and then /Transform.
    std::sort(entries.begin(), entries.end());
    std::string text;
    for (const auto& entry : entries)
        text += std::string(text.empty() ? "" : ",\n  ") + R"({"first": ")" + entry.first + R"(", "second": ")" +
                entry.second + R"("})";
    return text;
}
} // namespace SpriteAtlasFixture
