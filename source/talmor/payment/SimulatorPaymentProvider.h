#pragma once
// bml::payment::SimulatorPaymentProvider ("Simulator"): a store without a store. Products
// are the catalog's with its names and prices; a purchase is confirmed or canceled by the
// user in an alert, a restore is one more alert. The alerts and the pending product are
// shared by every simulator provider. Main thread only.

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/pf/AlertBox.h"
#include "source/talmor/payment/PaymentProvider.h"

#include <string>

namespace bml
{
namespace payment
{

// It answers its own alerts. Its count is the provider's: the listener base is never held
// by a counted pointer.
class SimulatorPaymentProvider : public PaymentProvider, public pf::AlertBoxListener
{
public:
    void addReference() const { static_cast<const PaymentProvider*>(this)->addReference(); }
    void releaseReference() const { static_cast<const PaymentProvider*>(this)->releaseReference(); }
    lang::WeakBlock* acquireWeakBlock() const { return static_cast<const PaymentProvider*>(this)->acquireWeakBlock(); }

    explicit SimulatorPaymentProvider(CatalogService* catalog);
    // A confirmation text still on its way is not shown; an alert it left open answers
    // nobody, and a purchase this provider left open is dropped.
    ~SimulatorPaymentProvider() override;

    std::string getName() const override;
    // Asks the user; returns a new UUID (the transaction's id), or "" for an unlisted product
    // and while another purchase waits for its answer (one pending product at a time).
    std::string startPurchase(PaymentTransaction* transaction) override;
    void finishTransaction(PaymentTransaction*) override {}
    bool isRestoreManual() override { return true; }
    bool supportsFeature(int feature) override { return feature == 0; }
    bool isTransactionValid(PaymentTransaction*) override { return true; }

    void onAlertBoxButtonClicked(pf::AlertBox* box, int result) override;

    static constexpr const char* kAlertTitle = "Payment Simulator";

protected:
    void restorePurchases() override;
    void initializeProducts() override;

private:
    void showConfirmation(const std::string& text);
    // The pending purchase succeeded: no purchase id, the store product id as data.
    void confirmPurchase();

    lang::event::Event<void(const std::string&)> confirmEvent;
    lang::Ptr<lang::event::Link> confirmLink;
};

} // namespace payment
} // namespace bml
