#include "Runtime/Motive/Evaluation/HumanSkeleton.h"

#include "Runtime/Motive/Evaluation/Float4Math.h"
#include "Runtime/Motive/Evaluation/HumanPoseOps.h"
#include "Runtime/Motive/Evaluation/HumanoidTables.h"
#include "Runtime/Motive/Evaluation/SkeletonPoseOps.h"

#include <algorithm>
#include <cmath>

namespace motive
{
using math::vec4;

namespace
{
constexpr float kPi = 3.14159265358979F;
constexpr float kHalfPi = 1.57079632679490F;
const vec4 kIdentity{0.0F, 0.0F, 0.0F, 1.0F};

enum HumanBone : int
{
    kHips = 0,
    kLeftUpperLeg = 1,
    kRightUpperLeg = 2,
    kLeftLowerLeg = 3,
    kRightLowerLeg = 4,
    kLeftFoot = 5,
    kRightFoot = 6,
    kSpine = 7,
    kChest = 8,
    kNeck = 9,
    kHead = 10,
    kLeftShoulder = 11,
    kRightShoulder = 12,
    kLeftUpperArm = 13,
    kRightUpperArm = 14,
    kLeftLowerArm = 15,
    kRightLowerArm = 16,
    kLeftHand = 17,
    kRightHand = 18,
    kLeftEye = 21,
    kRightEye = 22,
};

const Axes* AxesOf(const Skeleton& skeleton, int32_t node)
{
    if (node < 0 || uint32_t(node) >= skeleton.m_Node.m_Count)
        return nullptr;
    const int32_t id = skeleton.m_Node[uint32_t(node)].m_AxesId;
    return id >= 0 && uint32_t(id) < skeleton.m_AxesArray.m_Count ? &skeleton.m_AxesArray[uint32_t(id)] : nullptr;
}

int32_t ParentOf(const Skeleton& skeleton, int32_t node)
{
    return skeleton.m_Node[uint32_t(node)].m_ParentId;
}

float ValueToAngle(float v, float lo, float hi)
{
    if (v >= 0.0F)
        return hi > 0.0F ? v * hi : (hi < 0.0F ? v : 0.0F);
    return lo < 0.0F ? v * -lo : (lo > 0.0F ? v : 0.0F);
}

float AngleToValue(float a, float lo, float hi)
{
    if (a >= 0.0F)
        return hi > 0.0F ? a / hi : (hi < 0.0F ? a : 0.0F);
    return lo < 0.0F ? a / -lo : (lo > 0.0F ? a : 0.0F);
}

float HalfTan(float angle)
{
    return std::tan(std::clamp(angle * 0.5F, -kHalfPi, kHalfPi));
}

vec4 AxisRotation(int axis, float angle)
{
    vec4 q{0.0F, 0.0F, 0.0F, std::cos(angle * 0.5F)};
    q[axis] = std::sin(angle * 0.5F);
    return q;
}

// Rz(z) x Ry(y) x Rx(x).
vec4 EulerZYX(float x, float y, float z)
{
    return math::QuatMul(AxisRotation(2, z), math::QuatMul(AxisRotation(1, y), AxisRotation(0, x)));
}

void EulerAnglesZYX(vec4 q, float& x, float& y, float& z)
{
    const float qx = q[0], qy = q[1], qz = q[2], qw = q[3];
    x = std::atan2(2.0F * (qw * qx + qy * qz), 1.0F - 2.0F * (qx * qx + qy * qy));
    y = std::asin(std::clamp(2.0F * (qw * qy - qx * qz), -1.0F, 1.0F));
    z = std::atan2(2.0F * (qw * qz + qx * qy), 1.0F - 2.0F * (qy * qy + qz * qz));
}

vec4 Nlerp(vec4 a, vec4 b, float t)
{
    const vec4 bs = math::Dot4(a, b) < 0.0F ? -b : b;
    return math::Normalize4(a + (bs - a) * math::Splat(t));
}

float Length3(vec4 v)
{
    const float s = math::Dot3(v, v);
    return s > 0.0F ? std::sqrt(s) : 0.0F;
}

vec4 Normalize3(vec4 v)
{
    const float l = Length3(v);
    return l > 0.0F ? v * math::Splat(1.0F / l) : v;
}

vec4 PostQ(const Skeleton& skeleton, int32_t node)
{
    const Axes* axes = AxesOf(skeleton, node);
    return axes != nullptr ? math::Load(axes->m_PostQ) : kIdentity;
}

int32_t BoneNode(const Human& human, int bone)
{
    return bone >= 0 && bone < kHumanBoneCount ? human.m_HumanBoneIndex[bone] : -1;
}

// A bone the avatar lacks reads as the origin.
vec4 P(const Human& human, const SkeletonPose& global, int bone)
{
    const int32_t node = human.m_HumanBoneIndex[bone];
    return node >= 0 && uint32_t(node) < global.m_X.m_Count ? math::Load(global.m_X[uint32_t(node)].t)
                                                             : math::Splat(0.0F);
}

bool Has(const Human& human, int bone)
{
    return human.m_HumanBoneIndex[bone] >= 0;
}

// IK context over the local and global poses of the human skeleton.
struct IK
{
    const Human& h;
    const Skeleton& s;
    SkeletonPose& L;
    SkeletonPose& G;

