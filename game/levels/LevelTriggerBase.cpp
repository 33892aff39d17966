/*
 * Turns a trigger contact into reports that a sought part of the running contraption has reached
 * this object. The contact's collider is walked up to its ContraptionPart and filtered by tag,
 * then tried for the central type and, when set, for goalPartType. Each successful try ends in
 * OnPartReached, which prefers a subclass's override to the empty base body. The group update
 * happens once in OnTriggerEnter, ahead of both tries, so code calling TryReachWithPart directly
 * has to see to it that groups are current.
 */
#include "game/levels/LevelTriggerBase.h"

#include "game/core/contraption/Contraption.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelNames.h"
#include "game/levels/detail/Overrides.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Rigidbody.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

void LevelTriggerBase::OnPartReached(ContraptionPart* part)
{
    // The override runs in place of the base body, which is called here when Run returns false.
    if (!LevelOverrides::Run<void>(this, Managed::ClassOf<LevelTriggerBase>(), "OnPartReached", nullptr, part))
        OnPartReachedBase(part);
}

ContraptionPart* LevelTriggerBase::FindPartInParents(ZozezEngine::Collider* collider)
{
    if (!ZozezEngine::IsAlive(collider))
        return nullptr;
    for (ZozezEngine::Transform* t = collider->get_transform(); ZozezEngine::IsAlive(t); t = t->get_parent())
    {
        auto* part = t->GetComponent<ContraptionPart>();
        if (ZozezEngine::IsAlive(part))
            return part;
    }
    return nullptr;
}

ZozezEngine::GameObject* LevelTriggerBase::BodyObjectOf(ZozezEngine::Collider* collider)
{
    ZozezEngine::Rigidbody* body = collider->get_attachedRigidbody();
    return ZozezEngine::IsAlive(body) ? body->get_gameObject() : collider->get_gameObject();
}

Contraption* LevelTriggerBase::RunningContraption()
{
    LevelManager* level = GameBehaviour::get_LevelManager();
    if (!ZozezEngine::IsAlive(level))
        return nullptr;
    Contraption* running = level->get_ContraptionRunning();
    return ZozezEngine::IsAlive(running) ? running : nullptr;
}

bool LevelTriggerBase::IgnoresCollider(ZozezEngine::Collider* collider)
{
    // Both tags must match for a contact to be dropped, and the second is read from the collider's
    // own transform, not from the part found above it.
    return CompareTag(Managed::NewString(LevelNames::kTriggerTagA)) &&
           collider->get_transform()->CompareTag(Managed::NewString(LevelNames::kTriggerTagB));
}

bool LevelTriggerBase::GroupPartNear(Contraption* contraption, ContraptionPart* touching, ContraptionPart* target)
{
    const int32_t group = touching->get_GroupIndex();
    const ZozezEngine::Vector3 at = target->GetPosition();
    for (ContraptionPart* part : *contraption->get_Parts())
    {
        if (!ZozezEngine::IsAlive(part) || part->get_GroupIndex() != group)
            continue;
        // Measured between part positions, not collider surfaces, and the limit itself counts: an
        // offset of (1.5, 2, 0) has length 2.5 and is near, while (2, 2, 0) at about 2.83 is not.
        if ((part->GetPosition() - at).get_magnitude() <= kReachDistance)
            return true;
    }
    return false;
}

void LevelTriggerBase::OnTriggerEnter(ZozezEngine::Collider* collider)
{
    ContraptionPart* part = FindPartInParents(collider);
    if (part == nullptr || IgnoresCollider(collider))
        return;
    Contraption* running = RunningContraption();
    if (running == nullptr)
        return;
    running->UpdateConnectedGroups();
    // The second try does not depend on the first, so one contact can call OnPartReached twice.
    TryReachWithPart(part, collider, ContraptionPart::kTypeCentral);
    if (goalPartType != 0)
        TryReachWithPart(part, collider, goalPartType);
}

bool LevelTriggerBase::TryReachWithPart(ContraptionPart* touching, ZozezEngine::Collider* collider, int32_t partType)
{
    Contraption* running = RunningContraption();
    if (running == nullptr)
        return false;
    ContraptionPart* target = running->FindPartOfType(partType);
    if (!ZozezEngine::IsAlive(target))
        return false;
    const bool joined = partType == ContraptionPart::kTypeCentral ? running->IsInMainGroup(touching, collider)
                                                                  : running->IsConnectedTo(touching, collider, target);
    if (!joined && !GroupPartNear(running, touching, target))
        return false;
    // Subclasses are given the part that was sought, which may be a different one from the part
    // that touched the trigger.
    OnPartReached(target);
    return true;
}
