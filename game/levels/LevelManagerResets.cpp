// The level's resettable objects and its collectibles.

#include "game/levels/LevelManager.h"

#include "game/core/EventDispatcher.h"
#include "game/core/GameBehaviour.h"
#include "game/core/GameData.h"
#include "game/flow/GameProgress.h"
#include "game/levels/LevelAnalytics.h"
#include "game/levels/LevelMatches.h"
#include "game/levels/LevelNames.h"
#include "game/levels/LevelResettables.h"
#include "game/services/AchievementManager.h"
#include "managed/engine/Debug.h"
#include "managed/engine/Random.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Strings.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
// Puts a level back to its starting state and keeps track of its collectibles. At start-up the
// plain resettable objects are switched off and kept as templates where they stand, while trigger
// objects are numbered and copied, inactive, under a holder; a reset destroys what is live and
// makes new copies from these. Collectibles are drawn at random onto spawn points or restored from
// a saved placement text, and a pick takes its entry out of that text. SetUpTemplates has to run
// before SetUpResettables and both resets, because it makes the lists and the holder they share.
System::String* ResetText(const std::string& text)
{
    return Managed::NewString(text.c_str());
}

// Gathers the results into a vector of its own, so callers can destroy or re-parent the objects
// while they loop. A null result array gives an empty vector, and entries that fail the cast or
// are no longer alive are dropped.
template <class T> std::vector<T*> FindAllLive()
{
    std::vector<T*> found;
    auto* objects = ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<T>());
    for (int32_t i = 0; objects != nullptr && i < objects->m_Length; ++i)
        if (T* object = Managed::As<T>((*objects)[i]); ZozezEngine::IsAlive(object))
            found.push_back(object);
    return found;
}

// Walks up the parents, starting with the transform itself, so the holder counts as being under
// itself. A dead transform gives false.
bool IsUnderHolder(ZozezEngine::Transform* t, ZozezEngine::Transform* ancestor)
{
    for (; ZozezEngine::IsAlive(t); t = t->get_parent())
        if (t == ancestor)
            return true;
    return false;
}

// The list must exist. Entries that are already gone are skipped, and the list ends up empty, so a
// second call does nothing.
void DestroyAllOf(System::Collections::Generic::List<ZozezEngine::GameObject*>* objects)
{
    for (int32_t i = 0; i < objects->Count(); ++i)
    {
        ZozezEngine::GameObject* object = objects->Get(i);
        if (!ZozezEngine::IsAlive(object))
            continue;
        // Switched off first, so that the object stops taking part at once, whenever its
        // destruction is carried out.
        object->SetActive(false);
        ZozezEngine::Object::Destroy(object);
    }
    objects->Clear();
}

// An inactive copy of the object, made without waking the copy.
ZozezEngine::GameObject* InactiveCopyOf(ZozezEngine::GameObject* source)
{
    const bool active = source->get_activeSelf();
    // The copy starts with the source's own active flag, so the source has to be off while it is
    // copied.
    source->SetActive(false);
    auto* copy = ZozezEngine::Object::Instantiate(source, source->get_transform()->get_position(),
                                                  source->get_transform()->get_rotation());
    // Puts back the remembered flag rather than plain true, so a source that was off stays off.
    source->SetActive(active);
    return copy;
}

// The collectible component of a prefab, or null.
LevelCollectible* CollectibleOfPrefab(ZozezEngine::GameObject* prefab)
{
    return ZozezEngine::IsAlive(prefab) ? prefab->GetComponent<LevelCollectible>() : nullptr;
}

// "point:identifier" entries joined by ";", in the placement's order.
System::String*
PlacementResetText(System::Collections::Generic::Dictionary<System::String*, System::String*>* placement)
{
    std::string text;
    // Two entries give "A:x;B:y", and an empty placement gives an empty text. RestoreCollectibles
    // splits at ";" first and then at the first ":", so a point's name may hold neither sign and
    // an identifier may not hold ";".
    placement->ForEach(
        [&text](System::String* point, System::String* identifier)
        {
            if (!text.empty())
                text += ';';
            text += Managed::ToUtf8(point) + ':' + Managed::ToUtf8(identifier);
        });
    return ResetText(text);
}
} // namespace

