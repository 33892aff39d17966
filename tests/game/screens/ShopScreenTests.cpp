// The shop's pieces: items bought with currency at the remote price (enough, too little, no
// price), the store glue's code answers and delivered vouchers, the code entry screen's
// check and refusal messages, and the icons inside text labels.

#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/game/screens/ShippedData.h"

#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"
#include "game/cloud/CloudDelegates.h"
#include "game/cloud/DataCatalog.h"
#include "game/meshes/sprites/SpriteAtlas.h"
#include "game/meshes/sprites/SpriteQuad.h"
#include "game/meshes/sprites/SpriteText.h"
#include "game/screens/CodeEntryScreen.h"
#include "game/screens/CurrencyCounter.h"
#include "game/screens/ItemCountButton.h"
#include "game/screens/ShopDialog.h"
#include "game/levels/LevelManager.h"
#include "game/screens/ItemPurchase.h"
#include "game/savedata/MethodBinding.h"
#include "game/meshes/widgets/WidgetState.h"
#include "game/screens/ScreenUtil.h"
#include "managed/engine/Collider.h"
#include "game/screens/PromptDialogs.h"
#include "game/screens/ShopNames.h"
#include "game/screens/ShopStore.h"
#include "game/screens/TextIconLabel.h"
#include "game/services/TextTable.h"
#include "game/services/UiManager.h"
#include "managed/engine/Font.h"
#include "managed/engine/Renderer.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/ManagedException.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace ScreenTests
{
namespace Shop
{
using namespace ZozezEngine;
using Material = ZozezEngine::Material;
using Renderer = ZozezEngine::Renderer;
using Shader = ZozezEngine::Shader;

// Gives each test a hub, a parsed price table and a shop store without a provider. The tests that
// need a provider install their own over it.
class ShopTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        m_Hub = Make("hub")->AddComponent<UiManager>();
        m_Catalog = Make("catalog")->AddComponent<DataCatalog>();
        // Item 5 costs 30 coins for 3, item 6 has no price, store product 23 costs 99.
        ASSERT_TRUE(m_Catalog->Parse(Str(R"({"entries": [
            {"key": "5", "text": "Bombs", "value": "30", "details": {"amount": "3"}},
            {"key": "23", "text": "Pack", "value": "99"}]})")));
        // With a null provider, buying for currency still works from the catalog, while anything
        // that needs the real store has nobody to ask.
        m_Store = ShopStore::Install(nullptr);
    }

    void TearDown() override
    {
        // The store goes first, while the hub and catalog it works with still exist.
        ShopStore::Uninstall();
        ScreenTest::TearDown();
    }

    UiManager* m_Hub = nullptr;
    DataCatalog* m_Catalog = nullptr;
    ShopStore* m_Store = nullptr;
};

TEST_F(ShopTest, ItemsAreBoughtWithCurrencyOnlyAtAPriceThatCanBePaid)
{
    struct Case
    {
        const char* name;
        int32_t id;
        int32_t coins;
        int32_t coinsAfter;
        int32_t itemsAfter;
    };
    // For item 5 the price is 30: 40 coins leave 10, 30 leave 0, and 29 change nothing. The other
    // rows hold 1000 coins, so a refusal there cannot come from a lack of money.
    const Case cases[] = {
        {"enough coins", 5, 40, 10, 3},
        {"exactly the price", 5, 30, 0, 3},
        {"too little", 5, 29, 29, 0},
        {"no price (-1)", 6, 1000, 1000, 0},
        {"a store product is not sold for coins", 23, 1000, 1000, 0},
        {"not a product", 77, 1000, 1000, 0},
    };
    for (const Case& c : cases)
    {
        GameProgress::SetCurrency(c.coins);
        // The cases share one progress, so the count is cleared first; without this the second
        // purchase of item 5 would end at 6 instead of 3.
        GameProgress::SetInt(Str(ShopNames::kItemCountPrefix + std::to_string(c.id)), 0, ProgressTarget::Local);
        m_Store->Buy(c.id);
        EXPECT_EQ(c.coinsAfter, GameProgress::GetCurrency()) << c.name;
        EXPECT_EQ(c.itemsAfter, ShopStore::GetItemCount(c.id)) << c.name;
    }
    // The item screens read the same catalog through the streaming-asset data's names.
    EXPECT_EQ(-1, AssetDataTable::GetPrice(6));
    // Product 23 has a price in the table, yet Buy refused it above. The refusal therefore rests
    // on the kind of product, not on a missing price.
    EXPECT_EQ(99, AssetDataTable::GetPrice(23));
    EXPECT_EQ(3, AssetDataTable::GetAmount(5));
    EXPECT_EQ(1, AssetDataTable::GetAmount(77)) << "not a product: one";
}

TEST_F(ShopTest, ANegativeAmountIsRefusedAndZeroCostsNothing)
{
    GameProgress::SetCurrency(10);
    // Spending 0 succeeds and changes nothing. Negative amounts have to be refused, because
    // subtracting them would raise the balance: 10 - (-50) = 60.
    for (int32_t amount : {0, -1, -50})
    {
        EXPECT_EQ(amount == 0, GameProgress::SpendCurrency(amount)) << amount;
        EXPECT_EQ(10, GameProgress::GetCurrency()) << amount;
    }
}

TEST_F(ShopTest, ADeliveredVoucherGrantsItsProductOnceAndMarksOneTimeProductsOwned)
{
    EXPECT_FALSE(ShopStore::IsOwned(23));
    // The voucher carries the full product key. The number after the prefix, 23, becomes the id
    // under which the count and the owned mark are kept.
    m_Store->OnVoucherDelivered(Str("zozez.product.23"));
    EXPECT_TRUE(ShopStore::IsOwned(23));
    EXPECT_EQ(1, ShopStore::GetItemCount(23));
    EXPECT_TRUE(UiManager::IsOwned(23)) << "the interface manager answers from the store";
    EXPECT_EQ(1, UiManager::GetItemCount(23));
    m_Store->OnVoucherDelivered(Str("someone.else.9"));
    EXPECT_EQ(0, ShopStore::GetItemCount(9)) << "a key of no product grants nothing";
    EXPECT_FALSE(ShopStore::IsOwned(5)) << "only one-time products are owned";
    // An owned mark counts only for the one-time products 1, 2, 23 and 42.
    for (int32_t id : {1, 2, 5, 23, 36, 40, 42, 43})
    {
        // The marks are written straight into the progress, past the grant, so this checks how a
        // mark is read. The mark set for 5 or 36 must not count.
        GameProgress::SetBool(Str((std::string(ShopNames::kOwnedPrefix) + std::to_string(id)).c_str()), true,
                              ProgressTarget::Local);
        const bool oneTime = id == 1 || id == 2 || id == 23 || id == 42;
        EXPECT_EQ(oneTime, UiManager::IsOwned(id)) << id;
    }
    // The whole rest of the name must be a number. One trailing letter makes the result -1, not
    // 23.
    EXPECT_EQ(23, ShopStore::ProductIdOf(Str("Product23")));
    EXPECT_EQ(-1, ShopStore::ProductIdOf(Str("Product23x")));

    // A one-time product's voucher stays in the wallet and is delivered by every sweep.
    m_Store->OnVoucherDelivered(Str("zozez.product.23"));
    EXPECT_EQ(1, ShopStore::GetItemCount(23)) << "owned once, not counted again";
    m_Store->OnVoucherDelivered(Str("zozez.product.36"));
    // Two deliveries give a count of 2 here, where the repeated voucher of product 23 left its
    // count at 1. The sweep may therefore hand over one-time vouchers again without changing the
    // count.
    m_Store->OnVoucherDelivered(Str("zozez.product.36"));
    EXPECT_EQ(2, ShopStore::GetItemCount(36)) << "a consumable counts each voucher";
}

TEST_F(ShopTest, TheStoreTellsTheProviderWhichVouchersItTakesUntilItIsRemoved)
{
    // A bare events object stands where the purchase manager would be, so the test can look at the
    // delegates the store hangs on it.
    auto* provider = Managed::New<PurchaseEvents>();
    ShopStore::Install(provider);
    ASSERT_NE(nullptr, provider->VoucherFilter) << "set before the provider loads a wallet";
    const auto accepts = [provider](const char* key)
    {
        // The delegate is called through the runtime: an argument array goes in and a boxed bool
        // comes back. A null answer is read as a refusal.
        void* args[] = {Str(key)};
        System::Object* answer = Managed::InvokeDelegate(provider->VoucherFilter, args);
        return answer != nullptr && Managed::UnboxValue<bool>(answer);
    };
    EXPECT_TRUE(accepts("zozez.product.36"));
    EXPECT_TRUE(accepts("zozez.product.23"));
    // The prefix is right but the number is no product, so the filter has to look at the id as
    // well as at the form of the key.
    EXPECT_FALSE(accepts("zozez.product.999"));
    EXPECT_FALSE(accepts("coins"));
    ShopStore::Uninstall();
    EXPECT_EQ(nullptr, provider->VoucherFilter);
}

// One of the provider's events, whatever its delegate type.
template <auto Event> System::Delegate* Field(PurchaseEvents* provider)
{
    // The member pointer is a template argument, so each use becomes a plain function that fits
    // Case::event. The result is null while nobody has subscribed, which both the first and the
    // last check rely on.
    return provider->*Event;
}

