#pragma once
// Skeleton records of the avatar constant: nodes in hierarchy order with their path
// hashes and joint frames, and a pose of one xform per node. Plain blob records linked by
// OffsetPtr; read-only once built and shared by every animator of the avatar.

#include "Runtime/Motive/MuscleClip.h"
#include "Runtime/Motive/OffsetPtr.h"

#include <cstdint>

namespace motive
{
struct Node
{
    int32_t m_ParentId = -1;
    int32_t m_AxesId = -1;
    static const char* GetTypeString() { return "Node"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct Limit
{
    float4 m_Min;
    float4 m_Max;
    static const char* GetTypeString() { return "Limit"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct Axes
{
    float4 m_PreQ{0, 0, 0, 1};
    float4 m_PostQ{0, 0, 0, 1};
    float4 m_Sgn{1, 1, 1, 1};
    Limit m_Limit;
    float m_Length = 1.0F;
    uint32_t m_Type = 0;
    static const char* GetTypeString() { return "Axes"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Node 0 is the root; every other node's parent has a lower index.
struct Skeleton
{
    BlobArray<Node> m_Node;
    BlobArray<uint32_t> m_ID;
    BlobArray<Axes> m_AxesArray;
    static const char* GetTypeString() { return "Skeleton"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SkeletonPose
{
    BlobArray<xform> m_X;
    static const char* GetTypeString() { return "SkeletonPose"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct Hand
{
    static constexpr int kBoneCount = 15;
    Hand();
    int32_t m_HandBoneIndex[kBoneCount];

    static const char* GetTypeString() { return "Hand"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct Handle
{
    xform m_X;
    uint32_t m_ParentHumanIndex = 0xFFFFFFFFu;
    uint32_t m_ID = 0xFFFFFFFFu;

    static const char* GetTypeString() { return "Handle"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct Collider
{
    xform m_X;
    uint32_t m_Type = 0;
    uint32_t m_XMotionType = 0;
    uint32_t m_YMotionType = 0;
    uint32_t m_ZMotionType = 0;
    float m_MinLimitX = 0.0F;
    float m_MaxLimitX = 0.0F;
    float m_MaxLimitY = 0.0F;
    float m_MaxLimitZ = 0.0F;

    static const char* GetTypeString() { return "Collider"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Constructed with the defaults of an empty human (bones missing, default masses).
struct Human
{
    static constexpr int kBoneCount = 24;
    Human();
    xform m_RootX;
    OffsetPtr<Skeleton> m_Skeleton;
    OffsetPtr<SkeletonPose> m_SkeletonPose;
    OffsetPtr<Hand> m_LeftHand;
    OffsetPtr<Hand> m_RightHand;
    BlobArray<Handle> m_Handles;
    BlobArray<Collider> m_ColliderArray;
    int32_t m_HumanBoneIndex[kBoneCount];
    float m_HumanBoneMass[kBoneCount];
    int32_t m_ColliderIndex[kBoneCount];
    float m_Scale = 1.0F;
    float m_ArmTwist = 0.5F;
    float m_ForeArmTwist = 0.5F;
    float m_UpperLegTwist = 0.5F;
    float m_LegTwist = 0.5F;
    float m_ArmStretch = 0.05F;
    float m_LegStretch = 0.05F;
    float m_FeetSpacing = 0.0F;
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;

    static const char* GetTypeString() { return "Human"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Puts the defaults of an empty human into the record (its links become null).
void HumanInit(Human& human);

struct AvatarConstant
{
    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<SkeletonPose> m_DefaultPose;
    BlobArray<uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<Human> m_Human;
    BlobArray<int32_t> m_HumanSkeletonIndexArray;
    BlobArray<int32_t> m_HumanSkeletonReverseIndexArray;
    int32_t m_RootMotionBoneIndex = -1;
    xform m_RootMotionBoneX;
    OffsetPtr<Skeleton> m_RootMotionSkeleton;
    OffsetPtr<SkeletonPose> m_RootMotionSkeletonPose;
    BlobArray<int32_t> m_RootMotionSkeletonIndexArray;

    bool IsHuman() const;

    // Version 3.
    static const char* GetTypeString() { return "AvatarConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
} // namespace motive
