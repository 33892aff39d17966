#pragma once
// The sixteen index strips of a terrain patch, one per edge mask: bit 0 the edge x = 0,
// bit 1 x = 16, bit 2 z = 16, bit 3 z = 0; a set bit is a full-resolution edge, a clear
// bit an edge stitched to a neighbour drawn one level coarser. Vertex (x, z) of the
// 17 x 17 grid is 17 * x + z. Built on first request and kept for the process; filled
// from the thread that draws terrain patches (no lock).

#include <cstdint>
#include <vector>

namespace PatchIndexLists
{
struct Strip
{
    const uint16_t* indices;
    int count;
    bool isStrip; // false: a triangle list (the strip builder could not make one strip)
};

// The strip for mask & 15; the plain triangle list when no single strip covers it.
Strip Get(int mask);
// The triangle list the strip is built from: whole patch covered once, same winding.
void BuildTriangles(int mask, std::vector<uint32_t>& out);
} // namespace PatchIndexLists
