// The promotion overlay view: reports of taps in order, images from web addresses only and how
// they are asked for and put on their buttons, the element's timer from the arrival of its image,
// pressed frames, the appear and dismiss animations, an element replaced under its name, and
// the overlay object the channel core holds over the top-most controller.

#include "external/Reels/source/channel/ChannelPromoUIView.h"
#include "external/Reels/source/channel/ChannelPromoView.h"

#include "Basalt/source/lang/Log.h"

#include "Runtime/Image/Image.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"
#include "platform/foundation/URLProtocol.h"
#include "platform/uikit/Control.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Touch.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "tests/platform/uikit/HeadlessAppFixture.h"
#include "tests/support/ScriptedLauncher.h"
#include "tests/support/AnalyticsRecords.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

class Reports : public channel::ChannelPromoViewDelegate
{
public:
    void promoViewDidClose() override { calls.push_back("close"); }
    void promoViewDidShown(const std::string& name) override { calls.push_back("shown " + name); }
    void promoViewClicked(const std::string& name) override { calls.push_back("clicked " + name); }
    void sentPromoLogEvent(const std::string& name, const std::string& action) override
    {
        calls.push_back("log " + name + " " + action);
    }
    std::vector<std::string> calls;
};

channel::ChannelPromoViewParams Element(const std::string& name, float duration, const std::string& animation)
{
    channel::ChannelPromoViewParams params;
    params.name = name;
    params.durationInSeconds = duration;
    params.imageUrl = "https://127.0.0.1:9/" + name + ".png"; // never arrives
    params.actionUrl = "https://shop.example/" + name;
    params.animationType = animation;
    params.animationFromDirection = "left";
    params.rect = {100.0f, 200.0f, 50.0f, 20.0f};
    params.rectPressed = {105.0f, 202.0f, 40.0f, 16.0f};
    return params;
}

class ChannelPromoUIViewTest : public HeadlessAppTest
{
protected:
    void SetUp() override
    {
        HeadlessAppTest::SetUp();
        opener->schemes = {"https"};
        previous = UIKit::InstallURLOpener(opener);
        channel::ChannelPromoViewParams frame;
        frame.rect = {0.0f, 0.0f, 320.0f, 480.0f};
        view = std::make_unique<channel::ChannelPromoUIView>(&frame);
        view->setDelegate(&reports);
    }
    void TearDown() override
    {
        view.reset();
        UIKit::InstallURLOpener(previous);
        HeadlessAppTest::TearDown();
    }
    std::shared_ptr<ScriptedURLOpener> opener = std::make_shared<ScriptedURLOpener>();
    std::shared_ptr<UIKit::URLOpener> previous;
    Reports reports;
    std::unique_ptr<channel::ChannelPromoUIView> view;
};

TEST_F(ChannelPromoUIViewTest, TapsReportInOrder)
{
    view->addPromoSubview(Element("badge", 0.0f, ""));
    channel::ChannelPromoViewParams noImage = Element("none", 0.0f, "");
    noImage.imageUrl.clear();
    view->addPromoSubview(noImage);
    EXPECT_EQ(nullptr, view->getElement("none"));
    UIKit::View* badge = view->getElement("badge");
    ASSERT_NE(nullptr, badge);
    EXPECT_EQ(view->getPromoContentView(), badge->GetSuperview());
    // Touched, the element takes its pressed frame; let go, its own.
    view->controlTouchDown(badge);
    EXPECT_FLOAT_EQ(40.0f, badge->GetFrame().size.width);
    view->controlTouchUp(badge);
    EXPECT_FLOAT_EQ(50.0f, badge->GetFrame().size.width);

    view->controlClicked(badge);
    EXPECT_EQ((std::vector<std::string>{"log badge https://shop.example/badge", "clicked badge", "close"}),
              reports.calls);
    EXPECT_EQ(std::vector<std::string>{"https://shop.example/badge"}, opener->opened);
    reports.calls.clear();
    view->controlClicked(view->getBackgroundView());
    EXPECT_EQ(std::vector<std::string>{"close"}, reports.calls);
    // Touches on the empty content, or on a picture in it, go to the background, which
    // closes the overlay; the element's button keeps its own.
    EXPECT_EQ(view->getBackgroundView(), view->HitTest({5.0f, 5.0f}));
    UIKit::ImageView picture;
    picture.SetFrame(UIKit::Rect{{0.0f, 0.0f}, {20.0f, 20.0f}});
    view->getPromoContentView()->AddSubview(&picture);
    EXPECT_EQ(view->getBackgroundView(), view->HitTest({5.0f, 5.0f}));
    EXPECT_EQ(badge, view->HitTest({110.0f, 205.0f}));
    picture.RemoveFromSuperview();
}

