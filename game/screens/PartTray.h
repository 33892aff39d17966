#pragma once
// PartTray: fills the build screen's scrolling tray with one button per part type of the
// level, in the order of the game data's order text and by the stars that unlock each part,
// with the pieces left, a new-part badge the first time a part is offered in a level, and in
// levels that unlock parts progressively a locked button with the missing stars that offers
// to buy them with the game's currency. Presses and drags go on to the build-mode interface.
// A button's tag is its entry's index in the tray's sorted list. The tray sits at the bottom
// of the screen: its local position, taken at start-up, is kept as its offset from the
// interface camera's view while that camera exists. Main thread.

#include "game/buildmode/BuildModeUi.h"
#include "game/core/GameBehaviour.h"
#include "game/hud/DialogWidget.h"
#include "game/hud/InputReceiver.h"
#include "game/meshes/widgets/ScrollingButtonTray.h"
#include "platform/runtime/Dictionary.h"
#include "platform/runtime/List.h"

// Orders tray entries by the stars their part needs in the current level (-1 without an
// unlock record or requirement), then by their order number.
class PartOrderComparer : public System::Object
{
    ZZ_CLASS(PartOrderComparer, System::Object);

public:
    ZZ_FIELD(GameData*, gameData);

    static PartOrderComparer* New(GameData* gameData);
    // The game data's unlock record of the current level (by the flow's scene key), or null.
    static PartUnlockRecord* CurrentRecord(GameData* gameData);
    int32_t Compare(PartEntry* a, PartEntry* b);
    ZZ_METHOD(Compare);
};

class PartTray : public GameBehaviour
{
    ZZ_CLASS(PartTray, GameBehaviour);

public:
    using EntryList = System::Collections::Generic::List<PartEntry*>;
    using OrderMap = System::Collections::Generic::Dictionary<int32_t, int32_t>;
    using IntList = System::Collections::Generic::List<int32_t>;

    static constexpr const char* kTrayChild = "Tray";
    static constexpr const char* kCountChild = "Count";
    // The price section key of one missing star.
    static constexpr const char* kStarPriceKey = "PartStar";
    // The analytics of a star purchase: the item kind, its source and placement.
    static constexpr const char* kPurchaseKind = "part_stars";
    static constexpr const char* kPurchaseSource = "part_tray";
    static constexpr const char* kPurchasePlacement = "locked_part";
    static constexpr float kIconScale = 1.75F;
    static constexpr int32_t kRenderQueue = 3001;

    ZZ_FIELD(ZozezEngine::GameObject*, unlockedButtonPrefab);
    ZZ_FIELD(ZozezEngine::GameObject*, lockedButtonPrefab);
    ZZ_FIELD(ZozezEngine::GameObject*, newBadgePrefab);
    ZZ_FIELD(GameData*, gameData);
    ZZ_PRIVATE_FIELD(ScrollingButtonTray*, tray);
    ZZ_PRIVATE_FIELD(EntryList*, entries);
    ZZ_PRIVATE_FIELD(BuildModeUi*, listener);
    ZZ_PRIVATE_FIELD(OrderMap*, partOrder);
    ZZ_PRIVATE_FIELD(PopupDialog*, lockedInfoPanel);
    // Per entry: the price of its missing stars (-1 without an offer) and the stars bought.
    ZZ_PRIVATE_FIELD(IntList*, offerPrices);
    ZZ_PRIVATE_FIELD(IntList*, offerStars);
    ZZ_PRIVATE_FIELD(int32_t, pendingPrice);
    ZZ_PRIVATE_FIELD(int32_t, pendingStars);
    ZZ_PRIVATE_FIELD(bool, setUp);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, screenOffset);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Start();
    ZZ_METHOD(Start);
    void LateUpdate() { FollowInterfaceCamera(); }
    ZZ_METHOD(LateUpdate);
    // Places the tray at its offset from the interface camera's view (nothing without one).
    void FollowInterfaceCamera();
    ZZ_METHOD(FollowInterfaceCamera);

    void SetParts(EntryList* list);
    ZZ_METHOD(SetParts);
    void Fill(bool withGhost);
    ZZ_METHOD(Fill);
    // Part type names of the order text, one a line; blank lines take no number.
    void BuildPartOrder();
    ZZ_METHOD(BuildPartOrder);
    // Outside levels: every part of the game data with a random count.
    void ShowAllParts();
    ZZ_METHOD(ShowAllParts);
    int32_t get_Rows();
    ZZ_METHOD(get_Rows);
    void set_RowsWanted(int32_t value);
    ZZ_METHOD(set_RowsWanted);
    void set_Listener(BuildModeUi* value) { listener = value; }
    ZZ_METHOD(set_Listener);
    ZozezEngine::GameObject* FindButtonObject(int32_t tag);
    ZZ_METHOD(FindButtonObject);
    // The button of the part type's entry, or null.
    ZozezEngine::GameObject* FindButtonForPart(int32_t partType);
    ZZ_METHOD(FindButtonForPart);
    void SelectByTag(int32_t tag);
    ZZ_METHOD(SelectByTag);
    void DeselectAll();
    ZZ_METHOD(DeselectAll);
    void ShowSelection();
    ZZ_METHOD(ShowSelection);

    // IDragButtonListener
    void OnButtonPressed(InputReceiver* button, int32_t tag);
    ZZ_METHOD(OnButtonPressed);
    void OnDragStarted(InputReceiver* button, int32_t tag);
    ZZ_METHOD(OnDragStarted);
    void OnDragCancelled(InputReceiver* button, int32_t tag);
    ZZ_METHOD(OnDragCancelled);
    void OnDropped(InputReceiver*, ZozezEngine::Vector3, int32_t) {}
    ZZ_METHOD(OnDropped);
    ZZ_IMPLEMENTS(IDragButtonListener);

    // The purchase offer of a locked entry, and the panel's handlers.
    void OpenOffer(int32_t tag);
    ZZ_METHOD(OpenOffer);
    bool CanAffordOffer();
    ZZ_METHOD(CanAffordOffer);
    void ConfirmOffer();
    ZZ_METHOD(ConfirmOffer);
    void OnLockedPanelOpened();
    ZZ_METHOD(OnLockedPanelOpened);
    void OnLockedPanelClosed();
    ZZ_METHOD(OnLockedPanelClosed);

private:
    // The offered price of an entry's missing stars, -1 when it is not for sale.
    int32_t GetOfferPrice(int32_t tag);
    bool IsLocked(int32_t tag) { return offerStars != nullptr && tag >= 0 && tag < offerStars->Count() && offerStars->Get(tag) > 0; }
    ScrollingButtonTray* Tray();
    GameData* Data();
    PartUnlockRecord* CurrentRecord();
    PartEntry* EntryAt(int32_t tag);
    bool PassesPresses();
    void EnsureLockedPanel();
    void SortEntries();
    // The start-up's tray set-up and order file, once, whichever comes first: Start or the
    // interface's SetParts.
    void SetUpOnce();
};
