#pragma once
// UiManager: the interface side of the event hub, the same singleton as EventManager (the
// hub object carries a UiManager, which is its EventManager). It moves the hub in front of
// the interface camera and shows messages, says which product ids are priced in the game's
// currency, and offers the store's products, purchases and code service, which the shop's
// store installs (SetStore); without one there are no products and a request for products
// or a code redemption raises the plain (store-problem) event. Ownership and item counts
// come from the progress store through the screens' table (SetOwnership), store or not. Main
// thread.

#include "game/services/Services.h"
#include "platform/runtime/List.h"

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

    // The operations of the installed store.
    struct Store
    {
        int32_t (*productState)();
        System::Object* (*products)();
        void (*requestProducts)();
        bool (*isStoreAvailable)();
        void (*buy)(int32_t id);
        void (*checkCode)(System::String* code);
        void (*redeemCode)(System::String* code);
    };
    // Installs the store (null: none). The table must outlive its installation.
    static void SetStore(const Store* store);
    // What the progress store says is owned and counted; installed once with the screens,
    // it answers whether a store is installed or not.
    using KindList = System::Collections::Generic::List<int32_t>;
    struct Ownership
    {
        bool (*isOwned)(int32_t id);
        int32_t (*itemCount)(int32_t id);
        // Kinds held as entries rather than counted, and a kind's entries.
        bool (*isSpecialKind)(int32_t id);
        void (*specialEntries)(int32_t id, KindList* entries);
    };
    static void SetOwnership(const Ownership* ownership);

    // 0 none asked, 1 received, 2 fetching.
    static int32_t get_ProductState();
    ZZ_METHOD(get_ProductState);
    // The store's product list once received (each product with its id and localized price
    // text), else null.
    static System::Object* get_Products();
    ZZ_METHOD(get_Products);
    // Asks the store for the product list (product state 2 while fetching).
    void RequestProducts();
    ZZ_METHOD(RequestProducts);
    // False without a store provider.
    static bool IsStoreAvailable();
    ZZ_METHOD(IsStoreAvailable);
    // One-time products the progress marks as owned; false for other ids.
    static bool IsOwned(int32_t id);
    ZZ_METHOD(IsOwned);
    static int32_t GetItemCount(int32_t id);
    ZZ_METHOD(GetItemCount);
    // Whether the kind is held as entries (its count is not the plain item count), and
    // its entries; false and an empty list without the inventory.
    static bool IsSpecialKind(int32_t id);
    ZZ_METHOD(IsSpecialKind);
    static KindList* GetSpecialEntries(int32_t id);
    ZZ_METHOD(GetSpecialEntries);
    // True once the screens installed what the progress store owns and counts.
    static bool HasInventoryData();
    ZZ_METHOD(HasInventoryData);
    // A store product through the provider, an item priced in currency at once.
    static void Buy(int32_t id);
    ZZ_METHOD(Buy);
    // The code service; the answers arrive as hub events.
    static void CheckCode(System::String* code);
    ZZ_METHOD(CheckCode);
    void RedeemCode(System::String* code);
    ZZ_METHOD(RedeemCode);
};
