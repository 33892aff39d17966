/*
 * Expands 16-bit triangle strips into lists. One walker decides which triangles exist and how they
 * wind, and counting, writing and appending all go through it, so a buffer sized by the count fits
 * what is written.
 */
#include "Runtime/Meshes/TriangleStrips.h"

#include <cstddef>

namespace
{
// Lengths below 3 emit nothing. The parity is that of the position, so dropped triangles count
// too: 0 1 2 3 3 gives (0, 1, 2) and (2, 1, 3), then drops (2, 3, 3).
template <class Emit> void ForEachStripTriangle(const uint16_t* strip, int length, Emit emit)
{
    for (int i = 0; i + 2 < length; ++i)
    {
        const uint16_t a = strip[i], b = strip[i + 1], c = strip[i + 2];
        if (a == b || a == c || b == c)
            continue;
        if ((i & 1) == 0)
            emit(a, b, c);
        else
            emit(b, a, c);
    }
}
} // namespace

int CountStripTriangles(const uint16_t* strip, int length)
{
    int count = 0;
    ForEachStripTriangle(strip, length, [&](uint16_t, uint16_t, uint16_t) { ++count; });
    return count;
}

void StripToTriangles(const uint16_t* strip, int length, uint32_t* dest)
{
    ForEachStripTriangle(strip, length,
                         [&](uint16_t a, uint16_t b, uint16_t c)
                         {
                             *dest++ = a;
                             *dest++ = b;
                             *dest++ = c;
                         });
}

void StripToTriangles16(const uint16_t* strip, int length, uint16_t* dest)
{
    ForEachStripTriangle(strip, length,
                         [&](uint16_t a, uint16_t b, uint16_t c)
                         {
                             *dest++ = a;
                             *dest++ = b;
                             *dest++ = c;
                         });
}

void AppendStripAsTriangles(const uint16_t* strip, int length, std::vector<uint32_t>& out)
{
    // The old size is taken before the resize, so existing indices stay in front.
    const size_t start = out.size();
    out.resize(start + size_t(CountStripTriangles(strip, length)) * 3);
    StripToTriangles(strip, length, out.data() + start);
}
