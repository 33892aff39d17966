// Document sharing, the store's product page and text-field filtering on the headless
// host.

#include "Basalt/source/pf/ShareDelegate.h"
#include "Basalt/source/pf/StoreDelegate.h"
#include "Basalt/source/pf/TextFieldDelegate.h"

#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "tests/platform/uikit/HeadlessAppFixture.h"

#include <gtest/gtest.h>

namespace
{
// Drives the share, store and text-field delegates in process and checks which callbacks come back
// and how often. The share tests hand offers to a presenter that this fixture installs globally; a
// test ends an offer by calling CloseOldest and reads completions from m_Calls. The store test
// swaps the global store service and collects listener calls as words, and the text-field test
// types into a TextInputView watched by a recording observer. Presenter and store service are
// process-wide, so whoever installs one puts nullptr back before the next test.
class ShareTest : public HeadlessAppTest
{
protected:
    void SetUp() override
    {
        HeadlessAppTest::SetUp();
        // Documents stay up until CloseOldest, so a test can look between the showing and the
        // completion; the default presenter would close them by itself on the next pass.
        m_Presenter->keepOpen = true;
        UIKit::InstallDocumentPresenter(m_Presenter);
    }
    void TearDown() override
    {
        UIKit::InstallDocumentPresenter(nullptr);
        HeadlessAppTest::TearDown();
    }
    std::shared_ptr<UIKit::HeadlessDocumentPresenter> m_Presenter =
        std::make_shared<UIKit::HeadlessDocumentPresenter>();
    int m_Calls = 0;
};

TEST_F(ShareTest, AFileOfferCompletesOnceWhenItsMenuClosesAndNotWithALaterPreview)
{
    pf::ShareDelegate share;
    UIKit::View anchor(UIKit::Rect{{10, 20}, {30, 40}});
    share.openFileFromView(&anchor, "Level 3", "/tmp/level3.png", [this] { ++m_Calls; });
    ASSERT_EQ(m_Presenter->GetShown().size(), 1u);
    const auto& offer = m_Presenter->GetShown()[0];
    // The plain path comes out as a file URL, while the name is the caller's label and not the
    // file name.
    EXPECT_EQ(offer->GetURL(), "file:///tmp/level3.png");
    EXPECT_EQ(offer->GetUTI(), "public.content");
    EXPECT_EQ(offer->GetName(), "Level 3");
    EXPECT_FALSE(offer->IsPreview());

    // Starts while the offer is still open, so two interactions are up and close oldest first. A
    // completion kept after the menu would run again with the preview and make m_Calls 2.
    share.previewDocumentWithURL("file:///tmp/manual.pdf");
    ASSERT_TRUE(m_Presenter->CloseOldest()); // the menu
    EXPECT_EQ(m_Calls, 1);
    ASSERT_TRUE(m_Presenter->CloseOldest()); // the document preview
    EXPECT_EQ(m_Calls, 1);
    EXPECT_FALSE(share.m_controller());
}

TEST_F(ShareTest, AnImagePreviewCompletesWhenItEndsAndAPathWithoutURLShowsNothing)
{
    pf::ShareDelegate share;
    // The empty path gives no URL. Its completion is not run either: the zero check on m_Calls
    // further down covers this call too.
    share.openImageFromView(nullptr, "Shot", "", [this] { ++m_Calls; });
    EXPECT_TRUE(m_Presenter->GetShown().empty());

    share.openImageFromView(nullptr, "Shot", "/tmp/shot.png", [this] { ++m_Calls; });
    ASSERT_EQ(m_Presenter->GetShown().size(), 1u);
    EXPECT_EQ(m_Presenter->GetShown()[0]->GetUTI(), "public.image");
    EXPECT_TRUE(m_Presenter->GetShown()[0]->IsPreview());
    EXPECT_EQ(m_Calls, 0);
    ASSERT_TRUE(m_Presenter->CloseOldest());
    EXPECT_EQ(m_Calls, 1);
}

// Only the image offer's own preview completes it: a document preview that ends while the
// offer is up, or after it ended, leaves the completion alone.
TEST_F(ShareTest, AnImageOfferIsCompletedByItsOwnPreviewOnly)
{
    pf::ShareDelegate share;
    share.previewDocumentWithURL("file:///tmp/manual.pdf");
    share.openImageFromView(nullptr, "Shot", "/tmp/shot.png", [this] { ++m_Calls; });
    ASSERT_TRUE(m_Presenter->CloseOldest()); // the document preview, during the offer
    EXPECT_EQ(m_Calls, 0);
    ASSERT_TRUE(m_Presenter->CloseOldest()); // the image preview
    EXPECT_EQ(m_Calls, 1);
    share.previewDocumentWithURL("file:///tmp/manual.pdf");
    ASSERT_TRUE(m_Presenter->CloseOldest());
    EXPECT_EQ(m_Calls, 1);
}

// Previews are hosted by the key window's root controller, taken when the delegate is made:
// its view and that view's frame; without one, nothing and a zero rectangle.
TEST_F(ShareTest, PreviewsAreHostedByTheRootControllerOfItsTime)
{
    // Made before the window exists, so it has no root controller and goes on answering null after
    // one becomes key.
    pf::ShareDelegate early;
    UIKit::View rootView;
    UIKit::ViewController root;
    root.SetView(&rootView);
    UIKit::Window window;
    window.SetRootViewController(&root);
    window.MakeKeyAndVisible();
    rootView.SetFrame(UIKit::Rect{{5, 7}, {480, 300}});
    pf::ShareDelegate share;
    share.openImageFromView(nullptr, "Shot", "/tmp/shot.png", {});
    ASSERT_EQ(m_Presenter->GetShown().size(), 1u);
    UIKit::DocumentInteractionController& preview = *m_Presenter->GetShown()[0];
    EXPECT_EQ(share.DocumentInteractionViewControllerForPreview(preview), &root);
    EXPECT_EQ(share.DocumentInteractionViewForPreview(preview), &rootView);
    EXPECT_EQ(share.DocumentInteractionRectForPreview(preview), rootView.GetFrame());

    EXPECT_EQ(early.DocumentInteractionViewControllerForPreview(preview), nullptr);
    EXPECT_EQ(early.DocumentInteractionViewForPreview(preview), nullptr);
    EXPECT_EQ(early.DocumentInteractionRectForPreview(preview), UIKit::Rect{});
}

TEST_F(ShareTest, TheDefaultPresenterClosesWhatItIsGivenOnTheNextPass)
{
    // Installing nullptr brings the default presenter back. TearDown repeats the call.
    UIKit::InstallDocumentPresenter(nullptr);
    pf::ShareDelegate share;
    share.openFileFromView(nullptr, "f", "/tmp/f.txt", [this] { ++m_Calls; });
    EXPECT_EQ(m_Calls, 0);
    Pump();
    EXPECT_EQ(m_Calls, 1);
}

// A store that answers at once with the products it holds.
class InstantStore : public StoreKit::StoreService
{
public:
    bool CanMakePayments() const override { return true; }
    // Calls done before it returns, so the caller has its answer inside its own request and the
    // test needs no Pump. Ids other than album land in the invalid list. The response lives in
    // this stack frame, so the pointer is good only during the call.
    void RequestProducts(const std::vector<std::string>& ids,
                         std::function<void(const StoreKit::ProductsResponse*, const StoreKit::Error*)> done) override
    {
        StoreKit::ProductsResponse response;
        for (const std::string& id : ids)
        {
            if (id == "album")
                response.products.push_back({"album", "Album", "", 1.0, "en_US@currency=USD"});
            else
                response.invalidProductIdentifiers.push_back(id);
        }
        done(&response, nullptr);
    }
    // The payment side stays empty, because showing a product page takes just the product request;
    // handlers passed here are dropped.
    void SubmitPayment(const StoreKit::Payment&, TransactionsHandler) override {}
    void FetchUnfinished(TransactionsHandler) override {}
    void Restore(TransactionsHandler) override {}
    void Finish(const std::string&) override {}
};

// Turns each callback into one word, so order and count can be compared in a single vector.
class RecordingStoreListener : public pf::StoreListener
{
public:
    void onStoreFailedToConnect() override { calls.push_back("failed"); }
    void onStoreShown() override { calls.push_back("shown"); }
    void onStoreClosed() override { calls.push_back("closed"); }
    std::vector<std::string> calls;
};

TEST_F(HeadlessAppTest, TheProductPageOpensClosesOrFailsAndForgetsItsListener)
{
    RecordingStoreListener listener;
    pf::StoreDelegate store;
    store.showProduct("album", &listener); // no store on this host
    Pump();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"failed"});
    // The failure above already dropped the listener, so this direct call has nobody to tell and
    // the count stays 1.
    store.failedToConnectToStore();
    EXPECT_EQ(listener.calls.size(), 1u);

    StoreKit::InstallStoreService(std::make_shared<InstantStore>());
    store.showProduct("album", &listener);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"failed", "shown"}));
    // The store returns this id as invalid, which reaches the listener as the same failure as
    // having no store at all.
    store.showProduct("no-such-product", &listener);
    EXPECT_EQ(listener.calls.back(), "failed");
    StoreKit::InstallStoreService(nullptr);

    // A page the portable part presents: closing it twice tells the listener once.
    listener.calls.clear();
    std::shared_ptr<StoreKit::ProductViewController> page = StoreKit::ProductViewController::Make();
    page->SetDelegate(&store);
    // Needed because presentStoreViewController, unlike showProduct, takes no listener.
    store.setListener(&listener);
    store.presentStoreViewController(page);
    EXPECT_TRUE(page->IsPresented());
    EXPECT_EQ(store.listener(), &listener) << "the listener stays while the page is up";
    page->Close();
    EXPECT_FALSE(page->IsPresented());
    EXPECT_EQ(store.listener(), nullptr);
    // Raises the flag by hand so that Close has something to dismiss a second time.
    page->SetPresented(true);
    page->Close(); // dismissed again, but nobody is told
    EXPECT_FALSE(page->IsPresented());
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"shown", "closed"}));
}

