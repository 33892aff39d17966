/*
 * Plays one-shot and looping sounds and keeps their mute state in step with one flag. Positioned
 * and attached one-shots pass CanPlay, then Follow, whose coroutine frees their place in
 * playingSources when they end. Plain clips reuse pooled sources on the manager's own object, and
 * PlayClipOverload makes an untracked copy. Loops go through StartLooping into loopingSources, and
 * PlayLooped also groups them by clip so that ApplyGroup can pick the one that is heard.
 * NoiseEmitter separately scales a loudness by its source's volume.
 */
#include "game/hud/SoundManager.h"

#include "game/core/EffectPool.h"
#include "game/core/GameBehaviour.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Random.h"
#include "managed/engine/Time.h"
#include "platform/runtime/Strings.h"

namespace
{
using namespace ZozezEngine;

void PlaceUnder(AudioSource* source, Transform* parent)
{
    Transform* transform = source->get_transform();
    transform->set_parent(parent);
    // Local position is relative to the parent, so it is zeroed after the parent is set.
    transform->set_localPosition(Vector3(0.0F, 0.0F, 0.0F));
}

AudioSource* NewSourceOf(AudioClip* clip)
{
    GameObject* gameObject = GameObject::New("One shot audio");
    if (clip != nullptr)
        gameObject->set_name(clip->get_name());
    auto* source = gameObject->AddComponent<AudioSource>();
    source->set_clip(clip);
    return source;
}
} // namespace

void SoundManager::Ctor()
{
    Singleton<SoundManager>::Ctor();
    playingSources = SourceList::New();
    loopingSources = SourceList::New();
}

void SoundManager::OnEnable()
{
    // The delegate is made once and kept, so OnDisable unsubscribes the same one that was
    // subscribed here.
    if (jointBreakHandler == nullptr)
        jointBreakHandler = EventDispatcher<JointBreakNoticeEvent>::MakeHandler(this, "OnJointBreakNotice");
    EventDispatcher<JointBreakNoticeEvent>::Subscribe(jointBreakHandler);
}

void SoundManager::OnDisable()
{
    if (jointBreakHandler != nullptr)
        EventDispatcher<JointBreakNoticeEvent>::Unsubscribe(jointBreakHandler);
}

void SoundManager::OnApplicationPause(bool paused)
{
    if (!paused)
        HudEvents::RaisePlain(Resumed);
}

void SoundManager::OnJointBreakNotice(JointBreakNoticeEvent)
{
    GameData* data = GameBehaviour::get_GameData();
    if (ZozezEngine::IsAlive(data->jointBreakSound))
        PlayClipAt(data->jointBreakSound, get_transform()->get_position());
}

// Takes the field by reference so that a newly made list is stored in it. The pool relies on this,
// since Ctor doesn't create it.
SoundManager::SourceList* SoundManager::Lazy(SourceList*& list)
{
    if (list == nullptr)
        list = SourceList::New();
    return list;
}

void SoundManager::set_Muted(bool value)
{
    muted = value;
    for (SourceList* list : {Lazy(playingSources), Lazy(loopingSources), Lazy(pool)})
    {
        for (AudioSource* source : *list)
        {
            if (IsAlive(source))
                source->set_mute(value);
        }
    }
    // Must follow the loop above, which gives grouped loops the plain value as well. On unmuting a
    // group of three, all three are unmuted there, and ApplyGroup then mutes the second and third
    // again.
    if (loopGroups != nullptr)
        loopGroups->ForEach([this](AudioClip*, SourceList* group) { ApplyGroup(group); });
}

AudioSource* SoundManager::PlayClip(AudioClip* clip)
{
    AudioSource* free = nullptr;
    for (AudioSource* source : *Lazy(pool))
    {
        if (IsAlive(source) && !source->get_isPlaying())
        {
            free = source;
            break;
        }
    }
    // With every pooled source busy the pool grows by one, so three overlapping clips end up with
    // three sources.
    if (free == nullptr)
    {
        free = get_gameObject()->AddComponent<AudioSource>();
        free->set_playOnAwake(false);
        pool->Add(free);
    }
    free->set_clip(clip);
    // Loop and mute are set on every play because a reused source keeps its earlier settings.
    free->set_loop(false);
    free->set_mute(muted);
    free->Play();
    return free;
}

AudioSource* SoundManager::PlayClip(AudioSource* sourcePrefab)
{
    return PlayClipAt(sourcePrefab, get_transform()->get_position());
}