// Each of the provider's events reaches the player through the hub, until the store is removed.
TEST_F(ShopTest, TheStoreHearsEveryProviderEventUntilItIsRemoved)
{
    // The look for the hub's messages: an inactive object whose label child has the name the hub
    // searches for. Without it the provider's notices would have nothing to appear in.
    GameObject* look = Make("message look");
    look->SetActive(false);
    GameObject* label = Make(EventManager::kMessageLabel);
    label->AddComponent<TextMesh>();
    label->get_transform()->set_parent(look->get_transform());
    m_Hub->messageDialogPrefab = look;
    const auto shownMessage = [this]() -> std::string
    {
        // The dialog does not exist until a first message is shown, so a missing one and a hidden
        // one both count as no message.
        if (!IsAlive(m_Hub->messageDialog) || !m_Hub->messageDialog->get_activeSelf())
            return "";
        std::string text = Utf8(m_Hub->messageDialog->get_transform()
                                    ->Find(Str(EventManager::kMessageLabel))
                                    ->get_gameObject()
                                    ->GetComponent<TextMesh>()
                                    ->get_text());
        // Hiding the dialog after reading resets it. Otherwise the next case would find this
        // case's text and take it for its own.
        m_Hub->messageDialog->SetActive(false);
        return text;
    };
    auto* listener = Make("listener")->AddComponent<EventListener>();
    m_Hub->add_PlainEvent(ScreenUtil::MethodDelegate<ActionHandler>(listener, "OnPrimary", 0));
    m_Hub->add_ProductListEvent(ScreenUtil::MethodDelegate<ActionHandler>(listener, "OnSecondary", 0));
    m_Hub->add_StoreAvailabilityEvent(HudEvents::Make<BoolHandler>(listener, "OnValue"));
    // Three events share one listener method and are all heard as "code N". That stays clear
    // because each case raises a single provider event after emptying the list.
    m_Hub->add_ItemEvent(HudEvents::Make<IntCodeHandler>(listener, "OnGameEventCode"));
    m_Hub->add_RedeemResultEvent(HudEvents::Make<IntCodeHandler>(listener, "OnGameEventCode"));
    m_Hub->add_CheckResultEvent(HudEvents::Make<IntCodeHandler>(listener, "OnGameEventCode"));

    auto* provider = Managed::New<PurchaseEvents>();
    ShopStore* store = ShopStore::Install(provider);
    auto* products = PurchaseEvents::ProductList::New();
    // Value arguments are passed by address, so these locals have to live as long as the cases
    // that point to them. Strings and lists are passed as the object pointer itself.
    bool yes = true;
    int32_t used = 0;
    using P = PurchaseEvents;
    struct Case
    {
        const char* name;
        // A function that reads the event, not the delegate itself, because the same table is used
        // again after Uninstall, when the field must have become null.
        System::Delegate* (*event)(PurchaseEvents*);
        // The arguments, what the hub's listener hears and the message shown ("" none).
        std::vector<void*> args;
        std::vector<std::string> heard;
        const char* message;
    };
    const Case cases[] = {
        {"AvailabilityChanged", &Field<&P::AvailabilityChanged>, {&yes}, {"value listener true"}, ""},
        {"VoucherDelivered", &Field<&P::VoucherDelivered>, {Str("zozez.product.36")}, {"code 36"}, ""},
        {"RequestFailed", &Field<&P::RequestFailed>, {Str("wallet down")}, {"action primary"}, ""},
        {"ProviderNotice", &Field<&P::ProviderNotice>, {Str("Store closed tonight")}, {}, "Store closed tonight"},
        {"empty ProviderNotice", &Field<&P::ProviderNotice>, {Str("")}, {}, ""},
        {"RestoreSucceeded", &Field<&P::RestoreSucceeded>, {}, {"action secondary"}, ""},
        {"RestoreFailed", &Field<&P::RestoreFailed>, {Str("no restore")}, {"action primary"}, ""},
        {"ProductsReceived", &Field<&P::ProductsReceived>, {products}, {"action secondary"}, ""},
        {"ProviderMessage", &Field<&P::ProviderMessage>, {Str("Welcome back")}, {}, "Welcome back"},
        {"RedeemFinished", &Field<&P::RedeemFinished>, {&used}, {"code 0"}, ""},
        {"RewardCodeVerified", &Field<&P::RewardCodeVerified>, {&yes}, {"code 1"}, ""},
    };
    for (const Case& c : cases)
    {
        // Asserted before raising, so an event the store forgot to subscribe to is reported by
        // name.
        ASSERT_NE(nullptr, c.event(provider)) << c.name << " is subscribed";
        std::vector<void*> args = c.args;
        Heard().clear();
        // An event without arguments is raised with a null array, not with the data pointer of an
        // empty vector.
        CloudDelegates::Raise(c.event(provider), args.empty() ? nullptr : args.data());
        EXPECT_EQ(c.heard, Heard()) << c.name;
        EXPECT_EQ(c.message, shownMessage()) << c.name;
    }
    // Two lasting effects of the loop: the list from ProductsReceived is kept as the very same
    // object, and the one VoucherDelivered case granted product 36 once.
    EXPECT_EQ(products, store->products);
    // The handlers are called directly from here on, with the state set by hand, to tell the two
    // failures apart even though the hub's listener hears the same action for both.
    EXPECT_EQ(1, ShopStore::GetItemCount(36));
    // A failed restore leaves a product request on its way; a failed request ends it.
    store->productState = ShopStore::kProductsFetching;
    store->OnRestoreFailed(Str("no restore"));
    EXPECT_EQ(ShopStore::kProductsFetching, store->productState);
    store->OnRequestFailed(Str("wallet down"));
    EXPECT_EQ(0, store->productState);

    ShopStore::Uninstall();
    // Each field was filled while the store was installed, so null here means the store's handler
    // was taken out and nothing else was left behind.
    for (const Case& c : cases)
        EXPECT_EQ(nullptr, c.event(provider)) << c.name << " is given back";
}

TEST_F(ShopTest, AskingForTheProductsWithoutAStoreIsAStoreProblem)
{
    auto* listener = Make("listener")->AddComponent<EventListener>();
    m_Hub->add_PlainEvent(ScreenUtil::MethodDelegate<ActionHandler>(listener, "OnPrimary", 0));
    // The fixture's store has no provider, so the request fails at once. The listener hears the
    // plain event in the same call, with no frame run in between.
    m_Hub->RequestProducts();
    EXPECT_EQ((std::vector<std::string>{"action primary"}), Heard()) << "asked through the interface manager";
    // A request that cannot be sent must not leave the fetching state behind, or callers would
    // wait for products that are not coming.
    EXPECT_NE(ShopStore::kProductsFetching, UiManager::get_ProductState()) << "nothing is being fetched";
    EXPECT_FALSE(UiManager::IsStoreAvailable());
    EXPECT_EQ(nullptr, UiManager::get_Products());
    ShopStore::Uninstall();
    m_Hub->RequestProducts();
    EXPECT_EQ((std::vector<std::string>{"action primary", "action primary"}), Heard()) << "no store at all";
    EXPECT_FALSE(UiManager::IsOwned(23));
    // Grant is static and writes to the progress, so it works after Uninstall. The hub's ownership
    // questions are answered from the same place.
    ShopStore::Grant(23, 1);
    ShopStore::Grant(36, 2);
    EXPECT_TRUE(UiManager::IsOwned(23)) << "ownership is the progress store's, store or not";
    EXPECT_EQ(2, UiManager::GetItemCount(36));
    EXPECT_FALSE(UiManager::IsOwned(36)) << "a consumable is never owned";
}

TEST_F(ShopTest, TheHostedStoreAnswersACodeCheckWithoutCloudServicesAsInvalid)
{
    // Removes the fixture's store first, so that the current store found below can only be the one
    // the host component brought.
    ShopStore::Uninstall();
    GameObject* host = Make("store host");
    host->AddComponent<ShopStoreHost>();
    ShopStore* store = ShopStore::get_Current();
    ASSERT_NE(nullptr, store);
    ASSERT_NE(nullptr, store->provider);
    // The exact class is compared, because a plain PurchaseEvents object would also pass as a
    // provider that is not null.
    ASSERT_EQ(Managed::ClassOf<PurchaseManager>(), Managed::GetObjectClass(store->provider)) << "the real provider";
    auto* listener = Make("listener")->AddComponent<EventListener>();
    m_Hub->add_CheckResultEvent(HudEvents::Make<IntCodeHandler>(listener, "OnGameEventCode"));
    // No cloud services exist in this test. The check still has to answer, as code 0 in the same
    // call, so a screen waiting for the result is not left waiting.
    store->CheckCode(Str("ABCDEFGHIJK"));
    EXPECT_EQ((std::vector<std::string>{"code 0"}), Heard());
    EXPECT_FALSE(store->IsStoreAvailable());
    // Immediate destruction runs the host's clean-up inside this call, so the next line can
    // already check that the store left with it.
    ZozezEngine::Object::DestroyImmediate(host, false);
    EXPECT_EQ(nullptr, ShopStore::get_Current());
}

// Adds a count button with a bound listener to the shop fixture. Its tests compare three things:
// the count field, the collider and what the bound method hears.
class ItemCountTest : public ShopTest
{
protected:
    // Builds the button while inactive, so the source, the kind and the binding are set before the
    // component wakes up. The frame at the end lets its start-up finish before the count is
    // checked.
    ItemCountButton* MakeButton(int32_t kind, bool remote, bool enableWhenOwned)
    {
        GameObject* object = Make("count button");
        object->SetActive(false);
        // Keeps the collider of the button made last. A check for an earlier button has to come
        // before the next call.
        m_Collider = object->AddComponent<BoxCollider>();
        object->AddComponent<WidgetState>();
        auto* button = object->AddComponent<ItemCountButton>();
        button->itemKind = kind;
        button->useRemoteData = remote;
        button->set_EnableWhenOwned(enableWhenOwned);
        auto* listener = Make("chooser")->AddComponent<EventListener>();
        ScreenUtil::BindingOf(object)->Set(listener, Str("OnItemChosen"));
        object->SetActive(true);
        RunGameFrame();
        return button;
    }

    BoxCollider* m_Collider = nullptr;
};

TEST_F(ItemCountTest, TheCountComesFromItsSourceAndReachesTheBoundMethod)
{
    // The remote table of item 5 names product 5 with 0 left: nothing to press. Item 6's
    // table holds, before the entry named by the item, one under the store's key of the
    // product and one whose name only reads as the item's number: neither names the item.
    const std::string catalog = std::string(R"({"entries": [
        {"key": "5", "text": "Bombs", "value": "30", "details": {"Product5": "0"}},
        {"key": "6", "text": "Rockets", "value": "10", "details": {"odd": "1", ")") +
                                ShopNames::kProductKeyPrefix + R"(6": "9", "Product06": "8", "Product6": "4"}}]})";
    ASSERT_TRUE(DataCatalog::get_Instance()->Parse(Str(catalog)));
    ItemCountButton* remoteEmpty = MakeButton(5, true, true);
    EXPECT_EQ(0, remoteEmpty->count);
    EXPECT_FALSE(m_Collider->get_enabled());
    ItemCountButton* remote = MakeButton(6, true, true);
    // The table's order is odd, the store's key form, Product06, Product6. The values 1, 9 and 8
    // are passed over and 4 is taken, so the name must be written exactly as the shop writes it.
    EXPECT_EQ(4, remote->count) << "the first entry named by an item";
    EXPECT_TRUE(m_Collider->get_enabled());
    ScreenUtil::BindingOf(remote->get_gameObject())->Invoke();
    // The two spaces enclose an empty title, as this button has no title child to take a sprite
    // name from.
    EXPECT_EQ("item Product6  4", Heard().back()) << "three parameters: name, title, count";

    ItemCountButton* owned = MakeButton(7, false, false);
    EXPECT_EQ(0, owned->count);
    // With enableWhenOwned switched off the collider is off at a count of 0. The label test below
    // leaves the property at its default and finds the collider on with the same count.
    EXPECT_FALSE(m_Collider->get_enabled()) << "the player's items: the collider follows enableWhenOwned";
    ShopStore::Grant(7, 3);
    // Granting alone does not change the button. Refresh reads the inventory again and also renews
    // the arguments stored in the binding.
    owned->Refresh();
    EXPECT_EQ(3, owned->count);
    ScreenUtil::BindingOf(owned->get_gameObject())->Invoke();
    EXPECT_EQ("item Product7  3", Heard().back()) << "the count argument follows the refresh";
}

