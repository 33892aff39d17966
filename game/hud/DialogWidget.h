#pragma once
// DialogWidget: a purchase or offer dialog. The caller sets the item name, the price, two
// counts, the can-confirm test and the confirm action, then shows it: Show switches it on,
// raises opened and refreshes the labels (children "ItemName", "Price" and "Count"; every
// text mesh under each) and the confirm button's disabled look (child "Disabled" of
// "ConfirmButton", shown while the test answers false). The confirm button calls Confirm,
// which runs the confirm action (the action decides and hides the dialog; without one the
// dialog just hides); the cancel button and the back key call Cancel. While it is on it
// holds the input lock and is the newest listener of the shared key event. PopupDialog is
// the same dialog under the name the level and menu buttons use. Main thread.

#include "game/hud/HudDelegates.h"
#include "managed/engine/MonoBehaviour.h"

class DialogWidget : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(DialogWidget, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kItemNameChild = "ItemName";
    static constexpr const char* kPriceChild = "Price";
    static constexpr const char* kCountChild = "Count";
    static constexpr const char* kConfirmButton = "ConfirmButton";
    static constexpr const char* kDisabledLook = "Disabled";
    static constexpr const char* kCountSeparator = "/";
    static constexpr int32_t kBackKey = 27;

    ZZ_FIELD(System::String*, itemName);
    ZZ_FIELD(System::String*, priceText);
    ZZ_FIELD(int32_t, countA);
    ZZ_FIELD(int32_t, countB);
    ZZ_FIELD(bool, showsCounts);
    // What the dialog offers is of the first kind (a collection dialog's first collection).
    ZZ_FIELD(bool, firstKind);
    ZZ_FIELD_FLAGS(ConfirmTest*, canConfirm, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(PanelCallback*, confirmAction, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(PanelCallback*, opened, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(PanelCallback*, closed, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);

    void add_Opened(PanelCallback* h) { HudEvents::Add(opened, h); }
    ZZ_METHOD(add_Opened);
    void remove_Opened(PanelCallback* h) { HudEvents::Remove(opened, h); }
    ZZ_METHOD(remove_Opened);
    void add_Closed(PanelCallback* h) { HudEvents::Add(closed, h); }
    ZZ_METHOD(add_Closed);
    void remove_Closed(PanelCallback* h) { HudEvents::Remove(closed, h); }
    ZZ_METHOD(remove_Closed);

    void SetItemName(System::String* name) { itemName = name; }
    ZZ_METHOD(SetItemName);
    // The price as decimal text.
    void SetPrice(int32_t price);
    ZZ_METHOD(SetPrice);
    // The price label's text as given (a formatted price); shown at once when the dialog is on.
    void SetPriceText(System::String* text);
    ZZ_METHOD(SetPriceText);
    // Shown as "a/b" in the count label.
    void SetCounts(int32_t a, int32_t b);
    ZZ_METHOD(SetCounts);
    void SetFirstKind(bool value) { firstKind = value; }
    ZZ_METHOD(SetFirstKind);
    void SetCanConfirm(ConfirmTest* test) { canConfirm = test; }
    ZZ_METHOD(SetCanConfirm);
    // Replaces the confirm action (one action at a time).
    void SetConfirmAction(PanelCallback* action) { confirmAction = action; }
    ZZ_METHOD(SetConfirmAction);

    void Show();
    ZZ_METHOD(Show);
    // The method buttons bind to open the dialog: Show.
    void Open() { Show(); }
    ZZ_METHOD(Open);
    void Hide();
    ZZ_METHOD(Hide);
    void Refresh();
    ZZ_METHOD(Refresh);
    void Confirm();
    ZZ_METHOD(Confirm);
    void Cancel() { Hide(); }
    ZZ_METHOD(Cancel);
    void OnKey(int32_t code);
    ZZ_METHOD(OnKey);

    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);

private:
    // True without a test.
    bool CanConfirm();
};

class PopupDialog : public DialogWidget
{
    ZZ_CLASS(PopupDialog, DialogWidget);
};
