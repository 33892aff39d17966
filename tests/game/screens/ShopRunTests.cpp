// The shop against the cloud stand-in and the stand-in store: the price table comes from the
// cloud's assets service after the login, the store's product with the store's own price
// text. Touches open the shop from the currency counter, buy an item for currency (the
// counter counts down), swipe to the store's page and buy a product there; its voucher is
// consumed and delivered, and the saved progress holds the balance and counts.

#include "tests/game/cloud/CloudGlueRun.h"
#include "tests/game/cloud/CloudGlueStandIn.h"
#include "tests/game/cloud/ForgetCloudStartUp.h"
#include "tests/game/screens/ShopTestSupport.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Utilities/Argv.h"
#include "game/cloud/CloudNames.h"
#include "game/cloud/CloudServices.h"
#include "game/cloud/DataCatalog.h"
#include "game/cloud/EncryptedFileReader.h"
#include "game/flow/ProgressKeys.h"
#include "game/meshes/widgets/WidgetState.h"
#include "game/savedata/DataCipher.h"
#include "game/savedata/MethodBinding.h"
#include "game/savedata/XmlDataStore.h"
#include "game/screens/CurrencyCounter.h"
#include "game/screens/PageScroller.h"
#include "game/screens/ScreenUtil.h"
#include "game/screens/ShopDialog.h"
#include "game/screens/ShopNames.h"
#include "game/screens/ShopStore.h"
#include "game/services/UiManager.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Renderer.h"
#include "platform/foundation/URLSettings.h"
#include "tests/support/StoreTestService.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace ScreenTests
{
namespace ShopRun
{
using namespace ZozezEngine;

// Calling the installer from a namespace-scope initializer makes it run while the program starts,
// before main. The constant has no other reader in this file; it gives the call a place to run.
const bool kProgramEndInstalled = CloudGlueRun::InstallProgramEnd();

// A function-local static, so the folder query registered in SetUp can read the path without
// capturing the fixture, and the path outlives each fixture object.
std::string& BundleFolder()
{
    static std::string folder;
    return folder;
}

// Joins three parts in one fixture: the cloud service, the store service and the scene helpers
// that build the shop. The test links the two services itself, through the receipt verifier.
class ShopRunTest : public ShopBuilder<ScreenTest>
{
protected:
    void SetUp() override
    {
        ShopBuilder::SetUp();
        BundleFolder() = MakeTestTempDir("shop-run-bundle");
        ApplicationFolderQueries queries;
        // The lambda looks the folder up when it is asked, not when it is registered, so it must
        // follow the assignment to BundleFolder() only by the time of the first query.
        queries.bundlePath = [] { return BundleFolder(); };
        queries.documentsPath = [] { return DocumentsFolder(); };
        RegisterApplicationFolderQueries(queries);
        m_StandIn.Start();
        ForgetCloudStartUp();
        // The client settings are static and have to be in place before the test body adds the
        // CloudServices component.
        CloudServices::s_Settings = CloudGlueRun::SameClients(CloudGlueStandIn::kClientId, CloudGlueStandIn::kSecret);
    }

    void TearDown() override
    {
        // Raised before the base teardown, so code that runs while the scene goes down already
        // sees a quitting program.
        CloudServices::quitting = true;
        ShopBuilder::TearDown();
        // The static pointer would otherwise outlive the counter object and be found by the next
        // test.
        CurrencyCounter::Instance = nullptr;
        ShopStore::Uninstall();
        ForgetCloudStartUp();
        SetupArgv(0, nullptr);
        m_StandIn.Stop();
        // The URL settings belong to the whole process; an authority file left here would carry
        // over into later tests.
        Foundation::GetURLSettings().extraCAFile.clear();
    }

    static bool RunUntil(const std::function<bool()>& done) { return CloudGlueRun::RunUntil(done); }

    // Encrypts with the RemoteData password, the one meant for downloaded data. The progress file
    // at the end of the test is read with a different one, CipherPassword::Progress.
    static std::string Protected(const std::string& text)
    {
        EncryptedFileReader* reader = EncryptedFileReader::New(DataCipher::GetPassword(CipherPassword::RemoteData));
        System::ByteArray* bytes = reader->Protect(Str(text));
        // The length is passed along because encrypted bytes may include zeros, where a plain C
        // string would end.
        return std::string(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(bytes->Length()));
    }

    // A product button with its price label, pressed through its collider on the interface layer.
    ShopProductButton* AddButton(GameObject* page, int32_t id, float x)
    {
        // The single name makes one label child, which PriceLabel later reads as child 0.
        ShopProductButton* button = AddProductButton(page, id, {"price"});
        GameObject* object = button->get_gameObject();
        object->get_transform()->set_localPosition(Vector3(x, 0.0F, 0.0F));
        object->set_layer(NameToLayer(GameTags::kInterfaceLayer));
        // Three units wide around x = -4 and x = 4, the colliders span -5.5 to -2.5 and 2.5 to 5.5
        // on their pages, so the two buttons stay apart.
        object->GetComponent<BoxCollider>()->set_size(Vector3(3.0F, 3.0F, 1.0F));
        return button;
    }

    // The shop: page "Currency" sells item 5, page "Packs" the store's product 36.
    ShopDialog* MakeShop(UiManager* hub)
    {
        // The order of the names fixes the page numbers: 0 is the currency page the counter opens,
        // 1 the page the swipe has to reach.
        ShopDialog* dialog = MakeShopDialog({"Currency", "Packs"});
        GameObject* object = dialog->get_gameObject();
        m_Item = AddButton((*dialog->pages)[0], 5, -4.0F);
        m_Pack = AddButton((*dialog->pages)[1], 36, 4.0F);
        // As the shop's data binds them: each button calls the dialog with its product name.
        for (ShopProductButton* button : {m_Item, m_Pack})
            ScreenUtil::BindingOf(button->get_gameObject())
                ->Set(dialog, Str(ShopDialog::kProductMethod),
                      Str(ShopNames::kProductNamePrefix + std::to_string(button->productId)));
        dialog->markerTemplates = ShopDialog::ObjectArray::New(3);
        for (int m = 0; m < 3; ++m)
        {
            (*dialog->markerTemplates)[m] = Make(("marker" + std::to_string(m)).c_str());
            (*dialog->markerTemplates)[m]->SetActive(false);
        }
        dialog->busyOverlay = Make("busy");
        dialog->busyOverlay->SetActive(false);
        // The counter gets no reference to the dialog. The hub's list is where the shop is
        // registered, so it must be filled before the plus button is tapped.
        hub->dialogs = UiManager::DialogArray::New(1);
        (*hub->dialogs)[0] = object;
        return dialog;
    }

    // The counter as the screens show it, its plus button bound to open the shop.
    CurrencyCounter* MakeCounter()
    {
        GameObject* object = Make("counter");
        // Kept inactive while the children, the label array and the binding are put together; the
        // component wakes at the SetActive(true) below and finds them complete.
        object->SetActive(false);
        GameObject* plus = Make(CurrencyCounter::kPlusButtonChild);
        plus->get_transform()->set_parent(object->get_transform());
        plus->set_layer(NameToLayer(GameTags::kInterfaceLayer));
        plus->AddComponent<BoxCollider>()->set_size(Vector3(2.0F, 2.0F, 1.0F));
        plus->AddComponent<WidgetState>();
        GameObject* label = Make("amount");
        label->AddComponent<TextMesh>();
        label->get_transform()->set_parent(object->get_transform());
        auto* counter = object->AddComponent<CurrencyCounter>();
        counter->labels = CurrencyCounter::LabelArray::New(1);
        (*counter->labels)[0] = label->GetComponent<TextMesh>();
        // The press calls the counter's method by name, so renaming OpenShop breaks this binding
        // at run time, not when compiling.
        ScreenUtil::BindingOf(plus)->Set(counter, Str("OpenShop"));
        object->SetActive(true);
        return counter;
    }

    void Tap(Component* target)
    {
        // The touch is followed by one frame of 0.02 seconds, so callers can check its effect
        // right after Tap returns.
        TapOn(m_Camera, target);
        RunGameFrame(0.02);
    }

    static std::string PriceLabel(ShopProductButton* button)
    {
        return Utf8(button->get_transform()->GetChild(0)->get_gameObject()->GetComponent<TextMesh>()->get_text());
    }

    CloudGlueStandIn m_StandIn;
    StoreTestService m_Store;
    // A member, so it is still alive in TearDown when SetupArgv(0, nullptr) drops the arguments.
    CloudGlueRun::CommandLine m_CommandLine;
    ShopProductButton* m_Item = nullptr;
    ShopProductButton* m_Pack = nullptr;
};

TEST_F(ShopRunTest, TouchesBuyForCurrencyAndThroughTheStoreAndTheSaveHoldsTheResults)
{
    // The same key names the product in the store, in the cloud's catalog and in the voucher; a
    // mismatch would break the chain from purchase to grant.
    const std::string pack = std::string(ShopNames::kProductKeyPrefix) + "36";
    // Item 5 costs 30 coins for 3 pieces. Product 36 has no entry here, so its label can take its
    // price from the store alone.
    m_StandIn.service->PutAssetFile(
        CloudNames::kCatalogAssetName,
        CloudAssetFile{Protected(R"({"entries": [{"key": "5", "text": "Bombs", "value": "30", "details": {"amount": "3"}}]})"),
                       "", "", -1});
    m_Store.AddProduct({{pack, "Bag of bombs", "Bombs for later", 1.99, "en_US@currency=USD"}});
    m_StandIn.service->SetCatalog("iOSStore", R"([{"productId":")" + pack +
                                                  R"(","productType":"CONSUMABLE","productToken":"tok-36"}])");
    // The cloud checks a receipt by asking the very store that issued it, which lets the purchase
    // below run through both services.
    m_StandIn.service->SetReceiptVerifier([this](const std::vector<uint8_t>& receipt) { return m_Store.VerifyReceipt(receipt); });
    const std::string account = m_StandIn.SignInAccount();
    // The addresses go in before the components are made, since the glue is started by adding
    // them.
    m_CommandLine.Set({"-cloud", m_StandIn.service->BaseAddress(), "-cloud-ca", CloudTestService::AuthorityFile(), "-store",
                 m_Store.BaseURL()});

    auto* hub = Make("hub")->AddComponent<UiManager>();
    DataCatalog* catalog = Make("catalog")->AddComponent<DataCatalog>();
    Make("shop store")->AddComponent<ShopStoreHost>();
    Make("cloud services")->AddComponent<CloudServices>();
    // Both loads run on their own, so the test waits for the pair; the price check below needs the
    // catalog, the product request the store.
    ASSERT_TRUE(RunUntil([catalog] { return catalog->get_IsLoaded() && ShopStore::get_Current()->IsStoreAvailable(); }));
    EXPECT_EQ(30, ShopStore::GetPrice(5)) << "the price table came from the cloud";
    GameProgress::SetCurrency(50);

    ShopDialog* shop = MakeShop(hub);
    CurrencyCounter* counter = MakeCounter();
    CurrencyCounter::ShowAt(Make("title")->get_transform(), 1, true);
    RunGameFrame(0.02);
    // The counter grows into view. Tapping before it has full size could miss the plus button's
    // collider.
    ASSERT_TRUE(RunUntil([counter] { return counter->get_transform()->get_localScale().x >= 1.0F; }))
        << "the counter has appeared";
    EXPECT_EQ(50, counter->shownAmount);
    Tap(counter->plusButton->GetComponent<WidgetState>());
    ASSERT_TRUE(shop->get_gameObject()->get_activeSelf()) << "the counter's plus button opens the shop";
    EXPECT_EQ(0, shop->scroller->get_CurrentPage()) << "on its currency page";
    // Opening the shop starts the product request. Its answer comes some frames later, and one
    // more frame lets the labels take the new text.
    ASSERT_TRUE(RunUntil([] { return ShopStore::get_Current()->products != nullptr; }));
    RunGameFrame(0.02);
    // No icon catalog is made in this test, so the token stays in the label as plain text.
    EXPECT_EQ("[coin] 30", PriceLabel(m_Item));
    EXPECT_EQ("$1.99", PriceLabel(m_Pack)) << "the store's own price text";

    Tap(m_Item);
    // 50 - 30 = 20 coins, and the entry's amount of 3 pieces. The balance changes at once while
    // the counter's shown amount follows over time.
    EXPECT_EQ(20, GameProgress::GetCurrency());
    EXPECT_EQ(3, ShopStore::GetItemCount(5));
    EXPECT_EQ(20, counter->targetAmount);
    // Collects each different amount seen while polling. A jump would give just 50 and 20, so more
    // than two values prove at least one step between.
    std::vector<int32_t> shown{counter->shownAmount};
    ASSERT_TRUE(RunUntil([counter, &shown] {
        if (shown.back() != counter->shownAmount)
            shown.push_back(counter->shownAmount);
        return counter->shownAmount == 20;
    })) << "the counter counts down to the balance";
    EXPECT_GT(shown.size(), 2u) << "in steps, not at once: " << ::testing::PrintToString(shown);

    DragAcross(700.0F, -400.0F);
    PageScroller* scroller = shop->scroller;
    // The page number alone is not enough: the content must also have come to rest, or the tap
    // would aim at a moving button.
    ASSERT_TRUE(RunUntil([scroller] {
        const Vector3 at = scroller->content->get_localPosition();
        const Vector3 rest = scroller->PagePosition(1);
        return scroller->get_CurrentPage() == 1 && std::abs(at.x - rest.x) < 0.01F;
    })) << "the swipe turned to the store's page";
    Tap(m_Pack);
    EXPECT_TRUE(shop->busyOverlay->get_activeSelf()) << "the shop waits for the store";
    // One wait covers the whole chain: store purchase, receipt check, voucher, consumption and
    // grant.
    ASSERT_TRUE(RunUntil([] { return ShopStore::GetItemCount(36) == 1; }));
    EXPECT_FALSE(shop->busyOverlay->get_activeSelf());
    EXPECT_EQ(1u, m_StandIn.service->Consumed().size()) << "the voucher was consumed";
    for (const CloudVoucher& voucher : m_StandIn.service->Vouchers(account))
        EXPECT_NE(pack, voucher.productId) << "and is gone from the wallet";
    EXPECT_EQ(20, GameProgress::GetCurrency());

    // The store saved the progress itself with each grant.
    XmlDataStore* saved = XmlDataStore::New(SettingsStore::GetDataFilePath(ProgressKeys::kFileName), true,
                                            DataCipher::GetPassword(CipherPassword::Progress));
    // A fresh store object reads the file from disk, so the values cannot come from memory. The
    // default of -1 tells a missing key from a stored 0.
    saved->Load();
    EXPECT_EQ(20, saved->GetInt(Str(ProgressKeys::kCurrency), -1));
    EXPECT_EQ(3, saved->GetInt(Str(std::string(ShopNames::kItemCountPrefix) + "5"), -1));
    EXPECT_EQ(1, saved->GetInt(Str(std::string(ShopNames::kItemCountPrefix) + "36"), -1));
}
} // namespace ShopRun
} // namespace ScreenTests

void StartScreensTestPlayer()
{
    // Hands the player a callback that registers this folder's test scripts with the scripting
    // image it receives.
    StartGameTestPlayer([](Managed::Image* image) { ScreenTests::RegisterScreenTestScripts(image); });
}