TEST_F(ChannelPromoUIViewTest, ALiftOutsideAnElementOnlyGivesItsFrameBack)
{
    UIKit::Window window;
    window.AddSubview(view.get());
    window.MakeKeyAndVisible();
    m_App->Launch();
    Pump();
    view->addPromoSubview(Element("badge", 0.0f, ""));
    // The element's button sits in the content view, under the background control.
    UIKit::View* content = view->GetSubviews().front()->GetSubviews().front();
    UIKit::View* badge = content->GetSubviews().back();
    using UIKit::TouchPhase;

    m_Host->InjectTouch(TouchPhase::kBegan, 1, UIKit::Point{110, 205});
    Pump();
    EXPECT_FLOAT_EQ(40.0f, badge->GetFrame().size.width);
    m_Host->InjectTouch(TouchPhase::kEnded, 1, UIKit::Point{300, 400});
    Pump();
    EXPECT_FLOAT_EQ(50.0f, badge->GetFrame().size.width);
    EXPECT_TRUE(reports.calls.empty());
    EXPECT_TRUE(opener->opened.empty());

    m_Host->InjectTouch(TouchPhase::kBegan, 2, UIKit::Point{110, 205});
    m_Host->InjectTouch(TouchPhase::kEnded, 2, UIKit::Point{112, 206});
    Pump();
    EXPECT_EQ((std::vector<std::string>{"log badge https://shop.example/badge", "clicked badge", "close"}),
              reports.calls);
    EXPECT_FLOAT_EQ(50.0f, badge->GetFrame().size.width);
    view->RemoveFromSuperview();
}

TEST_F(ChannelPromoUIViewTest, ImagesAreFetchedOnlyFromWebAddresses)
{
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/a.png", "not a url"})
    {
        channel::ChannelPromoViewParams element = Element("plain", 0.0f, "");
        element.imageUrl = url;
        view->addPromoSubview(element);
        EXPECT_EQ(nullptr, view->getElement("plain")) << url;
        EXPECT_EQ(nullptr, view->getImage("plain")) << url;
    }
    view->addPromoSubview(Element("secure", 0.0f, ""));
    EXPECT_NE(nullptr, view->getImage("secure"));
    channel::ChannelPromoViewParams plain = Element("plain", 0.0f, "");
    plain.imageUrl = "http://127.0.0.1:9/a.png";
    view->addPromoSubview(plain);
    EXPECT_NE(nullptr, view->getImage("plain"));
}

