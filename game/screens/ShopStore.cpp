/*
 * Sells the shop's products and turns what the purchase provider reports into saved items and hub
 * events. A press arrives through the interface manager's function table and splits in two:
 * currency items are paid for and granted on the spot, while store items are only requested from
 * the provider and granted when their voucher is delivered. Both routes end in the same grant,
 * which writes ownership and counts to the local progress. One store is current at a time, and it
 * has to be installed before the table's entries are called, because they go through the current
 * store. Ownership queries use static methods and need no installed store.
 */
#include "game/screens/ShopStore.h"

#include "game/cloud/CloudDelegates.h"
#include "game/cloud/DataCatalog.h"
#include "game/flow/GameProgress.h"
#include "game/screens/ShopNames.h"
#include "game/services/UiManager.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

namespace
{
System::String* Text(const std::string& text)
{
    return Managed::NewString(text.c_str());
}

// Null when there is no live hub. Callers then skip only the event, so a grant made before it
// still stands.
EventManager* Hub()
{
    EventManager* hub = EventManager::get_Instance();
    return ZozezEngine::IsAlive(hub) ? hub : nullptr;
}

// The whole text must be a number: "23" gives 23, while "23x" and an empty text fail. On failure
// id may already have been written ("23x" leaves 23 in it), so use it only after a true result.
bool ParseId(const std::string& text, int32_t& id)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    return error == std::errc() && end == text.data() + text.size();
}

// Adds or removes the same set of handlers, so both directions stay in step when an event is added
// here. Removal passes newly bound delegates, which means matching depends on target and method
// name, not on the delegate object. The voucher filter is a single slot, not a combined list:
// adding replaces what was there, and removing clears it only if it still points at this store.
void Subscribe(PurchaseEvents* provider, ShopStore* store, bool add)
{
    auto change = [add](auto*& field, auto* handler)
    {
        using D = std::remove_pointer_t<std::remove_reference_t<decltype(field)>>;
        field = Managed::Cast<D>(add ? Managed::CombineDelegates(field, handler) : Managed::RemoveDelegate(field, handler));
    };
    // In the provider's declaration order.
    change(provider->AvailabilityChanged, CloudDelegates::Bind<PurchaseBoolEvent>(store, "OnAvailabilityChanged", 1));
    change(provider->VoucherDelivered, CloudDelegates::Bind<PurchaseTextEvent>(store, "OnVoucherDelivered", 1));
    change(provider->RequestFailed, CloudDelegates::Bind<PurchaseTextEvent>(store, "OnRequestFailed", 1));
    change(provider->ProviderNotice, CloudDelegates::Bind<PurchaseTextEvent>(store, "OnProviderNotice", 1));
    change(provider->RestoreSucceeded, CloudDelegates::Bind<PurchaseEvent>(store, "OnRestoreSucceeded", 0));
    change(provider->RestoreFailed, CloudDelegates::Bind<PurchaseTextEvent>(store, "OnRestoreFailed", 1));
    change(provider->ProductsReceived, CloudDelegates::Bind<PurchaseProductsEvent>(store, "OnProductsReceived", 1));
    change(provider->ProviderMessage, CloudDelegates::Bind<PurchaseTextEvent>(store, "OnProviderMessage", 1));
    change(provider->RedeemFinished, CloudDelegates::Bind<PurchaseIntEvent>(store, "OnRedeemFinished", 1));
    change(provider->RewardCodeVerified, CloudDelegates::Bind<PurchaseBoolEvent>(store, "OnCodeVerified", 1));
    // The wallet sweep asks which vouchers the game takes: the shop's products.
    if (add)
        provider->VoucherFilter = CloudDelegates::Bind<PurchaseVoucherFilter>(store, "AcceptsVoucher", 1);
    else if (provider->VoucherFilter != nullptr && provider->VoucherFilter->m_Target == store)
        provider->VoucherFilter = nullptr;
}
} // namespace

namespace
{
// The interface manager's view of the current store.
const UiManager::Store kUiStore = {
    [] { return ShopStore::current->productState; },
    []() -> System::Object* { return ShopStore::current->products; },
    [] { ShopStore::current->RequestProducts(); },
    [] { return ShopStore::current->IsStoreAvailable(); },
    [](int32_t id) { ShopStore::current->Buy(id); },
    [](System::String* code) { ShopStore::current->CheckCode(code); },
    [](System::String* code) { ShopStore::current->RedeemCode(code); },
};
} // namespace

