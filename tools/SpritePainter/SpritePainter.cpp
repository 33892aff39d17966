/*
 * Turns a JSON recipe into a painted, packed sprite atlas and the texts that describe it.
 * ReadAtlasRecipe checks and fills the recipe, PackAtlas paints each sprite with PaintSprite and
 * copies it to its place, and EncodeAtlasPNG, UvTable and SpriteMeshQuad read the result. Recipe
 * and atlas are tied together by index: places[i] belongs to sprites[i], so the sprite list must
 * not be reordered or changed after packing. Pixel rows run bottom first throughout. Problems come
 * back as false with a text in error, and the reading stops at the first one.
 */
#include "tools/SpritePainter/SpritePainter.h"

#include "Runtime/Image/Image.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"
#include "tools/DataBuilder/JsonValue.h"
#include "tools/SpritePainter/detail/ShapeLayers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace SpritePainter
{
namespace detail
{
// Opens the error texts of the reading functions with the line of the JSON value at fault.
// PackAtlas and SpriteMeshQuad work without JSON values, so their errors name the sprite instead.
std::string At(const JsonValue& value)
{
    return "line " + std::to_string(value.GetLine()) + ": ";
}

// Both bounds are allowed values. On failure out keeps what it held, so a recipe field still has
// its default.
bool ReadInt(const JsonValue& value, int low, int high, int& out, std::string& error, const char* what)
{
    int64_t number = 0;
    // The range is tested on the 64-bit number, before the cast to int below. A huge value is
    // therefore refused rather than wrapped into the range, and the cast loses nothing.
    if (!value.IsNumber() || !value.GetInt64(number) || number < low || number > high)
    {
        error = At(value) + what + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high);
        return false;
    }
    out = int(number);
    return true;
}

bool ReadColour(const JsonValue& value, Rgba& out, std::string& error, const char* what)
{
    if (!value.IsArray() || value.GetElements().size() != 4)
    {
        error = At(value) + what + " must be [r, g, b, a]";
        return false;
    }
    // Read as ints because ReadInt writes ints; the range 0 to 255 makes the casts to uint8_t
    // exact. The colour is assigned only after all four channels have passed, so out is never half
    // written.
    int channels[4] = {};
    for (int i = 0; i < 4; ++i)
        if (!ReadInt(value.GetElements()[size_t(i)], 0, 255, channels[i], error, what))
            return false;
    out = Rgba{uint8_t(channels[0]), uint8_t(channels[1]), uint8_t(channels[2]), uint8_t(channels[3])};
    return true;
}

} // namespace detail

namespace
{
using detail::At;
using detail::ReadColour;
using detail::ReadInt;

// The font's cell. DrawText steps one column more than this from glyph to glyph, and its rows and
// columns must agree with the bit patterns in kGlyphs.
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
// The reference pixels per unit the sprite table gives every sprite.
constexpr int kReferencePixels = 16;

// One character as seven rows of five bits. Row 0x0E is 01110, the three middle pixels; 0x11 is
// 10001, the two outer ones.
struct Glyph
{
    char c;
    uint8_t rows[kGlyphHeight]; // top row first, bit 4 the leftmost pixel
};

// The whole character set: HasGlyph and DrawText both look here, so a new entry is at once
// accepted in recipes and drawn. The list of signs in ReadSprite's "text" error is written out by
// hand and has to be kept in step. There are no small letters, and case is not folded.
constexpr Glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}}, {'>', {0x08, 0x0C, 0x0E, 0x0F, 0x0E, 0x0C, 0x08}},
    {'<', {0x02, 0x06, 0x0E, 0x1E, 0x0E, 0x06, 0x02}}, {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'|', {0x1B, 0x1B, 0x1B, 0x1B, 0x1B, 0x1B, 0x1B}},
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}}, {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'*', {0x04, 0x15, 0x0E, 0x1F, 0x0E, 0x15, 0x04}}, {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}},
};

