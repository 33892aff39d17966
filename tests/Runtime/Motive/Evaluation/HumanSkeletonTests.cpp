// The human body between muscles and skeleton poses: joint axis conversions, muscle
// folding and finger rotations, centre of mass and body orientation, placement of a human
// pose, twist sharing, goal end rotations and humanoid IK.
#include "Runtime/Motive/Evaluation/Float4Math.h"
#include "Runtime/Motive/Evaluation/HumanPoseOps.h"
#include "Runtime/Motive/Evaluation/HumanSkeleton.h"
#include "Runtime/Motive/Evaluation/SkeletonPoseOps.h"
#include "tests/Runtime/Motive/Evaluation/HumanFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace motive;
using namespace motive::testing;

namespace
{
constexpr float kDeg = 3.14159265F / 180.0F;

float4 Axis(int axis, float angle)
{
    float4 q{0, 0, 0, std::cos(angle * 0.5F)};
    (&q.x)[axis] = std::sin(angle * 0.5F);
    return q;
}

// 1 when the rotations are the same (either sign).
float Same(const float4& a, const float4& b)
{
    return std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
}

float4 Mul(const float4& a, const float4& b)
{
    return math::Store(math::QuatMul(math::Load(a), math::Load(b)));
}

// One node with one axes record.
struct OneJoint
{
    explicit OneJoint(uint32_t type, float lo = -1.0F, float hi = 1.0F, float4 sgn = {1, 1, 1, 1})
    {
        skeleton = b.New<Skeleton>();
        b.Fill(skeleton->m_Node, {Node{-1, 0}});
        Axes a;
        a.m_Type = type;
        a.m_Limit.m_Min = float4{lo, lo, lo, 0};
        a.m_Limit.m_Max = float4{hi, hi, hi, 0};
        a.m_Sgn = sgn;
        b.Fill(skeleton->m_AxesArray, {a});
        pose = b.New<SkeletonPose>();
        b.Fill(pose->m_X, {xform()});
    }
    Axes& axes() { return skeleton->m_AxesArray[0]; }
    float4 Write(float4 v)
    {
        AxesValuesToRotation(*skeleton, *pose, v, 0);
        return pose->m_X[0].q;
    }
    ControllerBuilder b;
    Skeleton* skeleton;
    SkeletonPose* pose;
};

SkeletonPose* Pose(ControllerBuilder& b, const SkeletonPose& source)
{
    SkeletonPose* p = b.New<SkeletonPose>();
    b.Fill(p->m_X, std::vector<xform>(source.m_X.begin(), source.m_X.end()));
    return p;
}
} // namespace

TEST(AxesConversionTest, ValuesMapThroughLimitsToRotationsAboutEachAxis)
{
    for (uint32_t type : {0u, 1u, 2u, 3u})
        for (int axis = 0; axis < 3; ++axis)
        {
            OneJoint joint(type);
            float4 v{};
            (&v.x)[axis] = 0.5F;
            EXPECT_NEAR(Same(joint.Write(v), Axis(axis, 0.5F)), 1.0F, 1e-6F) << "type " << type << " axis " << axis;
        }
    const struct
    {
        uint32_t type;
        float value, angle;
    } limited[] = {{0, 0.5F, 0.25F}, {1, 0.5F, 0.25F}, {2, -0.5F, -1.0F}, {0, -0.5F, -1.0F},
                   {3, 0.5F, 0.5F},  {3, -0.5F, -0.5F}};
    for (const auto& c : limited)
    {
        OneJoint joint(c.type, -2.0F, 0.5F);
        EXPECT_NEAR(Same(joint.Write({c.value, 0, 0, 0}), Axis(0, c.angle)), 1.0F, 1e-6F)
            << "type " << c.type << " value " << c.value;
    }
    OneJoint halfOpen(1, 0.0F, 1.0F);
    EXPECT_NEAR(Same(halfOpen.Write({-0.7F, 0, 0, 0}), float4{0, 0, 0, 1}), 1.0F, 1e-6F);
    halfOpen.pose->m_X[0].q = Axis(0, -0.3F);
    EXPECT_EQ(RotationToAxesValues(*halfOpen.skeleton, *halfOpen.pose, 0).x, 0.0F);
    OneJoint signs(0, -1.0F, 1.0F, float4{2, 0.5F, -3, 0});
    EXPECT_NEAR(Same(signs.Write({0, 0.5F, 0, 0}), Axis(1, 0.5F)), 1.0F, 1e-6F);
    EXPECT_NEAR(Same(signs.Write({0, 0, 0.5F, 0}), Axis(2, -0.5F)), 1.0F, 1e-6F);
}

