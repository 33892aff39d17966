/*
 * Turns a JSON description into an RGBA picture by computing every pixel, with no image file read.
 * DrawImage checks the kind and the size, allocates the pixels, then hands over to the drawer for
 * that kind. The drawers read their own settings from the same description, apart from the warning
 * sign, which takes nothing but the size. They work in rows counted from the top, and Put alone
 * turns these into the bottom-first rows of the buffer. When a setting is refused the result is
 * false with a message, and the image keeps its size and zeroed pixels.
 */
#include "tools/DataBuilder/ImageDrawing.h"

#include "tools/DataBuilder/JsonValue.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
using Rgba = std::array<uint8_t, 4>;

constexpr int kMaxSide = 256;

// Takes whole numbers written without a fraction or exponent, since GetInt64 refuses "12.0" and
// "1e2". The range is checked on the 64-bit value, before the cast could cut it down. An absent
// value fails like a bad one, so callers with an optional setting test Find first; out is written
// on success only, which lets their defaults stand.
bool ReadInt(const JsonValue* json, int low, int high, int& out)
{
    int64_t value = 0;
    if (json == nullptr || !json->IsNumber() || !json->GetInt64(value) || value < low || value > high)
        return false;
    out = static_cast<int>(value);
    return true;
}

bool ReadColor(const JsonValue* json, Rgba& out)
{
    // Exactly four channels are required: a colour without alpha is refused, not taken as opaque.
    if (json == nullptr || !json->IsArray() || json->GetElements().size() != 4)
        return false;
    for (size_t i = 0; i < 4; ++i)
    {
        int channel = 0;
        if (!ReadInt(&json->GetElements()[i], 0, 255, channel))
            return false;
        out[i] = static_cast<uint8_t>(channel);
    }
    return true;
}

