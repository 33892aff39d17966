/*
 * Runs the game's purchases over the SDK's payment service and reports every outcome through
 * events. A login starts the service; once started, a wallet fetch leads to OnWallet, which sweeps
 * the vouchers: the game's VoucherFilter judges each, consumables are consumed before delivery and
 * the rest are delivered directly. Buying and restoring deliver nothing themselves but ask for
 * another sweep. walletPending and walletStale keep these requests to one fetch at a time, while
 * the consuming table and a saved record keep track of consumptions that are not yet confirmed,
 * even across runs.
 */
#include "game/cloud/PurchaseManager.h"

#include "game/cloud/CloudDelegates.h"
#include "game/cloud/CloudNames.h"
#include "game/cloud/CloudServices.h"
#include "game/hud/PlatformInfo.h"
#include "game/savedata/Json.h"
#include "game/services/GameSettings.h"
#include "managed/engine/Debug.h"
#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace
{
// The event's argument array holds references as they are and value types by address, which is why
// a text is passed directly here while flags and numbers elsewhere are passed as pointers to
// locals.
void RaisePurchaseText(System::Delegate* event, const char* text)
{
    void* args[] = {Managed::NewString(text)};
    CloudDelegates::Raise(event, args);
}

System::String* PurchaseText(System::String* text)
{
    return text != nullptr ? text : Managed::NewString("");
}
} // namespace

PurchaseProduct* PurchaseProduct::New(System::String* id, System::String* textA, System::String* textB,
                                      TextDictionary* data, int32_t kind)
{
    auto* product = Managed::New<PurchaseProduct>();
    product->Id = id;
    product->TextA = textA;
    product->TextB = textB;
    product->Data = data;
    product->Kind = kind;
    return product;
}

// Answers at once with a null result; the payment service is not asked.
void PurchaseEvents::Query(System::Object*, PurchaseResultCallback* callback)
{
    void* args[] = {nullptr};
    CloudDelegates::Raise(callback, args);
}

// Carries the voucher and product ids to the consumption's answer, since the answer handlers
// ignore what the SDK passes them. One is made per request, so answers arriving in a different
// order still settle their own voucher.
PurchaseConsume* PurchaseConsume::New(PurchaseManager* owner, System::String* voucherId, System::String* productId)
{
    auto* consume = Managed::New<PurchaseConsume>();
    consume->owner = owner;
    consume->voucherId = voucherId;
    consume->productId = productId;
    return consume;
}

void PurchaseConsume::OnConsumed(System::String*)
{
    owner->FinishConsume(voucherId, productId, true);
}

void PurchaseConsume::OnConsumeFailed(int32_t, System::String*)
{
    owner->FinishConsume(voucherId, productId, false);
}

namespace
{
// Borrowed, not owned: the store must outlive its use here. It has to be set before
// PurchaseManager::New for an earlier run's record to be picked up, because New reads the record
// once.
const PurchaseRecordStore* s_RecordStore = nullptr;

// The record of unconfirmed consumptions lives in the local progress store and is saved at
// each change, so a run that ends mid-consumption leaves it behind. Without a progress store
// nothing is kept.
JsonTable* ReadConsumeRecord()
{
    // Null means that nothing can be kept, and callers then skip the write. WriteConsumeRecord
    // relies on this, as it uses the store without checking it.
    if (s_RecordStore == nullptr)
        return nullptr;
    System::String* text = s_RecordStore->get(Managed::NewString(CloudNames::kConsumeRecordKey), Managed::NewString("{}"));
    if (text == nullptr)
        return nullptr;
    // The record maps voucher id to product id, as in {"v1":"p1"}. Text that does not decode to a
    // table counts as an empty record, and the next write replaces it.
    JsonTable* record = Json::DecodeTable(text);
    return record != nullptr ? record : JsonTable::New();
}

void WriteConsumeRecord(JsonTable* record)
{
    s_RecordStore->set(Managed::NewString(CloudNames::kConsumeRecordKey), Json::Encode(record));
    // A failed save is only logged: the purchase goes on, but a run that ends now may leave no
    // trace of the change.
    if (!s_RecordStore->save())
        ZozezEngine::Debug::LogWarning(Managed::NewString("PurchaseManager: the record of consumptions could not be saved."));
}

void RecordConsume(System::String* voucherId, System::String* productId)
{
    JsonTable* record = ReadConsumeRecord();
    if (record == nullptr)
        return;
    record->set_Item(voucherId, productId);
    WriteConsumeRecord(record);
}

void ForgetConsume(System::String* voucherId)
{
    JsonTable* record = ReadConsumeRecord();
    // Writes only when the voucher was really in the record, which spares a save for ids that were
    // never recorded.
    if (record != nullptr && record->Remove(voucherId))
        WriteConsumeRecord(record);
}
} // namespace