TEST(AxesConversionTest, ReadingReturnsTheValuesWrittenForEveryFramedJoint)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-0.9F, 0.9F);
    for (uint32_t type : {0u, 1u, 2u})
        for (int trial = 0; trial < 20; ++trial)
        {
            OneJoint joint(type, -1.2F, 0.8F, float4{1, -1, 1, 0});
            joint.axes().m_PreQ = math::Store(math::Normalize4(math::vec4{value(random), value(random), 0.3F, 1}));
            joint.axes().m_PostQ = math::Store(math::Normalize4(math::vec4{0.2F, value(random), value(random), 1}));
            const float4 v{value(random), value(random), value(random), 0};
            joint.Write(v);
            for (int sign : {1, -1})
            {
                if (sign < 0)
                    joint.pose->m_X[0].q = math::Store(-math::Load(joint.pose->m_X[0].q));
                const float4 back = RotationToAxesValues(*joint.skeleton, *joint.pose, 0);
                EXPECT_NEAR(back.x, v.x, 2e-4F);
                EXPECT_NEAR(back.y, v.y, 2e-4F);
                EXPECT_NEAR(back.z, v.z, 2e-4F);
                EXPECT_EQ(back.w, 0.0F);
            }
        }
}

TEST(HumanMuscleTest, MissingBonesFoldTheirMusclesIntoTheirNeighbours)
{
    ControllerBuilder b;
    HumanFixture f = MakeHuman(b);
    HumanPose pose;
    HumanPoseInit(pose);
    for (int m = 0; m < 52; ++m)
        pose.m_DoFArray[m] = 0.01F * float(m + 1);
    HumanPose kept = pose;
    HumanFoldMissingMuscles(*f.human, kept);
    for (int m = 0; m < 52; ++m)
        EXPECT_EQ(kept.m_DoFArray[m], pose.m_DoFArray[m]) << "complete body, muscle " << m;

    f.human->m_HumanBoneIndex[8] = -1;  // chest
    f.human->m_HumanBoneIndex[11] = -1; // left shoulder
    f.human->m_HumanBoneIndex[12] = -1; // right shoulder
    HumanPose folded = pose;
    HumanFoldMissingMuscles(*f.human, folded);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_FLOAT_EQ(folded.m_DoFArray[k], pose.m_DoFArray[k] + pose.m_DoFArray[3 + k]);
        EXPECT_EQ(folded.m_DoFArray[3 + k], 0.0F);
    }
    EXPECT_FLOAT_EQ(folded.m_DoFArray[36], pose.m_DoFArray[36] + 0.15F * pose.m_DoFArray[34]);
    EXPECT_FLOAT_EQ(folded.m_DoFArray[37], pose.m_DoFArray[37] + 0.28125F * pose.m_DoFArray[35]);
    EXPECT_FLOAT_EQ(folded.m_DoFArray[45], pose.m_DoFArray[45] + 0.15F * pose.m_DoFArray[43]);
    EXPECT_EQ(folded.m_DoFArray[34], 0.0F);
    EXPECT_EQ(folded.m_DoFArray[44], 0.0F);
    EXPECT_EQ(folded.m_DoFArray[6], pose.m_DoFArray[6]) << "the neck is present";
}

