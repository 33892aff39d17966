/*
 * Connects a level's request for an item to a reusable dialog and settles the result. ShowForLevel
 * looks up price and amount and asks the level to open the dialog; OpenForLevel finds the prefab
 * and OpenOffer ties a fresh ItemOffer to the dialog. The confirm button, the cancel button and
 * the dialog's closing all lead to that offer, and Finish lets only the first of them count. The
 * dialog and the offer point at each other until Finish clears the dialog's side.
 */
#include "game/screens/ItemPurchase.h"

#include "game/core/GameData.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/levels/LevelItemPurchase.h"
#include "game/levels/LevelManager.h"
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
// How far in front of the tagged camera the dialog is made.
constexpr float kDialogDistance = 5.0F;

// Binds by method name, so the names passed in ("Test", "OnConfirm", "OnCancel") must stay equal
// to the registered methods.
template <class D> D* Handler(System::Object* target, const char* method)
{
    return ScreenUtil::MethodDelegate<D>(target, method, 0);
}

// Makes the dialog from prefab on first need (in front of the tagged camera, hidden), then
// fills it with the offer and shows it.
void OpenOffer(LevelManager* level, ZozezEngine::GameObject* prefab, ItemPurchaseDialog*& dialog, int32_t itemId,
               int32_t first, int32_t second, int32_t amount, int32_t price, int32_t extra, System::Object* test,
               BoolHandler* onDone)
{
    auto* made = Managed::New<ItemOffer>();
    made->itemId = itemId;
    made->onDone = onDone;
    made->level = level;
    // The dialog is a reference to the caller's pointer: a living one is kept, and a new one is
    // handed back through it. Without a tagged camera the copy is made at the default Vector3.
    if (ZozezEngine::IsAlive(prefab) && !ZozezEngine::IsAlive(dialog))
    {
        ZozezEngine::Camera* camera = CameraUtil::FindTaggedCamera();
        const Vector3 at = ZozezEngine::IsAlive(camera) ? camera->get_transform()->get_position() +
                                                              camera->get_transform()->get_forward() * kDialogDistance
                                                        : Vector3();
        ZozezEngine::GameObject* copy = ZozezEngine::Object::Instantiate(prefab, at, ZozezEngine::Quaternion::get_identity());
        dialog = copy->GetComponent<ItemPurchaseDialog>();
        if (ZozezEngine::IsAlive(dialog))
            dialog->Hide();
    }
    if (!ZozezEngine::IsAlive(dialog))
        return;
    // An earlier offer still shown ends as cancelled.
    if (dialog->currentOffer != nullptr)
        dialog->currentOffer->OnCancel();
    dialog->currentOffer = made;
    made->dialog = dialog;
    // The values are filled in before Show, which reads price to build its text.
    dialog->extraValue = extra;
    dialog->valueA = first;
    dialog->valueB = second;
    dialog->price = price;
    dialog->SetCanConfirm(test != nullptr ? Handler<ConfirmTest>(test, "Test") : nullptr);
    dialog->amount = amount;
    dialog->SetItemName(ShopStore::ProductKey(itemId));
    dialog->Show();
    dialog->SetConfirmAction(Handler<PanelCallback>(made, "OnConfirm"));
    dialog->SetCancelAction(Handler<PanelCallback>(made, "OnCancel"));
    // The back key hides the dialog without the cancel button: that is a cancel too.
    dialog->add_Closed(Handler<PanelCallback>(made, "OnCancel"));
}

void OpenForLevel(LevelManager* level, int32_t itemId, int32_t first, int32_t second, int32_t amount, int32_t price,
                  int32_t extra, System::Object* test, BoolHandler* onDone)
{
    GameFlow* flow = GameFlow::get_Instance();
    GameData* data = ZozezEngine::IsAlive(flow) ? flow->get_GameData() : nullptr;
    // A local pointer is needed because the level's field is read through a cast; it is written
    // back below so the next offer finds the same dialog.
    ItemPurchaseDialog* dialog = Managed::As<ItemPurchaseDialog>(level->purchaseDialog);
    OpenOffer(level, data != nullptr ? data->itemPurchaseDialogPrefab : nullptr, dialog, itemId, first, second, amount,
              price, extra, test, onDone);
    if (ZozezEngine::IsAlive(dialog))
        level->purchaseDialog = dialog;
}

