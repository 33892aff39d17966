/*
 * Turns a window dump into tightly packed RGB rows and measures such pictures, either by comparing
 * two around a point or by counting pixels of certain colours. The reader must have returned true
 * before a picture is measured: it checks the sizes first and leaves the picture untouched on
 * failure. The measures read through Picture::At, which does not check bounds, so points must lie
 * inside.
 */
#include "tests/integration/WindowPicture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

// A big-endian header of 25 numbers, the window's name, the colour table, then rows of 32-bit
// pixels in the dump's byte order, split by the colour masks.
bool ReadXwdPicture(const std::string& path, Picture& picture)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 25 numbers of 4 bytes make the 100; a missing file reads as empty and ends here too.
    if (bytes.size() < 100)
        return false;
    const auto number = [&](size_t index)
    {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i)
            v = (v << 8) | uint8_t(bytes[index * 4 + i]);
        return v;
    };
    const uint32_t headerSize = number(0), width = number(4), height = number(5), byteOrder = number(7),
                   bitsPerPixel = number(11), bytesPerLine = number(12), masks[3] = {number(14), number(15), number(16)},
                   colours = number(19);
    const size_t pixels = size_t(headerSize) + size_t(colours) * 12;
    // A row may be padded beyond width * 4 bytes, so rows are stepped by bytesPerLine here and
    // below.
    if (bitsPerPixel != 32 || size_t(width) * 4 > bytesPerLine || pixels + size_t(bytesPerLine) * height > bytes.size())
        return false;
    picture.width = int(width);
    picture.height = int(height);
    picture.rgb.resize(size_t(width) * height * 3);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data()) + pixels + size_t(y) * bytesPerLine + x * 4;
            const uint32_t v = byteOrder == 0 ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                                              : uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
            for (int c = 0; c < 3; ++c)
            {
                // The mask's lowest set bit gives the shift: 0xFF0000 gives 16. __builtin_ctz is
                // undefined for 0, so an empty mask takes shift 0 and its channel becomes 0.
                const uint32_t shift = masks[c] == 0 ? 0 : uint32_t(__builtin_ctz(masks[c]));
                picture.rgb[(size_t(y) * width + x) * 3 + size_t(c)] = uint8_t((v & masks[c]) >> shift);
            }
        }
    return true;
}

// The point must lie at least half pixels inside both pictures. With half = 11 the mean covers 23
// * 23 * 3 = 1587 channel values and ranges from 0 to 255.
double SquareDifference(const Picture& a, const Picture& b, int x, int y, int half)
{
    long total = 0;
    long count = 0;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx)
            for (int c = 0; c < 3; ++c)
            {
                total += std::abs(int(a.At(x + dx, y + dy)[c]) - int(b.At(x + dx, y + dy)[c]));
                ++count;
            }
    return double(total) / double(count);
}

ContraptionPixels CountContraptionPixels(const Picture& picture)
{
    ContraptionPixels counts;
    // Across, all but the outer eighths: the follow view's lead keeps a fast contraption
    // toward the side it comes from (and the objectives' pilot icon stays outside).
    for (int y = picture.height / 4; y < 3 * picture.height / 4; ++y)
        for (int x = picture.width / 8; x < 7 * picture.width / 8; ++x)
        {
            const uint8_t* p = picture.At(x, y);
            const int r = p[0], g = p[1], b = p[2];
            // (240, 180, 90) counts as face, (40, 42, 46) as tyre; a brown such as (60, 45, 30)
            // fails the tyre test because its blue is below its red.
            counts.face += r >= 225 && g >= 165 && g <= 205 && b >= 75 && b <= 115 ? 1 : 0;
            counts.tyre += r >= 20 && r <= 80 && std::abs(r - g) <= 8 && b >= r ? 1 : 0;
        }
    return counts;
}
