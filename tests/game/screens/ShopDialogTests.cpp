// The shop dialog: tab badges from the configuration, the product buttons' prices and
// markers (priced in currency, no price, fetching, owned), prices following the price data,
// the store-problem message for a press that waits for the product list or when purchasing
// goes away, opening by page and pop-up name, the pages' layout and the page kept between
// shops, the back key behind the busy overlay, presses made while the dialog is closed, the
// status widget, the information panel, the markers' place on the anchor, and the open
// button and pop-up with their close callbacks.

#include "tests/game/screens/ShopTestSupport.h"

#include "game/cloud/DataCatalog.h"
#include "game/flow/ConfigData.h"
#include "game/hud/InputLock.h"
#include "game/hud/PlatformInfo.h"
#include "game/hud/SharedEvents.h"
#include "game/meshes/widgets/ModalPanel.h"
#include "game/meshes/widgets/WidgetState.h"
#include "game/hud/PriceTagWidget.h"
#include "game/savedata/MethodBinding.h"
#include "game/flow/GameProgress.h"
#include "game/screens/MenuButtons.h"
#include "game/screens/PageScroller.h"
#include "game/screens/ProgressLabels.h"
#include "game/screens/CurrencyCounter.h"
#include "game/screens/ScreenUtil.h"
#include "game/screens/ShopDialog.h"
#include "game/screens/ShopNames.h"
#include "game/screens/ShopStore.h"
#include "game/services/TextTable.h"
#include "game/services/UiManager.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Renderer.h"
#include "tests/managed/engine/RaisedBy.h"

#include <string>
#include <vector>

namespace ScreenTests
{
namespace ShopDialogs
{
using namespace ZozezEngine;

// The tests open a shop built from plain objects and check what the player would see: labels,
// markers, badges, overlays and pop-ups. SetUp makes the hub, the price data, the store and the
// marker looks; MakeDialog then builds the dialog and registers it with the hub, so that
// ShowDialog can open it by a name such as "Shop/Packs". No real store takes part: the tests call
// the store's handlers themselves to deliver lists, vouchers, failures and changes of
// availability. Configuration, saved ownership and templates are mostly set before the shop is
// shown, because opening it reads them. The hub, the store and the price data are shared between
// the dialog and the test, so TearDown removes the store again.
class ShopDialogTest : public ShopBuilder<ScreenTest>
{
protected:
    void SetUp() override
    {
        ShopBuilder::SetUp();
        m_Hub = Make("hub")->AddComponent<UiManager>();
        auto* catalog = Make("catalog")->AddComponent<DataCatalog>();
        // Item 5 costs 30 and item 6 has no entry at all. Most tests lean on this pair for a
        // button with a price and one without.
        ASSERT_TRUE(catalog->Parse(Str(R"({"entries": [{"key": "5", "text": "Bombs", "value": "30"}]})")));
        m_Store = ShopStore::Install(nullptr);
        for (int m = 0; m < 3; ++m)
        {
            // The marker looks stay inactive themselves; the dialog gets them as templates, and
            // the tests look for the markers by name under each button's anchor.
            m_Markers[m] = Make(("marker" + std::to_string(m)).c_str());
            m_Markers[m]->SetActive(false);
        }
    }

    // The hidden pop-up look with its script and two badge looks as its children.
    GameObject* MakePopupLookWithBadges()
    {
        GameObject* popupLook = Make("Specials");
        // The look is switched off before its script is added, so the script does not start on the
        // look itself but on the copy that the dialog makes of it.
        popupLook->SetActive(false);
        auto* popupScript = popupLook->AddComponent<ShopProductPopup>();
        popupScript->badgeTemplates = ShopProductPopup::TemplateArray::New(2);
        for (int k = 0; k < 2; ++k)
        {
            GameObject* look = Make(("popup badge look " + std::to_string(k)).c_str());
            // As children of the look, the badge looks come along when the look is copied.
            look->get_transform()->set_parent(popupLook->get_transform());
            (*popupScript->badgeTemplates)[k] = look;
        }
        return popupLook;
    }

    void TearDown() override
    {
        // The store goes before the base class takes the scene down, in the reverse order of
        // SetUp.
        ShopStore::Uninstall();
        ShopBuilder::TearDown();
    }

    // A product button: a widget with two price labels, bound to its own object.
    ShopProductButton* AddButton(GameObject* page, int32_t id)
    {
        // The order of the names matters: "price" becomes child 0, which PriceLabel reads, and
        // "shadow" child 1.
        ShopProductButton* button = AddProductButton(page, id, {"price", "shadow"});
        ScreenUtil::BindingOf(button->get_gameObject())->SetTarget(button->get_gameObject());
        return button;
    }

    // The dialog with two pages, "Currency" (item 5, item 6) and "Packs" (store product 23
    // and the one-time product 2), and a tab per page.
    // The store's list with the one-time pack 23 at 1,99 EUR.
    void ReceivePack()
    {
        // The list names product 23 alone, so the other store product on the page, 2, gets no
        // price from it.
        auto* products = PurchaseEvents::ProductList::New();
        products->Add(PurchaseProduct::New(ShopStore::ProductKey(23), Str("Pack"), Str("1,99 EUR"),
                                           PurchaseProduct::TextDictionary::New(), 0));
        // The list is handed straight to the store's handler, as if an answer had arrived. A shop
        // that is open at that moment refreshes its buttons during the call, without a frame in
        // between.
        m_Store->OnProductsReceived(products);
    }
    ShopDialog* MakeDialog(GameObject* popupTemplate = nullptr)
    {
        ShopDialog* dialog = MakeShopDialog({"Currency", "Packs"});
        GameObject* object = dialog->get_gameObject();
        // The list is replaced on each call, so a test that builds several dialogs sees the
        // buttons of the latest one.
        m_Buttons = {AddButton((*dialog->pages)[0], 5), AddButton((*dialog->pages)[0], 6),
                     AddButton((*dialog->pages)[1], 23), AddButton((*dialog->pages)[1], 2)};
        // The index is the marker's kind: 0 while the product list is fetched, 1 for unavailable,
        // 2 for owned. MarkerShown uses the same numbers.
        dialog->markerTemplates = ShopDialog::ObjectArray::New(3);
        for (int m = 0; m < 3; ++m)
            (*dialog->markerTemplates)[m] = m_Markers[m];
        dialog->badgeRoot = Make("tabs");
        dialog->badgeRoot->get_transform()->set_parent(object->get_transform());
        // "Hidden" is a tab that has no page and is inactive, for the cases where a badge names a
        // tab that the player cannot see.
        for (const char* page : {"Currency", "Packs", "Hidden"})
        {
            GameObject* tab = Make((std::string(ShopNames::kTabPrefix) + page).c_str());
            tab->get_transform()->set_parent(dialog->badgeRoot->get_transform());
            tab->SetActive(std::string(page) != "Hidden");
        }
        // Tabs and counters share one root here, so the tests may look up a tab through either
        // field.
        dialog->headerRoot = dialog->badgeRoot;
        AddCounters(dialog->headerRoot);
        // A badge look's index is the badge's kind, the 0 or 1 that the configuration gives.
        dialog->badgeTemplates = ShopDialog::ObjectArray::New(2);
        for (int k = 0; k < 2; ++k)
            (*dialog->badgeTemplates)[k] = Make(("badge look " + std::to_string(k)).c_str());
        dialog->busyOverlay = Make("busy");
        dialog->busyOverlay->SetActive(false);
        dialog->popupTemplate = popupTemplate;
        // The hub's list holds just this dialog; building another one takes its place.
        m_Hub->dialogs = UiManager::DialogArray::New(1);
        (*m_Hub->dialogs)[0] = object;
        return dialog;
    }

