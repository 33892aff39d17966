/*
 * Decodes ETC2 colour blocks and EAC alpha blocks into 8-bit pixels. The image functions pass a
 * kind to DecodeImage, which decodes block by block into scratch arrays and copies the visible
 * pixels out. DecodeETC2ColorBlock loads a block as one 64-bit number, works out its mode and
 * hands over to that mode's decoder. All modes but the planar one look up each pixel through
 * PixelIndex. Bit positions throughout count from the lowest bit of that big-endian number.
 */
#include "Runtime/Image/ETC2Decoder.h"

#include <algorithm>
#include <cstddef>

namespace
{
// ETC1 intensity modifiers: the positive pair of each table (the negatives mirror them).
const int kEtcModifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
// T- and H-mode distances.
const int kEtcDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
// EAC modifier tables.
const int kEacModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8}};

// The first byte of the block lands in bits 63 to 56, whatever the host's byte order.
uint64_t ReadBigEndian64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}

uint32_t Bits(uint64_t w, int low, int count)
{
    return uint32_t((w >> low) & ((uint64_t(1) << count) - 1));
}

uint8_t Clamp255(int v)
{
    return uint8_t(std::clamp(v, 0, 255));
}

// Repeats the four bits, so 10 becomes 170 and 15 becomes 255.
int Extend4(uint32_t v)
{
    return int(v * 17);
}

// Refills the low bits from the top ones: 16 becomes 128 + 4 = 132, and 31 becomes 255.
int Extend5(uint32_t v)
{
    return int((v << 3) | (v >> 2));
}

// Two's complement in three bits: 3 stays 3, 4 becomes -4 and 7 becomes -1.
int SignExtend3(uint32_t v)
{
    return (v & 4) ? int(v) - 8 : int(v);
}

// The 2-bit index of pixel (x, y): column-major position, MSB in the upper half-word.
int PixelIndex(uint64_t w, int x, int y)
{
    // Pixel (1, 2) has position 6, so its index comes from bits 22 and 6.
    const int i = x * 4 + y;
    return int(((w >> (16 + i)) & 1) << 1 | ((w >> i) & 1));
}

// The four colours a pixel index can select in T and H mode. Entries may lie outside 0..255,
// because WritePaintColors clamps them on output.
struct Paint
{
    int c[4][3];
};

void SetRGB(int out[3], int r, int g, int b)
{
    out[0] = r;
    out[1] = g;
    out[2] = b;
}

// Writes alpha without a null check, so it may only be reached with punch-through, where the
// caller has to supply the array.
void WriteTransparent(uint8_t colors[16][3], uint8_t* alpha, int p)
{
    colors[p][0] = colors[p][1] = colors[p][2] = 0;
    alpha[p] = 0;
}

// Splits the block into two halves, each with its own base colour and modifier table; a pixel is
// its half's base plus one modifier added equally to red, green and blue.
void DecodeIndividualOrDifferential(uint64_t w, bool differential, bool punchThrough, bool opaque,
                                    uint8_t colors[16][3], uint8_t* alpha)
{
    int base[2][3];
    if (differential)
    {
        for (int c = 0; c < 3; ++c)
        {
            const uint32_t b5 = Bits(w, 59 - 8 * c, 5);
            const int d = SignExtend3(Bits(w, 56 - 8 * c, 3));
            base[0][c] = Extend5(b5);
            // The sum stays within 0..31 because DecodeETC2ColorBlock sends blocks with an
            // out-of-range sum to the other modes. A base of 10 with delta -2 gives 82 for the
            // first half and 66 for the second.
            base[1][c] = Extend5(uint32_t(int(b5) + d));
        }
    }
    else
    {
        for (int c = 0; c < 3; ++c)
        {
            base[0][c] = Extend4(Bits(w, 60 - 8 * c, 4));
            base[1][c] = Extend4(Bits(w, 56 - 8 * c, 4));
        }
    }
    const int table[2] = {int(Bits(w, 37, 3)), int(Bits(w, 34, 3))};
    const bool flip = Bits(w, 32, 1) != 0;
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            const int p = y * 4 + x;
            // With flip set the halves are top and bottom, otherwise left and right.
            const int sub = flip ? (y >= 2) : (x >= 2);
            const int index = PixelIndex(w, x, y);
            if (punchThrough && !opaque && index == 2)
            {
                WriteTransparent(colors, alpha, p);
                continue;
            }
            // The low index bit picks the small or large modifier and the high bit negates it:
            // table 0 gives 2, 8, -2 and -8 for indices 0 to 3.
            int modifier = kEtcModifiers[table[sub]][index & 1];
            if (index & 2)
                modifier = -modifier;
            // In a block that is not opaque, index 0 means the plain base colour, and index 2 has
            // already been taken for transparent. Table 0 then leaves 0, 8 and -8 for indices 0, 1
            // and 3.
            if (punchThrough && !opaque && index == 0)
                modifier = 0;
            for (int c = 0; c < 3; ++c)
                colors[p][c] = Clamp255(base[sub][c] + modifier);
            if (alpha)
                alpha[p] = 255;
        }
    }
}

