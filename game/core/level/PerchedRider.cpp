/*
 * Makes a rider leave its perch once the object under it moves too fast during a run. PerchedRider
 * does this as a state machine in Update, PerchedRiderTimed as a coroutine with pauses between
 * looks. Both get their rider from SetUpRider, measure with SpeedSince and depart through Leave,
 * then destroy their whole game object after kVanishDelay. Speed is taken between two successive
 * looks, so a last position and time must be stored before the first comparison.
 */
#include "game/core/level/PerchedRider.h"

#include "game/core/GameBehaviour.h"
#include "game/core/level/CoreLevelNames.h"
#include "game/flow/GameFlow.h"
#include "game/levels/LevelManager.h"
#include "managed/engine/Animation.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Random.h"
#include "managed/engine/Time.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/Strings.h"

using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

namespace
{
constexpr int32_t kLevelPlayed = 4;
constexpr int32_t kLevelRunning = 6;

bool InLabelledGroup(const char* label)
{
    return GameFlow::get_IsInstantiated() &&
           Managed::StringEquals(GameFlow::get_Instance()->GetGroupLabel(), Managed::NewString(label));
}
} // namespace

float PerchedRiders::RunTimer()
{
    LevelManager* level = GameBehaviour::get_LevelManager();
    return IsAlive(level) ? level->get_IntValueD() : 0.0F;
}

bool PerchedRiders::RunUnderWay()
{
    LevelManager* level = GameBehaviour::get_LevelManager();
    // The state alone is not enough: the level can be in the running state while its timer still
    // stands at 0.
    return IsAlive(level) && level->get_GameState() == kLevelRunning && RunTimer() > 0.0F;
}

// A move of 0.05 units in 0.02 s gives 2.5, above the default threshold of 1.
float PerchedRiders::SpeedSince(Vector3 from, float fromTime, Vector3 to, float now)
{
    // A move within no time is infinitely fast and makes the rider leave; no move and no
    // time gives NaN, which is above no threshold.
    return (to - from).get_magnitude() / (now - fromTime);
}

void PerchedRider::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    speedThreshold = 1.0F;
    riderState = kWaiting;
}

// A child that is already there wins, whatever the group label. Otherwise a rider is made only
// when the game flow is in state kLevelPlayed and the level's group matches; in the remaining
// cases the result is null, and callers must check for that.
ZozezEngine::GameObject* PerchedRider::SetUpRider(ZozezEngine::MonoBehaviour* owner, PrefabArray* prefabs,
                                                  const char* groupLabel, bool keepPrefabPosition)
{
    ZozezEngine::Transform* own = owner->get_transform();
    ZozezEngine::GameObject* found = own->get_childCount() > 0 ? own->GetChild(0)->get_gameObject() : nullptr;
    if (IsAlive(found))
        return found;
    if (!GameFlow::get_IsInstantiated() || GameFlow::get_Instance()->get_GameState() != kLevelPlayed ||
        !InLabelledGroup(groupLabel))
        return nullptr;
    if (prefabs == nullptr)
        Managed::RaiseNullReference();
    // The upper bound of the integer Range is exclusive, so the index stays below the array's
    // length.
    const int32_t index = ZozezEngine::Random::Range(0, prefabs->Length());
    ZozezEngine::GameObject* prefab = (*prefabs)[index];
    auto* made = Managed::Cast<ZozezEngine::GameObject>(
        ZozezEngine::Object::Instantiate(prefab, own->get_position(), own->get_rotation()));
    made->get_transform()->set_parent(own);
    // Must follow set_parent: the prefab's own position is used as an offset from the owner, which
    // has a meaning only once the owner is the parent.
    if (keepPrefabPosition)
        made->get_transform()->set_localPosition(prefab->get_transform()->get_position());
    return made;
}

void PerchedRider::Start()
{
    ownTransform = get_transform();
    rider = SetUpRider(this, riderPrefabs, CoreLevelNames::kRiderGroupLabel, true);
    if (IsAlive(rider))
    {
        riderState = kWaiting;
    }
    // With the game flow present, a level outside the group loses this object even if a rider was
    // placed by hand. Without a game flow the object stays.
    if (GameFlow::get_IsInstantiated() && !InLabelledGroup(CoreLevelNames::kRiderGroupLabel))
        ZozezEngine::Object::Destroy(get_gameObject());
}