    xform& g(int32_t n) { return G.m_X[uint32_t(n)]; }
    xform& l(int32_t n) { return L.m_X[uint32_t(n)]; }
    vec4 Frame(int32_t n) { return math::Normalize4(math::QuatMul(math::Load(g(n).q), PostQ(s, n))); }
    void Turn(int32_t n, vec4 r)
    {
        g(n).q = math::Store(math::Normalize4(math::QuatMul(r, math::Load(g(n).q))));
        ChainGlobalToLocalRotation(s, G, L, n, n);
    }
    vec4 Eye()
    {
        const int32_t head = BoneNode(h, kHead);
        const vec4 t = math::Load(g(head).t);
        const int32_t le = BoneNode(h, kLeftEye), re = BoneNode(h, kRightEye);
        if (le < 0 || re < 0 || h.m_SkeletonPose.IsNull())
            return t;
        const SkeletonPose& d = *h.m_SkeletonPose;
        const vec4 mean = (math::Load(d.m_X[uint32_t(le)].t) + math::Load(d.m_X[uint32_t(re)].t)) * math::Splat(0.5F);
        return t + math::QuatRotate(math::Load(g(head).q), math::Load(g(head).s) * mean);
    }
};

vec4 AimBoneRotation(const xform& x, vec4 p, vec4 qe, vec4 axis, vec4 target, float w)
{
    const float d = Length3(target - p);
    const vec4 aim = p - math::QuatRotate(qe, axis * math::Splat(d));
    const vec4 t = math::Load(x.t);
    const vec4 f = math::QuatFromTo(aim - t, target - t);
    return math::Normalize4(vec4{f[0] * w, f[1] * w, f[2] * w, f[3]});
}

void StretchLimbTowards(IK& ik, int32_t top, int32_t middle, int32_t end, vec4 target, float s)
{
    if (s <= 0.0F)
        return;
    const vec4 t = math::Load(ik.g(top).t), m = math::Load(ik.g(middle).t), e = math::Load(ik.g(end).t);
    const float a = Length3(m - t), b = Length3(e - m);
    if (a + b <= 0.0F)
        return;
    const float r = Length3(target - t) / (a + b);
    if (r <= 1.0F - s)
        return;
    const float x = std::clamp((r - (1.0F - s)) / (2.0F * s), 0.0F, 1.0F);
    const vec4 factor = math::Splat(1.0F + s * x * x);
    ik.l(middle).t = math::Store(math::Load(ik.l(middle).t) * factor);
    ik.l(end).t = math::Store(math::Load(ik.l(end).t) * factor);
}

void SolveTwoBoneLimb(IK& ik, int32_t top, int32_t middle, int32_t end, const xform& goal, float w)
{
    const vec4 keepTop = math::Load(ik.l(top).q), keepMiddle = math::Load(ik.l(middle).q);
    float4 values = RotationToAxesValues(ik.s, ik.L, middle);
    values.y = 0.0F;
    values.z *= 0.9F;
    values.w = 0.0F;
    AxesValuesToRotation(ik.s, ik.L, values, middle);
    ChainLocalToGlobal(ik.s, ik.L, ik.G, end, middle);

    const vec4 t = math::Load(ik.g(top).t), m = math::Load(ik.g(middle).t), e = math::Load(ik.g(end).t);
    const vec4 goalT = math::Load(goal.t);
    const float a = Length3(e - m), b = Length3(m - t), c = Length3(e - t), d = Length3(goalT - t);
    if (a > 0.0F && b > 0.0F)
    {
        const float th0 = std::acos(std::clamp((a * a + b * b - c * c) / (2.0F * a * b), -1.0F, 1.0F));
        const float th1 = std::acos(std::clamp((a * a + b * b - d * d) / (2.0F * a * b), -1.0F, 1.0F));
        const vec4 cross = math::Cross3(m - t, e - m);
        if (math::Dot3(cross, cross) > 0.0F)
        {
            const vec4 n = Normalize3(cross);
            const float half = (th0 - th1) * 0.5F;
            const vec4 q = n * math::Splat(std::sin(half)) + vec4{0.0F, 0.0F, 0.0F, std::cos(half)};
            ik.g(middle).q = math::Store(math::Normalize4(math::QuatMul(q, math::Load(ik.g(middle).q))));
        }
    }
    ChainGlobalToLocal(ik.s, ik.G, ik.L, middle, middle);
    ik.l(middle).q = math::Store(Nlerp(keepMiddle, math::Load(ik.l(middle).q), w));
    ChainLocalToGlobal(ik.s, ik.L, ik.G, end, middle);

    const vec4 top2 = math::Load(ik.g(top).t);
    const vec4 turn = math::QuatFromTo(math::Load(ik.g(end).t) - top2, goalT - top2);
    ik.g(top).q = math::Store(math::Normalize4(math::QuatMul(turn, math::Load(ik.g(top).q))));
    ChainGlobalToLocal(ik.s, ik.G, ik.L, top, top);
    const float keep = (1.0F - w) * (1.0F - w) * (1.0F - w) * (1.0F - w);
    ik.l(top).q = math::Store(Nlerp(math::Load(ik.l(top).q), keepTop, keep));
}

float LaneClamp(float v)
{
    return std::clamp(v, 0.0F, 1.0F);
}
} // namespace

void AxesValuesToRotation(const Skeleton& skeleton, SkeletonPose& pose, const float4& values, int32_t node)
{
    const Axes* axes = AxesOf(skeleton, node);
    xform& x = pose.m_X[uint32_t(node)];
    if (axes == nullptr)
    {
        x.q = math::Store(math::Normalize4(vec4{values.x, values.y, values.z, 1.0F}));
        return;
    }
    vec4 r;
    if (axes->m_Type == 3)
        r = EulerZYX(values.x, values.y, values.z);
    else
    {
        const float v[3] = {values.x, values.y, values.z};
        const float lo[3] = {axes->m_Limit.m_Min.x, axes->m_Limit.m_Min.y, axes->m_Limit.m_Min.z};
        const float hi[3] = {axes->m_Limit.m_Max.x, axes->m_Limit.m_Max.y, axes->m_Limit.m_Max.z};
        const float sgn[3] = {axes->m_Sgn.x, axes->m_Sgn.y, axes->m_Sgn.z};
        float t[3];
        for (int i = 0; i < 3; ++i)
            t[i] = HalfTan(ValueToAngle(v[i], lo[i], hi[i])) * (sgn[i] < 0.0F ? -1.0F : 1.0F);
        switch (axes->m_Type)
        {
        case 1:
            r = vec4{t[0], t[1] + t[0] * t[2], t[2] - t[0] * t[1], 1.0F};
            break;
        case 2:
            r = vec4{t[0], t[1] - t[0] * t[2], t[2] + t[0] * t[1], 1.0F};
            break;
        default:
            r = vec4{t[0], t[1], t[2], 1.0F};
            break;
        }
        r = math::Normalize4(r);
    }
    const vec4 q = math::QuatMul(math::QuatMul(math::Load(axes->m_PreQ), r), math::QuatConj(math::Load(axes->m_PostQ)));
    x.q = math::Store(math::Normalize4(q));
}

float4 RotationToAxesValues(const Skeleton& skeleton, const SkeletonPose& pose, int32_t node)
{
    const Axes* axes = AxesOf(skeleton, node);
    const vec4 q = math::Load(pose.m_X[uint32_t(node)].q);
    if (axes == nullptr)
        return float4{q[0] / q[3], q[1] / q[3], q[2] / q[3], 0.0F};
    const vec4 r =
        math::QuatMul(math::QuatMul(math::QuatConj(math::Load(axes->m_PreQ)), q), math::Load(axes->m_PostQ));
    const float lo[3] = {axes->m_Limit.m_Min.x, axes->m_Limit.m_Min.y, axes->m_Limit.m_Min.z};
    const float hi[3] = {axes->m_Limit.m_Max.x, axes->m_Limit.m_Max.y, axes->m_Limit.m_Max.z};
    float angle[3];
    if (axes->m_Type == 3)
        EulerAnglesZYX(r, angle[0], angle[1], angle[2]);
    else
    {
        const float x = r[0] / r[3], y = r[1] / r[3], z = r[2] / r[3];
        float t[3] = {x, y, z};
        const float det = 1.0F + x * x;
        if (axes->m_Type == 1)
        {
            t[1] = (y - x * z) / det;
            t[2] = (z + x * y) / det;
        }
        else if (axes->m_Type == 2)
        {
            t[1] = (y + x * z) / det;
            t[2] = (z - x * y) / det;
        }
        const float sgn[3] = {axes->m_Sgn.x, axes->m_Sgn.y, axes->m_Sgn.z};
        for (int i = 0; i < 3; ++i)
            angle[i] = 2.0F * std::atan(t[i]) * (sgn[i] < 0.0F ? -1.0F : 1.0F);
    }
    return float4{AngleToValue(angle[0], lo[0], hi[0]), AngleToValue(angle[1], lo[1], hi[1]),
                  AngleToValue(angle[2], lo[2], hi[2]), 0.0F};
}

void HumanFoldMissingMuscles(const Human& human, HumanPose& pose)
{
    float* dof = pose.m_DoFArray;
    auto fold = [&](int from, int to)
    {
        for (int k = 0; k < 3; ++k)
        {
            dof[to + k] += dof[from + k];
            dof[from + k] = 0.0F;
        }
    };
    if (!Has(human, kNeck))
        fold(6, 9);
    if (!Has(human, kChest))
        fold(3, 0);
    auto shoulder = [&](int downUp, int frontBack, int armDownUp, int armFrontBack)
    {
        dof[armDownUp] += 0.15F * dof[downUp];
        dof[armFrontBack] += 0.28125F * dof[frontBack];
        dof[downUp] = dof[frontBack] = 0.0F;
    };
    if (!Has(human, kLeftShoulder))
        shoulder(34, 35, 36, 37);
    if (!Has(human, kRightShoulder))
        shoulder(43, 44, 45, 46);
}

void HumanSetBoneRotation(const Human& human, const HumanPose& pose, SkeletonPose& local, int bone)
{
    const int32_t node = BoneNode(human, bone);
    if (node < 0)
        return;
    float v[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        const int32_t muscle = HumanBoneAxisMuscle(bone, axis);
        v[axis] = muscle >= 0 ? pose.m_DoFArray[muscle] : 0.0F;
    }
    AxesValuesToRotation(*human.m_Skeleton, local, float4{v[0], v[1], v[2], 0.0F}, node);
}

void HumanSetBoneRotations(const Human& human, const HumanPose& pose, SkeletonPose& local)
{
    for (int bone = 1; bone < kHumanBoneCount; ++bone)
        HumanSetBoneRotation(human, pose, local, bone);
    if (human.m_HasLeftHand && !human.m_LeftHand.IsNull())
        HandSetPhalanxRotations(*human.m_LeftHand, *human.m_Skeleton, pose.m_LeftHandPose, local);
    if (human.m_HasRightHand && !human.m_RightHand.IsNull())
        HandSetPhalanxRotations(*human.m_RightHand, *human.m_Skeleton, pose.m_RightHandPose, local);
}

void HandSetPhalanxRotations(const Hand& hand, const Skeleton& skeleton, const HandPose& pose, SkeletonPose& local)
{
    static constexpr int kFingerValue[3] = {0, 2, 3};
    for (int f = 0; f < 5; ++f)
        for (int p = 0; p < 3; ++p)
        {
            const int32_t node = hand.m_HandBoneIndex[3 * f + p];
            if (node < 0)
                continue;
            const float z = pose.m_DoFArray[4 * f + kFingerValue[p]];
            const float y = p == 0 ? pose.m_DoFArray[4 * f + 1] : 0.0F;
            AxesValuesToRotation(skeleton, local, float4{0.0F, y, z, 0.0F}, node);
        }
}

float4 NodeRotationToAxisFrame(const Human& human, int32_t node, const float4& rotation)
{
    const Skeleton& s = *human.m_Skeleton;
    const vec4 post = math::Load(s.m_AxesArray[uint32_t(s.m_Node[uint32_t(node)].m_AxesId)].m_PostQ);
    return math::Store(math::Normalize4(math::QuatMul(math::Load(rotation), post)));
}

float4 NodeRotationFromAxisFrame(const Human& human, int32_t node, const float4& rotation)
{
    const Skeleton& s = *human.m_Skeleton;
    const vec4 post = math::Load(s.m_AxesArray[uint32_t(s.m_Node[uint32_t(node)].m_AxesId)].m_PostQ);
    return math::Store(math::Normalize4(math::QuatMul(math::Load(rotation), math::QuatConj(post))));
}

float4 HumanBoneCentre(const Human& human, const SkeletonPose& global, int bone)
{
    auto p = [&](int b) { return P(human, global, b); };
    const vec4 half = math::Splat(0.5F), third = math::Splat(0.33333334F);
    vec4 c;
    switch (bone)
    {
    case kHips:
        c = (p(1) + p(2) + p(7)) * third;
        break;
    case 1:
    case 2:
    case 3:
    case 4:
        c = (p(bone) + p(bone + 2)) * half;
        break;
    case kSpine:
        c = Has(human, kChest) ? (p(7) + p(8)) * half
                               : p(7) * math::Splat(0.1F) + (p(13) + p(14)) * math::Splat(0.45F);
        break;
    case kChest:
        c = Has(human, kNeck) && Has(human, kLeftShoulder) && Has(human, kRightShoulder)
                ? (p(9) + p(8) + p(11) + p(12)) * math::Splat(0.25F)
                : (p(13) + p(8) + p(14)) * third;
        break;
    case kNeck:
        c = (p(9) + p(10)) * half;
        break;
    case kLeftShoulder:
        c = (p(11) + p(13)) * half;
        break;
    case kRightShoulder:
        c = (p(12) + p(14)) * half;
        break;
    case kLeftUpperArm:
        c = (p(13) + p(15)) * half;
        break;
    case kRightUpperArm:
        c = (p(14) + p(16)) * half;
        break;
    case kLeftLowerArm:
        c = (p(13) + p(17)) * half;
        break;
    case kRightLowerArm:
        c = (p(16) + p(18)) * half;
        break;
    default:
        c = p(bone);
        break;
    }
    c[3] = 0.0F;
    return math::Store(c);
}

float4 HumanCentreOfMass(const Human& human, const SkeletonPose& global)
{
    vec4 sum = math::Splat(0.0F);
    float mass = 0.0F;
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
    {
        if (!Has(human, bone))
            continue;
        sum = sum + math::Load(HumanBoneCentre(human, global, bone)) * math::Splat(human.m_HumanBoneMass[bone]);
        mass += human.m_HumanBoneMass[bone];
    }
    return math::Store(sum * math::Splat(math::Rcp(mass)));
}

float4 HumanBodyRotation(const Human& human, const SkeletonPose& global)
{
    auto p = [&](int b) { return P(human, global, b); };
    const vec4 half = math::Splat(0.5F);
    const vec4 x = math::Normalize4((p(2) - p(1)) + (p(14) - p(13)) * vec4{1, 1, 1, 0});
    vec4 yv = (p(13) + p(14)) * half - (p(1) + p(2)) * half;
    yv[3] = 0.0F;
    const vec4 y = math::Normalize4(yv);
    const vec4 z = math::Cross3(x, y);
    const vec4 u = math::Cross3(y, z);
    const vec4 v = y, w = z;
    vec4 q;
    if (u[0] >= 0.0F)
    {
        const float t = v[1] + w[2];
        q = t >= 0.0F ? vec4{v[2] - w[1], w[0] - u[2], u[1] - v[0], 1.0F + u[0] + t}
                      : vec4{1.0F + u[0] - t, u[1] + v[0], w[0] + u[2], v[2] - w[1]};
    }
    else
    {
        const float t = v[1] - w[2];
        q = t >= 0.0F ? vec4{u[1] + v[0], 1.0F - u[0] + t, v[2] + w[1], w[0] - u[2]}
                      : vec4{w[0] + u[2], v[2] + w[1], 1.0F - u[0] - t, u[1] - v[0]};
    }
    q = math::Normalize4(q);
    return math::Store(math::Normalize4(math::QuatMul(q, math::QuatConj(math::Load(human.m_RootX.q)))));
}

float4 GoalEndPosition(const Human& human, int goal, const xform& x)
{
    if (goal >= 2 || human.m_Skeleton.IsNull())
        return x.t;
    const Axes* axes = AxesOf(*human.m_Skeleton, BoneNode(human, goal == 0 ? kLeftFoot : kRightFoot));
    if (axes == nullptr)
        return x.t;
    const math::vxform v = math::Load(x);
    return math::Store(v.t + math::QuatRotate(v.q, vec4{-axes->m_Length * v.s[0], 0.0F, 0.0F, 0.0F}));
}

void BuildSkeletonFromHumanPose(const Human& human, const HumanPose& a, const HumanPose* b, const xform& x,
                                HumanPose& out, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const math::vxform place = math::Load(x);
    const vec4 scale = vec4{human.m_Scale, human.m_Scale, human.m_Scale, 1.0F};
    HumanPoseCopy(out, a, false);
    math::vxform body = math::Load(out.m_RootX);
    body.t = body.t * scale;
    out.m_RootX = math::Store(math::XformMul(place, body));
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        math::vxform goal = math::Load((b != nullptr ? *b : a).m_GoalArray[g].m_X);
        goal.t = goal.t * scale;
        goal = math::XformMul(place, goal);
        xform placed = math::Store(goal);
        placed.t = GoalEndPosition(human, g, placed);
        out.m_GoalArray[g].m_X = placed;
    }
    CopySkeletonPose(*human.m_SkeletonPose, local);
    HumanFoldMissingMuscles(human, out);
    HumanSetBoneRotations(human, out, local);
    PoseLocalToGlobal(skeleton, local, global);
    const vec4 c = math::Load(HumanCentreOfMass(human, global));
    const vec4 rotation = math::Load(HumanBodyRotation(human, global));
    const int32_t hips = BoneNode(human, kHips);
    if (hips >= 0)
    {
        const xform& g = global.m_X[uint32_t(hips)];
        xform& l = local.m_X[uint32_t(hips)];
        l.t = math::Store(math::QuatRotate(math::QuatConj(rotation), math::Load(g.t) - c));
        l.q = math::Store(math::Normalize4(math::QuatMul(math::QuatConj(rotation), math::Load(g.q))));
        l.s = g.s;
    }
    if (b != nullptr)
    {
        HumanPoseCopy(out, *b, true);
        HumanFoldMissingMuscles(human, out);
        HumanSetBoneRotations(human, out, local);
    }
    local.m_X[0] = out.m_RootX;
}

void DistributeBoneTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int bone, int child,
                         float factor)
{
    const Skeleton& s = *human.m_Skeleton;
    const int32_t a = BoneNode(human, bone), b = BoneNode(human, child);
    const Axes* axes = AxesOf(s, a);
    if (a < 0 || b < 0 || axes == nullptr)
        return;
    const int32_t parent = ParentOf(s, a);
    if (parent >= 0)
        scratch.m_X[uint32_t(parent)].q = math::Store(kIdentity);
    ChainLocalToGlobalRotation(s, local, scratch, b, a);
    const float4 globalChild = scratch.m_X[uint32_t(b)].q;
    const float4 reference = local.m_X[uint32_t(a)].q;
    const vec4 pre = math::Load(axes->m_PreQ), post = math::Load(axes->m_PostQ);
    vec4 q = math::Normalize4(math::QuatMul(math::QuatMul(math::QuatConj(pre), math::Load(reference)), post));
    if (q[3] < 0.0F)
        q = -q;
    vec4 rebuilt;
    switch (axes->m_Type)
    {
    case 0:
    {
        const float alpha = 2.0F * std::atan(q[0] / q[3]);
        rebuilt = math::Normalize4(vec4{std::tan(factor * alpha * 0.5F), q[1] / q[3], q[2] / q[3], 1.0F});
        break;
    }
    case 2:
    {
        const float tx = q[0] / q[3], ty = q[1] / q[3], tz = q[2] / q[3];
        const float alpha = 2.0F * std::atan(tx);
        const float d = 1.0F + tx * tx;
        const vec4 swing = math::Normalize4(vec4{0.0F, (ty + tx * tz) / d, (tz - tx * ty) / d, 1.0F});
        rebuilt = math::QuatMul(AxisRotation(0, factor * alpha), swing);
        break;
    }
    case 3:
    {
        const float gimbal = q[0] * q[2] - q[3] * q[1];
        float alpha;
        if (gimbal >= 0.49999899F || gimbal <= -0.49999899F)
            alpha = 2.0F * std::atan2(q[0], q[3]);
        else
            alpha = std::atan2(2.0F * (q[3] * q[0] + q[1] * q[2]), 1.0F - 2.0F * (q[0] * q[0] + q[1] * q[1]));
        rebuilt = math::QuatMul(q, AxisRotation(0, (factor - 1.0F) * alpha));
        break;
    }
    default:
    {
        const float alpha = 2.0F * std::atan2(q[0], q[3]);
        rebuilt = math::QuatMul(q, AxisRotation(0, (factor - 1.0F) * alpha));
        break;
    }
    }
    float4 rotation = math::Store(math::Normalize4(math::QuatMul(math::QuatMul(pre, rebuilt), math::QuatConj(post))));
    AlignBoneAxis(s, reference, rotation, a);
    local.m_X[uint32_t(a)].q = rotation;
    ChainLocalToGlobalRotation(s, local, scratch, b, a);
    scratch.m_X[uint32_t(b)].q = globalChild;
    ChainGlobalToLocalRotation(s, scratch, local, b, a);
}

void DistributeLimbTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch)
{
    const struct
    {
        int bone, child;
        float factor;
    } pairs[] = {
        {kLeftLowerArm, kLeftHand, human.m_ForeArmTwist},    {kLeftUpperArm, kLeftLowerArm, human.m_ArmTwist},
        {kRightLowerArm, kRightHand, human.m_ForeArmTwist},  {kRightUpperArm, kRightLowerArm, human.m_ArmTwist},
        {kLeftLowerLeg, kLeftFoot, human.m_LegTwist},        {kLeftUpperLeg, kLeftLowerLeg, human.m_UpperLegTwist},
        {kRightLowerLeg, kRightFoot, human.m_LegTwist},      {kRightUpperLeg, kRightLowerLeg, human.m_UpperLegTwist},
    };
    for (const auto& pair : pairs)
        DistributeBoneTwist(human, local, scratch, pair.bone, pair.child, pair.factor);
}

void TransferEndTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int middle, int end)
{
    const Skeleton& s = *human.m_Skeleton;
    const int32_t m = BoneNode(human, middle), e = BoneNode(human, end);
    const Axes* endAxes = AxesOf(s, e);
    if (m < 0 || e < 0 || endAxes == nullptr)
        return;
    const int32_t parent = ParentOf(s, m);
    if (parent >= 0)
        scratch.m_X[uint32_t(parent)].q = math::Store(kIdentity);
    ChainLocalToGlobalRotation(s, local, scratch, e, m);
    const float4 t = scratch.m_X[uint32_t(e)].q;
    const float4 reference = local.m_X[uint32_t(m)].q;
    // The rotation of e relative to m at e's rest rotation.
    vec4 c = math::QuatMul(math::Load(endAxes->m_PreQ), math::QuatConj(math::Load(endAxes->m_PostQ)));
    for (int32_t n = ParentOf(s, e); n != m && n >= 0; n = ParentOf(s, n))
        c = math::QuatMul(math::Load(local.m_X[uint32_t(n)].q), c);
    float4 rotation = math::Store(math::Normalize4(math::QuatMul(math::Load(t), math::QuatConj(c))));
    AlignBoneAxis(s, reference, rotation, m);
    local.m_X[uint32_t(m)].q = rotation;
    ChainLocalToGlobalRotation(s, local, scratch, e, m);
    scratch.m_X[uint32_t(e)].q = t;
    ChainGlobalToLocalRotation(s, scratch, local, e, m);
}