// The texts come from the title and detail children's sprite names; the count child's label
// shows the prefix and the count, nothing for 0, and for the remote source nothing below 1.
// The bound method gets what its parameter count asks for; a method of another count keeps
// the arguments it was bound with.
TEST_F(ItemCountTest, TheLabelShowsTheCountAndTheBoundMethodGetsWhatItsParametersAsk)
{
    ASSERT_TRUE(DataCatalog::get_Instance()->Parse(Str(R"({"entries": [
        {"key": "6", "text": "Rockets", "value": "10", "details": {"Product6": "4"}}]})")));
    auto* font = Make("digits")->AddComponent<SpriteFont>();
    // Just the characters the tests can show get a glyph: the prefix x and the digits 0 to 4. A
    // test with a larger count needs more entries here.
    font->glyphMap = SpriteFont::GlyphMap::New();
    for (const char* c : {"x", "0", "1", "2", "3", "4"})
    {
        SpriteGlyph* glyph = SpriteGlyph::New(c, c);
        glyph->atlasSprite = Managed::New<AtlasSprite>();
        glyph->atlasSprite->width = 8;
        glyph->atlasSprite->height = 8;
        font->glyphMap->Add(char16_t(c[0]), glyph);
    }
    // A fuller version of MakeButton, with title, detail and count children. It takes the method
    // to bind and, if given, fixed arguments for it, and returns the button with its count label.
    const auto make = [&](int32_t kind, bool remote, const char* method, System::ObjectArray* bound = nullptr)
    {
        GameObject* object = Make("count button");
        object->SetActive(false);
        m_Collider = object->AddComponent<BoxCollider>();
        object->AddComponent<WidgetState>();
        // Switched off: the quads and the label take no atlas of their own.
        for (const auto& [child, sprite] : {std::pair{ItemCountButton::kTitleChild, "T"}, {ItemCountButton::kDetailChild, "D"}})
        {
            GameObject* quad = Make(child);
            quad->SetActive(false);
            quad->AddComponent<MeshFilter>();
            quad->AddComponent<MeshRenderer>();
            quad->AddComponent<SpriteQuad>()->spriteName = Str(sprite);
            quad->get_transform()->set_parent(object->get_transform());
        }
        GameObject* count = Make(ItemCountButton::kCountChild);
        count->SetActive(false);
        count->AddComponent<MeshFilter>();
        count->AddComponent<MeshRenderer>();
        auto* label = count->AddComponent<SpriteText>();
        label->font = font;
        // The label starts with a text the button would not write, so an empty label later proves
        // that a refresh cleared it.
        label->text = Str("?");
        count->get_transform()->set_parent(object->get_transform());
        auto* button = object->AddComponent<ItemCountButton>();
        button->itemKind = kind;
        button->useRemoteData = remote;
        auto* listener = Make("chooser")->AddComponent<EventListener>();
        MethodBinding* binding = ScreenUtil::BindingOf(object);
        // With given arguments they are stored in the binding; without them the binding starts
        // with the method alone and the button supplies the values when it wakes.
        if (bound != nullptr)
            binding->Set(listener, Str(method), bound);
        else
            binding->Set(listener, Str(method));
        object->SetActive(true);
        RunGameFrame();
        return std::pair{button, label};
    };
    const auto heard = [](ItemCountButton* button)
    {
        // Invokes the binding as a press would and returns the newest entry, so earlier entries in
        // the list do not matter.
        ScreenUtil::BindingOf(button->get_gameObject())->Invoke();
        return Heard().back();
    };

    // The count 4 is shown as x4. After the table changes to 0 the label becomes empty and the
    // collider goes off, since there is nothing left to hand out.
    auto [remote, remoteLabel] = make(6, true, "OnItemName");
    EXPECT_EQ("T", Utf8(remote->titleText));
    EXPECT_EQ("D", Utf8(remote->detailText));
    EXPECT_EQ("x4", Utf8(remoteLabel->get_Text()));
    ASSERT_TRUE(DataCatalog::get_Instance()->Parse(Str(R"({"entries": [
        {"key": "6", "text": "Rockets", "value": "10", "details": {"Product6": "0"}}]})")));
    // Parsing alone does not raise the loaded event for this button's sake here, so the refresh is
    // asked for by hand.
    remote->Refresh();
    EXPECT_EQ("", Utf8(remoteLabel->get_Text()));
    EXPECT_FALSE(m_Collider->get_enabled());

    auto [owned, ownedLabel] = make(7, false, "OnItemName");
    EXPECT_EQ("", Utf8(ownedLabel->get_Text())) << "none owned";
    EXPECT_TRUE(m_Collider->get_enabled()) << "the player's items: the collider follows enableWhenOwned";
    // The three pieces of item 7 stay in the progress, which is why the buttons made in the loop
    // at the end also report 3.
    ShopStore::Grant(7, 3);
    owned->Refresh();
    EXPECT_EQ("x3", Utf8(ownedLabel->get_Text()));

    // Five arguments for a method with a parameter count the button does not fill itself. The
    // numbers are boxed because the array holds objects.
    auto* preset = System::ObjectArray::New(5);
    (*preset)[0] = Str("a");
    (*preset)[1] = Str("b");
    (*preset)[2] = Str("c");
    (*preset)[3] = Managed::BoxValue(int32_t(1));
    (*preset)[4] = Managed::BoxValue(int32_t(2));
    const struct
    {
        const char* method;
        System::ObjectArray* bound;
        const char* heard;
    } cases[] = {{"OnItemName", nullptr, "name Product7"},
                 {"OnItemTitle", nullptr, "title Product7 T"},
                 {"OnItemChosen", nullptr, "item Product7 T 3"},
                 {"OnItemDetail", nullptr, "detail Product7 T D 3"},
                 {"OnItemFive", preset, "five a b c 1 2"}};
    // Each row makes a new button of kind 7. From one to four parameters the button fills in name,
    // title, detail and count; with five, the preset values come through untouched.
    for (const auto& c : cases)
        EXPECT_EQ(c.heard, heard(make(7, false, c.method, c.bound).first)) << c.method;
}

TEST_F(ItemCountTest, AValueThatIsNoNumberRaisesAndAMissingEntryShowsNothingButKeepsTheBoundCount)
{
    ASSERT_TRUE(DataCatalog::get_Instance()->Parse(Str(R"({"entries": [
        {"key": "6", "text": "Rockets", "value": "10", "details": {"Product6": "4"}}]})")));
    ItemCountButton* button = MakeButton(6, true, true);
    ASSERT_EQ(4, button->count);

    ASSERT_TRUE(DataCatalog::get_Instance()->Parse(Str(R"({"entries": [
        {"key": "6", "text": "Rockets", "value": "10", "details": {"Product6": "many"}}]})")));
    // The text "many" is found under the right name but cannot be read as a number. The exception
    // leaves Refresh before it stores anything, so the count and the collider keep their last
    // state.
    EXPECT_THROW(button->Refresh(), Managed::ManagedException);
    EXPECT_EQ(4, button->count);
    EXPECT_TRUE(m_Collider->get_enabled()) << "the raise ends the refresh before the label";

    ASSERT_TRUE(DataCatalog::get_Instance()->Parse(Str(R"({"entries": [
        {"key": "6", "text": "Rockets", "value": "10", "details": {"odd": "1"}}]})")));
    button->Refresh();
    EXPECT_FALSE(m_Collider->get_enabled()) << "no entry shows a count of 0";
    // A missing entry differs from an entry of "0": the collider goes off, but the count field and
    // the bound argument keep the 4 from the last good table.
    EXPECT_EQ(4, button->count);
    ScreenUtil::BindingOf(button->get_gameObject())->Invoke();
    EXPECT_EQ("item Product6  4", Heard().back());
}

// Before the remote data is there the button waits for it and counts once it arrives; a
// destroyed button no longer listens.
TEST_F(ItemCountTest, TheRemoteSourceCountsWhenItsDataArrivesAndADestroyedButtonLeavesTheEvent)
{
    // The failed parse leaves the catalog without data, so the button made next finds nothing to
    // count. The assertion makes sure this starting state was really reached.
    ASSERT_FALSE(m_Catalog->Parse(Str("{}")));
    // Emptied first, so that a delegate found in it after the button is made must be the button's
    // own.
    DataCatalog::Loaded = nullptr;
    ItemCountButton* button = MakeButton(6, true, true);
    EXPECT_EQ(0, button->count);
    EXPECT_FALSE(m_Collider->get_enabled());
    ASSERT_NE(nullptr, DataCatalog::Loaded) << "waiting for the data";
    // OnText is the way a downloaded table arrives: it parses the text and tells the waiting
    // listeners. No Refresh is called here, so the count of 4 shows that the event did it.
    m_Catalog->OnText(Str(R"({"entries": [
        {"key": "6", "text": "Rockets", "value": "10", "details": {"Product6": "4"}}]})"));
    EXPECT_EQ(4, button->count);
    EXPECT_TRUE(m_Collider->get_enabled());
    ZozezEngine::Object::DestroyImmediate(button->get_gameObject(), false);
    // A handler left in this static event would point to a destroyed button the next time a table
    // arrives.
    EXPECT_EQ(nullptr, DataCatalog::Loaded);
}

TEST_F(ItemCountTest, AOneTimeProductCountsItsEntriesNotItsGrants)
{
    ItemCountButton* button = MakeButton(23, false, true);
    EXPECT_EQ(0, button->count) << "not owned: no entry";
    // Two grants raise the stored number to 2, but the inventory lists a one-time product once.
    // The button counts list entries for such products, so it shows 1.
    ShopStore::Grant(23, 1);
    ShopStore::Grant(23, 1);
    ASSERT_EQ(2, UiManager::GetItemCount(23));
    button->Refresh();
    EXPECT_EQ(1, button->count) << "held once, however often it was granted";
    ScreenUtil::BindingOf(button->get_gameObject())->Invoke();
    EXPECT_EQ("item Product23  1", Heard().back());
}

TEST_F(ItemCountTest, WithoutInventoryDataTheButtonWaitsForTheHubsInventoryEvent)
{
    ShopStore::Grant(8, 2);
    // Takes away the source of the inventory while the progress already holds 2 pieces. The button
    // must wait for it and not report a wrong count as final.
    UiManager::SetOwnership(nullptr);
    ItemCountButton* button = MakeButton(8, false, true);
    EXPECT_EQ(0, button->count) << "nothing counted before the data";
    ShopStore::InstallOwnership();
    // Installing the source alone tells nobody. The hub's event is what makes the waiting button
    // count again.
    m_Hub->RaiseInventoryEvent();
    EXPECT_EQ(2, button->count);
    EXPECT_TRUE(m_Collider->get_enabled());
    ZozezEngine::Object::DestroyImmediate(button->get_gameObject(), false);
    // The hub outlives the button, so the subscription must end with the button and not with the
    // hub.
    EXPECT_EQ(nullptr, m_Hub->InventoryEvent) << "a destroyed button no longer listens";
}

// The components of a shipped object by script ("" for an engine component: by class).
std::map<std::string, const JsonKit::Value*> ComponentsOf(const JsonKit::Value& object)
{
    // The map holds pointers into the parsed document, so that document has to outlive the result.
    // If two components share a name, the later one replaces the earlier.
    std::map<std::string, const JsonKit::Value*> components;
    if (const JsonKit::Value* list = object.Find("components"))
        for (const JsonKit::Value& component : list->items)
        {
            const JsonKit::Value* fields = component.Find("fields");
            const JsonKit::Value* script = fields != nullptr ? fields->Find("m_Script") : nullptr;
            // The script's name is used when the component has one, otherwise the engine class.
            // This lets the tests ask for either with the same lookup.
            components[script != nullptr ? script->text : component.Find("class")->text] = &component;
        }
    return components;
}

void CollectObjects(const JsonKit::Value& object, std::vector<const JsonKit::Value*>& all)
{
    // The object goes in before its children, depth first. The test of the price labels depends on
    // this order, as it has to match the order in which the renderers are found in a button.
    all.push_back(&object);
    if (const JsonKit::Value* children = object.Find("children"))
        for (const JsonKit::Value& child : children->items)
            CollectObjects(child, all);
}

// The shipped shop's product buttons: the shop switches a button's first two renderers (the
// button, then its descendants) with the price, so they are the two price labels; the
// markers sit on the button's anchor.
TEST(ShippedShopButtons, PutThePriceLabelsFirstAndCarryAMarkerAnchor)
{
    // Kept in a local for the whole test, because the lists below hold pointers into it.
    const JsonKit::Value scene = ReadShippedJson("scenes/StartScene.json");
    std::vector<const JsonKit::Value*> objects;
    for (const JsonKit::Value& object : scene.Find("objects")->items)
        CollectObjects(object, objects);
    int buttons = 0;
    for (const JsonKit::Value* object : objects)
    {
        if (ComponentsOf(*object).count("ShopProductButtonScript") == 0)
            continue;
        ++buttons;
        std::vector<const JsonKit::Value*> below;
        CollectObjects(*object, below);
        // One entry per renderer, true where the same object also has a text mesh, so the first
        // two entries tell whether the price labels lead.
        std::vector<bool> drawn; // per renderer, in search order: is it a text mesh's
        bool anchor = false;
        for (const JsonKit::Value* part : below)
        {
            auto parts = ComponentsOf(*part);
            if (parts.count("MeshRenderer") > 0)
                drawn.push_back(parts.count("TextMesh") > 0);
            // The anchor may sit on any object below the button, and once found it stays found for
            // the remaining parts.
            anchor = anchor || part->Find("fields")->Find("m_Name")->text == ShopDialog::kMarkerAnchor;
        }
        SCOPED_TRACE(object->Find("fields")->Find("m_Name")->text);
        // Stops the test here if there are fewer than two, since the next line reads both by
        // index.
        ASSERT_GE(drawn.size(), 2u);
        EXPECT_TRUE(drawn[0] && drawn[1]);
        EXPECT_TRUE(anchor);
    }
    // Without this a scene in which no button is recognised would pass with nothing checked.
    EXPECT_GT(buttons, 0);
}