TEST(HumanMuscleTest, FingersTakeSpreadOnTheirFirstPhalanxOnlyAndOnlyForHandsThatExist)
{
    ControllerBuilder b;
    HumanFixture f = MakeHuman(b);
    Hand* hand = b.New<Hand>();
    hand->m_HandBoneIndex[0] = 15; // thumb proximal on the left hand's node
    hand->m_HandBoneIndex[1] = 19; // thumb intermediate
    f.human->m_LeftHand.Set(hand);
    HumanPose pose;
    HumanPoseInit(pose);
    pose.m_LeftHandPose.m_DoFArray[0] = 0.5F; // proximal stretch
    pose.m_LeftHandPose.m_DoFArray[1] = 0.5F; // spread
    pose.m_LeftHandPose.m_DoFArray[2] = 0.5F; // intermediate stretch
    SkeletonPose* local = Pose(b, *f.pose);
    HumanSetBoneRotations(*f.human, pose, *local);
    EXPECT_EQ(local->m_X[15].q.w, 1.0F) << "no left hand: untouched";

    f.human->m_HasLeftHand = true;
    HumanSetBoneRotations(*f.human, pose, *local);
    EXPECT_GT(std::fabs(local->m_X[15].q.y), 0.1F);
    EXPECT_GT(std::fabs(local->m_X[15].q.z), 0.1F);
    EXPECT_EQ(local->m_X[19].q.y, 0.0F);
    EXPECT_GT(std::fabs(local->m_X[19].q.z), 0.1F);
}

TEST(HumanBodyTest, TPoseBodyRotationIsTheInverseRootRotationAndMissingBonesLeaveTheMass)
{
    ControllerBuilder b;
    HumanFixture f = MakeHuman(b);
    SkeletonPose* global = Pose(b, *f.pose);
    PoseLocalToGlobal(*f.human->m_Skeleton, *f.pose, *global);
    f.human->m_RootX.q = Axis(1, 0.4F);
    EXPECT_NEAR(Same(HumanBodyRotation(*f.human, *global), Axis(1, -0.4F)), 1.0F, 1e-6F);

    for (float& mass : f.human->m_HumanBoneMass)
        mass = 0.0F;
    f.human->m_HumanBoneMass[0] = 1.0F;
    f.human->m_HumanBoneMass[9] = 1.0F;
    const float4 hips = HumanBoneCentre(*f.human, *global, 0);
    const float4 both = HumanCentreOfMass(*f.human, *global);
    EXPECT_NEAR(both.y, (hips.y + 1.65F) * 0.5F, 1e-5F);
    f.human->m_HumanBoneIndex[9] = -1; // the neck
    EXPECT_NEAR(HumanCentreOfMass(*f.human, *global).y, hips.y, 1e-5F);

    f.human->m_HumanBoneIndex[8] = -1;
    const float4 spine = HumanBoneCentre(*f.human, *global, 7);
    EXPECT_NEAR(spine.y, 0.1F * 1.2F + 0.45F * (1.5F + 1.5F), 1e-5F);
    EXPECT_NEAR(HumanBoneCentre(*f.human, *global, 15).x, (-0.2F - 0.8F) * 0.5F, 1e-6F)
        << "the left lower arm's centre lies between the upper arm and the hand";
}

