/*
 * Drives a tethered balloon through lift, pop and reset. Start records the pose and the tether's
 * settings, attaches a handler to the carried box and subscribes to level state changes; OnDestroy
 * takes the handlers off again. Pop and hard hits lead to PlayPop, ReleaseTether or both, and
 * neither destroys the balloon object, so that OnLevelStateChanged can bring it back from what
 * Start saved. The popped flag, set by Pop and cleared on reset, makes a released balloon rise
 * with full lift.
 */
#include "game/levels/FloatingBalloon.h"

#include "game/core/EffectPool.h"
#include "game/core/EventDispatcher.h"
#include "game/core/LevelCodes.h"
#include "game/hud/SoundManager.h"
#include "game/levels/LevelSoundSet.h"
#include "game/levels/LineProps.h"
#include "game/levels/PartBoxes.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Rigidbody.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Delegate.h"

#include <cmath>

using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

BalloonTetherSettings* BalloonTetherSettings::From(ZozezEngine::SpringJoint* joint)
{
    auto* settings = Managed::New<BalloonTetherSettings>();
    settings->anchor = joint->get_anchor();
    settings->connectedAnchor = joint->get_connectedAnchor();
    settings->connectedBody = joint->get_connectedBody();
    settings->autoConfigureConnectedAnchor = joint->get_autoConfigureConnectedAnchor();
    settings->breakForce = joint->get_breakForce();
    settings->breakTorque = joint->get_breakTorque();
    settings->damper = joint->get_damper();
    settings->minDistance = joint->get_minDistance();
    settings->maxDistance = joint->get_maxDistance();
    settings->enableCollision = joint->get_enableCollision();
    return settings;
}

void BalloonTetherSettings::ApplyTo(ZozezEngine::SpringJoint* joint)
{
    joint->set_anchor(anchor);
    // Set before the connected anchor: with auto-configuration on, the engine works that anchor
    // out itself, so the flag must already hold its saved value when the anchor is written.
    joint->set_autoConfigureConnectedAnchor(autoConfigureConnectedAnchor);
    joint->set_connectedAnchor(connectedAnchor);
    joint->set_connectedBody(connectedBody);
    joint->set_breakForce(breakForce);
    joint->set_breakTorque(breakTorque);
    joint->set_damper(damper);
    joint->set_minDistance(minDistance);
    joint->set_maxDistance(maxDistance);
    joint->set_enableCollision(enableCollision);
}

System::Delegate* FloatingBalloon::TakenHandler(bool kindA)
{
    // The two box kinds announce a pickup through different delegate types: one passes the box,
    // the other passes nothing, hence 1 or 0 parameters in the lookup. Each call builds a new
    // delegate, and OnDestroy relies on removal matching target and method.
    Managed::Class* type = kindA ? Managed::ClassOf<PartBoxHandler>() : Managed::ClassOf<CurrencyBoxNotice>();
    const char* method = kindA ? "OnCarriedItemTaken" : "OnCarriedCurrencyTaken";
    return Managed::CreateDelegate(type, this,
                                   Managed::FindMethod(Managed::ClassOf<FloatingBalloon>(), method, kindA ? 1 : 0, 0));
}

void FloatingBalloon::Start()
{
    if (!useFixedHoverHeight)
        hoverHeight = get_transform()->get_position().y;
    tetherVisual = GetComponent<LineLink>();
    tether = GetComponent<ZozezEngine::SpringJoint>();
    popped = false;
    // Without a live carried item the setup ends here: no pose or tether is saved and no level
    // state is followed.
    if (!IsAlive(carriedItem))
        return;
    // The box's own answer: the pickup kinds never count as spent here.
    if (carriedItem->get_IsSpent())
    {
        // Destroying the parent takes this child balloon along; a balloon without a parent stays.
        ZozezEngine::Transform* parent = get_transform()->get_parent();
        if (parent != nullptr)
            ZozezEngine::Object::Destroy(parent->get_gameObject());
        return;
    }
    carriedAsKindA = Managed::IsInstance<CollectiblePickup>(carriedItem) ? carriedItem : nullptr;
    carriedAsKindB = Managed::IsInstance<CurrencyBox>(carriedItem) ? carriedItem : nullptr;
    if (carriedAsKindA != nullptr)
        static_cast<CollectiblePickup*>(carriedAsKindA)->add_Collected(static_cast<PartBoxHandler*>(TakenHandler(true)));
    else if (carriedAsKindB != nullptr)
        static_cast<CurrencyBox*>(carriedAsKindB)->add_Collected(static_cast<CurrencyBoxNotice*>(TakenHandler(false)));
    startPosition = get_transform()->get_position();
    startRotation = get_transform()->get_rotation();
    if (IsAlive(tether))
        savedTether = BalloonTetherSettings::From(tether);
    // Subscribed last, since the handler restores the pose and tether saved above.
    EventDispatcher<GameStateChanged>::Subscribe(
        EventDispatcher<GameStateChanged>::MakeHandler(this, "OnLevelStateChanged"));
}