TEST_F(ChannelPromoUIViewTest, TimersRunFromTheImagesArrival)
{
    view->addPromoSubview(Element("slide", 3.0f, "slide"));
    view->addPromoSubview(Element("stay", 0.0f, "fade"));
    EXPECT_FALSE(view->hasTimer("slide"));
    view->promoImageDidLoaded("slide");
    view->promoImageDidLoaded("stay");
    EXPECT_EQ((std::vector<std::string>{"shown slide", "shown stay"}), reports.calls);
    // An image of a name with no element still reports shown; it starts no timer.
    view->promoImageDidLoaded("gone");
    EXPECT_EQ("shown gone", reports.calls.back());
    EXPECT_FALSE(view->hasTimer("gone"));
    reports.calls.pop_back();
    EXPECT_TRUE(view->hasTimer("slide"));
    EXPECT_FALSE(view->hasTimer("stay"));
    // The slide starts to the left of the content and reaches the element's frame in 0.5 s;
    // the fade takes 1.0 s from opacity 0.
    UIKit::View* slide = view->getElement("slide");
    UIKit::View* stay = view->getElement("stay");
    EXPECT_FLOAT_EQ(-320.0f, slide->GetFrame().origin.x);
    EXPECT_FLOAT_EQ(0.0f, stay->GetAlpha());
    m_Host->AdvanceTime(0.25);
    Pump(2);
    EXPECT_GT(slide->GetFrame().origin.x, -320.0f);
    EXPECT_LT(slide->GetFrame().origin.x, 100.0f);
    EXPECT_GT(stay->GetAlpha(), 0.0f);
    EXPECT_LT(stay->GetAlpha(), 0.5f);
    m_Host->AdvanceTime(0.3);
    Pump(2);
    EXPECT_FLOAT_EQ(100.0f, slide->GetFrame().origin.x);
    // The slide is over; the fade is still under way.
    EXPECT_GT(stay->GetAlpha(), 0.5f);
    EXPECT_LT(stay->GetAlpha(), 1.0f);
    m_Host->AdvanceTime(0.5);
    Pump(2);
    EXPECT_FLOAT_EQ(100.0f, slide->GetFrame().origin.x);
    EXPECT_FLOAT_EQ(1.0f, stay->GetAlpha());

    m_Host->AdvanceTime(1.9);
    Pump(2);
    EXPECT_NE(nullptr, slide->GetSuperview());
    m_Host->AdvanceTime(0.2);
    Pump(2);
    // Timed out: it slides back out over 0.5 s and is then taken off; the overlay stays.
    EXPECT_FALSE(view->hasTimer("slide"));
    m_Host->AdvanceTime(0.25);
    Pump(2);
    EXPECT_NE(nullptr, slide->GetSuperview());
    EXPECT_LT(slide->GetFrame().origin.x, 100.0f);
    EXPECT_GT(slide->GetFrame().origin.x, -320.0f);
    m_Host->AdvanceTime(0.3);
    Pump(2);
    EXPECT_EQ(nullptr, slide->GetSuperview());
    EXPECT_FLOAT_EQ(-320.0f, slide->GetFrame().origin.x);
    EXPECT_EQ(2u, reports.calls.size());

    // A tap cancels every timer first.
    view->addPromoSubview(Element("late", 1.0f, "slide"));
    view->promoImageDidLoaded("late");
    view->controlClicked(view->getBackgroundView());
    m_Host->AdvanceTime(2.0);
    Pump(2);
    EXPECT_NE(nullptr, view->getElement("late")->GetSuperview());
}


// A slide starts one content size off the side it names, or in place for any other side; on
// its time-out a faded element fades out and goes, while one without an animation stays.
TEST_F(ChannelPromoUIViewTest, SlidesStartOffTheirSideAndOnlyAnimatedElementsLeave)
{
    const struct
    {
        const char* direction;
        float x, y;
    } cases[] = {{"top", 100.0f, -480.0f}, {"left", -320.0f, 200.0f}, {"bottom", 100.0f, 480.0f},
                 {"right", 320.0f, 200.0f}, {"up", 100.0f, 200.0f}};
    for (const auto& c : cases)
    {
        channel::ChannelPromoViewParams element = Element(c.direction, 0.0f, "slide");
        element.animationFromDirection = c.direction;
        view->addPromoSubview(element);
        view->promoImageDidLoaded(c.direction);
        const UIKit::Rect start = view->getElement(c.direction)->GetFrame();
        EXPECT_FLOAT_EQ(c.x, start.origin.x) << c.direction;
        EXPECT_FLOAT_EQ(c.y, start.origin.y) << c.direction;
    }

    view->addPromoSubview(Element("fade", 1.0f, "fade"));
    view->addPromoSubview(Element("plain", 1.0f, ""));
    view->promoImageDidLoaded("fade");
    view->promoImageDidLoaded("plain");
    UIKit::View* fade = view->getElement("fade");
    UIKit::View* plain = view->getElement("plain");
    m_Host->AdvanceTime(1.1);
    Pump(2);
    EXPECT_FALSE(view->hasTimer("fade"));
    EXPECT_FALSE(view->hasTimer("plain"));
    m_Host->AdvanceTime(0.5);
    Pump(2);
    EXPECT_GT(fade->GetAlpha(), 0.0f);
    EXPECT_LT(fade->GetAlpha(), 1.0f);
    EXPECT_NE(nullptr, fade->GetSuperview());
    m_Host->AdvanceTime(0.6);
    Pump(2);
    EXPECT_EQ(nullptr, fade->GetSuperview());
    EXPECT_NE(nullptr, plain->GetSuperview());
    EXPECT_FLOAT_EQ(1.0f, plain->GetAlpha());
}