// accept is the answer given to an offered insertion. inputs keeps the offered text with its last
// UTF-16 unit, and changes keeps the text after an edit that went through.
class RecordingTextObserver : public pf::TextInputObserver
{
public:
    bool onTextInput(const std::string& text, unsigned short last) override
    {
        inputs.emplace_back(text, last);
        return accept;
    }
    void onTextChanged(const std::string& text) override { changes.push_back(text); }
    bool accept = true;
    std::vector<std::pair<std::string, unsigned short>> inputs;
    std::vector<std::string> changes;
};

TEST(TextFieldDelegateTest, InsertionsAreOfferedAndEveryAcceptedEditReported)
{
    UIKit::TextInputView field(UIKit::Rect{}, false);
    RecordingTextObserver observer;
    pf::TextFieldDelegate delegate;
    delegate.setTextField(&field);
    delegate.setObserver(&observer);
    delegate.setString("x");
    EXPECT_EQ(delegate.getString(), "x");
    EXPECT_TRUE(observer.changes.empty()) << "setting the text is not an edit";

    observer.accept = false;
    // The observer is asked with the text as it would become: x plus abc gives xabc, last unit c.
    // Refused, the field stays at x.
    field.InsertText("abc");
    EXPECT_EQ(field.GetText(), "x");
    ASSERT_EQ(observer.inputs.size(), 1u);
    EXPECT_EQ(observer.inputs[0], std::make_pair(std::string("xabc"), static_cast<unsigned short>('c')));
    EXPECT_TRUE(observer.changes.empty());

    observer.accept = true;
    field.InsertText("d\xF0\x9F\x98\x80"); // ends with an emoji: its low surrogate is the last unit
    // A character outside the basic plane takes two UTF-16 units, and 0xDE00 lies in the
    // low-surrogate range 0xDC00 to 0xDFFF.
    EXPECT_EQ(observer.inputs.back().second, 0xDE00);
    EXPECT_EQ(observer.changes, std::vector<std::string>{"xd\xF0\x9F\x98\x80"});

    // Takes away the whole emoji, four bytes of UTF-8, and not one byte or one surrogate.
    field.DeleteBackward();
    EXPECT_EQ(observer.inputs.size(), 2u) << "deletions are not offered";
    EXPECT_EQ(observer.changes.back(), "xd");
    EXPECT_EQ(field.GetText(), "xd");
}
} // namespace
