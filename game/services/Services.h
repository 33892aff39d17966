#pragma once
// Small game services: the reward-doubling cooldown, the shared coroutine host and the
// event hub's events. Main thread.

#include "game/core/Singleton.h"
#include "game/hud/ConfirmPanel.h"
#include "game/hud/HudDelegates.h"

// void ()
class ActionHandler : public System::MulticastDelegate
{
    ZZ_CLASS_EX(ActionHandler, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// The reward-doubling cooldown: active while its end time (real time since start-up) is
// later than now. Changed is raised with true when it starts and with false in the first
// update after it has run out.
class Cooldown : public Singleton<Cooldown>
{
    ZZ_CLASS(Cooldown, Singleton<Cooldown>);

public:
    ZZ_FIELD(float, endTime);
    ZZ_PRIVATE_FIELD(bool, wasActive);
    ZZ_PRIVATE_FIELD(BoolHandler*, Changed);

    bool get_IsActive();
    ZZ_METHOD(get_IsActive);
    // Active for that many seconds of real time from now.
    void Begin(float seconds);
    ZZ_METHOD(Begin);
    void Update();
    ZZ_METHOD(Update);
    void add_Changed(BoolHandler* h) { HudEvents::Add(Changed, h); }
    ZZ_METHOD(add_Changed);
    void remove_Changed(BoolHandler* h) { HudEvents::Remove(Changed, h); }
    ZZ_METHOD(remove_Changed);
};

// The scene-persistent component on which code without a component of its own starts
// coroutines.
class CoroutineHost : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(CoroutineHost, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kObjectName = "CoroutineHost";

    ZZ_STATIC_FIELD(CoroutineHost*, instance);

    // The stored live host; else the first loaded one; else a new object named kObjectName
    // carrying one, kept across scene loads.
    static CoroutineHost* get_Instance();
    ZZ_METHOD(get_Instance);
};
// The level scripts' name for the same host.
using CoroutineRunner = CoroutineHost;

// The event hub's events: the int-code screen event (key codes such as 27 for back, an
// item id when an item was bought or granted), an item event (an item kind), an event
// without argument, the inventory event, the check-result event (a result code) and the
// product-list event. Its dialogs: ShowDialog opens one of the hub's dialogs by its
// object's name, or "<name>/<page>" for a page of it, through the dialog's
// Open(PanelCallback closed, string page) method; a name no dialog carries is a text key
// shown in the hub's message dialog (a ConfirmPanel with a "Text" label), whose closing
// calls the callback once. The front panel, the service view and the class-wide request
// raised when the service view is asked for while closed. Products and codes are not here.
class EventManager : public Singleton<EventManager>
{
    ZZ_CLASS(EventManager, Singleton<EventManager>);

public:
    using DialogArray = Managed::Array<ZozezEngine::GameObject*>;
    static constexpr const char* kOpenMethod = "Open";
    static constexpr char kPageSeparator = '/';
    static constexpr const char* kMessageDialogName = "MessageDialog";
    static constexpr const char* kMessageLabel = "Text";
    static constexpr float kFrontPanelDistance = 5.0F;
    // The offer dialog's object and its children: the item's name, the offer text, the
    // second text (off when empty) and the accept button (shown by the flag).
    static constexpr const char* kOfferDialogName = "OfferDialog";
    static constexpr const char* kOfferTitleLabel = "Title";
    static constexpr const char* kOfferTextLabel = "Text";
    static constexpr const char* kOfferNoteLabel = "Note";
    static constexpr const char* kOfferAcceptButton = "Accept";
    // The offer texts of codes kFirstOfferCode to kFirstOfferCode + 4 (items A, C, D, E, B).
    static constexpr int32_t kFirstOfferCode = 43;
    static constexpr const char* kOfferTexts[5] = {"OFFER_ITEM_A", "OFFER_ITEM_C", "OFFER_ITEM_D", "OFFER_ITEM_E",
                                                   "OFFER_ITEM_B"};

    ZZ_FIELD(DialogArray*, dialogs);
    ZZ_FIELD(ZozezEngine::GameObject*, frontPanel);
    ZZ_FIELD(ZozezEngine::GameObject*, serviceView);
    ZZ_FIELD(ZozezEngine::GameObject*, messageDialogPrefab);
    ZZ_FIELD_FLAGS(ZozezEngine::GameObject*, messageDialog, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD(ZozezEngine::GameObject*, offerDialogPrefab);
    ZZ_FIELD_FLAGS(ZozezEngine::GameObject*, offerDialog, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_STATIC_FIELD(IntCodeHandler*, ServiceOverlayRequested);
    ZZ_PRIVATE_FIELD(IntCodeHandler*, ScreenEvent);
    ZZ_PRIVATE_FIELD(IntCodeHandler*, ItemEvent);
    ZZ_PRIVATE_FIELD(ActionHandler*, PlainEvent);
    ZZ_PRIVATE_FIELD(ActionHandler*, InventoryEvent);
    ZZ_PRIVATE_FIELD(IntCodeHandler*, CheckResultEvent);
    ZZ_PRIVATE_FIELD(ActionHandler*, ProductListEvent);
    // A code redemption refused, with its code.
    ZZ_PRIVATE_FIELD(IntCodeHandler*, RedeemResultEvent);
    // The store's purchasing became available (true) or not (false).
    ZZ_PRIVATE_FIELD(BoolHandler*, StoreAvailabilityEvent);

    void add_ScreenEvent(IntCodeHandler* h) { HudEvents::Add(ScreenEvent, h); }
    ZZ_METHOD(add_ScreenEvent);
    void remove_ScreenEvent(IntCodeHandler* h) { HudEvents::Remove(ScreenEvent, h); }
    ZZ_METHOD(remove_ScreenEvent);
    void RaiseScreenEvent(int32_t code) { HudEvents::Raise(ScreenEvent, code); }
    ZZ_METHOD(RaiseScreenEvent);
    // The keys the screen event carries when they go down: back, Return and the arrows.
    static constexpr int32_t kScreenEventKeys[] = {27, 13, 275, 276};
    // Raises the screen event with each of those keys that went down this frame.
    void Update();
    ZZ_METHOD(Update);

    void add_ItemEvent(IntCodeHandler* h) { HudEvents::Add(ItemEvent, h); }
    ZZ_METHOD(add_ItemEvent);
    void remove_ItemEvent(IntCodeHandler* h) { HudEvents::Remove(ItemEvent, h); }
    ZZ_METHOD(remove_ItemEvent);
    void RaiseItemEvent(int32_t kind) { HudEvents::Raise(ItemEvent, kind); }
    ZZ_METHOD(RaiseItemEvent);

    void add_PlainEvent(ActionHandler* h) { HudEvents::Add(PlainEvent, h); }
    ZZ_METHOD(add_PlainEvent);
    void remove_PlainEvent(ActionHandler* h) { HudEvents::Remove(PlainEvent, h); }
    ZZ_METHOD(remove_PlainEvent);
    void RaisePlainEvent() { RaiseAction(PlainEvent); }
    ZZ_METHOD(RaisePlainEvent);

    void add_InventoryEvent(ActionHandler* h) { HudEvents::Add(InventoryEvent, h); }
    ZZ_METHOD(add_InventoryEvent);
    void remove_InventoryEvent(ActionHandler* h) { HudEvents::Remove(InventoryEvent, h); }
    ZZ_METHOD(remove_InventoryEvent);
    void RaiseInventoryEvent() { RaiseAction(InventoryEvent); }
    ZZ_METHOD(RaiseInventoryEvent);

    void add_CheckResultEvent(IntCodeHandler* h) { HudEvents::Add(CheckResultEvent, h); }
    ZZ_METHOD(add_CheckResultEvent);
    void remove_CheckResultEvent(IntCodeHandler* h) { HudEvents::Remove(CheckResultEvent, h); }
    ZZ_METHOD(remove_CheckResultEvent);
    void RaiseCheckResultEvent(int32_t result) { HudEvents::Raise(CheckResultEvent, result); }
    ZZ_METHOD(RaiseCheckResultEvent);

    void add_ProductListEvent(ActionHandler* h) { HudEvents::Add(ProductListEvent, h); }
    ZZ_METHOD(add_ProductListEvent);
    void remove_ProductListEvent(ActionHandler* h) { HudEvents::Remove(ProductListEvent, h); }
    ZZ_METHOD(remove_ProductListEvent);
    void RaiseProductListEvent() { RaiseAction(ProductListEvent); }
    ZZ_METHOD(RaiseProductListEvent);

    void add_StoreAvailabilityEvent(BoolHandler* h) { HudEvents::Add(StoreAvailabilityEvent, h); }
    ZZ_METHOD(add_StoreAvailabilityEvent);
    void remove_StoreAvailabilityEvent(BoolHandler* h) { HudEvents::Remove(StoreAvailabilityEvent, h); }
    ZZ_METHOD(remove_StoreAvailabilityEvent);
    void RaiseStoreAvailabilityEvent(bool available) { HudEvents::Raise(StoreAvailabilityEvent, available); }
    ZZ_METHOD(RaiseStoreAvailabilityEvent);

    void add_RedeemResultEvent(IntCodeHandler* h) { HudEvents::Add(RedeemResultEvent, h); }
    ZZ_METHOD(add_RedeemResultEvent);
    void remove_RedeemResultEvent(IntCodeHandler* h) { HudEvents::Remove(RedeemResultEvent, h); }
    ZZ_METHOD(remove_RedeemResultEvent);
    void RaiseRedeemResultEvent(int32_t code) { HudEvents::Raise(RedeemResultEvent, code); }
    ZZ_METHOD(RaiseRedeemResultEvent);

    static void add_ServiceOverlayRequested(IntCodeHandler* h) { HudEvents::Add(ServiceOverlayRequested, h); }
    ZZ_METHOD(add_ServiceOverlayRequested);
    static void remove_ServiceOverlayRequested(IntCodeHandler* h) { HudEvents::Remove(ServiceOverlayRequested, h); }
    ZZ_METHOD(remove_ServiceOverlayRequested);

    // Opens the dialog (or page) of that name, or shows the name as a message; closed (may
    // be null) runs when it closes. A null name does nothing.
    void ShowDialog(PanelCallback* closed, System::String* name);
    ZZ_METHOD(ShowDialog);
    // Puts the front panel 5 units in front of the tagged camera, switches it on (off while the
    // hub is disabled) and sends it "Open" (no receiver needed).
    void ShowFrontPanel();
    ZZ_METHOD(ShowFrontPanel);
    // Closes the service view when it is open, else raises ServiceOverlayRequested with 0.
    void ToggleServiceOverlay();
    ZZ_METHOD(ToggleServiceOverlay);
    // The message dialog with the text key, 5 units in front of the tagged camera; closed
    // runs once when it closes (at once when the hub has no message dialog).
    void ShowMessageDialog(System::String* key, PanelCallback* closed);
    ZZ_METHOD(ShowMessageDialog);
    // The offer dialog of an item, 5 units in front of the tagged camera: its "Title" label
    // takes the item's name, "Text" the text, "Note" the note (switched off when empty), and
    // its accept button shows only when acceptable. answered runs once with the player's
    // answer (true accepted); at once with false when the hub has no offer dialog.
    void ShowOfferDialog(System::String* itemName, System::String* text, System::String* note, bool acceptable,
                         BoolHandler* answered);
    ZZ_METHOD(ShowOfferDialog);
    // The offer text of an offer code; empty for a code that is no offer.
    static System::String* GetOfferText(int32_t code);
    ZZ_METHOD(GetOfferText);

private:
    ZozezEngine::GameObject* EnsureMessageDialog();
    ZozezEngine::GameObject* EnsureOfferDialog();
    static void RaiseAction(ActionHandler* handlers)
    {
        if (handlers != nullptr)
            Managed::InvokeDelegate(handlers, nullptr);
    }
};

// Runs a dialog's closing callback once, whichever of its panel's two callbacks comes first.
class DialogCloseRelay : public System::Object
{
    ZZ_CLASS(DialogCloseRelay, System::Object);

public:
    ZZ_FIELD(ConfirmPanel*, panel);
    ZZ_FIELD(PanelCallback*, callback);
    ZZ_FIELD(PanelCallback*, handler);

    static DialogCloseRelay* Attach(ConfirmPanel* panel, PanelCallback* callback);
    void OnClosed();
    ZZ_METHOD(OnClosed);
};

// Runs an offer's answer callback once, with true when its panel was confirmed and false
// when it was cancelled.
class OfferAnswerRelay : public System::Object
{
    ZZ_CLASS(OfferAnswerRelay, System::Object);

public:
    ZZ_FIELD(ConfirmPanel*, panel);
    ZZ_FIELD(BoolHandler*, callback);
    ZZ_FIELD(PanelCallback*, onConfirmed);
    ZZ_FIELD(PanelCallback*, onCancelled);

    static OfferAnswerRelay* Attach(ConfirmPanel* panel, BoolHandler* callback);
    void OnConfirmed() { Answer(true); }
    ZZ_METHOD(OnConfirmed);
    void OnCancelled() { Answer(false); }
    ZZ_METHOD(OnCancelled);

private:
    void Answer(bool accepted);
};
