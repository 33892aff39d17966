#include "source/talmor/payment/ios+osx/StorePaymentProvider.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/util/BaseN.h"
#include "source/talmor/payment/PaymentTransaction.h"
#include "source/talmor/payment/ProviderRegistry.h"
#include "source/talmor/payment/ios+osx/StoreKitDelegate.h"
#include "source/talmor/payment/ios+osx/StoreKitObserver.h"

#include <algorithm>
#include <cstdio>

namespace bml
{

const lang::event::Event<void(const std::string&, const std::string&, int, const std::vector<uint8_t>&,
                              const std::string&)>
    storeSaleEvent;

namespace payment
{

namespace
{

constexpr const char* kStoreSource = "payment/ios+osx/StorePaymentProvider";

std::string priceText(double price)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", price);
    return text;
}

} // namespace

StorePaymentProvider::StorePaymentProvider(CatalogService* catalog) : PaymentProvider(catalog) {}

StorePaymentProvider::~StorePaymentProvider()
{
    if (m_Request)
        m_Request->Cancel();
    if (productsDelegate)
        productsDelegate->detach();
    if (transactionObserver)
    {
        if (StoreKit::PaymentQueue* queue = StoreKit::PaymentQueue::DefaultQueue())
            queue->RemoveTransactionObserver(transactionObserver.get());
        transactionObserver->detach();
    }
}

std::string StorePaymentProvider::getName() const { return providernames::kStore; }

bool StorePaymentProvider::canMakePayments() { return StoreKit::PaymentQueue::CanMakePayments(); }

std::string StorePaymentProvider::localizedPriceOf(const StoreKit::Product& product)
{
    return StoreKit::FormatPrice(product.price.value_or(0.0), product.priceLocale);
}

std::string StorePaymentProvider::currencyCodeOf(const StoreKit::Product& product)
{
    const size_t at = product.priceLocale.find("@currency=");
    return at == std::string::npos ? "USD" : product.priceLocale.substr(at + 10);
}

std::string StorePaymentProvider::receiptDataOf(const StoreKit::Transaction& transaction)
{
    return util::BaseN<3, 4>::encode(std::string(transaction.receipt.begin(), transaction.receipt.end()));
}

void StorePaymentProvider::initializeProducts()
{
    StoreKit::PaymentQueue* queue = StoreKit::PaymentQueue::DefaultQueue();
    if (transactionObserver && queue != nullptr)
        queue->RemoveTransactionObserver(transactionObserver.get());
    catalogLoading = true;
    transactionObserver = std::make_unique<StoreKitObserver>(this);
    if (queue != nullptr)
        queue->AddTransactionObserver(transactionObserver.get());
    std::vector<std::string> identifiers;
    for (const PaymentProduct& product : getProducts())
    {
        if (std::find(identifiers.begin(), identifiers.end(), product.getStoreProductId()) == identifiers.end())
            identifiers.push_back(product.getStoreProductId());
    }
    if (m_Request)
        m_Request->Cancel();
    // Cancel clears the old request's delegate, so the old one may go.
    productsDelegate = std::make_unique<StoreKitDelegate>(this);
    m_Request = StoreKit::ProductsRequest::Make(identifiers);
    m_Request->SetDelegate(productsDelegate.get());
    m_Request->Start();
}

void StorePaymentProvider::storeCatalogLoaded(const std::vector<StoreKit::Product>* answer)
{
    auto warn = [this](const char* text) {
        lang::log::log(getName(), kStoreSource, "storeCatalogLoaded", __LINE__, lang::log::LEVEL_WARNING, "%s", text);
    };
    if (answer == nullptr)
    {
        warn("No products received from StoreKit");
        initializationDone(PaymentProviderListener::PROVIDER_STORE_FAILED);
        return;
    }
    const std::vector<PaymentProduct> catalog = getProducts();
    std::vector<PaymentProduct> result;
    for (const StoreKit::Product& storeProduct : *answer)
    {
        // The store's texts are never missing here; an empty title or description is the
        // product's own text. A product without identifier or price is corrupt.
        if (storeProduct.productIdentifier.empty() || !storeProduct.price)
        {
            warn("Received a corrupt product from StoreKit");
            initializationDone(PaymentProviderListener::PROVIDER_STORE_FAILED);
            return;
        }
        auto found = std::find_if(catalog.begin(), catalog.end(), HasProviderId{storeProduct.productIdentifier});
        if (found == catalog.end())
            continue;
        PaymentProduct product = *found;
        product.setProviderInfo(storeProduct.localizedTitle,
                                localizedPriceOf(storeProduct),
                                storeProduct.localizedDescription, priceText(*storeProduct.price),
                                currencyCodeOf(storeProduct), "");
        storeProducts[product.getProductId()] = storeProduct;
        result.push_back(product);
    }
    if (result.size() != catalog.size() && !catalog.empty())
    {
        for (const PaymentProduct& product : catalog)
        {
            if (std::none_of(result.begin(), result.end(), HasProviderId{product.getStoreProductId()}))
                addNotFoundProductId(product.getStoreProductId());
        }
    }
    setProducts(result);
    catalogLoading = false;
    initializationDone(PaymentProviderListener::PROVIDER_READY);
}

std::string StorePaymentProvider::startPurchase(PaymentTransaction* transaction)
{
    auto found = storeProducts.find(transaction->getProduct().getProductId());
    StoreKit::PaymentQueue* queue = StoreKit::PaymentQueue::DefaultQueue();
    if (found == storeProducts.end() || queue == nullptr)
    {
        purchaseFailed(transaction->getProduct(), PURCHASE_FAILED);
        return "";
    }
    currentTransaction = transaction;
    queue->AddPayment(StoreKit::Payment{found->second.productIdentifier, 1});
    return "";
}

void StorePaymentProvider::storePurchaseDone(const StoreKit::TransactionPtr& transaction, int status)
{
    if (catalogLoading && status == PURCHASE_PENDING)
        return;
    if (currentTransaction != nullptr && status == PURCHASE_PENDING)
        currentTransaction->setPurchaseId(transaction->transactionIdentifier);
    currentTransaction = nullptr;
    const std::string& productId = transaction->payment.productIdentifier;
    if (productId.empty())
    {
        lang::log::log(getName(), kStoreSource, "storePurchaseDone", __LINE__, lang::log::LEVEL_WARNING,
                       "Received a corrupt product from StoreKit");
        return;
    }
    if (status == PURCHASE_RESTORED)
        restoredIds.push_back(transaction->transactionIdentifier);
    const std::vector<PaymentProduct>& products = getProducts();
    auto found = std::find_if(products.begin(), products.end(), HasProviderId{productId});
    if (found == products.end())
        return;
    const PaymentProduct product = *found;
    std::map<std::string, std::string> data;
    if (transaction->state == StoreKit::TransactionState::kPurchased ||
        transaction->state == StoreKit::TransactionState::kRestored)
        data["receipt-data"] = receiptDataOf(*transaction);
    purchaseDone(product, status, transaction->transactionIdentifier, data);
    if (status == PURCHASE_PENDING)
        lang::analytics::log(kApprovalEvent, {{"product_id", productId}});
    if (status == PURCHASE_SUCCEEDED)
    {
        // The catalog's reference price, in the reference currency.
        char amount[64];
        std::snprintf(amount, sizeof amount, "%f", static_cast<double>(product.getReferencePrice()));
        lang::event::post(storeSaleEvent, std::string(amount), std::string("USD"), static_cast<int>(transaction->state),
                          transaction->receipt, transaction->transactionIdentifier);
    }
}

void StorePaymentProvider::finishTransaction(PaymentTransaction* transaction)
{
    if (transactionObserver)
        transactionObserver->finishTransaction(transaction->getPurchaseId());
}

void StorePaymentProvider::restorePurchases()
{
    if (!restoredIds.empty())
    {
        lang::log::log(getName(), kStoreSource, "restorePurchases", __LINE__, lang::log::LEVEL_WARNING,
                       "Start restore purchases, but previous restore request is not finished yet.");
        restoredIds.clear();
    }
    if (StoreKit::PaymentQueue* queue = StoreKit::PaymentQueue::DefaultQueue())
        queue->RestoreCompletedTransactions();
    else
        restoreFailed();
}

void StorePaymentProvider::storeRestoreDone(bool success)
{
    if (!success)
    {
        restoreFailed();
        return;
    }
    restoreDone(restoredIds);
    restoredIds.clear();
}

} // namespace payment
} // namespace bml