// The shipped shop's count buttons: the name a button hands its bound method is the product
// its own press buys, its count child draws with the interface font, and a count from the
// price table finds an entry there that lets the button be pressed. Both sources are shipped.
TEST(ShippedItemCountButtons, NameTheirButtonsProductAndCountWithTheInterfaceFont)
{
    const JsonKit::Value scene = ReadShippedJson("scenes/StartScene.json");
    const JsonKit::Value catalog = ReadShippedJson("remote/DataCatalog.json");
    std::vector<const JsonKit::Value*> objects;
    for (const JsonKit::Value& object : scene.Find("objects")->items)
        CollectObjects(object, objects);
    // Counted apart, so the final checks can demand at least one button of each source.
    int remote = 0;
    int inventory = 0;
    for (const JsonKit::Value* object : objects)
    {
        auto components = ComponentsOf(*object);
        if (components.count("ShopItemCountButtonScript") == 0)
            continue;
        // The kind stored on the count button is the reference. The product button's id, the bound
        // argument and the table entry are all compared with it, for example kind 36 with the name
        // Product36.
        const JsonKit::Value* fields = components["ShopItemCountButtonScript"]->Find("fields");
        const int32_t kind = fields->Find("itemKind")->integer;
        const std::string name = ShopNames::kProductNamePrefix + std::to_string(kind);
        SCOPED_TRACE(name);
        ASSERT_EQ(1u, components.count("ShopProductButtonScript"));
        EXPECT_EQ(kind, components["ShopProductButtonScript"]->Find("fields")->Find("productId")->integer);
        // The press is described in the widget's saved action, which is read here as data: method
        // name, then parameters. Nothing is called.
        ASSERT_EQ(1u, components.count("GameWidgetStateScript"));
        const JsonKit::Value* action = components["GameWidgetStateScript"]->Find("fields")->Find("action");
        EXPECT_EQ("OnProductPressed", action->Find("methodName")->text);
        ASSERT_EQ(1u, action->Find("parameters")->items.size()) << "one parameter: the kind's name";
        EXPECT_EQ(name, action->Find("parameters")->items[0].Find("stringValue")->text);

        const JsonKit::Value* label = nullptr;
        for (const JsonKit::Value& child : object->Find("children")->items)
            if (child.Find("fields")->Find("m_Name")->text == ItemCountButton::kCountChild)
                label = &child;
        ASSERT_NE(nullptr, label) << "no count child";
        auto parts = ComponentsOf(*label);
        EXPECT_EQ(1u, parts.count("MeshFilter"));
        EXPECT_EQ(1u, parts.count("MeshRenderer"));
        ASSERT_EQ(1u, parts.count("InterfaceSpriteTextScript"));
        EXPECT_EQ("InterfaceFont", parts["InterfaceSpriteTextScript"]->Find("fields")->Find("font")->text);

        // A button that counts the player's own items depends on the progress, not on the shipped
        // table, so the table check does not apply to it.
        if (!fields->Find("useRemoteData")->boolean)
        {
            ++inventory;
            continue;
        }
        ++remote;
        int count = 0;
        // Follows the button's own rule for finding a count: the entry for the kind, then the
        // first detail whose name is the product prefix followed by digits. A detail such as
        // "amount" is passed over.
        for (const JsonKit::Value& entry : catalog.Find("entries")->items)
            if (entry.Find("key")->text == std::to_string(kind) && entry.Find("details") != nullptr)
                for (const auto& [key, value] : entry.Find("details")->members)
                    if (key.rfind(ShopNames::kProductNamePrefix, 0) == 0 &&
                        key.find_first_not_of("0123456789", std::strlen(ShopNames::kProductNamePrefix)) == std::string::npos)
                    {
                        // A text that is no number reads as 0 here and so fails the check below,
                        // like a missing entry does.
                        count = std::atoi(value.text.c_str());
                        break;
                    }
        EXPECT_GE(count, 1) << "the price table gives the button nothing to count";
    }
    // Makes sure the shipped scene really uses both sources, so neither branch above was skipped
    // altogether.
    EXPECT_GE(remote, 1);
    EXPECT_GE(inventory, 1);
}

// Whether the dialog's confirm button looks disabled (the dialog cannot confirm).
bool ConfirmLooksDisabled(DialogWidget* dialog)
{
    // Each search step is guarded, because the second one starts from the result of the first.
    Transform* button = dialog->get_transform()->Find(Str(DialogWidget::kConfirmButton));
    Transform* look = button != nullptr ? button->Find(Str(DialogWidget::kDisabledLook)) : nullptr;
    if (look == nullptr)
    {
        // Reports the failure itself: callers that expect an enabled button would otherwise take
        // the returned false for success.
        ADD_FAILURE() << "the dialog has no confirm button with a disabled look";
        return false;
    }
    return look->get_gameObject()->get_activeSelf();
}

// Adds a level, a purchase dialog prefab and a listener, so an offer can be made, answered and its
// answer read from the heard list.
class ItemOfferTest : public ShopTest
{
protected:
    void SetUp() override
    {
        ShopTest::SetUp();
        GameObject* prefab = Make("purchase dialog");
        // Inactive, so the prefab is not shown itself and its dialog component does not wake
        // before a copy is made.
        prefab->SetActive(false);
        GameObject* price = Make(DialogWidget::kPriceChild);
        price->AddComponent<TextMesh>();
        price->get_transform()->set_parent(prefab->get_transform());
        // The confirm button with its disabled look, shown while the offer cannot be taken.
        GameObject* confirm = Make(DialogWidget::kConfirmButton);
        confirm->get_transform()->set_parent(prefab->get_transform());
        Make(DialogWidget::kDisabledLook)->get_transform()->set_parent(confirm->get_transform());
        prefab->AddComponent<ItemPurchaseDialog>();
        // The level takes the dialog from the shared data, so the prefab must be set before the
        // first offer.
        m_Data->itemPurchaseDialogPrefab = prefab;
        m_Level = Make("level")->AddComponent<LevelManager>();
        m_Listener = Make("listener")->AddComponent<EventListener>();
    }

    void Offer(int32_t id)
    {
        // The arguments after the id are passed on to the dialog as plain values. The delegate
        // reports the outcome, heard as "done true" or "done false".
        m_Level->ShowItemPurchase(id, 1, 2, 0, HudEvents::Make<BoolHandler>(m_Listener, "OnDone"));
    }

    // The level's dialog, made on its first offer (destroyed after the test).
    ItemPurchaseDialog* Dialog()
    {
        // Null until a valid offer has made the dialog, which the tests with an unknown id rely
        // on.
        auto* dialog = Managed::As<ItemPurchaseDialog>(m_Level->purchaseDialog);
        // The level makes the dialog itself, so the fixture does not know it. Its id is noted
        // once, however often this is called, for the clean-up after the test.
        if (dialog != nullptr && std::find(m_Made.begin(), m_Made.end(), dialog->get_gameObject()->GetInstanceID()) ==
                                     m_Made.end())
            m_Made.push_back(dialog->get_gameObject()->GetInstanceID());
        return dialog;
    }

    LevelManager* m_Level = nullptr;
    EventListener* m_Listener = nullptr;
};

TEST_F(ItemOfferTest, AnOfferIsBoughtAtItsRemotePriceAndAmountInOneReusedDialog)
{
    Offer(77);
    EXPECT_EQ(nullptr, Dialog()) << "an id that is no product shows nothing";
    GameProgress::SetCurrency(40);
    // The counter is made before the offer, so that showing the dialog has one to place.
    auto* counter = Make("counter")->AddComponent<CurrencyCounter>();
    counter->bottomMargin = 4.0F;
    ZozezEngine::Transform* eye = m_Camera->get_transform();
    // Turned 90 degrees about the vertical axis, the camera looks along +x. Five units ahead of x
    // = 4 gives x = 9, with y and z unchanged. An offset taken along the world's z would end
    // elsewhere.
    eye->set_position(Vector3(4.0F, 1.0F, -10.0F));
    eye->set_rotation(ZozezEngine::Quaternion::Euler(0.0F, 90.0F, 0.0F));
    Offer(5);
    ItemPurchaseDialog* dialog = Dialog();
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(dialog->get_gameObject()->get_activeSelf());
    const Vector3 made = dialog->get_transform()->get_position();
    EXPECT_NEAR(9.0F, made.x, 1e-4F) << "made 5 units in front of the camera";
    EXPECT_NEAR(1.0F, made.y, 1e-4F);
    EXPECT_NEAR(-10.0F, made.z, 1e-4F);
    eye->set_rotation(ZozezEngine::Quaternion::get_identity());
    // The counter hangs straight below the dialog, kPlacementDistance less the margin of 4. A
    // larger margin brings it closer.
    const Vector3 below = dialog->get_transform()->get_position() +
                          Vector3::get_down() * (CurrencyCounter::kPlacementDistance - counter->bottomMargin);
    EXPECT_EQ(below, counter->get_transform()->get_position()) << "showing places the counter below the dialog";
    EXPECT_EQ(30, dialog->price);
    EXPECT_EQ(3, dialog->amount);
    EXPECT_FALSE(ConfirmLooksDisabled(dialog));
    // The confirm takes the price from the balance, 40 - 30 = 10, grants the 3 pieces, closes the
    // dialog and reports true.
    dialog->Confirm();
    EXPECT_EQ(10, GameProgress::GetCurrency());
    EXPECT_EQ(3, ShopStore::GetItemCount(5));
    EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf());

    Offer(5);
    EXPECT_EQ(dialog, Dialog()) << "made once, reused";
    // The dialog is the same object, so its look has to be renewed with each offer and not just
    // when it is made.
    EXPECT_TRUE(ConfirmLooksDisabled(dialog)) << "10 coins do not pay 30";
    dialog->Confirm();
    EXPECT_EQ(10, GameProgress::GetCurrency());
    EXPECT_TRUE(dialog->get_gameObject()->get_activeSelf()) << "a refused confirm keeps the offer open";
    dialog->CancelOffer();
    // Two answers for two offers: the refused confirm in between reported nothing, and the cancel
    // closed the second offer.
    EXPECT_EQ((std::vector<std::string>{"done true", "done false"}), Heard());
}

