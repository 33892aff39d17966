#pragma once
// The purchases paid with the game's currency: the can-afford test and the confirm steps
// of the episode buttons and other purchase buttons. The test is only the currency against
// the price; a negative price (the remote data answers -1 when it has no price) passes it
// and is refused by the spend. A completed purchase reloads the scene, which draws the new
// state. Main thread only.

#include "game/hud/HudDelegates.h"
#include "managed/engine/ManagedBase.h"

#include <cstdint>

class CurrencyPurchase : public System::Object
{
    ZZ_CLASS_EX(CurrencyPurchase, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    // The episode state key: prefix + episode name (0 = new, shown highlighted).
    static constexpr const char* kEpisodeStatePrefix = "Episode/";

    static bool CanAfford(int32_t price);
    ZZ_METHOD(CanAfford);
    static System::String* EpisodeStateKey(System::String* episode);
    ZZ_METHOD(EpisodeStateKey);
    // A locked episode: not yet unlocked, affordable and paid: unlocks, marks it bought,
    // makes it new and reloads the scene; reported and sounded unless report is false (the
    // button that offered it is gone). False when nothing happened.
    static bool UnlockEpisode(System::String* episode, int32_t price, bool report = true);
    ZZ_METHOD(UnlockEpisode);
    // The episode bought through its own dialog: only the bought mark is set.
    static bool BuyEpisodeMark(System::String* episode, int32_t price, bool report = true);
    ZZ_METHOD(BuyEpisodeMark);
    // A collection episode bought for its missing items: unlocks it, makes it new and runs
    // storeRecord (may be null) before the reload.
    static bool UnlockCollection(System::String* episode, int32_t price, PanelCallback* storeRecord);
    ZZ_METHOD(UnlockCollection);
    // Unlocks without paying (reward offers).
    static void UnlockEpisodeFree(System::String* episode);
    ZZ_METHOD(UnlockEpisodeFree);
    // The game data's purchase sound.
    static void PlayPurchaseSound();
    ZZ_METHOD(PlayPurchaseSound);
};

// The purchase report of the currency purchases: the screens' purchase event with the kind
// and the currency, the price, the item, the placement and the source; only while analytics
// are on.
class PurchaseAnalytics : public System::Object
{
    ZZ_CLASS_EX(PurchaseAnalytics, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    static constexpr const char* kKindKey = "kind";
    static constexpr const char* kKind = "episode";
    static constexpr const char* kCurrencyKey = "currency";
    static constexpr const char* kCurrency = "coins";
    static constexpr const char* kPlacement = "episode_selection";
    static constexpr const char* kSource = "episode_button";

    static void LogPurchase(int32_t price, System::String* item);
    ZZ_METHOD(LogPurchase);
};