// ---- Resettable objects ----

void LevelManager::SetUpTemplates()
{
    templates = ObjectList::New();
    spawnedObjects = ObjectList::New();
    liveCopies = ObjectList::New();
    liveResettables = TriggerList::New();
    for (ResettableObject* plain : FindAllLive<ResettableObject>())
    {
        // The original stays in the scene, switched off, as the template. ResetTemplates makes the
        // copies that are played with.
        plain->get_gameObject()->SetActive(false);
        templates->Add(plain->get_gameObject());
    }
    ZozezEngine::GameObject* holder = ZozezEngine::GameObject::New(LevelNames::kTemplateHolder);
    // Held under the level manager's own transform. ResetResettables tells templates from live
    // objects by this parent.
    holder->get_transform()->set_parent(get_transform());
    templateHolder = holder->get_transform();
}

// Numbers each trigger object and stores an inactive copy of it under the holder. The originals
// stay live until the first ResetResettables, which replaces them with copies of the stored ones.
void LevelManager::SetUpResettables()
{
    collectedCount = 0;
    // Zero lets a saved placement be restored before a new one is drawn.
    SpawnCollectibles(0);

    const std::vector<LevelTriggerBase*> numbered = FindAllLive<LevelTriggerBase>();
    for (size_t k = 0; k < numbered.size(); ++k)
    {
        LevelTriggerBase* source = numbered[k];
        source->get_transform()->set_parent(nullptr);
        // Numbers start at 1, so three objects get 1, 2 and 3. The number is set before the copy
        // is made, and FindResettableByIndex later looks for it on the live copies.
        source->set_ResettableNumber(static_cast<int32_t>(k) + 1);
        ZozezEngine::GameObject* copy = InactiveCopyOf(source->get_gameObject());
        copy->get_transform()->set_parent(templateHolder);
        copy->set_name(source->get_gameObject()->get_name());
        auto* choice = copy->GetComponent<RandomChoice>();
        if (ZozezEngine::IsAlive(choice))
        {
            // The choice is drawn once, on the stored copy. ResetResettables only re-applies a
            // choice and draws no new one, so a retry does not roll again.
            RandomChoice::choiceSlot = ZozezEngine::Random::RandomRangeInt(0, choice->get_ChoiceCount());
            choice->PickChoice();
        }
    }
    templateCount = static_cast<int32_t>(numbered.size());
}

void LevelManager::ResetTemplates()
{
    // The lists and the holder come from start-up; a reset without them is a level fault.
    if (templates == nullptr)
        Managed::RaiseNullReference("LevelManager: no template list");
    // Both lists are emptied before new copies are made: the copies of the last reset and whatever
    // was registered as spawned during the run.
    DestroyAllOf(liveCopies);
    DestroyAllOf(spawnedObjects);
    for (int32_t i = 0; i < templates->Count(); ++i)
    {
        ZozezEngine::GameObject* source = templates->Get(i);
        if (!ZozezEngine::IsAlive(source))
            continue;
        auto* copy = ZozezEngine::Object::Instantiate(source, source->get_transform()->get_position(),
                                                      source->get_transform()->get_rotation());
        // The templates are switched off, so their copies have to be switched on by hand.
        copy->SetActive(true);
        liveCopies->Add(copy);
    }
}