void WritePaintColors(uint64_t w, const Paint& paint, bool punchThrough, bool opaque, uint8_t colors[16][3],
                      uint8_t* alpha)
{
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            const int p = y * 4 + x;
            const int index = PixelIndex(w, x, y);
            if (punchThrough && !opaque && index == 2)
            {
                WriteTransparent(colors, alpha, p);
                continue;
            }
            for (int c = 0; c < 3; ++c)
                colors[p][c] = Clamp255(paint.c[index][c]);
            if (alpha)
                alpha[p] = 255;
        }
    }
}

// One colour stands alone and the second appears three times: brighter, plain and darker by the
// distance. The first red value is stored in two pieces around bit 58, since that bit and bits 63
// to 61 serve to push the red sum out of range, which is what marks this mode.
void DecodeTMode(uint64_t w, bool punchThrough, bool opaque, uint8_t colors[16][3], uint8_t* alpha)
{
    const int r1 = Extend4((Bits(w, 59, 2) << 2) | Bits(w, 56, 2));
    const int g1 = Extend4(Bits(w, 52, 4));
    const int b1 = Extend4(Bits(w, 48, 4));
    const int r2 = Extend4(Bits(w, 44, 4));
    const int g2 = Extend4(Bits(w, 40, 4));
    const int b2 = Extend4(Bits(w, 36, 4));
    // Stored bits 2 and 1 form index 5, a distance of 32.
    const int d = kEtcDistances[(Bits(w, 34, 2) << 1) | Bits(w, 32, 1)];
    Paint paint;
    SetRGB(paint.c[0], r1, g1, b1);
    SetRGB(paint.c[1], r2 + d, g2 + d, b2 + d);
    SetRGB(paint.c[2], r2, g2, b2);
    SetRGB(paint.c[3], r2 - d, g2 - d, b2 - d);
    WritePaintColors(w, paint, punchThrough, opaque, colors, alpha);
}

// Both colours appear twice, once brighter and once darker by the same distance. The first
// colour's green and blue are stored in pieces because the bits between them are needed to force
// the green sum out of range while red stays in range.
void DecodeHMode(uint64_t w, bool punchThrough, bool opaque, uint8_t colors[16][3], uint8_t* alpha)
{
    const uint32_t r1 = Bits(w, 59, 4);
    const uint32_t g1 = (Bits(w, 56, 3) << 1) | Bits(w, 52, 1);
    const uint32_t b1 = (Bits(w, 51, 1) << 3) | Bits(w, 47, 3);
    const uint32_t r2 = Bits(w, 43, 4);
    const uint32_t g2 = Bits(w, 39, 4);
    const uint32_t b2 = Bits(w, 35, 4);
    // The lowest bit of the distance index is not stored but follows from which colour is larger
    // as a 12-bit number. Swapping the two colours can therefore change the distance as well. With
    // stored bits 1 and 0 and the first colour not smaller, the index is 5 and the distance 32.
    const uint32_t order = ((r1 << 8) | (g1 << 4) | b1) >= ((r2 << 8) | (g2 << 4) | b2) ? 1 : 0;
    const int d = kEtcDistances[(Bits(w, 34, 1) << 2) | (Bits(w, 32, 1) << 1) | order];
    Paint paint;
    SetRGB(paint.c[0], Extend4(r1) + d, Extend4(g1) + d, Extend4(b1) + d);
    SetRGB(paint.c[1], Extend4(r1) - d, Extend4(g1) - d, Extend4(b1) - d);
    SetRGB(paint.c[2], Extend4(r2) + d, Extend4(g2) + d, Extend4(b2) + d);
    SetRGB(paint.c[3], Extend4(r2) - d, Extend4(g2) - d, Extend4(b2) - d);
    WritePaintColors(w, paint, punchThrough, opaque, colors, alpha);
}

