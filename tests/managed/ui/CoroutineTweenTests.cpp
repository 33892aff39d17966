// Colour tweens and their runner, and the event trigger's forwarding: interpolation modes,
// tweens without callbacks, inactive or missing hosts, a fade over frames, and entries of
// one kind invoked in order.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "managed/ui/ColorTween.h"
#include "managed/ui/EventTrigger.h"
#include "managed/ui/ZozezEngineUIAssembly.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/Delegate.h"
#include "tests/support/LogCapture.h"

#include <vector>

namespace CoroutineTweenTests
{
ZZ_MANAGED_NAMESPACE("CoroutineTweenTests");
using namespace ZozezEngine::UI::CoroutineTween;
using ZozezEngine::Color;

namespace
{
// The callbacks are invoked through delegates and hand nothing back to the test, so they record
// into these lists. SetUp clears both before each test.
std::vector<Color> s_Colors;
std::vector<int> s_Triggered;
} // namespace

class ColorSink : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ColorSink, ZozezEngine::MonoBehaviour);

public:
    // Static, so its delegate is made with a null target. First and Second are instance methods
    // and need a ColorSink as target.
    static void Take(Color c) { s_Colors.push_back(c); }
    ZZ_METHOD(Take);
    void First(ZozezEngine::EventSystems::BaseEventData*) { s_Triggered.push_back(1); }
    ZZ_METHOD(First);
    // Differs from First only in the number recorded, which lets the list show both which method
    // ran and in what order.
    void Second(ZozezEngine::EventSystems::BaseEventData*) { s_Triggered.push_back(2); }
    ZZ_METHOD(Second);
};

class CoroutineTweenTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        ManagedApiTest::SetUp();
        RegisterZozezEngineUIAssembly();
        static Managed::Image* image = []
        {
            Managed::Image* created = Managed::CreateImage("CoroutineTweenTests.dll");
            Managed::RegisterClass<ColorSink>(created);
            return created;
        }();
        (void)image;
        s_Colors.clear();
        s_Triggered.clear();
    }

    using ColorAction = ZozezEngine::Events::ZozezAction<ZozezEngine::Color>;
    using TriggerAction = ZozezEngine::Events::ZozezAction<ZozezEngine::EventSystems::BaseEventData*>;
    // Looks up a one-parameter method of ColorSink by name and wraps it in a delegate of type
    // Action. The static_cast relies on the delegate being created from that same Action class, so
    // a caller using First or Second must ask for TriggerAction instead of the default.
    template <class Action = ColorAction> static Action* Callback(System::Object* target, const char* name)
    {
        Managed::Class* klass = Managed::ClassOf<ColorSink>();
        return static_cast<Action*>(
            Managed::CreateDelegate(Managed::ClassOf<Action>(), target, Managed::FindMethod(klass, name, 1, 0)));
    }

    static ColorTween Fade(ColorTweenMode mode, float duration)
    {
        // Red, green and alpha all differ between start and target, so a channel that moves when
        // it should not is visible. Blue is 0 at both ends. No callback is attached; tests add
        // their own.
        ColorTween tween{};
        tween.m_StartColor = Color(1, 0, 0, 0);
        tween.m_TargetColor = Color(0, 1, 0, 1);
        tween.m_TweenMode = mode;
        tween.m_Duration = duration;
        tween.m_IgnoreTimeScale = true;
        return tween;
    }
};

TEST_F(CoroutineTweenTest, ModesInterpolateTheirChannelsOnly)
{
    struct Case
    {
        ColorTweenMode mode;
        Color expected;
    };
    // Expected values at the halfway point. Alpha keeps the start's red 1 and green 0 and moves
    // only alpha, from 0 to 0.5. RGB moves red from 1 to 0.5 and green from 0 to 0.5 but keeps
    // alpha 0. All does both.
    const Case cases[] = {{ColorTweenMode::Alpha, Color(1, 0, 0, 0.5F)},
                          {ColorTweenMode::RGB, Color(0.5F, 0.5F, 0, 0)},
                          {ColorTweenMode::All, Color(0.5F, 0.5F, 0, 0.5F)}};
    for (const Case& c : cases)
    {
        s_Colors.clear();
        ColorTween tween = Fade(c.mode, 1);
        tween.TweenValue(0.5F); // no callback yet: nothing
        EXPECT_TRUE(s_Colors.empty());
        tween.AddOnChangedCallback(Callback(nullptr, "Take"));
        tween.TweenValue(0.5F);
        tween.TweenValue(7.0F); // clamped to the end
        ASSERT_EQ(s_Colors.size(), 2u);
        EXPECT_FLOAT_EQ(s_Colors[0].r, c.expected.r);
        EXPECT_FLOAT_EQ(s_Colors[0].g, c.expected.g);
        EXPECT_FLOAT_EQ(s_Colors[0].a, c.expected.a);
        // The call with 7.0 must land on the target, not beyond it: green reaches 1 where the mode
        // moves colour, and stays at its start value 0 in Alpha mode.
        EXPECT_FLOAT_EQ(s_Colors[1].g, c.mode == ColorTweenMode::Alpha ? 0.0F : 1.0F);
    }
}

