#pragma once
// ShopStore: the shop's side of the purchase provider and the item store. It answers the
// product keys of ids, owned one-time products, item counts and the prices of the remote
// price table (DataCatalog), spends currency on items, and passes the provider's code
// check, redemption and delivered vouchers on to the event hub: the check-result event (1
// valid, 0 not), the redeem-result event (a refusal code), the item event (the delivered
// product's id), the store-availability event, the plain event (an error, a failed restore),
// the product-list event (the products and a restore) and the message dialog (the
// provider's notices). Main thread.

#include "game/cloud/PurchaseManager.h"
#include "managed/engine/MonoBehaviour.h"

class ShopStore : public System::Object
{
    ZZ_CLASS(ShopStore, System::Object);

public:
    using ProductList = PurchaseEvents::ProductList;
    static constexpr int32_t kProductsFetching = 2;

    ZZ_STATIC_FIELD(ShopStore*, current);
    ZZ_FIELD(PurchaseEvents*, provider);
    // 0 none asked, 1 received, 2 fetching.
    ZZ_FIELD(int32_t, productState);
    // The store's products once received, else null.
    ZZ_FIELD(ProductList*, products);

    // Makes the store current over the provider (null: none) and subscribes to it.
    static ShopStore* Install(PurchaseEvents* provider);
    static ShopStore* get_Current() { return current; }
    ZZ_METHOD(get_Current);
    static void Uninstall();

    // The product key of a defined product id, else "".
    static System::String* ProductKey(int32_t id);
    ZZ_METHOD(ProductKey);
    // The id of a product key or of a button's product name ("Product<id>"); -1 when none.
    static int32_t ProductIdOf(System::String* keyOrName);
    ZZ_METHOD(ProductIdOf);
    static bool IsProduct(int32_t id);
    ZZ_METHOD(IsProduct);
    static bool IsOneTime(int32_t id);
    ZZ_METHOD(IsOneTime);
    // One-time products the progress marks as owned.
    static bool IsOwned(int32_t id);
    ZZ_METHOD(IsOwned);
    static int32_t GetItemCount(int32_t id);
    ZZ_METHOD(GetItemCount);
    // Adds the product to the player's items (one-time: marked owned) and saves the progress.
    // Unknown ids do nothing.
    static void Grant(int32_t id, int32_t amount);
    // Hands the interface manager the ownership and count queries (once, with the screens).
    static void InstallOwnership();
    ZZ_METHOD(Grant);
    // The remote price of an item: the data catalog's value for the item as a text id (-1
    // when it has none); its amount, the entry's amount detail (1 when none is given).
    static int32_t GetPrice(int32_t id);
    ZZ_METHOD(GetPrice);
    static int32_t GetAmount(int32_t id);
    ZZ_METHOD(GetAmount);

    // The store products: asks the provider for the list (state 2 until it arrives, then the
    // hub's product-list event); without an active provider the hub's plain (error) event.
    void RequestProducts();
    ZZ_METHOD(RequestProducts);
    bool IsStoreAvailable();
    ZZ_METHOD(IsStoreAvailable);
    // The localized price text of the listed product with that key, or null.
    System::String* StorePriceText(System::String* key);
    ZZ_METHOD(StorePriceText);
    // Buys a product: a store product through the provider, an item for currency at once.
    void Buy(int32_t id);
    ZZ_METHOD(Buy);
    void OnProductsReceived(ProductList* list);
    ZZ_METHOD(OnProductsReceived);

    // The code service: answers arrive as hub events.
    void CheckCode(System::String* code);
    ZZ_METHOD(CheckCode);
    void RedeemCode(System::String* code);
    ZZ_METHOD(RedeemCode);

    // The provider's voucher filter: vouchers of the shop's product keys are taken.
    bool AcceptsVoucher(System::String* productKey);
    ZZ_METHOD(AcceptsVoucher);
    // The provider's events.
    void OnCodeVerified(bool valid);
    ZZ_METHOD(OnCodeVerified);
    void OnRedeemFinished(int32_t result);
    ZZ_METHOD(OnRedeemFinished);
    void OnVoucherDelivered(System::String* productKey);
    ZZ_METHOD(OnVoucherDelivered);
    // Purchasing became available or not: the hub's store-availability event.
    void OnAvailabilityChanged(bool available);
    ZZ_METHOD(OnAvailabilityChanged);
    // A purchase or the product list failed: the hub's plain (error) event.
    void OnRequestFailed(System::String* message);
    ZZ_METHOD(OnRequestFailed);
    // A restore of earlier purchases succeeded: the hub's product-list event, so that the
    // shop shows its products again (the restored ones follow as delivered vouchers).
    void OnRestoreSucceeded();
    ZZ_METHOD(OnRestoreSucceeded);
    // A restore failed: told as a failed request is, with the hub's plain (error) event.
    void OnRestoreFailed(System::String* message);
    ZZ_METHOD(OnRestoreFailed);
    // The provider's notice and message texts: shown in the hub's message dialog (an empty
    // text shows nothing).
    void OnProviderNotice(System::String* text);
    ZZ_METHOD(OnProviderNotice);
    void OnProviderMessage(System::String* text);
    ZZ_METHOD(OnProviderMessage);

    // The provider when it is the real one (the inactive one answers nothing).
    PurchaseManager* ActiveProvider();

private:
    // Pays an item priced in currency and grants its amount; false (nothing changes) for a
    // store product, a price below 1, too little currency or an owned one-time product.
    static bool BuyWithCurrency(int32_t id);
    ZZ_METHOD(BuyWithCurrency);
    static void ShowProviderText(System::String* text);
};

// The streaming-asset data as the item screens read it: an item's price and amount (the
// store's catalog lookups above) and an int of the downloaded data. Main thread.
class AssetDataTable : public System::Object
{
    ZZ_CLASS_EX(AssetDataTable, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    static int32_t GetPrice(int32_t id) { return ShopStore::GetPrice(id); }
    ZZ_METHOD(GetPrice);
    static int32_t GetAmount(int32_t id) { return ShopStore::GetAmount(id); }
    ZZ_METHOD(GetAmount);
    static int32_t GetInt(System::String* key);
    ZZ_METHOD(GetInt);
};

// Put in the first scene: installs the store over the game's purchase provider, which starts
// once the cloud services have logged in; removes it again when destroyed.
class ShopStoreHost : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ShopStoreHost, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ShopStore*, store);

    void Awake();
    ZZ_METHOD(Awake);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
};