// A linear search that gives null for a character outside the table. ReadSprite uses that, through
// HasGlyph, to refuse a text; DrawText then relies on the refusal and uses the pointer directly.
const Glyph* FindGlyph(char c)
{
    for (const Glyph& glyph : kGlyphs)
        if (glyph.c == c)
            return &glyph;
    return nullptr;
}

// Each side must lie between 1 and high, so a size that was read is never zero and the divisions
// by width and height further on hold. The && stops at the first bad side and keeps its error
// text.
bool ReadSize(const JsonValue& value, int high, int& width, int& height, std::string& error, const char* what)
{
    if (!value.IsArray() || value.GetElements().size() != 2)
    {
        error = At(value) + what + " must be [width, height]";
        return false;
    }
    return ReadInt(value.GetElements()[0], 1, high, width, error, what) &&
           ReadInt(value.GetElements()[1], 1, high, height, error, what);
}

// Fills one sprite from its keys, in whatever order they come. Absent keys leave the defaults of
// SpriteRecipe; an unknown key is an error, so a misspelt one does not pass unnoticed. Rules that
// involve several keys wait until the loop is done.
bool ReadSprite(const JsonValue& json, SpriteRecipe& sprite, std::string& error)
{
    if (!json.IsObject())
    {
        error = At(json) + "a sprite recipe is an object";
        return false;
    }
    for (const auto& [key, value] : json.GetMembers())
    {
        bool ok = true;
        if (key == "id")
        {
            // SpriteTable and UvTable write the id unescaped between tabs, and SpriteTable also
            // puts it in quotes. Any of these characters in an id would shift or split the columns
            // of a row.
            ok = value.IsString() && !value.GetText().empty() &&
                 value.GetText().find_first_of("\t\r\n\"") == std::string::npos;
            if (!ok)
                error = At(value) + "\"id\" must be a text without tabs, line breaks or quotes";
            else
                sprite.id = value.GetText();
        }
        else if (key == "size")
            ok = ReadSize(value, 2048, sprite.width, sprite.height, error, "\"size\"");
        else if (key == "shape")
        {
            // A value that is not a string becomes an empty text here, which matches none of the
            // three names and so takes the same error as an unknown one.
            const std::string shape = value.IsString() ? value.GetText() : "";
            ok = shape == "rect" || shape == "round" || shape == "circle";
            sprite.shape = shape == "round" ? SpriteRecipe::Shape::Round
                           : shape == "circle" ? SpriteRecipe::Shape::Circle
                                               : SpriteRecipe::Shape::Rect;
            if (!ok)
                error = At(value) + "\"shape\" must be \"rect\", \"round\" or \"circle\"";
        }
        else if (key == "corner")
            ok = ReadInt(value, 0, 1024, sprite.corner, error, "\"corner\"");
        else if (key == "fill")
            ok = ReadColour(value, sprite.fill, error, "\"fill\"");
        else if (key == "gradient")
            ok = (sprite.hasGradient = ReadColour(value, sprite.gradient, error, "\"gradient\""));
        else if (key == "outline")
            ok = ReadColour(value, sprite.outline, error, "\"outline\"");
        else if (key == "outlineWidth")
            ok = ReadInt(value, 0, 64, sprite.outlineWidth, error, "\"outlineWidth\"");
        else if (key == "text")
        {
            ok = value.IsString();
            // One character without a glyph refuses the whole text. This is the check that lets
            // DrawText look up glyphs without testing for null.
            if (ok)
                for (char c : value.GetText())
                    if (!HasGlyph(c))
                        ok = false;
            if (!ok)
                error = At(value) + "\"text\" must hold digits, capitals, spaces and the signs > < + - | ! ? : . * /";
            else
                sprite.text = value.GetText();
        }
        else if (key == "textColour")
            ok = ReadColour(value, sprite.textColour, error, "\"textColour\"");
        else if (key == "textGradient")
            ok = (sprite.hasTextGradient = ReadColour(value, sprite.textGradient, error, "\"textGradient\""));
        else if (key == "textOutline")
            ok = ReadColour(value, sprite.textOutline, error, "\"textOutline\"");
        else if (key == "textOutlineWidth")
            ok = ReadInt(value, 0, 16, sprite.textOutlineWidth, error, "\"textOutlineWidth\"");
        else if (key == "inset")
            ok = ReadInt(value, 0, 64, sprite.inset, error, "\"inset\"");
        else if (key == "layers")
        {
            // An empty list is refused because empty layers mean a plain shape everywhere else:
            // PaintSprite picks its path by that alone.
            ok = value.IsArray() && !value.GetElements().empty();
            if (!ok)
                error = At(value) + "\"layers\" must be a list of shapes";
            // The ok in the condition ends the loop at the first bad layer, keeping that layer's
            // error. The bad layer is still pushed, but the false returned below makes the caller
            // drop the sprite.
            for (size_t i = 0; ok && i < value.GetElements().size(); ++i)
            {
                ShapeLayer layer;
                ok = ReadShapeLayer(value.GetElements()[i], layer, error);
                sprite.layers.push_back(layer);
            }
        }
        else
        {
            error = At(value) + "unknown key \"" + key + "\" in a sprite recipe";
            ok = false;
        }
        if (!ok)
            return false;
    }
    // The default id is empty and the "id" key refuses an empty text, so empty here means that the
    // key was absent.
    if (sprite.id.empty())
    {
        error = At(json) + "a sprite needs an \"id\"";
        return false;
    }
    // Checked after the loop since "layers" may stand before or after these keys. With layers the
    // plain fields are not painted, so giving one is an error instead of being silently ignored.
    // The text keys and "inset" stay allowed.
    if (!sprite.layers.empty())
        for (const char* plain : {"shape", "corner", "fill", "gradient", "outline", "outlineWidth"})
            if (const JsonValue* value = json.Find(plain))
            {
                error = At(*value) + "\"" + plain + "\" belongs to a layer of a sprite with \"layers\"";
                return false;
            }
    return true;
}

