// Skeleton poses: copies, node maps and local/global conversions of poses and chains.
#include "Runtime/Motive/Evaluation/SkeletonPoseOps.h"
#include "tests/Runtime/Motive/Evaluation/EvaluationTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

using namespace motive;
using namespace motive::testing;

namespace
{
// A skeleton built in one chained allocator from parent indices and path hashes.
struct SkeletonFixture
{
    memory::ChainedAllocator allocator{1 << 16};
    Skeleton* skeleton = nullptr;

    SkeletonFixture(std::vector<int32_t> parents, std::vector<uint32_t> ids)
    {
        allocator.AllocateBlock(1 << 16);
        skeleton = new (allocator.Allocate(sizeof(Skeleton), 16)) Skeleton();
        const uint32_t n = uint32_t(parents.size());
        Node* nodes = static_cast<Node*>(allocator.Allocate(sizeof(Node) * n, 4));
        uint32_t* hashes = static_cast<uint32_t*>(allocator.Allocate(4 * n, 4));
        for (uint32_t i = 0; i < n; ++i)
        {
            nodes[i] = {parents[i], -1};
            hashes[i] = ids[i];
        }
        skeleton->m_Node.m_Data.Set(nodes);
        skeleton->m_Node.m_Count = n;
        skeleton->m_ID.m_Data.Set(hashes);
        skeleton->m_ID.m_Count = n;
    }
    SkeletonPose* Pose() { return NewSkeletonPose(*skeleton, allocator); }
};

// 0 <- 1 <- 2 <- 3, and 0 <- 4 <- 5.
SkeletonFixture Chain()
{
    return SkeletonFixture({-1, 0, 1, 2, 0, 4}, {0, 11, 12, 13, 14, 15});
}

void Randomize(SkeletonPose& pose, RandomSource& random)
{
    for (uint32_t i = 0; i < pose.m_X.m_Count; ++i)
        pose.m_X[i] = random.Xform(false);
}
} // namespace

TEST(SkeletonPoseOps, NewPoseIsIdentityAndCopiesTheShorterCount)
{
    SkeletonFixture ten(std::vector<int32_t>(10, -1), std::vector<uint32_t>(10, 0));
    SkeletonFixture six(std::vector<int32_t>(6, -1), std::vector<uint32_t>(6, 0));
    SkeletonPose* a = ten.Pose();
    SkeletonPose* b = six.Pose();
    ASSERT_EQ(10u, a->m_X.m_Count);
    ExpectFloat4Eq({0, 0, 0, 1}, a->m_X[9].q);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(a->m_X.begin()) % 16);
    for (uint32_t i = 0; i < 10; ++i)
        a->m_X[i].t = {float(i), 0, 0, 0};
    CopySkeletonPose(*a, *b);
    EXPECT_EQ(5.0F, b->m_X[5].t.x);
    b->m_X[0].t.x = 42.0F;
    CopySkeletonPose(*b, *a);
    EXPECT_EQ(42.0F, a->m_X[0].t.x);
    EXPECT_EQ(9.0F, a->m_X[9].t.x);

    const int32_t index[] = {9, 0};
    ScatterSkeletonPose(*b, *a, 2, index);
    EXPECT_EQ(42.0F, a->m_X[9].t.x);
    EXPECT_EQ(1.0F, a->m_X[0].t.x);
}

TEST(SkeletonPoseOps, NodeMapsByPathHash)
{
    SkeletonFixture source({-1, 0, 0, 1}, {0, 7, 8, 9});
    SkeletonFixture target({-1, 0, 1}, {0, 9, 7});
    EXPECT_EQ(2, SkeletonFindNodeByHash(*target.skeleton, 7));
    EXPECT_EQ(-1, SkeletonFindNodeByHash(*target.skeleton, 8));
    int32_t forward[4];
    MapSkeletonNodes(forward, *source.skeleton, *target.skeleton);
    EXPECT_EQ((std::vector<int32_t>{0, 2, -1, 1}), std::vector<int32_t>(forward, forward + 4));
    int32_t inverse[3];
    InvertNodeMap(inverse, forward, *source.skeleton, *target.skeleton);
    EXPECT_EQ((std::vector<int32_t>{0, 3, 1}), std::vector<int32_t>(inverse, inverse + 3));

    SkeletonFixture unmatched({-1, 0, 0}, {0, 50, 51});
    int32_t none[3];
    MapSkeletonNodes(none, *unmatched.skeleton, *target.skeleton);
    InvertNodeMap(inverse, none, *unmatched.skeleton, *target.skeleton);
    EXPECT_EQ((std::vector<int32_t>{0, -1, -1}), std::vector<int32_t>(inverse, inverse + 3));
}