// Ownership and counts live in the progress store, whether a store is installed or not.
// The one-time products are held, not counted: their one entry is the product itself,
// once owned.
const UiManager::Ownership kUiOwnership = {
    [](int32_t id) { return ShopStore::IsOwned(id); },
    [](int32_t id) { return ShopStore::GetItemCount(id); },
    [](int32_t id) { return ShopStore::IsOneTime(id); },
    [](int32_t id, UiManager::KindList* entries)
    {
        if (ShopStore::IsOwned(id))
            entries->Add(id);
    },
};

// Kept apart from Install so that owned marks and counts can be read with no purchase provider set
// up.
void ShopStore::InstallOwnership()
{
    UiManager::SetOwnership(&kUiOwnership);
}

// The previous store is unsubscribed first, so one provider event never reaches two stores and
// grants twice. A null provider is allowed: currency purchases still work, and product requests
// end in the plain event.
ShopStore* ShopStore::Install(PurchaseEvents* provider)
{
    Uninstall();
    auto* store = Managed::New<ShopStore>();
    store->provider = provider;
    if (provider != nullptr)
        Subscribe(provider, store, true);
    // Set before the table is handed over, since the table's entries dereference it.
    current = store;
    UiManager::SetStore(&kUiStore);
    return store;
}

void ShopStore::Uninstall()
{
    if (current != nullptr && current->provider != nullptr)
        Subscribe(current->provider, current, false);
    current = nullptr;
    UiManager::SetStore(nullptr);
}

bool ShopStore::IsProduct(int32_t id)
{
    return std::find(std::begin(ShopNames::kProductIds), std::end(ShopNames::kProductIds), id) !=
           std::end(ShopNames::kProductIds);
}

bool ShopStore::IsOneTime(int32_t id)
{
    return std::find(std::begin(ShopNames::kOneTimeProducts), std::end(ShopNames::kOneTimeProducts), id) !=
           std::end(ShopNames::kOneTimeProducts);
}

// For example 23 gives "zozez.product.23"; an id outside the product list, such as 99, gives the
// empty string.
System::String* ShopStore::ProductKey(int32_t id)
{
    if (!IsProduct(id))
        return Managed::EmptyString();
    return Text(ShopNames::kProductKeyPrefix + std::to_string(id));
}

// Reads both forms of a product's text: "zozez.product.23" and the button name "Product23" each
// give 23. "Product99" and "Product23x" give -1, as does null.
int32_t ShopStore::ProductIdOf(System::String* keyOrName)
{
    if (keyOrName == nullptr)
        return -1;
    const std::string text = Managed::ToUtf8(keyOrName);
    int32_t id = -1;
    for (const std::string prefix : {ShopNames::kProductKeyPrefix, ShopNames::kProductNamePrefix})
        if (text.rfind(prefix, 0) == 0 && ParseId(text.substr(prefix.size()), id) && IsProduct(id))
            return id;
    return -1;
}

// False for every repeatable product, whatever its count, so the ownership tests before a purchase
// or a delivery never block buying it again.
bool ShopStore::IsOwned(int32_t id)
{
    if (!IsOneTime(id))
        return false;
    return GameProgress::GetBool(Text(ShopNames::kOwnedPrefix + std::to_string(id)), false, ProgressTarget::Local,
                                 nullptr);
}

int32_t ShopStore::GetItemCount(int32_t id)
{
    if (!IsProduct(id))
        return 0;
    return GameProgress::GetInt(Text(ShopNames::kItemCountPrefix + std::to_string(id)), 0, ProgressTarget::Local,
                                nullptr);
}

// Adds to the count and, for a one-time product, also sets the owned mark. An amount below 1
// counts as 1: with 3 held, an amount of 5 makes 8 and an amount of 0 makes 4. Ownership is not
// tested here, so callers must do that first or the count of a one-time product grows again.
void ShopStore::Grant(int32_t id, int32_t amount)
{
    if (!IsProduct(id))
        return;
    if (IsOneTime(id))
        GameProgress::SetBool(Text(ShopNames::kOwnedPrefix + std::to_string(id)), true, ProgressTarget::Local);
    GameProgress::SetInt(Text(ShopNames::kItemCountPrefix + std::to_string(id)), GetItemCount(id) + std::max(amount, 1),
                         ProgressTarget::Local);
    // Written at once: a paid item (and the currency spent on it) must outlive the run.
    GameProgress::Save();
}