// Inside the shape at the pixel's centre, and the distance to its edge (for the outline).
float EdgeDistance(const SpriteRecipe& s, float x, float y)
{
    // The result is positive inside, 0 on the edge and negative outside, in pixels. PaintSprite
    // compares it with 0 and with the outline width, so each shape has to keep this sign and
    // scale.
    const float w = float(s.width);
    const float h = float(s.height);
    switch (s.shape)
    {
    case SpriteRecipe::Shape::Circle:
    {
        // The circle touches the shorter sides only. In a 32 x 16 sprite the radius is 8 around
        // (16, 8), and the pixels left and right of it stay clear.
        const float radius = std::min(w, h) * 0.5F;
        return radius - std::hypot(x - w * 0.5F, y - h * 0.5F);
    }
    case SpriteRecipe::Shape::Round:
    {
        // Half the shorter side is the most a corner can take. The limit also keeps r <= w - r and
        // r <= h - r, which std::clamp requires.
        const float r = std::min(float(s.corner), std::min(w, h) * 0.5F);
        // (cx, cy) is the nearest point of the rectangle shrunk by r on all sides. If either
        // coordinate is unchanged, the pixel lies beside a straight side; if both moved, it lies
        // in a corner square and is measured from that corner's centre. With 16 x 16 and corner 4,
        // the centre (0.5, 0.5) gives 4 - 4.95, outside, while (1.5, 1.5) gives 4 - 3.54, inside.
        const float cx = std::clamp(x, r, w - r);
        const float cy = std::clamp(y, r, h - r);
        const float straight = std::min(std::min(x, w - x), std::min(y, h - y));
        if (cx == x || cy == y)
            return straight;
        return r - std::hypot(x - cx, y - cy);
    }
    case SpriteRecipe::Shape::Rect: break;
    }
    return std::min(std::min(x, w - x), std::min(y, h - y));
}

// Gives a at t = 0 and b at t = 1, rounded to the nearest step: Mix(255, 0, 0.25) is 191.25, so
// 191. Callers keep t within 0 to 1, otherwise the result could leave the range of uint8_t.
uint8_t Mix(uint8_t a, uint8_t b, float t)
{
    return uint8_t(std::lround(float(a) + (float(b) - float(a)) * t));
}