void SetPurchaseRecordStore(const PurchaseRecordStore* store)
{
    s_RecordStore = store;
}

PurchaseManager* PurchaseManager::New()
{
    auto* manager = Managed::New<PurchaseManager>();
    manager->products = ProductTable::New();
    manager->consuming = PurchaseProduct::TextDictionary::New();
    manager->recovered = PurchaseProduct::TextDictionary::New();
    // Consumptions an earlier run left unconfirmed become the recovered table, which the first
    // sweep with a VoucherFilter settles. Entries whose product is not a text are passed over.
    if (JsonTable* record = ReadConsumeRecord())
        record->ForEach(
            [manager](System::String* voucherId, System::Object* productId)
            {
                if (auto* id = Managed::As<System::String>(productId))
                    manager->recovered->set_Item(voucherId, id);
            });
    return manager;
}

// Gives the prefix, then "full" or "lite", a slash and the variant number: with the flag set and
// variant 3 the text ends in "full/3". Without live settings it is "lite".
System::String* PurchaseManager::StoreConfiguration()
{
    GameSettings* settings = GameSettings::get_Instance();
    const bool full = ZozezEngine::IsAlive(settings) && settings->get_FlagH();
    const std::string text = std::string(CloudNames::kStoreConfigurationPrefix) + (full ? "full" : "lite") + "/" +
                             std::to_string(BuildVariant::get_Current());
    return Managed::NewString(text.c_str());
}

// Runs on every successful login. The callbacks are bound by method name and argument count, so
// renaming OnStarted, OnStartFailed or OnStatus, or changing their parameters, must be matched
// here.
void PurchaseManager::Initialize()
{
    GameSettings* settings = GameSettings::get_Instance();
    System::String* provider = ZozezEngine::IsAlive(settings) ? PurchaseText(settings->get_TextOptionC()) : PurchaseText(nullptr);
    const int32_t result = CloudServices::InitializePayment(
        provider, StoreConfiguration(), CloudDelegates::Bind<Bml::ServicePayment_SuccessCallback>(this, "OnStarted", 1),
        CloudDelegates::Bind<Bml::ServicePayment_ErrorCallback>(this, "OnStartFailed", 2),
        CloudDelegates::Bind<Bml::ServicePayment_PurchaseStatusCallback>(this, "OnStatus", 1));
    initializing = true;
    // A nonzero result means the start was refused, so unavailability is reported right away
    // instead of waiting for OnStartFailed.
    if (result != 0)
    {
        initializing = false;
        ReportAvailability(false);
    }
}

// Call it once per manager: a second call would add the handlers again and start the payment
// service twice for each login.
void PurchaseManager::SubscribeLogin()
{
    CloudServices::LoginSucceeded = static_cast<CloudServicesEvent*>(
        Managed::CombineDelegates(CloudServices::LoginSucceeded, CloudDelegates::Bind<CloudServicesEvent>(this, "Initialize", 0)));
    CloudServices::LoginFailed = static_cast<CloudLoginFailedEvent*>(Managed::CombineDelegates(
        CloudServices::LoginFailed, CloudDelegates::Bind<CloudLoginFailedEvent>(this, "OnLoginFailed", 2)));
}