void Put(DrawnImage& image, int x, int yFromTop, const Rgba& color)
{
    // Flips the row: in a 12 x 12 image the top left pixel has row 11 and starts at byte (11 * 12
    // + 0) * 4 = 528. Nothing here checks the bounds, so callers must keep x below width and
    // yFromTop from 0 to height - 1, with pixels already allocated.
    const size_t row = static_cast<size_t>(image.height - 1 - yFromTop);
    uint8_t* pixel = &image.pixels[(row * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4];
    for (size_t i = 0; i < 4; ++i)
        pixel[i] = color[i];
}

// Distance outside the rounded corner of radius r (0 inside the shape).
bool OutsideCorner(int x, int y, int width, int height, int radius)
{
    // A radius of zero or less means square corners. DrawPanel relies on this for the fill when
    // the edge is at least as wide as the corner radius.
    if (radius <= 0)
        return false;
    // Moves the pixel to the nearest arc centre, so along the straight sides dx or dy is 0 and the
    // test cannot cut there. With size 12 and radius 3, pixel (0, 0) has centre (3, 3) and 9 + 9 >
    // 9, so it is outside; pixel (1, 1) gives 4 + 4 = 8 and stays inside.
    const int cx = x < radius ? radius : (x >= width - radius ? width - radius - 1 : x);
    const int cy = y < radius ? radius : (y >= height - radius ? height - radius - 1 : y);
    const double dx = x - cx;
    const double dy = y - cy;
    return dx * dx + dy * dy > double(radius) * double(radius);
}

// A filled frame: edgeWidth pixels of the edge colour around the fill, corners rounded.
bool DrawPanel(const JsonValue& json, DrawnImage& image, std::string& error)
{
    Rgba fill{};
    Rgba edge{};
    int edgeWidth = 1;
    int corner = 0;
    if (!ReadColor(json.Find("fill"), fill) || !ReadColor(json.Find("edge"), edge))
    {
        error = "a panel needs \"fill\" and \"edge\" colours [r, g, b, a] of 0 to 255";
        return false;
    }
    // Both settings may be left out, which keeps an edge of 1 and square corners; a value that is
    // present but bad is an error. An edgeWidth of 0 is allowed and gives a panel of fill alone.
    if ((json.Find("edgeWidth") != nullptr && !ReadInt(json.Find("edgeWidth"), 0, kMaxSide, edgeWidth)) ||
        (json.Find("corner") != nullptr && !ReadInt(json.Find("corner"), 0, kMaxSide / 2, corner)))
    {
        error = "\"edgeWidth\" and \"corner\" are whole numbers of pixels";
        return false;
    }
    const Rgba clear{0, 0, 0, 0};
    for (int y = 0; y < image.height; ++y)
    {
        for (int x = 0; x < image.width; ++x)
        {
            if (OutsideCorner(x, y, image.width, image.height, corner))
            {
                Put(image, x, y, clear);
                continue;
            }
            // The fill is the same rounded shape shrunk by edgeWidth on each side. Taking
            // edgeWidth off the radius as well keeps both arcs on one centre, so the edge is
            // equally thick round the corner: corner 3 and edge 1 give an inner radius of 2. An
            // edge of half the size or more leaves no inner pixels, and the whole shape takes the
            // edge colour.
            const bool inner = x >= edgeWidth && y >= edgeWidth && x < image.width - edgeWidth &&
                               y < image.height - edgeWidth &&
                               !OutsideCorner(x - edgeWidth, y - edgeWidth, image.width - 2 * edgeWidth,
                                              image.height - 2 * edgeWidth, corner - edgeWidth);
            Put(image, x, y, inner ? fill : edge);
        }
    }
    return true;
}

// A yellow triangle, apex up, with a dark rim and an exclamation mark.
bool DrawWarning(DrawnImage& image)
{
    const Rgba clear{0, 0, 0, 0};
    const Rgba yellow{250, 200, 30, 255};
    const Rgba dark{30, 30, 30, 255};
    const double w = image.width;
    const double h = image.height;
    // The unit for all line widths, so the sign scales with the picture; at least one pixel, or
    // the lines could vanish in small sizes. At 32 x 32 it is 2.
    const double rim = std::max(1.0, w / 16.0);
    for (int y = 0; y < image.height; ++y)
    {
        for (int x = 0; x < image.width; ++x)
        {
            const double px = x + 0.5;
            const double py = y + 0.5;
            // Half the triangle's width at this height, from the apex (top middle) to the base.
            const double half = 0.5 * w * py / h;
            const double fromCentre = std::fabs(px - 0.5 * w);
            if (fromCentre > half)
            {
                Put(image, x, y, clear);
                continue;
            }
            // The distance to the slanted side is measured along the row, which is longer than
            // straight across the line. At 32 x 32 the limit of 3.6 pixels along the row gives
            // sides about 3.2 thick, while the base rim is 2.
            const bool onRim = half - fromCentre < rim * 1.8 || py > h - rim;
            const bool stem = fromCentre < rim && py > 0.35 * h && py < 0.7 * h;
            const bool dot = fromCentre < rim && py > 0.76 * h && py < 0.76 * h + 2.0 * rim;
            Put(image, x, y, onRim || stem || dot ? dark : yellow);
        }
    }
    return true;
}
// Ground: the fill colour with pebbles of the speck colour scattered over it, no lines; a
// pebble near an edge wraps round, so the picture tiles without seams.
bool DrawSoil(const JsonValue& json, DrawnImage& image, std::string& error)
{
    Rgba fill{};
    Rgba speck{};
    int specks = 0;
    int seed = 1;
    if (!ReadColor(json.Find("fill"), fill) || !ReadColor(json.Find("speck"), speck))
    {
        error = "a soil needs \"fill\" and \"speck\" colours [r, g, b, a] of 0 to 255";
        return false;
    }
    // "specks" is required, as ReadInt fails on an absent value; "seed" may be left out and is
    // then 1.
    if (!ReadInt(json.Find("specks"), 0, kMaxSide * kMaxSide, specks) ||
        (json.Find("seed") != nullptr && !ReadInt(json.Find("seed"), 0, 1 << 30, seed)))
    {
        error = "\"specks\" (and \"seed\") are whole numbers";
        return false;
    }
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            Put(image, x, y, fill);
    // The generator is spelled out in unsigned 32-bit arithmetic, which wraps by definition, so a
    // seed gives the same picture on each build.
    uint32_t state = static_cast<uint32_t>(seed) * 2654435761U + 1U;
    const auto next = [&state](int below)
    {
        // The low bits of such a generator repeat after short periods, so the result is taken from
        // the bits above the lowest eight. Seed 0 starts with state 1, and the first draw for a
        // width of 16 is 9.
        state = state * 1664525U + 1013904223U;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(std::max(1, below)));
    };
    for (int i = 0; i < specks; ++i)
    {
        // Each pebble takes four draws in a fixed order: column, row, width, height. Adding,
        // dropping or swapping a draw changes the pictures of existing seeds. Pebbles may overlap,
        // so fewer than "specks" can be told apart.
        const int cx = next(image.width);
        const int cy = next(image.height);
        // Pebbles one to three pixels wide, a little flatter than high.
        const int w = 1 + next(3);
        // The height is the width or one less, held to at least 1 so that a pebble of width 1 does
        // not disappear.
        const int h = std::max(1, w - next(2));
        for (int dy = 0; dy < h; ++dy)
            for (int dx = 0; dx < w; ++dx)
                Put(image, (cx + dx) % image.width, (cy + dy) % image.height, speck);
    }
    return true;
}

