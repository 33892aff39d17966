/*
 * Keeps one EffectGroup per particle system prefab and moves its instances between an active and a
 * free list. A spawn finds or makes the group through GroupOf, and Take then reuses a free
 * instance or clones the prefab. Update walks the groups each frame with a shared cursor and
 * collects finished instances for reuse. Adding a group invalidates that cursor, so GroupOf
 * replaces it. Separately, Start makes one marker for each live marker prefab of the game data,
 * which PlaceMarker and PlayAt move around instead of cloning.
 */
#include "game/core/EffectPool.h"

#include "game/core/GameBehaviour.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"

namespace
{
// The result may be null or dead, so callers test it with IsAlive before use.
ZozezEngine::Renderer* RendererOf(ZozezEngine::GameObject* object)
{
    return static_cast<ZozezEngine::Renderer*>(object->get_renderer());
}

// A hidden instance of the marker prefab, or null without a prefab.
ZozezEngine::GameObject* MakeMarker(ZozezEngine::GameObject* prefab)
{
    if (!ZozezEngine::IsAlive(prefab))
        return nullptr;
    auto* marker = static_cast<ZozezEngine::GameObject*>(ZozezEngine::Object::Instantiate(prefab));
    if (ZozezEngine::Renderer* renderer = RendererOf(marker); ZozezEngine::IsAlive(renderer))
        renderer->set_enabled(false);
    return marker;
}
} // namespace

EffectGroup* EffectGroup::New(ZozezEngine::GameObject* owner, ZozezEngine::ParticleSystem* prefab)
{
    EffectGroup* group = Managed::New<EffectGroup>();
    group->owner = owner;
    // Copied into a field, so Take reads the limit of the single group rather than the constant.
    group->maxInstances = kMaxInstances;
    group->prefab = prefab;
    group->active = SystemList::New();
    group->free = SystemList::New();
    return group;
}

ZozezEngine::ParticleSystem* EffectGroup::Take(ZozezEngine::Vector3 position, ZozezEngine::Quaternion rotation,
                                               bool turned, bool force)
{
    ZozezEngine::ParticleSystem* instance = nullptr;
    if (free->get_Count() == 0)
    {
        // The limit applies only to creating instances. With a limit of 5 and five active, a sixth
        // unforced burst is dropped, while a forced one adds a sixth instance. That one stays in
        // the group, so once all six are free, later unforced bursts can run all six together.
        if (active->get_Count() >= maxInstances && !force)
            return nullptr;
        auto* clone = ZozezEngine::Object::Instantiate(prefab->get_gameObject(), position,
                                                       turned ? rotation : ZozezEngine::Quaternion::get_identity());
        // The clone is a game object, and the lists hold its particle system. Play is not called
        // on it here, so the prefab has to start by itself.
        instance = clone->GetComponent<ZozezEngine::ParticleSystem>();
        instance->get_transform()->set_parent(owner->get_transform());
    }
    else
    {
        // Taken from the front, while Collect appends at the back, so the instance that has been
        // free longest is used first.
        instance = free->get_Item(0);
        free->RemoveAt(0);
        instance->get_transform()->set_position(position);
        if (turned)
            instance->get_transform()->set_rotation(rotation);
        // Rewound before Play, since the instance still carries the time of its previous run.
        instance->set_time(0.0F);
        instance->Play();
    }
    // Appending keeps the list in start order, which Collect relies on.
    active->Add(instance);
    return instance;
}

void EffectGroup::Play(ZozezEngine::Vector3 position, bool force)
{
    Take(position, ZozezEngine::Quaternion::get_identity(), false, force);
}

void EffectGroup::PlayTurned(ZozezEngine::Vector3 position, ZozezEngine::Quaternion rotation, bool force)
{
    Take(position, rotation, true, force);
}

void EffectGroup::Collect()
{
    // Stops at the first instance still playing. From finished, finished, playing, finished, the
    // first two move and the last waits until the third is done.
    while (active->get_Count() > 0 && !active->get_Item(0)->get_isPlaying())
    {
        // Added to the free list before removal, because removing shifts the next instance into
        // position 0.
        free->Add(active->get_Item(0));
        active->RemoveAt(0);
    }
}

EffectGroupCursor* EffectGroupCursor::New(GroupTable* table)
{
    EffectGroupCursor* cursor = Managed::New<EffectGroupCursor>();
    cursor->table = table;
    // Remembers the table's state at creation; any later change of its version makes this cursor
    // unusable for good.
    cursor->version = table->m_Version;
    cursor->index = 0;
    cursor->current = nullptr;
    return cursor;
}

void EffectGroupCursor::CheckVersion() const
{
    if (version != table->m_Version)
        Managed::RaiseStandard(Managed::StandardException::InvalidOperation,
                               "Collection was modified; enumeration operation may not execute.");
}

bool EffectGroupCursor::MoveNext()
{
    CheckVersion();
    while (index < table->m_Used)
    {
        const int32_t entry = index++;
        // A negative hash marks an entry that holds no group, so it is passed over. Index has
        // already moved on, and the next call continues behind it.
        if (table->m_Hashes->Data()[entry] >= 0)
        {
            current = table->m_Values->Data()[entry];
            return true;
        }
    }
    current = nullptr;
    return false;
}

