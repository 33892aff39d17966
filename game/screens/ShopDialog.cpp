/*
 * Runs the shop: a dialog of side-by-side product pages, a separate pop-up with its own product
 * buttons, and the small components that open the shop or follow a product's ownership. Both sets
 * of buttons are drawn by SetUpButton from the text PriceText returns, and a press comes back by
 * name to OnProductPressed, which buys, asks for confirmation or requests the product list. Store
 * events then lead to the refresh methods, which redraw buttons and counters from the current
 * store state. Subscriptions are taken when the dialog is enabled and given back when it is
 * disabled, with flags that keep each from being taken twice. Awake must come before Start,
 * because Start hangs the status widget on the pop-up that Awake makes.
 */
#include "game/screens/ShopDialog.h"

#include "game/cloud/CloudServices.h"
#include "game/cloud/DataCatalog.h"
#include "game/flow/ConfigData.h"
#include "game/flow/GameProgress.h"
#include "game/hud/InputLock.h"
#include "game/hud/PlatformInfo.h"
#include "game/hud/SharedEvents.h"
#include "game/levels/LevelManager.h"
#include "game/meshes/widgets/ModalPanel.h"
#include "game/meshes/widgets/WidgetState.h"
#include "game/savedata/MethodBinding.h"
#include "game/screens/CurrencyCounter.h"
#include "game/screens/CurrencyPurchase.h"
#include "game/core/GameData.h"
#include "game/flow/GameFlow.h"
#include "game/hud/PriceTagWidget.h"
#include "game/screens/MenuButtons.h"
#include "game/screens/ProgressLabels.h"
#include "game/screens/ScreenUtil.h"
#include "game/screens/ShopNames.h"
#include "game/screens/ShopStore.h"
#include "game/screens/TextIconLabel.h"
#include "game/services/TextTable.h"
#include "game/services/TransformUtil.h"
#include "game/services/UiManager.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Renderer.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Strings.h"

#include <limits>
#include <string>
#include <vector>

using ZozezEngine::GameObject;
using ZozezEngine::Transform;
using ZozezEngine::Vector3;