// A soft round dot for particles: the colour, fully opaque within `core` (a fraction of the
// radius, 0 to 1), fading smoothly to clear at the rim; outside the circle clear.
bool DrawDot(const JsonValue& json, DrawnImage& image, std::string& error)
{
    Rgba colour{};
    const JsonValue* coreValue = json.Find("core");
    // A missing or non-numeric "core" becomes -1 and so fails the same range check as a bad
    // number. The check also keeps core below 1, which the division by 1 - core below needs.
    const double core = coreValue != nullptr && coreValue->IsNumber() ? coreValue->GetDouble() : -1.0;
    if (!ReadColor(json.Find("colour"), colour) || core < 0.0 || core >= 1.0)
    {
        error = "a dot needs a \"colour\" [r, g, b, a] of 0 to 255 and a \"core\" of 0 to below 1";
        return false;
    }
    const double cx = 0.5 * image.width;
    const double cy = 0.5 * image.height;
    // The smaller side sets the radius, so the dot stays a circle that fits when the picture is
    // not square.
    const double radius = 0.5 * std::min(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / radius;
            double cover = 1.0;
            if (r >= 1.0)
                cover = 0.0;
            else if (r > core)
            {
                // A smooth step from 1 at the core to 0 at the rim, flat at both ends so that no
                // ring shows. With core 0.2 and r 0.6, t is 0.5 and cover 0.5, so an alpha of 255
                // becomes 128.
                const double t = (r - core) / (1.0 - core);
                cover = 1.0 - t * t * (3.0 - 2.0 * t);
            }
            // Only alpha fades. The clear pixels keep the dot's red, green and blue, so blending
            // neighbouring pixels does not darken the rim.
            Rgba pixel = colour;
            pixel[3] = static_cast<uint8_t>(std::lround(colour[3] * cover));
            Put(image, x, y, pixel);
        }
    return true;
}

// A vertical blend from the "bottom" colour in the lowest row to the "top" colour in the
// highest, the same across each row.
bool DrawGradient(const JsonValue& json, DrawnImage& image, std::string& error)
{
    Rgba top{};
    Rgba bottom{};
    if (!ReadColor(json.Find("top"), top) || !ReadColor(json.Find("bottom"), bottom))
    {
        error = "a gradient needs \"top\" and \"bottom\" colours [r, g, b, a] of 0 to 255";
        return false;
    }
    for (int y = 0; y < image.height; ++y)
    {
        // y counts from the top, so t is 0 in the top row and 1 in the lowest. A picture one row
        // high would divide by zero here and takes the top colour instead.
        const double t = image.height > 1 ? double(y) / double(image.height - 1) : 0.0;
        Rgba pixel{};
        // The bytes are widened to int before subtracting, so a blend may go down as well as up:
        // from 200 to 100 over 16 rows, row 3 has t = 0.2 and the value 180.
        for (size_t c = 0; c < 4; ++c)
            pixel[c] = static_cast<uint8_t>(std::lround(top[c] + (bottom[c] - top[c]) * t));
        for (int x = 0; x < image.width; ++x)
            Put(image, x, y, pixel);
    }
    return true;
}
} // namespace

bool DrawImage(const JsonValue& description, DrawnImage& image, std::string& error)
{
    const JsonValue* kind = description.Find("draw");
    const JsonValue* size = description.Find("size");
    if (kind == nullptr || !kind->IsString())
    {
        error = "expected {\"draw\": \"panel\", \"soil\", \"warning\", \"dot\" or \"gradient\", \"size\": [width, height], ...}";
        return false;
    }
    // The element count is tested before the elements are indexed. The lower limit of 1 is a rule
    // the drawers depend on, as they divide by the width and height or take remainders by them.
    if (size == nullptr || !size->IsArray() || size->GetElements().size() != 2 ||
        !ReadInt(&size->GetElements()[0], 1, kMaxSide, image.width) ||
        !ReadInt(&size->GetElements()[1], 1, kMaxSide, image.height))
    {
        error = "\"size\" is [width, height] of 1 to " + std::to_string(kMaxSide) + " pixels";
        return false;
    }
    image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4, 0);
    if (kind->GetText() == "panel")
        return DrawPanel(description, image, error);
    if (kind->GetText() == "soil")
        return DrawSoil(description, image, error);
    if (kind->GetText() == "warning")
        return DrawWarning(image);
    if (kind->GetText() == "dot")
        return DrawDot(description, image, error);
    if (kind->GetText() == "gradient")
        return DrawGradient(description, image, error);
    error = "unknown drawing '" + kind->GetText() + "' (panel, soil, warning, dot, gradient)";
    return false;
}