// Same bit repetition for six bits: 32 becomes 130 and 63 becomes 255.
int Extend6(uint32_t v)
{
    return int((v << 2) | (v >> 4));
}

int Extend7(uint32_t v)
{
    return int((v << 1) | (v >> 6));
}

// Blends three corner colours into a smooth gradient, with no pixel indices at all. The bits that
// would hold them store colour, so there is no transparent pixel and alpha, when asked for, is 255
// throughout.
void DecodePlanarMode(uint64_t w, uint8_t colors[16][3], uint8_t* alpha)
{
    const int ro = Extend6(Bits(w, 57, 6));
    const int go = Extend7((Bits(w, 56, 1) << 6) | Bits(w, 49, 6));
    const int bo = Extend6((Bits(w, 48, 1) << 5) | (Bits(w, 43, 2) << 3) | Bits(w, 39, 3));
    const int rh = Extend6((Bits(w, 34, 5) << 1) | Bits(w, 32, 1));
    const int gh = Extend7(Bits(w, 25, 7));
    const int bh = Extend6(Bits(w, 19, 6));
    const int rv = Extend6(Bits(w, 13, 6));
    const int gv = Extend7(Bits(w, 6, 7));
    const int bv = Extend6(Bits(w, 0, 6));
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            const int p = y * 4 + x;
            // The second and third colours belong to x = 4 and y = 4, just outside the block, so
            // they are never reached exactly along an edge. Adding 2 rounds to nearest: from 0 to
            // 100, x = 1 gives 25 and x = 3 gives 75. Far corners can overshoot; 0 with 255 in
            // both directions gives 383 at (3, 3), hence the clamp.
            colors[p][0] = Clamp255((x * (rh - ro) + y * (rv - ro) + 4 * ro + 2) >> 2);
            colors[p][1] = Clamp255((x * (gh - go) + y * (gv - go) + 4 * go + 2) >> 2);
            colors[p][2] = Clamp255((x * (bh - bo) + y * (bv - bo) + 4 * bo + 2) >> 2);
            if (alpha)
                alpha[p] = 255;
        }
    }
}

enum class EtcImageKind
{
    kRGB,
    kRGBA1,
    kRGBA8,
};

// Reads every block that width and height call for and moves the source on even when the block is
// clipped, so a smaller destination does not shift later blocks. dstWidth also serves as the row
// pitch, four bytes per pixel with no padding.
void DecodeImage(EtcImageKind kind, uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth,
                 int dstHeight)
{
    const int blocksX = (width + 3) / 4;
    const int blocksY = (height + 3) / 4;
    const int blockBytes = kind == EtcImageKind::kRGBA8 ? 16 : 8;
    uint8_t colors[16][3];
    uint8_t alpha[16];
    for (int by = 0; by < blocksY; ++by)
    {
        for (int bx = 0; bx < blocksX; ++bx, src += blockBytes)
        {
            switch (kind)
            {
            case EtcImageKind::kRGB:
                DecodeETC2ColorBlock(src, colors, nullptr, false);
                // The colour decoder was given no alpha array here, so the opaque values are
                // filled in separately.
                std::fill(alpha, alpha + 16, uint8_t(255));
                break;
            case EtcImageKind::kRGBA1:
                DecodeETC2ColorBlock(src, colors, alpha, true);
                break;
            case EtcImageKind::kRGBA8:
                // The alpha block comes first in each 16-byte pair and the colour block follows
                // it.
                DecodeEACAlphaBlock(src, alpha);
                DecodeETC2ColorBlock(src + 8, colors, nullptr, false);
                break;
            }
            for (int y = 0; y < 4; ++y)
            {
                const int py = by * 4 + y;
                if (py >= dstHeight)
                    break;
                for (int x = 0; x < 4; ++x)
                {
                    const int px = bx * 4 + x;
                    if (px >= dstWidth)
                        break;
                    uint8_t* out = dst + (ptrdiff_t(py) * dstWidth + px) * 4;
                    const int p = y * 4 + x;
                    out[0] = colors[p][0];
                    out[1] = colors[p][1];
                    out[2] = colors[p][2];
                    out[3] = alpha[p];
                }
            }
        }
    }
}
} // namespace

