#include "platform/substance/PvrtcEncoder.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace substance
{
namespace
{
// A block colour as the format widens it: red, green and blue of 5 bits, alpha of 4.
struct PvrtcColour
{
    int r, g, b, a;
};

bool IsPowerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

int Quantize(int value, int bits)
{
    const int top = (1 << bits) - 1;
    return std::clamp(int(std::lround(value * top / 255.0)), 0, top);
}

// The 15 (colour A) or 16 (colour B) bits of a colour, opaque when its alpha is full.
uint32_t PackColour(const uint8_t* c, bool colourA)
{
    if (c[3] >= 0xF8)
    {
        const uint32_t blue = colourA ? uint32_t(Quantize(c[2], 4)) << 1 : uint32_t(Quantize(c[2], 5));
        return 0x8000u | (uint32_t(Quantize(c[0], 5)) << 10) | (uint32_t(Quantize(c[1], 5)) << 5) | blue;
    }
    const uint32_t blue = colourA ? uint32_t(Quantize(c[2], 3)) << 1 : uint32_t(Quantize(c[2], 4));
    return (uint32_t(Quantize(c[3], 3)) << 12) | (uint32_t(Quantize(c[0], 4)) << 8) |
           (uint32_t(Quantize(c[1], 4)) << 4) | blue;
}

// How the format widens packed colour bits (colour A with its lowest bit cleared).
PvrtcColour WidenColour(uint32_t bits, bool colourA)
{
    PvrtcColour c;
    if (bits & 0x8000)
    {
        c.r = int((bits >> 10) & 31);
        c.g = int((bits >> 5) & 31);
        c.b = int(bits & 31);
        c.a = 15;
        if (colourA)
            c.b |= c.b >> 4;
        return c;
    }
    c.a = int((bits >> 12) & 7) << 1;
    const int r4 = int((bits >> 8) & 15);
    const int g4 = int((bits >> 4) & 15);
    c.r = (r4 << 1) | (r4 >> 3);
    c.g = (g4 << 1) | (g4 >> 3);
    c.b = int(bits & 15) << 1;
    c.b |= c.b >> (colourA ? 3 : 4);
    return c;
}

// The colour at offset (u, v) from the top-left of four block centres (p, q above; r, s
// below), to 8 bits, as the 4 bits-per-pixel decoding blends it.
void BlendCorners(const PvrtcColour& p, const PvrtcColour& q, const PvrtcColour& r, const PvrtcColour& s, int u, int v,
                  int out[4])
{
    const int cp[4] = {p.r, p.g, p.b, p.a};
    const int cq[4] = {q.r, q.g, q.b, q.a};
    const int cr[4] = {r.r, r.g, r.b, r.a};
    const int cs[4] = {s.r, s.g, s.b, s.a};
    for (int ch = 0; ch < 4; ++ch)
    {
        const int top = cp[ch] * 4 + u * (cq[ch] - cp[ch]);
        const int bottom = cr[ch] * 4 + u * (cs[ch] - cr[ch]);
        int value = top * 4 + v * (bottom - top);
        if (ch < 3)
            value >>= 1;
        value += ch < 3 ? value >> 5 : value >> 4;
        out[ch] = value;
    }
}

int TwiddledBlock(int bx, int by, int nx, int ny)
{
    int bits = 0;
    while ((2 << bits) <= std::min(nx, ny))
        ++bits;
    int index = 0;
    for (int k = 0; k < bits; ++k)
        index |= (((by >> k) & 1) << (2 * k)) | (((bx >> k) & 1) << (2 * k + 1));
    const int high = nx > ny ? (bx >> bits) : (by >> bits);
    return index | (high << (2 * bits));
}

int Distance(const uint8_t* a, const uint8_t* b)
{
    int sum = 0;
    for (int ch = 0; ch < 4; ++ch)
        sum += (int(a[ch]) - int(b[ch])) * (int(a[ch]) - int(b[ch]));
    return sum;
}

int Brightness(const uint8_t* c)
{
    return int(c[0]) + int(c[1]) + int(c[2]) + int(c[3]);
}

void StoreLE32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
} // namespace

size_t PvrtcByteCount(int width, int height)
{
    return size_t(std::max(width, 8)) * size_t(std::max(height, 8)) / 2;
}

bool EncodePvrtc4(const uint8_t* rgba, int width, int height, uint8_t* out)
{
    if (rgba == nullptr || out == nullptr || !IsPowerOfTwo(width) || !IsPowerOfTwo(height))
        return false;
    const int w = std::max(width, 8);
    const int h = std::max(height, 8);
    const int nx = w / 4;
    const int ny = h / 4;
    // Encoded coordinates wrap around the image, which repeats to fill 8 x 8.
    const auto pixel = [&](int x, int y)
    {
        const int sx = (x & (w - 1)) % width;
        const int sy = (y & (h - 1)) % height;
        return rgba + (size_t(sy) * size_t(width) + size_t(sx)) * 4;
    };

    std::vector<PvrtcColour> colourA(size_t(nx) * size_t(ny));
    std::vector<PvrtcColour> colourB(colourA.size());
    std::vector<uint32_t> colourBits(colourA.size());
    std::vector<uint32_t> modulation(colourA.size(), 0);
    for (int by = 0; by < ny; ++by)
        for (int bx = 0; bx < nx; ++bx)
        {
            // A block's colours reach the pixels within half a block of its centre on either
            // side (the image wraps): their extremes, the darker as colour A.
            int mean[4] = {0, 0, 0, 0};
            for (int i = 0; i < 64; ++i)
                for (int ch = 0; ch < 4; ++ch)
                    mean[ch] += pixel(bx * 4 - 2 + (i & 7), by * 4 - 2 + (i >> 3))[ch];
            const uint8_t centre[4] = {uint8_t(mean[0] / 64), uint8_t(mean[1] / 64), uint8_t(mean[2] / 64),
                                       uint8_t(mean[3] / 64)};
            const uint8_t* first = centre;
            for (int i = 0; i < 64; ++i)
                if (const uint8_t* p = pixel(bx * 4 - 2 + (i & 7), by * 4 - 2 + (i >> 3));
                    Distance(p, centre) > Distance(first, centre))
                    first = p;
            const uint8_t* second = first;
            for (int i = 0; i < 64; ++i)
                if (const uint8_t* p = pixel(bx * 4 - 2 + (i & 7), by * 4 - 2 + (i >> 3));
                    Distance(p, first) > Distance(second, first))
                    second = p;
            if (Brightness(first) > Brightness(second))
                std::swap(first, second);
            const uint32_t a = PackColour(first, true) & 0xFFFE;
            const uint32_t b = PackColour(second, false);
            const size_t block = size_t(by) * size_t(nx) + size_t(bx);
            colourBits[block] = (b << 16) | a; // mode bit 0: the four standard weights
            colourA[block] = WidenColour(a, true);
            colourB[block] = WidenColour(b, false);
        }

    static const int kWeights[4] = {0, 3, 5, 8};
    for (int y = 0; y < h; ++y)
    {
        const int top = ((y - 2) & (h - 1)) / 4;
        const int bottom = (top + 1) % ny;
        const int v = ((y & 3) | ((~y & 2) << 1)) - 2;
        for (int x = 0; x < w; ++x)
        {
            const int left = ((x - 2) & (w - 1)) / 4;
            const int right = (left + 1) % nx;
            const int u = ((x & 3) | ((~x & 2) << 1)) - 2;
            const size_t p = size_t(top) * size_t(nx) + size_t(left), q = size_t(top) * size_t(nx) + size_t(right);
            const size_t r = size_t(bottom) * size_t(nx) + size_t(left),
                         s = size_t(bottom) * size_t(nx) + size_t(right);
            int a[4], b[4];
            BlendCorners(colourA[p], colourA[q], colourA[r], colourA[s], u, v, a);
            BlendCorners(colourB[p], colourB[q], colourB[r], colourB[s], u, v, b);
            const uint8_t* source = pixel(x, y);
            int best = 0;
            int bestError = -1;
            for (int m = 0; m < 4; ++m)
            {
                int error = 0;
                for (int ch = 0; ch < 4; ++ch)
                {
                    const int decoded = (a[ch] * 8 + kWeights[m] * (b[ch] - a[ch])) >> 3;
                    error += (decoded - int(source[ch])) * (decoded - int(source[ch]));
                }
                if (bestError < 0 || error < bestError)
                {
                    bestError = error;
                    best = m;
                }
            }
            modulation[size_t(y / 4) * size_t(nx) + size_t(x / 4)] |= uint32_t(best) << (2 * ((y & 3) * 4 + (x & 3)));
        }
    }
    for (int by = 0; by < ny; ++by)
        for (int bx = 0; bx < nx; ++bx)
        {
            const size_t block = size_t(by) * size_t(nx) + size_t(bx);
            uint8_t* target = out + size_t(TwiddledBlock(bx, by, nx, ny)) * 8;
            StoreLE32(target, modulation[block]);
            StoreLE32(target + 4, colourBits[block]);
        }
    return true;
}
} // namespace substance
