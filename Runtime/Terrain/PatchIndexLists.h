#pragma once
// The sixteen index strips of a terrain patch, one per edge mask: bit 0 the edge x = 0,
// bit 1 x = 16, bit 2 z = 16, bit 3 z = 0; a set bit is a full-resolution edge, a clear
// bit an edge stitched to a neighbour drawn one level coarser. Vertex (x, z) of the
// 17 x 17 grid is 17 * x + z. Built on first request and kept until shut-down; filled
// from the thread that draws terrain patches (no lock).

#include <cstdint>
#include <vector>

namespace PatchIndexLists
{
// One slot of the cache: the strip's 16-bit indices and their count (null and 0 until built).
struct Slot
{
    int32_t count;
    uint16_t* indices;
};

// The sixteen slots, made empty at the engine's start-up (a runtime initialise callback);
// the strips go with them at its clean-up.
void StaticInitialize();
void StaticDestroy();

// The strip for mask & 15, built on first request; empty when no single strip covers the
// patch, or before start-up.
Slot Get(int mask);
// The triangle list the strip is built from: whole patch covered once, same winding.
void BuildTriangles(int mask, std::vector<uint32_t>& out);
} // namespace PatchIndexLists