void EffectGroupCursor::Reset()
{
    // Reset checks as well and does not take over the new version, so an outdated cursor must be
    // replaced, not rewound.
    CheckVersion();
    index = 0;
    current = nullptr;
}

void EffectPool::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    groups = GroupTable::New();
}

EffectPool::GroupTable* EffectPool::Groups()
{
    // Also when no constructor ran.
    if (groups == nullptr)
        groups = GroupTable::New();
    return groups;
}

EffectGroupCursor* EffectPool::Cursor()
{
    if (groupCursor == nullptr)
        groupCursor = EffectGroupCursor::New(Groups());
    return groupCursor;
}

void EffectPool::Spawn(ZozezEngine::GameObject* prefab, ZozezEngine::Vector3 position, bool force)
{
    if (prefab == nullptr)
        Managed::RaiseNullReference();
    // A prefab without a particle system gives null here, which GroupOf turns into the
    // null-reference failure.
    SpawnEffect(prefab->GetComponent<ZozezEngine::ParticleSystem>(), position, force);
}

void EffectPool::SpawnEffect(ZozezEngine::ParticleSystem* system, ZozezEngine::Vector3 position, bool force)
{
    GroupOf(system)->Play(position, force);
}

void EffectPool::SpawnTurned(ZozezEngine::GameObject* prefab, ZozezEngine::Vector3 position,
                             ZozezEngine::Quaternion rotation, bool force)
{
    if (prefab == nullptr)
        Managed::RaiseNullReference();
    GroupOf(prefab->GetComponent<ZozezEngine::ParticleSystem>())->PlayTurned(position, rotation, force);
}

EffectGroup* EffectPool::GroupOf(ZozezEngine::ParticleSystem* system)
{
    if (system == nullptr)
        Managed::RaiseNullReference();
    EffectGroup* group = nullptr;
    // The key is the prefab's own particle system, not an instance, so repeated spawns of one
    // prefab share a group.
    if (!Groups()->TryGetValue(system, group))
    {
        group = EffectGroup::New(get_gameObject(), system);
        groups->Add(system, group);
        // Add changes the table's version; with the old cursor, the Reset in the next Update would
        // raise.
        groupCursor = EffectGroupCursor::New(groups);
    }
    return group;
}

void EffectPool::Update()
{
    EffectGroupCursor* cursor = Cursor();
    cursor->Reset();
    // Collect changes only a group's own lists, never the table, so the walk stays valid.
    while (cursor->MoveNext())
        static_cast<EffectGroup*>(cursor->get_Current())->Collect();
}

void EffectPool::Start()
{
    gameData = GameBehaviour::get_GameData();
    if (gameData == nullptr)
        Managed::RaiseNullReference();
    markerA = MakeMarker(gameData->markerA);
    markerB = MakeMarker(gameData->markerB);
    markerC = MakeMarker(gameData->markerC);
    // Groups may already exist if something spawned before Start, so the cursor is taken from the
    // current table.
    groupCursor = EffectGroupCursor::New(Groups());
}

ZozezEngine::GameObject* EffectPool::MarkerFor(ZozezEngine::GameObject* prefab)
{
    // Before Start has run gameData is null, so marker requests do nothing instead of failing.
    if (gameData == nullptr || !ZozezEngine::IsAlive(prefab))
        return nullptr;
    ZozezEngine::GameObject* marker = nullptr;
    // Tested in order: if two fields name the same prefab, the earlier one's marker is used.
    if (prefab == gameData->markerA)
        marker = markerA;
    else if (prefab == gameData->markerB)
        marker = markerB;
    else if (prefab == gameData->markerC)
        marker = markerC;
    return ZozezEngine::IsAlive(marker) ? marker : nullptr;
}

void EffectPool::PlaceMarker(ZozezEngine::GameObject* prefab, ZozezEngine::Vector3 position,
                             ZozezEngine::Quaternion rotation)
{
    ZozezEngine::GameObject* marker = MarkerFor(prefab);
    if (marker == nullptr)
        return;
    ZozezEngine::Renderer* renderer = RendererOf(marker);
    // An enabled renderer counts as showing, and the marker then keeps its place. A marker without
    // a renderer is moved on every call.
    if (ZozezEngine::IsAlive(renderer) && renderer->get_enabled())
        return;
    marker->get_transform()->set_position(position);
    marker->get_transform()->set_rotation(rotation);
    // Runs Start again on the marker's components. The renderer is not enabled here, so showing
    // the marker is left to them.
    marker->SendMessage(Managed::NewString("Start"), nullptr, ZozezEngine::SendMessageOptions::DontRequireReceiver);
}

void EffectPool::PlayAt(ZozezEngine::GameObject* prefab, ZozezEngine::Vector3 position,
                        ZozezEngine::Quaternion rotation)
{
    ZozezEngine::GameObject* marker = MarkerFor(prefab);
    if (marker == nullptr)
        return;
    // Unlike PlaceMarker, this does not check whether the marker is showing, so a repeated call
    // moves it even in mid-play.
    marker->get_transform()->set_position(position);
    marker->get_transform()->set_rotation(rotation);
    if (auto* system = marker->GetComponent<ZozezEngine::ParticleSystem>(); ZozezEngine::IsAlive(system))
        system->Play();
}
