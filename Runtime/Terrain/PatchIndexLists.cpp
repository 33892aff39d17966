/*
 * Builds the indices that draw a patch of 17 x 17 vertices for each edge mask and caches them as
 * triangle strips. On a slot's first use, Get has BuildTriangles write a triangle list, turns it
 * into one strip with Stripify and keeps a 16-bit copy. BuildTriangles tiles the patch from parts
 * that must meet without overlap: runs along stitched edges, corner pieces from a table, and plain
 * quads for the rest. StaticInitialize has to run before Get can cache anything, and StaticDestroy
 * ends the life of the index pointers Get has handed out.
 */
#include "Runtime/Terrain/PatchIndexLists.h"

#include "Runtime/Meshes/TriangleStrips.h"
#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/Utilities/RuntimeInitialize.h"

#include <cstddef>
#include <algorithm>

namespace
{
struct GridTriangle
{
    int ax, az, bx, bz, cx, cz;
};

// Position (1, 3) becomes vertex 17 * 1 + 3 = 20. The largest, (16, 16), is 288, so Get can narrow
// the indices to 16 bits.
void Emit(std::vector<uint32_t>& out, const GridTriangle& t)
{
    out.push_back(uint32_t(17 * t.ax + t.az));
    out.push_back(uint32_t(17 * t.bx + t.bz));
    out.push_back(uint32_t(17 * t.cx + t.cz));
}

// Covers the one-quad-wide band along a stitched edge from 2 to 14; the ends belong to the corner
// table. The triangle on the outer edge spans two grid steps: for bit 0 and k = 2 it joins (0, 2),
// (0, 4) and (1, 3), leaving out (0, 3), which the coarser neighbour does not have.
void EmitStitchedEdge(std::vector<uint32_t>& out, int bit)
{
    for (int k = 2; k <= 12; k += 2)
    {
        switch (bit)
        {
        case 0:
            Emit(out, {1, k, 0, k, 1, k + 1});
            Emit(out, {0, k, 0, k + 2, 1, k + 1});
            Emit(out, {0, k + 2, 1, k + 2, 1, k + 1});
            break;
        case 1:
            Emit(out, {15, k, 15, k + 1, 16, k});
            Emit(out, {16, k, 15, k + 1, 16, k + 2});
            Emit(out, {16, k + 2, 15, k + 1, 15, k + 2});
            break;
        case 2:
            Emit(out, {k, 16, k + 1, 15, k, 15});
            Emit(out, {k + 1, 15, k, 16, k + 2, 16});
            Emit(out, {k + 2, 16, k + 2, 15, k + 1, 15});
            break;
        default:
            Emit(out, {k, 0, k, 1, k + 1, 1});
            Emit(out, {k + 1, 1, k + 2, 0, k, 0});
            Emit(out, {k + 2, 0, k + 1, 1, k + 2, 1});
            break;
        }
    }
}

// Corner c: [both stitched, first full & second stitched, first stitched & second full].
// Each variant lists its triangles; unused rows are zero-length.
struct CornerVariant
{
    int count;
    GridTriangle triangles[4];
};

const CornerVariant kCorners[4][3] = {
    {{4, {{0, 14, 1, 15, 1, 14}, {1, 15, 2, 16, 2, 15}, {0, 16, 1, 15, 0, 14}, {2, 16, 1, 15, 0, 16}}},
     {3, {{0, 16, 1, 15, 0, 15}, {1, 15, 2, 16, 2, 15}, {2, 16, 1, 15, 0, 16}, {}}},
     {3, {{1, 15, 1, 14, 0, 14}, {0, 16, 1, 15, 0, 14}, {1, 15, 0, 16, 1, 16}, {}}}},
    {{4, {{15, 15, 16, 14, 15, 14}, {14, 16, 15, 15, 14, 15}, {15, 15, 16, 16, 16, 14}, {15, 15, 14, 16, 16, 16}}},
     {3, {{15, 15, 16, 16, 16, 15}, {14, 16, 15, 15, 14, 15}, {15, 15, 14, 16, 16, 16}, {}}},
     {3, {{15, 14, 15, 15, 16, 14}, {15, 15, 16, 16, 16, 14}, {16, 16, 15, 15, 15, 16}, {}}}},
    {{4, {{1, 1, 0, 2, 1, 2}, {2, 0, 1, 1, 2, 1}, {1, 1, 0, 0, 0, 2}, {1, 1, 2, 0, 0, 0}}},
     {3, {{1, 1, 0, 0, 0, 1}, {2, 0, 1, 1, 2, 1}, {1, 1, 2, 0, 0, 0}, {}}},
     {3, {{1, 2, 1, 1, 0, 2}, {1, 1, 0, 0, 0, 2}, {0, 0, 1, 1, 1, 0}, {}}}},
    {{4, {{16, 2, 15, 1, 15, 2}, {15, 1, 14, 0, 14, 1}, {16, 0, 15, 1, 16, 2}, {14, 0, 15, 1, 16, 0}}},
     {3, {{16, 0, 15, 1, 16, 1}, {15, 1, 14, 0, 14, 1}, {14, 0, 15, 1, 16, 0}, {}}},
     {3, {{15, 1, 15, 2, 16, 2}, {16, 0, 15, 1, 16, 2}, {15, 1, 16, 0, 15, 0}, {}}}},
};
// The two edge bits of each corner: first, second.
const int kCornerEdges[4][2] = {{0, 2}, {1, 2}, {0, 3}, {1, 3}};

PatchIndexLists::Slot* s_Slots[16] = {};

// The slots come with the engine's start-up and go at its clean-up.
[[maybe_unused]] void* const s_SlotsRegistration = RegisterRuntimeInitializeAndCleanup(
    &s_Slots, &PatchIndexLists::StaticInitialize, &PatchIndexLists::StaticDestroy);
} // namespace

