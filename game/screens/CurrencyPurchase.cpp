/*
 * Trades currency for episode entries in the player's progress. The paid methods share one
 * pattern: refuse what is already owned or too dear, take the currency, write the progress
 * entries, reload the scene, then log and play a sound, which two of them do only when asked to
 * report. UnlockEpisodeFree only writes the entries and reloads.
 */
#include "game/screens/CurrencyPurchase.h"

#include "game/screens/ScreenUtil.h"

#include <string>

#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/hud/SoundManager.h"
#include "platform/runtime/Strings.h"

namespace
{
void ReloadScene()
{
    GameFlow* flow = GameFlow::get_Instance();
    // Without a live flow only the reload is skipped; the entries written before it stay.
    if (ZozezEngine::IsAlive(flow))
        flow->ReloadCurrentScene(1);
}
} // namespace

bool CurrencyPurchase::CanAfford(int32_t price)
{
    return GameProgress::GetCurrency() >= price;
}

System::String* CurrencyPurchase::EpisodeStateKey(System::String* episode)
{
    return Managed::ConcatStrings(Managed::NewString(kEpisodeStatePrefix), episode);
}

bool CurrencyPurchase::UnlockEpisode(System::String* episode, int32_t price, bool report)
{
    // The order matters: spending comes last, so an owned episode is never charged. With 30 in
    // hand and a price of 50, CanAfford ends the test and SpendCurrency is not called.
    if (GameProgress::GetNamedFlag(episode) || !CanAfford(price) || !GameProgress::SpendCurrency(price))
        return false;
    GameProgress::SetNamedFlag(episode, true);
    GameProgress::MarkName(episode);
    GameProgress::SetNamedState(EpisodeStateKey(episode), 0);
    ReloadScene();
    if (!report)
        return true;
    PurchaseAnalytics::LogPurchase(price, episode);
    PlayPurchaseSound();
    return true;
}

bool CurrencyPurchase::BuyEpisodeMark(System::String* episode, int32_t price, bool report)
{
    // This tests the mark, not the flag. UnlockEpisode sets both, so its episodes are refused
    // here, while a mark bought here does not stop a later UnlockEpisode.
    if (GameProgress::IsNameMarked(episode) || !CanAfford(price) || !GameProgress::SpendCurrency(price))
        return false;
    GameProgress::MarkName(episode);
    ReloadScene();
    if (!report)
        return true;
    PurchaseAnalytics::LogPurchase(price, episode);
    PlayPurchaseSound();
    return true;
}

bool CurrencyPurchase::UnlockCollection(System::String* episode, int32_t price, PanelCallback* storeRecord)
{
    if (GameProgress::GetNamedFlag(episode) || !CanAfford(price) || !GameProgress::SpendCurrency(price))
        return false;
    GameProgress::SetNamedFlag(episode, true);
    GameProgress::SetNamedState(EpisodeStateKey(episode), 0);
    // Raised after the flag and state are written and before the reload, so the callback finds the
    // unlock already recorded.
    HudEvents::RaisePlain(storeRecord);
    ReloadScene();
    PurchaseAnalytics::LogPurchase(price, episode);
    PlayPurchaseSound();
    return true;
}

void CurrencyPurchase::UnlockEpisodeFree(System::String* episode)
{
    // There is no ownership test, so calling this for an unlocked episode sets its state back to
    // 0.
    GameProgress::SetNamedFlag(episode, true);
    GameProgress::SetNamedState(EpisodeStateKey(episode), 0);
    ReloadScene();
}

void CurrencyPurchase::PlayPurchaseSound()
{
    GameFlow* flow = GameFlow::get_Instance();
    SoundManager* sound = SoundManager::get_Instance();
    if (!ZozezEngine::IsAlive(flow) || flow->get_GameData() == nullptr || !ZozezEngine::IsAlive(sound))
        return;
    sound->PlayClipOverload(flow->get_GameData()->purchaseClip);
}

void PurchaseAnalytics::LogPurchase(int32_t price, System::String* item)
{
    // Only the price, sent as decimal text, and the item differ between purchases; the other
    // entries are fixed.
    const std::string priceText = std::to_string(price);
    ScreenUtil::LogPurchase(
                         {{kKindKey, Managed::NewString(kKind)},
                          {kCurrencyKey, Managed::NewString(kCurrency)},
                          {ScreenUtil::kPurchasePriceKey, Managed::NewString(priceText.c_str())},
                          {ScreenUtil::kPurchaseItemKey, item},
                          {ScreenUtil::kPurchasePlacementKey, Managed::NewString(kPlacement)},
                          {ScreenUtil::kPurchaseSourceKey, Managed::NewString(kSource)}});
}