void PurchaseManager::UnsubscribeLogin()
{
    // The delegate is bound afresh for the removal, so it matches by target and method, not by
    // being the same object. Target, name and argument count must therefore equal those in
    // SubscribeLogin.
    CloudServices::LoginSucceeded = static_cast<CloudServicesEvent*>(
        Managed::RemoveDelegate(CloudServices::LoginSucceeded, CloudDelegates::Bind<CloudServicesEvent>(this, "Initialize", 0)));
    CloudServices::LoginFailed = static_cast<CloudLoginFailedEvent*>(Managed::RemoveDelegate(
        CloudServices::LoginFailed, CloudDelegates::Bind<CloudLoginFailedEvent>(this, "OnLoginFailed", 2)));
}

void PurchaseManager::ReportAvailability(bool value)
{
    // The first report is raised whatever its value, even false; after that only a change is.
    // Reports of false, false, true, true raise the event twice.
    if (availabilityReported && value == available)
        return;
    availabilityReported = true;
    available = value;
    void* args[] = {&value};
    CloudDelegates::Raise(AvailabilityChanged, args);
}

// Returns true when the fetch did not start, that is on failure; callers negate it or treat true
// as the error case.
bool PurchaseManager::FetchWallet()
{
    Bml::ServicePayment* payment = CloudServices::get_Payment();
    if (payment == nullptr)
        return true;
    // Set before the call, so that an answer arriving during the call can clear it and is not
    // overwritten afterwards.
    walletPending = true;
    const int32_t result = payment->FetchWallet(CloudDelegates::Bind<Bml::ServicePayment_SuccessCallback>(this, "OnWallet", 1),
                                                CloudDelegates::Bind<Bml::ServicePayment_ErrorCallback>(this, "OnWalletFailed", 2));
    // A fetch that cannot start never answers: nothing is in flight.
    if (result != 0)
        walletPending = false;
    return result != 0;
}

// Asks for a sweep that is sure to begin after this moment. A fetch already in flight may have
// been answered too early to show the new voucher, so it is marked stale and OnWallet follows it
// with another.
void PurchaseManager::RefreshWallet()
{
    if (walletPending)
        walletStale = true;
    else
        FetchWallet();
}

void PurchaseManager::OnStarted(System::String*)
{
    initializing = false;
    // A fetch already in flight shows that the service takes requests. Otherwise availability
    // depends on whether a new fetch can start, and that fetch is also the first sweep after the
    // login.
    if (walletPending)
        ReportAvailability(true);
    else
        ReportAvailability(!FetchWallet());
}

void PurchaseManager::OnStartFailed(int32_t, System::String*)
{
    initializing = false;
    ReportAvailability(false);
}

void PurchaseManager::OnStatus(Bml::Payment_Info*) {}

void PurchaseManager::OnLoginFailed(int32_t, System::String*)
{
    initializing = false;
    ReportAvailability(false);
}

// Drops the follow-up sweep too, so a failing wallet is not fetched over and over. Vouchers then
// wait until a purchase, a restore, a product request or a new login starts a fetch.
void PurchaseManager::OnWalletFailed(int32_t, System::String* message)
{
    walletPending = false;
    walletStale = false;
    void* args[] = {PurchaseText(message)};
    CloudDelegates::Raise(RequestFailed, args);
}

void PurchaseManager::Deliver(System::String* productId)
{
    void* args[] = {productId};
    CloudDelegates::Raise(VoucherDelivered, args);
}

void PurchaseManager::Consume(Bml::ServicePayment* payment, Bml::Payment_Voucher* voucher, System::String* productId)
{
    System::String* voucherId = voucher->GetId();
    // An id in the table already has a request out. Two sweeps may both see the voucher before the
    // first answer comes, and without this check it would be consumed twice.
    if (voucherId == nullptr || consuming->ContainsKey(voucherId))
        return;
    auto* request = PurchaseConsume::New(this, voucherId, productId);
    // Must come before the SDK call: FinishConsume ignores ids that are not in the table, so an
    // answer given during the call would otherwise be lost.
    consuming->set_Item(voucherId, productId);
    // Kept until the game saw the consumption confirmed (or was given its product).
    RecordConsume(voucherId, productId);
    const int32_t result = payment->ConsumeVoucher(
        voucher, CloudDelegates::Bind<Bml::ServicePayment_VoucherConsumedCallback>(request, "OnConsumed", 1),
        CloudDelegates::Bind<Bml::ServicePayment_ConsumeErrorCallback>(request, "OnConsumeFailed", 2));
    // Never started: nothing answers, and the voucher waits in the wallet for the next sweep.
    if (result != 0)
        FinishConsume(voucherId, productId, false);
}

