/*
 * Builds the default human and hand records, answers whether an avatar is human, and describes how
 * every avatar record is laid out in the stream. AvatarConstant::Transfer is the entry point: it
 * hands its links and arrays to the blob helpers, which call Transfer on each nested record in
 * turn. The order of the calls is the stream layout, so reading, writing and the type tree share
 * one description. The constructors matter to reading too, because the helpers construct a record
 * before they fill it.
 */
#include "Runtime/Motive/AvatarConstant.h"

#include "Runtime/Motive/BlobTransfer.h"

#include <new>

namespace motive
{
namespace
{
// Relative masses of the 24 human bones; stored divided by their float sum.
constexpr float kDefaultBoneMass[Human::kBoneCount] = {12,   10, 10, 4,    4,    0.8F, 0.8F, 2.5F, 24,   1, 4, 0.5F,
                                                       0.5F, 2,  2,  1.5F, 1.5F, 0.5F, 0.5F, 0.2F, 0.2F, 0, 0, 0};
} // namespace

// Every slot starts at -1, the value ValidateIndices accepts as no bone. Reading a shorter stored
// array leaves the remaining slots at -1.
Hand::Hand()
{
    for (int32_t& index : m_HandBoneIndex)
        index = -1;
}

void HumanInit(Human& human)
{
    // Constructs over the storage in place without running a destructor, so records the old links
    // pointed to are not released here.
    new (&human) Human();
}

Human::Human()
{
    // The masses add up to about 82.5, so entry 0 becomes 12 / 82.5, about 0.145, and the 24
    // stored values sum to about 1.
    float sum = 0.0F;
    for (float mass : kDefaultBoneMass)
        sum += mass;
    for (int i = 0; i < kBoneCount; ++i)
    {
        m_HumanBoneIndex[i] = -1;
        m_ColliderIndex[i] = -1;
        m_HumanBoneMass[i] = kDefaultBoneMass[i] / sum;
    }
}

bool AvatarConstant::IsHuman() const
{
    // A present m_Human is not enough: TransferOffsetPtr makes a default record for a null link,
    // and its skeleton too, so an avatar without a human can hold both. The node count decides,
    // and the null tests come first because the later terms follow those links.
    return !m_Human.IsNull() && !m_Human->m_Skeleton.IsNull() && m_Human->m_Skeleton->m_Node.m_Count > 0;
}

template <class TransferFunction> void Node::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ParentId, "m_ParentId");
    transfer.Transfer(m_AxesId, "m_AxesId");
}

template <class TransferFunction> void Limit::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Min, "m_Min");
    transfer.Transfer(m_Max, "m_Max");
}

template <class TransferFunction> void Axes::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_PreQ, "m_PreQ");
    transfer.Transfer(m_PostQ, "m_PostQ");
    transfer.Transfer(m_Sgn, "m_Sgn");
    transfer.Transfer(m_Limit, "m_Limit");
    transfer.Transfer(m_Length, "m_Length");
    transfer.Transfer(m_Type, "m_Type");
}

template <class TransferFunction> void Skeleton::Transfer(TransferFunction& transfer)
{
    // The last argument is the least number of stream bytes per element, used to refuse counts the
    // stream cannot hold. It must follow the element's fields: a Node is two 4-byte integers, 8;
    // an Axes is five float4 and two 4-byte values, 5 * 16 + 8 = 88. Too large a number would
    // refuse good arrays.
    blob::TransferBlobArray(transfer, m_Node, "m_Node", 8);
    blob::TransferBlobArray(transfer, m_ID, "m_ID");
    blob::TransferBlobArray(transfer, m_AxesArray, "m_AxesArray", 88);
}

template <class TransferFunction> void SkeletonPose::Transfer(TransferFunction& transfer)
{
    blob::TransferBlobArray(transfer, m_X, "m_X", 48);
}

template <class TransferFunction> void Hand::Transfer(TransferFunction& transfer)
{
    blob::TransferStaticArray(transfer, m_HandBoneIndex, "m_HandBoneIndex");
}

template <class TransferFunction> void Handle::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_X, "m_X");
    transfer.Transfer(m_ParentHumanIndex, "m_ParentHumanIndex");
    transfer.Transfer(m_ID, "m_ID");
}

