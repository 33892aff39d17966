/*
 * Polls a purchase run from Update and ends it through Finish, while the manager's callbacks move
 * the purchase along in between. Update creates and starts the manager, OnAvailable asks for the
 * product list, and OnProducts places the purchase. OnDelivered and OnFailed record the outcome
 * that Settled reads on a later Update. Settling is tested before the deadline, so a run that
 * settles on its last frame still counts as done.
 */
#include "game/Startup/PurchaseCheck.h"

#include "game/Startup/GameLog.h"
#include "game/cloud/CloudDelegates.h"
#include "game/cloud/CloudServices.h"
#include "managed/engine/Application.h"
#include "platform/runtime/Strings.h"

#include <string>

void PurchaseCheck::Update()
{
    if (m_Done)
        return;
    if (m_Watch == nullptr)
        m_Watch = System::Diagnostics::Stopwatch::StartNew();
    if (m_Purchases != nullptr && Settled())
    {
        Finish("PurchaseCheck: done " + std::to_string(m_Deliveries));
        return;
    }
    // The watch starts on the first Update, so the limit also covers the wait for the services. An
    // m_Seconds of 2.5 gives 2500 ms.
    if (m_Watch->get_ElapsedMilliseconds() >= static_cast<int64_t>(m_Seconds * 1000.0F))
    {
        Finish("PurchaseCheck: gave up " + std::to_string(m_Deliveries));
        return;
    }
    if (m_Purchases == nullptr)
    {
        if (!CloudServices::get_IsReady() || CloudServices::get_State() != CloudServices::kStateOnline)
            return;
        m_Purchases = PurchaseManager::New();
        // The handlers are bound before Initialize so that a report raised during it already finds
        // them.
        m_Purchases->VoucherFilter = CloudDelegates::Bind<PurchaseVoucherFilter>(this, "Accept", 1);
        m_Purchases->VoucherDelivered = CloudDelegates::Bind<PurchaseTextEvent>(this, "OnDelivered", 1);
        m_Purchases->RequestFailed = CloudDelegates::Bind<PurchaseTextEvent>(this, "OnFailed", 1);
        m_Purchases->AvailabilityChanged = CloudDelegates::Bind<PurchaseBoolEvent>(this, "OnAvailable", 1);
        m_Purchases->ProductsReceived = CloudDelegates::Bind<PurchaseProductsEvent>(this, "OnProducts", 1);
        m_Purchases->Initialize();
        return;
    }
    // A part in consumption keeps Settled false, so the "done" exit above cannot be taken before
    // this one.
    if (m_QuitWhileConsuming && m_Purchases->consuming->get_Count() > 0)
        Finish("PurchaseCheck: quitting while consuming");
}

bool PurchaseCheck::Settled() const
{
    const PurchaseManager& purchases = *m_Purchases;
    if (!purchases.availabilityReported || purchases.initializing || purchases.walletPending || purchases.walletStale)
        return false;
    if (purchases.consuming->get_Count() > 0 || (purchases.recovered != nullptr && purchases.recovered->get_Count() > 0))
        return false;
    // With purchasing unavailable or no product named there is nothing to wait for; otherwise a
    // delivery or a failure must arrive first.
    const bool buying = purchases.available && m_Product != nullptr && m_Product->Length() > 0;
    return !buying || m_Deliveries > 0 || m_Failed;
}

bool PurchaseCheck::Accept(System::String*)
{
    return true;
}

void PurchaseCheck::OnAvailable(bool available)
{
    GameLog(std::string("PurchaseCheck: available ") + (available ? "true" : "false"));
    if (!available || m_Bought || m_Product == nullptr || m_Product->Length() == 0)
        return;
    m_Purchases->RequestProducts(nullptr);
}

void PurchaseCheck::OnProducts(PurchaseEvents::ProductList* products)
{
    // Testing m_Bought in the loop condition stops at the first match, so a repeated entry or a
    // second product answer cannot buy twice.
    for (int32_t i = 0; !m_Bought && products != nullptr && i < products->get_Count(); ++i)
        if (Managed::StringEquals(products->get_Item(i)->Id, m_Product))
        {
            m_Bought = true;
            m_Purchases->Buy(m_Product);
        }
}

void PurchaseCheck::OnDelivered(System::String* productId)
{
    ++m_Deliveries;
    GameLog("PurchaseCheck: delivered " + Managed::ToUtf8(productId));
}

void PurchaseCheck::OnFailed(System::String* message)
{
    m_Failed = true;
    GameLog("PurchaseCheck: failed " + Managed::ToUtf8(message));
}

void PurchaseCheck::Finish(const std::string& line)
{
    // Updates that still run after Quit return at once because of this flag, so the closing line
    // is logged once.
    m_Done = true;
    GameLog(line);
    ZozezEngine::Application::Quit();
}