// The copy is in no list, so it doesn't count towards kMaxPlaying and keeps the mute state it
// starts with. A null clip gives a delay of zero before destruction.
GameObject* SoundManager::PlayClipOverload(AudioClip* clip)
{
    AudioSource* source = NewSourceOf(clip);
    source->get_transform()->set_position(get_transform()->get_position());
    source->set_mute(muted);
    source->Play();
    GameObject* copy = source->get_gameObject();
    Object::Destroy(copy, clip != nullptr ? clip->get_length() : 0.0F);
    return copy;
}

bool SoundManager::CanPlay()
{
    // With 19 entries one more may start; with 20 the request is refused. The manager must be
    // active because Follow runs a coroutine on it.
    return get_gameObject()->get_activeInHierarchy() && Lazy(playingSources)->get_Count() < kMaxPlaying;
}

AudioSource* SoundManager::Follow(AudioSource* source)
{
    source->set_mute(muted);
    // Playing and listing come before the coroutine, which takes a source that isn't playing as
    // finished and destroys its object.
    source->Play();
    playingSources->Add(source);
    StartCoroutine(FollowUntilDone(source));
    return source;
}

Managed::Enumerator SoundManager::FollowUntilDone(AudioSource* source)
{
    while (IsAlive(source) && source->get_isPlaying())
        co_yield nullptr;
    // Also reached when the source was destroyed from elsewhere, for example along with its
    // parent, so its place under the limit is still freed.
    playingSources->Remove(source);
    if (IsAlive(source))
        Object::Destroy(source->get_gameObject());
}

AudioSource* SoundManager::PlayClipAt(AudioSource* sourcePrefab, Vector3 position)
{
    if (!CanPlay())
        return nullptr;
    AudioSource* clone = Object::Instantiate(sourcePrefab);
    clone->get_transform()->set_parent(get_transform());
    clone->get_transform()->set_position(position);
    return Follow(clone);
}

AudioSource* SoundManager::PlayClipAt(AudioClip* clip, Vector3 position)
{
    if (!CanPlay())
        return nullptr;
    AudioSource* source = NewSourceOf(clip);
    source->get_transform()->set_parent(get_transform());
    source->get_transform()->set_position(position);
    return Follow(source);
}

AudioSource* SoundManager::PlayClipAttached(AudioClip* clip, Transform* parent)
{
    if (!CanPlay())
        return nullptr;
    AudioSource* source = NewSourceOf(clip);
    PlaceUnder(source, parent);
    return Follow(source);
}

AudioSource* SoundManager::PlayAttached(AudioSource* sourcePrefab, Transform* parent)
{
    if (!CanPlay())
        return nullptr;
    AudioSource* clone = Object::Instantiate(sourcePrefab);
    PlaceUnder(clone, parent);
    return Follow(clone);
}

AudioSource* SoundManager::PickRandom(SourceArray* sourcePrefabs)
{
    if (sourcePrefabs == nullptr || sourcePrefabs->Length() == 0)
        return nullptr;
    if (lastListPlay == nullptr)
        lastListPlay = TimeTable::New();
    // Lists that share the first entry's clip share one guard, and a first entry without a clip
    // leaves the list unguarded.
    AudioClip* key = (*sourcePrefabs)[0]->get_clip();
    const float now = Time::get_realtimeSinceStartup();
    float last = 0.0F;
    // After a pick at 10.00 s, one at 10.10 is refused and one at 10.20 passes. A refusal doesn't
    // store a new time, so repeated requests can't extend the wait.
    if (key != nullptr && lastListPlay->TryGetValue(key, last) && now - last < kRepeatGuardSeconds)
        return nullptr;
    if (key != nullptr)
        lastListPlay->set_Item(key, now);
    return (*sourcePrefabs)[Random::Range(0, sourcePrefabs->Length())];
}

AudioSource* SoundManager::PlayRandomClip(SourceArray* sourcePrefabs, Vector3 position)
{
    AudioSource* picked = PickRandom(sourcePrefabs);
    return picked != nullptr ? PlayClipAt(picked, position) : nullptr;
}

AudioSource* SoundManager::PlayRandomClipAttached(SourceArray* sourcePrefabs, Transform* parent)
{
    AudioSource* picked = PickRandom(sourcePrefabs);
    return picked != nullptr ? PlayAttached(picked, parent) : nullptr;
}