void SetGoalEndRotation(const Human& human, const float4& rotation, int goal, SkeletonPose& local,
                        const SkeletonPose& global, SkeletonPose& scratch)
{
    const Skeleton& s = *human.m_Skeleton;
    const int32_t* limb = HumanGoalLimb(goal);
    const int32_t e = BoneNode(human, limb[0]);
    if (e < 0)
        return;
    const int32_t p = ParentOf(s, e);
    const vec4 parent = p >= 0 ? math::Load(global.m_X[uint32_t(p)].q) : kIdentity;
    local.m_X[uint32_t(e)].q =
        math::Store(math::Normalize4(math::QuatMul(math::QuatConj(parent), math::Load(rotation))));
    TransferEndTwist(human, local, scratch, limb[2], limb[3]);
}

void SolveHumanIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                  SkeletonPose& scratch)
{
    const Skeleton& s = *human.m_Skeleton;
    for (int bone : {kHips, kSpine, kHead, kLeftUpperLeg, kLeftLowerLeg, kLeftFoot, kRightUpperLeg, kRightLowerLeg,
                     kRightFoot, kLeftUpperArm, kLeftLowerArm, kLeftHand, kRightUpperArm, kRightLowerArm, kRightHand})
        if (!Has(human, bone))
            return;
    IK ik{human, s, local, global};
    const int32_t hips = BoneNode(human, kHips), spine = BoneNode(human, kSpine), head = BoneNode(human, kHead);
    const int32_t chest = BoneNode(human, kChest), neck = BoneNode(human, kNeck);
    const float c = LaneClamp(pose.m_LookAtWeight.x), wb = LaneClamp(pose.m_LookAtWeight.y);
    const float wh = LaneClamp(pose.m_LookAtWeight.z), we = LaneClamp(pose.m_LookAtWeight.w);
    vec4 target = math::Load(pose.m_LookAtPosition);
    target[3] = 0.0F;
    const vec4 up{0.0F, 1.0F, 0.0F, 0.0F};

    if (c > 0.0F)
    {
        const vec4 e = ik.Eye();
        const float d = Length3(target - e);
        const vec4 f = math::QuatRotate(ik.Frame(head), vec4{0.0F, -d, 0.0F, 0.0F});
        vec4 q = math::QuatFromTo(f, target - e);
        const float cosLimit = std::cos((1.0F - c) * kPi * 0.5F);
        if (cosLimit > q[3])
        {
            const float k = (cosLimit - q[3]) / cosLimit;
            q = vec4{q[0] * (1.0F - k), q[1] * (1.0F - k), q[2] * (1.0F - k), cosLimit + (1.0F - cosLimit) * k};
            const vec4 qv{q[0], q[1], q[2], 0.0F};
            target = e + f * math::Splat(2.0F * q[3] * q[3] - 1.0F) + qv * math::Splat(2.0F * math::Dot3(qv, f)) +
                     math::Cross3(qv, f) * math::Splat(2.0F * q[3]);
            target[3] = 0.0F;
        }
    }
    if (wb > 0.0F)
    {
        ik.Turn(spine, AimBoneRotation(ik.g(spine), math::Load(ik.g(head).t), ik.Frame(head), up, target,
                                       chest >= 0 ? wb * 0.5F : wb));
        if (chest >= 0)
        {
            ChainLocalToGlobal(s, local, global, head, spine);
            ik.Turn(chest, AimBoneRotation(ik.g(chest), math::Load(ik.g(head).t), ik.Frame(head), up, target, wb));
        }
    }
    if (wh > 0.0F)
    {
        ChainLocalToGlobal(s, local, global, head, spine);
        if (neck >= 0)
            ik.Turn(neck, AimBoneRotation(ik.g(neck), ik.Eye(), ik.Frame(head), up, target, wh * 0.5F));
        for (int pass = 0; pass < 3; ++pass)
        {
            ik.Turn(head, AimBoneRotation(ik.g(head), ik.Eye(), ik.Frame(head), up, target, wh * wh));
            ChainLocalToGlobal(s, local, global, head, head);
        }
    }
    if (we > 0.0F)
        for (int bone : {kLeftEye, kRightEye})
        {
            const int32_t eye = BoneNode(human, bone);
            if (eye < 0)
                continue;
            ChainLocalToGlobal(s, local, global, eye, spine);
            ik.Turn(eye, AimBoneRotation(ik.g(eye), math::Load(ik.g(eye).t), ik.Frame(eye), vec4{-1, 0, 0, 0}, target,
                                         we));
        }

    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        const HumanGoal& goal = pose.m_GoalArray[g];
        if (!(goal.m_WeightT > 0.0F))
            continue;
        const float w = LaneClamp(goal.m_WeightT);
        const int32_t* limb = HumanGoalLimb(g);
        const int32_t top = BoneNode(human, limb[1]), middle = BoneNode(human, limb[2]), end = BoneNode(human, limb[3]);
        ChainLocalToGlobal(s, local, global, end, hips);
        const vec4 endT = math::Load(ik.g(end).t);
        const vec4 p = endT + (math::Load(goal.m_X.t) - endT) * math::Splat(w);
        const float stretch = w * (g < 2 ? human.m_LegStretch : human.m_ArmStretch);
        StretchLimbTowards(ik, top, middle, end, p, stretch);
        ChainLocalToGlobal(s, local, global, end, top);
        SolveTwoBoneLimb(ik, top, middle, end, goal.m_X, w);
    }
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        const HumanGoal& goal = pose.m_GoalArray[g];
        if (!(goal.m_WeightR > 0.0F))
            continue;
        const float w = LaneClamp(goal.m_WeightR);
        const int32_t end = BoneNode(human, HumanGoalLimb(g)[3]);
        ChainLocalToGlobal(s, local, global, end, hips);
        const vec4 r = Nlerp(ik.Frame(end), math::Load(goal.m_X.q), w);
        const float4 wanted = math::Store(math::Normalize4(math::QuatMul(r, math::QuatConj(PostQ(s, end)))));
        SetGoalEndRotation(human, wanted, g, local, global, scratch);
    }
}