// Works in two passes over a mask of the sprite's size: first the glyph pixels are marked, then
// each pixel gets the text colour, the rim colour or stays as it was. The colours replace what is
// there, alpha included, without blending, and the shape beneath does not clip them. It must
// therefore run after the shape or layers are painted.
void DrawText(const SpriteRecipe& s, std::vector<Rgba>& pixels)
{
    if (s.text.empty())
        return;
    const int count = int(s.text.size());
    // Glyphs one font pixel apart, inside the outline with a margin of one font pixel (the
    // text's rim lies in that margin; a rim wider than a font pixel is cut at the edge).
    const int spanX = count * (kGlyphWidth + 1) + 1;
    const int spanY = kGlyphHeight + 2;
    // The outline takes its width off both sides, unless it would use up the shorter side; then it
    // is disregarded, which keeps the sizes below positive.
    const int room = std::max(0, std::min(s.width, s.height) > 2 * s.outlineWidth ? 2 * s.outlineWidth : 0);
    // The largest whole scale that fits both ways, but at least 1, so a text too long for its
    // sprite is drawn and cut. For "OK" in 32 x 16 with an outline of 1: 30 / 13 = 2 and 14 / 9 =
    // 1, so scale 1, a text 11 x 7 pixels, left 10 and top 11, covering rows 10 down to 4.
    const int scale = std::max(1, std::min((s.width - room) / spanX, (s.height - room) / spanY));
    const int textWidth = (count * (kGlyphWidth + 1) - 1) * scale;
    const int textHeight = kGlyphHeight * scale;
    const int left = (s.width - textWidth) / 2;
    const int top = (s.height + textHeight) / 2; // rows bottom first: the top row's y + 1
    // The text's pixels first, so that its rim can go round them.
    std::vector<bool> inked(size_t(s.width) * size_t(s.height), false);
    for (int i = 0; i < count; ++i)
    {
        const Glyph* glyph = FindGlyph(s.text[size_t(i)]);
        for (int row = 0; row < kGlyphHeight; ++row)
            for (int column = 0; column < kGlyphWidth; ++column)
            {
                // Column 0 tests bit 4. The top row of '1' is 0x04, which only 0x10 >> 2 meets, so
                // its single pixel is in the middle column.
                if ((glyph->rows[row] & (0x10 >> column)) == 0)
                    continue;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                    {
                        // Each font pixel becomes a scale x scale block. Font rows count downwards
                        // and picture rows upwards, hence the subtraction in y.
                        const int x = left + (i * (kGlyphWidth + 1) + column) * scale + dx;
                        const int y = top - 1 - row * scale - dy;
                        // At scale 1 a text may be wider or higher than the sprite, with left
                        // below 0; this test cuts it and keeps the index within the mask.
                        if (x >= 0 && x < s.width && y >= 0 && y < s.height)
                            inked[size_t(y) * size_t(s.width) + size_t(x)] = true;
                    }
            }
    }
    const int rim = s.textOutlineWidth;
    // Looks for a glyph pixel within rim pixels, over a window cut to the picture. The extra 0.5
    // rounds the corners without thinning them: a rim of 1 takes the diagonal neighbour at 1.41,
    // and a rim of 2 takes (2, 1) at 2.24 but not (2, 2) at 2.83. The work per pixel grows with
    // the square of the rim.
    auto nearInk = [&](int x, int y)
    {
        for (int oy = std::max(0, y - rim); oy <= std::min(s.height - 1, y + rim); ++oy)
            for (int ox = std::max(0, x - rim); ox <= std::min(s.width - 1, x + rim); ++ox)
                if (inked[size_t(oy) * size_t(s.width) + size_t(ox)] && std::hypot(ox - x, oy - y) <= rim + 0.5)
                    return true;
        return false;
    };
    for (int y = 0; y < s.height; ++y)
    {
        // The text colour at the text's top row, the gradient at its bottom one.
        const float t = textHeight > 1 ? std::clamp(float(top - 1 - y) / float(textHeight - 1), 0.0F, 1.0F) : 0.0F;
        // Computed for rows above and below the text too, where the clamp on t keeps Mix within
        // its range even though no glyph pixel uses the colour.
        const Rgba ink = s.hasTextGradient
                             ? Rgba{Mix(s.textColour.r, s.textGradient.r, t), Mix(s.textColour.g, s.textGradient.g, t),
                                    Mix(s.textColour.b, s.textGradient.b, t), Mix(s.textColour.a, s.textGradient.a, t)}
                             : s.textColour;
        for (int x = 0; x < s.width; ++x)
        {
            const size_t at = size_t(y) * size_t(s.width) + size_t(x);
            // Ink is tested first, so the rim never covers a neighbouring glyph, and the costly
            // search runs only for pixels without ink.
            if (inked[at])
                pixels[at] = ink;
            else if (rim > 0 && nearInk(x, y))
                pixels[at] = s.textOutline;
        }
    }
}
} // namespace

