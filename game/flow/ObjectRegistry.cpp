/*
 * Forwards the screens' questions about levels to LevelRules, and answers for whole screens by
 * looking their key up in ScreenKeys::kTable. OpenScreen starts the bundle cache for a screen that
 * needs a bundle, and IsScreenLive can then be asked until it answers true. The class keeps no
 * state of its own.
 */
#include "game/flow/ObjectRegistry.h"

#include "game/core/BundleCache.h"
#include "game/flow/LevelRules.h"
#include "managed/engine/Debug.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace
{
// Walks the table in order and returns a pointer into it, or null for a null or unlisted key.
const ScreenKeys::Entry* FindScreenKey(System::String* key)
{
    if (key == nullptr)
        return nullptr;
    for (const ScreenKeys::Entry& entry : ScreenKeys::kTable)
        if (Managed::StringEqualsUtf8(key, entry.key))
            return &entry;
    return nullptr;
}

void LogUnknownKey(System::String* key)
{
    const std::string text = "ObjectRegistry: no screen has the key " + (key ? Managed::ToUtf8(key) : "<null>");
    ZozezEngine::Debug::LogError(Managed::NewString(text.c_str()));
}
} // namespace

LevelSet::LevelList* ObjectRegistry::GetLevelList(int32_t group)
{
    return LevelRules::GetLevelSet(group)->get_Levels();
}

System::Collections::Generic::List<System::String*>* ObjectRegistry::GetObjects(int32_t group)
{
    return LevelRules::GetLevelNames(group);
}

bool ObjectRegistry::IsLocked(int32_t group, int32_t level)
{
    return LevelRules::IsLocked(group, level);
}

bool ObjectRegistry::IsOpen(int32_t group, int32_t level)
{
    return LevelRules::IsLevelAvailable(group, level);
}

bool ObjectRegistry::IsUnlocked(int32_t group, int32_t level)
{
    // The opposite of IsLocked, so it runs the lock test with its side effects; IsOpen asks a
    // different rule.
    return !IsLocked(group, level);
}

bool ObjectRegistry::IsAvailable(int32_t group, int32_t level)
{
    // Same rule and same answer as IsOpen.
    return LevelRules::IsLevelAvailable(group, level);
}

bool ObjectRegistry::IsSpecial(int32_t level)
{
    return LevelRules::IsBonusLevel(level);
}

bool ObjectRegistry::IsPurchasable(int32_t group, int32_t level)
{
    return LevelRules::IsLevelBlocked(group, level);
}

bool ObjectRegistry::IsCompleted(int32_t group, int32_t level)
{
    return LevelRules::IsLevelCompleted(group, level);
}

void ObjectRegistry::GetSpecialProgress(int32_t group, int32_t level, int32_t& have, int32_t& need)
{
    LevelRules::GetBlockStars(group, level, have, need);
}

void ObjectRegistry::ActivateEntry(int32_t entry)
{
    if (entry == kUnlockOfferEntry)
    {
        LevelRules::OpenUnlockOffer();
        return;
    }
    const std::string text = "ObjectRegistry: no entry " + std::to_string(entry);
    ZozezEngine::Debug::LogWarning(Managed::NewString(text.c_str()));
}

void ObjectRegistry::OpenScreen(System::String* key)
{
    const ScreenKeys::Entry* entry = FindScreenKey(key);
    if (entry == nullptr)
    {
        LogUnknownKey(key);
        return;
    }
    // Begin takes no bundle name: it starts the cache as a whole. A built-in screen needs nothing.
    if (entry->bundle != nullptr)
        BundleCache::Begin();
}

bool ObjectRegistry::IsScreenLive(System::String* key)
{
    const ScreenKeys::Entry* entry = FindScreenKey(key);
    if (entry == nullptr)
        return false;
    if (entry->bundle == nullptr)
        return true;
    BundleCache::EntryTable* bundles = BundleCache::get_Bundles();
    BundleEntry* bundle = nullptr;
    // For "Episodes" this looks up "episodes". A missing table, a missing entry or an unloaded
    // bundle falls through to the cache's own ready flag, so a bundle that never loads does not
    // keep a caller waiting once the cache has settled.
    if (bundles != nullptr && bundles->TryGetValue(Managed::NewString(entry->bundle), bundle) && bundle != nullptr &&
        bundle->get_IsLoaded())
        return true;
    return BundleCache::ready;
}
