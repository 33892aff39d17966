#include "game/screens/ItemPurchase.h"

#include "game/flow/GameProgress.h"
#include "game/hud/PlatformInfo.h"
#include "game/screens/CurrencyCounter.h"
#include "game/screens/CurrencyPurchase.h"
#include "game/screens/ScreenUtil.h"
#include "game/screens/ShopNames.h"
#include "game/screens/ShopStore.h"
#include "game/services/Services.h"
#include "platform/runtime/Strings.h"

#include <string>

using ZozezEngine::Vector3;

namespace
{
template <class D> D* Handler(System::Object* target, const char* method)
{
    return ScreenUtil::MethodDelegate<D>(target, method, 0);
}
} // namespace

ItemAffordability* ItemAffordability::New(int32_t price)
{
    auto* test = Managed::New<ItemAffordability>();
    test->price = price;
    return test;
}

bool ItemAffordability::Test()
{
    return CurrencyPurchase::CanAfford(price);
}

void ItemPurchaseDialog::ShowOffer()
{
    std::string text = ShopNames::kPriceFormat;
    text.replace(text.find("{0}"), 3, price >= 1 ? std::to_string(price) : std::string("-"));
    SetPriceText(Managed::NewString(text.c_str()));
    Show();
    CurrencyCounter::ShowAt(get_transform(), 2, false);
}

void ItemPurchaseDialog::CancelOffer()
{
    PanelCallback* action = cancelAction;
    Hide();
    HudEvents::RaisePlain(action);
}

void ItemOffer::Finish(bool bought)
{
    if (finished)
        return;
    finished = true;
    if (ZozezEngine::IsAlive(dialog))
        dialog->remove_Closed(Handler<PanelCallback>(this, "OnCancel"));
    if (onDone != nullptr)
    {
        void* args[] = {&bought};
        Managed::InvokeDelegate(onDone, args);
    }
}

void ItemOffer::OnConfirm()
{
    if (finished || !ZozezEngine::IsAlive(dialog))
        return;
    const int32_t price = dialog->price;
    if (!CurrencyPurchase::CanAfford(price) || !GameProgress::SpendCurrency(price))
    {
        // Not for sale or too dear: the dialog stays with its disabled look.
        dialog->Refresh();
        return;
    }
    ShopStore::Grant(itemId, dialog->amount);
    if (EventManager* hub = EventManager::get_Instance(); ZozezEngine::IsAlive(hub))
        hub->RaiseScreenEvent(itemId);
    CurrencyPurchase::PlayPurchaseSound();
    ItemPurchaseDialog* shown = dialog;
    Finish(true);
    shown->Hide();
}

void ItemOffer::OnCancel()
{
    Finish(false);
}

void ItemPurchasePrompt::ShowItemPurchase(int32_t itemId, int32_t first, int32_t second, int32_t extra,
                                          BoolHandler* onDone)
{
    if (!ShopStore::IsProduct(itemId))
        return;
    const int32_t price = ShopStore::GetPrice(itemId);
    const int32_t amount = ShopStore::GetAmount(itemId);
    OpenPurchaseDialog(itemId, first, second, amount, price, extra, ItemAffordability::New(price), onDone);
}

void ItemPurchasePrompt::OpenPurchaseDialog(int32_t itemId, int32_t first, int32_t second, int32_t amount,
                                            int32_t price, int32_t extra, ItemAffordability* test, BoolHandler* onDone)
{
    auto* made = Managed::New<ItemOffer>();
    made->itemId = itemId;
    made->onDone = onDone;
    if (ZozezEngine::IsAlive(purchaseDialogPrefab) && !ZozezEngine::IsAlive(purchaseDialog))
    {
        ZozezEngine::Camera* camera = CameraUtil::FindTaggedCamera();
        const Vector3 at = ZozezEngine::IsAlive(camera) ? camera->get_transform()->get_position() +
                                                              camera->get_transform()->get_forward() * kDialogDistance
                                                        : Vector3();
        ZozezEngine::GameObject* copy =
            ZozezEngine::Object::Instantiate(purchaseDialogPrefab, at, ZozezEngine::Quaternion::get_identity());
        purchaseDialog = copy->GetComponent<ItemPurchaseDialog>();
        if (ZozezEngine::IsAlive(purchaseDialog))
            purchaseDialog->Hide();
    }
    if (!ZozezEngine::IsAlive(purchaseDialog))
        return;
    // An earlier offer still shown ends as cancelled.
    if (offer != nullptr)
        offer->OnCancel();
    offer = made;
    made->dialog = purchaseDialog;
    purchaseDialog->extraValue = extra;
    purchaseDialog->valueA = first;
    purchaseDialog->valueB = second;
    purchaseDialog->price = price;
    purchaseDialog->SetCanConfirm(Handler<ConfirmTest>(test, "Test"));
    purchaseDialog->amount = amount;
    purchaseDialog->SetConfirmAction(Handler<PanelCallback>(made, "OnConfirm"));
    purchaseDialog->SetCancelAction(Handler<PanelCallback>(made, "OnCancel"));
    // The back key hides the dialog without the cancel button: that is a cancel too.
    purchaseDialog->add_Closed(Handler<PanelCallback>(made, "OnCancel"));
    purchaseDialog->SetItemName(ShopStore::ProductKey(itemId));
    purchaseDialog->ShowOffer();
}