    // A marker that has not been made counts as not shown. The anchor itself has to exist, since
    // it is used without a check.
    static bool MarkerShown(ShopProductButton* button, int m)
    {
        Transform* anchor = button->get_transform()->Find(Str(ShopDialog::kMarkerAnchor));
        Transform* marker = anchor->Find(Str(ShopDialog::kMarkerNames[m]));
        return marker != nullptr && marker->get_gameObject()->get_activeSelf();
    }

    // Reads the first child, which AddButton makes the "price" label; the shadow label is not
    // looked at.
    static std::string PriceLabel(ShopProductButton* button)
    {
        return Utf8(button->get_transform()->GetChild(0)->get_gameObject()->GetComponent<TextMesh>()->get_text());
    }

    UiManager* m_Hub = nullptr;
    ShopStore* m_Store = nullptr;
    GameObject* m_Markers[3] = {};
    // 0 is item 5, priced in currency; 1 is item 6, without a price; 2 is store product 23; 3 is
    // the one-time product 2.
    std::vector<ShopProductButton*> m_Buttons;
};

TEST_F(ShopDialogTest, BadgesComeFromTheConfigurationSectionOfTheTabs)
{
    auto* config = Make("config")->AddComponent<ConfigData>();
    // Four entries have to survive: Currency, Packs, Hidden and Deep/er. The repeated Currency
    // counts once, " +0 " reads as 0 despite the blanks and the sign, and the rest fall out:
    // "zero" is no number, 7 is no kind, "other" is the wrong first word and a bare "tab" names no
    // page.
    config->ParseJson(Str(R"({"ShopBadges": {"tab/Currency": "1", "tab/Packs": " +0 ", "tab/Hidden": "0",
        "tab/Packs/x": "zero", "tab/Currency": "1", "tab/Nowhere": "7", "other/Packs": "1", "tab": "0",
        "tab/Deep/er": "0"}})"));
    ShopDialog* dialog = MakeDialog();
    m_Hub->ShowDialog(nullptr, Str("Shop"));
    RunGameFrame();
    ShopDialog::BadgeList* read = dialog->badges;
    ASSERT_EQ(4, read->get_Count())
        << "kinds 0 and 1 (read as the platform reads an int) of entries starting with the word and naming a page";
    EXPECT_EQ("Currency", Utf8(read->get_Item(0)->page));
    EXPECT_EQ(1, read->get_Item(0)->kind);
    bool deep = false;
    // Searched by name, since just the first entry's place in the list is checked.
    for (ShopBadge* b : *read)
        deep = deep || Utf8(b->page) == "Deep/er";
    EXPECT_TRUE(deep) << "a page name of several parts keeps them all";
    Transform* tabs = dialog->badgeRoot->get_transform();
    auto badgeOn = [&](const std::string& tab, int kind)
    {
        // A badge is found under its tab by the name for its kind, so a badge of the wrong kind
        // counts as missing.
        Transform* badge = tabs->Find(Str(ShopNames::kTabPrefix + tab))->Find(Str(ShopNames::kBadgeNames[kind]));
        return badge != nullptr && badge->get_gameObject()->get_activeSelf();
    };
    EXPECT_TRUE(badgeOn("Currency", 1));
    EXPECT_TRUE(badgeOn("Packs", 0));
    // The entry for this tab is in the list of four above; it is the placing of the badge that
    // leaves an inactive tab out.
    EXPECT_EQ(0, tabs->Find(Str(std::string(ShopNames::kTabPrefix) + "Hidden"))->get_childCount())
        << "no badge on a tab that is not shown";
    dialog->Close();
    m_Hub->ShowDialog(nullptr, Str("Shop"));
    RunGameFrame();
    // The tab was made without children, so a count of 1 after the second opening means that no
    // second badge was added.
    EXPECT_EQ(1, tabs->Find(Str(std::string(ShopNames::kTabPrefix) + "Packs"))->get_childCount())
        << "an existing badge is reused";

