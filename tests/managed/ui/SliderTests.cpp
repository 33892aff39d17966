// Sliders and scrollbars: values clamp, round halves to even and step; changes notify once;
// the handle and fill anchors follow the value; presses beside the handle jump (slider) or
// page every frame (scrollbar) while presses on it grab; moves along the axis change the value.
// Rects stand without a canvas, so screen points are their world points.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "managed/ui/EventSystem.h"
#include "managed/ui/ScrollRect.h"
#include "managed/ui/Slider.h"
#include "managed/ui/ZozezEngineUIAssembly.h"

#include "managed/engine/RectTransform.h"

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "platform/runtime/Delegate.h"

#include <cmath>
#include <vector>

namespace SliderTests
{
ZZ_MANAGED_NAMESPACE("SliderTests");
using namespace ZozezEngine;
using namespace ZozezEngine::EventSystems;
using ZozezEngine::UI::NavigationMode;
using ZozezEngine::UI::NavigationSettings;
using ZozezEngine::UI::BoundsMode;
using ZozezEngine::UI::ScrollRect;
using ZozezEngine::UI::Scrollbar;
using ZozezEngine::UI::Selectable;
using ZozezEngine::UI::Slider;
using ZozezEngine::UI::SliderDirection;

namespace
{
std::vector<float> s_Values;

// A frame with its end (the test player renders nothing, so its frames skip that step).
void FrameWithEnd()
{
    RunApiFrame(0.02);
    GetDelayedCallManager().Update(DelayedCallManager::kEndOfFrame);
}
} // namespace

class ValueWatcher : public System::Object
{
    ZZ_CLASS(ValueWatcher, System::Object);

public:
    static void Changed(float value) { s_Values.push_back(value); }
    ZZ_METHOD(Changed);
};

// A view that moves its content only in whole hundreds.
class SnappingScrollRect : public ScrollRect
{
    ZZ_CLASS(SnappingScrollRect, ScrollRect);

public:
    void MoveContentTo(Vector2 position)
    {
        ScrollRect::MoveContentTo(Vector2(std::round(position.x / 100.0F) * 100.0F, position.y));
    }
    ZZ_METHOD(MoveContentTo);
};

class SliderTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        ManagedApiTest::SetUp();
        RegisterZozezEngineUIAssembly();
        static Managed::Image* image = []
        {
            Managed::Image* created = Managed::CreateImage("SliderTests.dll");
            Managed::RegisterClass<ValueWatcher>(created);
            Managed::RegisterClass<SnappingScrollRect>(created);
            return created;
        }();
        (void)image;
        s_Values.clear();
        GameObject* system = Make("EventSystem");
        m_System = system->AddComponent<EventSystem>();
        EventSystem::set_current(m_System);
    }

    // A rect of that size centred on (x, y) in the world, or under the parent.
    RectTransform* MakeRect(const char* name, RectTransform* parent, float x, float y, float w, float h)
    {
        GameObject* go = Make(name);
        auto* rect = Managed::Cast<RectTransform>(go->AddComponent(TypeOf<RectTransform>()));
        if (parent != nullptr)
            rect->SetParent(parent->get_transform(), false);
        rect->set_sizeDelta(Vector2(w, h));
        rect->get_transform()->set_position(Vector3(x, y, 0));
        return rect;
    }

    static Events::ZozezAction<float>* Watcher()
    {
        return static_cast<Events::ZozezAction<float>*>(
            Managed::CreateDelegate(Managed::ClassOf<Events::ZozezAction<float>>(), nullptr,
                                    Managed::FindMethod(Managed::ClassOf<ValueWatcher>(), "Changed", 1, 0)));
    }

    // A horizontal slider 200 wide at the origin with a handle area inset by 10 and a 20-wide handle.
    Slider* MakeSlider()
    {
        RectTransform* root = MakeRect("Slider", nullptr, 0, 0, 200, 20);
        RectTransform* area = MakeRect("Handle Area", root, 0, 0, 0, 0);
        area->set_anchorMin(Vector2(0, 0));
        area->set_anchorMax(Vector2(1, 1));
        area->set_sizeDelta(Vector2(-20, 0));
        RectTransform* handle = MakeRect("Handle", area, 0, 0, 20, 0);
        auto* slider = root->get_gameObject()->AddComponent<Slider>();
        slider->set_handleRect(handle);
        slider->get_onValueChanged()->AddListener(Watcher());
        return slider;
    }

    PointerEventData* PointerAt(float x, float y)
    {
        PointerEventData* data = PointerEventData::New(m_System);
        data->position = Vector2(x, y);
        data->button = PointerButton::Left;
        return data;
    }

    EventSystem* m_System = nullptr;
};

