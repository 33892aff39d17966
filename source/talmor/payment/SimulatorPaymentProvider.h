#pragma once
// bml::payment::SimulatorPaymentProvider ("Simulator"): a store without a store. Products
// are the catalog's with its names and prices; each purchase is confirmed or canceled by
// the user in its own alert, a restore is one more alert. Main thread only.

#include "Basalt/source/lang/Event.h"
#include "source/talmor/payment/PaymentProvider.h"

#include <map>
#include <memory>
#include <string>

namespace pf
{
class AlertBox;
}

namespace bml
{
namespace payment
{

class SimulatorPaymentProvider : public PaymentProvider
{
public:
    explicit SimulatorPaymentProvider(CatalogService* catalog);
    // Open alerts go with the provider: their answers reach nobody.
    ~SimulatorPaymentProvider() override;

    std::string getName() const override;
    // Asks the user; returns a new UUID (the transaction's id), or "" for an unlisted product.
    std::string startPurchase(PaymentTransaction* transaction) override;
    void finishTransaction(PaymentTransaction*) override {}
    bool isRestoreManual() override { return true; }
    bool supportsFeature(int feature) override { return feature == 0; }

    void onAlertBoxButtonClicked(pf::AlertBox* box, int result);

    static constexpr const char* kAlertTitle = "Payment Simulator";

protected:
    void restorePurchases() override;
    void initializeProducts() override;

private:
    class Answers;
    struct PendingPurchase
    {
        lang::Ptr<pf::AlertBox> alert;
        std::unique_ptr<PaymentProduct> product;
    };

    void showConfirmation(const std::string& key);
    // The purchase succeeded: no purchase id, the store product id as data.
    void confirmPurchase(const PaymentProduct& product);

    // One pending product per purchase, keyed by the id startPurchase returned.
    std::map<std::string, PendingPurchase> m_Pending;
    lang::Ptr<pf::AlertBox> m_RestoreAlert;
    lang::Ptr<Answers> m_Answers;
    lang::event::Event<void(const std::string&)> m_ConfirmEvent;
    lang::Ptr<lang::event::Link> m_ConfirmLink;
};

} // namespace payment
} // namespace bml
