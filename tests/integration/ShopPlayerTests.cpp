// The shipped shop in the real headless player against the cloud stand-in and its store: the
// start scene's event hub, shop dialog, store host and currency counter, with currency turned
// on and a check object that shows the counter over the title and logs the shop's state. A
// touch script opens the shop from the counter's plus button, buys the item priced in
// currency (the price table served by the stand-in), swipes to the store's page, buys its
// product through the store and closes the shop with its back button; the voucher is
// consumed and delivered, the save left after the run holds the balance and the counts, and
// the shop's frames match small references. A second start over that save counts the pack
// on its button.

#include "tests/integration/PlayerRunSupport.h"
#include "tests/integration/SavedProgress.h"
#include "tests/support/CloudTestService.h"
#include "tests/support/StoreTestService.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace ShopRun
{
constexpr float kPixelsPerUnit = 38.4F;
constexpr const char* kPack = "zozez.product.36";

// The repository's data with currency on and the check object in the start scene; the
// catalog's item 5 priced at price.
std::string BuildData(const char* tag, int price)
{
    const std::string sources = CopyDataSources(tag);
    std::string scene = ReadWhole(sources + "/scenes/StartScene.json");
    const std::string option = R"("textOptionA": "nocurrency")";
    const size_t at = scene.find(option);
    EXPECT_NE(std::string::npos, at) << "the shipped settings turn currency off";
    if (at != std::string::npos)
        scene.replace(at, option.size(), R"("textOptionA": "")");
    WriteFile(sources + "/scenes/StartScene.json", scene);
    std::string catalog = ReadWhole(sources + "/remote/DataCatalog.json");
    ReplaceAll(catalog, R"({"key": "5", "text": "Bombs", "kind": "Offer", "value": "30")",
               R"({"key": "5", "text": "Bombs", "kind": "Offer", "value": ")" + std::to_string(price) + "\"");
    WriteFile(sources + "/remote/DataCatalog.json", catalog);
    WriteFile(sources + "/assets/scripts/CheckShop.json", GameScriptAssets({"ShopCheck"}));
    EXPECT_TRUE(AddToStartScene(sources, R"({"class": "GameObject", "fields": {"m_Name": "Shop Check", "m_IsActive": true},
     "components": [{"class": "Transform"}, )" + ScriptComponent("ShopCheckScript", R"("m_Currency": 50)") +
                                             "]},\n    "));
    const std::string data = MakeTestTempDir(tag) + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    EXPECT_EQ(0, build.status) << build.output;
    return data;
}

// Frames of the touch script and the screenshots; the check holds the frame clock while the
// shop waits for the stand-in or the store.
constexpr int kTitleShot = 1500;
constexpr int kOpen = 2000;
constexpr int kOpenShot = 2800;
constexpr int kTapBackground = 2900;
constexpr int kBuyItem = 3000;
constexpr int kBoughtShot = 3800;
constexpr int kSwipe = 4000;
constexpr int kPackShot = 4800;
constexpr int kBuyPack = 5000;
constexpr int kClose = 7000;
constexpr int kLastFrame = 8000;

std::string Tap(int frame, float x, float y)
{
    return TapLines(frame, x, y, kPixelsPerUnit);
}

// The logged shop states in order.
std::vector<std::string> States(const std::string& output)
{
    return LinesAfter(output, "ShopCheck: ");
}

// The index of the first state at or after from containing every part, or -1.
int FindState(const std::vector<std::string>& states, int from, std::initializer_list<const char*> parts)
{
    for (int i = std::max(from, 0); i < int(states.size()); ++i)
    {
        bool all = true;
        for (const char* part : parts)
            all = all && states[size_t(i)].find(part) != std::string::npos;
        if (all)
            return i;
    }
    return -1;
}

