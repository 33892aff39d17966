// The crowd's local pieces: the neighbour grid, wall lists and the avoidance sampler.
#include "Runtime/Navigation/CrowdNeighbours.h"
#include "Runtime/Navigation/ObstacleAvoidance.h"
#include "Runtime/Navigation/detail/CrowdPhases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
TEST(NeighbourGrid, OneCellQueryListsItsItemsAndWiderQueriesNeverRepeat)
{
    dtNeighbourGrid* grid = createGrid();
    ASSERT_TRUE(initGrid(grid, 16));
    clearGrid(grid, 1.0f, 1.0f);
    addGridItem(grid, 1, 0.1f, 0.1f, 0.4f, 0.4f); // cell (0, 0)
    // This item lies in four cells, so the wide query below meets it four times and must still
    // list it once.
    addGridItem(grid, 2, 0.2f, 0.2f, 1.6f, 1.6f); // cells (0..1, 0..1)
    addGridItem(grid, 3, 3.2f, 3.2f, 3.4f, 3.4f); // cell (3, 3)
    uint16_t ids[8];
    int n = queryGridItems(grid, 0.3f, 0.3f, 0.35f, 0.35f, ids, 8, 0);
    std::vector<uint16_t> one(ids, ids + n);
    // The grid promises no order here, so both results are sorted before they are compared.
    std::sort(one.begin(), one.end());
    EXPECT_EQ(one, (std::vector<uint16_t>{1, 2}));
    n = queryGridItems(grid, 0.0f, 0.0f, 3.5f, 3.5f, ids, 8, 3);
    std::vector<uint16_t> all(ids, ids + n);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<uint16_t>{1, 2, 3}));
    destroyGrid(grid);
}

TEST(WallBoundary, KeepsTheEightNearestInOrder)
{
    dtWallBoundary b;
    resetBoundary(b);
    const float seg[6] = {0, 0, 0, 1, 0, 0};
    // Eight shuffled distances fill the list. Then 9 is farther than the last entry, 8, and is
    // dropped, while 0.5 enters at the front and pushes 8 out, which leaves 7 last.
    for (float d : {5.0f, 3.0f, 8.0f, 1.0f, 7.0f, 2.0f, 6.0f, 4.0f})
        addWallSegment(b, d, seg);
    addWallSegment(b, 9.0f, seg);
    ASSERT_EQ(b.segmentCount, 8);
    EXPECT_FLOAT_EQ(b.segments[7].distSq, 8.0f);
    addWallSegment(b, 0.5f, seg);
    EXPECT_EQ(b.segmentCount, 8);
    EXPECT_FLOAT_EQ(b.segments[0].distSq, 0.5f);
    EXPECT_FLOAT_EQ(b.segments[7].distSq, 7.0f);
    for (int i = 1; i < 8; ++i)
        EXPECT_LE(b.segments[i - 1].distSq, b.segments[i].distSq);
}

TEST(AvoidanceSampler, EdgeCasesOfTheSampling)
{
    const float pos[3] = {0, 0, 0}, vel[3] = {0, 0, 0}, dvel[3] = {1, 0, 0};
    dtAvoidanceSampler s;
    float out[3];

    s.resetSampler();
    // With no obstacles there is nothing to sample: the count is 0 and the desired velocity comes
    // back unchanged.
    EXPECT_EQ(s.sampleAdaptive(pos, 0.5f, 2.0f, vel, dvel, out, defaultAvoidanceParams()), 0);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[2], 0.0f);

    const float other[3] = {3, 0, 0};
    s.addAvoidCircle(other, 0.5f, 0.5f, vel, vel);
    // A maximum speed of 0 must give a zero velocity, even though the desired velocity is 1 along
    // x.
    s.sampleAdaptive(pos, 0.5f, 0.0f, vel, dvel, out, defaultAvoidanceParams());
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[2], 0.0f);

    dtAvoidanceParams flat = defaultAvoidanceParams();
    // No refinement at all. The circle added above is still registered, and the result is 0.7 of
    // the desired velocity.
    flat.adaptiveDepth = 0;
    s.sampleAdaptive(pos, 0.5f, 2.0f, vel, dvel, out, flat);
    EXPECT_FLOAT_EQ(out[0], 0.7f);
    EXPECT_FLOAT_EQ(out[2], 0.0f);
}

TEST(AvoidanceSampler, HeadingIntoATouchingWallCostsTheMostTime)
{
    dtAvoidanceSampler s;
    s.resetSampler();
    // Walls face the side where area(position, start, end) >= 0: here +z.
    const float a[3] = {1, 0, 0}, b[3] = {-1, 0, 0};
    s.addAvoidSegment(a, b);
    const float pos[3] = {0, 0, 0.005f}, zero[3] = {0, 0, 0};
    // scoreSample is called directly, without sampleAdaptive, so the parameters, both inverse
    // values and the prepared segments have to be set up by hand first.
    s.params = defaultAvoidanceParams();
    s.invHorizonTime = 1.0f / s.params.horizonTime;
    s.invMaxSpeed = 1.0f;
    s.prepareSampler(pos, zero);
    // The agent is only 0.005 in front of the wall, near enough to count as touching.
    ASSERT_EQ(s.segments[0].touching, 1);
    // Candidates equal to both velocities leave only the time term.
    const float towards[3] = {0, 0, -1}, away[3] = {0, 0, 1};
    // The score is a cost: heading into the wall gives 1 / 0.1 = 10, while heading away must stay
    // below 1.
    EXPECT_FLOAT_EQ(s.scoreSample(towards, pos, 0.5f, towards, towards), 1.0f / 0.1f);
    EXPECT_LT(s.scoreSample(away, pos, 0.5f, away, away), 1.0f);
}
TEST(AvoidanceSampler, OnlyWallsTheAgentFacesAreAvoided)
{
    // area(position, start, end) >= 0 for the first, < 0 for the same wall reversed.
    dtWallBoundary boundary;
    resetBoundary(boundary);
    const float facing[6] = {1, 0, 0, -1, 0, 0};
    // The agent stands at z = 0.5, on the +z side of both walls, so only the direction of the end
    // points differs. The x values, 1 against 2, tell which wall was kept.
    const float reversed[6] = {-2, 0, 0, 2, 0, 0};
    addWallSegment(boundary, 0.25f, facing);
    addWallSegment(boundary, 2.25f, reversed);
    dtAvoidanceSampler s;
    s.resetSampler();
    const float pos[3] = {0, 0, 0.5f};
    addFacingWalls(s, boundary, pos);
    ASSERT_EQ(s.segmentCount, 1);
    EXPECT_EQ(s.segments[0].start[0], 1.0f);
    EXPECT_EQ(s.segments[0].end[0], -1.0f);
}
} // namespace
