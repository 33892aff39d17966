#pragma once
// The shop: one full-screen dialog of pages side by side (a PageScroller), opened by name
// through the event hub ("Shop" or "Shop/<page>"). Tabs in its header mark the page shown
// and carry badges switched on from the configuration; every product button shows its
// price, a waiting marker while the store's list is fetched, an unavailable marker without
// a price, or an owned marker for a one-time product already bought. One page may open as
// a pop-up of its own over the current screen (ShopProductPopup). Buttons call
// OnProductPressed with their product name; ShopStore does the buying. Main thread.

#include "game/hud/DialogWidget.h"
#include "game/hud/HudDelegates.h"
#include "game/hud/PriceTagWidget.h"
#include "game/screens/PageScroller.h"
#include "managed/engine/MonoBehaviour.h"
#include "platform/runtime/Dictionary.h"
#include "platform/runtime/List.h"

class ShopDialog;
class PurchaseProduct;
class ModalPanel;

// A product button's data (the press goes through its method binding).
class ShopProductButton : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ShopProductButton, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(int32_t, productId);
    // 0 the store, 1 the second purchase service.
    ZZ_FIELD(int32_t, providerKind);
    ZZ_FIELD(bool, showPrice);
    ZZ_FIELD(bool, purchasable);
};

class ShopBadge : public System::Object
{
    ZZ_CLASS(ShopBadge, System::Object);

public:
    ZZ_FIELD(int32_t, kind);
    ZZ_FIELD(System::String*, page);
    ZZ_FIELD(ZozezEngine::GameObject*, badgeObject);
};

class ShopProductPopup : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ShopProductPopup, ZozezEngine::MonoBehaviour);

public:
    using TemplateArray = Managed::Array<ZozezEngine::GameObject*>;

    ZZ_FIELD(TemplateArray*, badgeTemplates);
    ZZ_FIELD(ShopDialog*, owner);
    ZZ_FIELD(PanelCallback*, closedCallback);

    void Init(ShopDialog* newOwner);
    ZZ_METHOD(Init);
    void Start();
    ZZ_METHOD(Start);
    void Open(PanelCallback* callback);
    ZZ_METHOD(Open);
    void Close();
    ZZ_METHOD(Close);
    void OnBackKey(int32_t key);
    ZZ_METHOD(OnBackKey);
    // The badge on the pop-up's own tab of the badge's page, or null.
    ZozezEngine::GameObject* AddBadge(ShopBadge* badge);
    ZZ_METHOD(AddBadge);
};

class ShopDialog : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ShopDialog, ZozezEngine::MonoBehaviour);

