#include "Runtime/Motive/Assets/RuntimeAnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Motive/Assets/AnimationSetBindings.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>

ZZ_IMPLEMENT_OBJECT_CLASS(RuntimeAnimatorController, true)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(RuntimeAnimatorController)

RuntimeAnimatorController::~RuntimeAnimatorController()
{
    m_Users.Notify(kOnDidModifyAnimatorController);
    m_Users.Clear();
    UnlinkClips();
    ClearAnimationSetBindings();
}

const motive::AnimationSetBindings* RuntimeAnimatorController::GetAnimationSetBindings()
{
    if (m_AnimationSetBindings == nullptr && GetControllerConstant() != nullptr)
    {
        AnimationClipList clips;
        GetAnimationClips(clips);
        m_AnimationSetBindings = motive::CreateAnimationSetBindings(GetControllerConstant(), clips, m_BindingAllocator);
    }
    return m_AnimationSetBindings;
}

void RuntimeAnimatorController::ClearAnimationSetBindings()
{
    motive::DestroyAnimationSetBindings(m_AnimationSetBindings, m_BindingAllocator);
    m_AnimationSetBindings = nullptr;
}

template <class TransferFunction> void RuntimeAnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

std::string RuntimeAnimatorController::StringFromID(uint32_t) const
{
    return std::string();
}

void RuntimeAnimatorController::UnlinkClips()
{
    for (int32_t id : m_LinkedClips)
    {
        PPtr<AnimationClip> reference;
        reference.SetInstanceID(id);
        if (AnimationClip* linked = reference.Get())
            linked->RemoveObjectUser(*this);
    }
    m_LinkedClips.clear();
}

void RuntimeAnimatorController::LinkClipUsers()
{
    AnimationClipList clips;
    GetAnimationClipsToRegister(clips);
    UnlinkClips();
    m_LinkedClips.reserve(clips.size());
    for (const PPtr<AnimationClip>& reference : clips)
        if (AnimationClip* clip = reference.Get())
        {
            clip->AddObjectUser(*this);
            if (std::find(m_LinkedClips.begin(), m_LinkedClips.end(), clip->GetInstanceID()) == m_LinkedClips.end())
                m_LinkedClips.push_back(clip->GetInstanceID());
        }
}