    // The configuration is replaced while the earlier badges exist; opening the shop again has to
    // read it afresh and not keep the old list.
    config->ParseJson(Str(R"({"Other": {}})"));
    dialog->Close();
    m_Hub->ShowDialog(nullptr, Str("Shop"));
    RunGameFrame();
    EXPECT_EQ(0, dialog->badges->get_Count()) << "a missing section gives no badges";
}

TEST_F(ShopDialogTest, ABadgeTheDialogsTabsGiveNothingForGoesToThePopupsTab)
{
    GameObject* popupLook = MakePopupLookWithBadges();
    // The pop-up gets tabs for the two pages whose badges the dialog cannot place, and none for
    // Currency, whose badge has to stay on the dialog.
    for (const char* page : {"Hidden", "Packs"})
        Make((std::string(ShopNames::kPopupTabPrefix) + page).c_str())
            ->get_transform()
            ->set_parent(popupLook->get_transform());
    auto* config = Make("config")->AddComponent<ConfigData>();
    config->ParseJson(Str(R"({"ShopBadges": {"tab/Hidden": "1", "tab/Packs": "0", "tab/Currency": "1"}})"));
    ShopDialog* dialog = MakeDialog(popupLook);
    (*dialog->badgeTemplates)[0] = nullptr; // the dialog has no look of kind 0
    m_Hub->ShowDialog(nullptr, Str("Shop"));
    RunGameFrame();

    ASSERT_EQ(3, dialog->badges->get_Count());
    Transform* popupRoot = dialog->popup->get_transform();
    // Hidden goes to the pop-up because the dialog's tab is inactive, Packs because the dialog has
    // no look of kind 0. Currency has both an active tab and a look of kind 1, so it stays.
    const struct
    {
        const char* page;
        int kind;
        bool onPopup;
    } cases[] = {{"Hidden", 1, true}, {"Packs", 0, true}, {"Currency", 1, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.page);
        ShopBadge* badge = nullptr;
        for (ShopBadge* b : *dialog->badges)
            if (Utf8(b->page) == c.page)
                badge = b;
        ASSERT_NE(nullptr, badge);
        ASSERT_NE(nullptr, badge->badgeObject);
        Transform* tab = badge->badgeObject->get_transform()->get_parent();
        const std::string prefix = c.onPopup ? ShopNames::kPopupTabPrefix : ShopNames::kTabPrefix;
        EXPECT_EQ(prefix + c.page, Utf8(tab->get_gameObject()->get_name()));
        // The pop-up's tabs are direct children of the copy in `popup`. Comparing with that root
        // shows that the badge went to the copy and not to the look it was made from.
        EXPECT_EQ(c.onPopup, tab->get_parent() == popupRoot);
        EXPECT_EQ(ShopNames::kBadgeNames[c.kind], Utf8(badge->badgeObject->get_name()));
        EXPECT_TRUE(badge->badgeObject->get_activeSelf());
    }
}

TEST_F(ShopDialogTest, ButtonsShowPricesOrTheirMarkers)
{
    // Ownership is saved before the shop opens, under the owned prefix followed by the product's
    // number, which is where the shop looks it up.
    GameProgress::SetBool(Str(std::string(ShopNames::kOwnedPrefix) + "2"), true, ProgressTarget::Local);
    ShopDialog* dialog = MakeDialog();
    // Set by hand, so that the shop opens in the middle of a fetch; in the marker test below, with
    // no fetch running, the same store product shows as unavailable.
    m_Store->productState = ShopStore::kProductsFetching;
    m_Hub->ShowDialog(nullptr, Str("Shop"));
    RunGameFrame();
    EXPECT_EQ("[coin] 30", PriceLabel(m_Buttons[0])) << "an item priced in currency shows its price at once";
    EXPECT_TRUE(m_Buttons[0]->purchasable);
    EXPECT_TRUE(MarkerShown(m_Buttons[1], 1)) << "no price: unavailable";
    EXPECT_FALSE(m_Buttons[1]->purchasable);
    EXPECT_TRUE(MarkerShown(m_Buttons[2], 0)) << "a store product waits while the list is fetched";
    // Product 2 is owned already, yet while the list is fetched the waiting marker goes first; the
    // owned marker appears once the list has arrived.
    EXPECT_TRUE(MarkerShown(m_Buttons[3], 0));

    ReceivePack();
    EXPECT_EQ("1,99 EUR", PriceLabel(m_Buttons[2])) << "the store's price once the list arrived";
    EXPECT_FALSE(MarkerShown(m_Buttons[2], 0));
    EXPECT_TRUE(MarkerShown(m_Buttons[3], 2)) << "an owned one-time product";
    EXPECT_EQ(nullptr, m_Buttons[3]->GetComponent<WidgetState>()->action) << "it can no longer be pressed";
    EXPECT_FALSE(m_Buttons[3]->purchasable);
    (void)dialog;
}

// A store product's price is listed under the text table's text of its id: another text in
// the table is another product, and an id without a text has no price.
TEST_F(ShopDialogTest, AStoreProductsPriceIsTheListedPriceOfItsTextTableKey)
{
    // The table has a text for 5 and for 23 and none for 2, which is the difference that the two
    // price checks below rest on.
    TextTable::LoadText(Str("5 zozez.product.5\n23 zozez.pack.large\n"));
    MakeDialog();
    auto* products = PurchaseEvents::ProductList::New();
    // "zozez.product.23" is a decoy: a key put together from the id would find it and show 9,99
    // EUR. The table maps 23 to "zozez.pack.large", so 2,99 EUR is right.
    for (auto [key, price] : {std::pair{"zozez.product.23", "9,99 EUR"}, std::pair{"zozez.pack.large", "2,99 EUR"},
                              std::pair{"zozez.product.2", "4,99 EUR"}})
        products->Add(PurchaseProduct::New(Str(key), Str("Pack"), Str(price), PurchaseProduct::TextDictionary::New(), 0));
    m_Store->OnProductsReceived(products);
    m_Hub->ShowDialog(nullptr, Str("Shop"));
    RunGameFrame();
    EXPECT_EQ("2,99 EUR", Utf8(ShopDialog::PriceText(23)));
    EXPECT_EQ("2,99 EUR", PriceLabel(m_Buttons[2]));
    // A product for "zozez.product.2" is in the list, but with no text for id 2 nothing leads to
    // it.
    EXPECT_EQ(nullptr, ShopDialog::PriceText(2)) << "no text for the id: no key";
    EXPECT_TRUE(MarkerShown(m_Buttons[3], 1));
    EXPECT_FALSE(m_Buttons[3]->purchasable);
    EXPECT_EQ("[coin] 30", PriceLabel(m_Buttons[0])) << "an item's price still comes from the price data";
}

// An item's price text is the price data's value through the price format; no value, a
// negative one and the largest int are no price.
TEST_F(ShopDialogTest, AnItemsPriceTextIsThePriceDataValueUnlessItIsNoneNegativeOrTheLargestInt)
{
    DataCatalog* catalog = DataCatalog::get_Instance();
    // The edges on both sides: 0 is still a price and -5 is not; 2147483646 is shown, while
    // 2147483647, one higher, means no price. "none" does not read as a number.
    const struct
    {
        const char* value;
        const char* shown; // null: no price
    } cases[] = {{"30", "[coin] 30"}, {"0", "[coin] 0"}, {"-5", nullptr}, {"2147483647", nullptr},
                 {"2147483646", "[coin] 2147483646"}, {"none", nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        // The value is put between quotes, so the price data receives text in each case, "none"
        // included. Parsing replaces the entry of the case before.
        const std::string data =
            std::string(R"({"entries": [{"key": "5", "text": "Bombs", "value": ")") + c.value + R"("}]})";
        ASSERT_TRUE(catalog->Parse(Str(data.c_str())));
        System::String* text = ShopDialog::PriceText(5);
        if (c.shown == nullptr)
            EXPECT_EQ(nullptr, text) << Utf8(text);
        else
            EXPECT_EQ(c.shown, Utf8(text));
    }
}

// The markers hang under the button's anchor: an item for currency has them moved back by
// the anchor's x, a store product's sit on it. An owned product also hides its badge child.
TEST_F(ShopDialogTest, MarkersSitOnTheAnchorAndAnOwnedProductHidesItsBadge)
{
    GameProgress::SetBool(Str(std::string(ShopNames::kOwnedPrefix) + "2"), true, ProgressTarget::Local);
    ShopDialog* dialog = MakeDialog();
    ShopProductButton* item = m_Buttons[1];  // for currency, no price: the unavailable marker
    ShopProductButton* store = m_Buttons[2]; // a store product without a list: unavailable
    ShopProductButton* owned = m_Buttons[3];
    for (ShopProductButton* button : {item, store})
    {
        // Set before the shop opens, since opening places the markers. The offset has both an x
        // and a y, so a marker that is moved back on the wrong axis, or on both, is noticed.
        button->get_transform()->Find(Str(ShopDialog::kMarkerAnchor))->set_localPosition(Vector3(3.0F, 1.0F, 0.0F));
    }
    // The name is what the dialog goes by, so the child has to carry it before the button is set
    // up.
    GameObject* badge = Make(ShopDialog::kHiddenWhenOwned);
    badge->get_transform()->set_parent(owned->get_transform());
    m_Hub->ShowDialog(nullptr, Str("Shop"));
    RunGameFrame();

    const auto marker = [](ShopProductButton* button, int m)
    { return button->get_transform()->Find(Str(ShopDialog::kMarkerAnchor))->Find(Str(ShopDialog::kMarkerNames[m])); };
    ASSERT_TRUE(MarkerShown(item, 1));
    ASSERT_TRUE(MarkerShown(store, 1));
    // All three markers are checked, the ones not shown as well: each kind is made under the
    // anchor and placed by the same rule.
    for (int m = 0; m < 3; ++m)
    {
        SCOPED_TRACE(m);
        const Vector3 itemAnchor = item->get_transform()->Find(Str(ShopDialog::kMarkerAnchor))->get_position();
        const Vector3 storeAnchor = store->get_transform()->Find(Str(ShopDialog::kMarkerAnchor))->get_position();
        // With the anchor 3 to the right of the button and 1 up, the marker of an item for
        // currency ends 3 left of the anchor, so it keeps the y offset and loses the x offset.
        EXPECT_EQ(itemAnchor - Vector3(3.0F, 0.0F, 0.0F), marker(item, m)->get_position()) << "moved back by the anchor's x";
        EXPECT_EQ(storeAnchor, marker(store, m)->get_position()) << "on the anchor";
    }
    EXPECT_TRUE(MarkerShown(owned, 2));
    EXPECT_FALSE(badge->get_activeSelf()) << "the owned product's badge child is hidden";
    (void)dialog;
}

TEST_F(ShopDialogTest, TheButtonsFirstTwoRenderersCarryThePriceWhateverTheyBelongTo)
{
    ShopDialog* dialog = MakeDialog();
    m_Hub->ShowDialog(nullptr, Str("Shop"));
    RunGameFrame();
    // A button with a look of its own: the look and the price label are renderers 0 and 1,
    // the shadow label is renderer 2.
    ShopProductButton* button = m_Buttons[1];
    // Added to the button's own object, this renderer comes before those of the children, which
    // pushes the price label to place 1 and the shadow label out of the first two.
    auto* look = button->get_gameObject()->AddComponent<ZozezEngine::MeshRenderer>();
    ZozezEngine::Renderer* price = button->get_transform()->GetChild(0)->get_gameObject()->GetComponent<ZozezEngine::Renderer>();
    ZozezEngine::Renderer* shadow = button->get_transform()->GetChild(1)->get_gameObject()->GetComponent<ZozezEngine::Renderer>();
    // Both labels are switched on by hand first, so that whatever is off after the next call was
    // turned off by that call.
    price->set_enabled(true);
    shadow->set_enabled(true);
    // A null price stands for no price: it brings up the unavailable marker and switches off
    // renderers 0 and 1. The shadow label is renderer 2 now and stays as it was.
    dialog->SetUpButton(button, nullptr);
    EXPECT_TRUE(MarkerShown(button, 1));
    EXPECT_FALSE(look->get_enabled());
    EXPECT_FALSE(price->get_enabled());
    EXPECT_TRUE(shadow->get_enabled());
    dialog->SetUpButton(button, Str("9"));
    EXPECT_TRUE(look->get_enabled());
    EXPECT_TRUE(price->get_enabled());
    // Text meshes are counted apart from renderers. The added look has no text, so the price label
    // is still text mesh 0 although it is renderer 1.
    EXPECT_EQ("9", PriceLabel(button)) << "text meshes 0 and 1 take the price";

    // Destroyed at once, so that the next set-up already finds the anchor gone. The exception is
    // compared as a whole, type and message.
    ZozezEngine::Object::DestroyImmediate(button->get_transform()->Find(Str(ShopDialog::kMarkerAnchor))->get_gameObject());
    EXPECT_EQ("System.NullReferenceException: ShopDialog: a product button has no marker anchor",
              RaisedBy([&] { dialog->SetUpButton(button, Str("9")); }));
}

TEST_F(ShopDialogTest, PricesFollowThePriceDataWhileTheShopIsOpen)
{
    DataCatalog* catalog = DataCatalog::get_Instance();
    // Replaces the price that SetUp gave item 5, so the shop opens with no price for it.
    ASSERT_TRUE(catalog->Parse(Str(R"({"entries": []})")));
    ShopDialog* dialog = MakeDialog();
    m_Hub->ShowDialog(nullptr, Str("Shop/Currency"));
    RunGameFrame();
    EXPECT_TRUE(MarkerShown(m_Buttons[0], 1)) << "no price yet";
    catalog->OnText(Str(R"({"entries": [{"key": "5", "text": "Bombs", "value": "45"}]})"));
    EXPECT_EQ("[coin] 45", PriceLabel(m_Buttons[0])) << "the price data's arrival refreshes the buttons";
    EXPECT_FALSE(MarkerShown(m_Buttons[0], 1));
    dialog->Close();
    // The price data now says 60 while the label keeps 45. That difference is what shows that
    // closing ended the subscription.
    catalog->OnText(Str(R"({"entries": [{"key": "5", "text": "Bombs", "value": "60"}]})"));
    EXPECT_EQ("[coin] 45", PriceLabel(m_Buttons[0])) << "a closed shop no longer listens";
}

// A press on a closed shop takes only what the purchase's end needs: the shop opened after
// it, for the first time or again, still follows the price data, and no longer once closed.
TEST_F(ShopDialogTest, AShopOpenedAfterAPressOnItWhileClosedStillFollowsThePriceData)
{
    DataCatalog* catalog = DataCatalog::get_Instance();
    for (const bool openedBefore : {false, true})
    {
        SCOPED_TRACE(openedBefore ? "opened and closed before the press" : "never opened before the press");
        // Clears the price that the previous round left behind, so that 45 can come only from this
        // round's arrival.
        ASSERT_TRUE(catalog->Parse(Str(R"({"entries": []})")));
        ShopDialog* dialog = MakeDialog();
        if (openedBefore)
        {
            m_Hub->ShowDialog(nullptr, Str("Shop/Currency"));
            RunGameFrame();
            dialog->Close();
        }
        // The name fits no product, so nothing is bought and the subscribing is the press's one
        // effect. It leaves the shop partly subscribed, and the opening that follows has to add
        // the rest all the same.
        dialog->OnProductPressed(Str("Nothing"));
        ASSERT_TRUE(dialog->storeEventsSubscribed);
        m_Hub->ShowDialog(nullptr, Str("Shop/Currency"));
        RunGameFrame();
        catalog->OnText(Str(R"({"entries": [{"key": "5", "text": "Bombs", "value": "45"}]})"));
        EXPECT_EQ("[coin] 45", PriceLabel(m_Buttons[0])) << "the price data's arrival refreshes the buttons";
        dialog->Close();
        catalog->OnText(Str(R"({"entries": [{"key": "5", "text": "Bombs", "value": "60"}]})"));
        EXPECT_EQ("[coin] 45", PriceLabel(m_Buttons[0])) << "a closed shop no longer listens";
        // Closing drops both kinds of subscription, the one from the press and the one from
        // opening.
        EXPECT_FALSE(dialog->storeEventsSubscribed);
        // The dialog goes at once, so that it cannot react to the price data of the next round.
        ZozezEngine::Object::DestroyImmediate(dialog->get_gameObject());
    }
}

TEST_F(ShopDialogTest, APressThatWaitsForTheProductsOrPurchasingThatGoesAwayShowsTheStoreProblem)
{
    GameObject* look = Make("message look");
    look->SetActive(false);
    // The message is written to a child found by this name, so the look has to bring one with a
    // text mesh.
    GameObject* label = Make(EventManager::kMessageLabel);
    label->AddComponent<TextMesh>();
    label->get_transform()->set_parent(look->get_transform());
    m_Hub->messageDialogPrefab = look;
    ShopDialog* dialog = MakeDialog();
    m_Hub->ShowDialog(nullptr, Str("Shop"));
    RunGameFrame();
    // The hub makes its message dialog when it first needs it, so one that does not exist is as
    // good as a hidden one here.
    EXPECT_FALSE(IsAlive(m_Hub->messageDialog) && m_Hub->messageDialog->get_activeSelf())
        << "the request made on opening is no attempt of the player's";
    // No product list has arrived, so the press cannot go on to a purchase. It must not leave the
    // shop waiting either, or the overlay would cover it with nothing to end it.
    dialog->OnProductPressed(Str("Product23"));
    ASSERT_TRUE(IsAlive(m_Hub->messageDialog));
    EXPECT_TRUE(m_Hub->messageDialog->get_activeSelf()) << "no store to ask for the pressed product";
    EXPECT_FALSE(dialog->awaitingResult);
    EXPECT_FALSE(dialog->busyOverlay->get_activeSelf());
    // Hidden by hand, so that the next check sees whether the change of availability brings it up
    // again.
    m_Hub->messageDialog->SetActive(false);
    // Purchasing becoming available brings no message; only its loss in the next call does.
    m_Store->OnAvailabilityChanged(true);
    EXPECT_FALSE(IsAlive(m_Hub->messageDialog) && m_Hub->messageDialog->get_activeSelf());
    m_Store->OnAvailabilityChanged(false);
    EXPECT_TRUE(m_Hub->messageDialog->get_activeSelf());
    EXPECT_EQ(ShopNames::kStoreProblemKey,
              Utf8(m_Hub->messageDialog->get_transform()->Find(Str(EventManager::kMessageLabel))
                       ->get_gameObject()->GetComponent<TextMesh>()->get_text()));
}

TEST_F(ShopDialogTest, AnOwnershipRendererFollowsThePurchasesOnEachScreenEvent)
{
    GameObject* object = Make("owned look");
    auto* look = object->AddComponent<MeshRenderer>();
    object->AddComponent<PurchaseStateRenderer>()->productId = 23;
    RunGameFrame();
    // The number is not the renderer's product: any of the hub's screen events makes it look up
    // the ownership again. The look starts out enabled, so this turns it off.
    m_Hub->RaiseScreenEvent(5);
    EXPECT_FALSE(look->get_enabled()) << "not owned";
    m_Store->OnVoucherDelivered(ShopStore::ProductKey(23));
    EXPECT_TRUE(look->get_enabled()) << "the delivery's screen event shows it";

    // Product 23 is owned by now, so a renderer that still listened would switch the look back on
    // at the event.
    look->set_enabled(false);
    object->SetActive(false);
    m_Hub->RaiseScreenEvent(23);
    EXPECT_FALSE(look->get_enabled()) << "a disabled renderer no longer listens";
    object->SetActive(true);
    // The object is active and listening again and the product was delivered, so just the missing
    // store keeps the look off. TearDown calls Uninstall once more, which therefore has to bear a
    // second call.
    ShopStore::Uninstall();
    m_Hub->RaiseScreenEvent(23);
    EXPECT_FALSE(look->get_enabled()) << "without the store nothing changes";
}

TEST_F(ShopDialogTest, APressBuysAnItemForCurrencyAndTheBalanceIsSaved)
{
    // 50 coins pay the price of 30 once and leave 20, too few for the second press at the end.
    GameProgress::SetCurrency(50);
    ShopDialog* dialog = MakeDialog();
    m_Hub->ShowDialog(nullptr, Str("Shop/Currency"));
    RunGameFrame();
    dialog->OnProductPressed(Str("Product5"));
    EXPECT_EQ(20, GameProgress::GetCurrency());
    EXPECT_EQ(1, ShopStore::GetItemCount(5));
    // Item 6 has a button but no price, and "Nothing" names no product at all. Both have to come
    // back without touching the balance.
    dialog->OnProductPressed(Str("Product6"));
    dialog->OnProductPressed(Str("Nothing"));
    EXPECT_EQ(20, GameProgress::GetCurrency()) << "no price, no product: nothing is spent";
    dialog->OnProductPressed(Str("Product5"));
    EXPECT_EQ(20, GameProgress::GetCurrency()) << "20 coins do not pay 30";
}

TEST_F(ShopDialogTest, AStorePurchaseEndsBehindTheBusyOverlayWithTheProductOwnedOrAFailure)
{
    ShopDialog* dialog = MakeDialog();
    // The price has to be known before the press; without the list the press would end in the
    // store-problem message and not in a running purchase.
    ReceivePack();
    m_Hub->ShowDialog(nullptr, Str("Shop/Packs"));
    RunGameFrame();
    dialog->OnProductPressed(Str("Product23"));
    EXPECT_TRUE(dialog->busyOverlay->get_activeSelf());
    // The failure carries a text and no product, and it is enough to end the wait.
    m_Store->OnRequestFailed(Str("refused"));
    EXPECT_FALSE(dialog->busyOverlay->get_activeSelf()) << "a failure frees the shop";
    EXPECT_FALSE(ShopStore::IsOwned(23));

    // The same product is pressed again right after the failure, so the failure must have cleared
    // the state of the first attempt.
    dialog->OnProductPressed(Str("Product23"));
    m_Store->OnVoucherDelivered(ShopStore::ProductKey(23));
    EXPECT_FALSE(dialog->busyOverlay->get_activeSelf());
    EXPECT_TRUE(ShopStore::IsOwned(23));
    EXPECT_TRUE(MarkerShown(m_Buttons[2], 2)) << "the bought one-time product shows as owned at once";
}

// The back key reaches the shop twice, as a screen event of the hub and as the shared key
// event, in either order: neither ends a running purchase's overlay, so back keeps the shop
// open until the purchase ends.
TEST_F(ShopDialogTest, TheBackKeyLeavesARunningPurchaseBehindItsOverlay)
{
    ShopDialog* dialog = MakeDialog();
    ReceivePack();
    m_Hub->ShowDialog(nullptr, Str("Shop/Packs"));
    RunGameFrame();
    dialog->OnProductPressed(Str("Product23"));
    ASSERT_TRUE(dialog->busyOverlay->get_activeSelf());
    // The purchase is not started again between the rounds: the overlay has to stand both orders
    // one after the other.
    for (const bool hubFirst : {true, false})
    {
        SCOPED_TRACE(hubFirst ? "the hub's screen event first" : "the shared key event first");
        if (hubFirst)
            m_Hub->RaiseScreenEvent(27);
        SharedEvents::RaiseFirst(27);
        if (!hubFirst)
            m_Hub->RaiseScreenEvent(27);
        EXPECT_TRUE(dialog->busyOverlay->get_activeSelf());
        EXPECT_TRUE(dialog->get_gameObject()->get_activeSelf());
    }
    m_Store->OnVoucherDelivered(ShopStore::ProductKey(23));
    EXPECT_FALSE(dialog->busyOverlay->get_activeSelf()) << "the delivery ends the purchase";
    // The same key now closes the shop, so it was the running purchase that held it open and not a
    // missing subscription.
    SharedEvents::RaiseFirst(27);
    EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf());
}

TEST_F(ShopDialogTest, PagesOpenByNameAndTheBusyOverlayHoldsTheBackKey)
{
    GameObject* popupLook = Make("Specials");
    popupLook->SetActive(false);
    popupLook->AddComponent<ShopProductPopup>();
    ShopDialog* dialog = MakeDialog(popupLook);
    // The notice is found by its name among the dialog's children. It is switched on again before
    // each of the ways to a page, so that each one has to hide it for itself.
    GameObject* notice = Make(ShopDialog::kStoreNotice);
    notice->get_transform()->set_parent(dialog->get_transform());
    m_Hub->ShowDialog(nullptr, Str("Shop/Packs"));
    RunGameFrame();
    // "Packs" is the second page, and pages are counted from 0.
    EXPECT_EQ(1, dialog->scroller->get_CurrentPage());
    EXPECT_FALSE(notice->get_activeSelf()) << "the shown shop hides the store notice";
    notice->SetActive(true);
    dialog->Open(nullptr, Str("Packs"));
    EXPECT_FALSE(notice->get_activeSelf()) << "so does a page chosen by name";
    notice->SetActive(true);
    dialog->OnPageChanged(0, 1);
    EXPECT_FALSE(notice->get_activeSelf()) << "and a swipe to a page";
    dialog->Close();
    m_Hub->ShowDialog(nullptr, Str("Shop/Nowhere"));
    RunGameFrame();
    // The shop was left on Packs, so 1 is the kept page; falling back to the first page would give
    // 0.
    EXPECT_EQ(1, dialog->scroller->get_CurrentPage()) << "an unknown page keeps the last page shown";

    // The overlay is shown directly, without a purchase, so the check is about the overlay alone
    // holding the key back.
    dialog->ShowBusyOverlay();
    dialog->OnBackKey(27);
    EXPECT_TRUE(dialog->get_gameObject()->get_activeSelf()) << "back does not close the shop while it is busy";
    dialog->HideBusyOverlay();
    dialog->OnBackKey(27);
    EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf());

    m_Hub->ShowDialog(nullptr, Str("Shop/Specials"));
    RunGameFrame();
    EXPECT_TRUE(dialog->popup->get_gameObject()->get_activeSelf()) << "the pop-up's name opens the pop-up";
    EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf()) << "and leaves the dialog closed";
    // One copy of the look, kept under the hub by the look's name, six units before the dialog.
    Transform* popup = dialog->popup->get_transform();
    EXPECT_NE(popupLook->get_transform(), popup);
    EXPECT_EQ(m_Hub->get_transform(), popup->get_parent());
    EXPECT_EQ("Specials", Utf8(dialog->popup->get_gameObject()->get_name()));
    // The expected place is worked out from the dialog's own position, so it holds wherever the
    // dialog stands. Smaller z is nearer to the camera.
    const Vector3 before = dialog->get_transform()->get_localPosition() - Vector3(0.0F, 0.0F, 6.0F);
    EXPECT_NEAR(0.0F, (popup->get_localPosition() - before).get_magnitude(), 1e-4F)
        << popup->get_localPosition().z << " for " << before.z;
    dialog->popup->OnBackKey(27);
    EXPECT_FALSE(dialog->popup->get_gameObject()->get_activeSelf());
}
// The open button hides its object while the shop is open and shows it again when the shop
// closes; the pop-up holds the input lock while it is open and raises its callback once
// when back closes it.
TEST_F(ShopDialogTest, TheOpenButtonsObjectComesBackWhenTheShopOrItsPopupCloses)
{
    GameObject* popupLook = Make("Specials");
    popupLook->SetActive(false);
    popupLook->AddComponent<ShopProductPopup>();
    ShopDialog* dialog = MakeDialog(popupLook);
    auto* opener = Make("open shop")->AddComponent<ShopOpenButton>();
    opener->hideWhileOpen = Make("title panel");
    opener->OnPressed();
    RunGameFrame();
    EXPECT_TRUE(dialog->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(opener->hideWhileOpen->get_activeSelf()) << "hidden while the shop is open";
    dialog->OnBackKey(27);
    EXPECT_TRUE(opener->hideWhileOpen->get_activeSelf()) << "back with the shop closed";
    // Hidden again by hand: if closing raised the callback a second time, the object would come
    // back.
    opener->hideWhileOpen->SetActive(false);
    dialog->Close();
    EXPECT_FALSE(opener->hideWhileOpen->get_activeSelf()) << "the callback was raised once and cleared";

    // The count is compared with its value before the pop-up opens and not with 0, since something
    // else may hold the lock at this point.
    const int32_t held = InputLock::holdCount;
    // The pop-up is opened directly with the opener's method as its callback. The object is still
    // hidden from the step before, so its return at the end proves the call.
    dialog->popup->Open(ScreenUtil::MethodDelegate<PanelCallback>(opener, "OnShopClosed", 0));
    EXPECT_TRUE(dialog->popup->get_gameObject()->get_activeSelf());
    EXPECT_EQ(held + 1, InputLock::holdCount) << "the pop-up takes the input lock";
    dialog->popup->OnBackKey(13);
    EXPECT_TRUE(dialog->popup->get_gameObject()->get_activeSelf()) << "only back closes it";
    dialog->popup->OnBackKey(27);
    EXPECT_FALSE(dialog->popup->get_gameObject()->get_activeSelf());
    EXPECT_EQ(held, InputLock::holdCount);
    EXPECT_TRUE(opener->hideWhileOpen->get_activeSelf()) << "its callback was raised";
}

// Each page lies one screen width further right, and the page shown last is where a shop
// made afresh (the scene loaded again) wakes.
TEST_F(ShopDialogTest, PagesLieAScreenApartAndTheLastPageShownSurvivesANewShop)
{
    ShopDialog* dialog = MakeDialog();
    m_Hub->ShowDialog(nullptr, Str("Shop/Packs"));
    RunGameFrame();
    ASSERT_EQ(1, dialog->scroller->get_CurrentPage());
    // An orthographic camera sees twice its size in height, and the aspect ratio turns that into
    // the width. With a size of 5 and a screen of 200 by 100 the width would be 2 x 5 x 200 / 100
    // = 20.
    const float screenWidth = 2.0F * dialog->uiCamera->get_orthographicSize() * float(Screen::get_width()) /
                              float(Screen::get_height());
    // With a width near 0 the positions below would agree even if all pages lay on top of each
    // other.
    ASSERT_GT(screenWidth, 1.0F);
    for (int32_t i = 0; i < 2; ++i)
    {
        GameObject* page = (*dialog->pages)[i];
        EXPECT_NEAR(screenWidth * float(i), page->get_transform()->get_localPosition().x, 1e-4F) << i;
        EXPECT_TRUE(page->get_activeSelf()) << i;
    }
    dialog->Close();
    // The page is saved under a key of its own, which is how a shop that shares nothing else with
    // this one can find it.
    EXPECT_EQ(1, GameProgress::GetInt(Str(ShopNames::kLastPageKey), 0, ProgressTarget::Local, nullptr));

    // This shop is not in the hub's list and is opened by no name; it is merely activated, so the
    // page can come only from the saved value.
    ShopDialog* fresh = MakeShopDialog({"Currency", "Packs"});
    fresh->get_gameObject()->SetActive(true);
    EXPECT_EQ(1, fresh->scroller->get_CurrentPage()) << "woken on the page shown last";

    ZozezEngine::Camera* camera = CameraUtil::FindTaggedCamera();
    ASSERT_NE(nullptr, camera);
    // With its object inactive, the camera cannot be found by its tag while the next shop wakes.
    // The shop still has to restore the page, although it has no camera to take a width from.
    camera->get_gameObject()->SetActive(false);
    ShopDialog* blind = MakeShopDialog({"Currency", "Packs"});
    blind->get_gameObject()->SetActive(true);
    EXPECT_EQ(1, blind->scroller->get_CurrentPage()) << "without the interface camera too";
    // The shop is put away before the camera returns, so that it has no part in anything that
    // follows.
    blind->get_gameObject()->SetActive(false);
    camera->get_gameObject()->SetActive(true);
}

TEST_F(ShopDialogTest, TheSpecialProductOpensItsOwnConfirmationMadeOnce)
{
    // With each key standing for its own text, the count label's result can be written down as the
    // key and the number.
    UseKeysAsTexts();
    // Active, as a prefab is: its copy wakes while it is made, before the shop fills its labels.
    GameObject* confirm = Make("special confirm");
    confirm->AddComponent<DialogWidget>();
    GameObject* counts = Make(ShopDialog::kSpecialCountChild);
    counts->get_transform()->set_parent(confirm->get_transform());
    GameObject* labelObject = Make("count label");
    labelObject->AddComponent<TextMesh>();
    labelObject->get_transform()->set_parent(counts->get_transform());
    labelObject->AddComponent<FormattedLocalizedLabel>();
    // Two grants, so that the count of 2 differs both from an empty count and from the single
    // product being bought.
    ShopStore::Grant(42, 1);
    ShopStore::Grant(42, 1);

    m_Data->specialConfirmPrefab = confirm;
    ShopDialog* dialog = MakeDialog();
    // The dialog gets a parent of its own, because the confirmation and later the overlay are
    // expected beside the shop and not below it.
    Transform* screen = Make("screen")->get_transform();
    dialog->get_transform()->set_parent(screen);
    m_Hub->ShowDialog(nullptr, Str("Shop"));
    RunGameFrame();
    auto* products = PurchaseEvents::ProductList::New();
    products->Add(PurchaseProduct::New(ShopStore::ProductKey(42), Str("Special"), Str("4,99 EUR"),
                                       PurchaseProduct::TextDictionary::New(), 0));
    m_Store->OnProductsReceived(products);
    // This product's press opens the confirmation first; the purchase itself starts with Confirm.
    dialog->OnProductPressed(Str("Product42"));
    DialogWidget* made = dialog->specialProductDialog;
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(made->get_gameObject()->get_activeSelf());
    EXPECT_EQ(screen, made->get_transform()->get_parent()) << "beside the shop, under its parent";
    EXPECT_EQ(Vector3(0.0F, 0.0F, -8.0F), made->get_transform()->get_localPosition());
    EXPECT_EQ("4,99 EUR", Utf8(made->priceText)) << "the special product's price";
    EXPECT_EQ(std::string(ShopDialog::kSpecialCountKey) + " 2",
              Utf8(made->get_transform()->GetChild(0)->GetChild(0)->get_gameObject()->GetComponent<TextMesh>()->get_text()))
        << "the count label shows the player's count of the product";
    made->Hide();
    dialog->OnProductPressed(Str("Product42"));
    // The first confirmation was hidden and not destroyed, so the second press has to bring back
    // the same object.
    EXPECT_EQ(made, dialog->specialProductDialog) << "made once, shown again";
    EXPECT_TRUE(made->get_gameObject()->get_activeSelf());
    made->Confirm();
    EXPECT_FALSE(made->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(dialog->busyOverlay->get_activeSelf()) << "the purchase runs behind the busy overlay";
    EXPECT_EQ(screen, dialog->busyOverlay->get_transform()->get_parent()) << "the overlay covers the shop from its parent";
}
TEST_F(ShopDialogTest, APressFromThePopupWhileTheDialogIsClosedStillHearsThePurchaseEnd)
{
    ShopDialog* dialog = MakeDialog();
    ReceivePack();
    m_Hub->ShowDialog(nullptr, Str("Shop"));
    RunGameFrame();
    dialog->Close();
    ASSERT_FALSE(dialog->storeEventsSubscribed);
    // Prepared before the store's availability changes below, because the hub makes its message
    // dialog from this look.
    GameObject* look = Make("message look");
    look->SetActive(false);
    m_Hub->messageDialogPrefab = look;

    // Pressed twice on purpose: a second subscription would survive the one removal at closing,
    // and the last checks of this test would notice it.
    dialog->OnProductPressed(Str("Nothing"));
    dialog->OnProductPressed(Str("Nothing"));
    EXPECT_TRUE(dialog->storeEventsSubscribed) << "a press that names no product only subscribes";
    EXPECT_FALSE(dialog->screenEventsSubscribed) << "the press takes the store handlers, not the enabled dialog's";
    EXPECT_FALSE(dialog->busyOverlay->get_activeSelf());
    // The flag is set by hand in place of a purchase, so that each event can be tried alone for
    // whether it ends the wait.
    dialog->awaitingResult = true;
    m_Hub->RaiseInventoryEvent();
    EXPECT_TRUE(dialog->awaitingResult) << "nothing on the inventory event";
    m_Hub->RaiseScreenEvent(23);
    EXPECT_FALSE(dialog->awaitingResult) << "the purchase's end on the screen event";
    dialog->awaitingResult = true;
    m_Hub->RaisePlainEvent();
    EXPECT_FALSE(dialog->awaitingResult) << "the failure on the event without argument";
    m_Store->OnAvailabilityChanged(false);
    EXPECT_TRUE(IsAlive(m_Hub->messageDialog) && m_Hub->messageDialog->get_activeSelf())
        << "the store's availability";
    m_Hub->messageDialog->SetActive(false);
    // Now a real purchase, started while the dialog is closed: overlay and markers have to follow
    // although the shop is not on screen.
    dialog->OnProductPressed(Str("Product23"));
    EXPECT_TRUE(dialog->busyOverlay->get_activeSelf());
    m_Store->OnVoucherDelivered(ShopStore::ProductKey(23));
    EXPECT_FALSE(dialog->busyOverlay->get_activeSelf()) << "the delivery frees the shop";
    EXPECT_TRUE(MarkerShown(m_Buttons[2], 2));

    m_Hub->ShowDialog(nullptr, Str("Shop"));
    RunGameFrame();
    dialog->Close();
    // The overlay serves as a probe: it is switched on with the shop closed, and a handler that
    // was still subscribed would hide it when the delivery arrives.
    dialog->busyOverlay->SetActive(true);
    m_Store->OnVoucherDelivered(ShopStore::ProductKey(36));
    EXPECT_TRUE(dialog->busyOverlay->get_activeSelf()) << "closing removes what the press subscribed, taken once";
    // The same probe for the availability: the message was hidden earlier and has to stay hidden,
    // since the closed shop no longer reports it.
    m_Store->OnAvailabilityChanged(false);
    EXPECT_FALSE(m_Hub->messageDialog->get_activeSelf());
}

TEST_F(ShopDialogTest, BothCanAffordTestsCompareTheSpendableCurrencyAndEntriesMatchByIdentifier)
{
    // One below the price, the price itself and one above: having exactly 100 is enough to pay
    // 100, for both methods.
    for (int32_t currency : {99, 100, 101})
    {
        GameProgress::SetCurrency(currency);
        EXPECT_EQ(currency >= 100, ShopDialog::CanAfford(100)) << currency;
        EXPECT_EQ(currency >= 100, ShopDialog::CanAffordB(100)) << currency;
    }
    // Two product entries are the same product by their identifier text alone.
    const auto entry = [](const char* id, const char* name, const char* price)
    { return PurchaseProduct::New(Str(id), Str(name), Str(price), PurchaseProduct::TextDictionary::New(), 0); };
    // Name and price differ here and the identifier agrees; in the next pair it is the other way
    // round.
    EXPECT_TRUE(ShopDialog::SameProduct(entry("pack", "Pack", "1,99 EUR"), entry("pack", "Big pack", "2,99 EUR")));
    EXPECT_FALSE(ShopDialog::SameProduct(entry("pack", "Pack", "1,99 EUR"), entry("pack2", "Pack", "1,99 EUR")));
}

TEST_F(ShopDialogTest, AnItemForCurrencyNeverLeavesTheBusyOverlayBehind)
{
    GameProgress::SetCurrency(40);
    ShopDialog* dialog = MakeDialog();
    m_Hub->ShowDialog(nullptr, Str("Shop"));
    RunGameFrame();
    // The first press takes 30 of the 40 coins and leaves 10. The second is refused, as 10 does
    // not pay 30, so 10 is expected twice.
    for (int32_t expected : {10, 10})
    {
        dialog->OnProductPressed(Str("Product5"));
        EXPECT_EQ(expected, GameProgress::GetCurrency());
        EXPECT_FALSE(dialog->busyOverlay->get_activeSelf()) << "bought or refused, the shop stays usable";
    }
}

TEST_F(ShopDialogTest, TheTabMarkFollowsThePageAndTheHeaderCountsTheFiveItems)
{
    GameProgress::SetTrackedCountA(3);
    GameProgress::SetTrackedCountB(1);
    GameProgress::SetTrackedCountC(4);
    GameProgress::SetTrackedCountD(1);
    GameProgress::SetTrackedCountE(5);
    ShopDialog* dialog = MakeDialog();
    // The mark starts at a depth different from the tab's, so the check can tell whether following
    // the tab changes z.
    dialog->tabIndicator->get_transform()->set_position(Vector3(0.0F, 0.0F, -7.0F));
    Transform* packs = dialog->headerRoot->get_transform()->Find(Str((std::string(ShopNames::kTabPrefix) + "Packs").c_str()));
    packs->set_position(Vector3(2.5F, 8.0F, 1.0F));
    m_Hub->ShowDialog(nullptr, Str("Shop/Packs"));
    RunGameFrame();
    // The scroller moves the whole dialog here, tabs and mark alike.
    EXPECT_EQ(1, dialog->scroller->get_CurrentPage());
    const Vector3 mark = dialog->tabIndicator->get_transform()->get_position();
    // Compared with where the tab is now and not with 2.5, since scrolling to the second page has
    // moved it.
    EXPECT_FLOAT_EQ(packs->get_position().x, mark.x);
    EXPECT_FLOAT_EQ(8.0F, mark.y);
    EXPECT_FLOAT_EQ(-7.0F, mark.z) << "the mark keeps its own depth";

    // Counters by name: C, D, E, A, B; a child without the label is left alone.
    Transform* group = dialog->headerRoot->get_transform()->Find(Str(ShopDialog::kCounterGroup));
    // This child has no label below it, so refreshing has to pass over it and still reach the
    // other five.
    Make("CountX")->get_transform()->set_parent(group);
    GameProgress::SetTrackedCountC(9);
    dialog->RefreshCounters();
    // Only C was changed, from 4 to 9. In the order C, D, E, A, B the tracked counts are 9, 1, 5,
    // 3 and 1.
    const char* expected[5] = {"9", "1", "5", "3", "1"};
    for (int k = 0; k < 5; ++k)
    {
        Transform* label = group->Find(Str(StatsPanel::kCounterNames[k]))->Find(Str(StatsPanel::kCounterLabel));
        EXPECT_EQ(expected[k], Utf8(label->get_gameObject()->GetComponent<TextMesh>()->get_text())) << StatsPanel::kCounterNames[k];
    }
}

TEST_F(ShopDialogTest, TheStatusWidgetComesFromTheGameDataHiddenUntilItsButton)
{
    GameObject* look = Make("status look");
    look->SetActive(false);
    look->AddComponent<StatusWidget>();
    // The look has to be in the game data before the shop opens, because the shop makes its copy
    // from there.
    m_Data->statusWidgetPrefab = look;
    ShopDialog* dialog = MakeDialog();
    m_Hub->ShowDialog(nullptr, Str("Shop"));
    RunGameFrame();
    ASSERT_TRUE(IsAlive(dialog->statusWidget));
    EXPECT_NE(look, dialog->statusWidget->get_gameObject());
    // The copy sits under the dialog, 2 in front of it, and appears with the first press of the
    // status button.
    EXPECT_EQ(dialog->get_transform(), dialog->statusWidget->get_transform()->get_parent());
    EXPECT_FLOAT_EQ(-2.0F, dialog->statusWidget->get_transform()->get_localPosition().z);
    EXPECT_FALSE(dialog->statusWidget->get_gameObject()->get_activeSelf());
    dialog->OnStatusPressed();
    EXPECT_TRUE(dialog->statusWidget->get_gameObject()->get_activeSelf());
}
TEST_F(ShopDialogTest, TheInformationOpensInFrontOfTheCameraAndItsCloseAlsoHidesTheNamedOverlay)
{
    ShopDialog* dialog = MakeDialog();
    dialog->infoPanel = Make("info");
    dialog->infoPanel->AddComponent<ModalPanel>();
    dialog->infoPanel->SetActive(false);
    GameObject* overlay = Make(ShopDialog::kInfoOverlay);
    // The overlay is not attached to the dialog: closing the information has to find it by its
    // name. It is shown first, so that its hiding can be seen.
    overlay->AddComponent<ModalPanel>()->Show();
    // Made active, so one toggle leaves it off.
    m_Hub->serviceView = Make("service view");
    m_Hub->ShowDialog(nullptr, Str("Shop"));
    RunGameFrame();
    // With the camera at z = -100 and looking towards larger z, 5 in front of it is -95.
    EXPECT_FLOAT_EQ(-95.0F, dialog->infoPanel->get_transform()->get_position().z) << "5 in front of the camera";
    dialog->OnInfoPressed();
    EXPECT_TRUE(dialog->infoPanel->get_activeSelf());
    dialog->OnInfoClosePressed();
    EXPECT_FALSE(dialog->infoPanel->get_activeSelf());
    EXPECT_FALSE(overlay->get_activeSelf());
    EXPECT_FALSE(m_Hub->serviceView->get_activeSelf()) << "the close also toggles the hub's service view";
}

// The pop-up's product buttons call the dialog's product method and are set up by the
// dialog, again whenever it refreshes its products; while the pop-up is open the currency
// counter takes no touches, and it takes them again once the pop-up closes.
TEST_F(ShopDialogTest, ThePopupsButtonsCallTheDialogAndTheOpenPopupLeavesTheCounterUntouchable)
{
    GameProgress::SetCurrency(50);
    GameObject* popupLook = MakePopupLookWithBadges();
    // The button is added to the look before the dialog copies it, so the copy's button is the one
    // that the dialog has to bind and price.
    AddProductButton(popupLook, 5, {"price"});
    GameObject* counterObject = Make("counter");
    auto* counter = counterObject->AddComponent<CurrencyCounter>();
    // The collider is what touches hit, so switching it off makes the counter deaf while it stays
    // visible.
    auto* counterCollider = counterObject->AddComponent<BoxCollider>();
    ShopDialog* dialog = MakeDialog(popupLook);
    m_Hub->ShowDialog(nullptr, Str("Shop"));
    RunGameFrame();

    // Looked up in the copy under `popup`; the button in the look is not the one that the player
    // presses.
    Transform* offerObject = dialog->popup->get_transform()->Find(Str("Product5"));
    ASSERT_NE(nullptr, offerObject);
    auto* offer = offerObject->get_gameObject()->GetComponent<ShopProductButton>();
    MethodBinding* binding = ScreenUtil::BindingOf(offerObject->get_gameObject());
    EXPECT_EQ(dialog->get_gameObject(), binding->get_Target()) << "bound to the dialog";
    EXPECT_EQ(ShopDialog::kProductMethod, Utf8(binding->methodName));
    const auto label = [offerObject]
    { return Utf8(offerObject->Find(Str("price"))->get_gameObject()->GetComponent<TextMesh>()->get_text()); };
    EXPECT_EQ("[coin] 30", label()) << "set up by the dialog";
    EXPECT_TRUE(offer->purchasable);
    DataCatalog::get_Instance()->OnText(Str(R"({"entries": [{"key": "5", "text": "Bombs", "value": "45"}]})"));
    EXPECT_EQ("[coin] 45", label()) << "a refresh of the products sets the pop-up's buttons up again";
    // Runs the binding as a press would. 50 coins less the refreshed price of 45 leave 5; the old
    // price of 30 would have left 20.
    binding->Call();
    EXPECT_EQ(5, GameProgress::GetCurrency()) << "the press buys through the dialog";
    EXPECT_EQ(1, ShopStore::GetItemCount(5));
    dialog->Close();

    // The shop was closed just before, so it is the pop-up, opened by its own name, that takes the
    // touches from the counter.
    m_Hub->ShowDialog(nullptr, Str("Shop/Specials"));
    RunGameFrame();
    ASSERT_TRUE(dialog->popup->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(counterObject->get_activeSelf()) << "the counter shows over the pop-up";
    EXPECT_FALSE(counterCollider->get_enabled()) << "but takes no touches";
    for (int k = 0; k < 2; ++k)
        EXPECT_FALSE((*dialog->popup->badgeTemplates)[k]->get_activeSelf()) << "the pop-up's start hides its looks";
    dialog->popup->OnBackKey(27);
    EXPECT_TRUE(counterCollider->get_enabled()) << "interactive again once the pop-up closed";
    (void)counter;
}
} // namespace ShopDialogs
} // namespace ScreenTests