bool HasGlyph(char c)
{
    return FindGlyph(c) != nullptr;
}

// Absent keys keep the recipe's defaults, and a recipe without "sprites" is valid and empty.
// Sprites are added to those already in the recipe, and after a failure the ones read so far
// remain, so the caller should start with a fresh recipe and discard it on false.
bool ReadAtlasRecipe(const JsonValue& json, AtlasRecipe& recipe, std::string& error)
{
    if (!json.IsObject())
    {
        error = At(json) + "an atlas recipe is an object";
        return false;
    }
    for (const auto& [key, value] : json.GetMembers())
    {
        if (key == "size")
        {
            if (!ReadSize(value, 4096, recipe.width, recipe.height, error, "the atlas \"size\""))
                return false;
        }
        else if (key == "padding")
        {
            if (!ReadInt(value, 0, 64, recipe.padding, error, "\"padding\""))
                return false;
        }
        else if (key == "sprites")
        {
            if (!value.IsArray())
            {
                error = At(value) + "\"sprites\" must be a list";
                return false;
            }
            for (const JsonValue& entry : value.GetElements())
            {
                SpriteRecipe sprite;
                if (!ReadSprite(entry, sprite, error))
                    return false;
                // Ids must be unique because SpriteMeshQuad finds a sprite by id and takes the
                // first match, and both tables use the id as the row's first column.
                for (const SpriteRecipe& other : recipe.sprites)
                    if (other.id == sprite.id)
                    {
                        error = At(entry) + "a second sprite with the id \"" + sprite.id + "\"";
                        return false;
                    }
                recipe.sprites.push_back(sprite);
            }
            // Runs after the loop so that the whole list is there when layers naming other sprites
            // are looked up.
            if (!ResolveSpriteLayers(recipe.sprites, error))
                return false;
        }
        else
        {
            error = At(value) + "unknown key \"" + key + "\" in an atlas recipe";
            return false;
        }
    }
    return true;
}

std::vector<Rgba> PaintSprite(const SpriteRecipe& s)
{
    // The pixels start as Rgba{}, fully clear, which is the ground the layers are painted on.
    std::vector<Rgba> pixels(size_t(s.width) * size_t(s.height));
    if (!s.layers.empty())
    {
        PaintShapeLayers(s, pixels);
        DrawText(s, pixels);
        return pixels;
    }
    // Row 0 is the bottom, so t falls from 1 there to 0 at the top row. A sprite one pixel high
    // has t = 0 and shows the plain fill.
    for (int y = 0; y < s.height; ++y)
    {
        // The fill is the top colour, the gradient the bottom one.
        const float t = s.height > 1 ? 1.0F - float(y) / float(s.height - 1) : 0.0F;
        const Rgba base = s.hasGradient ? Rgba{Mix(s.fill.r, s.gradient.r, t), Mix(s.fill.g, s.gradient.g, t),
                                               Mix(s.fill.b, s.gradient.b, t), Mix(s.fill.a, s.gradient.a, t)}
                                        : s.fill;
        for (int x = 0; x < s.width; ++x)
        {
            // Measured at the pixel's centre. With an outline of 1 on a rectangle, the outermost
            // pixels are 0.5 from the edge and take the outline, the next are 1.5 away and take
            // the base. With an outline of 0 the middle case below cannot occur.
            const float edge = EdgeDistance(s, float(x) + 0.5F, float(y) + 0.5F);
            Rgba& p = pixels[size_t(y) * size_t(s.width) + size_t(x)];
            if (edge <= 0.0F)
                p = Rgba{};
            else if (edge <= float(s.outlineWidth))
                p = s.outline;
            else
                p = base;
        }
    }
    DrawText(s, pixels);
    return pixels;
}

