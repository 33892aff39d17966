#pragma once
// The sprite painter and atlas packer: pictures painted from text recipes, packed on
// shelves into one atlas, with the sprite table and the UV table the game's sprite atlas
// reads. A sprite is either one plain shape filling it (a rectangle, rounded rectangle or
// circle with a hard edge: the interface's buttons) or a stack of anti-aliased shape layers
// (polygons, circles, ellipses, rings, rectangles, stroked lines, arcs and pies, other
// sprites), each with a flat fill or a vertical gradient, an outline in its own hue, an
// optional highlight on its upper edge and a transform; either may carry text in a built-in
// 5 x 7 pixel font (with a vertical gradient and a rim of its own). Deterministic: the same recipe gives the same bytes. Tools only, one
// thread.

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

struct Point
{
    double x = 0, y = 0;
};

// A 2D affine map, x' = a x + b y + tx, y' = c x + d y + ty.
struct Affine
{
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

// One shape of a layered sprite. Coordinates are pixels from the sprite's centre, x to the
// right and y up; angles are degrees, counter-clockwise from +x.
struct ShapeLayer
{
    enum class Shape
    {
        Polygon, // points
        Circle,  // centre, radius
        Ellipse, // centre, radii
        Ring,    // centre, radius (outer), inner
        Rect,    // centre, size
        Round,   // centre, size, corner
        Line,    // points stroked with width (round joints and ends), closed
        Arc,     // centre, radius, from, to, stroked with width
        Pie,     // centre, radius, from, to, filled
        Sprite,  // another sprite's layers under this layer's transform
    };
    Shape shape = Shape::Circle;
    Point centre;
    double radius = 8;
    Point radii{8, 8};
    double inner = 4;
    Point size{16, 16};
    double corner = 4;
    std::vector<Point> points;
    bool closed = false;
    double width = 2;
    double from = 0, to = 360;
    std::string sprite;
    Rgba fill{255, 255, 255, 255};
    Rgba gradient{255, 255, 255, 255}; // the colour at the shape's bottom; the fill at its top
    bool hasGradient = false;
    Rgba outline{0, 0, 0, 255}; // unless given: the fill's own hue, darker
    bool hasOutline = false;
    double outlineWidth = 0;
    double highlight = 0; // width of the lighter band along the upper edge
    Rgba highlightColour{255, 255, 255, 255}; // unless given: the fill, lighter
    bool hasHighlightColour = false;
    // Where the shape is drawn: each copy i (0 to count - 1) is scaled, turned by
    // rotate, moved by offset, then turned by i x repeatRotate about the sprite's centre
    // and moved by i x repeatOffset.
    Affine transform;
    int repeat = 1;
    double repeatRotate = 0;
    Point repeatOffset;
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
    Rgba textColour{0, 0, 0, 255}; // the text's top colour
    Rgba textGradient{0, 0, 0, 255}; // the text's bottom colour when hasTextGradient
    bool hasTextGradient = false;
    Rgba textOutline{0, 0, 0, 255};
    int textOutlineWidth = 0; // a rim of this many pixels around the text's pixels
    int inset = 0; // the sprite table's inset
    // Non-empty: the sprite is these layers, painted in order over a clear picture (the
    // shape, corner, fill, gradient and outline above are then unused).
    std::vector<ShapeLayer> layers;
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
// "gradient", "outline", "outlineWidth", "text", "textColour", "textGradient", "textOutline",
// "textOutlineWidth", "inset"} or {"id", "size", "layers": [...], and the same text keys,
// "inset"}]} (tools/README.md gives the layer keys);
// a layer naming another sprite takes that sprite's layers, resolved here. False with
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
// A packed sprite as a flat quad: corners lower left, upper left, upper right, lower right
// in units (pixels / pixelsPerUnit, with the pivot, pixels from the sprite's centre, at the
// origin) and their texture coordinates in the atlas (origin at the lower left).
struct SpriteQuadCorners
{
    Point positions[4];
    Point uvs[4];
};
// False with the reason for an unknown id or a scale that is not positive.
bool SpriteMeshQuad(const AtlasRecipe& recipe, const Atlas& atlas, const std::string& id, double pixelsPerUnit,
                    Point pivot, SpriteQuadCorners& quad, std::string& error);
// Whether the built-in font draws the character.
bool HasGlyph(char c);
} // namespace SpritePainter