template <class TransferFunction> void Collider::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_X, "m_X");
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_XMotionType, "m_XMotionType");
    transfer.Transfer(m_YMotionType, "m_YMotionType");
    transfer.Transfer(m_ZMotionType, "m_ZMotionType");
    transfer.Transfer(m_MinLimitX, "m_MinLimitX");
    transfer.Transfer(m_MaxLimitX, "m_MaxLimitX");
    transfer.Transfer(m_MaxLimitY, "m_MaxLimitY");
    transfer.Transfer(m_MaxLimitZ, "m_MaxLimitZ");
}

template <class TransferFunction> void Human::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_RootX, "m_RootX");
    blob::TransferOffsetPtr(transfer, m_Skeleton, "m_Skeleton");
    blob::TransferOffsetPtr(transfer, m_SkeletonPose, "m_SkeletonPose");
    blob::TransferOffsetPtr(transfer, m_LeftHand, "m_LeftHand");
    blob::TransferOffsetPtr(transfer, m_RightHand, "m_RightHand");
    // A Handle is a 48-byte xform and two 4-byte values, 56; a Collider is an xform and eight such
    // values, 80.
    blob::TransferBlobArray(transfer, m_Handles, "m_Handles", 56);
    blob::TransferBlobArray(transfer, m_ColliderArray, "m_ColliderArray", 80);
    blob::TransferStaticArray(transfer, m_HumanBoneIndex, "m_HumanBoneIndex");
    blob::TransferStaticArray(transfer, m_HumanBoneMass, "m_HumanBoneMass");
    blob::TransferStaticArray(transfer, m_ColliderIndex, "m_ColliderIndex");
    transfer.Transfer(m_Scale, "m_Scale");
    transfer.Transfer(m_ArmTwist, "m_ArmTwist");
    transfer.Transfer(m_ForeArmTwist, "m_ForeArmTwist");
    transfer.Transfer(m_UpperLegTwist, "m_UpperLegTwist");
    transfer.Transfer(m_LegTwist, "m_LegTwist");
    transfer.Transfer(m_ArmStretch, "m_ArmStretch");
    transfer.Transfer(m_LegStretch, "m_LegStretch");
    transfer.Transfer(m_FeetSpacing, "m_FeetSpacing");
    transfer.Transfer(m_HasLeftHand, "m_HasLeftHand");
    transfer.Transfer(m_HasRightHand, "m_HasRightHand");
    // The record ends in two bools, so the stream is aligned again before whatever follows it.
    transfer.Align();
}

template <class TransferFunction> void AvatarConstant::Transfer(TransferFunction& transfer)
{
    // Remapping visits nothing in the blob. The else is needed: it discards the body for that
    // transfer, so none of the calls below have to compile for it.
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else
    {
        transfer.SetVersion(3);
        blob::TransferOffsetPtr(transfer, m_AvatarSkeleton, "m_AvatarSkeleton");
        blob::TransferOffsetPtr(transfer, m_AvatarSkeletonPose, "m_AvatarSkeletonPose");
        blob::TransferOffsetPtr(transfer, m_DefaultPose, "m_DefaultPose");
        blob::TransferBlobArray(transfer, m_SkeletonNameIDArray, "m_SkeletonNameIDArray");
        blob::TransferOffsetPtr(transfer, m_Human, "m_Human");
        blob::TransferBlobArray(transfer, m_HumanSkeletonIndexArray, "m_HumanSkeletonIndexArray");
        blob::TransferBlobArray(transfer, m_HumanSkeletonReverseIndexArray, "m_HumanSkeletonReverseIndexArray");
        transfer.Transfer(m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
        transfer.Transfer(m_RootMotionBoneX, "m_RootMotionBoneX");
        blob::TransferOffsetPtr(transfer, m_RootMotionSkeleton, "m_RootMotionSkeleton");
        blob::TransferOffsetPtr(transfer, m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose");
        blob::TransferBlobArray(transfer, m_RootMotionSkeletonIndexArray, "m_RootMotionSkeletonIndexArray");
        transfer.Align();
    }
}

// The template bodies are visible in this .cpp alone, so other files link against these four
// instantiations. They pull in the nested records' Transfer as needed; a further transfer kind
// needs its own line here.
template void AvatarConstant::Transfer(StreamedBinaryRead&);
template void AvatarConstant::Transfer(StreamedBinaryWrite&);
template void AvatarConstant::Transfer(RemapPPtrTransfer&);
template void AvatarConstant::Transfer(TypeTreeGenerator&);
} // namespace motive
