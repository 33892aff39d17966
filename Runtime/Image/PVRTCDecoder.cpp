/*
 * Decodes PVRTC data, 2 or 4 bits per pixel, to bytes in the order red, green, blue, alpha. For
 * each pixel it finds the four blocks whose centres surround it, blends their A and B colours
 * separately by position, then mixes the two results by the pixel's own modulation weight. The
 * four blocks are unpacked into one BlockGroup, reused while neighbouring pixels need the same
 * four. Blocks wrap round at the picture's edges, and the masks doing this need width and height
 * to be powers of two.
 */
#include "Runtime/Image/PVRTCDecoder.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace
{
struct PvrColor
{
    int r, g, b, a; // 5, 5, 5 and 4 bits
};

PvrColor UnpackColor(uint32_t bits, bool isColorA)
{
    PvrColor c;
    if (bits & 0x8000)
    {
        c.r = int((bits >> 10) & 31);
        c.g = int((bits >> 5) & 31);
        c.b = int(bits & 31);
        c.a = 15;
        // Colour A arrives with its lowest bit cleared, as that bit is the block's mode flag, so
        // its blue has one bit less; the top bit is copied down to fill it, turning 30 into 31.
        if (isColorA)
            c.b |= c.b >> 4;
    }
    else
    {
        c.a = int((bits >> 12) & 7) << 1;
        const int r4 = int((bits >> 8) & 15), g4 = int((bits >> 4) & 15);
        c.r = (r4 << 1) | (r4 >> 3);
        c.g = (g4 << 1) | (g4 >> 3);
        c.b = int(bits & 15) << 1;
        c.b |= c.b >> (isColorA ? 3 : 4);
    }
    return c;
}

int Log2(int v)
{
    int n = 0;
    while ((1 << (n + 1)) <= v)
        ++n;
    return n;
}

int TwiddleIndex(int bx, int by, int nx, int ny)
{
    // Bits of y take the even places and bits of x the odd ones, up to the shorter side; the rest
    // of the longer axis goes on top. In an 8 x 2 grid, block (5, 1) gives 3 from the interleaved
    // bits plus (5 >> 1) << 2 = 8, so 11.
    const int bits = Log2(std::min(nx, ny));
    int index = 0;
    for (int k = 0; k < bits; ++k)
        index |= (((by >> k) & 1) << (2 * k)) | (((bx >> k) & 1) << (2 * k + 1));
    const int high = nx > ny ? (bx >> bits) : (by >> bits);
    return index | (high << (2 * bits));
}

uint32_t ReadLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// In eighths of the way from colour A to colour B.
const int kWeights4[4] = {0, 3, 5, 8};
const int kWeightsPunch[4] = {0, 4, 4, 8};

// The unpacked 2 x 2 block group around a pixel: colours and one modulation weight per pixel,
// the group laid out as a grid of 2 block widths by 2 block heights with P at the origin.
struct BlockGroup
{
    // No block index is negative, so the first pixel finds no match and unpacks its group.
    int blocks[4] = {-1, -1, -1, -1}; // P, Q, R, S
    PvrColor colorA[4];
    PvrColor colorB[4];
    int weight[8][16]; // [gy][gx]
    bool punch[8][16];
};

void UnpackGroup(BlockGroup& g, const uint8_t* src, const int blocks[4], bool twoBpp)
{
    const int bw = twoBpp ? 8 : 4;
    const int bh = 4;
    std::memcpy(g.blocks, blocks, sizeof(g.blocks));
    int stored[8][16];   // 2bpp interpolated mode: -1 marks a pixel to fill from neighbours
    int fillMode[8][16]; // 0 four neighbours, 1 left/right, 2 up/down
    for (int q = 0; q < 4; ++q)
    {
        const uint8_t* block = src + ptrdiff_t(blocks[q]) * 8;
        uint32_t modulation = ReadLE32(block);
        const uint32_t colors = ReadLE32(block + 4);
        g.colorA[q] = UnpackColor(colors & 0xFFFE, true);
        g.colorB[q] = UnpackColor(colors >> 16, false);
        const bool modeFlag = (colors & 1) != 0;
        const int ox = (q & 1) * bw, oy = (q >> 1) * bh;
        if (!twoBpp)
        {
            for (int i = 0; i < 16; ++i)
            {
                const int v = int((modulation >> (2 * i)) & 3);
                const int gx = ox + (i & 3), gy = oy + (i >> 2);
                g.weight[gy][gx] = modeFlag ? kWeightsPunch[v] : kWeights4[v];
                g.punch[gy][gx] = modeFlag && v == 2;
                stored[gy][gx] = g.weight[gy][gx];
            }
            continue;
        }
        if (!modeFlag)
        {
            for (int i = 0; i < 32; ++i)
            {
                const int gx = ox + (i & 7), gy = oy + (i >> 3);
                g.weight[gy][gx] = ((modulation >> i) & 1) ? 8 : 0;
                g.punch[gy][gx] = false;
                stored[gy][gx] = g.weight[gy][gx];
            }
            continue;
        }
        int mode = 0;
        // Bit 0 doubles as a flag here: when set, bit 20 picks the direction of the fill and gets
        // its value back from bit 21. Bit 0 is then copied from bit 1, so the first weight can
        // only be 0 or 8.
        if (modulation & 1)
        {
            mode = (modulation & (1u << 20)) ? 2 : 1;
            modulation = (modulation & ~(1u << 20)) | (((modulation >> 21) & 1) << 20);
        }
        modulation = (modulation & ~1u) | ((modulation >> 1) & 1);
        int k = 0;
        for (int y = 0; y < bh; ++y)
            for (int x = 0; x < bw; ++x)
            {
                const int gx = ox + x, gy = oy + y;
                g.punch[gy][gx] = false;
                fillMode[gy][gx] = mode;
                if (((x ^ y) & 1) == 0)
                {
                    stored[gy][gx] = kWeights4[(modulation >> (2 * k)) & 3];
                    ++k;
                }
                else
                    stored[gy][gx] = -1;
                g.weight[gy][gx] = stored[gy][gx];
            }
    }
    if (!twoBpp)
        return;
    // Pixels a decode reads lie at gx 4..11, gy 2..5, so their neighbours stay inside the group.
    for (int gy = 1; gy < 2 * bh - 1; ++gy)
        for (int gx = 1; gx < 2 * bw - 1; ++gx)
        {
            if (stored[gy][gx] >= 0)
                continue;
            // Block sizes are even, so the chequered pattern runs on across block edges and the
            // four neighbours of a marked pixel hold real weights, even when the next block uses
            // another mode.
            const int up = stored[gy - 1][gx], down = stored[gy + 1][gx];
            const int left = stored[gy][gx - 1], right = stored[gy][gx + 1];
            switch (fillMode[gy][gx])
            {
            case 1:
                g.weight[gy][gx] = (left + right + 1) / 2;
                break;
            case 2:
                g.weight[gy][gx] = (up + down + 1) / 2;
                break;
            default:
                g.weight[gy][gx] = (up + down + left + right + 2) / 4;
                break;
            }
        }
}

// Bilinear blend of one colour over the four block centres, to 8 bits.
void InterpolateColor(const PvrColor c[4], int u, int v, bool twoBpp, int out[4])
{
    const int s = twoBpp ? 8 : 4;
    const int p[4] = {c[0].r, c[0].g, c[0].b, c[0].a};
    const int q[4] = {c[1].r, c[1].g, c[1].b, c[1].a};
    const int r[4] = {c[2].r, c[2].g, c[2].b, c[2].a};
    const int t[4] = {c[3].r, c[3].g, c[3].b, c[3].a};
    for (int ch = 0; ch < 4; ++ch)
    {
        const int top = p[ch] * s + u * (q[ch] - p[ch]);
        const int bottom = r[ch] * s + u * (t[ch] - r[ch]);
        // The position weights add up to 16 or 32. At 4 bits per pixel a full 31 becomes 496,
        // halved to 248, and adding 248 >> 5 = 7 gives 255; full alpha 15 becomes 240 + 15 = 255.
        int value = top * 4 + v * (bottom - top);
        if (twoBpp)
            value = ch < 3 ? value >> 2 : value >> 1;
        else if (ch < 3)
            value >>= 1;
        value += ch < 3 ? value >> 5 : value >> 4;
        out[ch] = value;
    }
}
} // namespace

