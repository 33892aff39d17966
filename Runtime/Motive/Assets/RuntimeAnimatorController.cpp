#include "Runtime/Motive/Assets/RuntimeAnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

ZZ_IMPLEMENT_OBJECT_CLASS(RuntimeAnimatorController, true)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(RuntimeAnimatorController)

RuntimeAnimatorController::RuntimeAnimatorController(MemoryLabel label)
    : NamedObject(label), m_Users(this), m_ClipLinks(this)
{
}

RuntimeAnimatorController::~RuntimeAnimatorController()
{
    m_Users.NotifyListeners(kOnDidModifyAnimatorController);
    m_Users.Clear();
    m_ClipLinks.Clear();
}

template <class TransferFunction> void RuntimeAnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

std::string RuntimeAnimatorController::StringFromID(uint32_t) const
{
    return std::string();
}

void RuntimeAnimatorController::LinkClipUsers()
{
    AnimationClipList clips;
    GetAnimationClipsToRegister(clips);
    m_ClipLinks.Clear();
    m_ClipLinks.Reserve(int32_t(clips.size()));
    for (const PPtr<AnimationClip>& reference : clips)
        if (AnimationClip* clip = reference.Get())
            clip->AddObjectUser(m_ClipLinks);
}
