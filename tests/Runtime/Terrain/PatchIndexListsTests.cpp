// The stitched index lists of a patch: coverage, winding, stitched edges and the cache.
#include "Runtime/Meshes/TriangleStrips.h"
#include "Runtime/Terrain/PatchIndexLists.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Twice the signed area of a triangle in grid units (x, z from index 17 * x + z).
int DoubleArea(uint32_t a, uint32_t b, uint32_t c)
{
    // Each step in x skips 17 vertices, so index 37 decodes to x = 2, z = 3.
    const int ax = int(a / 17), az = int(a % 17);
    const int bx = int(b / 17), bz = int(b % 17);
    const int cx = int(c / 17), cz = int(c % 17);
    return (bx - ax) * (cz - az) - (bz - az) * (cx - ax);
}

std::set<uint32_t> Referenced(const std::vector<uint32_t>& triangles)
{
    return std::set<uint32_t>(triangles.begin(), triangles.end());
}
} // namespace

TEST(PatchIndexLists, EveryMaskCoversThePatchOnceWithOneWinding)
{
    // A mask has one bit per patch edge: set keeps all 17 vertices of the edge, clear stitches it
    // to a coarser neighbour.
    for (int mask = 0; mask < 16; ++mask)
    {
        std::vector<uint32_t> triangles;
        PatchIndexLists::BuildTriangles(mask, triangles);
        ASSERT_EQ(triangles.size() % 3, 0U);
        int total = 0;
        for (size_t i = 0; i < triangles.size(); i += 3)
        {
            const int area = DoubleArea(triangles[i], triangles[i + 1], triangles[i + 2]);
            // The interior quads' winding: negative in this (x, z) convention.
            EXPECT_LT(area, 0) << "mask " << mask << " triangle " << i / 3;
            total += area;
        }
        // Doubled, the 16 x 16 quads cover 512. With every triangle wound alike nothing cancels,
        // so a lone gap or overlap would shift the sum.
        EXPECT_EQ(total, -2 * 256) << "mask " << mask;
        if (mask == 15)
        {
            // 16 * 16 quads of two triangles, three indices each.
            EXPECT_EQ(triangles.size(), 1536U);
        }
        if (mask == 0)
        {
            // Each stitched edge drops its 8 odd vertices and with them 8 triangles: 512 - 4 * 8 =
            // 480.
            EXPECT_EQ(triangles.size() / 3, 480U);
        }
    }
}

TEST(PatchIndexLists, StitchedEdgesSkipTheirOddVertices)
{
    struct Edge
    {
        int bit;
        uint32_t (*vertex)(int k);
    };
    // Bits 0 to 3 stand for the edges x = 0, x = 16, z = 16 and z = 0; k walks along the edge.
    const Edge edges[] = {{0, [](int k) { return uint32_t(k); }},
                          {1, [](int k) { return uint32_t(17 * 16 + k); }},
                          {2, [](int k) { return uint32_t(17 * k + 16); }},
                          {3, [](int k) { return uint32_t(17 * k); }}};
    for (const Edge& edge : edges)
    {
        std::vector<uint32_t> triangles;
        // Clears just the tested bit, so bit 2 gives mask 11. The corners k = 0 and 16 are even
        // and stay in use.
        PatchIndexLists::BuildTriangles(15 & ~(1 << edge.bit), triangles);
        const std::set<uint32_t> used = Referenced(triangles);
        for (int k = 0; k <= 16; ++k)
            EXPECT_EQ(used.count(edge.vertex(k)), k % 2 == 0 ? 1U : 0U) << "bit " << edge.bit << " k " << k;
        // The opposite full edges keep every vertex.
        PatchIndexLists::BuildTriangles(15, triangles);
        const std::set<uint32_t> all = Referenced(triangles);
        EXPECT_EQ(all.size(), 289U);
    }
}

TEST(PatchIndexLists, StripsMatchTheirTriangleListsAndAreCached)
{
    for (int mask = 0; mask < 16; ++mask)
    {
        const PatchIndexLists::Slot strip = PatchIndexLists::Get(mask);
        ASSERT_GT(strip.count, 0) << "mask " << mask;
        std::vector<uint32_t> fromStrip;
        // The sum alone is compared here, so zero-area triangles joining parts of a strip would
        // not disturb it.
        AppendStripAsTriangles(strip.indices, strip.count, fromStrip);
        int total = 0;
        for (size_t i = 0; i < fromStrip.size(); i += 3)
            total += DoubleArea(fromStrip[i], fromStrip[i + 1], fromStrip[i + 2]);
        EXPECT_EQ(total, -2 * 256) << "mask " << mask;
    }
    const PatchIndexLists::Slot a = PatchIndexLists::Get(1);
    // 17 has the same low four bits as 1, and the equal pointers show that both calls share one
    // stored list.
    const PatchIndexLists::Slot b = PatchIndexLists::Get(17);
    EXPECT_EQ(a.indices, b.indices);
    EXPECT_EQ(a.count, b.count);
}
