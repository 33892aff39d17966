// PNG and JPEG from memory: PNG fixtures are assembled here from raw chunks (zlib + CRC),
// JPEG fixtures come from the library's encoder, and results are checked against known
// pixels, an independent decode, and the failure rules (garbage, short PNG reads, size cap).

#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageLoadTarget.h"
#include "Runtime/Image/ImageLoading.h"
#include "Runtime/Image/JPEGImage.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

namespace
{
using Bytes = std::vector<uint8_t>;

// ---- PNG assembly ----------------------------------------------------------------------------

void PutBE32(Bytes& out, uint32_t v)
{
    // Appends the most significant byte first, as PNG requires: 0x00000102 becomes 00 00 01 02.
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(uint8_t(v >> s));
}

// Appends one complete chunk. The length field counts the data alone, while the CRC covers type
// and data together, which is why both are joined in body first. type must have at least four
// characters. Empty data, as for IEND, gives a 12-byte chunk.
void PutChunk(Bytes& out, const char* type, const Bytes& data)
{
    PutBE32(out, uint32_t(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PutBE32(out, uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

// The defaults describe a 1x1, 8-bit, non-interlaced RGB picture, so a test names just the fields
// that differ. Designated initializers must follow declaration order, so reordering these fields
// breaks the tests that use them.
struct PngSpec
{
    uint32_t width = 1;
    uint32_t height = 1;
    uint8_t bitDepth = 8;
    uint8_t colorType = 2;
    uint8_t interlace = 0;
    Bytes palette = {};      // PLTE
    Bytes transparency = {}; // tRNS
    uint32_t gamma = 0;      // gAMA times 100000, 0 for none
};

// raw: the filtered scanlines (each starting with its filter byte), all passes in order.
Bytes MakePng(const PngSpec& s, const Bytes& raw)
{
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes ihdr;
    PutBE32(ihdr, s.width);
    PutBE32(ihdr, s.height);
    // Completes the 13 bytes of IHDR data. The two zeros are the compression and filter methods,
    // for which PNG defines no other value.
    ihdr.insert(ihdr.end(), {s.bitDepth, s.colorType, 0, 0, s.interlace});
    PutChunk(out, "IHDR", ihdr);
    // Chunk order matters to a PNG reader: gAMA has to precede PLTE, tRNS has to follow it, and
    // these chunks have to come before IDAT.
    if (s.gamma != 0)
    {
        Bytes g;
        PutBE32(g, s.gamma);
        PutChunk(out, "gAMA", g);
    }
    if (!s.palette.empty())
        PutChunk(out, "PLTE", s.palette);
    if (!s.transparency.empty())
        PutChunk(out, "tRNS", s.transparency);
    // compressBound gives the worst-case size. compress then overwrites size with the real length,
    // and packed is trimmed to it so that the IDAT length and CRC cover just the compressed bytes.
    uLongf size = compressBound(uLong(raw.size()));
    Bytes packed(size);
    // A non-fatal check is used because gtest's ASSERT macros return without a value and so do not
    // compile in a function that returns Bytes.
    EXPECT_EQ(Z_OK, compress(packed.data(), &size, raw.data(), uLong(raw.size())));
    packed.resize(size);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    return out;
}

// Unfiltered scanlines (filter byte 0) from rows of bytes.
Bytes Scanlines(const std::vector<Bytes>& rows)
{
    Bytes raw;
    for (const Bytes& r : rows)
    {
        raw.push_back(0);
        raw.insert(raw.end(), r.begin(), r.end());
    }
    return raw;
}

// A target that records what it was asked and may refuse.
class RecordingTarget : public ImageLoadTarget
{
public:
    ImageReference PrepareImage(int width, int height, int format) override
    {
        // Counted before the refusal, so a test can tell a target that was asked and said no from
        // one that was not asked.
        ++calls;
        if (refuse)
            return ImageReference();
        return inner.PrepareImage(width, height, format);
    }
    Image image;
    // Refers to image, which is declared first so that it is already constructed when inner is
    // initialised.
    ImageTarget inner{image};
    int calls = 0;
    bool refuse = false;
};

// Pixel (x, y) of an ARGB32 image counted from the top of the picture, as A, R, G, B.
std::array<uint8_t, 4> TopDownARGB(const Image& image, int x, int y)
{
    // Stored rows run from the bottom of the picture up, so the row index is mirrored: with height
    // 2, y = 0 reads stored row 1. The step of 4 bytes is right only for a four-byte format, so
    // callers check the format first.
    const uint8_t* p = image.GetRowPtr(image.GetHeight() - 1 - y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// The three-byte counterpart of TopDownARGB, for RGB24 images.
std::array<uint8_t, 3> TopDownRGB(const Image& image, int x, int y)
{
    const uint8_t* p = image.GetRowPtr(image.GetHeight() - 1 - y) + x * 3;
    return {p[0], p[1], p[2]};
}

using ARGB = std::array<uint8_t, 4>;

TEST(PNGDecoding, ColourTypesBecomeARGB32TopRowLast)
{
    // Some expected values need working out. The 1-bit row 0xB0 is 10110000, so it reads white,
    // black, white, white, then four black. A palette entry beyond the end of tRNS is opaque, as
    // index 2 shows. A transparent grey key of 7 gives alpha 0 to that level alone. 16-bit samples
    // keep their high byte, so 0x12 0x34 becomes 0x12.
    struct Case
    {
        const char* name;
        PngSpec spec;
        std::vector<Bytes> rows;
        std::vector<ARGB> expected; // top-down, row-major
    } cases[] = {
        {"rgb",
         {.width = 3, .height = 2},
         {{255, 0, 0, 0, 255, 0, 0, 0, 255}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
         {{255, 255, 0, 0}, {255, 0, 255, 0}, {255, 0, 0, 255}, {255, 1, 2, 3}, {255, 4, 5, 6}, {255, 7, 8, 9}}},
        {"grey 1-bit",
         {.width = 8, .height = 1, .bitDepth = 1, .colorType = 0},
         {{0xB0}},
         {{255, 255, 255, 255},
          {255, 0, 0, 0},
          {255, 255, 255, 255},
          {255, 255, 255, 255},
          {255, 0, 0, 0},
          {255, 0, 0, 0},
          {255, 0, 0, 0},
          {255, 0, 0, 0}}},
        {"grey alpha",
         {.width = 2, .height = 1, .colorType = 4},
         {{10, 20, 30, 40}},
         {{20, 10, 10, 10}, {40, 30, 30, 30}}},
        {"palette with transparency",
         {.width = 4,
          .height = 1,
          .colorType = 3,
          .palette = {255, 0, 0, 0, 255, 0, 0, 0, 255},
          .transparency = {0, 128}},
         {{0, 1, 2, 1}},
         {{0, 255, 0, 0}, {128, 0, 255, 0}, {255, 0, 0, 255}, {128, 0, 255, 0}}},
        {"palette 2-bit",
         {.width = 4, .height = 1, .bitDepth = 2, .colorType = 3, .palette = {9, 8, 7, 6, 5, 4}},
         {{0x44}}, // indices 1, 0, 1, 0 from the high bits down
         {{255, 6, 5, 4}, {255, 9, 8, 7}, {255, 6, 5, 4}, {255, 9, 8, 7}}},
        {"grey with transparent key",
         {.width = 2, .height = 1, .colorType = 0, .transparency = {0, 7}},
         {{7, 8}},
         {{0, 7, 7, 7}, {255, 8, 8, 8}}},
        {"rgba 16-bit",
         {.width = 2, .height = 1, .bitDepth = 16, .colorType = 6},
         {{0x12, 0x34, 0xAB, 0xCD, 0x00, 0xFF, 0x80, 0x01, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x02, 0x7F, 0xFF}},
         {{0x80, 0x12, 0xAB, 0x00}, {0x7F, 0xFF, 0x00, 0x01}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Bytes png = MakePng(c.spec, Scanlines(c.rows));
        RecordingTarget target;
        ASSERT_TRUE(LoadPNGIntoImage(target, png.data(), png.size()));
        // Storage is requested once per picture, after its size is known, and not once per row.
        EXPECT_EQ(1, target.calls);
        ASSERT_EQ(ARGB32, target.image.GetFormat());
        ASSERT_EQ(int(c.spec.width), target.image.GetWidth());
        ASSERT_EQ(int(c.spec.height), target.image.GetHeight());
        // Turns the flat index into a position: with width 3, i = 4 is x = 1, y = 1.
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(c.expected[i], TopDownARGB(target.image, int(i % c.spec.width), int(i / c.spec.width))) << i;
    }
}

// Adam7 passes: x0, y0, dx, dy.
const int kAdam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                          {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// Encodes the same pixels once in plain row order and once in Adam7 order, and expects identical
// images.
TEST(PNGDecoding, InterlacedMatchesProgressive)
{
    // Neither side is a multiple of 8, so passes end in partial cells. With width 9 the first pass
    // holds columns 0 and 8, while the second holds column 4 alone.
    const int w = 9, h = 7;
    // The largest values are 160, 180 and 48, so nothing wraps in a byte, and x and y can be read
    // back from the colour. A misplaced pixel therefore shows.
    auto pixel = [](int x, int y) { return Bytes{uint8_t(x * 20), uint8_t(y * 30), uint8_t(x * y)}; };
    std::vector<Bytes> rows;
    for (int y = 0; y < h; ++y)
    {
        Bytes row;
        for (int x = 0; x < w; ++x)
        {
            const Bytes p = pixel(x, y);
            row.insert(row.end(), p.begin(), p.end());
        }
        rows.push_back(row);
    }
    Bytes interlaced;
    // Each pass is stored as a small picture of its own, with its rows complete before the next
    // pass begins.
    for (const auto& pass : kAdam7)
        for (int y = pass[1]; y < h; y += pass[3])
        {
            // A pass without columns contributes no scanlines at all, not even filter bytes. At
            // width 9 every pass has columns; this matters if w is reduced to 4 or less.
            if (pass[0] >= w)
                break;
            interlaced.push_back(0);
            for (int x = pass[0]; x < w; x += pass[2])
            {
                const Bytes p = pixel(x, y);
                interlaced.insert(interlaced.end(), p.begin(), p.end());
            }
        }
    const Bytes plain = MakePng({.width = w, .height = h}, Scanlines(rows));
    const Bytes adam7 = MakePng({.width = w, .height = h, .interlace = 1}, interlaced);
    Image a, b;
    ImageTarget ta(a), tb(b);
    ASSERT_TRUE(LoadPNGIntoImage(ta, plain.data(), plain.size()));
    ASSERT_TRUE(LoadPNGIntoImage(tb, adam7.data(), adam7.size()));
    EXPECT_EQ(0, std::memcmp(a.GetImageData(), b.GetImageData(), size_t(w * h * 4)));
    // Equality of the two images would also hold if both were wrong in the same way, so the pixels
    // are checked against the formula too.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const Bytes p = pixel(x, y);
            EXPECT_EQ((ARGB{255, p[0], p[1], p[2]}), TopDownARGB(b, x, y));
        }
}

TEST(PNGDecoding, GammaChunkIsAppliedForScreenGammaTwo)
{
    const Bytes levels = {0, 32, 64, 128, 192, 255};
    const PngSpec withGamma{.width = 6, .height = 1, .colorType = 0, .gamma = 45455};
    const PngSpec without{.width = 6, .height = 1, .colorType = 0};
    Image corrected, plain;
    ImageTarget tc(corrected), tp(plain);
    const Bytes a = MakePng(withGamma, Scanlines({levels}));
    const Bytes b = MakePng(without, Scanlines({levels}));
    ASSERT_TRUE(LoadPNGIntoImage(tc, a.data(), a.size()));
    ASSERT_TRUE(LoadPNGIntoImage(tp, b.data(), b.size()));
    // File gamma 0.45455 times screen gamma 2 is about 0.909, so the exponent is about 1.1. Level
    // 128 then becomes 255 * (128/255)^1.1, about 119.5.
    const double exponent = 1.0 / (0.45455 * 2.0);
    for (int i = 0; i < 6; ++i)
    {
        const double expected = 255.0 * std::pow(levels[size_t(i)] / 255.0, exponent);
        EXPECT_NEAR(expected, TopDownARGB(corrected, i, 0)[1], 1.0) << int(levels[size_t(i)]);
        // Without a gAMA chunk the levels must pass through unchanged, so this side is compared
        // exactly.
        EXPECT_EQ(levels[size_t(i)], TopDownARGB(plain, i, 0)[1]);
    }
    EXPECT_LT(TopDownARGB(corrected, 3, 0)[1], 128); // darker in the middle: the correction happened
}

TEST(PNGDecoding, RejectsGarbageShortReadsAndOversizedPictures)
{
    const PngSpec spec{.width = 4, .height = 4};
    std::vector<Bytes> rows(4, Bytes(12, 100));
    const Bytes good = MakePng(spec, Scanlines(rows));

    Bytes badCrc = good;
    // The offset skips the 8-byte signature, 8 bytes of length and type, and 13 bytes of data,
    // reaching the first CRC byte at index 29.
    badCrc[8 + 8 + 13] ^= 0xFF;                                   // IHDR's CRC
    Bytes wrongLength = MakePng(spec, Scanlines({Bytes(12, 1)})); // fewer rows than the header says

    // The cuts follow the chunk layout. IEND takes 12 bytes, so removing 12 drops exactly that
    // chunk, and removing 20 also takes the IDAT CRC and the last 4 compressed bytes. A prefix of
    // 20 bytes stops after the width in IHDR. The 5000x5000 case carries one byte of pixel data,
    // because it has to be turned down from its header.
    struct Case
    {
        const char* name;
        Bytes data;
    } cases[] = {
        {"empty", {}},
        {"garbage", Bytes(100, 0x42)},
        {"signature only", Bytes(good.begin(), good.begin() + 8)},
        {"cut in IHDR", Bytes(good.begin(), good.begin() + 20)},
        {"cut in IDAT", Bytes(good.begin(), good.end() - 20)},
        {"cut before IEND", Bytes(good.begin(), good.end() - 12)},
        {"bad CRC", badCrc},
        {"missing rows", wrongLength},
        {"too wide", MakePng({.width = 9000, .height = 1}, Scanlines({Bytes(27000, 0)}))},
        {"too many pixels", MakePng({.width = 5000, .height = 5000}, Bytes(1, 0))},
    };
    for (const Case& c : cases)
    {
        RecordingTarget target;
        EXPECT_FALSE(LoadPNGIntoImage(target, c.data.data(), c.data.size())) << c.name;
        // rfind with position 0 can match only at the start, so this is a prefix test that selects
        // "too wide" and "too many pixels".
        if (std::string(c.name).rfind("too", 0) == 0)
        {
            EXPECT_EQ(0, target.calls) << c.name << ": no storage may be asked for";
        }
    }
    RecordingTarget nothing;
    // The size claims 100 bytes, so the null pointer itself has to be noticed.
    EXPECT_FALSE(LoadPNGIntoImage(nothing, nullptr, 100));

    RecordingTarget refusing;
    // The data is valid here, so the failure comes from the empty reference that the target
    // returns. One call shows that decoding got as far as asking.
    refusing.refuse = true;
    EXPECT_FALSE(LoadPNGIntoImage(refusing, good.data(), good.size()));
    EXPECT_EQ(1, refusing.calls);

    // Control case: the same bytes load with a willing target, so the failures above are due to
    // the damage or the refusal and not to the fixture.
    RecordingTarget fine;
    EXPECT_TRUE(LoadPNGIntoImage(fine, good.data(), good.size()));
}

// ---- an independent PNG reader for what the encoder writes -----------------------------------

struct DecodedPng
{
    uint32_t width = 0, height = 0;
    uint8_t colorType = 0;
    std::vector<Bytes> rows; // top-down, unfiltered
};

// Reverses PutBE32. The casts come before the shifts because a byte of 0x80 or more would
// otherwise be shifted into the sign bit of an int. Four readable bytes are required.
uint32_t ReadBE32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Parses the chunks, inflates the joined image data and undoes the row filters without using the
// decoder under test. It handles 8-bit, non-interlaced RGB and RGBA; a colour type other than 6 is
// read as three bytes per pixel.
DecodedPng ReadPngIndependently(const Bytes& png)
{
    DecodedPng d;
    // A PNG may split its compressed stream over several IDAT chunks, so the pieces are joined
    // before inflating; a single piece need not be a valid stream.
    Bytes idat;
    // Starts after the 8-byte signature. A chunk has at least 12 bytes of length, type and CRC, so
    // the loop stops when fewer remain.
    for (size_t pos = 8; pos + 12 <= png.size();)
    {
        const uint32_t length = ReadBE32(&png[pos]);
        const std::string type(png.begin() + long(pos + 4), png.begin() + long(pos + 8));
        const uint8_t* data = &png[pos + 8];
        // The stored CRC follows the data directly and covers the four type bytes as well, hence
        // length + 4.
        EXPECT_EQ(ReadBE32(data + length), uint32_t(crc32(0, &png[pos + 4], uInt(length + 4)))) << type;
        if (type == "IHDR")
        {
            d.width = ReadBE32(data);
            d.height = ReadBE32(data + 4);
            d.colorType = data[9];
            EXPECT_EQ(8, data[8]);
        }
        else if (type == "IDAT")
            idat.insert(idat.end(), data, data + length);
        pos += 12 + length;
    }
    const int bpp = d.colorType == 6 ? 4 : 3;
    const size_t stride = d.width * size_t(bpp);
    // Each row has one filter byte in front of its pixels.
    Bytes raw((stride + 1) * d.height);
    uLongf rawSize = uLongf(raw.size());
    EXPECT_EQ(Z_OK, uncompress(raw.data(), &rawSize, idat.data(), uLong(idat.size())));
    // PNG defines the row above the first one as zeros, which lets the first row go through the
    // same code as the others.
    Bytes previous(stride, 0);
    for (uint32_t y = 0; y < d.height; ++y)
    {
        const uint8_t filter = raw[y * (stride + 1)];
        Bytes row(raw.begin() + long(y * (stride + 1) + 1), raw.begin() + long((y + 1) * (stride + 1)));
        for (size_t i = 0; i < stride; ++i)
        {
            // Here a is the same channel of the pixel to the left, b the byte above and c the byte
            // above a. Filtering is undone in place from left to right, so row[i - bpp] already
            // holds its final value when it is read. The first pixel has no left neighbour and
            // uses 0.
            const int a = i >= size_t(bpp) ? row[i - size_t(bpp)] : 0;
            const int b = previous[i];
            const int c = i >= size_t(bpp) ? previous[i - size_t(bpp)] : 0;
            int predictor = 0;
            switch (filter)
            {
            case 1:
                predictor = a;
                break;
            case 2:
                predictor = b;
                break;
            case 3:
                // The sum is formed in int, so 200 and 100 average to 150 without wrapping at 256.
                predictor = (a + b) / 2;
                break;
            case 4:
            {
                // Paeth filter: picks the neighbour closest to a + b - c, with ties going to a,
                // then b. For a = 10, b = 20, c = 12 the estimate is 18 and the distances are 8, 2
                // and 6, so b is used.
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
                break;
            }
            default:
                break;
            }
            // Filter arithmetic is modulo 256, which the cast provides: 250 + 10 gives 4.
            row[i] = uint8_t(row[i] + predictor);
        }
        d.rows.push_back(row);
        // The next row is predicted from the unfiltered bytes, so the finished row is kept and not
        // the one from the file.
        previous = row;
    }
    return d;
}

TEST(PNGEncoding, WritesRGBOrRGBAWithTheLastRowFirst)
{
    Image argb(3, 2, ARGB32);
    // Two rows of three pixels in A, R, G, B order. The row holding 1 to 9 is stored first, is
    // therefore the bottom of the picture, and has to come out as the last PNG row with alpha
    // moved to the end.
    const uint8_t pixels[24] = {255, 1,  2,  3,  128, 4,  5,  6,  0,   7,  8,  9,
                                255, 10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18};
    std::memcpy(argb.GetImageData(), pixels, sizeof(pixels));
    Bytes png;
    ASSERT_TRUE(ConvertImageToPNGBuffer(argb, png));
    DecodedPng d = ReadPngIndependently(png);
    EXPECT_EQ(6, d.colorType);
    ASSERT_EQ(2u, d.rows.size());
    EXPECT_EQ((Bytes{10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18, 255}), d.rows[0]);
    EXPECT_EQ((Bytes{1, 2, 3, 255, 4, 5, 6, 128, 7, 8, 9, 0}), d.rows[1]);

    // Decoding what was encoded restores the image.
    Image back;
    ImageTarget target(back);
    ASSERT_TRUE(LoadPNGIntoImage(target, png.data(), png.size()));
    // Encoder and decoder each reverse the row order, so a round trip must give the stored bytes
    // back in place, including the varied alpha.
    EXPECT_EQ(0, std::memcmp(pixels, back.GetImageData(), sizeof(pixels)));

    // RGBA rows are written as they stand, read through their row pitch.
    uint8_t padded[2 * 12] = {1, 2, 3, 4, 5, 6, 7, 8, 99, 99, 99, 99, 9, 10, 11, 12, 13, 14, 15, 16, 99, 99, 99, 99};
    // The pitch is 12 bytes while two pixels fill 8. A 99 in the decoded rows would mean that
    // padding was taken for pixels.
    ASSERT_TRUE(ConvertImageToPNGBuffer(ImageReference(2, 2, 12, RGBA32, padded), png));
    d = ReadPngIndependently(png);
    EXPECT_EQ(6, d.colorType);
    ASSERT_EQ(2u, d.rows.size());
    EXPECT_EQ((Bytes{9, 10, 11, 12, 13, 14, 15, 16}), d.rows[0]);
    EXPECT_EQ((Bytes{1, 2, 3, 4, 5, 6, 7, 8}), d.rows[1]);

    Image rgb565(2, 1, RGB565);
    // Full five-bit red widens to 31 << 3 = 248 and full six-bit green to 63 << 2 = 252, so the
    // low bits are filled with zeros and not stretched to 255. The format has no alpha, hence
    // colour type 2.
    const uint16_t words[2] = {0xF800, 0x07E0};
    std::memcpy(rgb565.GetImageData(), words, 4);
    ASSERT_TRUE(ConvertImageToPNGBuffer(rgb565, png));
    d = ReadPngIndependently(png);
    EXPECT_EQ(2, d.colorType);
    EXPECT_EQ((Bytes{248, 0, 0, 0, 252, 0}), d.rows[0]);

    EXPECT_FALSE(ConvertImageToPNGBuffer(ImageReference(), png));
    // The buffer still held the previous picture, so a failed conversion must clear it as well as
    // return false.
    EXPECT_TRUE(png.empty());
}

TEST(PNGEncoding, WritesAFile)
{
    Image image(2, 2, RGB24);
    std::memset(image.GetImageData(), 77, 12);
    const std::string path = MakeTestTempDir("image-png") + "/shot.png";
    ASSERT_TRUE(ConvertImageToPNGFile(image, path));
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const Bytes written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(2u, ReadPngIndependently(written).rows.size());
    EXPECT_FALSE(ConvertImageToPNGFile(image, "/nonexistent-folder/for/sure/shot.png"));
}

// ---- JPEG ------------------------------------------------------------------------------------

Bytes EncodeJpeg(int width, int height, int components, J_COLOR_SPACE space, const Bytes& pixels)
{
    // Compresses tightly packed rows, top row first, and returns the whole JPEG. With the
    // library's standard error handler a fatal error exits the process, so arguments that libjpeg
    // rejects would end the test program instead of failing one test.
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    // The error handler is installed before the compressor is created, because creation already
    // reports problems through it.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // A null pointer and zero size make the library allocate the output buffer itself. The caller
    // then owns it and frees it below.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    // The defaults depend on in_color_space, so that is set first. Quality and sampling factors
    // follow, since this call would overwrite them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    // Sampling of 1x1 stores each component at full resolution. The usual subsampling of colour
    // would blur it across neighbouring pixels and spoil the comparison with the source.
    for (int i = 0; i < cinfo.num_components; ++i)
        cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        // The library advances next_scanline with each row written, so it serves as both loop
        // counter and row index.
        JSAMPROW row = const_cast<uint8_t*>(&pixels[size_t(cinfo.next_scanline) * size_t(width * components)]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // Copied only after jpeg_finish_compress, which flushes the remaining data and sets the final
    // pointer and size.
    Bytes result(out, out + size);
    jpeg_destroy_compress(&cinfo);
    free(out);
    return result;
}

// The simplest use of the library: decode to RGB, rows top-down.
Bytes DecodeJpegPlainly(const Bytes& jpeg, int* width, int* height)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    // jpeg_read_header picks a default output colour space, so the override has to come after it
    // and before decompression starts.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    *width = int(cinfo.output_width);
    *height = int(cinfo.output_height);
    // The output size is available only once decompression has started, so the buffer is allocated
    // here, at three bytes per pixel.
    Bytes out(size_t(*width) * size_t(*height) * 3);
    while (cinfo.output_scanline < cinfo.output_height)
    {
        JSAMPROW row = &out[size_t(cinfo.output_scanline) * size_t(*width) * 3];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return out;
}

// 16x16 colour quadrants, top-down: red, green / blue, white.
Bytes Quadrants()
{
    Bytes p(16 * 16 * 3);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            uint8_t* q = &p[size_t((y * 16 + x) * 3)];
            // Numbers the quadrants row by row: x = 10, y = 3 gives 0 * 2 + 1 = 1, green. The
            // 8-pixel quadrants coincide with JPEG's 8x8 blocks, so each block has one flat colour
            // and loses little in compression.
            const int quadrant = (y / 8) * 2 + x / 8;
            const uint8_t colors[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
            std::memcpy(q, colors[quadrant], 3);
        }
    return p;
}

TEST(JPEGDecoding, ColourPictureIsRGBTopRowLast)
{
    const Bytes source = Quadrants();
    const Bytes jpeg = EncodeJpeg(16, 16, 3, JCS_RGB, source);
    RecordingTarget target;
    ASSERT_TRUE(LoadJPEGIntoImage(target, jpeg.data(), jpeg.size()));
    ASSERT_EQ(RGB24, target.image.GetFormat());
    int w = 0, h = 0;
    const Bytes reference = DecodeJpegPlainly(jpeg, &w, &h);
    ASSERT_EQ(16, w);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const auto got = TopDownRGB(target.image, x, y);
            const uint8_t* ref = &reference[size_t((y * 16 + x) * 3)];
            // Must equal the plain decode exactly. The looser check against the source, within 8
            // levels, shows that the fixture itself holds the intended colours.
            ASSERT_EQ((std::array<uint8_t, 3>{ref[0], ref[1], ref[2]}), got) << x << "," << y;
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(source[size_t((y * 16 + x) * 3 + c)], got[size_t(c)], 8) << x << "," << y;
        }
}

TEST(JPEGDecoding, GreyBecomesEqualChannels)
{
    // Levels rise in steps of 4 up to 63 * 4 = 252, so they fit in a byte and each pixel has its
    // own value.
    Bytes grey(8 * 8);
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = uint8_t(i * 4);
    const Bytes jpeg = EncodeJpeg(8, 8, 1, JCS_GRAYSCALE, grey);
    Image image;
    ImageTarget target(image);
    ASSERT_TRUE(LoadJPEGIntoImage(target, jpeg.data(), jpeg.size()));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const auto p = TopDownRGB(image, x, y);
            EXPECT_EQ(p[0], p[1]);
            EXPECT_EQ(p[0], p[2]);
            EXPECT_NEAR(grey[size_t(y * 8 + x)], p[0], 3);
        }
}

TEST(JPEGDecoding, DataThatEndsEarlyStillGivesThePicture)
{
    const Bytes good = EncodeJpeg(16, 16, 3, JCS_RGB, Quadrants());
    Image whole;
    ImageTarget wholeTarget(whole);
    ASSERT_TRUE(LoadJPEGIntoImage(wholeTarget, good.data(), good.size()));
    // Without its end marker the picture is complete; cut inside the scan it is finished
    // from what there is, at its full size.
    for (size_t keep : {good.size() - 2, good.size() - 12})
    {
        // A fresh image for each length, so that a size left over from an earlier load cannot
        // satisfy the checks.
        Image image;
        ImageTarget target(image);
        ASSERT_TRUE(LoadJPEGIntoImage(target, good.data(), keep)) << keep;
        ASSERT_EQ(16, image.GetWidth());
        ASSERT_EQ(16, image.GetHeight());
    }
    Image unmarked;
    ImageTarget unmarkedTarget(unmarked);
    ASSERT_TRUE(LoadJPEGIntoImage(unmarkedTarget, good.data(), good.size() - 2));
    // Steps of 5 visit 0, 5, 10 and 15 in both directions, which reaches all four quadrants.
    for (int y = 0; y < 16; y += 5)
        for (int x = 0; x < 16; x += 5)
            EXPECT_EQ(TopDownRGB(whole, x, y), TopDownRGB(unmarked, x, y)) << x << "," << y;
}

TEST(JPEGDecoding, RejectsCMYKGarbageAndOversizedPictures)
{
    const Bytes good = EncodeJpeg(16, 16, 3, JCS_RGB, Quadrants());
    Bytes corrupt = good;
    // The first 20 bytes, the start marker and the JFIF segment, stay intact, so the data still
    // looks like a JPEG and fails in the tables that follow.
    for (size_t i = 20; i < 200 && i < corrupt.size(); ++i)
        corrupt[i] = 0xFF;
    struct Case
    {
        const char* name;
        Bytes data;
    } cases[] = {
        {"cmyk", EncodeJpeg(8, 8, 4, JCS_CMYK, Bytes(8 * 8 * 4, 100))},
        {"marker only", Bytes{0xFF, 0xD8, 0xFF, 0xD9}},
        {"corrupt header", corrupt},
        {"garbage", Bytes(64, 0x42)},
        {"too wide", EncodeJpeg(9000, 8, 1, JCS_GRAYSCALE, Bytes(9000 * 8, 50))},
    };
    for (const Case& c : cases)
    {
        RecordingTarget target;
        EXPECT_FALSE(LoadJPEGIntoImage(target, c.data.data(), c.data.size())) << c.name;
        if (std::string(c.name) == "too wide")
        {
            // An oversized picture has to be turned down from its header, before storage is
            // requested.
            EXPECT_EQ(0, target.calls);
        }
    }
    RecordingTarget refusing;
    refusing.refuse = true;
    EXPECT_FALSE(LoadJPEGIntoImage(refusing, good.data(), good.size()));
}

TEST(ImageLoading, TriesJPEGThenPNGAndReportsGarbage)
{
    // One image receives several loads in a row, so the changes of format and size show that each
    // success replaces the earlier picture.
    Image image;
    ImageTarget target(image);
    const Bytes jpeg = EncodeJpeg(16, 16, 3, JCS_RGB, Quadrants());
    ASSERT_TRUE(LoadImageFromMemory(target, jpeg.data(), jpeg.size()));
    EXPECT_EQ(RGB24, image.GetFormat());

    const Bytes png = MakePng({.width = 2, .height = 2}, Scanlines({Bytes(6, 1), Bytes(6, 2)}));
    ASSERT_TRUE(LoadImageFromMemory(target, png.data(), png.size()));
    EXPECT_EQ(ARGB32, image.GetFormat());
    EXPECT_EQ(2, image.GetWidth());

    const Bytes garbage(40, 0x11);
    EXPECT_FALSE(LoadImageFromMemory(target, garbage.data(), garbage.size()));
    EXPECT_FALSE(LoadImageFromMemory(target, nullptr, 0));
    // The pointer is valid but the size is 0, the opposite of a null pointer with a size.
    EXPECT_FALSE(LoadImageFromMemory(target, garbage.data(), 0));
    const Bytes cmyk = EncodeJpeg(8, 8, 4, JCS_CMYK, Bytes(8 * 8 * 4, 100));
    // A valid JPEG with an unsupported colour model must fail as a whole: the JPEG decoder refuses
    // it and the PNG attempt cannot read it.
    EXPECT_FALSE(LoadImageFromMemory(target, cmyk.data(), cmyk.size()));

    // The fallback picture: a red question mark on white, stored bottom row first.
    ASSERT_TRUE(WriteMissingImagePicture(target));
    ASSERT_EQ(RGB24, image.GetFormat());
    ASSERT_EQ(8, image.GetWidth());
    // One letter per pixel of the top and bottom rows, W for white and R for red.
    const char* top = "WWRRRRWW";
    const char* bottom = "WWWRRWWW";
    for (int x = 0; x < 8; ++x)
    {
        const auto t = TopDownRGB(image, x, 0);
        const auto b = TopDownRGB(image, x, 7);
        // Red and white both have 255 in the red channel, so green tells them apart: 0 for red,
        // 255 for white.
        EXPECT_EQ(top[x] == 'R' ? 0 : 255, t[1]) << x;
        EXPECT_EQ(bottom[x] == 'R' ? 0 : 255, b[1]) << x;
        EXPECT_EQ(255, t[0]);
    }
    // The 192 bytes are 8 * 8 pixels of 3 bytes, compared in stored order and without flipping.
    EXPECT_EQ(0, std::memcmp(image.GetImageData(), kMissingImagePicture.data(), 192));
}
} // namespace