TEST_F(SliderTest, SliderValuesClampRoundAndNotifyOnce)
{
    Slider* slider = MakeSlider();
    slider->set_maxValue(10);
    slider->set_roundToIntegers(true);
    s_Values.clear();
    const struct
    {
        float input, stored;
    } cases[] = {{2.5F, 2}, {3.5F, 4}, {-3, 0}, {12, 10}};
    for (const auto& c : cases)
    {
        slider->set_value(c.input);
        EXPECT_FLOAT_EQ(slider->get_value(), c.stored) << c.input;
    }
    EXPECT_EQ(s_Values, (std::vector<float>{2, 4, 0, 10}));
    slider->set_value(10);
    EXPECT_EQ(s_Values.size(), 4u) << "an unchanged value raises nothing";

    // A minimum above the value moves it once, with the new minimum.
    slider->set_value(3);
    s_Values.clear();
    slider->set_minValue(5);
    EXPECT_EQ(s_Values, (std::vector<float>{5}));

    // Equal bounds: fraction 0, the handle at the start of the direction.
    slider->set_maxValue(5);
    EXPECT_FLOAT_EQ(slider->get_fraction(), 0.0F);
    EXPECT_FLOAT_EQ(slider->get_handleRect()->get_anchorMin().x, 0.0F);
    slider->set_direction(SliderDirection::RightToLeft);
    EXPECT_FLOAT_EQ(slider->get_handleRect()->get_anchorMax().x, 1.0F);
}

TEST_F(SliderTest, PressingBesideTheHandleJumpsWhilePressingOnItGrabs)
{
    Slider* slider = MakeSlider();
    slider->set_value(0.5F); // the handle is centred on x 0
    s_Values.clear();
    slider->OnPointerDown(PointerAt(3, 0));
    EXPECT_FLOAT_EQ(slider->get_value(), 0.5F) << "pressed on the handle";
    EXPECT_TRUE(s_Values.empty());

    // The handle area spans x -90..90: x 45 lies at three quarters.
    slider->OnPointerDown(PointerAt(45, 0));
    EXPECT_FLOAT_EQ(slider->get_value(), 0.75F);
    slider->OnDrag(PointerAt(-200, 0));
    EXPECT_FLOAT_EQ(slider->get_value(), 0.0F);
    PointerEventData* right = PointerAt(45, 0);
    right->button = PointerButton::Right;
    slider->OnDrag(right);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.0F) << "only the left button drags";

    // Moves along the axis change the value instead of leaving the control.
    Selectable* neighbour = MakeRect("Neighbour", nullptr, -300, 0, 10, 10)->get_gameObject()->AddComponent<Selectable>();
    Selectable* above = MakeRect("Above", nullptr, 0, 300, 10, 10)->get_gameObject()->AddComponent<Selectable>();
    EXPECT_EQ(slider->FindNeighbourLeft(), nullptr);
    EXPECT_EQ(slider->FindNeighbourUp(), above);
    (void)neighbour;
    AxisEventData* move = AxisEventData::New(m_System);
    move->moveDir = MoveDirection::Right;
    slider->OnMove(move);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.1F);
}

