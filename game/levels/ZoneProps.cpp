/*
 * Implements level props that act on nearby bodies. AttractorZone collects objects in timed scans
 * in Update and moves them toward its centre in FixedUpdate, and CentralPartAddOn reuses it as a
 * magnet by setting pullsBoxes. PushZone tracks the parts inside its trigger and applies a force
 * to them during a run. ProximityFreezer holds its bodies still from the play event until a target
 * comes near. The props that subscribe to events do so in Start and unsubscribe in OnDestroy.
 */
#include "game/levels/ZoneProps.h"

#include "game/core/EventDispatcher.h"
#include "game/core/LevelCodes.h"
#include "game/core/contraption/ContraptionPart.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelNames.h"
#include "game/levels/LevelSoundSet.h"
#include "game/levels/LevelTriggerBase.h"
#include "managed/engine/Color.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

// ---- AttractorZone ----

void AttractorZone::Ctor()
{
    pullRadius = 5.0F;
    farPullSpeed = 3.0F;
    nearPullSpeed = 8.0F;
    GameBehaviour::Ctor();
}

void CentralPartAddOn::Ctor()
{
    // The base constructor runs first because it sets pullRadius to 5, which would overwrite the
    // magnet's radius.
    AttractorZone::Ctor();
    pullRadius = LevelNames::kMagnetRadius;
    pullsBoxes = true;
}

bool AttractorZone::IsRunning()
{
    LevelManager* level = GameBehaviour::get_LevelManager();
    return IsAlive(level) && level->get_GameState() == LevelState::Running;
}

GameObject* AttractorZone::VisualPrefab()
{
    // The magnet wears its own look; a zone shows the level's attractor visual.
    if (pullsBoxes)
        return ZozezEngine::Resources::Load<GameObject>(LevelNames::kMagnetResource);
    LevelSoundSet* sounds = LevelSoundSet::Get();
    return sounds != nullptr ? sounds->attractorVisual : nullptr;
}

// Finds the visual by the prefab's name, which only works because Start gives the copy that same
// name.
ZozezEngine::Transform* AttractorZone::FindVisual()
{
    GameObject* prefab = VisualPrefab();
    if (!IsAlive(prefab))
        return nullptr;
    return get_transform()->FindChild(prefab->get_name());
}

void AttractorZone::Start()
{
    lastScanTime = 0.0F;
    // Made before the early return below, so a zone without a visual, or with one already
    // attached, still pulls. Update and FixedUpdate do nothing while the list is null.
    pulledObjects = ObjectList::New(16);
    GameObject* prefab = VisualPrefab();
    if (!IsAlive(prefab) || IsAlive(FindVisual()))
        return;
    auto* visual = Managed::Cast<GameObject>(
        ZozezEngine::Object::Instantiate(prefab, get_transform()->get_position(), get_transform()->get_rotation()));
    visual->set_name(prefab->get_name());
    visual->get_transform()->set_parent(get_transform());
}

void AttractorZone::OnDestroy()
{
    // The visual is a child of the zone's object, so it has to be removed here when only the
    // component is destroyed and the object stays.
    if (ZozezEngine::Transform* visual = FindVisual(); IsAlive(visual))
        ZozezEngine::Object::Destroy(visual->get_gameObject());
}

// Decides by the names of the components on the object. The magnet accepts an object with at least
// one listed kind; a zone checks its exclusions first, so an object with both an excluded and a
// pulled kind is left alone.
bool AttractorZone::IsPulled(GameObject* object)
{
    auto has = [object](const char* kind) { return IsAlive(object->GetComponent(Managed::NewString(kind))); };
    if (pullsBoxes)
    {
        for (const char* pulled : LevelNames::kMagnetPulledKinds)
            if (has(pulled))
                return true;
        return false;
    }
    for (const char* excluded : LevelNames::kAttractorExcludedKinds)
        if (has(excluded))
            return false;
    for (const char* pulled : LevelNames::kAttractorPulledKinds)
        if (has(pulled))
            return true;
    return false;
}

void AttractorZone::Update()
{
    const float now = ZozezEngine::Time::get_time();
    // The list is null until Start has run. The sphere query is made once per kScanInterval rather
    // than every frame, and only during a run.
    if (pulledObjects == nullptr || !IsRunning() || !(now - lastScanTime > kScanInterval))
        return;
    Managed::Array<ZozezEngine::Collider*>* hits =
        ZozezEngine::Physics::OverlapSphere(get_transform()->get_position(), pullRadius);
    for (int32_t i = 0; hits != nullptr && i < hits->Length(); ++i)
    {
        ZozezEngine::Collider* hit = (*hits)[i];
        if (!IsAlive(hit))
            continue;
        // The magnet draws in whole boxes; a zone catches the collider's own object.
        GameObject* object = pullsBoxes ? LevelTriggerBase::BodyObjectOf(hit) : hit->get_gameObject();
        // An object can be hit through several colliders and in many scans; a second entry would
        // move it twice per step.
        if (IsPulled(object) && !pulledObjects->Contains(object))
            pulledObjects->Add(object);
    }
    lastScanTime = now;
}