// T, H and planar modes have no flag of their own; they are recognised by a base plus delta that
// leaves 0..31. The order of the tests matters: red is checked first, so a red sum of 30 + 3 = 33
// selects T mode whatever green and blue do. The individual mode has no deltas and must be split
// off before the sums are formed.
void DecodeETC2ColorBlock(const uint8_t* block, uint8_t colors[16][3], uint8_t* alpha, bool punchThrough)
{
    const uint64_t w = ReadBigEndian64(block);
    const bool diffBit = Bits(w, 33, 1) != 0;
    // With punch-through the differential bit is the opaque bit and the individual mode does not exist.
    const bool opaque = punchThrough ? diffBit : true;
    if (!punchThrough && !diffBit)
    {
        DecodeIndividualOrDifferential(w, false, false, true, colors, alpha);
        return;
    }
    const int r = int(Bits(w, 59, 5)) + SignExtend3(Bits(w, 56, 3));
    const int g = int(Bits(w, 51, 5)) + SignExtend3(Bits(w, 48, 3));
    const int b = int(Bits(w, 43, 5)) + SignExtend3(Bits(w, 40, 3));
    if (r < 0 || r > 31)
        DecodeTMode(w, punchThrough, opaque, colors, alpha);
    else if (g < 0 || g > 31)
        DecodeHMode(w, punchThrough, opaque, colors, alpha);
    else if (b < 0 || b > 31)
        DecodePlanarMode(w, colors, alpha);
    else
        DecodeIndividualOrDifferential(w, true, punchThrough, opaque, colors, alpha);
}

// Each value is the base plus the multiplier times a table entry, clamped. Base 100, multiplier 2
// and table 0 give 70 for index 3 and 128 for index 7. A multiplier of 0 makes the whole block
// equal to the base.
void DecodeEACAlphaBlock(const uint8_t* block, uint8_t alpha[16])
{
    const uint64_t w = ReadBigEndian64(block);
    const int base = int(Bits(w, 56, 8));
    const int multiplier = int(Bits(w, 52, 4));
    const int* modifiers = kEacModifiers[Bits(w, 48, 4)];
    for (int i = 0; i < 16; ++i)
    {
        const int x = i / 4, y = i % 4; // the standard's column-major pixel order
        // Indices run from the top of the lower 48 bits downwards: pixel 0 uses bits 47 to 45, and
        // i = 5, which is (1, 1), uses bits 32 to 30.
        alpha[y * 4 + x] = Clamp255(base + multiplier * modifiers[Bits(w, 45 - 3 * i, 3)]);
    }
}

void DecodeETC2RGBImage(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight)
{
    DecodeImage(EtcImageKind::kRGB, dst, src, width, height, dstWidth, dstHeight);
}

// Alpha is either 0 or 255 and is part of the colour block, so the source is no larger than for
// plain RGB.
void DecodeETC2RGBA1Image(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight)
{
    DecodeImage(EtcImageKind::kRGBA1, dst, src, width, height, dstWidth, dstHeight);
}

// The source needs 16 bytes per block, twice that of the other two kinds.
void DecodeETC2RGBA8Image(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight)
{
    DecodeImage(EtcImageKind::kRGBA8, dst, src, width, height, dstWidth, dstHeight);
}
