#pragma once
// A small sprite atlas for the interface tests, benchmarks and demo scenes: a 64 × 64 PNG
// of 4 × 4 solid cells of known colours, the sprite and UV tables that name pictures on it,
// and data sources for zozez-data (texture, material, the two tables and the atlas prefab,
// listed as resources under the paths the atlas reads).

#include <cstdint>
#include <string>

namespace SpriteAtlasFixture
{
struct Color
{
    int r, g, b;
};

constexpr int kCellPixels = 16;
constexpr int kCellsPerSide = 4;
constexpr int kAtlasPixels = kCellPixels * kCellsPerSide;

// Colour of the cell in column and row (row 0 at the bottom of the texture).
Color CellColor(int column, int row);

// A sprite of the tables: a block of whole cells, its size in reference pixels and inset.
struct Sprite
{
    const char* id;
    int column, row, columns, rows;
    int width, height;
    int inset;
};
// "red", "green", "blue", "yellow" (32 × 32, cells 0-3 of row 0), "panel" (90 × 60 over the
// 3 × 3 cells from column 0, row 1, so each third is one colour), "digit0" and "digit1"
// (24 × 40, cells (3, 1) and (3, 2)), "title_en" (64 × 32, cell (3, 3)), "title_de"
// (64 × 32, cell (2, 0)) and "framed" (32 × 32 on cell (0, 0) with inset 2).
extern const Sprite kSprites[];
extern const int kSpriteCount;
const Sprite* FindSprite(const char* id);

// The tables' texts: a header line, one 15-column row per sprite (the 14-column form when
// the inset is 0 and the index is odd), lines ending in CRLF.
std::string SpriteTable();
std::string UvTable();
// The atlas texture as PNG bytes; rows bottom first as textures hold them.
std::string AtlasPNG();

// Ids of the data sources' objects.
constexpr const char* kTextureId = "SpriteAtlasTexture";
constexpr const char* kMaterialId = "SpriteAtlasMaterial";
constexpr const char* kPrefabId = "SpriteAtlasPrefab";

// Writes "textures/SpriteAtlas.png", "interface/SpriteTable.txt", "interface/SpriteUvTable.txt",
// "shaders/InterfaceUnlit.shader" and "assets/SpriteAtlas.json" (texture with point
// filtering, an unlit material showing it, the two text assets, the SpriteAtlas script and
// the prefab) under the data source folder.
void WriteAtlasSources(const std::string& folder);
// The ResourceManager "m_Container" entries of the tables and the prefab (with its components,
// which the data build writes only when something refers to them), comma-separated, in
// the container's order (lower-case paths, sorted).
std::string ResourceEntries(const char* spriteTablePath, const char* uvTablePath, const char* prefabPath);
} // namespace SpriteAtlasFixture