void PurchaseManager::FinishConsume(System::String* voucherId, System::String* productId, bool consumed)
{
    // Removing the id lets only the first answer count. A repeated callback, or one that follows a
    // refused start, finds nothing to remove and delivers nothing.
    if (voucherId == nullptr || !consuming->Remove(voucherId))
        return;
    // The product is handed over only on this path. After a failure the record stays, so a later
    // sweep, or the next run through the recovered table, can still settle the voucher.
    if (consumed)
    {
        ForgetConsume(voucherId);
        Deliver(productId);
        return;
    }
    const std::string text = "PurchaseManager: voucher " + Managed::ToUtf8(voucherId) +
                             " was not consumed; it is delivered after a later sweep consumes it.";
    ZozezEngine::Debug::LogWarning(Managed::NewString(text.c_str()));
}

// Judges the vouchers of the fetched wallet one by one, then settles what an earlier run left
// over. The recovered table comes last because the loop first takes out the ids that are still in
// the wallet.
void PurchaseManager::OnWallet(System::String*)
{
    walletPending = false;
    Bml::ServicePayment* payment = CloudServices::get_Payment();
    if (payment == nullptr)
        return;
    if (VoucherFilter == nullptr)
    {
        // Without the game's answer no voucher can be judged: none is consumed or delivered.
        ZozezEngine::Debug::LogError(
            Managed::NewString("PurchaseManager: no VoucherFilter is set; the wallet's vouchers wait for one."));
    }
    else
    {
        Bml::PaymentVouchers* vouchers = payment->GetVouchers();
        for (int32_t i = 0; vouchers != nullptr && i < vouchers->get_Count(); ++i)
        {
            Bml::Payment_Voucher* voucher = vouchers->get_Item(i);
            System::String* productId = voucher->GetProductId();
            void* args[] = {productId};
            System::Object* accepted = CloudDelegates::Raise(VoucherFilter, args);
            // No answer from the filter counts as a refusal. A refused voucher is neither consumed
            // nor delivered, and is judged again in the next sweep.
            if (accepted == nullptr || !Managed::UnboxValue<bool>(accepted))
                continue;
            // Consumables are delivered only after their consumption is confirmed. Others stay in
            // the wallet and are delivered again in every sweep that accepts them, so
            // VoucherDelivered handlers must cope with repeats.
            if (voucher->IsConsumable())
            {
                // Still in the wallet: consumed now, like any other.
                if (System::String* voucherId = voucher->GetId())
                    recovered->Remove(voucherId);
                Consume(payment, voucher, productId);
            }
            else
                Deliver(productId);
        }
        DeliverRecovered();
    }
    // Something finished while this fetch was in flight: its voucher needs one more sweep.
    if (walletStale)
    {
        // Cleared before the fetch, so a request made while that fetch runs is noted anew. However
        // many requests came in, one more fetch serves them all: three purchases finishing during
        // a sweep cause one extra sweep, not three.
        walletStale = false;
        FetchWallet();
    }
}

void PurchaseManager::DeliverRecovered()
{
    if (recovered == nullptr || recovered->get_Count() == 0)
        return;
    // Absent from the wallet: the earlier run's consumption went through, or the SDK is
    // sending it again. Either way the product was paid for and never reached the game.
    PurchaseProduct::TextDictionary* left = recovered;
    // The table is swapped for an empty one before any handler runs, so a sweep started from
    // inside a handler cannot deliver the same entries again.
    recovered = PurchaseProduct::TextDictionary::New();
    left->ForEach(
        [this](System::String* voucherId, System::String* productId)
        {
            // A consumption of this run is under way for the voucher; its answer will settle it,
            // and the record is kept until then.
            if (consuming->ContainsKey(voucherId))
                return;
            // The record goes first, so each entry is offered to the filter once, whatever the
            // answer.
            ForgetConsume(voucherId);
            void* args[] = {productId};
            System::Object* accepted = CloudDelegates::Raise(VoucherFilter, args);
            if (accepted != nullptr && Managed::UnboxValue<bool>(accepted))
                Deliver(productId);
        });
}