void SetupFootGoal(bool left, const AvatarConstant& avatar, const AvatarInput& input, const AvatarMemory& memory,
                   const AvatarWorkspace& workspace, AvatarOutput& output)
{
    HumanGoal& goal = output.m_HumanPoseOutput->m_GoalArray[left ? 0 : 1];
    goal.m_WeightT = 1.0F;
    goal.m_WeightR = 1.0F;
    if (input.m_StabilizeFeet && !memory.m_FirstEval)
    {
        // Where the foot stood last frame, seen from where the avatar stands now; kept the
        // more the slower the foot moves (a speed of 1 per second or more follows the clip).
        const math::vxform moved = math::XformInvMul(math::Load(memory.m_AvatarX), math::Load(workspace.m_AdvancedAvatarX));
        const math::vxform planted =
            math::XformMul(math::XformInverse(moved), math::Load(left ? memory.m_LeftFootX : memory.m_RightFootX));
        const float speedT = left ? workspace.m_LeftFootSpeedT : workspace.m_RightFootSpeedT;
        const float speedQ = left ? workspace.m_LeftFootSpeedQ : workspace.m_RightFootSpeedQ;
        const math::vxform current = math::Load(goal.m_X);
        const vec4 keepT = math::Splat(std::clamp(1.0F - speedT, 0.0F, 1.0F));
        const vec4 keepQ = math::Splat(std::clamp(1.0F - speedQ, 0.0F, 1.0F));
        const vec4 q = math::QuatSignedHemisphere(current.q, planted.q);
        goal.m_X.t = math::Store(current.t + keepT * (planted.t - current.t));
        goal.m_X.q = math::Store(math::Normalize4(current.q + keepQ * (q - current.q)));
    }
    const Human& human = *avatar.m_Human;
    const float d = (left ? -1.0F : 1.0F) * human.m_Scale * human.m_FeetSpacing;
    const vec4 moved =
        math::Load(goal.m_X.t) + math::QuatRotate(math::Load(goal.m_X.q), vec4{0.0F, 0.0F, d, 0.0F});
    goal.m_X.t = math::Store(moved);
}

