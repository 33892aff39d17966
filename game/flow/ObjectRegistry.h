#pragma once
// ObjectRegistry: what the screens ask about the game's content. The level answers of a
// group come from LevelRules; entry 0 is the level unlock offer; and the screen keys name
// screens whose content may come in a downloaded bundle (ScreenKeys::kTable): a screen is
// live once its bundle is loaded or the bundle cache has settled without it. Static; main
// thread only.

#include "game/core/GameData.h"

namespace ScreenKeys
{
// The level selection screen (a level opened from it waits for this key).
inline constexpr const char* kLevelSelection = "LevelSelection";
// The episode selection screen (the result screen opens an episode through it).
inline constexpr const char* kEpisodes = "Episodes";

struct Entry
{
    const char* key;
    // The bundle of the build's list holding the screen's content; null: built in.
    const char* bundle;
};
inline constexpr Entry kTable[] = {
    {kLevelSelection, nullptr},
    {kEpisodes, "episodes"},
};
} // namespace ScreenKeys

class ObjectRegistry : public System::Object
{
    ZZ_CLASS_EX(ObjectRegistry, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    static constexpr int32_t kUnlockOfferEntry = 0;

    // The group's levels (the game data's list itself).
    static LevelSet::LevelList* GetLevelList(int32_t group);
    ZZ_METHOD(GetLevelList);
    // The group's level names, in order.
    static System::Collections::Generic::List<System::String*>* GetObjects(int32_t group);
    ZZ_METHOD(GetObjects);
    // The level is locked for the player (the level rules' lock test, which may open the
    // next level first); IsOpen: it is open for play (always for level 0).
    static bool IsLocked(int32_t group, int32_t level);
    ZZ_METHOD(IsLocked);
    static bool IsOpen(int32_t group, int32_t level);
    ZZ_METHOD(IsOpen);
    static bool IsUnlocked(int32_t group, int32_t level);
    ZZ_METHOD(IsUnlocked);
    static bool IsAvailable(int32_t group, int32_t level);
    ZZ_METHOD(IsAvailable);
    static bool IsSpecial(int32_t level);
    ZZ_METHOD(IsSpecial);
    static bool IsPurchasable(int32_t group, int32_t level);
    ZZ_METHOD(IsPurchasable);
    static bool IsCompleted(int32_t group, int32_t level);
    ZZ_METHOD(IsCompleted);
    // The stars of the four levels before a special level, and what it needs.
    static void GetSpecialProgress(int32_t group, int32_t level, int32_t& have, int32_t& need);
    ZZ_METHOD(GetSpecialProgress);
    // Entry 0 shows the unlock offer (without switch E: game event 31 instead); other
    // entries are logged and ignored. Without an entry: entry 0.
    static void ActivateEntry(int32_t entry);
    ZZ_METHOD_SIG(ActivateEntry, void(int32_t));
    static void ActivateEntry() { ActivateEntry(kUnlockOfferEntry); }
    ZZ_METHOD_SIG(ActivateEntry, void());

    // Starts bringing the key's screen in (its bundle's download); an unknown key is logged.
    static void OpenScreen(System::String* key);
    ZZ_METHOD(OpenScreen);
    // The key's screen can show: built in, its bundle loaded, or the cache settled. False for
    // an unknown key.
    static bool IsScreenLive(System::String* key);
    ZZ_METHOD(IsScreenLive);
};
