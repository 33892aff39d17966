#pragma once
// PurchaseCheck: a start-up script that drives the purchase provider in the player. Once the
// services have logged in it makes a PurchaseManager that accepts every voucher and starts
// it; when purchasing is available it asks for the products and buys m_Product once it is
// listed. Each delivered voucher logs "PurchaseCheck: delivered <product>". With
// m_QuitWhileConsuming it quits as soon as a consumption is in flight (a run that ends
// mid-purchase); otherwise it quits once the provider has settled (its first wallet sweep
// answered, nothing consuming or left over from an earlier run, and m_Product delivered or
// refused), logging "PurchaseCheck: done <deliveries>", or after m_Seconds of real time at
// the latest, logging "PurchaseCheck: gave up <deliveries>". Main thread.

#include "game/cloud/PurchaseManager.h"
#include "managed/engine/MonoBehaviour.h"
#include "platform/runtime/Stopwatch.h"

#include <string>

class PurchaseCheck : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PurchaseCheck, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(System::String*, m_Product);
    ZZ_FIELD(bool, m_QuitWhileConsuming);
    ZZ_FIELD(float, m_Seconds);
    ZZ_PRIVATE_FIELD(System::Diagnostics::Stopwatch*, m_Watch);
    ZZ_PRIVATE_FIELD(PurchaseManager*, m_Purchases);
    ZZ_PRIVATE_FIELD(bool, m_Bought);
    ZZ_PRIVATE_FIELD(bool, m_Done);
    ZZ_PRIVATE_FIELD(int32_t, m_Deliveries);
    ZZ_PRIVATE_FIELD(bool, m_Failed);

    void Update();
    ZZ_METHOD(Update);

    bool Accept(System::String* productId);
    ZZ_METHOD(Accept);
    void OnAvailable(bool available);
    ZZ_METHOD(OnAvailable);
    void OnProducts(PurchaseEvents::ProductList* products);
    ZZ_METHOD(OnProducts);
    void OnDelivered(System::String* productId);
    ZZ_METHOD(OnDelivered);
    void OnFailed(System::String* message);
    ZZ_METHOD(OnFailed);

private:
    bool Settled() const;
    void Finish(const std::string& line);
};