TEST(ShopPlayerTest, TouchesOpenTheShippedShopFromTheCounterAndBuyForCurrencyAndThroughTheStore)
{
    const std::string data = BuildData("shop-player-data", 30);
    const std::string remote = BuildData("shop-player-remote", 25);
    CloudTestService service;
    service.SetDeviceClient("zozez-client", "zozez-dev-secret");
    service.PutAssetFile("DataCatalog", CloudAssetFile{ReadWhole(remote + "/Raw/RemoteData/DataCatalog"), "", "", -1});
    StoreTestService store;
    store.AddProduct({{kPack, "Bag of bombs", "Bombs for later", 1.99, "en_US@currency=USD"}});
    service.SetCatalog("iOSStore", std::string(R"([{"productId":")") + kPack +
                                       R"(","productType":"CONSUMABLE","productToken":"tok-36"}])");
    // The product list comes late, as from a starved machine: the touches wait for it.
    for (const char* path : {"/catalog/3.0/products", "/vycatalog/1/apps/zozez-client/providers/iOSStore/products"})
        service.SetSwitch(path, CloudEndpointSwitch{.delayMilliseconds = 3000});
    service.SetReceiptVerifier([&store](const std::vector<uint8_t>& receipt) { return store.VerifyReceipt(receipt); });

    const std::string folder = MakeTestTempDir("shop-player-run");
    const std::string shots = folder + "/shots";
    fs::remove_all(shots);
    fs::create_directories(shots);
    // The counter stands 9 units above the check object with its plus button 1.6 to the right;
    // in the open shop the item's button is at (-4, 0) of the first page, the pack's at (4, 0)
    // of the second, the shop's back button at (-11, -8). The swipe runs left over the shop's
    // background.
    // A tap on the shop's background over the title's play button presses nothing behind it
    // (the title would leave for the episode selection, and the check's lines would end).
    std::string touches = Tap(kOpen, 1.6F, 9.0F) + Tap(kTapBackground, 0.0F, -4.0F) + Tap(kBuyItem, -4.0F, 0.0F) +
                          TouchLine(kSwipe, "began", 6.0F, -6.0F, kPixelsPerUnit);
    for (int step = 1; step <= 4; ++step)
        touches += TouchLine(kSwipe + step, "moved", 6.0F - 2.5F * float(step), -6.0F, kPixelsPerUnit);
    touches += TouchLine(kSwipe + 5, "ended", -4.0F, -6.0F, kPixelsPerUnit) + Tap(kBuyPack, 4.0F, 0.0F) +
               Tap(kClose, -11.0F, -8.0F);
    WriteFile(folder + "/touches.txt", touches);
    const std::string save = folder + "/save";
    fs::remove_all(save);
    fs::create_directories(save);
    std::string frames;
    for (int frame : {kTitleShot, kOpenShot, kBoughtShot, kPackShot})
        frames += (frames.empty() ? "" : ",") + std::to_string(frame);
    const ProgramRun run = RunProgram(
        ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + data + "' -savefolder '" + save + "' -frames " +
                               std::to_string(kLastFrame) + " -cloud '" + service.BaseAddress() + "' -cloud-ca '" +
                               CloudTestService::AuthorityFile() + "' -store '" + store.BaseURL() + "' -touchscript '" +
                               folder + "/touches.txt' -screenshot '" + shots + "' -screenshot-frames " + frames,
        "ZOZEZ_CLOUD_CLIENT_SECRET=zozez-dev-secret");
    ASSERT_EQ(0, run.status) << run.output;
    const std::vector<std::string> states = States(run.output);
    const std::string log = ::testing::PrintToString(states);

    // Opened from the counter on its currency page, the tab mark on that page's tab and the
    // header's item counters written, the item priced from the stand-in's table (its coin
    // token drawn as the catalog's picture, a quad of the label's second material) and the
    // pack at the store's own price text.
    const int opened =
        FindState(states, 0, {"open 1 page 0 mark Tab_Currency counts CountA=0 CountB=0 CountC=0 CountD=0 CountE=0",
                              "Product5=<quad size=16 ", " material=1 /> 25", "Product36=$1.99"});
    ASSERT_GE(opened, 0) << log << run.output;
    // The item's button counts what a purchase gives (the price table's entry of the item names
    // 3 of it) in the game's lettering and takes touches; the pack's counts the packs the player
    // holds, none yet: no label, and it takes touches all the same.
    EXPECT_GE(FindState(states, opened, {"open 1", "labels Product5=x3/on Product36=/on"}), 0) << log;
    EXPECT_LE(FindState(states, 0, {"open 1"}), FindState(states, 0, {"Product36=$1.99"}))
        << "the store's price is not shown before the shop opens: " << log;
    // The item bought for 25: balance and count at once, the counter down to 25 in steps.
    const int bought = FindState(states, opened, {"currency 25", "items 5=3 36=0"});
    ASSERT_GE(bought, 0) << log;
    const int counted = FindState(states, bought, {"currency 25 shown 25"});
    ASSERT_GE(counted, 0) << log;
    EXPECT_GT(counted - bought, 1) << "the counter counts down in steps: " << log;
    // The swipe turned to the store's page, the tab mark with it; the pack's purchase waits behind the busy overlay
    // and ends with its delivery; the balance is untouched.
    const int packs = FindState(states, counted, {"open 1 page 1 mark Tab_Packs"});
    ASSERT_GE(packs, 0) << log;
    const int busy = FindState(states, packs, {"page 1 mark Tab_Packs", "busy 1"});
    ASSERT_GE(busy, 0) << log;
    const int delivered =
        FindState(states, busy, {"page 1 mark Tab_Packs", "busy 0 currency 25", "items 5=3 36=1"});
    EXPECT_GE(delivered, 0) << log;
    // The shop's back button in the lower left corner closes it.
    EXPECT_GE(FindState(states, delivered, {"open 0"}), 0) << log;
    EXPECT_EQ(1u, service.Consumed().size()) << "the voucher was consumed";
    EXPECT_EQ(1u, service.AssetDownloads("DataCatalog"));

    // The save the run left behind.
    const std::map<std::string, std::string> saved = ReadSavedProgress(save);
    EXPECT_EQ("25", SavedValue(saved, "Currency"));
    EXPECT_EQ("3", SavedValue(saved, "Items/5"));
    EXPECT_EQ("1", SavedValue(saved, "Items/36"));

    // The title with the counter; the open shop on its currency page; after the item's
    // purchase; the store's page.
    ExpectSmallReference(shots + "/frame-" + std::to_string(kTitleShot) + ".png", "shop-title-counter.png");
    ExpectSmallReference(shots + "/frame-" + std::to_string(kOpenShot) + ".png", "shop-currency-page.png");
    // The price's coin keeps the coin's gold: the label's brown must not tint its picture.
    ExpectPictureInShot(shots + "/frame-" + std::to_string(kOpenShot) + ".png", "shop-price-coin.png");
    // The count "x3" drawn from the glyphs of the interface atlas in the item button's corner.
    ExpectPictureInShot(shots + "/frame-" + std::to_string(kOpenShot) + ".png", "shop-count-label.png");
    ExpectSmallReference(shots + "/frame-" + std::to_string(kBoughtShot) + ".png", "shop-item-bought.png");
    ExpectSmallReference(shots + "/frame-" + std::to_string(kPackShot) + ".png", "shop-store-page.png");

    // The next start over that save, offline: the pack's button counts the pack now held
    // once the shop opens, the item's still what a purchase gives (the shipped price table).
    const std::string again = folder + "/again";
    fs::remove_all(again);
    fs::create_directories(again);
    WriteFile(again + "/touches.txt", Tap(kOpen, 1.6F, 9.0F));
    const ProgramRun next = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + data + "' -savefolder '" + save +
                                                              "' -frames " + std::to_string(kOpenShot) +
                                                              " -touchscript '" + again + "/touches.txt'");
    ASSERT_EQ(0, next.status) << next.output;
    const std::vector<std::string> reopened = States(next.output);
    EXPECT_GE(FindState(reopened, 0, {"open 1", "labels Product5=x3/on Product36=x1/on"}), 0)
        << ::testing::PrintToString(reopened);
}
} // namespace ShopRun
