#pragma once
// UiManager: the interface side of the event hub, the same singleton as EventManager (the
// hub object carries a UiManager, which is its EventManager). It moves the hub in front of
// the interface camera and shows messages, and says which product ids are priced in the
// game's currency. Main thread.

#include "game/services/Services.h"

class UiManager : public EventManager
{
    ZZ_CLASS(UiManager, EventManager);

public:
    static constexpr float kHubDistance = 10.0F;
    // The store products; every other id is priced in the game's currency.
    static constexpr int32_t kStoreProducts[] = {2, 23, 36, 37, 38, 39, 40, 42};

    // The hub as a UiManager; null when there is none or it is a plain EventManager.
    static UiManager* get_Current();
    ZZ_METHOD(get_Current);
    // Puts the root of the hub's hierarchy 10 units in front of the tagged camera; nothing
    // without one.
    void MoveToCamera();
    ZZ_METHOD(MoveToCamera);
    // The message dialog with the text key, in front of the tagged camera.
    void ShowMessage(System::String* key) { ShowMessageDialog(key, nullptr); }
    ZZ_METHOD(ShowMessage);
    static bool IsPricedInCurrency(int32_t id);
    ZZ_METHOD(IsPricedInCurrency);
};