void PatchIndexLists::BuildTriangles(int mask, std::vector<uint32_t>& out)
{
    out.clear();
    out.reserve(1734);
    mask &= 15;
    for (int bit = 0; bit < 4; ++bit)
        if ((mask & (1 << bit)) == 0)
            EmitStitchedEdge(out, bit);
    // With mask 14 only the edge x = 0 is stitched: corners 0 and 2 take variant 2, while corners
    // 1 and 3 are skipped because the quad loops below reach them.
    for (int corner = 0; corner < 4; ++corner)
    {
        const bool firstFull = (mask & (1 << kCornerEdges[corner][0])) != 0;
        const bool secondFull = (mask & (1 << kCornerEdges[corner][1])) != 0;
        if (firstFull && secondFull)
            continue;
        const int variant = !firstFull && !secondFull ? 0 : (firstFull ? 1 : 2);
        const CornerVariant& v = kCorners[corner][variant];
        for (int i = 0; i < v.count; ++i)
            Emit(out, v.triangles[i]);
    }
    // A stitched side gives up its outer row or column of quads to the pieces above. Mask 15
    // leaves 16 x 16 quads, which make 1536 indices; mask 0 leaves 14 x 14.
    const int x0 = (mask & 1) ? 0 : 1;
    const int x1 = (mask & 2) ? 16 : 15;
    const int z0 = (mask & 8) ? 0 : 1;
    const int z1 = (mask & 4) ? 16 : 15;
    for (int z = z0; z < z1; ++z)
        for (int x = x0; x < x1; ++x)
        {
            Emit(out, {x, z, x, z + 1, x + 1, z + 1});
            Emit(out, {x, z, x + 1, z + 1, x + 1, z});
        }
}

void PatchIndexLists::StaticInitialize()
{
    // Only null slots are filled, so a repeated call keeps the strips already built.
    for (Slot*& slot : s_Slots)
        if (slot == nullptr)
            slot = ZZ_NEW(Slot, kMemDefault){0, nullptr};
}

void PatchIndexLists::StaticDestroy()
{
    for (Slot*& slot : s_Slots)
    {
        if (slot == nullptr)
            continue;
        if (slot->indices != nullptr)
            ZZ_FREE(kMemVertexData, slot->indices);
        ZZ_DELETE(slot, kMemDefault);
        // A null slot makes Get return an empty strip after clean-up and lets StaticInitialize
        // fill it again.
        slot = nullptr;
    }
}

// The Slot is returned by value, but its indices still belong to the cache, so callers must not
// free them.
PatchIndexLists::Slot PatchIndexLists::Get(int mask)
{
    Slot* slot = s_Slots[size_t(mask & 15)];
    if (slot == nullptr)
        return Slot{0, nullptr};
    if (slot->indices != nullptr)
        return *slot;
    std::vector<uint32_t> triangles;
    BuildTriangles(mask, triangles);
    // Stripify leaves the strip empty unless one strip covers every triangle.
    std::vector<uint32_t> strip;
    Stripify(triangles.data(), int(triangles.size()), strip);
    // Room for at least one index is requested even for an empty strip, so that indices is set and
    // the test above counts the slot as built instead of stripifying again on the next call.
    auto* indices = static_cast<uint16_t*>(ZZ_MALLOC(kMemVertexData, std::max<size_t>(strip.size(), 1) * sizeof(uint16_t)));
    for (size_t i = 0; i < strip.size(); ++i)
        indices[i] = uint16_t(strip[i]);
    slot->indices = indices;
    slot->count = int32_t(strip.size());
    return *slot;
}