void PurchaseManager::RequestProducts(Managed::Array<System::String*>*)
{
    Bml::ServicePayment* payment = CloudServices::get_Payment();
    if (payment == nullptr)
        return;
    // Also starts a sweep, even when no product list follows, unless one is already running.
    if (!walletPending)
        FetchWallet();
    Bml::PaymentProducts* list = payment->GetProducts();
    if (ProductsReceived == nullptr || list == nullptr)
        return;
    auto* received = ProductList::New();
    // Buy finds only products of the latest list raised, so this table is replaced together with
    // it. Returning earlier leaves the previous table in use.
    products = ProductTable::New();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        Bml::Payment_Product* product = list->get_Item(i);
        received->Add(ToPurchaseProduct(product));
        // A list naming one identifier twice keeps the first.
        System::String* id = product->GetProductId();
        // Only the table drops repeats: a list of a, b, a gives the game three products but the
        // table two keys.
        if (id != nullptr && !products->ContainsKey(id))
            products->set_Item(id, product);
    }
    void* args[] = {received};
    CloudDelegates::Raise(ProductsReceived, args);
}

// The identifier must come from a list that RequestProducts has raised; an unknown one fails at
// once with RequestFailed, without reaching the SDK.
void PurchaseManager::Buy(System::String* identifier)
{
    Bml::ServicePayment* payment = CloudServices::get_Payment();
    Bml::Payment_Product* product = nullptr;
    if (payment == nullptr || identifier == nullptr || products == nullptr || !products->TryGetValue(identifier, product))
    {
        RaisePurchaseText(RequestFailed, CloudNames::kPurchaseFailedMessage);
        return;
    }
    payment->Buy(product, CloudDelegates::Bind<Bml::ServicePayment_PurchaseSuccessCallback>(this, "OnBought", 1),
                 CloudDelegates::Bind<Bml::ServicePayment_PurchaseErrorCallback>(this, "OnBuyFailed", 2));
}

// A finished purchase delivers nothing by itself; its voucher comes through the next sweep, the
// same way as every other.
void PurchaseManager::OnBought(Bml::Payment_Info*)
{
    RefreshWallet();
}

void PurchaseManager::OnBuyFailed(int32_t, Bml::Payment_Info*)
{
    RaisePurchaseText(RequestFailed, CloudNames::kPurchaseFailedMessage);
}

// Returns the SDK's start result, or kNoCloudServices without a payment service, in which case no
// event follows. The outcome itself arrives through RestoreSucceeded or RestoreFailed.
int32_t PurchaseManager::Restore()
{
    Bml::ServicePayment* payment = CloudServices::get_Payment();
    if (payment == nullptr)
        return CloudNames::kNoCloudServices;
    return payment->Restore(CloudDelegates::Bind<Bml::ServicePayment_SuccessCallback>(this, "OnRestored", 1),
                            CloudDelegates::Bind<Bml::ServicePayment_ErrorCallback>(this, "OnRestoreFailed", 2));
}

void PurchaseManager::OnRestored(System::String*)
{
    if (walletPending)
    {
        // The fetch in flight may have been answered before the restore: one more follows it.
        walletStale = true;
    }
    else if (FetchWallet())
    {
        // No sweep can bring the restored products: not a success.
        RaisePurchaseText(RestoreFailed, CloudNames::kRestoreFailedMessage);
        return;
    }
    // Raised once a sweep is on its way, not when it ends, so the restored products may reach
    // VoucherDelivered after this event.
    CloudDelegates::Raise(RestoreSucceeded, nullptr);
}

void PurchaseManager::OnRestoreFailed(int32_t, System::String*)
{
    RaisePurchaseText(RestoreFailed, CloudNames::kRestoreFailedMessage);
}