float AttractorZone::PullSpeed(float distance)
{
    // Speed falls from nearPullSpeed at the centre to farPullSpeed at the edge and beyond. With
    // the defaults, distance 2.5 gives t = 0.5 and a speed of 5.5. A radius of zero or less skips
    // the division and uses farPullSpeed.
    const float t = pullRadius > 0.0F ? ZozezEngine::Mathf::Clamp01(distance / pullRadius) : 1.0F;
    return ZozezEngine::Mathf::Lerp(nearPullSpeed, farPullSpeed, t);
}

void AttractorZone::FixedUpdate()
{
    if (pulledObjects == nullptr || !IsRunning())
        return;
    const Vector3 centre = get_transform()->get_position();
    const float step = ZozezEngine::Time::get_fixedDeltaTime();
    // The list keeps every object ever caught; a destroyed one is passed over.
    for (int32_t i = 0; i < pulledObjects->Count(); ++i)
    {
        GameObject* object = pulledObjects->Get(i);
        if (!IsAlive(object))
            continue;
        ZozezEngine::Transform* t = object->get_transform();
        const Vector3 d = centre - t->get_position();
        // Moves the position directly, without forces. An object that has left the radius is still
        // pulled, at farPullSpeed. At speed 5.5 and a step of 0.02 seconds it moves 0.11 units.
        t->set_position(t->get_position() + d.get_normalized() * (step * PullSpeed(d.get_magnitude())));
    }
}

void AttractorZone::OnDrawGizmos()
{
    ZozezEngine::Gizmos::set_color(ZozezEngine::Color(1.0F, 0.0F, 1.0F, 1.0F));
    ZozezEngine::Gizmos::DrawWireSphere(get_transform()->get_position(), pullRadius);
}

// ---- PushZone ----

void PushZone::Ctor()
{
    // This is a point in world space, not a direction: FixedUpdate subtracts the zone's position
    // from it.
    pushTarget = Vector3(0.0F, 1.0F, 0.0F);
    pushStrength = 1.0F;
    // Made in the constructor so that trigger messages and state changes find a list even before
    // Start.
    partsInside = PartList::New();
    MonoBehaviour::Ctor();
}

void PushZone::Start()
{
    EventDispatcher<GameStateChanged>::Subscribe(
        EventDispatcher<GameStateChanged>::MakeHandler(this, "OnLevelStateChanged"));
}

void PushZone::OnDestroy()
{
    EventDispatcher<GameStateChanged>::Unsubscribe(
        EventDispatcher<GameStateChanged>::MakeHandler(this, "OnLevelStateChanged"));
}

void PushZone::OnLevelStateChanged(GameStateChanged e)
{
    // States other than Running stop the push, but only Building forgets the parts. A run that is
    // interrupted by another state goes on with the same parts.
    active = e.newState == LevelState::Running;
    if (e.newState == LevelState::Building)
        partsInside->Clear();
}

void PushZone::OnTriggerEnter(ZozezEngine::Collider* other)
{
    if (!IsAlive(other))
        return;
    // Parts are recorded whether or not the zone is active, so one that entered beforehand is
    // pushed as soon as a run starts.
    if (auto* part = LevelTriggerBase::BodyObjectOf(other)->GetComponent<ContraptionPart>(); IsAlive(part))
        partsInside->Add(part);
}

void PushZone::OnTriggerExit(ZozezEngine::Collider* other)
{
    if (!IsAlive(other))
        return;
    if (auto* part = LevelTriggerBase::BodyObjectOf(other)->GetComponent<ContraptionPart>(); IsAlive(part))
        partsInside->Remove(part);
}

void PushZone::FixedUpdate()
{
    if (!active)
        return;
    // The force is not normalised, so it grows with the distance to pushTarget. With the zone at
    // the origin, a target of (0, 4, 0) and strength 2, the force is (0, 8, 0).
    const Vector3 dir = pushTarget - get_transform()->get_position();
    for (ContraptionPart* part : *partsInside)
    {
        if (!IsAlive(part))
            continue;
        if (auto* body = part->GetComponent<ZozezEngine::Rigidbody>(); IsAlive(body))
            body->AddForce(dir * pushStrength);
        // The part is told the direction at unit length, so this value depends on pushStrength but
        // not on the distance to pushTarget.
        part->set_ZoneForce(dir.get_normalized() * (kReportedScale * pushStrength));
    }
}

