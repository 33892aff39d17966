#pragma once
// The game's purchase provider: PurchaseManager drives the SDK's payment service through
// CloudServices (start-up, availability, the wallet sweep that delivers each voucher's
// product, products, buying, restoring, redeeming and reward codes); PurchaseEvents is the
// inactive provider with the same events whose operations do nothing. Game code subscribes
// to the provider's events and never calls the SDK's payment classes itself. A plain
// object; every SDK callback arrives from the SDK's pump. Main thread only.

#include "bindings/BmlProxies.h"
#include "platform/runtime/Dictionary.h"
#include "platform/runtime/List.h"

#include <cstdint>

// The game's copy of a product.
class PurchaseProduct : public System::Object
{
    ZZ_CLASS_EX(PurchaseProduct, System::Object, Managed::kTypeAttrPublic);

public:
    using TextDictionary = System::Collections::Generic::Dictionary<System::String*, System::String*>;

    ZZ_FIELD(System::String*, Id);
    ZZ_FIELD(System::String*, TextA);
    ZZ_FIELD(System::String*, TextB);
    ZZ_FIELD(TextDictionary*, Data);
    ZZ_FIELD(int32_t, Kind);

    static PurchaseProduct* New(System::String* id, System::String* textA, System::String* textB, TextDictionary* data,
                                int32_t kind);
};

