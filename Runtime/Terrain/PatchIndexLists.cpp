#include "Runtime/Terrain/PatchIndexLists.h"

#include "Runtime/Meshes/TriangleStrips.h"

#include <array>
#include <cstddef>

namespace
{
struct GridTriangle
{
    int ax, az, bx, bz, cx, cz;
};

void Emit(std::vector<uint32_t>& out, const GridTriangle& t)
{
    out.push_back(uint32_t(17 * t.ax + t.az));
    out.push_back(uint32_t(17 * t.bx + t.bz));
    out.push_back(uint32_t(17 * t.cx + t.cz));
}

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

struct Slot
{
    bool built = false;
    bool isStrip = false;
    std::vector<uint16_t> indices;
};

std::array<Slot, 16>& Slots()
{
    static std::array<Slot, 16> slots;
    return slots;
}
} // namespace

void PatchIndexLists::BuildTriangles(int mask, std::vector<uint32_t>& out)
{
    out.clear();
    out.reserve(1734);
    mask &= 15;
    for (int bit = 0; bit < 4; ++bit)
        if ((mask & (1 << bit)) == 0)
            EmitStitchedEdge(out, bit);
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

PatchIndexLists::Strip PatchIndexLists::Get(int mask)
{
    Slot& slot = Slots()[size_t(mask & 15)];
    if (!slot.built)
    {
        std::vector<uint32_t> triangles;
        BuildTriangles(mask, triangles);
        std::vector<uint32_t> strip;
        // An empty strip would draw nothing: keep the triangle list instead.
        slot.isStrip = Stripify(triangles.data(), int(triangles.size()), strip);
        if (slot.isStrip)
            slot.indices.assign(strip.begin(), strip.end());
        else
            slot.indices.assign(triangles.begin(), triangles.end());
        slot.built = true;
    }
    return Strip{slot.indices.data(), int(slot.indices.size()), slot.isStrip};
}