// Answers requests for "https://images.test/" from a table of bodies and keeps what was asked.
class ImageServer
{
public:
    static constexpr const char* kName = "PromoImagesForTest";
    ImageServer()
    {
        Foundation::URLProtocolClass images;
        images.canInitWithRequest = [this](const Foundation::URLRequest& request) {
            if (request.url.rfind("https://images.test/", 0) != 0)
                return false;
            requests.push_back(request);
            return true;
        };
        images.make = [this](const Foundation::URLRequest& request, Foundation::URLProtocolClient& client,
                             UIKit::RunLoop& loop) -> std::unique_ptr<Foundation::URLProtocol> {
            return std::make_unique<Answer>(request, client, loop, bodies[request.url]);
        };
        Foundation::RegisterURLProtocolClass(kName, images);
    }
    ~ImageServer() { Foundation::UnregisterURLProtocolClass(kName); }

    std::map<std::string, std::string> bodies;
    std::vector<Foundation::URLRequest> requests;

private:
    class Answer : public Foundation::URLProtocol
    {
    public:
        Answer(const Foundation::URLRequest& request, Foundation::URLProtocolClient& client, UIKit::RunLoop& loop,
               std::string body)
            : Foundation::URLProtocol(request, client, loop), m_Body(std::move(body))
        {
        }
        void StartLoading() override
        {
            Foundation::URLResponse response;
            response.isHTTP = true;
            response.statusCode = 200;
            response.url = GetRequest().url;
            GetClient().DidReceiveResponse(response, Foundation::URLCacheStoragePolicy::kAllowed);
            GetClient().DidLoadData(reinterpret_cast<const uint8_t*>(m_Body.data()), m_Body.size());
            GetClient().DidFinishLoading();
        }
        void StopLoading() override {}

    private:
        std::string m_Body;
    };
};

std::string Png(int width, int height)
{
    Image image(width, height, RGBA32);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ConvertImageToPNGBuffer(image, bytes));
    return std::string(bytes.begin(), bytes.end());
}

// The image is asked for from the cache first with a 10 s time-out; once decoded it becomes the
// button's picture and the element is shown. An answer that is no picture shows nothing.
TEST_F(ChannelPromoUIViewTest, AnArrivedPictureShowsItsElementAndAnAnswerThatIsNoPictureNothing)
{
    ImageServer server;
    server.bodies["https://images.test/badge.png"] = Png(8, 4);
    server.bodies["https://images.test/broken.png"] = "<html>Not Found</html>";
    channel::ChannelPromoViewParams badge = Element("badge", 0.0f, "");
    badge.imageUrl = "https://images.test/badge.png";
    channel::ChannelPromoViewParams broken = Element("broken", 3.0f, "");
    broken.imageUrl = "https://images.test/broken.png";
    view->addPromoSubview(badge);
    view->addPromoSubview(broken);
    for (int i = 0; i < 200 && reports.calls.empty(); ++i)
        Pump();
    Pump(20);
    EXPECT_EQ(std::vector<std::string>{"shown badge"}, reports.calls);
    ASSERT_EQ(2u, server.requests.size());
    for (const Foundation::URLRequest& request : server.requests)
    {
        EXPECT_EQ(2, request.cachePolicy) << request.url;
        EXPECT_EQ(10.0, request.timeoutSeconds) << request.url;
    }
    auto* button = dynamic_cast<UIKit::Button*>(view->getElement("badge"));
    ASSERT_NE(nullptr, button);
    EXPECT_EQ("https://images.test/badge.png", button->GetBackgroundImage(UIKit::kControlStateNormal));
    auto* unshown = dynamic_cast<UIKit::Button*>(view->getElement("broken"));
    ASSERT_NE(nullptr, unshown);
    EXPECT_EQ("", unshown->GetBackgroundImage(UIKit::kControlStateNormal));
    EXPECT_FALSE(view->hasTimer("broken"));
}

// A second element of the same name takes the first one's place in the tables; the first
// button stays on screen but is no element any more, so a tap on it only closes.
TEST_F(ChannelPromoUIViewTest, AnElementOfTheSameNameReplacesTheFirst)
{
    view->addPromoSubview(Element("badge", 0.0f, ""));
    UIKit::View* first = view->getElement("badge");
    channel::ChannelPromoImage* firstImage = view->getImage("badge");
    channel::ChannelPromoViewParams second = Element("badge", 0.0f, "");
    second.rect = {10.0f, 20.0f, 30.0f, 40.0f};
    second.actionUrl = "https://shop.example/second";
    view->addPromoSubview(second);
    UIKit::View* replaced = view->getElement("badge");
    ASSERT_NE(nullptr, replaced);
    EXPECT_NE(first, replaced);
    EXPECT_NE(firstImage, view->getImage("badge"));
    EXPECT_EQ(view->getPromoContentView(), first->GetSuperview());
    EXPECT_EQ(view->getPromoContentView(), replaced->GetSuperview());
    EXPECT_FLOAT_EQ(30.0f, replaced->GetFrame().size.width);

    view->controlTouchDown(first);
    EXPECT_FLOAT_EQ(50.0f, first->GetFrame().size.width) << "no element's pressed frame";
    view->controlClicked(first);
    EXPECT_EQ(std::vector<std::string>{"close"}, reports.calls);
    EXPECT_TRUE(opener->opened.empty());
    reports.calls.clear();
    view->controlClicked(replaced);
    EXPECT_EQ((std::vector<std::string>{"log badge https://shop.example/second", "clicked badge", "close"}),
              reports.calls);
}