void EvaluateAvatarStep(const AvatarConstant& avatar, const AvatarInput& input, const AvatarMemory& memory,
                        AvatarWorkspace& workspace, AvatarOutput& output, uint32_t layerCount)
{
    if (!AvatarIsHumanoid(avatar) || output.m_HumanPoseOutput == nullptr || workspace.m_BodySkeletonPoseLocal == nullptr)
        return;
    HumanPose& full = *output.m_HumanPoseOutput;
    const HumanPose* b = nullptr;
    if (input.m_CopyGoals != 0)
        HumanPoseCopy(full, *output.m_HumanPoseBaseOutput, false);
    else if (layerCount >= 2 && workspace.m_ScratchHumanPose != nullptr)
    {
        *workspace.m_ScratchHumanPose = full;
        b = workspace.m_ScratchHumanPose;
    }
    BuildSkeletonFromHumanPose(*avatar.m_Human, *output.m_HumanPoseBaseOutput, b, memory.m_AvatarX, full,
                               *workspace.m_BodySkeletonPoseLocal, *workspace.m_BodySkeletonPoseGlobal);
    if (workspace.m_IKOnFeet)
    {
        SetupFootGoal(true, avatar, input, memory, workspace, output);
        SetupFootGoal(false, avatar, input, memory, workspace, output);
    }
}

