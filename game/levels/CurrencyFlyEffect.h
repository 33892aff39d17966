#pragma once
// CurrencyFlyEffect: currency items that burst out of a point, curve towards the HUD's
// currency icon and are counted one by one as they arrive (a sound, one more on the counter
// widget, a jump of the icon to 1.3 times its size that eases back, a few particles); when
// the last one is in, the widget re-reads the stored amount. At most five sounds of one kind
// overlap. The counter widget sits above the levels: it hands itself over and is reached by
// its members' names (LevelNames). FlyingItem is one item in flight. Main thread.

#include "game/core/GameBehaviour.h"
#include "managed/engine/AnimationCurve.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Enumerator.h"
#include "platform/runtime/List.h"

class FlyingItem : public System::Object
{
    ZZ_CLASS(FlyingItem, System::Object);

public:
    ZZ_FIELD(ZozezEngine::Transform*, transform);
    ZZ_FIELD(ZozezEngine::Vector3, velocity);
    ZZ_FIELD(float, age);

    static FlyingItem* New(ZozezEngine::Transform* transform, ZozezEngine::Vector3 velocity);
    // Moves by velocity x delta time while the transform exists; ages in any case.
    void Update();
    ZZ_METHOD(Update);
    void Destroy();
    ZZ_METHOD(Destroy);
};

class CurrencyFlyEffect : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(CurrencyFlyEffect, ZozezEngine::MonoBehaviour);

public:
    using ItemList = System::Collections::Generic::List<FlyingItem*>;
    using SoundList = System::Collections::Generic::List<ZozezEngine::GameObject*>;
    using ClipArray = Managed::Array<ZozezEngine::AudioClip*>;

    static constexpr float kImmediateDelay = 0.01F;
    static constexpr float kSpawnSoundDelay = 0.1F;
    static constexpr float kArrivalDistance = 1.0F;
    static constexpr float kJumpScale = 1.3F;
    static constexpr float kScaleEase = 5.0F;
    static constexpr float kSteer = 4.0F;
    static constexpr int32_t kArrivalParticles = 5;
    static constexpr int32_t kMaxOverlapping = 5;

    ZZ_FIELD(ZozezEngine::GameObject*, itemPrefab);
    ZZ_FIELD(ZozezEngine::Transform*, target);
    ZZ_FIELD(ZozezEngine::ParticleSystem*, particles);
    // Speed in units per second over the item's age in seconds.
    ZZ_FIELD(ZozezEngine::AnimationCurve*, speedCurve);
    ZZ_FIELD_FLAGS(ItemList*, items, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::MonoBehaviour*, counterWidget,
                   Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::Vector3, baseScale, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(SoundList*, arrivalSounds, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(SoundList*, spawnSounds, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Awake();
    ZZ_METHOD(Awake);
    void Update();
    ZZ_METHOD(Update);

    void set_CounterWidget(ZozezEngine::MonoBehaviour* widget) { counterWidget = widget; }
    ZZ_METHOD(set_CounterWidget);
    // One item at (x, y) of the position and the target's z; after delay seconds of game
    // time when that is above 0.01. Nothing without an item prefab; without the target the
    // null reference is raised (as in the awake).
    void Emit(ZozezEngine::Vector3 position, ZozezEngine::Vector3 velocity, float delay);
    ZZ_METHOD(Emit);
    // The same from where the transform is when the item leaves; a source missing then raises
    // the null reference.
    void EmitFrom(ZozezEngine::Transform* source, ZozezEngine::Vector3 velocity, float delay);
    ZZ_METHOD(EmitFrom);
    void PlayArriveSound();
    ZZ_METHOD(PlayArriveSound);
    void PlaySpawnSound();
    ZZ_METHOD(PlaySpawnSound);
    // A random clip of the array played once through the sound manager; null for none.
    static ZozezEngine::GameObject* PlayRandomClip(ClipArray* clips);
    ZZ_METHOD(PlayRandomClip);
    // Removes every item in flight.
    void Clear();
    ZZ_METHOD(Clear);

    // The fly effect of the current counter widget, or null.
    static CurrencyFlyEffect* ForCurrentCounter();

private:
    void PlayPooled(SoundList*& pool, ClipArray* clips);
    void EmitAt(ZozezEngine::Transform* source, ZozezEngine::Vector3 velocity);
    void CallCounter(const char* method, int32_t* amount);
    Managed::Enumerator EmitDelayed(ZozezEngine::Vector3 position, ZozezEngine::Vector3 velocity, float delay);
    ZZ_METHOD(EmitDelayed);
    Managed::Enumerator EmitFromDelayed(ZozezEngine::Transform* source, ZozezEngine::Vector3 velocity, float delay);
    ZZ_METHOD(EmitFromDelayed);
    Managed::Enumerator SpawnSoundLater(float delay);
    ZZ_METHOD(SpawnSoundLater);
};

// A level object that releases a burst of currency items towards the counter at start.
class CurrencyBurst : public GameBehaviour
{
    ZZ_CLASS(CurrencyBurst, GameBehaviour);

public:
    static constexpr float kMinSpeed = 20.0F;
    static constexpr float kMaxSpeed = 25.0F;

    ZZ_FIELD(int32_t, count);
    // Items per second, at least 1.
    ZZ_FIELD(float, rate);
    ZZ_FIELD(bool, destroyWhenDone);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Start();
    ZZ_METHOD(Start);
    void Emit();
    ZZ_METHOD(Emit);
    void Configure(int32_t newCount, float newRate, bool emitNow);
    ZZ_METHOD(Configure);
    void DestroyIfSet();
    ZZ_METHOD(DestroyIfSet);
};