TEST_F(ItemOfferTest, TheBOfferShowsTheValuesInTheSameDialogAndItsTestAnswersAsTheFirst)
{
    BoolHandler* done = HudEvents::Make<BoolHandler>(m_Listener, "OnDone");
    m_Level->ShowItemPurchaseB(77, 1, 2, 0, done);
    EXPECT_EQ(nullptr, Dialog()) << "an id that is no product shows nothing";

    GameProgress::SetCurrency(20);
    // The values 1, 2 and 4 arrive as valueA, valueB and extraValue. Price 30 and amount 3 come
    // from the catalog, not from the caller.
    m_Level->ShowItemPurchaseB(5, 1, 2, 4, done);
    ItemPurchaseDialog* dialog = Dialog();
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(dialog->get_gameObject()->get_activeSelf());
    EXPECT_EQ((std::vector<int32_t>{4, 1, 2, 30, 3}),
              (std::vector<int32_t>{dialog->extraValue, dialog->valueA, dialog->valueB, dialog->price, dialog->amount}));
    // The balance is 20, so the offer opens but cannot be taken. Ten coins more would be enough,
    // as the price has to be met and not exceeded.
    EXPECT_TRUE(ConfirmLooksDisabled(dialog)) << "the second test answers as the first: 20 coins do not pay 30";
    dialog->CancelOffer();

    GameProgress::SetCurrency(40);
    // The other way of offering finds the dialog the B offer made. The enabled button shows that
    // the affordability was worked out again for 40 coins.
    m_Level->ShowItemPurchase(5, 1, 2, 0, done);
    EXPECT_EQ(dialog, Dialog()) << "made once, reused";
    EXPECT_FALSE(ConfirmLooksDisabled(dialog));
    dialog->Confirm();
    EXPECT_EQ(10, GameProgress::GetCurrency());
    EXPECT_EQ(3, ShopStore::GetItemCount(5));
    EXPECT_EQ((std::vector<std::string>{"done false", "done true"}), Heard());
}

// The catalog's key of an item comes from the item's text in the text table, not from the
// product key the shop writes itself.
TEST_F(ItemOfferTest, PriceAndAmountAreTheCatalogsEntryForTheItemsText)
{
    // A result of 0 is required before going on. The line gives text number 5 the value
    // shop.items.bombs, whose ending is the key "bombs" of the second catalog entry.
    ASSERT_EQ(0, TextTable::LoadText(Str("5 shop.items.bombs\n")));
    // The entry "5" is kept with other values, 30 and 3, so a lookup by the plain number would be
    // noticed.
    ASSERT_TRUE(m_Catalog->Parse(Str(R"({"entries": [
        {"key": "5", "text": "Old", "value": "30", "details": {"amount": "3"}},
        {"key": "bombs", "text": "Bombs", "value": "45", "details": {"amount": "2"}}]})")));
    Offer(5);
    // Reset right after the offer, because the table is shared and a failing assertion below would
    // leave it loaded. The dialog already has its price and amount.
    TextTable::Reset();
    ItemPurchaseDialog* dialog = Dialog();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(45, dialog->price);
    EXPECT_EQ(2, dialog->amount);
    dialog->CancelOffer();
}

TEST_F(ItemOfferTest, AnItemWithoutAPriceIsNotBought)
{
    GameProgress::SetCurrency(1000);
    Offer(6);
    ItemPurchaseDialog* dialog = Dialog();
    ASSERT_NE(nullptr, dialog);
    // Without an entry the price is -1, the catalog's answer for no price. The dialog still opens,
    // so the refusal has to come when the currency is spent.
    EXPECT_EQ(-1, dialog->price);
    EXPECT_FALSE(ConfirmLooksDisabled(dialog)) << "any currency covers -1; the spend refuses it";
    dialog->Confirm();
    EXPECT_EQ(1000, GameProgress::GetCurrency());
    // The refused spend must also stop the grant, otherwise the item would be given away for
    // nothing.
    EXPECT_EQ(0, ShopStore::GetItemCount(6));
    dialog->OnKey(27); // the back key hides it: the caller hears a cancel
    EXPECT_EQ((std::vector<std::string>{"done false"}), Heard());
}

// Builds a code entry screen with a message prefab and the two marks. The screen's state runs
// through three values in these tests: 0 idle, 1 waiting for an answer, 2 answered.
class CodeEntryTest : public ShopTest
{
protected:
    void SetUp() override
    {
        ShopTest::SetUp();
        m_Message = Make("message");
        m_Message->SetActive(false);
        m_Message->AddComponent<MessagePanel>()->label = MessageLabel(m_Message);

        GameObject* object = Make("code entry");
        // The fields are filled while the screen is inactive, so the marks and the prefab are
        // there when it wakes and subscribes.
        object->SetActive(false);
        m_Screen = object->AddComponent<CodeEntryScreen>();
        m_Screen->messagePrefab = m_Message;
        m_Screen->validMark = Make("valid");
        m_Screen->invalidMark = Make("invalid");
        // Both marks start hidden, so one found active later was switched on by an answer.
        m_Screen->validMark->SetActive(false);
        m_Screen->invalidMark->SetActive(false);
        object->SetActive(true);
        RunGameFrame();
    }

    void Type(const std::string& text)
    {
        // Each character goes in as its own one-letter string, the way the keyboard's buttons call
        // the handler.
        for (char c : text)
            m_Screen->OnKey(Str(std::string(1, c)));
    }

    // Types a whole code (unless one is there) and submits it to a store that does not
    // answer: the redemption is under way.
    void SubmitToASilentStore()
    {
        // The table's entries are plain function pointers and it is static, so the address given
        // to the hub stays valid. Its last two entries, check and redeem, do nothing, so no answer
        // ever comes from them.
        static const UiManager::Store silent = {
            [] { return 0; },
            []() -> System::Object* { return nullptr; },
            [] {},
            [] { return true; },
            [](int32_t) {},
            [](System::String*) {},
            [](System::String*) {},
        };
        UiManager::SetStore(&silent);
        Type("ABCDEFGHIJK");
        // Typing the eleventh character has started a check that stays unanswered. The state is
        // set back by hand, as OnSubmit would otherwise show the busy message and not send the
        // code.
        m_Screen->state = 0;
        m_Screen->OnSubmit();
        // The request has already gone to the silent store, so the table can be taken away. The
        // answer is then raised by the test through the hub.
        UiManager::SetStore(nullptr);
    }

    std::string MessageText()
    {
        // No popup, or a destroyed one, gives an empty text, so a test can check for no message
        // without looking at the pointer.
        if (!IsAlive(m_Screen->messagePopup))
            return "";
        auto* panel = m_Screen->messagePopup->GetComponent<MessagePanel>();
        return Utf8(panel->label->GetComponent<TextMesh>()->get_text());
    }

    GameObject* m_Message = nullptr;
    CodeEntryScreen* m_Screen = nullptr;
};

// The checks the screen asks the interface manager's code service for.
std::vector<std::string> s_CheckedCodes;

TEST_F(CodeEntryTest, TheEleventhCharacterChecksTheCodeAndATwelfthIsNotTyped)
{
    Type("abcdefghij");
    // Ten characters leave the screen idle. Only a whole code of eleven is worth a check.
    EXPECT_EQ(0, m_Screen->state);
    Type("k");
    EXPECT_EQ(2, m_Screen->state) << "without a provider the check answers at once";
    EXPECT_TRUE(m_Screen->invalidMark->get_activeSelf());

    // A key on a full code types nothing; with the answer in, it checks the code again, and
    // while a check is pending it asks nothing.
    static const UiManager::Store checking = {
        [] { return 0; },
        []() -> System::Object* { return nullptr; },
        [] {},
        [] { return true; },
        [](int32_t) {},
        [](System::String* code) { s_CheckedCodes.push_back(Utf8(code)); },
        [](System::String*) {},
    };
    // The table holds plain function pointers, so its lambdas cannot capture. They write to a list
    // outside the test, which has to be emptied before use.
    s_CheckedCodes.clear();
    UiManager::SetStore(&checking);
    // The full code stays as it is, but the key press sends it again since the last answer is in:
    // the state goes from 2 to 1.
    Type("l");
    EXPECT_EQ("abcdefghijk", Utf8(m_Screen->code));
    EXPECT_EQ(1, m_Screen->state);
    Type("m");
    UiManager::SetStore(nullptr);
    EXPECT_EQ("abcdefghijk", Utf8(m_Screen->code));
    // One entry for two key presses: the second came while the check was pending. The code is sent
    // in upper case, though the screen keeps it as typed.
    EXPECT_EQ(std::vector<std::string>{"ABCDEFGHIJK"}, s_CheckedCodes);
    m_Hub->RaiseCheckResultEvent(0);
    EXPECT_EQ(2, m_Screen->state);
    // Back to ten characters. The old verdict no longer fits the text, so its mark has to go.
    m_Screen->OnBackspace();
    EXPECT_FALSE(m_Screen->invalidMark->get_activeSelf()) << "ten characters hide the marks";
    // Set by hand to act as a pending check. The z completes the code again, which would start a
    // check in any other state.
    m_Screen->state = 1;
    Type("z");
    EXPECT_EQ(1, m_Screen->state) << "no new check while one is pending";
    m_Hub->RaiseCheckResultEvent(1);
    EXPECT_EQ(2, m_Screen->state);
    EXPECT_TRUE(m_Screen->validMark->get_activeSelf());
}

// The display shows the code as typed; a backspace on an empty code keeps it empty, and the
// screen shown again (after a message) starts with an empty code.
TEST_F(CodeEntryTest, TheDisplayFollowsTheCodeAndTheScreenShownAgainStartsEmpty)
{
    // The display is an object with the text mesh on a child, as in the shipped screen, so the
    // screen has to search below it.
    m_Screen->display = Make("display");
    GameObject* text = Make("display text");
    text->get_transform()->set_parent(m_Screen->display->get_transform());
    TextMesh* shown = text->AddComponent<TextMesh>();
    // Removing from an empty code must not cut below length 0.
    m_Screen->OnBackspace();
    EXPECT_EQ("", Utf8(m_Screen->code));
    Type("abc");
    EXPECT_EQ("abc", Utf8(shown->get_text()));
    m_Screen->OnBackspace();
    EXPECT_EQ("ab", Utf8(shown->get_text()));
    m_Screen->HideScreen();
    // Being enabled again is what clears the code, and the visible text has to be cleared along
    // with it.
    m_Screen->get_gameObject()->SetActive(true);
    EXPECT_EQ("", Utf8(m_Screen->code));
    EXPECT_EQ("", Utf8(shown->get_text()));
}

// The screen asks the interface manager's code service, whichever store stands behind it.
std::vector<std::string> s_AskedCodes;

TEST_F(CodeEntryTest, TheCodeGoesUpperCasedToTheInterfaceManagersCodeService)
{
    static const UiManager::Store recording = {
        [] { return 0; },
        []() -> System::Object* { return nullptr; },
        [] {},
        [] { return true; },
        [](int32_t) {},
        [](System::String* code) { s_AskedCodes.push_back("check " + Utf8(code)); },
        [](System::String* code) { s_AskedCodes.push_back("redeem " + Utf8(code)); },
    };
    s_AskedCodes.clear();
    UiManager::SetStore(&recording);
    Type("abcdefghijk");
    EXPECT_EQ(1, m_Screen->state) << "waiting for the answer";
    // The check was recorded but not answered, so the screen still waits. Idle again by hand, it
    // lets the submit through.
    m_Screen->state = 0;
    m_Screen->OnSubmit();
    UiManager::SetStore(nullptr);
    // The order shows that typing the last character checks the code and that the submit redeems
    // it. Both are sent in upper case while the input was lower case.
    EXPECT_EQ((std::vector<std::string>{"check ABCDEFGHIJK", "redeem ABCDEFGHIJK"}), s_AskedCodes);
    EXPECT_EQ(1, m_Screen->state);
    EXPECT_TRUE(m_Screen->outcomeSubscribed) << "the answer is awaited through the hub";
}