void FloatingBalloon::OnDestroy()
{
    EventDispatcher<GameStateChanged>::Unsubscribe(
        EventDispatcher<GameStateChanged>::MakeHandler(this, "OnLevelStateChanged"));
    if (IsAlive(carriedAsKindA))
        static_cast<CollectiblePickup*>(carriedAsKindA)
            ->remove_Collected(static_cast<PartBoxHandler*>(TakenHandler(true)));
    else if (IsAlive(carriedAsKindB))
        static_cast<CurrencyBox*>(carriedAsKindB)->remove_Collected(static_cast<CurrencyBoxNotice*>(TakenHandler(false)));
}

float FloatingBalloon::LiftAt(float y)
{
    // With liftForce 10 and hoverHeight 5 the lift is 10 at y = 5, 5 at 5.5, 0 at 6 and 10 again
    // at 7. A popped balloon gets the full 10 at any height.
    if (!popped && y >= hoverHeight)
        return liftForce * std::fabs(y - hoverHeight - 1.0F);
    return liftForce;
}

void FloatingBalloon::FixedUpdate()
{
    ZozezEngine::Rigidbody* body = GetComponent<ZozezEngine::Rigidbody>();
    if (IsAlive(body))
        body->AddForce(Vector3(0.0F, 1.0F, 0.0F) * LiftAt(get_transform()->get_position().y));
}

void FloatingBalloon::OnCollisionEnter(ZozezEngine::Collision* collision)
{
    if (collision->get_relativeVelocity().get_magnitude() > popSpeed)
    {
        ReleaseTether();
        PlayPop();
    }
}

void FloatingBalloon::Pop()
{
    popped = true;
    if (popsWithEffect)
        PlayPop();
    else
        ReleaseTether();
}

void FloatingBalloon::OnCarriedItemTaken(PartBox*)
{
    Pop();
}

void FloatingBalloon::PlayPop()
{
    const Vector3 at = get_transform()->get_position();
    LevelSoundSet* sounds = LevelSoundSet::Get();
    if (sounds != nullptr && IsAlive(sounds->balloonPop) && SoundManager::get_IsInstantiated())
        SoundManager::get_Instance()->PlayClipAt(sounds->balloonPop, at);
    if (EffectPool* pool = get_EffectPool(); sounds != nullptr && IsAlive(pool))
        pool->Spawn(sounds->balloonPopEffect, at, false);
    // Hidden, not destroyed: the level state subscription outlives the hiding, and its handler
    // switches the object on again.
    get_gameObject()->SetActive(false);
}

void FloatingBalloon::ReleaseTether()
{
    // The field keeps pointing at the destroyed joint; the IsAlive check on reset tells that a new
    // one is needed.
    if (IsAlive(tether))
        ZozezEngine::Object::Destroy(tether);
    if (IsAlive(tetherVisual))
        tetherVisual->set_enabled(false);
}

void FloatingBalloon::OnLevelStateChanged(GameStateChanged e)
{
    if (e.newState != LevelState::Building && e.newState != LevelState::Running && e.newState != LevelState::NewItems)
        return;
    get_transform()->set_position(startPosition);
    get_transform()->set_rotation(startRotation);
    get_gameObject()->SetActive(true);
    if (IsAlive(tetherVisual))
        tetherVisual->set_enabled(true);
    popped = false;
    // Only a tether the balloon had at its start comes back; one without stays free.
    if (savedTether == nullptr)
        return;
    // The joint is gone after a release, or when a load beyond its break force broke it; a
    // surviving one just gets its settings again.
    if (!IsAlive(tether))
        tether = get_gameObject()->AddComponent<ZozezEngine::SpringJoint>();
    savedTether->ApplyTo(tether);
}

void FloatingBalloon::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    // Makes the engine add both components together with the balloon.
    ZozezEngine::RequireComponent::Init<ZozezEngine::Rigidbody, LineLink>(attribute);
}