TEST(HumanPlacementTest, GoalsFollowThePlacementAndFeetMoveBackByTheirLength)
{
    ControllerBuilder b;
    HumanFixture f = MakeHuman(b);
    HumanPose a, out;
    HumanPoseInit(a);
    HumanPoseInit(out);
    for (int g = 0; g < 4; ++g)
    {
        a.m_GoalArray[g].m_X.t = float4{0.1F * float(g), 0.5F, 0.2F, 0};
        a.m_GoalArray[g].m_X.q = Axis(1, 1.5707964F);
    }
    SkeletonPose* local = Pose(b, *f.pose);
    SkeletonPose* global = Pose(b, *f.pose);
    BuildSkeletonFromHumanPose(*f.human, a, nullptr, xform(), out, *local, *global);
    EXPECT_NEAR(out.m_GoalArray[2].m_X.t.x, 0.2F, 1e-6F);
    EXPECT_NEAR(out.m_GoalArray[3].m_X.t.z, 0.2F, 1e-6F);
    // Foot x axis turned onto -z by the quarter turn about y: moved back along it by 0.1.
    EXPECT_NEAR(out.m_GoalArray[0].m_X.t.z, 0.2F + 0.1F, 1e-5F);
    EXPECT_NEAR(out.m_GoalArray[0].m_X.t.x, 0.0F, 1e-5F);
    EXPECT_EQ(local->m_X[0].t.y, out.m_RootX.t.y);

    xform twice;
    twice.s = float4{2, 2, 2, 1};
    BuildSkeletonFromHumanPose(*f.human, a, nullptr, twice, out, *local, *global);
    EXPECT_NEAR(out.m_GoalArray[0].m_X.t.z, 0.4F + 0.2F, 1e-5F);

    HumanPose bPose = a;
    bPose.m_GoalArray[2].m_X.t.x = 9.0F;
    bPose.m_DoFArray[20] = 0.3F;
    BuildSkeletonFromHumanPose(*f.human, a, &bPose, xform(), out, *local, *global);
    EXPECT_NEAR(out.m_GoalArray[2].m_X.t.x, 9.0F, 1e-6F);
    EXPECT_EQ(out.m_DoFArray[20], 0.3F);
}

TEST(HumanTwistTest, SharingMovesTwistIntoTheChildAndKeepsItsGlobalRotation)
{
    ControllerBuilder b;
    HumanFixture f = MakeHuman(b);
    SkeletonPose* local = Pose(b, *f.pose);
    SkeletonPose* scratch = Pose(b, *f.pose);
    local->m_X[14].q = Axis(0, 20 * kDeg);
    local->m_X[15].q = Axis(0, 60 * kDeg);
    DistributeBoneTwist(*f.human, *local, *scratch, 15, 17, 0.3F);
    EXPECT_NEAR(Same(local->m_X[14].q, Axis(0, 6 * kDeg)), 1.0F, 1e-6F);
    EXPECT_NEAR(Same(local->m_X[15].q, Axis(0, 74 * kDeg)), 1.0F, 1e-6F);

    std::mt19937 random(3);
    std::uniform_real_distribution<float> u(-0.6F, 0.6F);
    for (uint32_t type : {0u, 1u, 2u, 3u})
        for (float factor : {0.0F, 0.3F, 1.0F})
        {
            HumanFixture g = MakeHuman(b, type);
            SkeletonPose* l = Pose(b, *g.pose);
            SkeletonPose* s = Pose(b, *g.pose);
            l->m_X[14].q = math::Store(math::Normalize4(math::vec4{u(random), u(random), u(random), 1}));
            l->m_X[15].q = math::Store(math::Normalize4(math::vec4{u(random), u(random), u(random), 1}));
            const float4 before = Mul(l->m_X[14].q, l->m_X[15].q), bone = l->m_X[14].q;
            DistributeBoneTwist(*g.human, *l, *s, 15, 17, factor);
            EXPECT_NEAR(Same(Mul(l->m_X[14].q, l->m_X[15].q), before), 1.0F, 1e-5F) << type << " " << factor;
            const math::vec4 xAxis{1, 0, 0, 0};
            const math::vec4 axisBefore = math::QuatRotate(math::Load(bone), xAxis);
            const math::vec4 axisAfter = math::QuatRotate(math::Load(l->m_X[14].q), xAxis);
            EXPECT_NEAR(math::Dot3(axisBefore, axisAfter), 1.0F, 1e-5F) << "bone axis kept, type " << type;
            if (factor == 1.0F)
            {
                EXPECT_NEAR(Same(l->m_X[14].q, bone), 1.0F, 1e-5F) << type;
            }
        }
}