// -1 stands for no price: an unknown id or no live catalog. BuyWithCurrency refuses anything below
// 1, so such an item is not given away.
int32_t ShopStore::GetPrice(int32_t id)
{
    DataCatalog* catalog = DataCatalog::get_Instance();
    if (!IsProduct(id) || !ZozezEngine::IsAlive(catalog))
        return -1;
    return catalog->GetValue(id);
}

int32_t AssetDataTable::GetInt(System::String* key)
{
    return StreamingAssetData::GetInt(key);
}

// Falls back to 1 without a catalog or with an amount below 1, so a paid item always yields
// something.
int32_t ShopStore::GetAmount(int32_t id)
{
    DataCatalog* catalog = DataCatalog::get_Instance();
    if (!IsProduct(id) || !ZozezEngine::IsAlive(catalog))
        return 1;
    const int32_t amount = catalog->GetDetailValue(DataCatalog::KeyFromTextId(id), Text(ShopNames::kAmountMember));
    return amount >= 1 ? amount : 1;
}

// The price is checked before the currency is touched, and the grant comes only after the spending
// succeeded. A false result means that nothing was granted.
bool ShopStore::BuyWithCurrency(int32_t id)
{
    if (!IsProduct(id) || !UiManager::IsPricedInCurrency(id) || IsOwned(id))
        return false;
    const int32_t price = GetPrice(id);
    if (price < 1 || !GameProgress::SpendCurrency(price))
        return false;
    Grant(id, GetAmount(id));
    if (EventManager* hub = Hub())
        hub->RaiseScreenEvent(id);
    return true;
}

// The class must match exactly: a provider of another class, even a derived one, gives null here
// though its events are still subscribed. The match is also what makes the cast below valid.
PurchaseManager* ShopStore::ActiveProvider()
{
    if (provider == nullptr || Managed::GetObjectClass(provider) != Managed::ClassOf<PurchaseManager>())
        return nullptr;
    return static_cast<PurchaseManager*>(provider);
}

void ShopStore::CheckCode(System::String* code)
{
    // Without an active provider, or when it refuses to start the check, the code is invalid.
    PurchaseManager* active = ActiveProvider();
    if (active == nullptr || active->VerifyRewardCode(code) != 0)
        OnCodeVerified(false);
}

// A redemption that cannot start is told by the plain event; one that started reports through
// OnRedeemFinished.
void ShopStore::RedeemCode(System::String* code)
{
    PurchaseManager* active = ActiveProvider();
    if (active == nullptr || active->Redeem(code) != 0)
        if (EventManager* hub = Hub())
            hub->RaisePlainEvent();
}

void ShopStore::OnCodeVerified(bool valid)
{
    if (EventManager* hub = Hub())
        hub->RaiseCheckResultEvent(valid ? 1 : 0);
}

void ShopStore::OnRedeemFinished(int32_t result)
{
    // 1: redeemed; the product follows as a delivered voucher.
    if (result == 1)
        return;
    if (EventManager* hub = Hub())
        hub->RaiseRedeemResultEvent(result);
}

// Judges the product key only, so vouchers of products already owned pass too; OnVoucherDelivered
// drops those.
bool ShopStore::AcceptsVoucher(System::String* productKey)
{
    return ProductIdOf(productKey) >= 0;
}

void ShopStore::OnVoucherDelivered(System::String* productKey)
{
    // A one-time product's voucher stays in the wallet and comes again with every sweep.
    const int32_t id = ProductIdOf(productKey);
    // Without the ownership test each repeated delivery of product 23 would raise its count.
    // Repeatable products such as 36 pass, and every delivery is granted.
    if (id < 0 || IsOwned(id))
        return;
    Grant(id, GetAmount(id));
    if (EventManager* hub = Hub())
    {
        hub->RaiseItemEvent(id);
        hub->RaiseScreenEvent(id);
    }
}

