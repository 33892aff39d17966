#include "tests/support/SpriteAtlasFixture.h"

#include "Runtime/Image/Image.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace SpriteAtlasFixture
{
namespace
{
const Color kColors[kCellsPerSide][kCellsPerSide] = {
    // row 0 (bottom) to row 3
    {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}},
    {{255, 0, 255}, {0, 255, 255}, {255, 255, 255}, {255, 128, 0}},
    {{128, 0, 255}, {0, 128, 128}, {255, 128, 192}, {128, 255, 0}},
    {{0, 0, 128}, {128, 0, 0}, {128, 128, 0}, {128, 128, 128}},
};

void Write(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", double(value));
    return text;
}
} // namespace

const Sprite kSprites[] = {
    {"red", 0, 0, 1, 1, 32, 32, 0},       {"green", 1, 0, 1, 1, 32, 32, 0},     {"blue", 2, 0, 1, 1, 32, 32, 0},
    {"yellow", 3, 0, 1, 1, 32, 32, 0},    {"panel", 0, 1, 3, 3, 90, 60, 0},     {"digit0", 3, 1, 1, 1, 24, 40, 0},
    {"digit1", 3, 2, 1, 1, 24, 40, 0},    {"title_en", 3, 3, 1, 1, 64, 32, 0}, {"title_de", 2, 0, 1, 1, 64, 32, 0},
    {"framed", 0, 0, 1, 1, 32, 32, 2},
};
const int kSpriteCount = int(sizeof(kSprites) / sizeof(kSprites[0]));

Color CellColor(int column, int row)
{
    return kColors[row][column];
}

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
        if (s.inset != 0 || i % 2 == 0)
            text += "\t" + std::to_string(s.inset);
        text += "\r\n";
    }
    return text;
}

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
            const Color c = CellColor(x / kCellPixels, y / kCellPixels);
            uint8_t* p = image.GetRowPtr(y) + x * 4;
            p[0] = 255;
            p[1] = uint8_t(c.r);
            p[2] = uint8_t(c.g);
            p[3] = uint8_t(c.b);
        }
    std::vector<uint8_t> png;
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
    Write(root / "assets/SpriteAtlas.json", std::string(R"({"objects": [
  {"class": "Texture2D", "id": ")") + kTextureId + R"(", "fields": {"m_Name": "SpriteAtlas",
    "m_TextureSettings": {"m_FilterMode": 0, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 1},
    "image data": {"file": "textures/SpriteAtlas.png", "decode": "image"}}},
  {"class": "Material", "id": ")" + kMaterialId + R"(", "fields": {"m_Name": "SpriteAtlas",
    "m_Shader": "Sprites-Default.shader",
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
    // The resource container keeps paths in lower case; lookups fold the query.
    const auto lower = [](std::string path)
    {
        for (char& c : path)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return path;
    };
    return std::string(R"({"first": ")") + lower(spriteTablePath) + R"(", "second": "SpriteAtlasSpriteTable"},
  {"first": ")" + lower(uvTablePath) + R"(", "second": "SpriteAtlasUvTable"},
  {"first": ")" + lower(prefabPath) + R"(", "second": ")" + kPrefabId + R"("})";
}
} // namespace SpriteAtlasFixture
