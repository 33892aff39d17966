#pragma once
// A humanoid skeleton in T-pose (y up, the character's right at +x) with one axes record
// per bone, built in a ControllerBuilder's allocator: root, hips, spine, chest, neck,
// head, legs and arms with shoulders; elbows and knees slightly bent so limbs can fold.

#include "Runtime/Motive/AvatarConstant.h"
#include "tests/Runtime/Motive/Evaluation/ControllerFixture.h"

#include "Runtime/Utilities/CRC32.h"

#include <string>
#include <vector>

namespace motive::testing
{
struct HumanFixture
{
    Human* human = nullptr;
    SkeletonPose* pose = nullptr;
    std::vector<float4> global;
};

// Node positions and parents; bone b of the human is node kBoneNode[b] (-1 missing).
inline constexpr int kHumanFixtureNodes = 20;
inline constexpr int kFixtureParent[kHumanFixtureNodes] = {-1, 0, 1, 2, 3, 4, 1, 6, 7, 1, 9, 10, 3, 12, 13, 14, 3, 16, 17, 18};
inline constexpr float kFixturePosition[kHumanFixtureNodes][3] = {
    {0, 0, 0},        {0, 1, 0},        {0, 1.2F, 0},     {0, 1.4F, 0},     {0, 1.6F, 0},
    {0, 1.7F, 0},     {-0.1F, 1, 0},    {-0.1F, 0.5F, 0.03F}, {-0.1F, 0.05F, 0}, {0.1F, 1, 0},
    {0.1F, 0.5F, 0.03F}, {0.1F, 0.05F, 0}, {-0.05F, 1.5F, 0}, {-0.2F, 1.5F, 0}, {-0.5F, 1.5F, -0.03F},
    {-0.8F, 1.5F, 0}, {0.05F, 1.5F, 0}, {0.2F, 1.5F, 0}, {0.5F, 1.5F, -0.03F}, {0.8F, 1.5F, 0}};
inline constexpr int32_t kFixtureBoneNode[24] = {1, 6, 9, 7, 10, 8, 11, 2, 3, 4, 5, 12, 16, 13, 17, 14, 18, 15, 19,
                                                 -1, -1, -1, -1, -1};

// Node n's game object is named "b<n>"; its path hash is that of "b<a>/.../b<n>" below the root.
inline std::string FixtureNodeName(int n)
{
    return "b" + std::to_string(n);
}

inline uint32_t FixturePathHash(int n)
{
    if (n == 0)
        return 0;
    std::string path;
    for (int k = n; k > 0; k = kFixtureParent[k])
        path = FixtureNodeName(k) + (path.empty() ? "" : "/") + path;
    return ComputeCRC32(path.data(), path.size());
}

// The avatar constant of the fixture: the human skeleton is the avatar skeleton.
inline void FillHumanAvatar(ControllerBuilder& b, const HumanFixture& f, AvatarConstant& avatar)
{
    avatar.m_AvatarSkeleton.Set(f.human->m_Skeleton.Get());
    avatar.m_AvatarSkeletonPose.Set(f.pose);
    avatar.m_DefaultPose.Set(f.pose);
    avatar.m_Human.Set(f.human);
    std::vector<int32_t> identity;
    std::vector<uint32_t> names;
    for (int n = 0; n < kHumanFixtureNodes; ++n)
    {
        identity.push_back(n);
        const std::string name = FixtureNodeName(n);
        names.push_back(ComputeCRC32(name.data(), name.size()));
    }
    b.Fill(avatar.m_HumanSkeletonIndexArray, identity);
    b.Fill(avatar.m_HumanSkeletonReverseIndexArray, identity);
    b.Fill(avatar.m_SkeletonNameIDArray, names);
}

inline HumanFixture MakeHuman(ControllerBuilder& b, uint32_t axesType = 1, float limit = 1.0F)
{
    HumanFixture f;
    Skeleton* skeleton = b.New<Skeleton>();
    std::vector<Node> nodes;
    std::vector<uint32_t> ids;
    std::vector<Axes> axes;
    std::vector<xform> local;
    for (int n = 0; n < kHumanFixtureNodes; ++n)
    {
        nodes.push_back(Node{kFixtureParent[n], n == 0 ? -1 : n - 1});
        ids.push_back(FixturePathHash(n));
        if (n > 0)
        {
            Axes a;
            a.m_Limit.m_Min = float4{-limit, -limit, -limit, 0};
            a.m_Limit.m_Max = float4{limit, limit, limit, 0};
            a.m_Type = axesType;
            a.m_Length = 0.1F;
            axes.push_back(a);
        }
        xform x;
        const int p = kFixtureParent[n];
        for (int i = 0; i < 3; ++i)
            (&x.t.x)[i] = kFixturePosition[n][i] - (p >= 0 ? kFixturePosition[p][i] : 0.0F);
        local.push_back(x);
        f.global.push_back(float4{kFixturePosition[n][0], kFixturePosition[n][1], kFixturePosition[n][2], 0});
    }
    b.Fill(skeleton->m_Node, nodes);
    b.Fill(skeleton->m_ID, ids);
    b.Fill(skeleton->m_AxesArray, axes);
    f.pose = b.New<SkeletonPose>();
    b.Fill(f.pose->m_X, local);
    f.human = b.New<Human>();
    f.human->m_Skeleton.Set(skeleton);
    f.human->m_SkeletonPose.Set(f.pose);
    for (int bone = 0; bone < 24; ++bone)
        f.human->m_HumanBoneIndex[bone] = kFixtureBoneNode[bone];
    return f;
}
} // namespace motive::testing