TEST_F(SliderTest, ScrollbarsStepPageAndStopWithoutTravel)
{
    RectTransform* track = MakeRect("Scrollbar", nullptr, 0, 0, 200, 20);
    RectTransform* area = MakeRect("Sliding Area", track, 0, 0, 0, 0);
    area->set_anchorMin(Vector2(0, 0));
    area->set_anchorMax(Vector2(1, 1));
    area->set_sizeDelta(Vector2(0, 0));
    RectTransform* handle = MakeRect("Handle", area, 0, 0, 0, 0);
    auto* bar = track->get_gameObject()->AddComponent<Scrollbar>();
    bar->set_handleRect(handle);
    bar->get_onValueChanged()->AddListener(Watcher());
    EXPECT_FLOAT_EQ(handle->get_anchorMin().x, 0.8F) << "value 1, size 0.2: the handle fills the end";

    // Three steps: 0.3 shows as 0.5. The stored value before is compared with the stepped value
    // after: 0.31 after 0.3 reports 0.5, 0.5 after 0.31 reports nothing.
    bar->set_stepCount(3);
    bar->SetValue(0.3F, false);
    EXPECT_FLOAT_EQ(bar->get_value(), 0.5F);
    s_Values.clear();
    bar->set_value(0.31F);
    EXPECT_EQ(s_Values, (std::vector<float>{0.5F}));
    bar->SetValue(0.5F, false);
    s_Values.clear();
    bar->set_value(0.6F);
    EXPECT_TRUE(s_Values.empty()) << "0.5 stored, 0.5 stepped";
    bar->set_value(0.9F);
    EXPECT_EQ(s_Values, (std::vector<float>{1.0F}));
    bar->set_stepCount(0);

    // Held left of the handle: one handle size less every frame until the handle reaches the
    // pointer at the start; the release stops the paging.
    bar->SetValue(1.0F, false);
    s_Values.clear();
    PointerEventData* press = PointerAt(-95, 0);
    bar->OnPointerDown(press);
    for (int i = 0; i < 8; ++i)
        FrameWithEnd();
    EXPECT_NEAR(bar->get_value(), 0.0F, 1e-6F);
    ASSERT_EQ(s_Values.size(), 5u);
    EXPECT_NEAR(s_Values[0], 0.8F, 1e-5F);
    bar->OnPointerUp(press);
    press->position = Vector2(95, 0);
    FrameWithEnd();
    FrameWithEnd();
    EXPECT_NEAR(bar->get_value(), 0.0F, 1e-6F) << "released: no more paging";

    // Size 1 leaves no travel: drags change nothing.
    bar->set_size(1.0F);
    PointerEventData* drag = PointerAt(50, 0);
    bar->OnBeginDrag(drag);
    bar->OnDrag(drag);
    EXPECT_NEAR(bar->get_value(), 0.0F, 1e-6F);
    bar->set_size(0.5F);
    bar->OnBeginDrag(drag);
    bar->OnDrag(drag);
    EXPECT_GT(bar->get_value(), 0.0F);
}
// A 1000 x 500 view at the origin whose 2000 x 1000 content starts with its left and top edges on
// the view's.
class ScrollRectTest : public SliderTest
{
protected:
    void SetUp() override
    {
        SliderTest::SetUp();
        m_View = MakeRect("View", nullptr, 0, 0, 1000, 500);
        m_Content = MakeRect("Content", m_View, 0, 0, 2000, 1000);
        m_Content->set_anchoredPosition(Vector2(500, -250));
        m_Scroll = m_View->get_gameObject()->AddComponent<ScrollRect>();
        m_Scroll->set_content(m_Content);
    }

    float X() { return m_Content->get_anchoredPosition().x; }
    float Y() { return m_Content->get_anchoredPosition().y; }

    RectTransform* m_View = nullptr;
    RectTransform* m_Content = nullptr;
    ScrollRect* m_Scroll = nullptr;
};

TEST_F(ScrollRectTest, ElasticPullsShowTheRubberDeltaAndSpringBack)
{
    EXPECT_FLOAT_EQ(m_Scroll->get_horizontalFraction(), 0.0F);
    EXPECT_FLOAT_EQ(m_Scroll->get_verticalFraction(), 1.0F);
    PointerEventData* drag = PointerAt(0, 0);
    m_Scroll->OnBeginDrag(drag);
    drag->position = Vector2(100, 0);
    m_Scroll->OnDrag(drag);
    EXPECT_NEAR(X() - 500.0F, 52.13F, 0.01F) << "100 beyond the edge of a 1000-wide view";
    m_Scroll->OnEndDrag(drag);
    for (int i = 0; i < 50; ++i)
        RunApiFrame(0.02);
    EXPECT_NEAR(X(), 500.0F, 0.5F);
}

