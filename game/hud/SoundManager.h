#pragma once
// SoundManager: the game's sound singleton. One-shots play through clones it follows
// until they end (at most kMaxPlaying at a time), through a pool of its own sources, or
// through a self-destroying copy; random picks from a list are refused when the same list
// played less than kRepeatGuardSeconds of real time ago. Looping sources of one clip are
// kept in a group of which only the oldest sounds. Its lists may hold destroyed entries.
// Main thread.

#include "game/core/EventDispatcher.h"
#include "game/core/GameEvents.h"
#include "game/core/Singleton.h"
#include "game/hud/HudDelegates.h"
#include "managed/engine/Attributes.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Transform.h"

class SoundManager : public Singleton<SoundManager>
{
    ZZ_CLASS(SoundManager, Singleton<SoundManager>);

public:
    using SourceList = System::Collections::Generic::List<ZozezEngine::AudioSource*>;
    using SourceArray = Managed::Array<ZozezEngine::AudioSource*>;
    using GroupTable = System::Collections::Generic::Dictionary<ZozezEngine::AudioClip*, SourceList*>;
    using TimeTable = System::Collections::Generic::Dictionary<ZozezEngine::AudioClip*, float>;

    static constexpr int32_t kMaxPlaying = 20;
    static constexpr float kRepeatGuardSeconds = 0.15F;

    ZZ_FIELD(bool, muted);
    // One-shots played at a position or attached, until they end.
    ZZ_FIELD(SourceList*, playingSources);
    ZZ_FIELD(SourceList*, loopingSources);
    ZZ_PRIVATE_FIELD(SourceList*, pool);
    ZZ_PRIVATE_FIELD(GroupTable*, loopGroups);
    ZZ_PRIVATE_FIELD(TimeTable*, lastListPlay);
    ZZ_PRIVATE_FIELD(EventDispatcher<JointBreakNoticeEvent>::Handler*, jointBreakHandler);
    ZZ_STATIC_FIELD(PanelCallback*, Resumed);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // While enabled, a broken joint plays the game data's joint-break sound at the manager.
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    // Not named after the engine's joint-break message, whose parameter is a float.
    void OnJointBreakNotice(JointBreakNoticeEvent e);
    ZZ_METHOD(OnJointBreakNotice);

    static void add_Resumed(PanelCallback* h) { HudEvents::Add(Resumed, h); }
    ZZ_METHOD(add_Resumed);
    static void remove_Resumed(PanelCallback* h) { HudEvents::Remove(Resumed, h); }
    ZZ_METHOD(remove_Resumed);
    // The engine's application pause message: coming back raises Resumed.
    void OnApplicationPause(bool paused);
    ZZ_METHOD(OnApplicationPause);

    bool get_Muted() { return muted; }
    ZZ_METHOD(get_Muted);
    // Mutes or unmutes every source the manager tracks and every later one.
    void set_Muted(bool value);
    ZZ_METHOD(set_Muted);

    // Plays the clip once through a free source of the manager's pool.
    ZozezEngine::AudioSource* PlayClip(ZozezEngine::AudioClip* clip);
    ZZ_METHOD_SIG(PlayClip, ZozezEngine::AudioSource*(ZozezEngine::AudioClip*));
    // A clone of the source prefab at the manager's position (PlayClipAt).
    ZozezEngine::AudioSource* PlayClip(ZozezEngine::AudioSource* sourcePrefab);
    ZZ_METHOD_SIG(PlayClip, ZozezEngine::AudioSource*(ZozezEngine::AudioSource*));
    // A one-shot copy that destroys itself after the clip; its game object, which then
    // compares equal to null.
    ZozezEngine::GameObject* PlayClipOverload(ZozezEngine::AudioClip* clip);
    ZZ_METHOD(PlayClipOverload);