void RunHumanIKStep(const AvatarConstant& avatar, AvatarOutput& output, AvatarMemory& memory,
                    AvatarWorkspace& workspace, bool controllerPresent)
{
    if (!controllerPresent || !AvatarIsHumanoid(avatar) || output.m_HumanPoseOutput == nullptr ||
        workspace.m_BodySkeletonPoseLocal == nullptr)
        return;
    const Human& human = *avatar.m_Human;
    HumanPose& full = *output.m_HumanPoseOutput;
    SkeletonPose& local = *workspace.m_BodySkeletonPoseLocal;
    local.m_X[0] = full.m_RootX;
    bool any = full.m_LookAtWeight.x > 0.0F || full.m_LookAtWeight.y > 0.0F || full.m_LookAtWeight.z > 0.0F ||
               full.m_LookAtWeight.w > 0.0F;
    for (const HumanGoal& goal : full.m_GoalArray)
        any = any || goal.m_WeightT > 0.0F || goal.m_WeightR > 0.0F;
    if (any)
    {
        PoseLocalToGlobal(*human.m_Skeleton, local, *workspace.m_BodySkeletonPoseGlobal);
        SolveHumanIK(human, full, local, *workspace.m_BodySkeletonPoseGlobal, *workspace.m_BodySkeletonPoseScratch);
    }
    memory.m_LeftFootX = full.m_GoalArray[0].m_X;
    memory.m_RightFootX = full.m_GoalArray[1].m_X;
    full.m_LookAtWeight = float4{};
    for (HumanGoal& goal : full.m_GoalArray)
        goal.m_WeightT = goal.m_WeightR = 0.0F;
}

void TransferHumanSkeleton(const AvatarConstant& avatar, AvatarOutput& output, const AvatarMemory& memory,
                           AvatarWorkspace& workspace)
{
    if (!AvatarIsHumanoid(avatar) || output.m_SkeletonPoseOutput == nullptr || avatar.m_AvatarSkeleton.IsNull() ||
        avatar.m_AvatarSkeletonPose.IsNull() || avatar.m_HumanSkeletonIndexArray.m_Count == 0)
        return;
    const Human& human = *avatar.m_Human;
    const Skeleton& humanSkeleton = *human.m_Skeleton;
    const Skeleton& avatarSkeleton = *avatar.m_AvatarSkeleton;
    SkeletonPose& humanPose = *workspace.m_BodySkeletonPoseGlobal;
    SkeletonPose& out = *output.m_SkeletonPoseOutput;
    const int32_t d = avatar.m_HumanSkeletonIndexArray[0];
    if (d < 0 || uint32_t(d) >= out.m_X.m_Count)
        return;
    CopySkeletonPose(*workspace.m_BodySkeletonPoseLocal, humanPose);
    DistributeLimbTwist(human, humanPose, *workspace.m_BodySkeletonPoseScratch);
    CopySkeletonPose(*avatar.m_AvatarSkeletonPose, out);
    out.m_X[0] = memory.m_AvatarX;
    ChainLocalToGlobal(avatarSkeleton, out, out, d, 0);
    const bool hasHips = humanPose.m_X.m_Count > 1;
    if (hasHips)
        ChainLocalToGlobal(humanSkeleton, humanPose, humanPose, 1, 0);
    humanPose.m_X[0] = out.m_X[uint32_t(d)];
    ChainGlobalToLocal(avatarSkeleton, out, out, d, 0);
    if (hasHips)
        ChainGlobalToLocal(humanSkeleton, humanPose, humanPose, 1, 0);
    humanPose.m_X[0] = out.m_X[uint32_t(d)];
    ScatterSkeletonPose(humanPose, out, std::min(humanPose.m_X.m_Count, avatar.m_HumanSkeletonIndexArray.m_Count),
                        avatar.m_HumanSkeletonIndexArray.begin());
}
} // namespace motive
