#include "Runtime/Motive/Assets/Avatar.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Motive/AvatarConstant.h"
#include "Runtime/Motive/ConstantValidation.h"
#include "Runtime/Motive/Evaluation/SkeletonPoseOps.h"
#include "Runtime/Motive/detail/BlobOwner.h"
#include "Runtime/Motive/BlobTransfer.h"

ZZ_IMPLEMENT_OBJECT_CLASS(Avatar, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(Avatar)

Avatar::Avatar(MemoryLabel label) : NamedObject(label), m_Allocator(4096), m_Users(this) {}

Avatar::~Avatar()
{
    m_Users.NotifyListeners(kOnDidModifyAvatar);
    m_Users.Clear();
    m_TOS.clear();
    m_Avatar = nullptr;
    m_Allocator.Release();
}

void Avatar::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_Users.NotifyListeners(kOnDidModifyAvatar);
}

bool Avatar::IsHuman() const
{
    return m_Avatar != nullptr && m_Avatar->IsHuman();
}

motive::AvatarConstant& Avatar::CreateAvatarConstant()
{
    m_Allocator.Release();
    m_Avatar = motive::blob::NewRecord<motive::AvatarConstant>(&m_Allocator, 16);
    return *m_Avatar;
}

void Avatar::CheckConsistency()
{
    Super::CheckConsistency();
    if (!IsHuman() || m_Avatar->m_AvatarSkeleton.IsNull())
        return;
    const motive::Skeleton& humanSkeleton = *m_Avatar->m_Human->m_Skeleton;
    const uint32_t nodes = humanSkeleton.m_Node.m_Count;
    if (m_Avatar->m_HumanSkeletonIndexArray.m_Count == nodes)
        return;
    auto* map = static_cast<int32_t*>(m_Allocator.Allocate(sizeof(int32_t) * nodes, 4));
    if (map == nullptr)
        return;
    motive::MapSkeletonNodes(map, humanSkeleton, *m_Avatar->m_AvatarSkeleton);
    m_Avatar->m_HumanSkeletonIndexArray.m_Data.Set(map);
    m_Avatar->m_HumanSkeletonIndexArray.m_Count = m_Avatar->m_HumanSkeletonIndexArray.m_Data.IsNull() ? 0u : nodes;
}

template <class TransferFunction> void Avatar::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AvatarSize, "m_AvatarSize");
    motive::blob::TransferOwnedBlob(transfer, m_Avatar, m_Allocator, m_AvatarSize, "m_Avatar", GetInstanceID(),
                                    "avatar", &motive::ValidateAvatarConstant);
    transfer.Transfer(m_TOS, "m_TOS");
}