// Each round first submits without any store, which gives the general error, then to a silent
// store, and raises the refusal through the hub. The last row shows that an unknown code, -7, gets
// the same message as 2.
TEST_F(CodeEntryTest, RefusalsShowTheirMessagesAndTheScreenComesBackWhenClosed)
{
    const struct
    {
        int32_t code;
        const char* key;
    } cases[] = {{0, CodeEntryScreen::kRefusalKeys[0]},
                 {1, CodeEntryScreen::kRefusalKeys[1]},
                 {2, CodeEntryScreen::kRefusalKeys[2]},
                 {-7, CodeEntryScreen::kRefusalKeys[2]}};
    for (const auto& c : cases)
    {
        // The message hides the screen, so each round has to show it again. That also clears the
        // code from the round before.
        m_Screen->get_gameObject()->SetActive(true);
        m_Screen->state = 0;
        Type("ABCDEFGHIJK");
        // Typing without a store has already put the state at 2 with an answered check; idle is
        // restored so that the submit is tested by itself.
        m_Screen->state = 0;
        m_Screen->OnSubmit(); // no provider: an error...
        EXPECT_EQ(CodeEntryScreen::kErrorKey, MessageText()) << c.code;
        m_Screen->get_gameObject()->SetActive(true);
        SubmitToASilentStore();
        ASSERT_EQ(1, m_Screen->state);
        // The screen event can carry any number for other listeners. If the screen listened to it,
        // the 27 would end the waiting here.
        m_Hub->RaiseScreenEvent(27);
        EXPECT_EQ(1, m_Screen->state) << "the shared screen event is no refusal";
        m_Hub->RaiseRedeemResultEvent(c.code);
        EXPECT_EQ(c.key, MessageText()) << c.code;
        EXPECT_EQ(2, m_Screen->state);
        EXPECT_FALSE(m_Screen->get_gameObject()->get_activeSelf()) << "hidden behind the message";
        GameObject* shown = m_Screen->messagePopup;
        // A second answer of the same kind must change nothing. A new popup would show up as a
        // different object.
        m_Hub->RaiseRedeemResultEvent(c.code);
        EXPECT_EQ(shown, m_Screen->messagePopup) << "the handlers are gone after the answer";
        // Closing the message is what brings the screen back, so a message without this step would
        // leave the player with no screen.
        m_Screen->messagePopup->GetComponent<MessagePanel>()->Close();
        EXPECT_TRUE(m_Screen->get_gameObject()->get_activeSelf()) << "back once the message is closed";
    }
}

TEST_F(CodeEntryTest, ARedeemedItemShowsItsCount)
{
    // A single piece shows the item text, several show the number: a count of 3 gives "x 3".
    for (const auto& [count, key] : std::vector<std::pair<int32_t, std::string>>{{1, "CODE_ITEM"}, {3, "x 3"}})
    {
        m_Screen->get_gameObject()->SetActive(true);
        Type("ABCDEFGHIJK");
        m_Screen->state = 0;
        // The event carries just the item's id. The number shown is read from the progress, so it
        // has to be stored before the event is raised.
        GameProgress::SetInt(Str(ShopNames::kItemCountPrefix + std::string("5")), count, ProgressTarget::Local);
        SubmitToASilentStore();
        m_Hub->RaiseItemEvent(5);
        EXPECT_EQ(key, MessageText()) << count;
        EXPECT_FALSE(m_Screen->outcomeSubscribed);
    }

    // An answer without an item only hides the screen.
    ZozezEngine::Object::DestroyImmediate(m_Screen->messagePopup);
    // Cleared along with the object, so an empty message text below means that none was made and
    // not that an old one is being read.
    m_Screen->messagePopup = nullptr;
    m_Screen->get_gameObject()->SetActive(true);
    SubmitToASilentStore();
    // The id -1 stands for an answer that names no item. The wait still has to end: state 2,
    // handlers gone and the screen hidden, but without a popup.
    m_Hub->RaiseItemEvent(-1);
    EXPECT_EQ("", MessageText());
    EXPECT_EQ(2, m_Screen->state);
    EXPECT_FALSE(m_Screen->outcomeSubscribed);
    EXPECT_FALSE(m_Screen->get_gameObject()->get_activeSelf());
}

// Each key sits keySpacing times its place in the row (from 1) to the right of the grid's
// origin plus one unit per row, rowStep lower per row, and types its own character.
TEST_F(CodeEntryTest, TheKeyboardShiftsEachRowOneUnitRightAndItsKeysTypeTheirCharacters)
{
    GameObject* key = Make("key");
    key->SetActive(false);
    // The widget state holds the key's binding, and the text mesh on the child shows its
    // character. The screen copies both with the prefab for every key.
    key->AddComponent<WidgetState>();
    GameObject* label = Make("key label");
    label->AddComponent<TextMesh>();
    label->get_transform()->set_parent(key->get_transform());

    GameObject* object = Make("keyboard");
    object->SetActive(false);
    auto* screen = object->AddComponent<CodeEntryScreen>();
    screen->keyPrefab = key;
    screen->keySpacing = 3.0F;
    screen->rowStep = -4.0F;
    screen->firstKeyPosition = Vector3(1.0F, 10.0F, 2.0F);
    // Rows of different length, so a wrong row offset or a wrong place in the row would show in
    // the positions.
    screen->rows = Managed::Array<System::String*>::New(3);
    (*screen->rows)[0] = Str("AB");
    (*screen->rows)[1] = Str("C");
    (*screen->rows)[2] = Str("DE");
    object->SetActive(true);
    RunGameFrame();

    Transform* keys = object->get_transform();
    // 2 + 1 + 2 keys, all direct children of the screen and in row order. The loop below depends
    // on that order.
    ASSERT_EQ(5, keys->get_childCount());
    // With x = 1, spacing 3 and step -4: A is at 1 + 3 = 4, B at 1 + 6 = 7. C, one row on, is at 1
    // + 3 + 1 = 5 and y = 10 - 4 = 6. E is at 1 + 6 + 2 = 9 and y = 2.
    const struct
    {
        const char* character;
        Vector3 position;
    } expected[] = {{"A", {4, 10, 2}}, {"B", {7, 10, 2}}, {"C", {5, 6, 2}}, {"D", {6, 2, 2}}, {"E", {9, 2, 2}}};
    for (int32_t i = 0; i < 5; ++i)
    {
        GameObject* made = keys->GetChild(i)->get_gameObject();
        // The prefab is inactive, so each copy has to be switched on by the screen.
        EXPECT_TRUE(made->get_activeSelf()) << expected[i].character;
        EXPECT_EQ(expected[i].position, made->get_transform()->get_position()) << expected[i].character;
        EXPECT_EQ(expected[i].character, Utf8(made->GetComponentInChildren<TextMesh>()->get_text()));
        MethodBinding* binding = ScreenUtil::BindingOf(made);
        ASSERT_TRUE(binding->IsValid()) << expected[i].character;
        // Pressing the keys in turn builds the code checked at the end, which proves that each
        // binding carries its own character and not one shared with its neighbours.
        binding->Invoke();
    }
    EXPECT_EQ("ABCDE", Utf8(screen->code)) << "each key typed its character";
}

// A submit while an answer is awaited asks nothing: it shows the busy message, whose closing
// brings the screen back.
TEST_F(CodeEntryTest, ASubmitWhileARequestIsPendingOnlyShowsTheBusyMessage)
{
    SubmitToASilentStore();
    ASSERT_EQ(1, m_Screen->state);
    ASSERT_TRUE(m_Screen->outcomeSubscribed);
    // Makes sure the screen is shown, so that its being hidden afterwards is the work of the busy
    // message.
    m_Screen->get_gameObject()->SetActive(true);
    Type("X");
    m_Screen->OnSubmit();
    EXPECT_EQ(CodeEntryScreen::kBusyKey, MessageText());
    // Still waiting: the busy message must not end the request already sent, or its answer would
    // be missed.
    EXPECT_EQ(1, m_Screen->state);
    EXPECT_FALSE(m_Screen->get_gameObject()->get_activeSelf());
    m_Screen->messagePopup->GetComponent<MessagePanel>()->Close();
    EXPECT_TRUE(m_Screen->get_gameObject()->get_activeSelf());

    // A short code submitted with nothing pending only hides the screen.
    m_Screen->state = 2;
    ZozezEngine::Object::DestroyImmediate(m_Screen->messagePopup);
    m_Screen->messagePopup = nullptr;
    // One character less makes the code too short to redeem. With the state at 2 neither the busy
    // nor the error message applies.
    m_Screen->OnBackspace();
    m_Screen->OnSubmit();
    EXPECT_EQ("", MessageText());
    EXPECT_EQ(2, m_Screen->state);
    EXPECT_FALSE(m_Screen->get_gameObject()->get_activeSelf());
}

// The check's answer is heard only while the screen is shown.
TEST_F(CodeEntryTest, AHiddenScreenDoesNotHearTheCheckResult)
{
    // The waiting state is set by hand and survives hiding, so the same answer can be raised twice
    // and just the second one takes effect.
    m_Screen->state = 1;
    m_Screen->HideScreen();
    m_Hub->RaiseCheckResultEvent(1);
    EXPECT_EQ(1, m_Screen->state);
    EXPECT_FALSE(m_Screen->validMark->get_activeSelf());
    // Enabling the screen subscribes it again. Were the handler added without being removed on
    // hiding, the first answer would already have been taken.
    m_Screen->get_gameObject()->SetActive(true);
    m_Hub->RaiseCheckResultEvent(1);
    EXPECT_EQ(2, m_Screen->state);
    EXPECT_TRUE(m_Screen->validMark->get_activeSelf());
}

// A new message replaces the one shown: the earlier popup goes.
TEST_F(CodeEntryTest, ANewMessageReplacesTheOneShown)
{
    m_Screen->ShowMessage(Str(CodeEntryScreen::kBusyKey), nullptr, true);
    GameObject* earlier = m_Screen->messagePopup;
    ASSERT_TRUE(IsAlive(earlier));
    m_Screen->ShowMessage(Str(CodeEntryScreen::kErrorKey), nullptr, true);
    // The old popup is removed with the frame, not inside ShowMessage, so a frame has to pass
    // before it counts as gone.
    RunGameFrame();
    EXPECT_FALSE(IsAlive(earlier));
    ASSERT_TRUE(IsAlive(m_Screen->messagePopup));
    EXPECT_EQ(CodeEntryScreen::kErrorKey, MessageText());
}

// The message stands 1.5 units before the tagged camera; with a picture, the popup's picture
// child goes up to height 2.5 and a copy of the picture under the popup to height -1.
TEST_F(CodeEntryTest, ARedeemedItemsPictureHangsUnderTheMessageInFrontOfTheCamera)
{
    // The camera looks along +z, so the message is expected at z = -10 + 1.5 = -8.5 with x and y
    // taken from the camera.
    m_Camera->get_transform()->set_position(Vector3(4.0F, 1.0F, -10.0F));
    GameObject* anchor = Make(CodeEntryScreen::kPictureAnchor);
    anchor->get_transform()->set_parent(m_Message->get_transform());
    // The sideways offset of 0.5 has to survive: the anchor ends at x = 4.5 while just its height
    // is set to 2.5.
    anchor->get_transform()->set_localPosition(Vector3(0.5F, 0.0F, 0.0F));
    GameObject* picture = Make("coin picture");
    picture->SetActive(false);
    auto* entry = Managed::New<CodeRewardPicture>();
    entry->itemKind = 5;
    entry->picture = picture;
    // The list pairs an item with its picture. The event's id 5 finds this entry; without one the
    // message would appear with no picture.
    m_Screen->rewardDisplays->Add(entry);

    SubmitToASilentStore();
    m_Hub->RaiseItemEvent(5);
    GameObject* popup = m_Screen->messagePopup;
    ASSERT_TRUE(IsAlive(popup));
    EXPECT_EQ(Vector3(4.0F, 1.0F, -8.5F), popup->get_transform()->get_position());
    EXPECT_EQ(CodeEntryScreen::kSingleItemKey, MessageText());
    Transform* shownAnchor = popup->get_transform()->Find(Str(CodeEntryScreen::kPictureAnchor));
    ASSERT_TRUE(IsAlive(shownAnchor));
    EXPECT_EQ(Vector3(4.5F, 2.5F, -8.5F), shownAnchor->get_position());
    GameObject* copy = nullptr;
    // A copied object's name begins with the name of its original, so the copy is found by the
    // start of the name.
    for (int32_t i = 0; i < popup->get_transform()->get_childCount(); ++i)
        if (Utf8(popup->get_transform()->GetChild(i)->get_gameObject()->get_name()).rfind("coin picture", 0) == 0)
            copy = popup->get_transform()->GetChild(i)->get_gameObject();
    ASSERT_NE(nullptr, copy) << "the picture's copy hangs under the popup";
    EXPECT_NE(picture, copy);
    // The original is inactive and has to stay a template, so the copy is switched on separately.
    EXPECT_TRUE(copy->get_activeSelf());
    EXPECT_EQ(Vector3(4.0F, -1.0F, -8.5F), copy->get_transform()->get_position());
}