// Places sprites left to right on shelves, keeping the padding between them and at the atlas
// border. In a 64 x 64 atlas with padding 2, squares of 32, 20 and 16 go to (2, 30), (36, 42) and,
// since 58 + 16 + 2 exceeds 64, onto a new shelf at (2, 12). On failure the atlas holds only the
// sprites placed before the one that did not fit.
bool PackAtlas(const AtlasRecipe& recipe, Atlas& atlas, std::string& error)
{
    atlas.width = recipe.width;
    atlas.height = recipe.height;
    atlas.pixels.assign(size_t(recipe.width) * size_t(recipe.height), Rgba{});
    atlas.places.assign(recipe.sprites.size(), PackedSprite{});
    // Sorting indices leaves the recipe untouched, so places can still be filled in recipe order.
    // With unique ids, height and then id settle every comparison, and the layout does not depend
    // on the order in the recipe.
    std::vector<size_t> order(recipe.sprites.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b)
                     {
                         const SpriteRecipe& x = recipe.sprites[a];
                         const SpriteRecipe& y = recipe.sprites[b];
                         return x.height != y.height ? x.height > y.height : x.id < y.id;
                     });
    // Shelves from the top of the picture down (rows bottom first, so from the last row).
    int shelfTop = recipe.height - recipe.padding;
    int shelfHeight = 0;
    int cursor = recipe.padding;
    for (size_t index : order)
    {
        const SpriteRecipe& s = recipe.sprites[index];
        // The sprite would pass the right margin, so the next shelf begins below the tallest
        // sprite of this one plus the padding.
        if (cursor + s.width + recipe.padding > recipe.width)
        {
            shelfTop -= shelfHeight + recipe.padding;
            shelfHeight = 0;
            cursor = recipe.padding;
        }
        // The width is tested again because a sprite can be too wide even for an empty shelf. The
        // second test keeps the padding free under the lowest shelf.
        if (cursor + s.width + recipe.padding > recipe.width || shelfTop - s.height < recipe.padding)
        {
            error = "the sprite \"" + s.id + "\" does not fit in the " + std::to_string(recipe.width) + " x " +
                    std::to_string(recipe.height) + " atlas";
            return false;
        }
        PackedSprite& place = atlas.places[index];
        place.x = cursor;
        place.y = shelfTop - s.height;
        const std::vector<Rgba> picture = PaintSprite(s);
        // Sprite and atlas both store the bottom row first, so rows are copied straight across
        // without a flip.
        for (int y = 0; y < s.height; ++y)
            std::copy_n(picture.begin() + std::ptrdiff_t(y) * s.width, s.width,
                        atlas.pixels.begin() + std::ptrdiff_t(place.y + y) * recipe.width + place.x);
        cursor += s.width + recipe.padding;
        // Sprites come tallest first, so the first one on a shelf sets its height.
        shelfHeight = std::max(shelfHeight, s.height);
    }
    return true;
}

bool EncodeAtlasPNG(const Atlas& atlas, std::vector<uint8_t>& png)
{
    Image image(atlas.width, atlas.height, ARGB32);
    for (int y = 0; y < atlas.height; ++y)
        for (int x = 0; x < atlas.width; ++x)
        {
            const Rgba& c = atlas.pixels[size_t(y) * size_t(atlas.width) + size_t(x)];
            // ARGB32 has four bytes per pixel with alpha first, unlike the field order of Rgba.
            // Row y of the atlas goes to row y of the image.
            uint8_t* p = image.GetRowPtr(y) + x * 4;
            p[0] = c.a;
            p[1] = c.r;
            p[2] = c.g;
            p[3] = c.b;
        }
    png.clear();
    return ConvertImageToPNGBuffer(image, png);
}

