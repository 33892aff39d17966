#include "Runtime/Motive/Assets/AnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/Motive/Assets/AnimationSetBindings.h"
#include "Runtime/Motive/ConstantValidation.h"
#include "Runtime/Motive/ControllerConstant.h"
#include "Runtime/Motive/detail/BlobOwner.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

ZZ_IMPLEMENT_OBJECT_CLASS(AnimatorController, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(AnimatorController)

namespace
{
void ForwardClipChange(Object* receiver, int32_t, MessageData&)
{
    // The layout points into the clip's data: drop it before the users rebuild.
    auto* controller = static_cast<AnimatorController*>(receiver);
    controller->ClearAnimationSetBindings();
    controller->GetUsers().NotifyListeners(kOnDidModifyAnimatorController);
}
} // namespace

AnimatorController::AnimatorController(MemoryLabel label) : RuntimeAnimatorController(label), m_Allocator(4096) {}

AnimatorController::~AnimatorController()
{
    GetUsers().NotifyListeners(kOnDidModifyAnimatorController);
    m_TOS.clear();
    ClearAnimationSetBindings();
    m_Controller = nullptr;
    m_Allocator.Release();
    m_AnimationClips.clear();
}

void AnimatorController::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnDidModifyMotion, &ForwardClipChange, kMessageNoArgument);
}

void AnimatorController::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (m_AnimationSetBindings == nullptr && m_Controller != nullptr)
    {
        LinkClipUsers();
        BuildAnimationSetBindings();
    }
}

const motive::AnimationSetBindings* AnimatorController::BuildAnimationSetBindings()
{
    AnimationClipList clips;
    GetAnimationClips(clips);
    m_AnimationSetBindings = motive::CreateAnimationSetBindings(m_Controller, clips, m_Allocator);
    return m_AnimationSetBindings;
}

void AnimatorController::ClearAnimationSetBindings()
{
    motive::DestroyAnimationSetBindings(m_AnimationSetBindings, m_Allocator);
    m_AnimationSetBindings = nullptr;
}

const motive::AnimationSetBindings* AnimatorController::GetAnimationSetBindings()
{
    if (m_AnimationSetBindings == nullptr && m_Controller != nullptr)
        return BuildAnimationSetBindings();
    return m_AnimationSetBindings;
}

std::string AnimatorController::StringFromID(uint32_t id) const
{
    const auto found = m_TOS.find(id);
    return found != m_TOS.end() ? found->second : std::string();
}

motive::ControllerConstant& AnimatorController::CreateControllerConstant()
{
    ClearAnimationSetBindings();
    m_Allocator.Release();
    m_Controller = motive::blob::NewRecord<motive::ControllerConstant>(&m_Allocator, 16);
    return *m_Controller;
}

template <class TransferFunction> void AnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_ControllerSize, "m_ControllerSize");
    motive::blob::TransferOwnedBlob(transfer, m_Controller, m_Allocator, m_ControllerSize, "m_Controller",
                                    GetInstanceID(), "animator controller", &motive::ValidateControllerConstant);
    transfer.Transfer(m_TOS, "m_TOS");
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    transfer.Align();
}
