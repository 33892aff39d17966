// Host touches reaching views: phases, locations, identity, tap counts, the
// event's complete set, cancellation on resignation and views that go away.
#include "tests/platform/uikit/HeadlessAppFixture.h"

#include "platform/uikit/Touch.h"
#include "platform/uikit/Window.h"

namespace
{

using UIKit::MakeRect;
using UIKit::Point;
using UIKit::TouchPhase;

// Injects finger events into the headless host and checks what the views receive for them. Events
// wait in order until Pump runs the loop, which delivers them through the application and the
// window to a view's handlers. RecordingView turns each touch it is handed into one of these
// records, copying phase, locations and tap count at that moment because the touch object changes
// afterwards. The touch pointer is kept to compare identity, and the last tests check how soon a
// finished touch's address may return.
struct Delivery
{
    std::string handler;
    UIKit::Touch* touch;
    TouchPhase phase;
    Point location;
    Point previous;
    int tapCount;
    size_t allTouches;
};

class RecordingView : public UIKit::View
{
public:
    using UIKit::View::View;
    std::vector<Delivery> deliveries;

    void TouchesBegan(const UIKit::TouchSet& t, const UIKit::TouchEvent& e) override { Record("began", t, e); }
    void TouchesMoved(const UIKit::TouchSet& t, const UIKit::TouchEvent& e) override { Record("moved", t, e); }
    void TouchesEnded(const UIKit::TouchSet& t, const UIKit::TouchEvent& e) override { Record("ended", t, e); }
    void TouchesCancelled(const UIKit::TouchSet& t, const UIKit::TouchEvent& e) override { Record("cancelled", t, e); }

private:
    void Record(const char* handler, const UIKit::TouchSet& touches, const UIKit::TouchEvent& event)
    {
        for (UIKit::Touch* t : touches)
            deliveries.push_back(Delivery{handler, t, t->GetPhase(), t->LocationInView(this),
                                          t->PreviousLocationInView(this), t->GetTapCount(),
                                          event.AllTouches().size()});
    }
};

class TouchTest : public HeadlessAppTest
{
protected:
    // Base first, since the window needs the application. Launching and pumping here gets the
    // startup work done before a test injects touches.
    void SetUp() override
    {
        HeadlessAppTest::SetUp();
        m_Window = std::make_unique<UIKit::Window>();
        m_Window->AddSubview(&m_View);
        m_Window->MakeKeyAndVisible();
        m_App->Launch();
        Pump();
    }
    void TearDown() override
    {
        // The window goes before the application is torn down, and while m_View, its subview,
        // still exists.
        m_Window.reset();
        HeadlessAppTest::TearDown();
    }