void PushZone::OnDrawGizmos()
{
    auto* box = GetComponent<ZozezEngine::BoxCollider>();
    if (!IsAlive(box))
        return;
    const Vector3 at = get_transform()->get_position();
    const Vector3 dir = pushTarget - at;
    const ZozezEngine::Bounds bounds = box->get_bounds();
    const Vector3 low = bounds.get_min();
    const Vector3 high = bounds.get_max();
    // The arrow's head: two strokes back from its tip, a quarter of its length.
    const Vector3 back = dir * -0.25F;
    // The sideways vector is dir turned a quarter turn in the xy plane. For dir (0, 8, 0) the
    // strokes run from the tip by (-1, -2) and (1, -2).
    const Vector3 side = Vector3(-dir.y, dir.x, 0.0F) * 0.125F;
    ZozezEngine::Gizmos::set_color(ZozezEngine::Color(0.0F, 1.0F, 1.0F, 1.0F));
    // Draws one arrow every 8 units across the box, both edges included: a box 20 wide gets
    // columns at 0, 8 and 16 from its left side.
    for (float x = low.x; x <= high.x; x += 8.0F)
        for (float y = low.y; y <= high.y; y += 8.0F)
        {
            const Vector3 from(x, y, at.z);
            const Vector3 tip = from + dir;
            ZozezEngine::Gizmos::DrawLine(from, tip);
            ZozezEngine::Gizmos::DrawLine(tip, tip + back + side);
            ZozezEngine::Gizmos::DrawLine(tip, tip + back - side);
        }
}

// ---- ProximityFreezer ----

void ProximityFreezer::Ctor()
{
    // Compared with a squared distance, which spares a square root; 500 is a range of about 22.4
    // units.
    wakeRangeSquared = 500.0F;
    stayAwakeOnceReleased = true;
    MonoBehaviour::Ctor();
}

void ProximityFreezer::Start()
{
    EventDispatcher<GameEvent>::Subscribe(EventDispatcher<GameEvent>::MakeHandler(this, "OnGameEvent"));
    frozen = false;
    Managed::Array<ZozezEngine::Component*>* found = get_gameObject()->GetComponentsInternal(
        ZozezEngine::TypeOf<ZozezEngine::Rigidbody>(), false, true, true, false);
    const int32_t count = found != nullptr ? found->Length() : 0;
    bodies = BodyArray::New(count);
    // The constraints are read here, before Freeze first overwrites them, and stored at the same
    // index as their body. Release depends on that pairing, and bodies added later are not
    // covered.
    savedConstraints = ConstraintArray::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* body = static_cast<ZozezEngine::Rigidbody*>((*found)[i]);
        (*bodies)[i] = body;
        (*savedConstraints)[i] = static_cast<int32_t>(body->get_constraints());
    }
}

void ProximityFreezer::OnDestroy()
{
    EventDispatcher<GameEvent>::Unsubscribe(EventDispatcher<GameEvent>::MakeHandler(this, "OnGameEvent"));
}

void ProximityFreezer::OnGameEvent(GameEvent e)
{
    if (e.code != GameEventCode::Play)
        return;
    Freeze();
    // A target that is already set and alive is kept. If none is found, Update returns early and
    // the bodies stay frozen.
    if (!IsAlive(target))
    {
        GameObject* found = GameObject::Find(Managed::NewString(LevelNames::kFreezerTarget));
        if (IsAlive(found))
            target = found->get_transform();
    }
}

void ProximityFreezer::Freeze()
{
    for (int32_t i = 0; bodies != nullptr && i < bodies->Length(); ++i)
    {
        ZozezEngine::Rigidbody* body = (*bodies)[i];
        if (!IsAlive(body))
            continue;
        // Only the live constraints change, so freezing again does not disturb the saved ones.
        body->set_constraints(static_cast<ZozezEngine::RigidbodyConstraints>(kFrozen));
        body->Sleep();
    }
    frozen = true;
}

void ProximityFreezer::Release()
{
    for (int32_t i = 0; bodies != nullptr && i < bodies->Length(); ++i)
    {
        ZozezEngine::Rigidbody* body = (*bodies)[i];
        if (!IsAlive(body))
            continue;
        // The original constraints come back before the body is woken, so it does not wake still
        // locked in place.
        body->set_constraints(static_cast<ZozezEngine::RigidbodyConstraints>((*savedConstraints)[i]));
        body->WakeUp();
    }
    frozen = false;
}

void ProximityFreezer::Update()
{
    // With stayAwakeOnceReleased the first release is final until the next play event freezes the
    // bodies again. Otherwise they freeze and wake each time the target crosses the range.
    if (!IsAlive(target) || (stayAwakeOnceReleased && !frozen))
        return;
    const float d2 = (target->get_position() - get_transform()->get_position()).get_sqrMagnitude();
    // At distance 22 the square is 484 and the bodies are released; at 23 it is 529 and they
    // freeze. Checking frozen keeps either action from repeating every frame.
    if (d2 < wakeRangeSquared && frozen)
        Release();
    else if (d2 >= wakeRangeSquared && !frozen)
        Freeze();
}

void PushZone::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    // Declares that a PushZone needs a box collider on its object; the box bounds the drawn arrows
    // and gives the trigger messages a shape.
    ZozezEngine::RequireComponent::Init<ZozezEngine::BoxCollider>(attribute);
}