// The rider and its body child are both required; a missing one raises a null reference before
// anything has been moved.
void PerchedRider::Leave(ZozezEngine::MonoBehaviour* owner, ZozezEngine::GameObject* rider)
{
    if (!IsAlive(rider))
        Managed::RaiseNullReference();
    ZozezEngine::Transform* body = rider->get_transform()->Find(Managed::NewString(CoreLevelNames::kRiderBody));
    if (!IsAlive(body))
        Managed::RaiseNullReference();
    // The body's world rotation is read before the owner is turned and written back after it,
    // since turning the owner turns its children too.
    const ZozezEngine::Quaternion kept = body->get_rotation();
    ZozezEngine::Transform* own = owner->get_transform();
    own->set_parent(nullptr);
    // With no parent left, the identity local rotation is also the world rotation, so the owner
    // stands upright.
    own->set_localRotation(ZozezEngine::Quaternion::get_identity());
    body->set_rotation(kept);
    auto* animation = rider->GetComponent<ZozezEngine::Animation>();
    if (IsAlive(animation))
        animation->Play();
}

// The states run from kWaiting through kWatching to kLeaving and end with no value, which makes
// later frames return at once. Each frame handles one state, so Leave runs on the frame after the
// one that saw the high speed.
void PerchedRider::Update()
{
    if (!riderState.get_HasValue())
        return;
    const Vector3 position = get_transform()->get_position();
    const float now = ZozezEngine::Time::get_time();
    switch (riderState.get_Value())
    {
    case kWaiting:
        if (PerchedRiders::RunUnderWay())
        {
            // This first sample is only stored; the first comparison happens on a later frame.
            lastPosition = position;
            lastTime = now;
            riderState = kWatching;
        }
        break;
    case kWatching:
        if (PerchedRiders::SpeedSince(lastPosition, lastTime, position, now) > speedThreshold)
        {
            riderState = kLeaving;
        }
        else
        {
            lastPosition = position;
            lastTime = now;
        }
        break;
    case kLeaving:
        Leave(this, rider);
        // Cleared so that Leave and the coroutine start only once while the object waits to
        // vanish.
        riderState = System::Nullable<int32_t>();
        StartCoroutine(VanishLater());
        break;
    default:
        break;
    }
}

Managed::Enumerator PerchedRider::VanishLater()
{
    co_yield ZozezEngine::WaitForSeconds::New(kVanishDelay);
    ZozezEngine::Object::Destroy(get_gameObject());
}

void PerchedRiderTimed::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    speedThreshold = 1.0F;
}

void PerchedRiderTimed::Start()
{
    rider = PerchedRider::SetUpRider(this, riderPrefabs, CoreLevelNames::kTimedRiderGroupLabel, false);
    LevelManager* level = GameBehaviour::get_LevelManager();
    // The level's state is looked at only here: if it is not running when Start is called, this
    // rider never watches.
    if (IsAlive(rider) && IsAlive(level) && level->get_GameState() == kLevelRunning)
        StartCoroutine(WatchAndLeave());
}

Managed::Enumerator PerchedRiderTimed::WatchAndLeave()
{
    while (PerchedRiders::RunTimer() <= 0.0F)
        co_yield ZozezEngine::WaitForSeconds::New(kLookInterval);
    Vector3 lastPosition = get_transform()->get_position();
    float lastTime = ZozezEngine::Time::get_time();
    // Waiting before the first look puts time between the two samples. At a threshold of 1 and
    // looks about 0.1 s apart, a move of more than roughly 0.1 units makes the rider leave.
    co_yield ZozezEngine::WaitForSeconds::New(kLookInterval);
    for (;;)
    {
        const Vector3 position = get_transform()->get_position();
        const float now = ZozezEngine::Time::get_time();
        if (PerchedRiders::SpeedSince(lastPosition, lastTime, position, now) > speedThreshold)
        {
            PerchedRider::Leave(this, rider);
            co_yield ZozezEngine::WaitForSeconds::New(PerchedRider::kVanishDelay);
            ZozezEngine::Object::Destroy(get_gameObject());
            co_return;
        }
        lastPosition = position;
        lastTime = now;
        co_yield ZozezEngine::WaitForSeconds::New(kLookInterval);
    }
}
