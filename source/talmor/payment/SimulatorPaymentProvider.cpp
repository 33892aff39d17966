/*
 * Plays a store by asking the user: a purchase posts an event, the event shows an alert, and the
 * button clicked decides whether success or cancellation is reported. The alerts and the one
 * pending product are shared by all simulator providers in the process, so a purchase in one
 * blocks purchases in the others until it is answered or its provider goes.
 */
#include "source/talmor/payment/SimulatorPaymentProvider.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/pf/AlertBox.h"
#include "Basalt/source/pf/UUID.h"
#include "source/talmor/payment/PaymentTransaction.h"
#include "source/talmor/payment/ProviderRegistry.h"

#include <memory>
#include <sstream>

namespace bml
{
namespace payment
{

namespace
{
// An alert shared by every simulator provider, and the provider whose question it shows.
// A box goes with the provider that asked: its open alert then falls silent.
struct SharedAlert
{
    pf::AlertBox& box()
    {
        if (!current)
            current = new pf::AlertBox;
        return *current;
    }
    void show(const std::string& text, SimulatorPaymentProvider* provider)
    {
        asker = provider;
        box().show(SimulatorPaymentProvider::kAlertTitle, text, pf::AlertBox::TYPE_OK_CANCEL, provider);
    }
    void forget(const SimulatorPaymentProvider* provider)
    {
        // Another provider may have shown the alert since; its question must stay open.
        if (asker != provider)
            return;
        asker = nullptr;
        current = nullptr;
    }

    lang::Ptr<pf::AlertBox> current;
    const SimulatorPaymentProvider* asker = nullptr;
};

// Kept to the end of the process.
SharedAlert& purchaseAlert()
{
    // The object is never deleted, so a provider destroyed late during process exit can still call
    // forget() on it.
    static SharedAlert* alert = new SharedAlert;
    return *alert;
}

SharedAlert& restoreAlert()
{
    static SharedAlert* alert = new SharedAlert;
    return *alert;
}

// The product of the purchase waiting for its answer, and the provider that asked.
std::unique_ptr<PaymentProduct> pendingProduct;
SimulatorPaymentProvider* pendingOwner = nullptr;

void clearPending()
{
    pendingProduct.reset();
    pendingOwner = nullptr;
}
} // namespace

SimulatorPaymentProvider::SimulatorPaymentProvider(CatalogService* catalog) : PaymentProvider(catalog)
{
    confirmLink = lang::event::listen(confirmEvent, [this](const std::string& text) { showConfirmation(text); });
}

SimulatorPaymentProvider::~SimulatorPaymentProvider()
{
    // The callback holds a plain this, so a confirmation posted but not yet shown must not reach
    // the provider any more.
    confirmLink->disconnect();
    confirmLink = nullptr;
    purchaseAlert().forget(this);
    restoreAlert().forget(this);
    // Without this the product would stay pending with nobody to answer, and every later simulator
    // purchase would be refused. A purchase of another provider is left alone.
    if (pendingOwner == this)
        clearPending();
}

std::string SimulatorPaymentProvider::getName() const { return providernames::kSimulator; }

void SimulatorPaymentProvider::initializeProducts()
{
    std::vector<PaymentProduct> result;
    // Works on copies and hands the finished list over after the loop, so the list being walked is
    // not replaced under it.
    for (PaymentProduct product : getProducts())
    {
        std::ostringstream price;
        // Default stream formatting gives up to six significant digits and no trailing zeros: 4.99
        // becomes "4.99" and 10.0 becomes "10". A "price" entry in the provider data replaces this
        // text.
        price << static_cast<double>(product.getReferencePrice());
        std::string priceText = price.str();
        std::string name = product.getReferenceName();
        const auto& data = product.getProviderData();
        if (auto found = data.find("price"); found != data.end())
            priceText = found->second;
        if (auto found = data.find("name"); found != data.end())
            name = found->second;
        product.setProviderInfo(name, priceText, product.getReferenceName());
        result.push_back(product);
    }
    // The products are set before readiness is announced, so a listener that reads them then finds
    // the new list.
    setProducts(result);
    initializationDone(PaymentProviderListener::PROVIDER_READY);
}

std::string SimulatorPaymentProvider::startPurchase(PaymentTransaction* transaction)
{
    const PaymentProduct& wanted = transaction->getProduct();
    if (pendingProduct)
    {
        // One pending product: a second purchase waits for no answer of its own.
        lang::log::log("PaymentSimulator", "payment/SimulatorPaymentProvider", "startPurchase", __LINE__,
                       lang::log::LEVEL_ERROR, "ProductId: %s refused, purchase of %s pending",
                       wanted.getProductId().c_str(), pendingProduct->getProductId().c_str());
        purchaseFailed(wanted, PURCHASE_FAILED);
        return "";
    }
    // Set before the product is looked up, so the path for an unknown product below has to clear
    // it again.
    pendingProduct = std::make_unique<PaymentProduct>(wanted);
    pendingOwner = this;
    pf::UUID uuid;
    const std::string id = uuid.generateUUID();
    for (const PaymentProduct& product : getProducts())
    {
        if (product.getProductId() != pendingProduct->getProductId())
            continue;
        // Shown from the event loop, so the purchase is in the queue before the user answers.
        lang::event::post(confirmEvent, "Confirm purchase of " + pendingProduct->getProductId());
        return id;
    }
    lang::log::log("PaymentSimulator", "payment/SimulatorPaymentProvider", "startPurchase", __LINE__,
                   lang::log::LEVEL_ERROR, "ProductId: %s not found", pendingProduct->getProductId().c_str());
    // Copied because clearPending() destroys the pending product, which the report still needs.
    const PaymentProduct product = *pendingProduct;
    clearPending(); // no alert will answer for it
    purchaseFailed(product, PURCHASE_FAILED);
    return "";
}

void SimulatorPaymentProvider::showConfirmation(const std::string& text)
{
    purchaseAlert().show(text, this);
}

// Needs a pending product. It is copied and cleared before the report, so a new purchase started
// in response is not refused as a second one.
void SimulatorPaymentProvider::confirmPurchase()
{
    const PaymentProduct product = *pendingProduct;
    clearPending();
    purchaseDone(product, PURCHASE_SUCCEEDED, "", {{"productId", product.getStoreProductId()}});
}

void SimulatorPaymentProvider::restorePurchases()
{
    restoreAlert().show("Restore non-consumable items", this);
}

void SimulatorPaymentProvider::onAlertBoxButtonClicked(pf::AlertBox* box, int result)
{
    // Compares with current directly, since box() would create an alert if there were none.
    if (box == purchaseAlert().current.get())
    {
        if (result == pf::AlertBox::BUTTON_OK)
        {
            confirmPurchase();
            return;
        }
        // Any button but OK counts as the user's refusal and is reported as PURCHASE_CANCELED, not
        // PURCHASE_FAILED. Clearing again comes before the report.
        const PaymentProduct product = *pendingProduct;
        clearPending();
        purchaseFailed(product, PURCHASE_CANCELED);
        return;
    }
    // This answers the restore question. The simulator keeps no past purchases, so OK reports an
    // empty result.
    if (result == pf::AlertBox::BUTTON_OK)
        restoreDone({});
    else
        restoreFailed();
}

} // namespace payment
} // namespace bml
