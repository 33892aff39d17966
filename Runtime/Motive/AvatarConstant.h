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
};

struct Limit
{
    float4 m_Min;
    float4 m_Max;
};

struct Axes
{
    float4 m_PreQ{0, 0, 0, 1};
    float4 m_PostQ{0, 0, 0, 1};
    float4 m_Sgn{1, 1, 1, 1};
    Limit m_Limit;
    float m_Length = 1.0F;
    uint32_t m_Type = 0;
};

// Node 0 is the root; every other node's parent has a lower index.
struct Skeleton
{
    BlobArray<Node> m_Node;
    BlobArray<uint32_t> m_ID;
    BlobArray<Axes> m_AxesArray;
};

struct SkeletonPose
{
    BlobArray<xform> m_X;
};
} // namespace motive