TEST(SkeletonPoseOps, LocalToGlobalMatchesDoublePrecision)
{
    SkeletonFixture f = Chain();
    RandomSource random;
    SkeletonPose* local = f.Pose();
    SkeletonPose* global = f.Pose();
    Randomize(*local, random);
    PoseLocalToGlobal(*f.skeleton, *local, *global);
    dxform expected = D(local->m_X[0]);
    for (int i : {1, 2, 3})
        expected = Mul(expected, D(local->m_X[uint32_t(i)]));
    ExpectXformNear(expected, global->m_X[3], 1e-4);
    ExpectXformNear(Mul(D(local->m_X[0]), D(local->m_X[4])), global->m_X[4], 1e-5);

    // Back to local along the chain from 3 up to the root returns the local pose.
    SkeletonPose* back = f.Pose();
    ChainGlobalToLocal(*f.skeleton, *global, *back, 3, -1);
    for (uint32_t i : {0u, 1u, 2u, 3u})
        ExpectXformNear(D(local->m_X[i]), back->m_X[i], 2e-4);
    EXPECT_TRUE(std::memcmp(&global->m_X[0], &back->m_X[0], sizeof(xform)) == 0);
    ExpectFloat4Eq({0, 0, 0, 1}, back->m_X[4].q); // off the chain: untouched
}

TEST(SkeletonPoseOps, ChainsStopAtTheStopNode)
{
    SkeletonFixture f = Chain();
    RandomSource random;
    SkeletonPose* local = f.Pose();
    SkeletonPose* global = f.Pose();
    Randomize(*local, random);
    Randomize(*global, random);
    const xform parentBefore = global->m_X[2];
    const xform grandBefore = global->m_X[1];
    ChainLocalToGlobal(*f.skeleton, *local, *global, 3, 3);
    EXPECT_TRUE(std::memcmp(&parentBefore, &global->m_X[2], sizeof(xform)) == 0);
    ExpectXformNear(Mul(D(parentBefore), D(local->m_X[3])), global->m_X[3], 1e-4);

    ChainLocalToGlobal(*f.skeleton, *local, *global, 3, 2);
    EXPECT_TRUE(std::memcmp(&grandBefore, &global->m_X[1], sizeof(xform)) == 0);
    ExpectXformNear(Mul(Mul(D(grandBefore), D(local->m_X[2])), D(local->m_X[3])), global->m_X[3], 2e-4);

    // Rotation-only chains leave translations alone.
    SkeletonPose* rotations = f.Pose();
    ChainLocalToGlobalRotation(*f.skeleton, *local, *rotations, 2, -1);
    ExpectQuatNear(Normalized(Mul(Mul(D(local->m_X[0].q), D(local->m_X[1].q)), D(local->m_X[2].q))),
                   rotations->m_X[2].q, 2e-6);
    ExpectFloat4Eq({0, 0, 0, 0}, rotations->m_X[2].t);
    SkeletonPose* localRotations = f.Pose();
    ChainGlobalToLocalRotation(*f.skeleton, *rotations, *localRotations, 2, 1);
    ExpectQuatNear(D(local->m_X[2].q), localRotations->m_X[2].q, 2e-6);
    ExpectQuatNear(D(local->m_X[1].q), localRotations->m_X[1].q, 2e-6);
    ExpectFloat4Eq({0, 0, 0, 1}, localRotations->m_X[0].q);
}

TEST(SkeletonPoseOps, AlignBoneAxisPointsTheBoneLikeTheReference)
{
    SkeletonFixture f({-1, 0}, {0, 1});
    Axes* axes = new (f.allocator.Allocate(sizeof(Axes), 16)) Axes();
    axes->m_PostQ = AxisAngle(0, 0, 1, 0.3F);
    f.skeleton->m_AxesArray.m_Data.Set(axes);
    f.skeleton->m_AxesArray.m_Count = 1;
    RandomSource random;
    const float4 r = random.Quat();
    float4 same = r;
    float4 p = random.Quat();
    float4 untouched = p;
    AlignBoneAxis(*f.skeleton, r, untouched, 1); // node 1 has no axes yet
    ExpectFloat4Eq(p, untouched);

    f.skeleton->m_Node[1].m_AxesId = 0;
    AlignBoneAxis(*f.skeleton, r, same, 1);
    ExpectQuatNear(D(r), same, 1e-6);
    AlignBoneAxis(*f.skeleton, r, p, 1);
    const dvec axisR = Rotate(Mul(D(r), D(axes->m_PostQ)), {1, 0, 0});
    const dvec axisP = Rotate(Mul(D(p), D(axes->m_PostQ)), {1, 0, 0});
    EXPECT_NEAR(axisR.x, axisP.x, 1e-5);
    EXPECT_NEAR(axisR.y, axisP.y, 1e-5);
    EXPECT_NEAR(axisR.z, axisP.z, 1e-5);
}