void DecodePVRTCImage(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight,
                      bool twoBitsPerPixel)
{
    if (width <= 0 || height <= 0)
        return;
    const int bw = twoBitsPerPixel ? 8 : 4;
    // At least two blocks each way, so even the smallest picture reads four blocks, 32 bytes, of
    // src.
    const int nx = std::max(width / bw, 2);
    const int ny = std::max(height / 4, 2);
    BlockGroup group;
    const int half = bw / 2;
    for (int y = 0; y < height && y < dstHeight; ++y)
    {
        const int top = ((y - 2) & (height - 1)) / 4;
        const int bottom = (top + 1) & (ny - 1);
        // Distance from the upper block's centre row: rows 0, 1, 2, 3 give v = 2, 3, 0, 1.
        const int v = ((y & 3) | ((~y & 2) << 1)) - 2;
        for (int x = 0; x < width && x < dstWidth; ++x)
        {
            // Left of the first block centre the group wraps: with width 8 at 4 bits per pixel, x
            // = 0 gives (-2 & 7) / 4 = 1, so the left block is 1 and the right one 0.
            const int left = ((x - half) & (width - 1)) / bw;
            const int right = (left + 1) & (nx - 1);
            const int blocks[4] = {TwiddleIndex(left, top, nx, ny), TwiddleIndex(right, top, nx, ny),
                                   TwiddleIndex(left, bottom, nx, ny), TwiddleIndex(right, bottom, nx, ny)};
            if (std::memcmp(blocks, group.blocks, sizeof(blocks)) != 0)
                UnpackGroup(group, src, blocks, twoBitsPerPixel);
            const int u = twoBitsPerPixel ? ((x & 7) | ((~x & 4) << 1)) - 4 : ((x & 3) | ((~x & 2) << 1)) - 2;
            int a[4], b[4];
            InterpolateColor(group.colorA, u, v, twoBitsPerPixel, a);
            InterpolateColor(group.colorB, u, v, twoBitsPerPixel, b);
            const int gx = u + half, gy = v + 2;
            const int m = group.weight[gy][gx];
            uint8_t* out = dst + (ptrdiff_t(y) * dstWidth + x) * 4;
            // From 0 to 255 with m = 3 this gives 765 >> 3 = 95; m = 8 gives exactly b.
            for (int ch = 0; ch < 4; ++ch)
                out[ch] = uint8_t((a[ch] * 8 + m * (b[ch] - a[ch])) >> 3);
            // Clears alpha only; the blended colour stays.
            if (group.punch[gy][gx])
                out[3] = 0;
        }
    }
}
