#include "source/talmor/payment/SimulatorPaymentProvider.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/pf/AlertBox.h"
#include "Basalt/source/pf/UUID.h"
#include "source/talmor/payment/PaymentTransaction.h"
#include "source/talmor/payment/ProviderRegistry.h"

#include <sstream>

namespace bml
{
namespace payment
{

class SimulatorPaymentProvider::Answers : public pf::AlertBoxListener
{
public:
    explicit Answers(SimulatorPaymentProvider* provider) : provider(provider) {}
    void onAlertBoxButtonClicked(pf::AlertBox* box, int result) override
    {
        if (provider != nullptr)
            provider->onAlertBoxButtonClicked(box, result);
    }
    SimulatorPaymentProvider* provider;
};

SimulatorPaymentProvider::SimulatorPaymentProvider(CatalogService* catalog)
    : PaymentProvider(catalog), m_Answers(new Answers(this))
{
    m_ConfirmLink = lang::event::listen(m_ConfirmEvent, [this](const std::string& key) { showConfirmation(key); });
}

SimulatorPaymentProvider::~SimulatorPaymentProvider()
{
    m_ConfirmLink->disconnect();
    m_ConfirmLink = nullptr;
    m_Answers->provider = nullptr;
}

std::string SimulatorPaymentProvider::getName() const { return providernames::kSimulator; }

void SimulatorPaymentProvider::initializeProducts()
{
    std::vector<PaymentProduct> result;
    for (PaymentProduct product : getProducts())
    {
        std::ostringstream price;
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
    setProducts(result);
    initializationDone(PaymentProviderListener::PROVIDER_READY);
}

std::string SimulatorPaymentProvider::startPurchase(PaymentTransaction* transaction)
{
    const PaymentProduct& wanted = transaction->getProduct();
    bool listed = false;
    for (const PaymentProduct& product : getProducts())
        listed = listed || product.getProductId() == wanted.getProductId();
    if (!listed)
    {
        lang::log::log("PaymentSimulator", "payment/SimulatorPaymentProvider", "startPurchase", __LINE__,
                       lang::log::LEVEL_ERROR, "ProductId: %s not found", wanted.getProductId().c_str());
        purchaseFailed(wanted, PURCHASE_FAILED);
        return "";
    }
    pf::UUID uuid;
    const std::string key = uuid.generateUUID();
    PendingPurchase& pending = m_Pending[key];
    pending.alert = new pf::AlertBox;
    pending.product = std::make_unique<PaymentProduct>(wanted);
    // Shown from the event loop, so the purchase is in the queue before the user answers.
    lang::event::post(m_ConfirmEvent, key);
    return key;
}

void SimulatorPaymentProvider::showConfirmation(const std::string& key)
{
    auto found = m_Pending.find(key);
    if (found == m_Pending.end())
        return;
    char message[512];
    snprintf(message, sizeof message, "Confirm purchase of %s", found->second.product->getProductId().c_str());
    found->second.alert->show(kAlertTitle, message, pf::AlertBox::TYPE_OK_CANCEL, m_Answers.get());
}

void SimulatorPaymentProvider::confirmPurchase(const PaymentProduct& product)
{
    purchaseDone(product, PURCHASE_SUCCEEDED, "", {{"productId", product.getStoreProductId()}});
}

void SimulatorPaymentProvider::restorePurchases()
{
    m_RestoreAlert = new pf::AlertBox;
    m_RestoreAlert->show(kAlertTitle, "Restore non-consumable items", pf::AlertBox::TYPE_OK_CANCEL, m_Answers.get());
}

void SimulatorPaymentProvider::onAlertBoxButtonClicked(pf::AlertBox* box, int result)
{
    for (auto it = m_Pending.begin(); it != m_Pending.end(); ++it)
    {
        if (it->second.alert.get() != box)
            continue;
        const PaymentProduct product = *it->second.product;
        // The box may be answering from inside its own call: keep it until that returns.
        lang::Ptr<pf::AlertBox> keep = it->second.alert;
        m_Pending.erase(it);
        if (result == pf::AlertBox::BUTTON_OK)
            confirmPurchase(product);
        else
            purchaseFailed(product, PURCHASE_CANCELED);
        return;
    }
    if (box != m_RestoreAlert.get())
        return;
    lang::Ptr<pf::AlertBox> keep = m_RestoreAlert;
    m_RestoreAlert = nullptr;
    if (result == pf::AlertBox::BUTTON_OK)
        restoreDone({});
    else
        restoreFailed();
}

} // namespace payment
} // namespace bml
