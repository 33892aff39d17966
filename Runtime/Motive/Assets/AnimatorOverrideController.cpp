#include "Runtime/Motive/Assets/AnimatorOverrideController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

ZZ_IMPLEMENT_OBJECT_CLASS(AnimatorOverrideController, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(AnimatorOverrideController)

template <class TransferFunction> void AnimationClipOverride::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_OriginalClip, "m_OriginalClip");
    transfer.Transfer(m_OverrideClip, "m_OverrideClip");
}

AnimatorOverrideController::~AnimatorOverrideController()
{
    m_Clips.clear();
    SetController(nullptr);
}

void AnimatorOverrideController::SetController(RuntimeAnimatorController* controller)
{
    PPtr<RuntimeAnimatorController> joined;
    joined.SetInstanceID(m_JoinedBase);
    if (RuntimeAnimatorController* previous = joined.Get())
        previous->GetUsers().Remove(*this);
    m_JoinedBase = 0;
    m_Controller = controller;
    if (controller != nullptr)
    {
        controller->GetUsers().Add(*this);
        m_JoinedBase = controller->GetInstanceID();
    }
}

void AnimatorOverrideController::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    SetController(m_Controller.Get());
    ClearAnimationSetBindings();
    GetUsers().Notify(kOnDidModifyAnimatorController);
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