    // The origin (20, 40) differs from the window's, so view and window coordinates cannot be
    // confused: window point (30, 50) is (10, 10) here.
    RecordingView m_View{MakeRect(20, 40, 200, 200)};
    std::unique_ptr<UIKit::Window> m_Window;
};

TEST_F(TouchTest, ATouchKeepsItsIdentityAndReportsViewLocations)
{
    m_Host->InjectTouch(TouchPhase::kBegan, 7, Point{30, 50});
    m_Host->InjectTouch(TouchPhase::kMoved, 7, Point{40, 45});
    m_Host->InjectTouch(TouchPhase::kEnded, 7, Point{42, 44});
    Pump();
    // The three events were queued before a single Pump and still arrive as three deliveries.
    ASSERT_EQ(m_View.deliveries.size(), 3u);
    const Delivery& began = m_View.deliveries[0];
    EXPECT_EQ(began.handler, "began");
    EXPECT_EQ(began.phase, TouchPhase::kBegan);
    EXPECT_EQ(began.location, (Point{10, 10}));
    EXPECT_EQ(began.tapCount, 1);
    EXPECT_EQ(began.allTouches, 1u);
    const Delivery& moved = m_View.deliveries[1];
    // One finger keeps one touch object from beginning to end, so views may use its address as a
    // key while it is down.
    EXPECT_EQ(moved.touch, began.touch);
    EXPECT_EQ(moved.phase, TouchPhase::kMoved);
    // (40, 45) less the view's origin (20, 40) gives (20, 5); the previous location is converted
    // in the same way.
    EXPECT_EQ(moved.location, (Point{20, 5}));
    EXPECT_EQ(moved.previous, (Point{10, 10}));
    const Delivery& ended = m_View.deliveries[2];
    EXPECT_EQ(ended.touch, began.touch);
    EXPECT_EQ(ended.handler, "ended");
    EXPECT_EQ(ended.previous, (Point{20, 5}));
    EXPECT_TRUE(m_App->GetActiveTouches().empty());
}

TEST_F(TouchTest, OtherFingersAreStationaryInTheCompleteSet)
{
    m_Host->InjectTouch(TouchPhase::kBegan, 1, Point{30, 50});
    m_Host->InjectTouch(TouchPhase::kBegan, 2, Point{100, 100});
    Pump();
    ASSERT_EQ(m_View.deliveries.size(), 2u);
    UIKit::Touch* first = m_View.deliveries[0].touch;
    EXPECT_NE(first, m_View.deliveries[1].touch);
    // The handler is called for the new finger alone, but the event's complete set also holds the
    // one already down.
    EXPECT_EQ(m_View.deliveries[1].allTouches, 2u);
    // Read from the live touch, not from the record: the first finger's phase went from began to
    // stationary when the second one's event was handled.
    EXPECT_EQ(first->GetPhase(), TouchPhase::kStationary);

    m_Host->InjectTouch(TouchPhase::kMoved, 2, Point{110, 100});
    Pump();
    EXPECT_EQ(m_View.deliveries.back().allTouches, 2u);
    EXPECT_EQ(first->GetPhase(), TouchPhase::kStationary);
    EXPECT_EQ(m_App->GetActiveTouches().size(), 2u);
}

TEST_F(TouchTest, QuickTapsNearEachOtherCountUp)
{
    const Point at{60, 60};
    for (int i = 0; i < 3; ++i)
    {
        m_Host->InjectTouch(TouchPhase::kBegan, 1, at);
        m_Host->InjectTouch(TouchPhase::kEnded, 1, at);
        Pump();
        // A tenth of a second between taps at the same point is short enough for the count to rise
        // to 3.
        m_Host->AdvanceTime(0.1);
    }
    // Too late, then too far: each starts again at 1.
    m_Host->AdvanceTime(1.0);
    m_Host->InjectTouch(TouchPhase::kBegan, 1, at);
    m_Host->InjectTouch(TouchPhase::kEnded, 1, at);
    Pump();
    // No time passes after the previous tap, so only the distance of 90 points on each axis can
    // reset the count.
    m_Host->InjectTouch(TouchPhase::kBegan, 1, Point{150, 150});
    m_Host->InjectTouch(TouchPhase::kEnded, 1, Point{150, 150});
    Pump();
    std::vector<int> counts;
    for (const Delivery& d : m_View.deliveries)
        if (d.handler == "began")
            counts.push_back(d.tapCount);
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 1, 1}));
}

TEST_F(TouchTest, ResignationCancelsHeldTouches)
{
    m_Host->InjectTouch(TouchPhase::kBegan, 1, Point{30, 50});
    m_Host->InjectTouch(TouchPhase::kBegan, 2, Point{40, 50});
    m_Host->InjectLifecycle(UIKit::LifecycleEvent::kWillResignActive);
    // The finger lifting later is unknown by then and dropped.
    m_Host->InjectTouch(TouchPhase::kEnded, 1, Point{30, 50});
    Pump();
    // Two beginnings and two cancellations; the late end of finger 1 adds no fifth delivery.
    ASSERT_EQ(m_View.deliveries.size(), 4u);
    EXPECT_EQ(m_View.deliveries[2].handler, "cancelled");
    EXPECT_EQ(m_View.deliveries[3].handler, "cancelled");
    EXPECT_EQ(m_View.deliveries[3].phase, TouchPhase::kCancelled);
    EXPECT_EQ(m_Delegate.calls.back(), "resign");
    EXPECT_TRUE(m_App->GetActiveTouches().empty());
}

