/*
 * Turns trigger contacts into one-time reactions for two level props. The pickup handles the
 * contact itself: a flag lets one contact through, then the parts that show and collide are
 * switched off. The inflating target passes the touching transform to a climb through its parents,
 * and a contact that passes the checks there starts a coroutine that plays the burst and removes
 * the object. Effects and sounds are optional in both: a missing one is skipped and the rest still
 * runs.
 */
#include "game/levels/HideableObject.h"

#include "game/core/EventDispatcher.h"
#include "game/core/LevelCodes.h"
#include "game/core/contraption/Contraption.h"
#include "game/hud/SoundManager.h"
#include "game/levels/LevelGoal.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelNames.h"
#include "game/levels/LevelObjectEvents.h"
#include "game/levels/LevelSoundSet.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/ParticleEmitter.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Rigidbody.h"
#include "managed/engine/Transform.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/Strings.h"

using ZozezEngine::Vector3;

void HideableObject::OnTriggerEnter(ZozezEngine::Collider*)
{
    LevelManager* level = GameBehaviour::get_LevelManager();
    // A missing level manager does not block the pickup; only a live one in the completed state
    // does.
    if (collected || (ZozezEngine::IsAlive(level) && level->get_GameState() == LevelState::Completed))
        return;
    ZozezEngine::Transform* t = get_transform();
    if (ZozezEngine::IsAlive(pickupEffect))
        ZozezEngine::Object::Instantiate(pickupEffect, t->get_position(),
                                         pickupEffect->get_transform()->get_rotation());
    LevelSoundSet* sounds = LevelSoundSet::Get();
    if (sounds != nullptr && ZozezEngine::IsAlive(sounds->hideablePickup) && SoundManager::get_IsInstantiated())
        SoundManager::get_Instance()->PlayClipAt(sounds->hideablePickup, t->get_position());
    // Set before the signal goes out and before hiding, so a further contact is refused from here
    // on.
    collected = true;
    EventDispatcher<ItemCollectedSignal>::Send(ItemCollectedSignal());
    Hide();
}

void HideableObject::Hide()
{
    auto* renderer = GetComponent<ZozezEngine::Renderer>();
    if (ZozezEngine::IsAlive(renderer))
        renderer->set_enabled(false);
    HideDescendants(get_transform());
    hidden = true;
    auto* box = GetComponent<ZozezEngine::BoxCollider>();
    // The collider is mandatory, unlike the renderer and the body. By the time a missing one
    // raises, the renderer is off and hidden is already true.
    if (!ZozezEngine::IsAlive(box))
        Managed::RaiseNullReference();
    box->set_enabled(false);
    auto* body = GetComponent<ZozezEngine::Rigidbody>();
    if (ZozezEngine::IsAlive(body))
        body->set_isKinematic(true);
}

void HideableObject::HideDescendants(ZozezEngine::Transform* t)
{
    LevelGoal::HideDescendants(t);
}

void InflatingTarget::OnTriggerEnter(ZozezEngine::Collider* collider)
{
    CheckContact(collider->get_transform());
}

// Climbs from the touching collider to the root, because the tag may sit on a parent of the
// collider. A tagged object without a live part of type 1 to 3 decides the outcome: it either
// starts the burst or ends the climb, so its own parents are not tried.
void InflatingTarget::CheckContact(ZozezEngine::Transform* t)
{
    System::String* tag = Managed::NewString(LevelNames::kInflaterTag);
    for (; ZozezEngine::IsAlive(t); t = t->get_parent())
    {
        if (!t->CompareTag(tag) || triggered)
            continue;
        auto* part = t->GetComponent<ContraptionPart>();
        if (ZozezEngine::IsAlive(part) && part->partType >= 1 && part->partType <= 3)
            return;
        LevelManager* level = GameBehaviour::get_LevelManager();
        Contraption* running = ZozezEngine::IsAlive(level) ? level->get_ContraptionRunning() : nullptr;
        // The camera target is a goal part still expected once the main part reached the goal
        // (the camera follows the main part until then). Without one the contact cannot be
        // measured: the target stays armed.
        ContraptionPart* focus = ZozezEngine::IsAlive(running) ? running->get_FocusPart() : nullptr;
        if (!ZozezEngine::IsAlive(focus) || focus == running->get_CentralPart())
            return;
        if ((t->get_position() - focus->get_transform()->get_position()).get_magnitude() > kReach)
            return;
        // The object stays in the scene throughout the burst, so the flag must be up before the
        // coroutine starts or a second contact would start another one.
        triggered = true;
        StartCoroutine(BurstRoutine());
        return;
    }
}

Managed::Enumerator InflatingTarget::BurstRoutine()
{
    LevelSoundSet* sounds = LevelSoundSet::Get();
    if (sounds != nullptr && ZozezEngine::IsAlive(sounds->burstStart) && SoundManager::get_IsInstantiated())
        SoundManager::get_Instance()->PlayClipOverload(sounds->burstStart);
    ZozezEngine::Transform* t = get_transform();
    float speed = 1.0F;
    // Speed falls from 1 by 0.03 a step, which gives 34 steps of 0.03 seconds. Growth follows the
    // square of the speed, so it starts at 0.1 a step and fades out; in total each scale axis
    // gains about 1.16 and the object rises by the same amount.
    while (speed > 0.0F)
    {
        const float grow = 0.1F * speed * speed;
        t->set_localScale(t->get_localScale() + Vector3(1.0F, 1.0F, 1.0F) * grow);
        t->set_position(t->get_position() + Vector3(0.0F, 1.0F, 0.0F) * grow);
        speed -= kSpeedStep;
        co_yield ZozezEngine::WaitForSeconds::New(kStepSeconds);
    }
    auto* renderer = GetComponent<ZozezEngine::Renderer>();
    if (ZozezEngine::IsAlive(renderer))
        renderer->set_enabled(false);
    ZozezEngine::GameObject* effect = nullptr;
    if (sounds != nullptr && ZozezEngine::IsAlive(sounds->burstEffect))
    {
        effect = ZozezEngine::Object::Instantiate(sounds->burstEffect, t->get_position(),
                                                  ZozezEngine::Quaternion::get_identity());
        auto* emitter = effect->GetComponent<ZozezEngine::ParticleEmitter>();
        if (ZozezEngine::IsAlive(emitter))
            emitter->set_emit(true);
    }
    co_yield ZozezEngine::WaitForSeconds::New(kBurstSeconds);
    // Looked up only after the wait, so a level that has gone in the meantime is skipped.
    LevelManager* level = GameBehaviour::get_LevelManager();
    if (ZozezEngine::IsAlive(level))
        level->IncrementEventCount();
    if (effect != nullptr)
        ZozezEngine::Object::Destroy(effect);
    ZozezEngine::Object::Destroy(get_gameObject());
}

void HideableObject::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    ZozezEngine::RequireComponent::Init<ZozezEngine::BoxCollider>(attribute);
}
