/*
 * Keeps a group's alpha and flags and tells the hierarchy below when the alpha, the parent or the
 * group's activation changes. The message carries no alpha; GetGroupAlpha instead walks up the
 * transforms and multiplies the alphas it finds at that moment. Notification therefore has to come
 * after the new value is stored, as SetAlpha does.
 */
#include "Runtime/UI/CanvasGroup.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

ZZ_IMPLEMENT_OBJECT_CLASS(UI::CanvasGroup, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(UI::CanvasGroup)

namespace UI
{
namespace
{
void GroupParentChanged(Object* receiver, int32_t, MessageData&)
{
    static_cast<CanvasGroup*>(receiver)->NotifyGroupChanged();
}
} // namespace

CanvasGroup::CanvasGroup(MemoryLabel label)
    : Behaviour(label), m_Alpha(1.0F), m_Interactable(1), m_BlocksRaycasts(1), m_IgnoreParentGroups(0)
{
}

CanvasGroup::~CanvasGroup() = default;

// A move to another parent changes which ancestor groups count, so it is treated like a change of
// the group itself.
void CanvasGroup::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformParentChanged, &GroupParentChanged, kMessageNoArgument);
}

void CanvasGroup::Reset()
{
    Super::Reset();
    m_Alpha = 1.0F;
    m_Interactable = 1;
    m_BlocksRaycasts = 1;
    m_IgnoreParentGroups = 0;
}

void CanvasGroup::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Skips the broadcast only when both bits are set: mode 0x5 stays silent, while 0x0, 0x1 and
    // 0x4 notify.
    if ((mode & 0x1) == 0 || (mode & 0x4) == 0)
        NotifyGroupChanged();
}

void CanvasGroup::CheckConsistency()
{
    Super::CheckConsistency();
    // Brings alpha into 0 to 1: 1.5 becomes 1 and -0.2 becomes 0.
    m_Alpha = m_Alpha < 0.0F ? 0.0F : (m_Alpha > 1.0F ? 1.0F : m_Alpha);
}

void CanvasGroup::AddToManager()
{
    NotifyGroupChanged();
}

void CanvasGroup::RemoveFromManager()
{
    NotifyGroupChanged();
}

void CanvasGroup::SetAlpha(float alpha)
{
    m_Alpha = alpha;
    NotifyGroupChanged();
}

// Does nothing without a game object, on an inactive one or without a transform, so callers need
// no checks of their own.
void CanvasGroup::NotifyGroupChanged()
{
    Zozez::GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr || !owner->IsActive())
        return;
    auto* transform = static_cast<Transform*>(owner->GetTransform());
    if (transform == nullptr)
        return;
    MessageData data;
    transform->BroadcastMessageToHierarchy(kOnCanvasGroupChanged, data);
}

template <class TransferFunction> void CanvasGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Alpha, "m_Alpha");
    transfer.Transfer(m_Interactable, "m_Interactable", kMetaFlagSettingsField | kMetaFlagBooleanUInt8);
    transfer.Transfer(m_BlocksRaycasts, "m_BlocksRaycasts", kMetaFlagSettingsField | kMetaFlagBooleanUInt8);
    transfer.Transfer(m_IgnoreParentGroups, "m_IgnoreParentGroups", kMetaFlagSettingsField | kMetaFlagBooleanUInt8);
    // The three flags take one byte each, so the stream is padded before whatever follows.
    transfer.Align();
}

// Alphas 0.5 on t and 0.8 on its parent with initial 0.5 give 0.2; if the group on t ignores its
// parents, the result is 0.5. A disabled group is passed over entirely, its ignore flag included.
// The depth limit ends the walk even if the parent chain does not.
float GetGroupAlpha(Transform* t, Transform* stop, float initial)
{
    float result = 1.0F;
    for (int depth = 0; t != nullptr && t != stop && depth < kMaxTransformDepth; ++depth)
    {
        Zozez::GameObject* owner = t->GetGameObjectPtr();
        CanvasGroup* group = owner != nullptr ? owner->QueryComponent<CanvasGroup>() : nullptr;
        if (group != nullptr && group->GetEnabled())
        {
            result *= group->GetAlpha();
            if (group->GetIgnoreParentGroups())
                return result;
        }
        t = t->GetParent();
    }
    return initial * result;
}
} // namespace UI