TEST_F(TouchTest, TouchesGoToTheHitViewOrUpTheHierarchy)
{
    UIKit::View plain(MakeRect(100, 100, 50, 50)); // default handlers pass touches on
    // The touch at (130, 150) hits this subview, which covers (120, 140) to (170, 190) in the
    // window. Its default handler passes the touch up to m_View.
    m_View.AddSubview(&plain);
    auto doomed = std::make_unique<RecordingView>(MakeRect(0, 300, 50, 50));
    m_Window->AddSubview(doomed.get());

    m_Host->InjectTouch(TouchPhase::kBegan, 1, Point{130, 150});
    m_Host->InjectTouch(TouchPhase::kBegan, 2, Point{10, 310});
    Pump();
    ASSERT_EQ(m_View.deliveries.size(), 1u);
    // Located in the receiving view's own coordinates.
    EXPECT_EQ(m_View.deliveries[0].location, (Point{110, 110}));
    ASSERT_EQ(doomed->deliveries.size(), 1u);
    UIKit::Touch* orphan = doomed->deliveries[0].touch;

    // Destroys the view while its finger is still down. The touch must drop its pointer to the
    // view, and the finger's later events then reach nobody.
    doomed.reset();
    EXPECT_EQ(orphan->GetView(), nullptr);
    m_Host->InjectTouch(TouchPhase::kMoved, 2, Point{12, 312});
    m_Host->InjectTouch(TouchPhase::kEnded, 2, Point{12, 312});
    Pump();
    EXPECT_EQ(m_View.deliveries.size(), 1u);

    // Moves and ends of fingers never seen to begin are dropped.
    m_Host->InjectTouch(TouchPhase::kMoved, 9, Point{30, 50});
    m_Host->InjectTouch(TouchPhase::kEnded, 9, Point{30, 50});
    Pump();
    EXPECT_EQ(m_View.deliveries.size(), 1u);
}

TEST_F(TouchTest, FinishedTouchAddressesAreNotReusedAtOnce)
{
    std::vector<UIKit::Touch*> seen;
    for (int i = 0; i < 10; ++i)
    {
        m_Host->InjectTouch(TouchPhase::kBegan, 1, Point{30, 50});
        m_Host->InjectTouch(TouchPhase::kEnded, 1, Point{30, 50});
        Pump();
        seen.push_back(m_View.deliveries.back().touch);
    }
    // std::unique removes only neighbouring duplicates, so the addresses are sorted first. If it
    // returns the end, all ten differ.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
}

TEST_F(TouchTest, ATouchInTheStorageOfALongRetiredOneIsOnlyItself)
{
    // Far more taps than touches stay retired: later touches take freed ones' storage.
    std::vector<UIKit::Touch*> seen;
    for (int i = 0; i < 200; ++i)
    {
        m_Host->InjectTouch(TouchPhase::kBegan, 1, Point{30, 50});
        m_Host->InjectTouch(TouchPhase::kMoved, 1, Point{34, 52});
        m_Host->InjectTouch(TouchPhase::kEnded, 1, Point{34, 52});
        Pump();
        seen.push_back(m_View.deliveries.back().touch);
    }
    // A table holding this frame's touches never sees a recent touch's address again.
    for (size_t first = 0; first + 65 <= seen.size(); ++first)
    {
        // Sorting a copy keeps the tap order in the full list. With 200 taps the loop checks 136
        // overlapping runs of 65 addresses, so an address must not come back within 64 taps.
        std::vector<UIKit::Touch*> window(seen.begin() + long(first), seen.begin() + long(first) + 65);
        std::sort(window.begin(), window.end());
        EXPECT_EQ(std::unique(window.begin(), window.end()), window.end()) << "taps " << first << " on";
    }
    m_View.deliveries.clear();
    // A new finger far from the last tap: (150, 150) becomes (130, 110) in the view.
    m_Host->InjectTouch(TouchPhase::kBegan, 2, Point{150, 150});
    Pump();
    ASSERT_EQ(m_View.deliveries.size(), 1u);
    const Delivery& began = m_View.deliveries[0];
    EXPECT_EQ(began.handler, "began");
    EXPECT_EQ(began.phase, TouchPhase::kBegan);
    EXPECT_FLOAT_EQ(began.location.x, 130.0f);
    EXPECT_FLOAT_EQ(began.location.y, 110.0f);
    // A touch that just began has its own location as the previous one. A value left from the
    // earlier taps would show as (14, 12).
    EXPECT_FLOAT_EQ(began.previous.x, 130.0f);
    EXPECT_FLOAT_EQ(began.previous.y, 110.0f);
    // The many quick taps before this one were at another place, so the count starts again at 1.
    EXPECT_EQ(began.tapCount, 1);
    EXPECT_EQ(began.allTouches, 1u);
    m_Host->InjectTouch(TouchPhase::kEnded, 2, Point{150, 150});
    Pump();
}

} // namespace