// The shipped code entry screen: the settings panel's button shows it (its modal panel), its
// keys call the screen's key handler with their character, the whole keyboard lies within a
// 4:3 view of the interface camera, and every text it shows is in both languages.
TEST(ShippedCodeEntry, TheSettingsPanelOpensAWiredKeyboardWhoseTextsAreShipped)
{
    const JsonKit::Value scene = ReadShippedJson("scenes/StartScene.json");
    const JsonKit::Value dialogs = ReadShippedJson("assets/screens/Dialogs.json");
    // Both files go into one index by id, because the scene's components refer to objects in the
    // dialogs file. The maps point into the two documents above, which have to stay alive.
    std::map<std::string, const JsonKit::Value*> byId;
    std::map<const JsonKit::Value*, const JsonKit::Value*> parentOf;
    // A std::function, because the lambda calls itself for the children and a plain auto lambda
    // could not name itself.
    const std::function<void(const JsonKit::Value&, const JsonKit::Value*)> index =
        [&](const JsonKit::Value& object, const JsonKit::Value* parent)
    {
        if (const JsonKit::Value* id = object.Find("id"))
            byId[id->text] = &object;
        // Roots are stored with a null parent, which ends the walk upwards further down.
        parentOf[&object] = parent;
        if (const JsonKit::Value* children = object.Find("children"))
            for (const JsonKit::Value& child : children->items)
                index(child, &object);
    };
    for (const JsonKit::Value& object : scene.Find("objects")->items)
        index(object, nullptr);
    for (const JsonKit::Value& object : dialogs.Find("objects")->items)
        index(object, nullptr);

    const JsonKit::Value* screen = nullptr;
    for (const auto& [id, object] : byId)
        if (ComponentsOf(*object).count("GameCodeEntryScreenScript") != 0)
            screen = object;
    ASSERT_NE(nullptr, screen) << "no code entry screen in the title";
    auto components = ComponentsOf(*screen);
    EXPECT_EQ(1u, components.count("GameModalPanelScript")) << "what shows and hides it";
    // The screen is shipped hidden; showing it is left to the opener's call.
    EXPECT_FALSE(screen->Find("fields")->Find("m_IsActive")->boolean);
    const std::string screenId = screen->Find("id")->text;

    // The opener: a button of the settings panel.
    const JsonKit::Value* opener = nullptr;
    for (const auto& [id, object] : byId)
        if (auto parts = ComponentsOf(*object); parts.count("GameWidgetStateScript") != 0)
        {
            // The action names its target by id, so the opener is the button whose target is the
            // screen and whose method is Show.
            const JsonKit::Value* action = parts["GameWidgetStateScript"]->Find("fields")->Find("action");
            if (action->Find("target")->text == screenId && action->Find("methodName")->text == "Show")
                opener = object;
        }
    ASSERT_NE(nullptr, opener) << "nothing shows the screen";
    const JsonKit::Value* above = parentOf[opener];
    // Climbs from the button until an object with the settings panel is met. Reaching null means
    // that the button sits somewhere else.
    while (above != nullptr && ComponentsOf(*above).count("GameSettingsPanelScript") == 0)
        above = parentOf[above];
    EXPECT_NE(nullptr, above) << "the opener is not on the settings panel";

    const JsonKit::Value* fields = components["GameCodeEntryScreenScript"]->Find("fields");
    // Follows a field that holds an id to the object itself. A missing field and an unknown id
    // both fail under the field's name and give null, so callers have to check before using it.
    const auto referenced = [&](const char* field) -> const JsonKit::Value*
    {
        const JsonKit::Value* value = fields->Find(field);
        const auto found = value != nullptr ? byId.find(value->text) : byId.end();
        EXPECT_TRUE(found != byId.end()) << field;
        return found != byId.end() ? found->second : nullptr;
    };
    const auto childNamed = [](const JsonKit::Value* object, const std::string& name) -> const JsonKit::Value*
    {
        // Looks at direct children only and accepts a null object, so a failed lookup before it
        // does not crash the test.
        if (const JsonKit::Value* children = object != nullptr ? object->Find("children") : nullptr)
            for (const JsonKit::Value& child : children->items)
                if (child.Find("fields")->Find("m_Name")->text == name)
                    return &child;
        return nullptr;
    };
    const JsonKit::Value* key = referenced("keyPrefab");
    ASSERT_NE(nullptr, key);
    auto keyParts = ComponentsOf(*key);
    ASSERT_EQ(1u, keyParts.count("GameWidgetStateScript"));
    const JsonKit::Value* keyAction = keyParts["GameWidgetStateScript"]->Find("fields")->Find("action");
    // The key prefab is bound in the data, before any key is copied, so the target must be the
    // screen itself and the method the one that takes a string.
    EXPECT_EQ(screenId, keyAction->Find("target")->text);
    EXPECT_EQ(CodeEntryScreen::kKeyMethod, keyAction->Find("methodName")->text);
    ASSERT_EQ(1u, keyAction->Find("parameters")->items.size());
    EXPECT_EQ("System.String", keyAction->Find("parameters")->items[0].Find("typeName")->text);
    const JsonKit::Value* label = childNamed(key, CodeEntryScreen::kKeyLabel);
    ASSERT_NE(nullptr, label);
    EXPECT_EQ(1u, ComponentsOf(*label).count("TextMesh"));
    EXPECT_EQ(0u, ComponentsOf(*label).count("LocalizedTextScript")) << "a key shows its character as it is";
    const JsonKit::Value* display = referenced("display");
    ASSERT_NE(nullptr, display);
    // The screen writes into the text mesh below the display, so a second child would make it
    // unclear which one is meant.
    ASSERT_EQ(1u, display->Find("children")->items.size());
    EXPECT_EQ(1u, ComponentsOf(display->Find("children")->items[0]).count("TextMesh"));
    for (const char* mark : {"validMark", "invalidMark"})
    {
        const JsonKit::Value* object = referenced(mark);
        ASSERT_NE(nullptr, object) << mark;
        EXPECT_FALSE(object->Find("fields")->Find("m_IsActive")->boolean) << mark;
    }
    const JsonKit::Value* message = referenced("messagePrefab");
    ASSERT_NE(nullptr, message);
    EXPECT_EQ(1u, ComponentsOf(*message).count("GameMessagePanelScript"));

    // Row i's key j stands at x + spacing * j + i: all within the 4:3 view (20 units high).
    // Whole numbers parse as ints.
    const auto number = [](const JsonKit::Value& value)
    { return float(value.Is(JsonKit::Kind::Int) ? double(value.integer) : value.number); };
    const float spacing = number(*fields->Find("keySpacing"));
    const float left = number(fields->Find("firstKeyPosition")->items[0]);
    // Half the height is 10, so half the width is 10 * 4 / 3, about 13.33. With 0.75 kept free for
    // the key itself, the centres must lie between about -12.58 and 12.58.
    const float halfWidth = 10.0F * 4.0F / 3.0F;
    // The place in a row counts from 1, so the first key uses one spacing and the last one the
    // row's length. Checking these two covers the keys between them.
    for (int i = 0; i < 3; ++i)
    {
        const size_t length = std::strlen(CodeEntryScreen::kRows[i]);
        EXPECT_GT(left + spacing + float(i), -halfWidth + 0.75F) << "row " << i;
        EXPECT_LT(left + spacing * float(length) + float(i), halfWidth - 0.75F) << "row " << i;
    }

    const std::string table = ScreenTests::ReadShippedText("assets/texts/Texts.xml");
    std::vector<std::string> keys = {CodeEntryScreen::kBusyKey, CodeEntryScreen::kErrorKey, CodeEntryScreen::kSingleItemKey};
    for (const char* refusal : CodeEntryScreen::kRefusalKeys)
        keys.emplace_back(refusal);
    // Starts from the opener and the screen and adds their children while it runs, so the whole
    // trees are visited. An index is used because push_back may move the vector's contents.
    std::vector<const JsonKit::Value*> labelled = {opener, screen};
    for (size_t n = 0; n < labelled.size(); ++n)
    {
        if (auto parts = ComponentsOf(*labelled[n]); parts.count("LocalizedTextScript") != 0)
            keys.push_back(parts["TextMesh"]->Find("fields")->Find("m_Text")->text);
        if (const JsonKit::Value* children = labelled[n]->Find("children"))
            for (const JsonKit::Value& child : children->items)
                labelled.push_back(&child);
    }
    // Six are the busy, error and single-item keys plus three refusals; the other four are labels
    // found in the trees. A new label has to be counted here.
    EXPECT_EQ(6u + 4u, keys.size()) << "the title, the two buttons' labels and the opener's";
    for (const std::string& text : keys)
    {
        const size_t at = table.find("<Key>" + text + "</Key>");
        ASSERT_NE(std::string::npos, at) << text;
        // Cut at the end of this entry, so that a language found there belongs to this key and not
        // to the next one.
        const std::string entry = table.substr(at, table.find("</Entry>", at) - at);
        EXPECT_NE(std::string::npos, entry.find("<en>")) << text;
        EXPECT_NE(std::string::npos, entry.find("<de>")) << text;
    }
}

