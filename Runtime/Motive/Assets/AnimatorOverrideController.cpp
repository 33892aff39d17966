#include "Runtime/Motive/Assets/AnimatorOverrideController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/Motive/Assets/AnimationSetBindings.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

ZZ_IMPLEMENT_OBJECT_CLASS(AnimatorOverrideController, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(AnimatorOverrideController)

template <class TransferFunction> void AnimationClipOverride::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_OriginalClip, "m_OriginalClip");
    transfer.Transfer(m_OverrideClip, "m_OverrideClip");
}

namespace
{
// The base (or a clip of it) changed: the layout goes, and the users rebuild.
void OnBaseChanged(Object* receiver, int32_t, MessageData&)
{
    auto* controller = static_cast<AnimatorOverrideController*>(receiver);
    controller->ClearAnimationSetBindings();
    controller->GetUsers().NotifyListeners(kOnDidModifyAnimatorController);
}
} // namespace

AnimatorOverrideController::AnimatorOverrideController(MemoryLabel label)
    : RuntimeAnimatorController(label), m_Allocator(label), m_UserNode(this)
{
}

AnimatorOverrideController::~AnimatorOverrideController()
{
    m_Clips.clear();
    m_UserNode.Clear();
    ClearAnimationSetBindings();
}

void AnimatorOverrideController::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnDidModifyAnimatorController, &OnBaseChanged, kMessageNoArgument);
    RegisterMessageHandler(kClassID, kOnDidModifyMotion, &OnBaseChanged, kMessageNoArgument);
}

void AnimatorOverrideController::SetController(RuntimeAnimatorController* controller)
{
    m_UserNode.Clear();
    m_Controller = controller;
    if (controller != nullptr)
        controller->GetUsers().AddLink(m_UserNode);
}

void AnimatorOverrideController::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    SetController(m_Controller.Get());
    ClearAnimationSetBindings();
    GetUsers().NotifyListeners(kOnDidModifyAnimatorController);
}

const motive::AnimationSetBindings* AnimatorOverrideController::GetAnimationSetBindings()
{
    if (m_AnimationSetBindings == nullptr)
        BuildAnimationSetBindings();
    return m_AnimationSetBindings;
}

void AnimatorOverrideController::ClearAnimationSetBindings()
{
    motive::DestroyAnimationSetBindings(m_AnimationSetBindings, m_Allocator);
    m_AnimationSetBindings = nullptr;
}

void AnimatorOverrideController::BuildAnimationSetBindings()
{
    ClearAnimationSetBindings();
    const RuntimeAnimatorController* base = m_Controller.Get();
    if (base == nullptr || base->GetControllerConstant() == nullptr)
    {
        std::vector<AnimationClipOverride>().swap(m_Clips);
        return;
    }
    LinkClipUsers();
    AnimationClipList clips;
    GetAnimationClips(clips);
    m_AnimationSetBindings = motive::CreateAnimationSetBindings(base->GetControllerConstant(), clips, m_Allocator);
}

const motive::ControllerConstant* AnimatorOverrideController::GetControllerConstant() const
{
    const RuntimeAnimatorController* base = m_Controller.Get();
    return base != nullptr ? base->GetControllerConstant() : nullptr;
}

std::string AnimatorOverrideController::StringFromID(uint32_t id) const
{
    const RuntimeAnimatorController* base = m_Controller.Get();
    return base != nullptr ? base->StringFromID(id) : std::string();
}

void AnimatorOverrideController::Resolve(AnimationClipList& clips, bool keepMissingOverrides) const
{
    clips.clear();
    const RuntimeAnimatorController* base = m_Controller.Get();
    if (base == nullptr)
        return;
    base->GetAnimationClips(clips);
    for (PPtr<AnimationClip>& clip : clips)
        for (const AnimationClipOverride& pair : m_Clips)
            if (pair.m_OriginalClip.GetInstanceID() == clip.GetInstanceID())
            {
                if (keepMissingOverrides || pair.m_OverrideClip.Get() != nullptr)
                    clip = pair.m_OverrideClip;
                break;
            }
}

void AnimatorOverrideController::GetAnimationClips(AnimationClipList& clips) const
{
    Resolve(clips, false);
}

void AnimatorOverrideController::GetAnimationClipsToRegister(AnimationClipList& clips) const
{
    Resolve(clips, true);
}

template <class TransferFunction> void AnimatorOverrideController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_Clips, "m_Clips");
}