TEST_F(ScrollRectTest, FlingsGlideWithTheRetentionAndClampAtTheEdge)
{
    m_Scroll->set_boundsMode(BoundsMode::Free);
    m_Scroll->set_velocity(Vector2(1000, 0));
    for (int i = 0; i < 50; ++i)
        RunApiFrame(0.02);
    EXPECT_NEAR(m_Scroll->get_velocity().x, 135.0F, 0.5F) << "0.135 of the speed after a second";
    m_Scroll->set_velocity(Vector2(0.9F, 0));
    RunApiFrame(0.02);
    EXPECT_EQ(m_Scroll->get_velocity().x, 0.0F) << "below 1 unit/s stops dead";

    m_Scroll->set_boundsMode(BoundsMode::Clamped);
    m_Content->set_anchoredPosition(Vector2(500, -250));
    m_Scroll->set_velocity(Vector2(-5000, 0));
    for (int i = 0; i < 50; ++i)
        RunApiFrame(0.02);
    EXPECT_FLOAT_EQ(X(), -500.0F) << "the right edges meet";
    EXPECT_FLOAT_EQ(m_Scroll->get_horizontalFraction(), 1.0F);
}

TEST_F(ScrollRectTest, WheelScrollsFollowTheAllowedAxisAndTheClamp)
{
    m_Scroll->set_horizontal(false);
    m_Scroll->set_boundsMode(BoundsMode::Clamped);
    PointerEventData* wheel = PointerAt(0, 0);
    wheel->scrollDelta = Vector2(30, 0);
    m_Scroll->OnScroll(wheel);
    EXPECT_FLOAT_EQ(X(), 500.0F);
    EXPECT_FLOAT_EQ(Y(), -220.0F) << "a sideways wheel scrolls a vertical view";
    wheel->scrollDelta = Vector2(0, 5000);
    m_Scroll->OnScroll(wheel);
    EXPECT_FLOAT_EQ(Y(), -250.0F) << "never past the top edge";

    // A content smaller than the view counts as the view's size: its position is 0 or 1 only.
    m_Content->set_sizeDelta(Vector2(400, 200));
    m_Content->set_anchoredPosition(Vector2(-100, 0));
    EXPECT_FLOAT_EQ(m_Scroll->get_horizontalFraction(), 1.0F);
    m_Content->set_anchoredPosition(Vector2(0, 0));
    EXPECT_FLOAT_EQ(m_Scroll->get_horizontalFraction(), 0.0F);
    m_Scroll->set_velocity(Vector2(5, 5));
    m_Scroll->set_scrollFraction(m_Scroll->get_scrollFraction());
    EXPECT_EQ(m_Content->get_anchoredPosition(), Vector2(0, 0)) << "the current position changes nothing";
    EXPECT_EQ(m_Scroll->get_velocity(), Vector2(5, 5));
}

TEST_F(ScrollRectTest, ScrollbarsAndContentMoveEachOther)
{
    RectTransform* track = MakeRect("Bar", nullptr, 0, -400, 1000, 20);
    RectTransform* handle = MakeRect("Handle", track, 0, 0, 0, 0);
    auto* bar = track->get_gameObject()->AddComponent<Scrollbar>();
    bar->set_handleRect(handle);
    m_Scroll->set_horizontalScrollbar(bar);
    RunApiFrame(0.02);
    EXPECT_FLOAT_EQ(bar->get_size(), 0.5F) << "half the content shows";
    EXPECT_FLOAT_EQ(bar->get_value(), 0.0F);

    bar->set_value(1.0F);
    EXPECT_FLOAT_EQ(X(), -500.0F);
    m_Scroll->MoveContentTo(Vector2(0, -250));
    RunApiFrame(0.02);
    EXPECT_FLOAT_EQ(bar->get_value(), 0.5F);
    EXPECT_FLOAT_EQ(m_Scroll->get_horizontalFraction(), 0.5F);
}
TEST_F(SliderTest, ADerivedViewMovesItsContentItsOwnWay)
{
    RectTransform* view = MakeRect("View", nullptr, 0, 0, 1000, 500);
    RectTransform* content = MakeRect("Content", view, 0, 0, 2000, 1000);
    content->set_anchoredPosition(Vector2(500, -250));
    auto* scroll = view->get_gameObject()->AddComponent<SnappingScrollRect>();
    scroll->set_content(content);
    scroll->set_boundsMode(BoundsMode::Free);
    PointerEventData* drag = PointerAt(0, 0);
    scroll->OnBeginDrag(drag);
    drag->position = Vector2(-130, 0);
    scroll->OnDrag(drag);
    EXPECT_FLOAT_EQ(content->get_anchoredPosition().x, 400.0F) << "dragged by -130, snapped to -100";
}
} // namespace SliderTests