void ShowForLevel(LevelManager* level, int32_t itemId, int32_t first, int32_t second, int32_t extra, BoolHandler* onDone,
                  bool secondTest)
{
    // Ids outside the shop's products are dropped before price and amount are looked up, and
    // onDone is not called for them.
    if (!ShopStore::IsProduct(itemId))
        return;
    const int32_t price = AssetDataTable::GetPrice(itemId);
    const int32_t amount = AssetDataTable::GetAmount(itemId);
    System::Object* test = secondTest ? static_cast<System::Object*>(ItemAffordabilityB::New(price))
                                      : static_cast<System::Object*>(ItemAffordability::New(price));
    // Goes through the level rather than calling OpenForLevel directly; InstallItemPurchase
    // registers that function as the hook for opening.
    level->OpenPurchaseDialog(itemId, first, second, amount, price, extra, test, onDone);
}
} // namespace

void InstallItemPurchase()
{
    LevelItemPurchaseHooks hooks;
    hooks.show = ShowForLevel;
    hooks.open = OpenForLevel;
    InstallLevelItemPurchase(std::move(hooks));
}

ItemAffordability* ItemAffordability::New(int32_t price)
{
    auto* test = Managed::New<ItemAffordability>();
    test->price = price;
    return test;
}

// Asks anew at each call, so the answer follows the player's currency while the price stays the
// one given to New.
bool ItemAffordability::Test()
{
    return CurrencyPurchase::CanAfford(price);
}

ItemAffordabilityB* ItemAffordabilityB::New(int32_t price)
{
    auto* test = Managed::New<ItemAffordabilityB>();
    test->price = price;
    return test;
}

bool ItemAffordabilityB::Test()
{
    return CurrencyPurchase::CanAfford(price);
}

void ItemPurchaseDialog::Show()
{
    std::string text = ShopNames::kPriceFormat;
    // kPriceFormat must contain "{0}", since replace throws when find returns npos. A price of 250
    // puts "250" in its place; 0 or a negative price puts "-" there.
    text.replace(text.find("{0}"), 3, price >= 1 ? std::to_string(price) : std::string("-"));
    SetPriceText(Managed::NewString(text.c_str()));
    DialogWidget::Show();
    CurrencyCounter::ShowAt(get_transform(), 2, false);
}

void ItemPurchaseDialog::CancelOffer()
{
    // The action is read before Hide, so the one raised is the one set when the button was
    // pressed. If hiding has already cancelled the offer through Closed, the second OnCancel ends
    // at the finished flag.
    PanelCallback* action = cancelAction;
    Hide();
    HudEvents::RaisePlain(action);
}

void ItemOffer::Finish(bool bought)
{
    if (finished)
        return;
    // Set before anything else runs, so a cancel arriving from within the notification or from
    // hiding the dialog cannot report the offer a second time.
    finished = true;
    if (ZozezEngine::IsAlive(dialog))
    {
        dialog->remove_Closed(Handler<PanelCallback>(this, "OnCancel"));
        // The dialog may already carry another offer, which must not be cleared here.
        if (dialog->currentOffer == this)
            dialog->currentOffer = nullptr;
    }
    if (onDone != nullptr)
    {
        // The delegate takes its argument by address, so the array holds a pointer to the local
        // bool.
        void* args[] = {&bought};
        Managed::InvokeDelegate(onDone, args);
    }
}

void ItemOffer::OnConfirm()
{
    if (finished || !ZozezEngine::IsAlive(dialog))
        return;
    const int32_t price = dialog->price;
    // The spend is tried only when the price is affordable, and its own result decides: the item
    // is granted only after the currency has been taken. On refusal the offer stays open and can
    // be confirmed again.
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
    // Finishing with true comes before Hide because Hide may raise Closed; by then the handler is
    // removed and the finished flag is set, so a purchase is not reported as a cancel.
    Finish(true);
    shown->Hide();
}

void ItemOffer::OnCancel()
{
    Finish(false);
}