// Destroys the live trigger objects, makes a fresh copy of each child of the holder and moves the
// part boxes back. It needs the holder from SetUpTemplates and raises an error without it.
void LevelManager::ResetResettables()
{
    if (!ZozezEngine::IsAlive(templateHolder))
        Managed::RaiseNullReference("LevelManager: no template holder");
    for (LevelTriggerBase* live : FindAllLive<LevelTriggerBase>())
    {
        // The stored copies are trigger objects too. Without this test a reset could destroy the
        // very templates it is about to copy.
        if (IsUnderHolder(live->get_transform(), templateHolder))
            continue;
        ZozezEngine::GameObject* object = live->get_gameObject();
        object->SetActive(false);
        ZozezEngine::Object::Destroy(object);
    }
    liveResettables->Clear();
    const int32_t count = templateHolder->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        ZozezEngine::Transform* source = templateHolder->GetChild(i);
        auto* copy =
            ZozezEngine::Object::Instantiate(source->get_gameObject(), source->get_position(), source->get_rotation());
        copy->SetActive(true);
        // A copy left under the holder would be spared by the next reset and then be copied as if
        // it were a template.
        copy->get_transform()->set_parent(nullptr);
        copy->set_name(source->get_gameObject()->get_name());
        // Re-applied before the copy's first frame, so its goal starts with its marker.
        auto* choice = copy->GetComponent<RandomChoice>();
        if (ZozezEngine::IsAlive(choice))
            choice->ReapplyChoice();
        liveResettables->Add(copy->GetComponent<LevelTriggerBase>());
    }
    // Part boxes are not made anew; the existing ones are only moved back.
    for (PartBox* box : FindAllLive<PartBox>())
        box->ResetPosition();
}

void LevelManager::RegisterSpawnedObject(ZozezEngine::GameObject* spawned)
{
    // Allows an object to be registered before SetUpTemplates has made the list. Registered
    // objects are destroyed by the next ResetTemplates.
    if (spawnedObjects == nullptr)
        spawnedObjects = ObjectList::New();
    spawnedObjects->Add(spawned);
}

// Compares the object's own number, not its position in the list. The result is null when the list
// is not there yet, when no copy bears the number, or when that copy has been destroyed.
ZozezEngine::GameObject* LevelManager::FindResettableByIndex(int32_t number)
{
    if (liveResettables == nullptr)
        return nullptr;
    for (int32_t i = 0; i < liveResettables->Count(); ++i)
    {
        LevelTriggerBase* live = liveResettables->Get(i);
        if (ZozezEngine::IsAlive(live) && live->get_ResettableNumber() == number)
            return live->get_gameObject();
    }
    return nullptr;
}

// ---- Collectibles ----

int32_t LevelManager::get_CollectibleCount()
{
    // A negative count means that the level sets none and the game data's default applies. Zero is
    // a real value: the level wants no collectibles.
    if (collectibleCount >= 0)
        return collectibleCount;
    GameData* data = GameBehaviour::get_GameData();
    return ZozezEngine::IsAlive(data) ? data->defaultCollectibleCount : 0;
}

System::String* LevelManager::GetCollectiblePlacementKey()
{
    return ResetText(Managed::ToUtf8(LevelName()) + LevelNames::kCollectiblePlacementSuffix);
}

// Removes the collectibles now in the scene and fills the spawn points again, passing over both
// the saved placement and the enabled setting.
void LevelManager::RespawnCollectibles()
{
    // The game data's prefabs are never taken for placed collectibles.
    GameData* data = GameBehaviour::get_GameData();
    PrefabList* prefabs = ZozezEngine::IsAlive(data) ? data->collectiblePrefabs : nullptr;
    for (LevelCollectible* collectible : FindAllLive<LevelCollectible>())
    {
        ZozezEngine::GameObject* object = collectible->get_gameObject();
        // Destroyed at once, so none of the old collectibles is left when the new ones are placed.
        if (prefabs == nullptr || !prefabs->Contains(object))
            ZozezEngine::Object::DestroyImmediate(object);
    }
    SpawnCollectibles(1);
}