// The overlay the channel core holds: shown over the top-most controller's view, an added
// element's record divided by the screen scale in place before it is laid out, a tap reported
// to the callbacks and the analytics log, and the overlay taken off the screen when it closes
// or when the core deletes it.
TEST_F(ChannelPromoUIViewTest, TheCoresOverlayLiesOverTheTopControllerAndLeavesWithIt)
{
    UIKit::Window window;
    UIKit::ViewController root;
    UIKit::View rootView;
    root.SetView(&rootView);
    window.SetRootViewController(&root);
    window.MakeKeyAndVisible();
    ListeningAnalytics events;
    std::vector<std::string> calls;
    auto make = [&calls]
    {
        channel::PromoViewParams main;
        main.name = "mainView";
        return std::make_unique<channel::ChannelPromoView>(
            main, [&calls] { calls.push_back("opened"); },
            [&calls](const std::string& name) { calls.push_back("shown " + name); },
            [&calls](const std::string& name) { calls.push_back("clicked " + name); },
            [&calls] { calls.push_back("closed"); }, "v1", "Video one", "group");
    };
    auto overlayOnScreen = [&rootView]() -> channel::ChannelPromoUIView*
    {
        for (UIKit::View* subview : rootView.GetSubviews())
            if (auto* overlay = dynamic_cast<channel::ChannelPromoUIView*>(subview))
                return overlay;
        return nullptr;
    };

    std::unique_ptr<channel::ChannelPromoView> promo = make();
    channel::ChannelPromoUIView* overlay = overlayOnScreen();
    ASSERT_NE(nullptr, overlay);
    // 320 x 480 points at scale 2: 640 x 960 pixels, the medium resolution.
    channel::PromoViewParams badge;
    badge.name = "badge";
    badge.x = 101;
    badge.y = 41;
    badge.normalWidth = 0.25f;
    badge.normalHeight = 0.1f;
    badge.pressedWidth = 0.25f;
    badge.pressedHeight = 0.1f;
    badge.imageUrlMediumRes = "https://127.0.0.1:9/badge.png"; // never arrives
    badge.actionUrlRedirect = "https://shop.example/badge";
    promo->addPromoElement(badge);
    EXPECT_EQ(50, badge.x) << "the caller's record is divided in place";
    EXPECT_EQ(20, badge.y);
    UIKit::View* element = overlay->getElement("badge");
    ASSERT_NE(nullptr, element);
    EXPECT_FLOAT_EQ(25.0f, element->GetFrame().origin.x) << "divided again when laid out";
    EXPECT_FLOAT_EQ(10.0f, element->GetFrame().origin.y);
    EXPECT_FLOAT_EQ(80.0f, element->GetFrame().size.width);

    overlay->controlClicked(element);
    EXPECT_EQ((std::vector<std::string>{"clicked badge", "closed"}), calls);
    EXPECT_EQ(nullptr, overlayOnScreen());
    ASSERT_EQ(1u, events.Records().size());
    EXPECT_EQ("Reel_playing_video_promo", events.Records()[0].name);
    EXPECT_EQ((std::map<std::string, std::string>{{"event_type", "Promotion"},
                                                  {"event_name", "badge"},
                                                  {"action", "https://shop.example/badge"},
                                                  {"video_id", "v1"},
                                                  {"video_name", "Video one"},
                                                  {"group_Id", "group"}}),
              events.Records()[0].parameters);
    promo.reset();

    // Deleted while shown: the overlay goes and reports nothing.
    calls.clear();
    promo = make();
    ASSERT_NE(nullptr, overlayOnScreen());
    promo.reset();
    EXPECT_EQ(nullptr, overlayOnScreen());
    EXPECT_TRUE(calls.empty());
}

} // namespace
