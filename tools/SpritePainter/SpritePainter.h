#pragma once
// The sprite painter and atlas packer: interface pictures painted from text recipes (a
// rectangle, rounded rectangle or circle; a flat fill or a vertical gradient; an outline;
// digits, capital letters and a few signs from a built-in 5 x 7 pixel font), packed on
// shelves into one atlas, with the sprite table and the UV table the game's sprite atlas
// reads. Deterministic: the same recipe gives the same bytes. Tools only, one thread.

#include <cstdint>
#include <string>
#include <vector>

class JsonValue;

namespace SpritePainter
{
struct Rgba
{
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct SpriteRecipe
{
    enum class Shape
    {
        Rect,
        Round,
        Circle,
    };
    std::string id;
    int width = 16;
    int height = 16;
    Shape shape = Shape::Rect;
    int corner = 0; // a rounded rectangle's corner radius
    Rgba fill{255, 255, 255, 255};
    Rgba gradient{255, 255, 255, 255}; // the bottom colour; the fill is the top one
    bool hasGradient = false;
    Rgba outline{0, 0, 0, 255};
    int outlineWidth = 0;
    std::string text; // drawn centred, as large as whole pixels of the font allow
    Rgba textColour{0, 0, 0, 255};
    int inset = 0; // the sprite table's inset
};

struct AtlasRecipe
{
    int width = 256;
    int height = 256;
    int padding = 2;
    std::vector<SpriteRecipe> sprites;
};

struct PackedSprite
{
    int x = 0, y = 0; // bottom-left pixel in the atlas, rows bottom first
};

struct Atlas
{
    int width = 0, height = 0;
    std::vector<Rgba> pixels; // rows bottom first, as textures hold them
    std::vector<PackedSprite> places; // by recipe order
};

// Reads {"size": [w, h], "padding": p, "sprites": [{"id", "size", "shape", "corner", "fill",
// "gradient", "outline", "outlineWidth", "text", "textColour", "inset"}]}; false with
// "line L: what" in error.
bool ReadAtlasRecipe(const JsonValue& json, AtlasRecipe& recipe, std::string& error);
// One sprite's picture, width x height, rows bottom first.
std::vector<Rgba> PaintSprite(const SpriteRecipe& sprite);
// Paints and packs every sprite (tallest first, then by id); false when they do not fit.
bool PackAtlas(const AtlasRecipe& recipe, Atlas& atlas, std::string& error);
// The atlas as PNG bytes; false when encoding failed.
bool EncodeAtlasPNG(const Atlas& atlas, std::vector<uint8_t>& png);
// The two tables, tab-separated with a header line, lines ending in CRLF.
std::string SpriteTable(const AtlasRecipe& recipe);
std::string UvTable(const AtlasRecipe& recipe, const Atlas& atlas);
// Whether the built-in font draws the character.
bool HasGlyph(char c);
} // namespace SpritePainter