GameObject* SoundManager::SpawnLoopingSource(AudioSource* sourcePrefab, Transform* parent)
{
    AudioClip* clip = sourcePrefab->get_clip();
    System::String* name = clip != nullptr ? clip->get_name() : Managed::NewString("");
    Transform* existing = parent->Find(name);
    AudioSource* source = IsAlive(existing) ? existing->GetComponent<AudioSource>() : nullptr;
    // A child with the right name but no audio source counts as no match, and a clone is made.
    if (!IsAlive(source))
    {
        source = Object::Instantiate(sourcePrefab);
        source->get_gameObject()->set_name(name);
    }
    return StartLooping(source, parent);
}

GameObject* SoundManager::SpawnLoopingSource(AudioClip* clip, Transform* parent)
{
    return StartLooping(NewSourceOf(clip), parent);
}

GameObject* SoundManager::StartLooping(AudioSource* source, Transform* parent)
{
    source->set_loop(true);
    PlaceUnder(source, parent);
    // A disabled source isn't started, but it is still muted or unmuted and listed like the
    // others.
    if (source->get_enabled())
        source->Play();
    source->set_mute(muted);
    Lazy(loopingSources)->Add(source);
    return source->get_gameObject();
}

GameObject* SoundManager::PlayLooped(AudioSource* sourcePrefab, Transform* parent)
{
    AudioSource* source = SpawnLoopingSource(sourcePrefab, parent)->GetComponent<AudioSource>();
    if (loopGroups == nullptr)
        loopGroups = GroupTable::New();
    AudioClip* clip = sourcePrefab->get_clip();
    SourceList* group = nullptr;
    if (!loopGroups->TryGetValue(clip, group))
    {
        group = SourceList::New();
        loopGroups->Add(clip, group);
    }
    // SpawnLoopingSource may return a child that is already a member; it keeps its place, since
    // the order in the group decides who is heard.
    if (!group->Contains(source))
        group->Add(source);
    // Needed after StartLooping, which set the plain mute flag: a second source of the same clip
    // sits at index 1 and is silenced here.
    ApplyGroup(group);
    return source->get_gameObject();
}

void SoundManager::StopLooped(AudioSource* sourcePrefab, GameObject* looped)
{
    SourceList* group = nullptr;
    if (loopGroups == nullptr || !loopGroups->TryGetValue(sourcePrefab->get_clip(), group))
        return;
    if (IsAlive(looped))
    {
        AudioSource* source = looped->GetComponent<AudioSource>();
        group->Remove(source);
        Lazy(loopingSources)->Remove(source);
        if (IsAlive(source))
            source->Stop();
        Object::Destroy(looped);
    }
    // When the heard member leaves, the next one moves to index 0 and is unmuted. This runs even
    // if the object was already destroyed, which clears its dead entry.
    ApplyGroup(group);
}

void SoundManager::StopLoopingSource(GameObject*& looped)
{
    if (IsAlive(looped))
    {
        AudioSource* source = looped->GetComponent<AudioSource>();
        if (IsAlive(source))
        {
            source->Stop();
            Lazy(loopingSources)->Remove(source);
        }
    }
    // Cleared even when the object is already gone. A live object is only silenced here, not
    // destroyed.
    looped = nullptr;
}

// Dead entries must go first, because the second loop calls every entry unchecked. With A, B, C
// and A destroyed, B becomes index 0 and sounds unless the manager is muted. The first loop runs
// backwards so that a removal doesn't shift entries still to be visited.
void SoundManager::ApplyGroup(SourceList* group)
{
    // Destroyed members leave; the oldest live member sounds, the others wait muted.
    for (int32_t i = group->get_Count() - 1; i >= 0; --i)
    {
        if (!IsAlive(group->get_Item(i)))
            group->RemoveAt(i);
    }
    for (int32_t i = 0; i < group->get_Count(); ++i)
        group->get_Item(i)->set_mute(muted || i > 0);
}

void NoiseEmitter::Start()
{
    AudioSource* source = GetComponent<AudioSource>();
    startVolume = IsAlive(source) ? source->get_volume() : 0.0F;
}

float NoiseEmitter::get_Loudness()
{
    // Needs Start to have stored the volume. With loudness 10, a start volume of 0.8 and 0.4 now,
    // the result is 5.
    return loudness * GetComponent<AudioSource>()->get_volume() / startVolume;
}

void NoiseEmitter::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    ZozezEngine::RequireComponent::Init<ZozezEngine::AudioSource>(attribute);
}
