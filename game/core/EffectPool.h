#pragma once
// EffectPool: plays particle effects at world positions from a pool of instances per
// effect prefab, so a burst reuses a finished instance instead of creating an object.
// At most kMaxInstances bursts of one effect run at once unless a caller forces more;
// instances are never destroyed by the pool. Reached through GameBehaviour.get_EffectPool.
// Main thread.

#include "game/core/GameData.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/ParticleSystem.h"

// The instances of one effect prefab, oldest started first.
class EffectGroup : public System::Object
{
    ZZ_CLASS(EffectGroup, System::Object);

public:
    using SystemList = System::Collections::Generic::List<ZozezEngine::ParticleSystem*>;
    static constexpr int32_t kMaxInstances = 5;

    // New instances are parented under the owner (the pool's game object).
    ZZ_FIELD(ZozezEngine::GameObject*, owner);
    ZZ_FIELD(int32_t, maxInstances);
    ZZ_FIELD(ZozezEngine::ParticleSystem*, prefab);
    ZZ_FIELD(SystemList*, active);
    ZZ_FIELD(SystemList*, free);

    static EffectGroup* New(ZozezEngine::GameObject* owner, ZozezEngine::ParticleSystem* prefab);

    // A free instance moved to position, rewound and played; without one a new instance,
    // unless kMaxInstances are running and force is false.
    void Play(ZozezEngine::Vector3 position, bool force);
    ZZ_METHOD(Play);
    // The same, the instance turned to rotation.
    void PlayTurned(ZozezEngine::Vector3 position, ZozezEngine::Quaternion rotation, bool force);
    ZZ_METHOD(PlayTurned);
    // Moves finished instances from the front of the active queue to the free queue.
    void Collect();
    ZZ_METHOD(Collect);

private:
    // The instance played, or null when the group is full and force is false.
    ZozezEngine::ParticleSystem* Take(ZozezEngine::Vector3 position, ZozezEngine::Quaternion rotation, bool turned,
                                      bool force);
};

// Walks the values of the pool's group table in its order. A group added to the table
// ends a walk (InvalidOperationException): the pool takes a new cursor then.
class EffectGroupCursor : public System::Object
{
    ZZ_CLASS_EX(EffectGroupCursor, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    using GroupTable = System::Collections::Generic::Dictionary<ZozezEngine::ParticleSystem*, EffectGroup*>;

    ZZ_IMPLEMENTS(System::Collections::IEnumerator);
    ZZ_PRIVATE_FIELD(GroupTable*, table);
    ZZ_PRIVATE_FIELD(int32_t, version);
    // The next entry of the table to look at.
    ZZ_PRIVATE_FIELD(int32_t, index);
    ZZ_PRIVATE_FIELD(EffectGroup*, current);

    static EffectGroupCursor* New(GroupTable* table);

    bool MoveNext();
    ZZ_METHOD(MoveNext);
    System::Object* get_Current() const { return current; }
    ZZ_METHOD(get_Current);
    void Reset();
    ZZ_METHOD(Reset);

private:
    void CheckVersion() const;
};

class EffectPool : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(EffectPool, ZozezEngine::MonoBehaviour);

public:
    using GroupTable = System::Collections::Generic::Dictionary<ZozezEngine::ParticleSystem*, EffectGroup*>;

    ZZ_PRIVATE_FIELD(GameData*, gameData);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, markerA);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, markerB);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, markerC);
    ZZ_PRIVATE_FIELD(GroupTable*, groups);
    // Over the groups' values, taken anew when a group is added.
    ZZ_PRIVATE_FIELD(EffectGroupCursor*, groupCursor);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // The prefab's particle system at position; an object without one raises NullReferenceException.
    void Spawn(ZozezEngine::GameObject* prefab, ZozezEngine::Vector3 position, bool force);
    ZZ_METHOD(Spawn);
    void SpawnEffect(ZozezEngine::ParticleSystem* system, ZozezEngine::Vector3 position, bool force);
    ZZ_METHOD(SpawnEffect);
    // Spawn with the instance turned to rotation.
    void SpawnTurned(ZozezEngine::GameObject* prefab, ZozezEngine::Vector3 position, ZozezEngine::Quaternion rotation,
                     bool force);
    ZZ_METHOD(SpawnTurned);

    // Moves the marker made from that prefab of the game data to the pose and starts its
    // components again, unless it is showing; nothing for another prefab.
    void PlaceMarker(ZozezEngine::GameObject* prefab, ZozezEngine::Vector3 position, ZozezEngine::Quaternion rotation);
    ZZ_METHOD(PlaceMarker);
    // Moves the pooled object made from that prefab of the game data to the pose and plays
    // its particle system; nothing for another prefab.
    void PlayAt(ZozezEngine::GameObject* prefab, ZozezEngine::Vector3 position, ZozezEngine::Quaternion rotation);
    ZZ_METHOD(PlayAt);

    // Makes the three markers of the game data, hidden.
    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);

private:
    GroupTable* Groups();
    EffectGroupCursor* Cursor();
    // The group of that particle system, made on first use; null raises NullReferenceException.
    EffectGroup* GroupOf(ZozezEngine::ParticleSystem* system);
    // The pool's own object for one of the game data's three template prefabs, or null.
    ZozezEngine::GameObject* MarkerFor(ZozezEngine::GameObject* prefab);
};
