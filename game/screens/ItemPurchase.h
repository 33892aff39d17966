#pragma once
// The item offer of a level: LevelManager.ShowItemPurchase (and its B form) shows an item of
// the shop's products for the game's currency at its remote price and amount, in an
// ItemPurchaseDialog made from the game data's prefab on first use in front of the camera
// and reused. A confirmed offer pays the price (a negative one, as for an item without a
// price, is refused by the spend), adds the amount to the player's items and calls the
// caller's notification with true; a cancelled or refused one calls it with false. Main
// thread.

#include "game/hud/DialogWidget.h"

class ItemOffer;
class LevelManager;

// The can-afford test of one price.
class ItemAffordability : public System::Object
{
    ZZ_CLASS(ItemAffordability, System::Object);

public:
    ZZ_FIELD(int32_t, price);

    static ItemAffordability* New(int32_t price);
    // True when the currency covers the price.
    bool Test();
    ZZ_METHOD(Test);
};

// The second can-afford record type of the level's B offers; it answers as the first.
class ItemAffordabilityB : public System::Object
{
    ZZ_CLASS(ItemAffordabilityB, System::Object);

public:
    ZZ_FIELD(int32_t, price);

    static ItemAffordabilityB* New(int32_t price);
    bool Test();
    ZZ_METHOD(Test);
};

class ItemPurchaseDialog : public DialogWidget
{
    ZZ_CLASS(ItemPurchaseDialog, DialogWidget);

public:
    ZZ_FIELD(int32_t, extraValue);
    ZZ_FIELD(int32_t, valueA);
    ZZ_FIELD(int32_t, valueB);
    ZZ_FIELD(int32_t, price);
    ZZ_FIELD(int32_t, amount);
    ZZ_FIELD_FLAGS(PanelCallback*, cancelAction, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    // The offer shown now; a new offer ends it as cancelled.
    ZZ_FIELD_FLAGS(ItemOffer*, currentOffer, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);

    void SetCancelAction(PanelCallback* action) { cancelAction = action; }
    ZZ_METHOD(SetCancelAction);
    // Shows the price and the amount, then the dialog, with the currency counter below it.
    void Show();
    ZZ_METHOD(Show);
    // The cancel button: the cancel action, then hidden.
    void CancelOffer();
    ZZ_METHOD(CancelOffer);
};

// One offer: the item, the caller's notification, the level that made it and the dialog it
// is shown in.
class ItemOffer : public System::Object
{
    ZZ_CLASS(ItemOffer, System::Object);

public:
    ZZ_FIELD(int32_t, itemId);
    ZZ_FIELD(BoolHandler*, onDone);
    ZZ_FIELD(LevelManager*, level);
    ZZ_FIELD(ItemPurchaseDialog*, dialog);
    ZZ_FIELD(bool, finished);

    void OnConfirm();
    ZZ_METHOD(OnConfirm);
    void OnCancel();
    ZZ_METHOD(OnCancel);

private:
    void Finish(bool bought);
};

// Installs the level manager's item offers (LevelItemPurchase.h).
void InstallItemPurchase();