namespace
{
System::String* Text(const std::string& text)
{
    return Managed::NewString(text.c_str());
}

// A hub that is no longer alive is turned into a plain null, so callers need only a pointer test.
UiManager* Hub()
{
    UiManager* hub = UiManager::get_Current();
    return ZozezEngine::IsAlive(hub) ? hub : nullptr;
}

// Every component of type T at or below the transform, depth first.
template <class T> void Collect(Transform* root, std::vector<T*>& out)
{
    // Inactive children are searched as well, unlike in CollectShown, so buttons on a hidden
    // branch are still found and set up.
    if (root == nullptr || !ZozezEngine::IsAlive(root))
        return;
    if (T* found = root->get_gameObject()->GetComponent<T>(); ZozezEngine::IsAlive(found))
        out.push_back(found);
    for (int32_t i = 0; i < root->get_childCount(); ++i)
        Collect(root->GetChild(i), out);
}

// The engine's component search over a button: the button itself, then its active
// descendants, depth first (hidden markers are not found).
template <class T> void CollectShown(Transform* root, std::vector<T*>& out)
{
    if (T* found = root->get_gameObject()->GetComponent<T>(); ZozezEngine::IsAlive(found))
        out.push_back(found);
    // The root's own active state is not tested. An inactive child cuts off its whole branch,
    // including active objects below it.
    for (int32_t i = 0; i < root->get_childCount(); ++i)
        if (Transform* child = root->GetChild(i); ZozezEngine::IsAlive(child) && child->get_gameObject()->get_activeSelf())
            CollectShown(child, out);
}

template <class D> D* Handler(System::Object* target, const char* method, int arguments)
{
    return ScreenUtil::MethodDelegate<D>(target, method, arguments);
}

void SetSortingLayer(GameObject* marker, ZozezEngine::Renderer* source)
{
    std::vector<ZozezEngine::Renderer*> renderers;
    // The marker can be built of several renderers, and each takes the layer of the button's
    // renderer so that the marker is sorted together with the button.
    Collect(marker->get_transform(), renderers);
    for (ZozezEngine::Renderer* r : renderers)
        r->set_sortingLayerID(source->get_sortingLayerID());
}

// The badges of a configuration section: "<word>/<page...>" = a defined kind.
ShopDialog::BadgeList* ReadBadges(ShopDialog::TextTable* section)
{
    ShopDialog::BadgeList* list = ShopDialog::BadgeList::New();
    // The answer is an empty list and not null, because BuildBadges asks the list for its count
    // without a test.
    if (section == nullptr)
        return list;
    section->ForEach([&](System::String* entryKey, System::String* entryValue) {
        const std::string key = entryKey != nullptr ? Managed::ToUtf8(entryKey) : std::string();
        std::vector<std::string> parts;
        for (size_t start = 0;;)
        {
            // Splits the key at each slash. A key of the badge word, "a" and "b" gives three
            // parts, and the page becomes "a", the page separator, "b". A key without a slash
            // gives one part and is skipped below.
            const size_t slash = key.find('/', start);
            parts.push_back(key.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
            if (slash == std::string::npos)
                break;
            start = slash + 1;
        }
        if (parts.size() < 2 || parts[0] != ShopNames::kBadgeWord)
            return;
        // The platform's int reading: a sign and white space around the digits are allowed.
        int32_t kind = -1;
        // AddTabBadge tests the kind only against its upper end before using it as an index, so a
        // negative one has to be dropped here.
        if (entryValue == nullptr || !System::Int32::TryParse(entryValue, kind) || kind < 0 ||
            kind >= ShopNames::kBadgeKindCount)
            return;
        std::string page = parts[1];
        for (size_t i = 2; i < parts.size(); ++i)
            page += ShopNames::kBadgePageSeparator + parts[i];
        auto* badge = Managed::New<ShopBadge>();
        badge->kind = kind;
        badge->page = Text(page);
        list->Add(badge);
    });
    return list;
}
} // namespace

// --- badges and prices --------------------------------------------------------------------


System::String* ShopDialog::PriceText(int32_t productId)
{
    // A null result means that there is no price to show at present, which SetUpButton marks on
    // the button and OnProductPressed answers by requesting the list. Items for currency take
    // their price from the asset data, others from the store's product list.
    if (UiManager::IsPricedInCurrency(productId))
    {
        const int32_t price = AssetDataTable::GetPrice(productId);
        // A negative price and the largest int both count as no price. A price of 0 passes and is
        // shown as 0.
        if (price < 0 || price == std::numeric_limits<int32_t>::max())
            return nullptr;
        std::string text = ShopNames::kPriceFormat;
        // The format must contain "{0}": if find fails, replace throws std::out_of_range. Only the
        // first "{0}" is filled, so a price of 250 puts "250" in its place.
        text.replace(text.find("{0}"), 3, std::to_string(price));
        return Text(text);
    }
    auto* products = Managed::As<ShopStore::ProductList>(UiManager::get_Products());
    if (products == nullptr)
        return nullptr;
    // The product's key is the text table's text of its id.
    System::String* key = ::TextTable::GetText(productId);
    // Without a key nothing in the product list can be matched, so the search is not started.
    if (Managed::GetStringLength(key) == 0)
        return nullptr;
    // The first product whose Id equals the key decides. If its price text is empty the result is
    // null, and later entries are not tried.
    for (int32_t i = 0; i < products->get_Count(); ++i)
        if (PurchaseProduct* product = products->get_Item(i); product != nullptr && Managed::StringEquals(product->Id, key))
            return Managed::GetStringLength(product->TextB) > 0 ? product->TextB : nullptr;
    return nullptr;
}

bool ShopDialog::CanAfford(int32_t price)
{
    return CurrencyPurchase::CanAfford(price);
}

bool ShopDialog::CanAffordB(int32_t price)
{
    return CurrencyPurchase::CanAfford(price);
}

bool ShopDialog::SameProduct(PurchaseProduct* a, PurchaseProduct* b)
{
    // Two null products do not count as the same product.
    return a != nullptr && b != nullptr && Managed::StringEquals(a->Id, b->Id);
}

// --- life cycle ---------------------------------------------------------------------------

void ShopDialog::Awake()
{
    if (!ZozezEngine::IsAlive(scroller))
        scroller = get_gameObject()->GetComponent<PageScroller>();
    if (ZozezEngine::IsAlive(scroller))
    {
        if (pages == nullptr)
            Managed::RaiseNullReference("ShopDialog: no pages");
        // The page count and the handler are in place before GoToPage runs below, so the restored
        // page is checked against the real count and a page change raised by that move reaches
        // OnPageChanged.
        scroller->set_PageCount(pages->m_Length);
        scroller->add_PageChanged(PageScroller::MakeHandler(this, "OnPageChanged"));
        if (scroller->content == nullptr)
            scroller->content = get_transform();
        if (!ZozezEngine::IsAlive(scroller->viewCamera))
            scroller->viewCamera = CameraUtil::FindTaggedCamera();
        // Without a camera the page is chosen but the content stays where it is.
        scroller->GoToPage(GameProgress::GetInt(Text(ShopNames::kLastPageKey), 0, ProgressTarget::Local, nullptr));
    }
    // A pop-up that is already set is kept, so the template is copied at most once.
    if (!ZozezEngine::IsAlive(popup) && ZozezEngine::IsAlive(popupTemplate))
    {
        GameObject* copy = ZozezEngine::Object::Instantiate(popupTemplate);
        // The copy goes under the event manager and not under the dialog, so the pop-up can be
        // shown while the dialog itself is inactive.
        if (EventManager* hub = EventManager::get_Instance(); ZozezEngine::IsAlive(hub))
            copy->get_transform()->set_parent(hub->get_transform());
        copy->set_name(popupTemplate->get_name());
        popup = copy->GetComponent<ShopProductPopup>();
        if (ZozezEngine::IsAlive(popup))
            popup->Init(this);
        copy->SetActive(false);
    }
    // The templates only serve as patterns for copies, so they are hidden. AddTabBadge therefore
    // has to switch its copies on.
    for (int32_t i = 0; badgeTemplates != nullptr && i < badgeTemplates->m_Length; ++i)
        ScreenUtil::SetActive((*badgeTemplates)[i], false);
}

void ShopDialog::Start()
{
    storeNotice = ScreenUtil::Child(get_gameObject(), kStoreNotice) != nullptr
                      ? ScreenUtil::Child(get_gameObject(), kStoreNotice)->get_gameObject()
                      : nullptr;
    if (!UiManager::IsStoreAvailable())
        ScreenUtil::SetActive(storeNotice, false);
    GameFlow* flow = GameFlow::get_Instance();
    GameData* data = ZozezEngine::IsAlive(flow) ? flow->get_GameData() : nullptr;
    if (data != nullptr)
    {
        if (!ZozezEngine::IsAlive(data->statusWidgetPrefab))
            Managed::RaiseNullReference("ShopDialog: the game data has no status widget");
        GameObject* copy = ZozezEngine::Object::Instantiate(data->statusWidgetPrefab);
        statusWidget = copy->GetComponent<StatusWidget>();
        if (!ZozezEngine::IsAlive(statusWidget))
            Managed::RaiseNullReference("ShopDialog: the status widget has no StatusWidget");
        // The widget hangs on the pop-up where there is one. The parent is set before the local
        // position, because that position is measured from the parent.
        Transform* parent = ZozezEngine::IsAlive(popup) ? popup->get_transform() : get_transform();
        copy->get_transform()->set_parent(parent);
        copy->get_transform()->set_localPosition(Vector3(0.0F, 0.0F, -2.0F));
        statusWidget->Hide();
    }
    // From here on OnEnable subscribes to the store by itself. The first time it leaves that to
    // this method, which first finishes the status widget, the camera and the page layout.
    started = true;
    uiCamera = CameraUtil::FindTaggedCamera();
    LayOutPages();
    if (!ZozezEngine::IsAlive(infoPanel) || !ZozezEngine::IsAlive(uiCamera))
        Managed::RaiseNullReference("ShopDialog: no information panel or interface camera");
    // Puts the panel 5 units along the camera's view: a camera at z -10 that looks along +z gives
    // z -5.
    infoPanel->get_transform()->set_position(uiCamera->get_transform()->get_position() +
                                             uiCamera->get_transform()->get_forward() * 5.0F);
    SubscribeStoreEvents();
}

void ShopDialog::LayOutPages()
{
    if (!ZozezEngine::IsAlive(uiCamera) || pages == nullptr)
        return;
    // A height of at least 1 keeps the division below from dividing by zero.
    const float h = float(std::max(ZozezEngine::Screen::get_height(), 1));
    // The width of the camera's view in world units, so neighbouring pages are exactly one screen
    // apart. With an orthographic size of 5 on a 1920 by 1080 screen it is about 17.78, which puts
    // page 2 at x 35.56.
    const float width = 2.0F * uiCamera->get_orthographicSize() * float(ZozezEngine::Screen::get_width()) / h;
    for (int32_t i = 0; i < pages->m_Length; ++i)
    {
        GameObject* page = (*pages)[i];
        // A missing page keeps its place in the row: the pages after it are still placed by their
        // own index, which is also the index the scroller uses.
        if (!ZozezEngine::IsAlive(page))
            continue;
        Vector3 p = page->get_transform()->get_localPosition();
        p.x = width * float(i);
        page->get_transform()->set_localPosition(p);
        page->SetActive(true);
    }
}

void ShopDialog::SubscribeStoreEvents()
{
    UiManager* hub = Hub();
    // The flag lets Start and later enables share this method without adding the handlers twice.
    // Without a hub it stays off, and the next call tries again.
    if (!productEventsSubscribed && hub != nullptr)
    {
        hub->add_ProductListEvent(Handler<ActionHandler>(this, "OnProductsChanged", 0));
        // The prices of items bought with currency come with the price data.
        DataCatalog::add_Loaded(Handler<CloudServicesEvent>(this, "OnProductsChanged", 0));
        productEventsSubscribed = true;
        storeEventsSubscribed = true;
    }
    // The list is requested only if there is none and no fetch is under way.
    if (hub != nullptr && UiManager::get_Products() == nullptr &&
        UiManager::get_ProductState() != ShopStore::kProductsFetching)
        hub->RequestProducts();
    // With `all` set every button is set up, even while there is no current store, so none keeps
    // the look it had in the prefab.
    RefreshProducts(0, true);
    RefreshCounters();
}

void ShopDialog::SubscribeScreenEvents(bool subscribe)
{
    UiManager* hub = Hub();
    // A call that would not change the state is ignored, so each handler is added once and removed
    // once.
    if (hub == nullptr || subscribe == screenEventsSubscribed)
        return;
    screenEventsSubscribed = subscribe;
    // The open dialog hears what a press hears, and the second service's inventory.
    SubscribeStoreHandlers(subscribe);
    ActionHandler* secondService = Handler<ActionHandler>(this, "OnSecondServiceReady", 0);
    if (subscribe)
        hub->add_InventoryEvent(secondService);
    else
        hub->remove_InventoryEvent(secondService);
}

// What a product press needs to hear: the purchase's end (two handlers on the screen event),
// a failure, the store's availability and the delivery that ends a store purchase (the
// screen event also carries keys, so it never takes the busy overlay away). Taken once, by
// the first press or by the enabled dialog, and given back when the dialog is disabled.
void ShopDialog::SubscribeStoreHandlers(bool subscribe)
{
    // Both SubscribeScreenEvents and a press from the pop-up come through here, and this test
    // keeps the second of them from adding the handlers again.
    if (subscribe == storeHandlersSubscribed)
        return;
    UiManager* hub = Hub();
    if (hub == nullptr)
    {
        // A hub gone first has taken its events along.
        if (!subscribe)
            storeHandlersSubscribed = false;
        return;
    }
    storeHandlersSubscribed = subscribe;
    // The handlers are made afresh on each call. Removal therefore depends on a new handler with
    // the same target and method name counting as equal to the one added, so the names here must
    // not differ between the two branches.
    IntCodeHandler* result = HudEvents::Make<IntCodeHandler>(this, "OnPurchaseResult");
    IntCodeHandler* secondResult = HudEvents::Make<IntCodeHandler>(this, "OnSecondServiceResult");
    ActionHandler* failed = Handler<ActionHandler>(this, "OnStoreFailed", 0);
    BoolHandler* availability = HudEvents::Make<BoolHandler>(this, "OnStoreAvailability");
    IntCodeHandler* delivered = HudEvents::Make<IntCodeHandler>(this, "OnItemDelivered");
    if (subscribe)
    {
        hub->add_ScreenEvent(result);
        hub->add_ScreenEvent(secondResult);
        hub->add_PlainEvent(failed);
        hub->add_StoreAvailabilityEvent(availability);
        hub->add_ItemEvent(delivered);
    }
    else
    {
        hub->remove_ScreenEvent(result);
        hub->remove_ScreenEvent(secondResult);
        hub->remove_PlainEvent(failed);
        hub->remove_StoreAvailabilityEvent(availability);
        hub->remove_ItemEvent(delivered);
    }
}

void ShopDialog::OnEnable()
{
    // Before Start has run, the status widget and the layout are not ready, so the first
    // subscription is left to Start.
    if (started)
        SubscribeStoreEvents();
    SubscribeScreenEvents(true);
    SharedEvents::add_First(HudEvents::Make<IntCodeHandler>(this, "OnBackKey"));
    SharedEvents::Subscribe(this);
    uiCamera = CameraUtil::FindTaggedCamera();
    // If the child is not found, the notice found earlier is kept.
    if (Transform* notice = ScreenUtil::Child(get_gameObject(), kStoreNotice))
        storeNotice = notice->get_gameObject();
    ShowPage();
    CurrencyCounter::ShowAt(get_transform(), 2, true);
    if (CurrencyCounter* counter = CurrencyCounter::Instance; ZozezEngine::IsAlive(counter))
        counter->SetVisible(false);
    // The badge settings are read again on each enable. Badges already on a tab are found by name
    // and shown again, so enabling repeatedly does not pile up copies.
    BuildBadges();
}

void ShopDialog::OnDisable()
{
    // Awake reads this value back to reopen the shop on the page that was left.
    if (ZozezEngine::IsAlive(scroller))
        GameProgress::SetInt(Text(ShopNames::kLastPageKey), scroller->get_CurrentPage(), ProgressTarget::Local);
    if (productEventsSubscribed)
    {
        // The price data's event is class-wide: removed even when the hub has gone first.
        DataCatalog::remove_Loaded(Handler<CloudServicesEvent>(this, "OnProductsChanged", 0));
        if (UiManager* hub = Hub())
            hub->remove_ProductListEvent(Handler<ActionHandler>(this, "OnProductsChanged", 0));
    }
    productEventsSubscribed = false;
    // This also gives back handlers that a pop-up press took. It turns the handlers' flag off, so
    // the same call inside SubscribeScreenEvents below does nothing.
    SubscribeStoreHandlers(false);
    storeEventsSubscribed = false;
    SubscribeScreenEvents(false);
    SharedEvents::remove_First(HudEvents::Make<IntCodeHandler>(this, "OnBackKey"));
    SharedEvents::Unsubscribe(this);
}

// --- opening and closing ------------------------------------------------------------------

void ShopDialog::ShowPage()
{
    ScreenUtil::SetActive(storeNotice, false);
    if (CurrencyCounter* counter = CurrencyCounter::Instance; ZozezEngine::IsAlive(counter))
        counter->get_gameObject()->SetActive(true);
}

void ShopDialog::Open(PanelCallback* callback, System::String* pageName)
{
    if (UiManager* hub = Hub())
        hub->MoveToCamera();
    // The template's name asks for the pop-up instead of a page. The dialog is then not activated,
    // and the callback goes to the pop-up alone. If the pop-up is already showing, this branch is
    // skipped.
    if (ZozezEngine::IsAlive(popupTemplate) && ZozezEngine::IsAlive(popup) && pageName != nullptr &&
        Managed::StringEquals(popupTemplate->get_name(), pageName) && !popup->get_gameObject()->get_activeInHierarchy())
    {
        // The pop-up is placed kPopupDepth in front of the dialog's local position, along negative
        // z.
        popup->get_transform()->set_localPosition(get_transform()->get_localPosition() -
                                                  Vector3::get_forward() * kPopupDepth);
        popup->Open(callback);
        ShowPage();
        return;
    }
    // The callback is added to those already waiting and does not replace them: two Open calls
    // before a Close mean that both callers are told.
    closedCallback = Managed::Cast<PanelCallback>(Managed::CombineDelegates(closedCallback, callback));
    get_gameObject()->SetActive(true);
    // The layout is worked out on each opening, since the screen size may have changed. It comes
    // after the activation because OnEnable looks up the camera it needs.
    LayOutPages();
    if (pageName == nullptr || Managed::GetStringLength(pageName) == 0)
    {
        ShowPage();
        return;
    }
    // The first page with that name wins. A name that fits no page leaves the scroller where it
    // is.
    for (int32_t i = 0; pages != nullptr && i < pages->m_Length; ++i)
        if (GameObject* page = (*pages)[i]; ZozezEngine::IsAlive(page) && Managed::StringEquals(page->get_name(), pageName))
        {
            if (ZozezEngine::IsAlive(scroller))
                scroller->GoToPage(i);
            ShowPage();
            return;
        }
}

void ShopDialog::Close()
{
    if (CurrencyCounter* counter = CurrencyCounter::Instance; ZozezEngine::IsAlive(counter))
        counter->SetVisible(false);
    get_gameObject()->SetActive(false);
    // The field is emptied before the callback is raised, so a callback that opens the shop again
    // can store a new one without losing it or being called twice.
    PanelCallback* callback = closedCallback;
    closedCallback = nullptr;
    HudEvents::RaisePlain(callback);
}

void ShopDialog::HideBusyOverlay()
{
    ScreenUtil::SetActive(busyOverlay, false);
}

void ShopDialog::ShowBusyOverlay()
{
    if (!ZozezEngine::IsAlive(busyOverlay))
        return;
    // Beside the dialog and not below it, the overlay can also show for a press from the pop-up
    // while the dialog is inactive.
    busyOverlay->get_transform()->set_parent(get_transform()->get_parent());
    busyOverlay->SetActive(true);
}

void ShopDialog::OnBackKey(int32_t key)
{
    // While the busy overlay is up the key is ignored, so it cannot close the dialog in the middle
    // of a purchase.
    if (key == 27 && !(ZozezEngine::IsAlive(busyOverlay) && busyOverlay->get_activeSelf()))
        Close();
}

GameObject* ShopDialog::TabOf(GameObject* root, const char* prefix, System::String* page)
{
    if (!ZozezEngine::IsAlive(root) || page == nullptr)
        return nullptr;
    // The tab is looked up by the prefix joined to the page's name, at any depth, so renaming a
    // page means renaming its tab as well.
    Transform* tab = TransformUtil::FindDescendant(root->get_transform(),
                                                   Managed::ConcatStrings(Text(prefix), page));
    return tab != nullptr && ZozezEngine::IsAlive(tab) ? tab->get_gameObject() : nullptr;
}

void ShopDialog::OnPageChanged(int32_t, int32_t to)
{
    // Page and tab must both exist: a bad index or a page without a tab is raised as an error and
    // not skipped.
    if (pages == nullptr || to < 0 || to >= pages->m_Length)
        Managed::RaiseIndexOutOfRange();
    GameObject* page = (*pages)[to];
    GameObject* tab = ZozezEngine::IsAlive(page) ? TabOf(headerRoot, ShopNames::kTabPrefix, page->get_name()) : nullptr;
    if (tab == nullptr || !ZozezEngine::IsAlive(tabIndicator))
        Managed::RaiseNullReference("ShopDialog: no tab mark or no tab for the page");
    const Vector3 at = tab->get_transform()->get_position();
    const Vector3 p = tabIndicator->get_transform()->get_position();
    // The mark takes the tab's x and y but keeps its own depth: a tab at (3, 2, 1) and a mark at z
    // -1 give (3, 2, -1).
    tabIndicator->get_transform()->set_position(Vector3(at.x, at.y, p.z));
    ShowPage();
}

// --- purchases ----------------------------------------------------------------------------

void ShopDialog::OnPurchaseResult(int32_t)
{
    // The event's code is not looked at. Whatever the outcome, the wait is over and the buttons
    // and counters are redrawn from the store's state.
    awaitingResult = false;
    RefreshProducts(0, false);
    RefreshCounters();
}

void ShopDialog::OnItemDelivered(int32_t)
{
    HideBusyOverlay();
}

void ShopDialog::ShowStoreProblem()
{
    if (UiManager* hub = Hub())
        hub->ShowMessage(Text(ShopNames::kStoreProblemKey));
}

void ShopDialog::OnStoreFailed()
{
    // A result that never came: the problem is told only to a press that waited for the list.
    if (awaitingResult)
        ShowStoreProblem();
    // Cleared only after the test above, so one waiting press leads to one message and later
    // failures stay silent.
    awaitingResult = false;
    HideBusyOverlay();
    RefreshProducts(0, false);
    RefreshCounters();
}

void ShopDialog::OnSecondServiceReady()
{
    awaitingResult = false;
    // RefreshProducts returns at once for kind 1 when `all` is not set, so what changes here is
    // the waiting flag and the counters.
    RefreshProducts(1, false);
    RefreshCounters();
}

void ShopDialog::OnSecondServiceResult(int32_t)
{
    OnSecondServiceReady();
}

void ShopDialog::OnStoreAvailability(bool available)
{
    if (!available)
        ShowStoreProblem();
}

void ShopDialog::OnProductsChanged()
{
    RefreshCounters();
    RefreshProducts(0, false);
}

void ShopDialog::OnProductPressed(System::String* name)
{
    // A press from the pop-up can come while the dialog is closed and its handlers are off:
    // the purchase's end must still reach it.
    if (!storeEventsSubscribed && Hub() != nullptr)
    {
        SubscribeStoreHandlers(true);
        storeEventsSubscribed = true;
    }
    // The press carries a name with the product id in it, the form ShopProductPopup::Init builds.
    // A negative id means the name is no product's, and the press is dropped.
    const int32_t id = ShopStore::ProductIdOf(name);
    if (id < 0)
        return;
    UiManager* hub = Hub();
    // The special product is not bought by this press: it opens a confirmation dialog, whose
    // confirm action calls ConfirmSpecialProduct.
    if (id == ShopNames::kSpecialProduct)
    {
        // The confirmation dialog is built at the first press and then kept. Later presses only
        // show it.
        if (ZozezEngine::IsAlive(specialProductDialog))
        {
            specialProductDialog->Show();
            return;
        }
        GameFlow* flow = GameFlow::get_Instance();
        GameData* data = ZozezEngine::IsAlive(flow) ? flow->get_GameData() : nullptr;
        if (data == nullptr || !ZozezEngine::IsAlive(data->specialConfirmPrefab))
            return;
        GameObject* copy = ZozezEngine::Object::Instantiate(data->specialConfirmPrefab);
        copy->get_transform()->set_parent(get_transform()->get_parent());
        copy->get_transform()->set_localPosition(Vector3::get_forward() * -8.0F);
        specialProductDialog = copy->GetComponent<DialogWidget>();
        if (Transform* counts = ScreenUtil::Child(copy, kSpecialCountChild))
        {
            std::vector<FormattedLocalizedLabel*> labels;
            Collect(counts, labels);
            // One array with a single value, the item count as text, is shared by all the labels
            // found under the count child.
            auto* values = Managed::Array<System::String*>::New(1);
            (*values)[0] = Text(std::to_string(UiManager::GetItemCount(id)));
            for (FormattedLocalizedLabel* label : labels)
                label->SetText(Text(kSpecialCountFormat), Text(kSpecialCountKey), values);
        }
        if (ZozezEngine::IsAlive(specialProductDialog))
        {
            specialProductDialog->SetPriceText(PriceText(id));
            specialProductDialog->SetConfirmAction(Handler<PanelCallback>(this, "ConfirmSpecialProduct", 0));
            specialProductDialog->Show();
        }
        return;
    }
    System::String* price = PriceText(id);
    if (price != nullptr && Managed::GetStringLength(price) > 0)
    {
        // The overlay goes up before Buy because a delivery can be reported from inside that call.
        // Shown afterwards, it would cover the screen again with nothing left to take it away.
        ShowBusyOverlay();
        UiManager::Buy(id);
        // An item for currency is settled before Buy returns; a refused one raises nothing
        // that would take the overlay away.
        if (UiManager::IsPricedInCurrency(id))
            HideBusyOverlay();
        return;
    }
    // Set before the request, so that a failure raised during the request already counts as one a
    // press was waiting for.
    awaitingResult = true;
    if (hub != nullptr)
        hub->RequestProducts();
    // Redraws the buttons at once, so they show the fetching marker if the request has set that
    // state.
    RefreshProducts(0, false);
}

void ShopDialog::ConfirmSpecialProduct()
{
    // Buy is called with the overlay up, as for an ordinary product, and the store's events take
    // the overlay down.
    ShowBusyOverlay();
    UiManager::Buy(ShopNames::kSpecialProduct);
    if (ZozezEngine::IsAlive(specialProductDialog))
        specialProductDialog->Hide();
}

void ShopDialog::RefreshProducts(int32_t providerKind, bool all)
{
    // Kind 0 is the shop's store; this game has no second purchase service.
    if (!all && (providerKind != 0 || ShopStore::get_Current() == nullptr))
        return;
    // The pop-up sets up its own buttons. Null tells Init to keep the owner it has.
    if (ZozezEngine::IsAlive(popup))
        popup->Init(nullptr);
    std::vector<ShopProductButton*> buttons;
    Collect(get_transform(), buttons);
    // With `all` set the provider kind is ignored, otherwise only buttons of the given kind are
    // touched.
    for (ShopProductButton* button : buttons)
        if (all || button->providerKind == providerKind)
            SetUpButton(button, PriceText(button->productId));
}

// Puts a button into one of four states, tested in this order: list being fetched, owned, priced,
// no price. The order matters: a store product that is already owned shows the fetching marker
// until the fetch ends, and `purchasable` keeps its old value until then.
void ShopDialog::SetUpButton(ShopProductButton* button, System::String* price)
{
    if (!ZozezEngine::IsAlive(button))
        return;
    Transform* anchor = TransformUtil::FindDescendant(button->get_transform(), Text(kMarkerAnchor));
    if (anchor == nullptr || !ZozezEngine::IsAlive(anchor))
        Managed::RaiseNullReference("ShopDialog: a product button has no marker anchor");
    const int32_t id = button->productId;
    // For items bought with currency this cancels the anchor's sideways offset: a local x of 1.5
    // gives a shift of -1.5. It is used only when a marker is created, so existing markers stay
    // where they are.
    const Vector3 shift = UiManager::IsPricedInCurrency(id) ? Vector3::get_right() * -anchor->get_localPosition().x
                                                            : Vector3();
    ZozezEngine::Renderer* own = button->get_gameObject()->GetComponent<ZozezEngine::Renderer>();
    GameObject* markers[3] = {nullptr, nullptr, nullptr};
    for (int32_t m = 0; m < 3; ++m)
    {
        // Markers from an earlier call are found again by name, so a refresh reuses them. The name
        // given to a new copy below is what makes this work.
        if (Transform* existing = ScreenUtil::Child(anchor->get_gameObject(), kMarkerNames[m]))
            markers[m] = existing->get_gameObject();
        else if (markerTemplates != nullptr && m < markerTemplates->m_Length && ZozezEngine::IsAlive((*markerTemplates)[m]))
        {
            markers[m] = ZozezEngine::Object::Instantiate((*markerTemplates)[m], anchor->get_position() + shift,
                                                          anchor->get_rotation());
            markers[m]->set_name(Text(kMarkerNames[m]));
            markers[m]->get_transform()->set_parent(anchor);
        }
        if (markers[m] != nullptr && ZozezEngine::IsAlive(own))
            SetSortingLayer(markers[m], own);
        // All markers are hidden before the renderers and labels are collected. CollectShown skips
        // inactive children, so a marker left visible could otherwise be taken for one of the
        // first two price renderers.
        ScreenUtil::SetActive(markers[m], false);
    }
    // Renderers 0 and 1 carry the price; the price goes into text meshes 0 and 1.
    std::vector<ZozezEngine::Renderer*> renderers;
    // The search is depth first, so the order of the button's children decides which renderers and
    // labels count as 0 and 1. Reordering them changes where the price appears.
    CollectShown(button->get_transform(), renderers);
    std::vector<ZozezEngine::TextMesh*> labels;
    CollectShown(button->get_transform(), labels);
    const bool hasPrice = price != nullptr && Managed::GetStringLength(price) > 0;
    const bool owned = UiManager::IsOwned(id);
    auto setPriceRenderers = [&](bool on)
    {
        for (size_t j = 0; j < renderers.size() && j < 2; ++j)
            renderers[j]->set_enabled(on);
    };
    // The price is hidden first and shown again only in the priced state below. A known price
    // therefore stays hidden while the list is being fetched or once the product is owned.
    if (hasPrice || owned)
        setPriceRenderers(false);
    if (!UiManager::IsPricedInCurrency(id) && UiManager::get_ProductState() == ShopStore::kProductsFetching)
    {
        ScreenUtil::SetActive(markers[0], true);
        return;
    }
    if (owned)
    {
        button->purchasable = false;
        ScreenUtil::SetActive(markers[2], true);
        ScreenUtil::SetChildActive(button->get_gameObject(), kHiddenWhenOwned, false);
        // No binding left: the button can no longer be pressed.
        if (WidgetState* widget = button->get_gameObject()->GetComponent<WidgetState>(); ZozezEngine::IsAlive(widget))
            widget->action = nullptr;
        return;
    }
    if (hasPrice)
    {
        button->purchasable = true;
        // At most two renderers are switched on, and a label is written only if there is one at
        // that index. With `showPrice` off, the text already on the button stays.
        for (size_t j = 0; j < renderers.size() && j < 2; ++j)
        {
            renderers[j]->set_enabled(true);
            if (button->showPrice && j < labels.size())
            {
                labels[j]->set_text(price);
                TextIconLabel::ApplyTo(labels[j]);
            }
        }
        return;
    }
    // Only the marker and the flag change: the press binding is kept, so pressing a button without
    // a price still reaches OnProductPressed, which asks for the list again.
    button->purchasable = false;
    ScreenUtil::SetActive(markers[1], true);
    setPriceRenderers(false);
}

void ShopDialog::RefreshCounters()
{
    Transform* group = ZozezEngine::IsAlive(headerRoot) ? ScreenUtil::Child(headerRoot, kCounterGroup) : nullptr;
    // The counters are required: a refresh without a header group is raised as an error, so the
    // header must be in place before Start first refreshes.
    if (group == nullptr)
        Managed::RaiseNullReference("ShopDialog: the header has no counters");
    StatsPanel::WriteCounters(group);
}

ModalPanel* ShopDialog::InfoPanel()
{
    ModalPanel* panel = ZozezEngine::IsAlive(infoPanel) ? infoPanel->GetComponent<ModalPanel>() : nullptr;
    if (!ZozezEngine::IsAlive(panel))
        Managed::RaiseNullReference("ShopDialog: no information panel");
    return panel;
}

void ShopDialog::OnInfoPressed()
{
    InfoPanel()->Show();
}

void ShopDialog::OnInfoClosePressed()
{
    if (UiManager* hub = Hub())
        hub->ToggleServiceOverlay();
    InfoPanel()->Hide();
    // The overlay is searched for by name because the dialog holds no reference to it. If it is
    // not found, there is nothing more to hide.
    if (GameObject* overlay = GameObject::Find(Text(kInfoOverlay)); ZozezEngine::IsAlive(overlay))
        if (auto* panel = overlay->GetComponent<ModalPanel>(); ZozezEngine::IsAlive(panel))
            panel->Hide();
}

void ShopDialog::OnStatusPressed()
{
    if (!ZozezEngine::IsAlive(statusWidget))
        Managed::RaiseNullReference("ShopDialog: no status widget");
    statusWidget->Show();
}

void ShopDialog::BuildBadges()
{
    ConfigData* config = ConfigData::get_Instance();
    badges = ReadBadges(ZozezEngine::IsAlive(config) ? config->GetSectionTable(Text(ShopNames::kBadgeSection)) : nullptr);
    for (int32_t i = 0; i < badges->get_Count(); ++i)
    {
        ShopBadge* badge = badges->get_Item(i);
        badge->badgeObject = AddTabBadge(badge);
        // A badge the dialog's tabs give nothing for goes to the pop-up's tab of that page.
        if (badge->badgeObject == nullptr)
            badge->badgeObject = ZozezEngine::IsAlive(popup) ? popup->AddBadge(badge) : nullptr;
    }
}

GameObject* ShopDialog::AddTabBadge(ShopBadge* badge)
{
    GameObject* tab = TabOf(badgeRoot, ShopNames::kTabPrefix, badge->page);
    // A tab that is not visible counts as missing. The null result makes BuildBadges offer the
    // badge to the pop-up.
    if (tab == nullptr || !tab->get_activeInHierarchy())
        return nullptr;
    GameObject* look = badgeTemplates != nullptr && badge->kind < badgeTemplates->m_Length ? (*badgeTemplates)[badge->kind] : nullptr;
    if (!ZozezEngine::IsAlive(look))
        return nullptr;
    const char* name = ShopNames::kBadgeNames[badge->kind];
    GameObject* shown = nullptr;
    // A badge of this kind that is already on the tab is reused, so each tab has at most one of a
    // kind.
    if (Transform* existing = ScreenUtil::Child(tab, name))
        shown = existing->get_gameObject();
    else
    {
        shown = ZozezEngine::Object::Instantiate(look);
        shown->set_name(Text(name));
        const Vector3 at = tab->get_transform()->get_position();
        // Placed in world space on the tab, but at the template's depth, and only then attached to
        // the tab.
        shown->get_transform()->set_position(Vector3(at.x, at.y, look->get_transform()->get_position().z));
        shown->get_transform()->set_parent(tab->get_transform());
    }
    shown->SetActive(true);
    return shown;
}

// --- the pop-up and the open button -------------------------------------------------------

void ShopProductPopup::Init(ShopDialog* newOwner)
{
    // Null means a plain refresh with the owner already known. Before an owner has been given,
    // Init does nothing.
    if (newOwner != nullptr)
        owner = newOwner;
    if (!ZozezEngine::IsAlive(owner))
        return;
    std::vector<ShopProductButton*> buttons;
    Collect(get_transform(), buttons);
    for (ShopProductButton* button : buttons)
    {
        // The binding is set before SetUpButton runs, because that call takes the action away from
        // an owned product and must have the last word. The press is sent to the owner with the
        // name prefix and the id, so product 12 ends in "12".
        if (WidgetState* widget = button->get_gameObject()->GetComponent<WidgetState>(); ZozezEngine::IsAlive(widget))
            ScreenUtil::BindingOf(button->get_gameObject())->Set(owner, Text(ShopDialog::kProductMethod),
                         Text(ShopNames::kProductNamePrefix + std::to_string(button->productId)));
        owner->SetUpButton(button, ShopDialog::PriceText(button->productId));
    }
}

void ShopProductPopup::Start()
{
    for (int32_t i = 0; badgeTemplates != nullptr && i < badgeTemplates->m_Length; ++i)
        ScreenUtil::SetActive((*badgeTemplates)[i], false);
    Init(nullptr);
}

void ShopProductPopup::Open(PanelCallback* callback)
{
    // The input lock and the back key are taken here and given back in Close, so each Open needs
    // one Close. ShopDialog::Open does not call this while the pop-up is showing.
    InputLock::Acquire(this);
    SharedEvents::add_First(HudEvents::Make<IntCodeHandler>(this, "OnBackKey"));
    SharedEvents::Subscribe(this);
    closedCallback = callback;
    get_gameObject()->SetActive(true);
    CurrencyCounter::ShowAt(nullptr, 0, false);
}

void ShopProductPopup::Close()
{
    InputLock::Release(this);
    SharedEvents::remove_First(HudEvents::Make<IntCodeHandler>(this, "OnBackKey"));
    SharedEvents::Unsubscribe(this);
    PanelCallback* callback = closedCallback;
    closedCallback = nullptr;
    // The callback runs while the pop-up is still active, unlike in ShopDialog::Close, which hides
    // the dialog first. Asking ShopDialog::Open for the pop-up from inside the callback would
    // therefore not take the pop-up branch.
    HudEvents::RaisePlain(callback);
    get_gameObject()->SetActive(false);
    if (CurrencyCounter* counter = CurrencyCounter::Instance; ZozezEngine::IsAlive(counter))
        counter->SetInteractive(true);
}

void ShopProductPopup::OnBackKey(int32_t key)
{
    if (key == 27)
        Close();
}

GameObject* ShopProductPopup::AddBadge(ShopBadge* badge)
{
    // The whole range of the kind is checked here, since it indexes both the templates and the
    // badge names. Null tells the caller that the badge has no place in the pop-up.
    if (badge == nullptr || badgeTemplates == nullptr || badge->kind < 0 || badge->kind >= badgeTemplates->m_Length)
        return nullptr;
    Transform* tab = TransformUtil::FindDescendant(
        get_transform(), Managed::ConcatStrings(Text(ShopNames::kPopupTabPrefix), badge->page));
    GameObject* look = (*badgeTemplates)[badge->kind];
    if (tab == nullptr || !ZozezEngine::IsAlive(tab) || !ZozezEngine::IsAlive(look))
        return nullptr;
    const char* name = ShopNames::kBadgeNames[badge->kind];
    GameObject* shown = nullptr;
    if (Transform* existing = ScreenUtil::Child(tab->get_gameObject(), name))
        shown = existing->get_gameObject();
    else
    {
        shown = ZozezEngine::Object::Instantiate(look);
        shown->set_name(Text(name));
        // Attached first and then set to local zero, so the badge sits on the tab's origin and
        // takes its depth from the tab, not from the template.
        shown->get_transform()->set_parent(tab);
        shown->get_transform()->set_localPosition(Vector3());
    }
    shown->SetActive(true);
    return shown;
}

void ShopOpenButton::OnPressed()
{
    // The object stays hidden until the shop's close callback reaches OnShopClosed, which shows it
    // again.
    ScreenUtil::SetActive(hideWhileOpen, false);
    auto* callback = ScreenUtil::MethodDelegate<PanelCallback>(this, "OnShopClosed", 0);
    if (EventManager* hub = EventManager::get_Instance(); ZozezEngine::IsAlive(hub))
        hub->ShowDialog(callback, Text(ShopDialog::kDialogName));
}

void ShopOpenButton::OnShopClosed()
{
    ScreenUtil::SetActive(hideWhileOpen, true);
}

void PurchaseStateRenderer::OnEnable()
{
    // The renderer follows the screen event only while the component is enabled. Enabling does not
    // redraw by itself: the state is set at the next event.
    if (UiManager* hub = Hub())
        hub->add_ScreenEvent(HudEvents::Make<IntCodeHandler>(this, "OnScreenEvent"));
}

void PurchaseStateRenderer::OnDisable()
{
    if (UiManager* hub = Hub())
        hub->remove_ScreenEvent(HudEvents::Make<IntCodeHandler>(this, "OnScreenEvent"));
}

void PurchaseStateRenderer::OnScreenEvent(int32_t)
{
    ZozezEngine::Renderer* renderer = get_gameObject()->GetComponent<ZozezEngine::Renderer>();
    // The event's code is ignored: any screen event shows the renderer if the product is owned and
    // hides it if not. Without a current store the renderer is left as it is.
    if (ShopStore::get_Current() != nullptr && ZozezEngine::IsAlive(renderer))
        renderer->set_enabled(UiManager::IsOwned(productId));
}