int32_t PurchaseManager::Redeem(System::String* code)
{
    Bml::ServicePayment* payment = CloudServices::get_Payment();
    if (payment == nullptr)
        return CloudNames::kNoCloudServices;
    return payment->Redeem(code, CloudDelegates::Bind<Bml::ServicePayment_RedeemCallback>(this, "OnRedeemed", 2),
                           CloudDelegates::Bind<Bml::ServicePayment_RedeemErrorCallback>(this, "OnRedeemFailed", 2));
}

void PurchaseManager::OnRedeemed(System::String*, System::String* voucherId)
{
    Bml::ServicePayment* payment = CloudServices::get_Payment();
    Bml::PaymentVouchers* vouchers = payment != nullptr ? payment->GetVouchers() : nullptr;
    for (int32_t i = 0; vouchers != nullptr && voucherId != nullptr && i < vouchers->get_Count(); ++i)
        if (Managed::StringEquals(vouchers->get_Item(i)->GetId(), voucherId))
        {
            // RedeemFinished carries 1 for a redeemed voucher; OnRedeemFailed gives 0 or 2.
            int32_t redeemed = 1;
            void* args[] = {&redeemed};
            CloudDelegates::Raise(RedeemFinished, args);
            return;
        }
    RefreshWallet();
}

void PurchaseManager::OnRedeemFailed(int32_t code, System::String*)
{
    // 0 stands for the two limit codes, too many redeems and too many accounts; every other error
    // code gives 2.
    int32_t result = code == CloudNames::kRedeemMaxRedeems || code == CloudNames::kRedeemMaxAccounts ? 0 : 2;
    void* args[] = {&result};
    CloudDelegates::Raise(RedeemFinished, args);
}

int32_t PurchaseManager::VerifyRewardCode(System::String* code)
{
    Bml::ServicePayment* payment = CloudServices::get_Payment();
    if (payment == nullptr)
        return CloudNames::kNoCloudServices;
    return payment->VerifyRewardCode(code, CloudDelegates::Bind<Bml::ServicePayment_SuccessCallback>(this, "OnVerified", 1),
                                     CloudDelegates::Bind<Bml::ServicePayment_ErrorCallback>(this, "OnVerifyFailed", 2));
}

void PurchaseManager::OnVerified(System::String*)
{
    bool verified = true;
    void* args[] = {&verified};
    CloudDelegates::Raise(RewardCodeVerified, args);
}

void PurchaseManager::OnVerifyFailed(int32_t, System::String*)
{
    bool verified = false;
    void* args[] = {&verified};
    CloudDelegates::Raise(RewardCodeVerified, args);
}

int32_t PurchaseManager::GetProviderStatus()
{
    Bml::ServicePayment* payment = CloudServices::get_Payment();
    // Reads as 0 until availability has been reported true, even when the payment service already
    // exists.
    if (!available || payment == nullptr)
        return 0;
    return payment->GetProviderStatus();
}

System::String* PurchaseManager::GetProviderName()
{
    Bml::ServicePayment* payment = CloudServices::get_Payment();
    return payment != nullptr ? payment->GetProviderName() : nullptr;
}

bool PurchaseManager::IsProviderFlagSet()
{
    Bml::ServicePayment* payment = CloudServices::get_Payment();
    // Tests the second bit alone: flags of 2 or 3 give true, 1 or 4 false.
    return payment != nullptr && (payment->GetFlags() & 2) != 0;
}

// Name, price and data are never null in the result: missing texts become "" and missing client
// data an empty table. The identifier is passed on as it is.
PurchaseProduct* PurchaseManager::ToPurchaseProduct(Bml::Payment_Product* product)
{
    if (product == nullptr)
        return nullptr;
    // The price text is the one the payment provider filled in (the store's localized price).
    CloudServices::TextDictionary* data = CloudServices::ToDictionary(product->GetClientData());
    return PurchaseProduct::New(product->GetProductId(), PurchaseText(product->GetName()),
                                PurchaseText(product->GetLocalizedPrice()),
                                data != nullptr ? data : PurchaseProduct::TextDictionary::New(), product->GetType());
}