// With force 0 the enabled setting is obeyed and a saved placement is tried first. With force 1
// both are skipped and every spawn point is used. The new placement is saved under the level's
// key.
void LevelManager::SpawnCollectibles(int32_t force)
{
    if (force != 1 &&
        !GameProgress::GetBool(ResetText(LevelNames::kCollectiblesEnabledKey), true, ProgressTarget::Local, nullptr))
        return;
    ZozezEngine::GameObject* root = ZozezEngine::GameObject::Find(ResetText(LevelNames::kCollectibleRoot));
    if (!ZozezEngine::IsAlive(root))
        return;
    if (force == 0 && RestoreCollectibles(root))
        return;
    collectiblePlacement->Clear();
    GameData* data = GameBehaviour::get_GameData();
    const int32_t n =
        ZozezEngine::IsAlive(data) && data->collectiblePrefabs != nullptr ? data->collectiblePrefabs->Count() : 0;
    if (n == 0)
        return;

    // Shuffled from the second-to-last point down: the point found last keeps its place, so
    // with fewer collectibles than points it never gets one.
    std::vector<CollectibleSpawnPoint*> points = FindAllLive<CollectibleSpawnPoint>();
    // With four points, i runs 2, 1: the first step swaps within places 0 to 2, the second within
    // 0 to 1, and place 3 is untouched. The size is made signed before the subtraction, so an
    // empty list gives -2 and skips the loop instead of wrapping round.
    for (int32_t i = static_cast<int32_t>(points.size()) - 2; i >= 1; --i)
        std::swap(points[static_cast<size_t>(i)],
                  points[static_cast<size_t>(ZozezEngine::Random::RandomRangeInt(0, i + 1))]);

    const int32_t want = get_CollectibleCount();
    const int32_t r = ZozezEngine::Random::RandomRangeInt(0, 100);
    const int32_t available = static_cast<int32_t>(points.size());
    // If 3 are wanted and there are 5 points, a normal start places 3 and a forced one 5. With
    // only 2 points both place 2.
    const int32_t count = force != 0 || available < want ? available : want;
    // One value in a hundred brings a rare collectible, and its place is then drawn among those to
    // be filled. The -1 matches no j, so otherwise no place is rare.
    const int32_t rare = r == 50 && count > 0 ? ZozezEngine::Random::RandomRangeInt(0, count) : -1;
    for (int32_t j = 0; j < count; ++j)
    {
        CollectibleSpawnPoint* point = points[static_cast<size_t>(j)];
        // The rare collectible (the last prefab) only where it was drawn.
        const int32_t index = j == rare ? n - 1 : ZozezEngine::Random::RandomRangeInt(0, n - 1);
        ZozezEngine::GameObject* prefab = data->collectiblePrefabs->Get(index);
        // A prefab without the component leaves its point empty; no other prefab is drawn for it.
        if (CollectibleOfPrefab(prefab) == nullptr)
            continue;
        ZozezEngine::Transform* at = point->get_transform();
        auto* copy = ZozezEngine::Object::Instantiate(prefab, at->get_position(), at->get_rotation());
        copy->set_name(prefab->get_name());
        LevelCollectible* pickup = copy->GetComponent<LevelCollectible>();
        // OnCollectiblePicked needs the point to find the entry to remove.
        pickup->spawnPoint = point;
        // Entries are keyed by the point's name, so names must differ within a level, or a later
        // entry replaces an earlier one.
        collectiblePlacement->set_Item(point->get_gameObject()->get_name(), pickup->collectibleIdentifier);
    }
    if (collectiblePlacement->Count() > 0)
        GameProgress::SetString(GetCollectiblePlacementKey(), PlacementResetText(collectiblePlacement),
                                ProgressTarget::Local);
}

