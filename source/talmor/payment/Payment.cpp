#include "source/talmor/payment/Payment.h"

#include "source/talmor/payment/detail/PaymentImpl.h"

#include "Basalt/source/lang/Exception.h"
#include "Basalt/source/lang/Log.h"
#include "Basalt/source/util/JSON.h"
#include "Basalt/source/util/RegistryAccessor.h"
#include "source/talmor/catalog/Catalog.h"
#include "source/talmor/catalog/VyCatalog.h"
#include "source/talmor/core/Callbacks.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/IdentityLevel2.h"
#include "source/talmor/identity/Identity.h"
#include "source/talmor/payment/CloudPurchaseHandler.h"
#include "source/talmor/payment/LocalPurchaseHandler.h"
#include "source/talmor/payment/PaymentBroker.h"
#include "source/talmor/payment/PaymentQueue.h"
#include "source/talmor/payment/ProviderRegistry.h"
#include "source/talmor/payment/Purchase.h"
#include "source/talmor/storage/Wallet.h"

#include <algorithm>

namespace bml
{

using namespace payment;

namespace
{
constexpr const char* kPaymentTag = "Anvilo/Payment";
constexpr const char* kPaymentSource = "payment/Payment";
constexpr const char* kRestoreBusy = "Attempt to restore when previous restore request is not finished";

// The payment module's one listener of the SDK's text event, made on the module's first use
// (a payment service or getLastText; the event's statics exist by then), kept for the process.
struct TextKeeper
{
    TextKeeper()
        : link(lang::event::listen(Cloud::textEvent, [this](const std::string& received) { text = received; }))
    {
    }
    std::string text;
    lang::Ptr<lang::event::Link> link;
};

TextKeeper& textKeeper()
{
    static TextKeeper* keeper = new TextKeeper();
    return *keeper;
}
} // namespace



Payment::Impl::~Impl()
{
    *alive = false;
    cancelCallbacks(this);
    wallet.reset();
    if (paymentProvider)
        releaseProvider(paymentProvider.get());
    // The queue and provider name the catalog and broker: they go first.
    paymentQueue = nullptr;
    paymentProvider = nullptr;
    catalog.reset();
    rewardCatalog.reset();
    paymentBroker = nullptr;
    purchaseHandler = nullptr;
}

// Info

Payment::Info::Info(const Purchase& purchase)
    : m_Purchase(std::make_unique<lang::Ptr<Purchase>>(new Purchase(purchase)))
{
}
Payment::Info::Info(const Info& other)
    : m_Purchase(std::make_unique<lang::Ptr<Purchase>>(new Purchase(**other.m_Purchase)))
{
}
Payment::Info& Payment::Info::operator=(const Info& other)
{
    m_Purchase = std::make_unique<lang::Ptr<Purchase>>(new Purchase(**other.m_Purchase));
    return *this;
}
Payment::Info::~Info() = default;
int Payment::Info::getStatus() const
{
    return (*m_Purchase)->getStatus();
}
const std::string& Payment::Info::getTransactionId() const
{
    return (*m_Purchase)->getTransactionId();
}
const std::string& Payment::Info::getProductId() const
{
    return (*m_Purchase)->getProductId();
}
const std::string& Payment::Info::getReceiptId() const
{
    return (*m_Purchase)->getReceiptId();
}
const std::string& Payment::Info::getPurchaseId() const
{
    return (*m_Purchase)->getPurchaseId();
}
const std::string& Payment::Info::getVoucherId() const
{
    return (*m_Purchase)->getVoucherId();
}
std::string Payment::Info::statusToString(int status) { return payment::statusToString(status); }

// Construction

Payment::Payment(Identity* identity, const std::string& clientBundleId, const std::string& providerName,
                 bool cloudPurchases, int catalogType)
    : m_Impl(std::make_unique<Impl>())
{
    textKeeper();
    Impl& d = *m_Impl;
    if (catalogType == 1)
        lang::log::log("VyCatalog", kPaymentSource, "Payment", __LINE__, lang::log::LEVEL_WARNING,
                       "WARNING: please contact Anvilo ops team before taking VyCatalog into use");
    if (identity == nullptr || identity->getIdentityBase() == nullptr)
        throw Exception("Payment: Identity is null.");
    d.flags = cloudPurchases ? FLAG_CLOUD_PURCHASES : 0;
    d.identity = identity;
    d.clientBundleId = clientBundleId;
    d.providerName = providerName;
    d.rewardCatalog = std::make_unique<Catalog>(identity, "");
    if (catalogType == 1)
    {
        d.catalog = std::make_unique<VyCatalog>(identity, clientBundleId);
        d.flags |= FLAG_VYCATALOG;
    }
    else
        d.catalog = std::make_unique<Catalog>(identity, clientBundleId);
    if (cloudPurchases)
    {
        d.paymentBroker = new PaymentBroker(identity->getIdentityBase());
        d.purchaseHandler = new CloudPurchaseHandler(d.paymentBroker.get());
    }
    else
        d.purchaseHandler = new LocalPurchaseHandler;
    d.paymentProvider = createProvider(providerName, d.catalog.get());
    d.paymentQueue = new PaymentQueue(&d, d.paymentProvider.get(), d.purchaseHandler.get());
}

Payment::Payment(const std::string& catalogJson, const std::string& providerName) : m_Impl(std::make_unique<Impl>())
{
    textKeeper();
    Impl& d = *m_Impl;
    d.flags = FLAG_LOCAL;
    d.clientBundleId = "local";
    d.providerName = providerName;
    d.catalog = std::make_unique<Catalog>(catalogJson);
    d.purchaseHandler = new LocalPurchaseHandler;
    d.paymentProvider = createProvider(providerName, d.catalog.get());
    d.paymentQueue = new PaymentQueue(&d, d.paymentProvider.get(), d.purchaseHandler.get());
}

Payment::~Payment() = default;

// Static operations

bool Payment::isSupported() { return isPaymentSupported(); }

std::vector<std::string> Payment::getAvailableProviders() { return availableProviderNames(); }

const std::string& Payment::getLastText()
{
    return textKeeper().text;
}

std::vector<Payment::Product> Payment::getCachedProducts(const std::string& clientBundleId,
                                                         const std::string& providerName)
{
    std::string name = providerName;
    if (name.empty())
        name = getAvailableProviders().front();
    std::vector<Product> products;
    util::JSON entry;
    {
        util::RegistryAccessor accessor;
        const util::JSON& root = util::RegistryAccessor::getRoot();
        if (!root.hasObject(paymentkeys::kSection) || !root.get(paymentkeys::kSection).hasObject(clientBundleId + ":" + name))
            return products;
        entry = root.get(paymentkeys::kSection).get(clientBundleId + ":" + name);
    }
    if (!entry.hasArray("products"))
        return products;
    for (const util::JSON& element : entry.getArray("products"))
    {
        try
        {
            products.emplace_back(element.toString(false));
        }
        catch (const std::exception&)
        {
            // A damaged cache entry is skipped; the next initialization rewrites the cache.
        }
    }
    return products;
}

void Payment::Impl::cacheProducts()
{
    if (catalog)
        catalogProducts = catalog->getProducts();
    util::JSON::Array elements;
    for (const Product& product : paymentProvider->getProducts())
    {
        util::JSON element;
        element.parse(product.toJSON());
        elements.push_back(element);
    }
    util::JSON value;
    value["products"] = elements;
    util::RegistryAccessor accessor;
    util::RegistryAccessor::getRoot()[paymentkeys::kSection][clientBundleId + ":" + paymentProvider->getName()] = value;
}

// Initialization

int Payment::initialize(const SuccessCallback& onSuccess, const ErrorCallback& onError,
                        const StatusCallback& onStatusChanged)
{
    Impl& d = *m_Impl;
    if (d.busy)
        return -17;
    if (!onSuccess || !onError || !onStatusChanged)
        return -16;
    d.initialized = false;
    d.busy = true;
    d.statusCallback = onStatusChanged;
    d.initSuccessCallback = onSuccess;
    d.restoreSuccessCallback = onSuccess;
    d.initErrorCallback = onError;
    d.restoreErrorCallback = onError;
    d.purchaseCallbacks.clear();
    try
    {
        d.selectProvider();
    }
    catch (const std::exception&)
    {
        d.busy = false;
        return -1;
    }
    return 0;
}

void Payment::Impl::selectProvider()
{
    if (!paymentProvider)
    {
        onPaymentError(-2, "Payment provider is not available.");
        return;
    }
    paymentQueue->restoreTransactions();
    try
    {
        paymentProvider->setPurchaseListener(paymentQueue.get());
        IdentityLevel2* account = identity != nullptr ? identity->getIdentityLevel2() : nullptr;
        paymentProvider->initialize(account, [this](PaymentProvider* provider, PaymentProviderStatus status) {
            onProviderInitialized(provider, status);
        });
    }
    catch (const std::exception& e)
    {
        onPaymentError(-1, e.what());
    }
}

void Payment::Impl::onPaymentError(int code, const std::string& message)
{
    busy = false;
    postIfSet(initErrorCallback, code, message);
}

void Payment::Impl::onProviderInitialized(PaymentProvider*, PaymentProviderStatus status)
{
    if (reloadInProgress)
    {
        reloadInProgress = false;
        if (status == PaymentProviderListener::PROVIDER_READY)
            onCatalogReloadSuccess();
        else
            onCatalogReloadError(-5, "Failed to reload catalog");
        return;
    }
    switch (status)
    {
    case PaymentProviderListener::PROVIDER_READY:
        paymentQueue->resume();
        break;
    case PaymentProviderListener::PROVIDER_CATALOG_FAILED:
        onPaymentError(-5, "Failed to load catalog.");
        break;
    case PaymentProviderListener::PROVIDER_LOGIN_CANCELED:
        onPaymentError(-21, "Login canceled by user.");
        break;
    case PaymentProviderListener::PROVIDER_LOGIN_FAILED:
        onPaymentError(-22, "Login failed");
        break;
    default:
        onPaymentError(-1, "Failed to select an initialized provider.");
        break;
    }
}

void Payment::Impl::onQueueResumed(bool withinLimit)
{
    try
    {
        onPaymentProviderSelected(paymentProvider->getName());
    }
    catch (const lang::Exception&)
    {
        onPaymentError(-4, "Failed to select provider.");
        return;
    }
    if (!withinLimit)
        onPurchaseLimitExceeded();
}

void Payment::Impl::onPaymentProviderSelected(const std::string& name)
{
    initialized = false;
    cacheProducts();
    if (wallet && wallet->getProvider() != name)
    {
        wallet.reset();
    }
    if ((flags & FLAG_CLOUD_PURCHASES) != 0 && !wallet)
    {
        wallet = std::make_unique<Wallet>(identity, name);
    }
    if (paymentProvider->supportsFeature(0))
    {
        flags |= FLAG_FEATURE0;
        if (!paymentProvider->isRestoreManual())
        {
            try
            {
                startRestore();
            }
            catch (const std::exception& e)
            {
                restoreInProgress = false;
                busy = false;
                postIfSet(initErrorCallback, -15, std::string(e.what()));
            }
            return;
        }
        flags |= FLAG_RESTORE_MANUAL;
    }
    if ((flags & FLAG_CLOUD_PURCHASES) != 0)
    {
        try
        {
            SuccessCallback onSuccess = initSuccessCallback;
            ErrorCallback onError = initErrorCallback;
            std::shared_ptr<bool> live = alive;
            wallet->fetch(
                [this, live, onSuccess, onError](const std::vector<Balance>&, const std::vector<Voucher>&) {
                    if (*live)
                        onInitializeCompleted(onSuccess, onError);
                },
                [this, live, onError](int, const std::string& message) {
                    if (*live)
                        onWalletError(onError, message, -7);
                });
        }
        catch (const std::exception& e)
        {
            busy = false;
            postIfSet(initErrorCallback, -7, std::string(e.what()));
        }
        return;
    }
    initialized = true;
    busy = false;
    postIfSet(initSuccessCallback, name);
}

void Payment::Impl::onInitializeCompleted(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    initialized = true;
    busy = false;
    retryPendingConsumes();
    const std::string walletProvider = wallet->getProvider();
    std::shared_ptr<bool> live = alive;
    rewardCatalog->fetch(
        "Reward",
        [this, live, onSuccess, walletProvider](std::vector<Product>& products) {
            if (!*live)
                return;
            rewardProducts = products;
            postIfSet(onSuccess, walletProvider);
        },
        [this, live, onError](const std::string& message) {
            if (*live)
                postIfSet(onError, -5, message);
        });
}

void Payment::Impl::retryPendingConsumes()
{
    // Consumptions an earlier run left unconfirmed are sent again; the wallet backs off and
    // gives up after a few tries, leaving the id for the next start.
    for (const std::string& id : Wallet::getPendingConsumes())
    {
        wallet->consume(
            id, [](const std::string& voucherId, const std::vector<Voucher>&) { Wallet::removePendingConsume(voucherId); },
            [](int code, const std::string& voucherId) {
                if (code >= 200 && code <= 406)
                    Wallet::removePendingConsume(voucherId);
            });
    }
}

// Restores

void Payment::Impl::startRestore()
{
    if (restoreInProgress)
        throw lang::Exception(lang::Format(kRestoreBusy));
    restoreInProgress = true;
    pendingRestoreIds.clear();
    earlyRestoreIds.clear();
    paymentProvider->restore(
        [this](PaymentProvider*, const std::vector<std::string>& ids) { onPurchasesRestored(ids); },
        [this](PaymentProvider*) { onRestoreFailed(); });
}

void Payment::Impl::onRestoreFailed()
{
    restoreInProgress = false;
    onRestoreDone(false);
}

int Payment::restorePurchases(const SuccessCallback& onSuccess, const ErrorCallback& onError,
                              const StatusCallback& onStatusChanged)
{
    Impl& d = *m_Impl;
    if (!d.paymentProvider || !d.initialized)
        return -4;
    if (d.busy)
        return -17;
    d.busy = true;
    d.restoreSuccessCallback = onSuccess;
    d.restoreErrorCallback = onError;
    // An empty status callback clears the service-wide one.
    d.statusCallback = onStatusChanged;
    const bool restoreRunning = d.restoreInProgress;
    try
    {
        d.startRestore();
    }
    catch (const std::exception&)
    {
        d.busy = false;
        // A provider whose restore did not start leaves no restore running, so later ones are
        // not refused; a refusal leaves the restore that runs to finish.
        if (!restoreRunning)
            d.restoreInProgress = false;
        return -15;
    }
    return 0;
}

void Payment::Impl::onPurchasesRestored(const std::vector<std::string>& ids)
{
    pendingRestoreIds = ids;
    for (const std::string& id : earlyRestoreIds)
    {
        auto found = std::find(pendingRestoreIds.begin(), pendingRestoreIds.end(), id);
        if (found != pendingRestoreIds.end())
            pendingRestoreIds.erase(found);
    }
    earlyRestoreIds.clear();
    if (pendingRestoreIds.empty())
    {
        restoreInProgress = false;
        onRestoreDone(true);
    }
}

void Payment::Impl::onRestoreDone(bool success, int code, const std::string& message)
{
    if (success && wallet)
    {
        ErrorCallback onError = restoreErrorCallback;
        SuccessCallback onSuccess = restoreSuccessCallback;
        try
        {
            std::shared_ptr<bool> live = alive;
            wallet->fetch(
                [this, live, onSuccess](const std::vector<Balance>&, const std::vector<Voucher>&) {
                    if (*live)
                        onWalletFetched(onSuccess);
                },
                [this, live, onError](int, const std::string& text) {
                    if (*live)
                        onWalletError(onError, text, -7);
                });
            return;
        }
        catch (const std::exception& e)
        {
            onRestoreDone(false, -7, e.what());
            return;
        }
    }
    busy = false;
    if (success)
    {
        initialized = true;
        postIfSet(restoreSuccessCallback, providerName);
        return;
    }
    postIfSet(restoreErrorCallback, code, message.empty() ? std::string("Failed to restore purchases from provider.")
                                                          : message);
}

// Purchases

int Payment::buy(const Product& product, const PurchaseSuccess& onSuccess, const PurchaseError& onError,
                 const StatusCallback& onStatusChanged)
{
    std::string ignored;
    return buy(product, onSuccess, onError, ignored, onStatusChanged);
}

int Payment::buy(const Product& product, const PurchaseSuccess& onSuccess, const PurchaseError& onError,
                 std::string& transactionId, const StatusCallback& onStatusChanged)
{
    Impl& d = *m_Impl;
    if (!d.paymentProvider || !d.initialized)
        return -4;
    if (!onSuccess || !onError)
        return -16;
    if (!canMakePayments())
        return -10;
    try
    {
        const std::string id = d.buy(product.getProductId());
        if (id == product.getProductId())
            return -11;
        d.purchaseCallbacks[id] = PurchaseCallback{onSuccess, onError, onStatusChanged};
        transactionId = id;
    }
    catch (const std::exception&)
    {
        return -12;
    }
    return 0;
}

std::string Payment::Impl::buy(const std::string& productId)
{
    lang::log::log(kPaymentTag, kPaymentSource, "buy", __LINE__, lang::log::LEVEL_INFO, "Purchasing product '%s'",
                   productId.c_str());
    for (const Product& product : paymentProvider->getProducts())
    {
        if (product.getProductId() == productId)
            return paymentQueue->buy(paymentProvider.get(), product);
    }
    onPaymentTransactionUpdated(Purchase(PURCHASE_FAILED, productId));
    return productId;
}

void Payment::Impl::onPaymentTransactionUpdated(const Purchase& purchase)
{
    lang::log::log(kPaymentTag, kPaymentSource, "onPaymentTransactionUpdated", __LINE__, lang::log::LEVEL_INFO,
                   "Status for product '%s' (%s) changed to '%s'", purchase.getProductId().c_str(),
                   purchase.getReceiptId().c_str(), statusToString(purchase.getStatus()).c_str());
    const int status = purchase.getStatus();
    if (restoreInProgress && (status == PURCHASE_SUCCEEDED || status == PURCHASE_FAILED || status == PURCHASE_RESTORED))
    {
        if (pendingRestoreIds.empty())
            earlyRestoreIds.push_back(purchase.getPurchaseId());
        else
        {
            auto found = std::find(pendingRestoreIds.begin(), pendingRestoreIds.end(), purchase.getPurchaseId());
            if (found != pendingRestoreIds.end())
            {
                pendingRestoreIds.erase(found);
                onPurchaseStatusChanged(purchase);
                if (pendingRestoreIds.empty())
                {
                    restoreInProgress = false;
                    onRestoreDone(true);
                }
                return;
            }
        }
    }
    onPurchaseStatusChanged(purchase);
}

void Payment::Impl::onPurchaseStatusChanged(const Purchase& purchase)
{
    auto entry = purchaseCallbacks.find(purchase.getTransactionId());
    const bool found = entry != purchaseCallbacks.end();
    PurchaseSuccess onSuccess = found ? entry->second.onSuccess : PurchaseSuccess();
    PurchaseError onError = found ? entry->second.onError : PurchaseError();
    StatusCallback onStatus = found && entry->second.onStatusChanged ? entry->second.onStatusChanged : statusCallback;
    const Purchase copy(purchase);
    if (onStatus)
        post([onStatus, copy] { onStatus(Info(copy)); });
    const int status = purchase.getStatus();
    if (status == PURCHASE_SUCCEEDED && onSuccess)
        post([onSuccess, copy] { onSuccess(Info(copy)); });
    else if ((status == PURCHASE_FAILED || status == PURCHASE_CANCELED) && onError)
        post([onError, status, copy] { onError(status, Info(copy)); });
    if (found && status != PURCHASE_PENDING && status != PURCHASE_WAITING)
        purchaseCallbacks.erase(entry);
}

// Catalog

int Payment::reloadCatalog(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    Impl& d = *m_Impl;
    if (!d.paymentProvider || !d.initialized)
        return -4;
    if (d.identity == nullptr || (d.flags & FLAG_LOCAL) != 0)
        return -19;
    try
    {
        d.reloadSuccessCallback = onSuccess;
        d.reloadErrorCallback = onError;
        d.reloadInProgress = true;
        Impl* impl = &d;
        d.paymentProvider->initialize(d.identity->getIdentityLevel2(),
                                      [impl](PaymentProvider* provider, PaymentProviderStatus status) {
                                          impl->onProviderInitialized(provider, status);
                                      });
    }
    catch (const std::exception&)
    {
        d.reloadInProgress = false;
        return -5;
    }
    return 0;
}

// Wallet

void Payment::Impl::onWalletFetched(const SuccessCallback& onSuccess)
{
    initialized = true;
    busy = false;
    postIfSet(onSuccess, wallet ? wallet->getProvider() : std::string());
}

void Payment::Impl::onCatalogReloadSuccess()
{
    cacheProducts();
    postIfSet(reloadSuccessCallback, paymentProvider->getName());
}

void Payment::Impl::onCatalogReloadError(int code, const std::string& message)
{
    postIfSet(reloadErrorCallback, code, message);
}

void Payment::Impl::onWalletError(const ErrorCallback& onError, const std::string& message, int code)
{
    busy = false;
    postIfSet(onError, code, message);
}

int Payment::fetchWallet(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    Impl& d = *m_Impl;
    if (d.identity == nullptr || (d.flags & FLAG_CLOUD_PURCHASES) == 0)
        return -19;
    if (!d.paymentProvider || !d.initialized || !d.wallet)
        return -4;
    try
    {
        std::shared_ptr<bool> live = d.alive;
        Impl* impl = &d;
        d.wallet->fetch(
            [impl, live, onSuccess](const std::vector<Balance>&, const std::vector<Voucher>&) {
                if (*live)
                    impl->onWalletFetched(onSuccess);
            },
            [impl, live, onError](int, const std::string& message) {
                if (*live)
                    impl->onWalletError(onError, message, -7);
            });
    }
    catch (const std::exception&)
    {
        return -7;
    }
    return 0;
}

std::vector<Payment::Balance> Payment::getBalances() const
{
    return m_Impl->wallet ? m_Impl->wallet->getBalances() : m_Impl->noBalances;
}

std::vector<Payment::Voucher> Payment::getVouchers() const
{
    return m_Impl->wallet ? m_Impl->wallet->getVouchers() : m_Impl->noVouchers;
}

int Payment::consumeVoucher(const Voucher& voucher, const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    Impl& d = *m_Impl;
    if (d.identity == nullptr || (d.flags & FLAG_CLOUD_PURCHASES) == 0)
        return -19;
    if (!d.wallet || !d.initialized)
        return -4;
    try
    {
        Wallet::addPendingConsume(voucher.getId());
        Impl* impl = &d;
        d.wallet->consume(
            voucher.getId(),
            [impl, onSuccess](const std::string& id, const std::vector<Voucher>&) { impl->onConsumeSuccess(onSuccess, id); },
            [impl, onError](int code, const std::string& id) { impl->onConsumeError(onError, code, id, -14); });
    }
    catch (const std::exception&)
    {
        return -14;
    }
    return 0;
}

void Payment::Impl::onConsumeSuccess(const SuccessCallback& onSuccess, const std::string& voucherId)
{
    Wallet::removePendingConsume(voucherId);
    postIfSet(onSuccess, voucherId);
}

void Payment::Impl::onConsumeError(const ErrorCallback& onError, int walletCode, const std::string& voucherId,
                                   int code)
{
    // Answered by the server: the consumption will not succeed by retrying it.
    if (walletCode >= 200 && walletCode <= 406)
        Wallet::removePendingConsume(voucherId);
    postIfSet(onError, code, voucherId);
}

void Payment::Impl::onMoveSuccess(const SuccessCallback& onSuccess, const ErrorCallback& onError, Identity* source,
                                  const std::string&)
{
    if (source == nullptr)
    {
        postIfSet(onError, -20, std::string("Source identity is NULL"));
        return;
    }
    IdentityBase* base = source->getIdentityBase();
    postIfSet(onSuccess, base != nullptr ? base->getValidAccessToken(IdentityBase::Level2Only) : std::string());
}

void Payment::Impl::onMoveError(const ErrorCallback& onError, const std::string& message, int code)
{
    postIfSet(onError, code, message);
}

int Payment::moveWallet(Identity* source, const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    Impl& d = *m_Impl;
    if (d.identity == nullptr || (d.flags & FLAG_CLOUD_PURCHASES) == 0)
        return -19;
    if (!d.wallet || !d.initialized)
        return -4;
    try
    {
        if (source == nullptr)
        {
            d.postIfSet(onError, -20, std::string("Source identity is NULL"));
            return 0;
        }
        Impl* impl = &d;
        d.wallet->move(
            source,
            [impl, onSuccess, onError](Identity* moved, const std::string& provider) {
                impl->onMoveSuccess(onSuccess, onError, moved, provider);
            },
            [impl, onError](int, const std::string& message) { impl->onMoveError(onError, message, -9); });
    }
    catch (const std::exception&)
    {
        return -9;
    }
    return 0;
}

// Getters

bool Payment::isInitialized() const { return m_Impl->initialized; }

bool Payment::canMakePayments()
{
    Impl& d = *m_Impl;
    if (!d.paymentProvider || !d.initialized)
        return false;
    try
    {
        return d.paymentProvider->canMakePayments();
    }
    catch (const std::exception&)
    {
        return false;
    }
}

int Payment::getFlags() const { return m_Impl->flags; }

int Payment::getProviderStatus() { return canMakePayments() ? 1 : 0; }

std::string Payment::getProviderName() const
{
    return m_Impl->paymentProvider ? m_Impl->paymentProvider->getName() : std::string();
}

float Payment::getAvailableLimit() const
{
    float limit = m_Impl->paymentQueue->getPurchaseLimit();
    if (m_Impl->wallet)
        limit = std::min(limit, m_Impl->wallet->getAvailableLimit());
    return limit;
}

const std::vector<Payment::Product>& Payment::getProducts() const
{
    if (!m_Impl->paymentProvider || !m_Impl->initialized)
        return m_Impl->noProducts;
    return m_Impl->paymentProvider->getProducts();
}

const std::vector<Payment::Product>& Payment::getCatalogProducts() const
{
    if (!m_Impl->paymentProvider || !m_Impl->initialized || !m_Impl->catalog)
        return m_Impl->noProducts;
    return m_Impl->catalogProducts;
}

const std::vector<Payment::Product>& Payment::getRewardProducts() const
{
    if (!m_Impl->paymentProvider || !m_Impl->initialized || !m_Impl->rewardCatalog)
        return m_Impl->noProducts;
    return m_Impl->rewardProducts;
}

} // namespace bml