TEST(HumanGoalRotationTest, EndBoneTakesTheWantedRotationAndTheMiddleBoneOnlyTwists)
{
    ControllerBuilder b;
    HumanFixture f = MakeHuman(b);
    SkeletonPose* local = Pose(b, *f.pose);
    SkeletonPose* global = Pose(b, *f.pose);
    SkeletonPose* scratch = Pose(b, *f.pose);
    local->m_X[14].q = Axis(2, 0.3F);
    PoseLocalToGlobal(*f.human->m_Skeleton, *local, *global);
    const float4 upper = local->m_X[13].q, middle = local->m_X[14].q;
    const float4 wanted = math::Store(math::Normalize4(math::vec4{0.5F, 0.2F, -0.1F, 1}));
    SetGoalEndRotation(*f.human, wanted, 2, *local, *global, *scratch);
    PoseLocalToGlobal(*f.human->m_Skeleton, *local, *global);
    EXPECT_NEAR(Same(global->m_X[15].q, wanted), 1.0F, 1e-5F);
    EXPECT_EQ(local->m_X[13].q.w, upper.w);
    const math::vec4 xAxis{1, 0, 0, 0};
    EXPECT_NEAR(math::Dot3(math::QuatRotate(math::Load(middle), xAxis),
                           math::QuatRotate(math::Load(local->m_X[14].q), xAxis)),
                1.0F, 1e-5F);
    // Identity frames: the hand keeps no twist about x.
    EXPECT_NEAR(local->m_X[15].q.x, 0.0F, 1e-5F);
}

TEST(HumanIKTest, GoalsWithinReachAreMetAndFarGoalsStretchTheLimb)
{
    ControllerBuilder b;
    HumanFixture f = MakeHuman(b);
    const Skeleton& skeleton = *f.human->m_Skeleton;
    SkeletonPose* local = Pose(b, *f.pose);
    SkeletonPose* global = Pose(b, *f.pose);
    SkeletonPose* scratch = Pose(b, *f.pose);
    HumanPose pose;
    HumanPoseInit(pose);
    PoseLocalToGlobal(skeleton, *local, *global);
    SolveHumanIK(*f.human, pose, *local, *global, *scratch);
    for (uint32_t n = 0; n < local->m_X.m_Count; ++n)
        EXPECT_EQ(local->m_X[n].q.w, f.pose->m_X[n].q.w) << "no weights, no change at node " << n;

    pose.m_GoalArray[2].m_X.t = float4{-0.6F, 1.2F, 0.2F, 0};
    pose.m_GoalArray[2].m_WeightT = 1.0F;
    pose.m_GoalArray[1].m_X.t = float4{0.3F, 0.3F, 0.2F, 0};
    pose.m_GoalArray[1].m_WeightT = 1.0F;
    SolveHumanIK(*f.human, pose, *local, *global, *scratch);
    PoseLocalToGlobal(skeleton, *local, *global);
    EXPECT_NEAR(global->m_X[15].t.x, -0.6F, 1e-3F);
    EXPECT_NEAR(global->m_X[15].t.y, 1.2F, 1e-3F);
    EXPECT_NEAR(global->m_X[15].t.z, 0.2F, 1e-3F);
    EXPECT_NEAR(global->m_X[11].t.x, 0.3F, 1e-3F);
    EXPECT_NEAR(global->m_X[11].t.z, 0.2F, 1e-3F);

    SkeletonPose* far = Pose(b, *f.pose);
    PoseLocalToGlobal(skeleton, *far, *global);
    HumanPose reach;
    HumanPoseInit(reach);
    reach.m_GoalArray[3].m_X.t = float4{3.0F, 1.5F, 0.0F, 0};
    reach.m_GoalArray[3].m_WeightT = 1.0F;
    SolveHumanIK(*f.human, reach, *far, *global, *scratch);
    PoseLocalToGlobal(skeleton, *far, *global);
    const math::vec4 top = math::Load(global->m_X[17].t), hand = math::Load(global->m_X[19].t);
    const float length = std::sqrt(math::Dot3(hand - top, hand - top));
    const float rest = std::sqrt(0.3F * 0.3F + 0.03F * 0.03F) * 2.0F;
    EXPECT_NEAR(length, rest * (1.0F + f.human->m_ArmStretch), 1e-3F);
    EXPECT_NEAR(global->m_X[19].t.y, 1.5F, 1e-3F) << "pointed at the goal";
}
