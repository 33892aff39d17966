// Strips to triangles and triangles to one strip.
#include "Runtime/Meshes/StripBuilder.h"
#include "Runtime/Meshes/TriangleStrips.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <tuple>

namespace
{
using Triangle = std::tuple<uint32_t, uint32_t, uint32_t>;

// Rotated so that the smallest index comes first (same winding).
Triangle Canonical(uint32_t a, uint32_t b, uint32_t c)
{
    // The strict comparisons rotate without mirroring: (2, 0, 1) becomes (0, 1, 2), while (0, 2,
    // 1) stays as it is, so a flipped triangle still compares unequal.
    if (b < a && b < c)
        return {b, c, a};
    if (c < a && c < b)
        return {c, a, b};
    return {a, b, c};
}

std::multiset<Triangle> TrianglesOfStrip(const std::vector<uint32_t>& strip)
{
    // The strip reader takes 16-bit indices, so a test strip must stay below 65536; the grid below
    // has 21 x 21 = 441 vertices.
    std::vector<uint16_t> s(strip.begin(), strip.end());
    std::vector<uint32_t> out;
    AppendStripAsTriangles(s.data(), int(s.size()), out);
    std::multiset<Triangle> result;
    for (size_t i = 0; i + 2 < out.size(); i += 3)
        result.insert(Canonical(out[i], out[i + 1], out[i + 2]));
    return result;
}
} // namespace

TEST(TriangleStrips, StripsBecomeTrianglesWithConsistentWinding)
{
    struct Case
    {
        std::vector<uint16_t> strip;
        std::vector<uint32_t> triangles;
    };
    // Each second triangle of a strip is read with two indices swapped: 0 1 2 3 gives (0, 1, 2)
    // and then (2, 1, 3). In 0 1 1 2 3 the first two windows repeat an index and are dropped, but
    // they still count for parity, so (1, 2, 3) sits at even position 2 and is not swapped.
    const Case cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        {{0, 1, 1, 2, 3}, {1, 2, 3}},
        {{5, 0, 1, 2}, {5, 0, 1, 1, 0, 2}},
        {{0, 1}, {}},
    };
    for (const Case& c : cases)
    {
        // The leading 42 shows that the triangles are appended after what the vector already
        // holds.
        std::vector<uint32_t> out = {42};
        AppendStripAsTriangles(c.strip.data(), int(c.strip.size()), out);
        EXPECT_EQ(std::vector<uint32_t>(out.begin() + 1, out.end()), c.triangles);
        EXPECT_EQ(CountStripTriangles(c.strip.data(), int(c.strip.size())) * 3, int(c.triangles.size()));
        // This variant writes through a bare pointer, so the buffer must have its full size
        // beforehand.
        std::vector<uint16_t> out16(c.triangles.size());
        StripToTriangles16(c.strip.data(), int(c.strip.size()), out16.data());
        EXPECT_EQ(std::vector<uint32_t>(out16.begin(), out16.end()), c.triangles);
    }
}

TEST(TriangleStrips, StripifyKnownCases)
{
    struct Case
    {
        std::vector<uint32_t> triangles;
        std::vector<uint32_t> strip;
    };
    // The strip may start at another corner but must keep the winding. In the third case the joint
    // 1 1 5 5 5 puts (5, 3, 4) at even position 6; with one 5 fewer it would be read flipped.
    const Case cases[] = {
        {{0, 1, 2}, {2, 0, 1}},
        {{0, 1, 2, 2, 1, 3}, {3, 2, 1, 0}},
        {{0, 1, 2, 3, 4, 5}, {2, 0, 1, 1, 5, 5, 5, 3, 4}},
        {{0, 1}, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint32_t> out = {99};
        EXPECT_TRUE(Stripify(c.triangles.data(), int(c.triangles.size()), out));
        EXPECT_EQ(out, c.strip);
    }
}

TEST(TriangleStrips, StripifyRefusesNonManifoldAndEmptyInput)
{
    // Edge 0-1 belongs to all three triangles, which makes the mesh non-manifold.
    const uint32_t fan[9] = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    std::vector<uint32_t> out = {1};
    EXPECT_FALSE(Stripify(fan, 9, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(Stripify(fan, 0, out));
}

TEST(TriangleStrips, StripifiedGridKeepsEveryTriangleAndItsWinding)
{
    // A grid of quads, each split into two triangles, with random holes.
    std::mt19937 random(7);
    const uint32_t n = 20;
    std::vector<uint32_t> triangles;
    for (uint32_t y = 0; y < n; ++y)
        for (uint32_t x = 0; x < n; ++x)
        {
            if (random() % 7 == 0)
                continue;
            // A row has n + 1 = 21 vertices, so the quad at x = 1, y = 1 has the corners 22, 23,
            // 43 and 44.
            const uint32_t a = y * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            triangles.insert(triangles.end(), {a, b, d, a, d, c});
        }
    std::vector<uint32_t> strip;
    ASSERT_TRUE(Stripify(triangles.data(), int(triangles.size()), strip));
    std::multiset<Triangle> expected;
    for (size_t i = 0; i < triangles.size(); i += 3)
        expected.insert(Canonical(triangles[i], triangles[i + 1], triangles[i + 2]));
    // A strip visits triangles in its own order and rotation, hence the comparison of canonical
    // multisets.
    EXPECT_EQ(TrianglesOfStrip(strip), expected);
    EXPECT_LT(strip.size(), triangles.size()) << "a strip of a connected grid is shorter than the list";
}

TEST(TriangleStrips, RankSorterIsStableAcrossSuccessiveKeys)
{
    const uint32_t a[5] = {1, 0, 1, 0, 2};
    const uint32_t b[5] = {5, 5, 4, 4, 4};
    RankSorter sorter;
    sorter.Sort(a, 5, false);
    // The first sort leaves 1 3 0 2 4. Ties in b keep that order: 3 2 4 for key 4, then 1 0 for
    // key 5.
    const uint32_t* order = sorter.Sort(b, 5, false);
    EXPECT_EQ(std::vector<uint32_t>(order, order + 5), (std::vector<uint32_t>{3, 2, 4, 1, 0}));
    // Read as unsigned, -2 would be the largest key; the flag makes it the smallest.
    const int32_t signedKeys[3] = {3, -2, 0};
    RankSorter fresh;
    order = fresh.Sort(reinterpret_cast<const uint32_t*>(signedKeys), 3, true);
    EXPECT_EQ(std::vector<uint32_t>(order, order + 3), (std::vector<uint32_t>{1, 2, 0}));
}

TEST(TriangleStrips, ChunkedIntListDoublesItsBlocksAndReadsBackInOrder)
{
    ChunkedIntList list;
    // 4096 bytes hold 1024 values; the second block holds twice as many.
    const uint32_t blocksAfter[][2] = {{1024, 1}, {1025, 2}, {3072, 2}, {3073, 3}};
    // The counter carries over from row to row, so each row appends just the difference. Blocks of
    // 1024 and 2048 values are full at 3072, and value 3073 opens the third.
    uint32_t appended = 0;
    for (const auto& [count, blocks] : blocksAfter)
    {
        for (; appended < count; ++appended)
            list.Append(appended * 3);
        EXPECT_EQ(list.GetBlockCount(), blocks) << count << " values";
    }
    ASSERT_EQ(list.GetCount(), 3073u);
    const uint32_t* values = list.GetLinear();
    for (uint32_t i = 0; i < 3073; ++i)
        ASSERT_EQ(values[i], i * 3) << i;
}
