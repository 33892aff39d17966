#pragma once
// The level's item offers for the currency (LevelManager.ShowItemPurchase and its kin) are
// drawn by the screens, which install these steps when their classes are registered. With
// none installed an offer shows nothing. Main thread.

#include <cstdint>
#include <functional>

class LevelManager;
class BoolHandler;
namespace System
{
struct Object;
}

struct LevelItemPurchaseHooks
{
    // The item's price and amount looked up and the dialog opened; secondTest picks the
    // second affordability record type.
    std::function<void(LevelManager* level, int32_t itemId, int32_t first, int32_t second, int32_t extra,
                       BoolHandler* onDone, bool secondTest)>
        show;
    // The dialog made on first need from the game data's prefab, filled and shown; test is an
    // affordability record.
    std::function<void(LevelManager* level, int32_t itemId, int32_t first, int32_t second, int32_t amount,
                       int32_t price, int32_t extra, System::Object* test, BoolHandler* onDone)>
        open;
};

// Installs the steps used from now on; returns the previous ones.
LevelItemPurchaseHooks InstallLevelItemPurchase(LevelItemPurchaseHooks hooks);
const LevelItemPurchaseHooks& GetLevelItemPurchase();