std::string SpriteTable(const AtlasRecipe& recipe)
{
    // The header's column count differs from a row's, so the reader passes over it.
    std::string text = "id\tname\tgroup\tplacement\tsize\treserved\tinset\r\n";
    // A row has 15 columns against the header's 7; that difference must survive any change to
    // either. The halves are whole-number divisions, so a width of 15 gives 7.
    for (const SpriteRecipe& s : recipe.sprites)
        // Centred on its object: the origin terms are half the size.
        text += s.id + "\t\"" + s.id + "\"\tui\t" + std::to_string(s.width / 2) + "\t" + std::to_string(s.height / 2) +
                "\t0\t0\t0\t0\t0\t0\t" + std::to_string(s.width) + "\t" + std::to_string(s.height) + "\t" +
                std::to_string(kReferencePixels) + "\t" + std::to_string(s.inset) + "\r\n";
    return text;
}

bool SpriteMeshQuad(const AtlasRecipe& recipe, const Atlas& atlas, const std::string& id, double pixelsPerUnit,
                    Point pivot, SpriteQuadCorners& quad, std::string& error)
{
    const auto found = std::find_if(recipe.sprites.begin(), recipe.sprites.end(),
                                    [&](const SpriteRecipe& s) { return s.id == id; });
    // The count check catches an atlas that was not packed from this recipe, such as an empty one,
    // before places is indexed. It compares numbers only, so the caller still has to pass the
    // matching pair.
    if (found == recipe.sprites.end() || atlas.places.size() != recipe.sprites.size())
    {
        error = "the atlas has no sprite \"" + id + "\"";
        return false;
    }
    // Written as a negation so that NaN is refused as well as 0 and negative values.
    if (!(pixelsPerUnit > 0))
    {
        error = "the pixels per unit must be above 0";
        return false;
    }
    const PackedSprite& place = atlas.places[size_t(found - recipe.sprites.begin())];
    // A 32 x 16 sprite at 16 pixels per unit with pivot (0, 0) spans -1 to 1 across and -0.5 to
    // 0.5 up. Moving the pivot to the right shifts the quad to the left by the same amount.
    const double left = (-found->width * 0.5 - pivot.x) / pixelsPerUnit;
    const double right = (found->width * 0.5 - pivot.x) / pixelsPerUnit;
    const double bottom = (-found->height * 0.5 - pivot.y) / pixelsPerUnit;
    const double top = (found->height * 0.5 - pivot.y) / pixelsPerUnit;
    // Texture coordinates run along the outer edges of the sprite's pixels, not their centres: at
    // x = 2 with width 32 in an atlas of 256, u goes from 2 / 256 to 34 / 256.
    const double u0 = double(place.x) / atlas.width;
    const double u1 = double(place.x + found->width) / atlas.width;
    const double v0 = double(place.y) / atlas.height;
    const double v1 = double(place.y + found->height) / atlas.height;
    quad = SpriteQuadCorners{{{left, bottom}, {left, top}, {right, top}, {right, bottom}},
                             {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}}};
    return true;
}

// Writes x, y, width and height as fractions of the atlas, not two corners: x = 64 and width 32 in
// an atlas of 256 give 0.25 and 0.125. The atlas must have been packed from this recipe, since
// places is indexed here without a check on its length.
std::string UvTable(const AtlasRecipe& recipe, const Atlas& atlas)
{
    const auto number = [](double value)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%.6g", value);
        return std::string(text);
    };
    std::string text = "id\trectangle\r\n";
    for (size_t i = 0; i < recipe.sprites.size(); ++i)
    {
        const SpriteRecipe& s = recipe.sprites[i];
        const PackedSprite& place = atlas.places[i];
        text += s.id + "\t" + number(double(place.x) / atlas.width) + "\t" + number(double(place.y) / atlas.height) +
                "\t" + number(double(s.width) / atlas.width) + "\t" + number(double(s.height) / atlas.height) + "\r\n";
    }
    return text;
}
} // namespace SpritePainter
