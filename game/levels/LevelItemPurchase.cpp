/*
 * Hands the level manager's purchase calls to steps kept in one shared set, which is empty until
 * an install. Each call tests its own step first, so show may be installed without open. The
 * arguments pass through unchanged, with the level manager put in front.
 */
#include "game/levels/LevelItemPurchase.h"

#include "game/levels/LevelManager.h"

#include <utility>

namespace
{
LevelItemPurchaseHooks& PurchaseHooks()
{
    static LevelItemPurchaseHooks hooks;
    return hooks;
}
} // namespace

LevelItemPurchaseHooks InstallLevelItemPurchase(LevelItemPurchaseHooks hooks)
{
    return std::exchange(PurchaseHooks(), std::move(hooks));
}

const LevelItemPurchaseHooks& GetLevelItemPurchase()
{
    return PurchaseHooks();
}

void LevelManager::ShowItemPurchase(int32_t itemId, int32_t first, int32_t second, int32_t extra, BoolHandler* onDone)
{
    // Without an installed step onDone isn't called either, so a caller can't count on an answer.
    if (const auto& hooks = GetLevelItemPurchase(); hooks.show)
        hooks.show(this, itemId, first, second, extra, onDone, false);
}

void LevelManager::ShowItemPurchaseB(int32_t itemId, int32_t first, int32_t second, int32_t extra, BoolHandler* onDone)
{
    // Differs from ShowItemPurchase only in the last flag, which asks for the second record type.
    if (const auto& hooks = GetLevelItemPurchase(); hooks.show)
        hooks.show(this, itemId, first, second, extra, onDone, true);
}

void LevelManager::OpenPurchaseDialog(int32_t itemId, int32_t first, int32_t second, int32_t amount, int32_t price,
                                      int32_t extra, System::Object* test, BoolHandler* onDone)
{
    if (const auto& hooks = GetLevelItemPurchase(); hooks.open)
        hooks.open(this, itemId, first, second, amount, price, extra, test, onDone);
}