Material* MakeMaterial()
{
    // The engine object is made natively and then wrapped for the managed side. Its one-pass
    // source is enough for a material, as nothing here looks at the drawn result.
    auto* shader = static_cast<::Shader*>(Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    shader->Reset();
    shader->SetScript("Shader \"Test/Icon\" { SubShader { Pass { Color (1,1,1,1) } } }");
    return Material::New(static_cast<Shader*>(ScriptingWrapperFor(shader)));
}

// A font object of that size (the headless player has no font files).
ZozezEngine::Font* MakeFont(int32_t size)
{
    auto* font = static_cast<::Font*>(Produce(::Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The size is all the icon labels need from the font in these tests; there are no glyphs.
    font->SetFontSize(size);
    return static_cast<ZozezEngine::Font*>(ScriptingWrapperFor(font));
}

// Sets up an atlas with two sprites and a catalog with four tokens, two of them unusable on
// purpose. The tests compare the exact markup written into the label.
class TextIconTest : public ScreenTest
{
protected:
    // A size whose half is not whole: the icons' sizes round down.
    static constexpr int32_t kFontSize = 31;

    void SetUp() override
    {
        ScreenTest::SetUp();
        m_LabelFont = MakeFont(kFontSize);
        auto* atlas = Make("atlas")->AddComponent<SpriteAtlas>();
        atlas->sprites = SpriteAtlas::SpriteTable::New();
        for (const auto& [id, x] : std::vector<std::pair<const char*, float>>{{"coin", 0.25F}, {"star", 0.5F}})
        {
            AtlasSprite* sprite = AtlasSprite::New();
            sprite->id = Str(id);
            // The sprites differ just in x, 0.25 against 0.5, which is enough to tell their tags
            // apart in the expected texts.
            sprite->uvRect = Rect(x, 0.125F, 0.0625F, 0.0625F);
            atlas->sprites->set_Item(sprite->id, sprite);
        }
        m_Shared = MakeMaterial();
        auto* catalog = Make("catalog")->AddComponent<TextIconCatalog>();
        // Set by hand, so the labels use this catalog whatever an earlier test left in the static
        // field.
        TextIconCatalog::instance = catalog;
        const struct
        {
            const char* token;
            const char* sprite;
            float scale;
            Material* material;
        } entries[] = {{"[coin]", "coin", 1.0F, m_Shared},
                       {"[star]", "star", 0.5F, m_Shared},
                       {"[gem]", "gem", 1.0F, m_Shared},   // no such sprite
                       {"[bolt]", "coin", 1.0F, nullptr}}; // no material
        for (const auto& e : entries)
        {
            auto* entry = Managed::New<TextIconEntry>();
            entry->token = Str(e.token);
            entry->spriteName = Str(e.sprite);
            entry->scale = e.scale;
            entry->material = e.material;
            catalog->entries->Add(entry);
        }
    }

    TextMesh* MakeLabel(const char* text, bool rendererOn = true)
    {
        GameObject* object = Make("label");
        auto* label = object->AddComponent<TextMesh>();
        auto* renderer = object->GetComponent<Renderer>(); // a text mesh brings its renderer
        // Each call replaces m_Font, so a check against it refers to the label made last.
        m_Font = MakeMaterial();
        renderer->set_sharedMaterial(m_Font);
        // The wanted renderer state is set before the text, so the hidden label is already hidden
        // when the icons are applied.
        renderer->set_enabled(rendererOn);
        label->set_font(m_LabelFont);
        label->set_text(Str(text));
        return label;
    }

    Material* m_Shared = nullptr;
    Material* m_Font = nullptr;
    ZozezEngine::Font* m_LabelFont = nullptr;
};

TEST_F(TextIconTest, TokensBecomeQuadMarkupAndMissingSpritesStayAsTyped)
{
    TextMesh* label = MakeLabel("[coin] 30 [coin][star] [gem] [bolt]");
    TextIconLabel::ApplyTo(label);
    // Sizes are the entry's scale times the label font's size, rounded down: 31 and 15.
    const std::string coin = "<quad size=31 x=0.25 y=0.125 width=0.0625 height=0.0625 material=1 />";
    const std::string star = "<quad size=15 x=0.5 y=0.125 width=0.0625 height=0.0625 material=1 />";
    EXPECT_EQ(coin + " 30 " + coin + star + " [gem] [bolt]", Utf8(label->get_text()));
    auto* renderer = label->get_gameObject()->GetComponent<Renderer>();
    Managed::Array<Material*>* materials = renderer->get_sharedMaterials();
    // Two different tokens share one material, and it is added once. The tokens left as typed add
    // none.
    ASSERT_EQ(2, materials->m_Length) << "the font's material and one shared extra";
    EXPECT_EQ(m_Font, (*materials)[0]);
    EXPECT_EQ(m_Shared, (*materials)[1]);
    EXPECT_TRUE(renderer->get_enabled());
}

// Each material gets its own slot in the order first met in the catalog's token order; a
// token sharing an earlier token's material shares its slot, and the renderer gets each
// material once after the font's.
TEST_F(TextIconTest, TokensWithTheirOwnMaterialsTakeTheNextSlotsInTokenOrder)
{
    Material* own = MakeMaterial();
    auto* entry = Managed::New<TextIconEntry>();
    entry->token = Str("[key]");
    entry->spriteName = Str("star");
    entry->scale = 1.0F;
    entry->material = own;
    TextIconCatalog::instance->entries->Add(entry);

    // The own material's token comes first in the text but last in the catalog. It still gets slot
    // 2, so the catalog's order decides and not the text's.
    TextMesh* label = MakeLabel("[key] [star] [coin] [key]");
    TextIconLabel::ApplyTo(label);
    const std::string coin = "<quad size=31 x=0.25 y=0.125 width=0.0625 height=0.0625 material=1 />";
    const std::string star = "<quad size=15 x=0.5 y=0.125 width=0.0625 height=0.0625 material=1 />";
    const std::string key = "<quad size=31 x=0.5 y=0.125 width=0.0625 height=0.0625 material=2 />";
    EXPECT_EQ(key + " " + star + " " + coin + " " + key, Utf8(label->get_text()));
    Managed::Array<Material*>* materials = label->get_gameObject()->GetComponent<Renderer>()->get_sharedMaterials();
    // The font's material plus two extras; the repeated [key] does not add a third.
    ASSERT_EQ(3, materials->m_Length);
    EXPECT_EQ(m_Font, (*materials)[0]);
    EXPECT_EQ(m_Shared, (*materials)[1]);
    EXPECT_EQ(own, (*materials)[2]);
}

TEST_F(TextIconTest, ATextWithoutTokensAndAHiddenLabelStayAsTheyWere)
{
    TextMesh* plain = MakeLabel("Buy now");
    TextIconLabel::ApplyTo(plain);
    EXPECT_EQ("Buy now", Utf8(plain->get_text()));
    // Without an icon the material list must stay at the font's one entry, or the renderer would
    // carry a slot nothing uses.
    EXPECT_EQ(1, plain->get_gameObject()->GetComponent<Renderer>()->get_sharedMaterials()->m_Length);

    TextMesh* hidden = MakeLabel("[coin]", false);
    TextIconLabel::ApplyTo(hidden);
    // Applying icons works on the materials but must not switch on a renderer that was off.
    EXPECT_FALSE(hidden->get_gameObject()->GetComponent<Renderer>()->get_enabled());

    // A label set on the component may be another object's: its own renderer takes the icons.
    TextMesh* child = MakeLabel("[coin]");
    auto* holder = Make("holder")->AddComponent<TextIconLabel>();
    holder->textMesh = child;
    // Apply is called on an object without a text mesh of its own, so the two materials on the
    // child show that the renderer is taken from the label and not from the component's object.
    holder->Apply();
    EXPECT_EQ(2, child->get_gameObject()->GetComponent<Renderer>()->get_sharedMaterials()->m_Length);
    EXPECT_TRUE(child->get_gameObject()->GetComponent<Renderer>()->get_enabled());

    TextIconCatalog::instance = nullptr; // and no catalog prefab among the resources
    TextMesh* bare = MakeLabel("[coin] 5");
    TextIconLabel::ApplyTo(bare);
    // With no catalog to be found the text stays readable as typed and nothing is raised.
    EXPECT_EQ("[coin] 5", Utf8(bare->get_text()));
}
// The catalog answers the first entry of a token and none for an empty one, lists its tokens
// once in entry order, and keeps the tag it made last; a token met three times becomes
// that tag three times.
TEST_F(TextIconTest, TheCatalogAnswersTheFirstEntryAndKeepsTheTagItMade)
{
    TextIconCatalog* catalog = TextIconCatalog::get_Instance();
    ASSERT_TRUE(IsAlive(catalog));
    std::vector<std::string> tokens;
    for (System::String* token : *catalog->GetTokens())
        tokens.push_back(Utf8(token));
    EXPECT_EQ((std::vector<std::string>{"[coin]", "[star]", "[gem]", "[bolt]"}), tokens);
    auto* later = Managed::New<TextIconEntry>();
    later->token = Str("[coin]");
    later->spriteName = Str("star");
    later->material = m_Shared;
    catalog->entries->Add(later);
    // The token list was filled by the first call, and the entry added since repeats a known
    // token, so the count stays at 4.
    EXPECT_EQ(4, catalog->GetTokens()->get_Count()) << "filled once";
    EXPECT_EQ(catalog->entries->get_Item(0), catalog->FindEntry(Str("[coin]"))) << "the first of two";
    // Null, the empty text and an unknown token share one answer, so callers need a single check.
    for (System::String* token : {static_cast<System::String*>(nullptr), Str(""), Str("[none]")})
        EXPECT_EQ(nullptr, catalog->FindEntry(token));

    TextMesh* label = MakeLabel("[star][star] x [star]");
    TextIconLabel::ApplyTo(label);
    const std::string star = "<quad size=15 x=0.5 y=0.125 width=0.0625 height=0.0625 material=1 />";
    EXPECT_EQ(star + star + " x " + star, Utf8(label->get_text()));
    // The tag is kept on the entry after use. It is the bare tag, without the text around it, so
    // it fits any place in the label.
    EXPECT_EQ(star, Utf8(catalog->FindEntry(Str("[star]"))->cachedTag));
    EXPECT_EQ(nullptr, catalog->FindEntry(Str("[gem]"))->cachedTag) << "a missing sprite makes no tag";
    // ApplyTo leaves a component on the label that remembers the text before the replacement, as
    // the label itself now holds markup.
    EXPECT_EQ("[star][star] x [star]", Utf8(label->GetComponent<TextIconLabel>()->sourceText));
}

// Without a catalog in use the resources' catalog prefab is copied once and its catalog
// serves the labels; a catalog that wakes up in a scene then takes over.
TEST_F(TextIconTest, TheResourceCatalogIsCopiedOnceAndACatalogWakingInASceneTakesOver)
{
    GameObject* prefab = Make("catalog prefab");
    // Inactive, so the stored catalog does not wake up and take over as the one in use.
    prefab->SetActive(false);
    auto* stored = prefab->AddComponent<TextIconCatalog>();
    auto* entry = Managed::New<TextIconEntry>();
    entry->token = Str("[prefab]");
    entry->spriteName = Str("coin");
    entry->scale = 1.0F;
    entry->material = m_Shared;
    stored->entries->Add(entry);
    std::string path = TextIconCatalog::kResourcePath;
    // Resources are found by lower-cased paths, so the path has to be registered in that form.
    std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    GetResourceManager()->AddResource(path, prefab->GetInstanceID());

    // Cleared, because the fixture's catalog would otherwise answer and the resource would not be
    // looked up.
    TextIconCatalog::instance = nullptr;
    TextIconCatalog* loaded = TextIconCatalog::get_Instance();
    ASSERT_TRUE(IsAlive(loaded));
    // The copy is made by the catalog code and not by the fixture, so it is added here to the
    // objects removed after the test.
    m_Made.push_back(loaded->get_gameObject()->GetInstanceID());
    EXPECT_NE(stored, loaded) << "a copy of the prefab, not the prefab itself";
    EXPECT_EQ(loaded, TextIconCatalog::instance);
    EXPECT_EQ(loaded, TextIconCatalog::get_Instance()) << "copied once";
    TextMesh* label = MakeLabel("[prefab] [coin]");
    TextIconLabel::ApplyTo(label);
    // [coin] was a token of the fixture's catalog. It stays as typed because the copy knows just
    // [prefab], which shows that the two catalogs are not mixed.
    EXPECT_EQ("<quad size=31 x=0.25 y=0.125 width=0.0625 height=0.0625 material=1 /> [coin]",
              Utf8(label->get_text()))
        << "the copied catalog's tokens";

    // Made on an active object, so it wakes inside AddComponent and is already in use at the next
    // line.
    auto* placed = Make("scene catalog")->AddComponent<TextIconCatalog>();
    EXPECT_EQ(placed, TextIconCatalog::get_Instance()) << "the catalog woken last is the one in use";
}
} // namespace Shop
} // namespace ScreenTests