public:
    using ObjectArray = Managed::Array<ZozezEngine::GameObject*>;
    using BadgeList = System::Collections::Generic::List<ShopBadge*>;
    using TextTable = System::Collections::Generic::Dictionary<System::String*, System::String*>;

    static constexpr const char* kDialogName = "Shop";
    static constexpr const char* kProductMethod = "OnProductPressed";
    static constexpr const char* kMarkerAnchor = "MarkerAnchor";
    static constexpr const char* kMarkerNames[3] = {"MarkerWaiting", "MarkerUnavailable", "MarkerOwned"};
    static constexpr const char* kHiddenWhenOwned = "Badge";
    static constexpr const char* kStoreNotice = "StoreNotice";
    // A panel that the information's close button also hides when one is in the scene.
    static constexpr const char* kInfoOverlay = "ShopInfoOverlay";
    static constexpr const char* kCounterGroup = "Counters";
    static constexpr const char* kSpecialCountChild = "Counts";
    static constexpr float kPopupDepth = 6.0F;
    static constexpr const char* kSpecialCountKey = "SHOP_SPECIAL_COUNT";
    static constexpr const char* kSpecialCountFormat = "{1} {0}";

    ZZ_FIELD(ZozezEngine::GameObject*, tabIndicator);
    ZZ_FIELD(ObjectArray*, badgeTemplates);
    ZZ_FIELD(ZozezEngine::GameObject*, badgeRoot);
    ZZ_FIELD(ZozezEngine::GameObject*, headerRoot);
    ZZ_FIELD(ObjectArray*, markerTemplates);
    ZZ_FIELD(ZozezEngine::GameObject*, infoPanel);
    ZZ_FIELD(ZozezEngine::GameObject*, busyOverlay);
    ZZ_FIELD(ZozezEngine::GameObject*, popupTemplate);
    ZZ_FIELD(ShopProductPopup*, popup);
    ZZ_FIELD(BadgeList*, badges);
    ZZ_FIELD(ObjectArray*, pages);
    ZZ_FIELD(StatusWidget*, statusWidget);
    ZZ_FIELD(ZozezEngine::Camera*, uiCamera);
    ZZ_FIELD(PageScroller*, scroller);
    ZZ_FIELD(PanelCallback*, closedCallback);
    ZZ_FIELD(bool, storeEventsSubscribed);
    ZZ_FIELD(bool, screenEventsSubscribed);
    ZZ_FIELD(bool, started);
    ZZ_FIELD(bool, awaitingResult);
    ZZ_FIELD(ZozezEngine::GameObject*, storeNotice);
    // The special product's own confirmation, made from the game data's prefab on first need.
    ZZ_FIELD(DialogWidget*, specialProductDialog);
    // What storeEventsSubscribed stands for, held apart: a press on a closed dialog takes the
    // store handlers only, so an enable after it still takes the product list and price data,
    // and the handlers are taken once however the press and the enable come.
    ZZ_FIELD_FLAGS(bool, productEventsSubscribed, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, storeHandlersSubscribed, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);

    // The price to show for a product: an item's remote price through the price format
    // (null without one), a store product's localized price (null until the list is there).
    static System::String* PriceText(int32_t productId);
    ZZ_METHOD(PriceText);
    // The spendable currency covers the price (the shop keeps two copies of this test).
    static bool CanAfford(int32_t price);
    ZZ_METHOD(CanAfford);
    static bool CanAffordB(int32_t price);
    ZZ_METHOD(CanAffordB);
    // Two product entries carry the same identifier text.
    static bool SameProduct(PurchaseProduct* a, PurchaseProduct* b);
    ZZ_METHOD(SameProduct);

    void Awake();
    ZZ_METHOD(Awake);
    void Start();
    ZZ_METHOD(Start);
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);

    void Open(PanelCallback* callback, System::String* pageName);
    ZZ_METHOD(Open);
    void Close();
    ZZ_METHOD(Close);
    void HideBusyOverlay();
    ZZ_METHOD(HideBusyOverlay);
    void ShowBusyOverlay();
    ZZ_METHOD(ShowBusyOverlay);
    void RefreshProducts(int32_t providerKind, bool all);
    ZZ_METHOD(RefreshProducts);
    void RefreshCounters();
    ZZ_METHOD(RefreshCounters);
    void OnBackKey(int32_t key);
    ZZ_METHOD(OnBackKey);
    void OnPageChanged(int32_t from, int32_t to);
    ZZ_METHOD(OnPageChanged);
    void OnPurchaseResult(int32_t code);
    ZZ_METHOD(OnPurchaseResult);
    void OnProductsChanged();
    ZZ_METHOD(OnProductsChanged);
    // A delivered item ends the store purchase that the busy overlay covers.
    void OnItemDelivered(int32_t kind);
    ZZ_METHOD(OnItemDelivered);
    // A purchase or product request ended without a result: the shop is usable again, and a
    // press that waited for the product list hears of the store problem.
    void OnStoreFailed();
    ZZ_METHOD(OnStoreFailed);
    // The second purchase service has its inventory: its buttons and the counters again.
    void OnSecondServiceReady();
    ZZ_METHOD(OnSecondServiceReady);
    // A purchase's end heard on the screen event, for the second service's buttons.
    void OnSecondServiceResult(int32_t code);
    ZZ_METHOD(OnSecondServiceResult);
    // The store's purchasing went away: the store-problem message.
    void OnStoreAvailability(bool available);
    ZZ_METHOD(OnStoreAvailability);
    void OnProductPressed(System::String* name);
    ZZ_METHOD(OnProductPressed);
    void ConfirmSpecialProduct();
    ZZ_METHOD(ConfirmSpecialProduct);
    void OnInfoPressed();
    ZZ_METHOD(OnInfoPressed);
    void OnInfoClosePressed();
    ZZ_METHOD(OnInfoClosePressed);
    void OnStatusPressed();
    ZZ_METHOD(OnStatusPressed);
    // The markers and price of one button.
    void SetUpButton(ShopProductButton* button, System::String* price);
    ZZ_METHOD(SetUpButton);
    // The badge on the dialog's own tab of its page (made or reused), or null when the tab is
    // missing or hidden or the kind has no look.
    ZozezEngine::GameObject* AddTabBadge(ShopBadge* badge);

private:
    // The badges of the configuration's badge section, each on its tab (or the pop-up's).
    void BuildBadges();
    ModalPanel* InfoPanel();
    void LayOutPages();
    void ShowPage();
    void ShowStoreProblem();
    void SubscribeStoreEvents();
    void SubscribeScreenEvents(bool subscribe);
    void SubscribeStoreHandlers(bool subscribe);
    ZozezEngine::GameObject* TabOf(ZozezEngine::GameObject* root, const char* prefix, System::String* page);
};

// Opens the shop, hiding an object while it is open.
class ShopOpenButton : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ShopOpenButton, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::GameObject*, hideWhileOpen);

    void OnPressed();
    ZZ_METHOD(OnPressed);
    void OnShopClosed();
    ZZ_METHOD(OnShopClosed);
};

// Shows its renderer while the product is owned, checked on every screen event of the hub.
class PurchaseStateRenderer : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PurchaseStateRenderer, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(int32_t, productId);

    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void OnScreenEvent(int32_t code);
    ZZ_METHOD(OnScreenEvent);
};