void ShopStore::OnAvailabilityChanged(bool available)
{
    if (EventManager* hub = Hub())
        hub->RaiseStoreAvailabilityEvent(available);
}

void ShopStore::OnRequestFailed(System::String*)
{
    // Only a fetch under way is reset. A list already received stays usable when a later purchase
    // fails.
    if (productState == kProductsFetching)
        productState = 0;
    if (EventManager* hub = Hub())
        hub->RaisePlainEvent();
}

void ShopStore::OnRestoreSucceeded()
{
    // The restored products follow as delivered vouchers; what the shop shows is redrawn now.
    if (EventManager* hub = Hub())
        hub->RaiseProductListEvent();
}

void ShopStore::OnRestoreFailed(System::String*)
{
    // The product list still comes: only the failure is told.
    if (EventManager* hub = Hub())
        hub->RaisePlainEvent();
}

void ShopStore::OnProviderNotice(System::String* text)
{
    ShowProviderText(text);
}

void ShopStore::OnProviderMessage(System::String* text)
{
    ShowProviderText(text);
}

void ShopStore::ShowProviderText(System::String* text)
{
    if (Managed::GetStringLength(text) == 0)
        return;
    if (EventManager* hub = Hub())
        hub->ShowMessageDialog(text, nullptr);
}

void ShopStore::RequestProducts()
{
    PurchaseManager* active = ActiveProvider();
    if (active == nullptr)
    {
        // No store to ask: the store-problem notification.
        if (EventManager* hub = Hub())
            hub->RaisePlainEvent();
        return;
    }
    // Set before the provider is called, so that a failure reported during the call finds the
    // fetching state and can reset it.
    productState = kProductsFetching;
    std::vector<int32_t> store(std::begin(UiManager::kStoreProducts), std::end(UiManager::kStoreProducts));
    auto* keys = Managed::Array<System::String*>::New(int32_t(store.size()));
    for (size_t i = 0; i < store.size(); ++i)
        (*keys)[int32_t(i)] = ProductKey(store[i]);
    active->RequestProducts(keys);
}

bool ShopStore::IsStoreAvailable()
{
    PurchaseManager* active = ActiveProvider();
    return active != nullptr && active->available;
}

// Null without a list, without a key, for an unlisted product or for an empty price. The first
// entry with the key decides, even if a later duplicate has a price.
System::String* ShopStore::StorePriceText(System::String* key)
{
    if (products == nullptr || key == nullptr || Managed::GetStringLength(key) == 0)
        return nullptr;
    for (int32_t i = 0; i < products->get_Count(); ++i)
        if (PurchaseProduct* product = products->get_Item(i); product != nullptr && Managed::StringEquals(product->Id, key))
            return product->TextB != nullptr && Managed::GetStringLength(product->TextB) > 0 ? product->TextB : nullptr;
    return nullptr;
}

// The currency route is finished on return. The store route only starts a purchase, whose item
// arrives later through OnVoucherDelivered.
void ShopStore::Buy(int32_t id)
{
    if (!IsProduct(id))
        return;
    if (UiManager::IsPricedInCurrency(id))
    {
        BuyWithCurrency(id);
        return;
    }
    if (PurchaseManager* active = ActiveProvider())
        active->Buy(ProductKey(id));
}

void ShopStore::OnProductsReceived(ProductList* list)
{
    // List and state are stored before the event, because its listeners may read both while it is
    // raised.
    products = list;
    productState = 1;
    if (EventManager* hub = Hub())
        hub->RaiseProductListEvent();
}

// The first host creates the store. A later one leaves its own field unset, which keeps its
// OnDestroy from taking down a store it did not make.
void ShopStoreHost::Awake()
{
    if (ShopStore::get_Current() != nullptr)
        return;
    PurchaseManager* purchases = PurchaseManager::New();
    purchases->SubscribeLogin();
    store = ShopStore::Install(purchases);
}

// Tears down only while this host's store is still the current one; if another was installed
// since, that one is left alone.
void ShopStoreHost::OnDestroy()
{
    if (store == nullptr || ShopStore::get_Current() != store)
        return;
    if (PurchaseManager* purchases = store->ActiveProvider())
        purchases->UnsubscribeLogin();
    ShopStore::Uninstall();
    store = nullptr;
}