    // A clone of the prefab at position under the manager, played and followed until it
    // ends; null when the manager is inactive or kMaxPlaying are in the list.
    ZozezEngine::AudioSource* PlayClipAt(ZozezEngine::AudioSource* sourcePrefab, ZozezEngine::Vector3 position);
    ZZ_METHOD_SIG(PlayClipAt, ZozezEngine::AudioSource*(ZozezEngine::AudioSource*, ZozezEngine::Vector3));
    // The same with a new source of the clip.
    ZozezEngine::AudioSource* PlayClipAt(ZozezEngine::AudioClip* clip, ZozezEngine::Vector3 position);
    ZZ_METHOD_SIG(PlayClipAt, ZozezEngine::AudioSource*(ZozezEngine::AudioClip*, ZozezEngine::Vector3));
    // A new source of the clip under parent at local zero, played once and followed.
    ZozezEngine::AudioSource* PlayClipAttached(ZozezEngine::AudioClip* clip, ZozezEngine::Transform* parent);
    ZZ_METHOD(PlayClipAttached);
    // A clone of the prefab under parent at local zero, played once and followed.
    ZozezEngine::AudioSource* PlayAttached(ZozezEngine::AudioSource* sourcePrefab, ZozezEngine::Transform* parent);
    ZZ_METHOD(PlayAttached);

    // PlayClipAt of a random entry; null for an empty list or when the list (known by its
    // first entry's clip) played less than kRepeatGuardSeconds of real time ago.
    ZozezEngine::AudioSource* PlayRandomClip(SourceArray* sourcePrefabs, ZozezEngine::Vector3 position);
    ZZ_METHOD(PlayRandomClip);
    // The same, attached to parent at local zero.
    ZozezEngine::AudioSource* PlayRandomClipAttached(SourceArray* sourcePrefabs, ZozezEngine::Transform* parent);
    ZZ_METHOD(PlayRandomClipAttached);

    // A looping source of the prefab's clip under parent at local zero: the child named
    // after the clip when there is one, else a clone so named; started when enabled, kept
    // in loopingSources. Its game object.
    ZozezEngine::GameObject* SpawnLoopingSource(ZozezEngine::AudioSource* sourcePrefab, ZozezEngine::Transform* parent);
    ZZ_METHOD_SIG(SpawnLoopingSource, ZozezEngine::GameObject*(ZozezEngine::AudioSource*, ZozezEngine::Transform*));
    // The same with a new source of the clip in place of a clone.
    ZozezEngine::GameObject* SpawnLoopingSource(ZozezEngine::AudioClip* clip, ZozezEngine::Transform* parent);
    ZZ_METHOD_SIG(SpawnLoopingSource, ZozezEngine::GameObject*(ZozezEngine::AudioClip*, ZozezEngine::Transform*));
    // A looping source joined to its clip's group; its game object.
    ZozezEngine::GameObject* PlayLooped(ZozezEngine::AudioSource* sourcePrefab, ZozezEngine::Transform* parent);
    ZZ_METHOD(PlayLooped);
    // Takes the source out of its clip's group, stops and destroys it; nothing without a group.
    void StopLooped(ZozezEngine::AudioSource* sourcePrefab, ZozezEngine::GameObject* looped);
    ZZ_METHOD(StopLooped);
    // Stops the object's source, drops it from the looping list and clears the reference.
    void StopLoopingSource(ZozezEngine::GameObject*& looped);
    ZZ_METHOD(StopLoopingSource);

private:
    bool CanPlay();
    ZozezEngine::AudioSource* Follow(ZozezEngine::AudioSource* source);
    ZozezEngine::GameObject* StartLooping(ZozezEngine::AudioSource* source, ZozezEngine::Transform* parent);
    Managed::Enumerator FollowUntilDone(ZozezEngine::AudioSource* source);
    ZozezEngine::AudioSource* PickRandom(SourceArray* sourcePrefabs);
    void ApplyGroup(SourceList* group);
    SourceList* Lazy(SourceList*& list);
};

// Marks a sound source as heard by listening creatures.
class NoiseEmitter : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(NoiseEmitter, ZozezEngine::MonoBehaviour);
    // Its loudness follows the audio source on the same object.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&NoiseEmitter::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);

public:
    ZZ_FIELD(float, loudness);
    ZZ_PRIVATE_FIELD(float, startVolume);

    // Stores the source's volume.
    void Start();
    ZZ_METHOD(Start);
    // loudness × the source's volume now / its volume at start.
    float get_Loudness();
    ZZ_METHOD(get_Loudness);
};