TEST_F(CoroutineTweenTest, RunnerFadesOverFramesAndJumpsOnInactiveHosts)
{
    ZozezEngine::GameObject* host = Make("Host");
    auto* sink = host->AddComponent<ColorSink>();
    auto* runner = Managed::New<TweenRunner>();
    LogCapture log;
    ColorTween tween = Fade(ColorTweenMode::Alpha, 0.5F);
    tween.AddOnChangedCallback(Callback(nullptr, "Take"));
    // Started before Init on purpose: without a host the runner logs the message checked below and
    // never calls the callback.
    runner->StartTween(tween);
    EXPECT_EQ(1, log.Count("Coroutine container not configured"));
    EXPECT_TRUE(s_Colors.empty());

    runner->Init(sink);
    runner->StartTween(tween);
    ASSERT_EQ(s_Colors.size(), 1u); // the first step runs at the start
    // Eight frames of 0.1 come to 0.8, past the duration of 0.5, so the fade has finished before
    // the checks.
    for (int i = 0; i < 8; ++i)
        RunApiFrame(0.1);
    // Three is the least the checks need: the step at the start, the loop's last step and the end
    // value. It also keeps the size() - 2 index below in range.
    ASSERT_GE(s_Colors.size(), 3u);
    // Not strictly rising, because the last two values are both 1.
    for (size_t i = 1; i < s_Colors.size(); ++i)
        EXPECT_GE(s_Colors[i].a, s_Colors[i - 1].a);
    EXPECT_FLOAT_EQ(s_Colors.back().a, 1.0F);
    EXPECT_FLOAT_EQ(s_Colors[s_Colors.size() - 2].a, 1.0F); // the loop's last step, then the end value

    s_Colors.clear();
    host->SetActive(false);
    // With the host inactive there is no fade over frames: the single callback comes within this
    // call and already carries the target alpha of 1.
    runner->StartTween(tween);
    ASSERT_EQ(s_Colors.size(), 1u);
    EXPECT_FLOAT_EQ(s_Colors[0].a, 1.0F);
    host->SetActive(true);
}

TEST_F(CoroutineTweenTest, EventTriggerInvokesEveryEntryOfTheKindInOrder)
{
    using namespace ZozezEngine::EventSystems;
    ZozezEngine::GameObject* go = Make("Trigger");
    auto* sink = go->AddComponent<ColorSink>();
    auto* trigger = go->AddComponent<EventTrigger>();
    trigger->triggers = EventTrigger::EntryList::New();
    for (const char* method : {"First", "Second"})
    {
        EventTriggerEntry* entry = EventTriggerEntry::New();
        // The loop never sets eventID and relies on a new entry defaulting to PointerClick, so
        // this check also guards the dispatch below.
        EXPECT_EQ(entry->eventID, EventSlot::PointerClick);
        entry->callback->AddListener(Callback<TriggerAction>(sink, method));
        trigger->triggers->Add(entry);
    }
    EventTriggerEntry* drag = EventTriggerEntry::New();
    // An entry of another kind on the same trigger. It calls First, so if the click wrongly
    // reached it, a third item would appear in s_Triggered.
    drag->eventID = EventSlot::Drag;
    drag->callback->AddListener(Callback<TriggerAction>(sink, "First"));
    trigger->triggers->Add(drag);

    PointerEventData* data = PointerEventData::New(nullptr);
    EXPECT_TRUE(EventDispatch::Execute(go, data, EventSlot::PointerClick));
    // Both click entries run, in the order they were added; stopping after the first would leave
    // just {1}.
    EXPECT_EQ(s_Triggered, (std::vector<int>{1, 2}));
}
} // namespace CoroutineTweenTests