// Reads the whole saved text before it creates anything, so a bad entry leaves the scene
// untouched. On false the placement is empty and SpawnCollectibles goes on to draw a new one.
bool LevelManager::RestoreCollectibles(ZozezEngine::GameObject* root)
{
    collectiblePlacement->Clear();
    const std::string text =
        Managed::ToUtf8(GameProgress::GetString(GetCollectiblePlacementKey(), nullptr, ProgressTarget::Local, nullptr));
    if (text.empty())
        return false;
    GameData* data = GameBehaviour::get_GameData();
    std::vector<std::pair<ZozezEngine::Transform*, ZozezEngine::GameObject*>> pairs;
    size_t start = 0;
    bool valid = ZozezEngine::IsAlive(data) && data->collectiblePrefabs != nullptr;
    // For "A:x;B:y" the first entry ends at 3 and the next starts at 4; the second ends at 7 and
    // start becomes 8, past the length of 7. A text ending in ";" gives one more, empty entry,
    // which makes the whole text invalid.
    while (valid && start <= text.size())
    {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string entry = text.substr(start, end - start);
        start = end + 1;
        const size_t colon = entry.find(':');
        const std::string point = colon == std::string::npos ? entry : entry.substr(0, colon);
        const std::string identifier = colon == std::string::npos ? std::string() : entry.substr(colon + 1);
        ZozezEngine::Transform* spawn = nullptr;
        ZozezEngine::GameObject* prefab = nullptr;
        if (colon != std::string::npos && !point.empty() && !identifier.empty())
        {
            spawn = root->get_transform()->Find(ResetText(point));
            auto* pieces = Managed::Array<System::String*>::New(2);
            (*pieces)[0] = ResetText(point);
            (*pieces)[1] = ResetText(identifier);
            CollectibleMatch* match = CollectibleMatch::New(pieces);
            // The first prefab that passes the test is taken, and the search stops there.
            for (int32_t i = 0; i < data->collectiblePrefabs->Count() && prefab == nullptr; ++i)
                if (match->Test(data->collectiblePrefabs->Get(i)))
                    prefab = data->collectiblePrefabs->Get(i);
        }
        if (!ZozezEngine::IsAlive(spawn) || prefab == nullptr)
        {
            valid = false;
            break;
        }
        pairs.emplace_back(spawn, prefab);
        collectiblePlacement->set_Item(ResetText(point), ResetText(identifier));
    }
    if (!valid)
    {
        collectiblePlacement->Clear();
        return false;
    }
    for (const auto& [spawn, prefab] : pairs)
    {
        auto* copy = ZozezEngine::Object::Instantiate(prefab, spawn->get_position(), spawn->get_rotation());
        copy->set_name(prefab->get_name());
        copy->GetComponent<LevelCollectible>()->spawnPoint = spawn->GetComponent<CollectibleSpawnPoint>();
    }
    return true;
}

// Counts the item, reports it, and saves the placement without it, so the next start restores only
// what is left. After a pick at A, "A:x;B:y" becomes "B:y".
void LevelManager::OnCollectiblePicked(CollectiblePickedEvent e)
{
    LevelCollectible* pickup = e.collectible;
    if (!ZozezEngine::IsAlive(pickup))
        return;
    GameProgress::AddItemCount(pickup->collectibleIdentifier, 1);
    LevelAnalytics::ReportResourceChange(pickup->collectibleIdentifier, ResetText(LevelNames::kCollectibleSource), 1);
    ++collectedCount;
    if (ZozezEngine::IsAlive(pickup->spawnPoint) &&
        collectiblePlacement->Remove(pickup->spawnPoint->get_gameObject()->get_name()))
        GameProgress::SetString(GetCollectiblePlacementKey(), PlacementResetText(collectiblePlacement),
                                ProgressTarget::Local);
    if (AchievementManager::get_IsInstantiated() && !firstCollectibleReported)
    {
        // The method is looked up by its name and its one argument, so renaming IsBelowItemTotal
        // means changing this text too.
        const Managed::Method* method = Managed::FindMethod(Managed::ClassOf<LevelManager>(), "IsBelowItemTotal", 1, 0);
        auto* test =
            static_cast<ThresholdTest*>(Managed::CreateDelegate(Managed::ClassOf<ThresholdTest>(), this, method));
        // The result is kept in the flag, so the report is tried again at later picks until it
        // returns true.
        firstCollectibleReported = AchievementManager::get_Instance()->ReportIfNew(
            ResetText(LevelNames::kFirstCollectibleAchievement), 100.0, test);
    }
}

// Without a building contraption the answer is false, even for a count of 0.
bool LevelManager::HasAtLeastParts(int32_t count)
{
    return ZozezEngine::IsAlive(contraptionProto) && contraptionProto->get_Parts()->Count() >= count;
}

// Strictly below: with a total of 5, a count of 4 gives true and 5 gives false.
bool LevelManager::IsBelowItemTotal(int32_t count)
{
    return count < GameProgress::GetItemTotal();
}

void LevelManager::ListenForCollectibles(bool listen)
{
    // A new handler is made for each call, so unsubscribing relies on handlers being matched by
    // target and method and not by identity.
    auto* handler = EventDispatcher<CollectiblePickedEvent>::MakeHandler(this, "OnCollectiblePicked");
    if (listen)
        EventDispatcher<CollectiblePickedEvent>::Subscribe(handler);
    else
        EventDispatcher<CollectiblePickedEvent>::Unsubscribe(handler);
}
