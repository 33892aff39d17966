/*
 * Animates the level's goals and decides when a touching part counts as having arrived. For a side
 * goal, a trigger contact is traced to its part, the contraption's groups are refreshed, and
 * TryReachWithPart looks for the wanted part type before OnPartReached records the arrival. The
 * main goal's OnPartReached also asks the level manager whether the goal is met and then completes
 * the level. The reached flag blocks repeats, and Finish ends the goal's part in the level.
 */
#include "game/levels/LevelGoal.h"

#include "game/core/EventDispatcher.h"
#include "game/core/contraption/Contraption.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelObjectEvents.h"
#include "game/meshes/effects/MeshEffect.h"
#include "managed/engine/Animation.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"

#include <cmath>

using ZozezEngine::Vector3;

void LevelGoal::Start()
{
    if (ZozezEngine::IsAlive(flagObject))
    {
        auto* renderer = flagObject->GetComponent<ZozezEngine::Renderer>();
        if (ZozezEngine::IsAlive(renderer))
            flagMaterial = renderer->get_material();
    }
    if (ZozezEngine::IsAlive(bobObject))
        bobBase = bobObject->get_transform()->get_position();
    goalEffect = GetComponent<MeshEffect>();
}

void LevelGoal::Update()
{
    if (ZozezEngine::IsAlive(flagMaterial))
    {
        ZozezEngine::Vector2 offset = flagMaterial->get_mainTextureOffset();
        // The texture slides by 0.25 per second and gains a whole unit on passing -1, which keeps
        // the offset small: from -0.99, a step of 0.08 s gives -1.01 and then -0.01.
        offset.y -= ZozezEngine::Time::get_deltaTime() * kScrollSpeed;
        if (offset.y < -1.0F)
            offset.y += 1.0F;
        flagMaterial->set_mainTextureOffset(offset);
    }
    // Computed from the place read once in Start, not from the current position, so the bobbing
    // can't drift. The sine spans -1 to 1, so the marker stays within 0.25 of its base, and one
    // cycle takes about 2.1 s (2 pi / 3).
    if (ZozezEngine::IsAlive(bobObject))
        bobObject->get_transform()->set_position(
            bobBase + Vector3(0.0F, 1.0F, 0.0F) * (std::sin(ZozezEngine::Time::get_time() * kBobRate) * kBobHeight));
}

// The flag object and its Animation are required. The marker may be absent, but one that is
// present must have an Animation too.
void LevelGoal::Celebrate()
{
    if (!ZozezEngine::IsAlive(flagObject))
        Managed::RaiseNullReference();
    auto* flagAnimation = flagObject->GetComponent<ZozezEngine::Animation>();
    if (!ZozezEngine::IsAlive(flagAnimation))
        Managed::RaiseNullReference();
    flagAnimation->Play();
    if (ZozezEngine::IsAlive(bobObject))
    {
        auto* bobAnimation = bobObject->GetComponent<ZozezEngine::Animation>();
        if (!ZozezEngine::IsAlive(bobAnimation))
            Managed::RaiseNullReference();
        bobAnimation->Play();
    }
}

void LevelGoal::OnPartReached(ContraptionPart* part)
{
    if (reached)
        return;
    LevelManager* level = GameBehaviour::get_LevelManager();
    if (!ZozezEngine::IsAlive(level))
        return;
    // Registered before the goal test so that this arrival can count towards it. If the test
    // fails, reached stays false and a later part can try again.
    level->RegisterPartAtGoal(part->partType);
    if (!level->get_GoalReached())
        return;
    Celebrate();
    if (ZozezEngine::IsAlive(goalParticles))
        goalParticles->Stop();
    level->CompleteLevel();
    reached = true;
    EventDispatcher<ItemCollectedSignal>::Send(ItemCollectedSignal());
    Finish();
}

void LevelGoal::Finish()
{
    finished = true;
    auto* collider = GetComponent<ZozezEngine::Collider>();
    if (ZozezEngine::IsAlive(collider))
        collider->set_enabled(false);
    if (ZozezEngine::IsAlive(goalEffect))
        goalEffect->set_Enabled(false);
}

// Works depth first below t and leaves t itself as it is. Renderers are disabled as well as
// objects deactivated, so reactivating an object alone doesn't bring its picture back.
void LevelGoal::HideDescendants(ZozezEngine::Transform* t)
{
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        ZozezEngine::Transform* child = t->GetChild(i);
        auto* renderer = child->GetComponent<ZozezEngine::Renderer>();
        if (ZozezEngine::IsAlive(renderer))
            renderer->set_enabled(false);
        child->get_gameObject()->SetActive(false);
        HideDescendants(child);
    }
}

void PartGoal::OnTriggerEnter(ZozezEngine::Collider* collider)
{
    ContraptionPart* part = FindPartInParents(collider);
    if (part == nullptr || IgnoresCollider(collider))
        return;
    Contraption* running = RunningContraption();
    if (running == nullptr)
        return;
    // The reach test relies on group membership, so the groups are brought up to date first. A
    // goalPartType of 0 means that nothing is sought.
    running->UpdateConnectedGroups();
    if (goalPartType != 0)
        TryReachWithPart(part, collider, goalPartType);
}

bool PartGoal::TryReachWithPart(ContraptionPart* touching, ZozezEngine::Collider* collider, int32_t partType)
{
    Contraption* running = RunningContraption();
    if (running == nullptr)
        return false;
    ContraptionPart* target = running->FindPartOfType(partType);
    if (!ZozezEngine::IsAlive(target))
        return false;
    bool joined = partType == ContraptionPart::kTypeCentral ? running->IsInMainGroup(touching, collider)
                                                            : running->IsConnectedTo(touching, collider, target);
    for (int32_t i = 0; !joined && i < running->get_Parts()->Count(); ++i)
    {
        ContraptionPart* other = running->get_Parts()->Get(i);
        joined = ZozezEngine::IsAlive(other) && other->get_GroupIndex() == touching->get_GroupIndex();
    }
    if (!joined)
        return false;
    // The sought part is passed on, not the one that touched, so its type is what gets registered.
    OnPartReached(target);
    return true;
}

void PartGoal::OnPartReached(ContraptionPart* part)
{
    if (reached)
        return;
    LevelManager* level = GameBehaviour::get_LevelManager();
    if (!ZozezEngine::IsAlive(level))
        return;
    // Unlike in LevelGoal, no goal test follows and the level isn't completed here; the particles
    // are also required rather than optional.
    level->RegisterPartAtGoal(part->partType);
    Celebrate();
    if (!ZozezEngine::IsAlive(goalParticles))
        Managed::RaiseNullReference();
    goalParticles->Stop();
    reached = true;
    Finish();
}

void PartTypeTrigger::OnTriggerEnter(ZozezEngine::Collider* collider)
{
    ContraptionPart* part = FindPartInParents(collider);
    if (part == nullptr || IgnoresCollider(collider))
        return;
    Contraption* running = RunningContraption();
    if (running == nullptr)
        return;
    running->UpdateConnectedGroups();
    // This is the trigger base's TryReachWithPart, not PartGoal's, because the class derives
    // straight from LevelTriggerBase.
    TryReachWithPart(part, collider, ContraptionPart::kTypeAlwaysCopied);
}

void LevelGoal::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    ZozezEngine::RequireComponent::Init<ZozezEngine::BoxCollider>(attribute);
}