// The provider's event types.
class PurchaseBoolEvent : public System::MulticastDelegate
{
    ZZ_CLASS_EX(PurchaseBoolEvent, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};
class PurchaseTextEvent : public System::MulticastDelegate
{
    ZZ_CLASS_EX(PurchaseTextEvent, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};
class PurchaseEvent : public System::MulticastDelegate
{
    ZZ_CLASS_EX(PurchaseEvent, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};
class PurchaseIntEvent : public System::MulticastDelegate
{
    ZZ_CLASS_EX(PurchaseIntEvent, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};
class PurchaseProductsEvent : public System::MulticastDelegate
{
    ZZ_CLASS_EX(PurchaseProductsEvent, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};
// bool (string productId): whether the game accepts a voucher's product.
class PurchaseVoucherFilter : public System::MulticastDelegate
{
    ZZ_CLASS_EX(PurchaseVoucherFilter, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};
// void (object result): the inactive provider's answer.
class PurchaseResultCallback : public System::MulticastDelegate
{
    ZZ_CLASS_EX(PurchaseResultCallback, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// The eleven events of the provider contract, in declaration order.
class PurchaseEvents : public System::Object
{
    ZZ_CLASS_EX(PurchaseEvents, System::Object, Managed::kTypeAttrPublic);

public:
    using ProductList = System::Collections::Generic::List<PurchaseProduct*>;

    ZZ_FIELD(PurchaseBoolEvent*, AvailabilityChanged);
    ZZ_FIELD(PurchaseTextEvent*, VoucherDelivered);
    ZZ_FIELD(PurchaseTextEvent*, RequestFailed);
    ZZ_FIELD(PurchaseTextEvent*, ProviderNotice);
    ZZ_FIELD(PurchaseEvent*, RestoreSucceeded);
    ZZ_FIELD(PurchaseTextEvent*, RestoreFailed);
    ZZ_FIELD(PurchaseProductsEvent*, ProductsReceived);
    ZZ_FIELD(PurchaseTextEvent*, ProviderMessage);
    ZZ_FIELD(PurchaseIntEvent*, RedeemFinished);
    ZZ_FIELD(PurchaseBoolEvent*, RewardCodeVerified);
    ZZ_FIELD(PurchaseVoucherFilter*, VoucherFilter);

    // The inactive provider: nothing happens and the queries answer false or 0.
    void Initialize() {}
    void SubscribeLogin() {}
    void UnsubscribeLogin() {}
    bool FetchWallet() { return false; }
    void RequestProducts(Managed::Array<System::String*>*) {}
    void Buy(System::String*) {}
    int32_t Restore() { return 0; }
    int32_t Redeem(System::String*) { return 0; }
    int32_t VerifyRewardCode(System::String*) { return 0; }
    int32_t GetProviderStatus() { return 0; }
    // Ignores the value and answers null at once.
    void Query(System::Object* value, PurchaseResultCallback* callback);
    ZZ_METHOD(Query);
};

// Where the record of unconfirmed consumptions is kept across runs: the game's local progress
// store, which installs itself here (it builds on this library). get answers null without a
// store. Main thread.
struct PurchaseRecordStore
{
    System::String* (*get)(System::String* key, System::String* defaultValue);
    void (*set)(System::String* key, System::String* value);
    bool (*save)();
};
void SetPurchaseRecordStore(const PurchaseRecordStore* store);

class PurchaseManager;

// One consumption of a consumable voucher in flight: its product is delivered when the
// payment service confirms it, and nothing is delivered when it fails.
class PurchaseConsume : public System::Object
{
    ZZ_CLASS(PurchaseConsume, System::Object);

public:
    ZZ_FIELD(PurchaseManager*, owner);
    ZZ_FIELD(System::String*, voucherId);
    ZZ_FIELD(System::String*, productId);

    static PurchaseConsume* New(PurchaseManager* owner, System::String* voucherId, System::String* productId);

    void OnConsumed(System::String* voucherId);
    ZZ_METHOD(OnConsumed);
    void OnConsumeFailed(int32_t code, System::String* message);
    ZZ_METHOD(OnConsumeFailed);
};

class PurchaseManager : public PurchaseEvents
{
    ZZ_CLASS(PurchaseManager, PurchaseEvents);

public:
    using ProductTable = System::Collections::Generic::Dictionary<System::String*, Bml::Payment_Product*>;

    ZZ_FIELD(ProductTable*, products);
    ZZ_FIELD(bool, initializing);
    ZZ_FIELD(bool, available);
    ZZ_FIELD(bool, walletPending);
    ZZ_FIELD(bool, availabilityReported);
    // A purchase, restore or redemption finished while a fetch was in flight: one more
    // fetch follows it, so its voucher is swept.
    ZZ_FIELD(bool, walletStale);
    // Consumable vouchers whose consumption is in flight, by voucher id: a sweep meanwhile
    // neither consumes nor delivers them again.
    ZZ_FIELD(PurchaseProduct::TextDictionary*, consuming);
    // Consumptions an earlier run started and never saw confirmed (voucher id to product
    // id), read from the progress store when the manager is made. The SDK sends them again
    // at its start without telling the game, and hides them from the wallet meanwhile: the
    // first sweep consumes those still in the wallet as usual and delivers the others once.
    ZZ_FIELD(PurchaseProduct::TextDictionary*, recovered);

    static PurchaseManager* New();

    void Initialize();
    ZZ_METHOD(Initialize);
    void SubscribeLogin();
    ZZ_METHOD(SubscribeLogin);
    void UnsubscribeLogin();
    ZZ_METHOD(UnsubscribeLogin);
    // True when the SDK refused to start the fetch.
    bool FetchWallet();
    ZZ_METHOD(FetchWallet);
    void RequestProducts(Managed::Array<System::String*>* identifiers);
    ZZ_METHOD(RequestProducts);
    void Buy(System::String* identifier);
    ZZ_METHOD(Buy);
    int32_t Restore();
    ZZ_METHOD(Restore);
    int32_t Redeem(System::String* code);
    ZZ_METHOD(Redeem);
    int32_t VerifyRewardCode(System::String* code);
    ZZ_METHOD(VerifyRewardCode);
    int32_t GetProviderStatus();
    ZZ_METHOD(GetProviderStatus);

    static System::String* GetProviderName();
    ZZ_METHOD(GetProviderName);
    static bool IsProviderFlagSet();
    ZZ_METHOD(IsProviderFlagSet);
    static PurchaseProduct* ToPurchaseProduct(Bml::Payment_Product* product);
    ZZ_METHOD(ToPurchaseProduct);
    // The configured prefix and the store configuration of this build.
    static System::String* StoreConfiguration();
    ZZ_METHOD(StoreConfiguration);

    // SDK and login callbacks.
    void OnStarted(System::String* text);
    ZZ_METHOD(OnStarted);
    void OnStartFailed(int32_t code, System::String* message);
    ZZ_METHOD(OnStartFailed);
    void OnStatus(Bml::Payment_Info* info);
    ZZ_METHOD(OnStatus);
    void OnWallet(System::String* text);
    ZZ_METHOD(OnWallet);
    void OnWalletFailed(int32_t code, System::String* message);
    ZZ_METHOD(OnWalletFailed);
    void OnBought(Bml::Payment_Info* info);
    ZZ_METHOD(OnBought);
    void OnBuyFailed(int32_t code, Bml::Payment_Info* info);
    ZZ_METHOD(OnBuyFailed);
    void OnRestored(System::String* text);
    ZZ_METHOD(OnRestored);
    void OnRestoreFailed(int32_t code, System::String* message);
    ZZ_METHOD(OnRestoreFailed);
    void OnRedeemed(System::String* code, System::String* voucherId);
    ZZ_METHOD(OnRedeemed);
    void OnRedeemFailed(int32_t code, System::String* message);
    ZZ_METHOD(OnRedeemFailed);
    void OnVerified(System::String* productId);
    ZZ_METHOD(OnVerified);
    void OnVerifyFailed(int32_t code, System::String* message);
    ZZ_METHOD(OnVerifyFailed);
    void OnLoginFailed(int32_t code, System::String* message);
    ZZ_METHOD(OnLoginFailed);
    // A consumption's outcome (PurchaseConsume's callbacks).
    void FinishConsume(System::String* voucherId, System::String* productId, bool consumed);

private:
    void ReportAvailability(bool value);
    // A fetch unless one is in flight (then the sweep is followed by one more).
    void RefreshWallet();
    void Deliver(System::String* productId);
    // The first sweep's delivery of what an earlier run consumed unseen.
    void DeliverRecovered();
    // A consumable voucher's product reaches the game once, after its consumption succeeded.
    void Consume(Bml::ServicePayment* payment, Bml::Payment_Voucher* voucher, System::String* productId);
};
