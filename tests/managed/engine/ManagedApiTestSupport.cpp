/*
 * Starts the headless engine once per process and supplies the tests with frames, a fixture and
 * scripts that record what happens to them. The start registers the script classes in a test
 * image, has the Mono manager load it, then puts time under a manual clock. SetUp makes sure the
 * start has happened and clears the shared event list; scripts append to that list while frames
 * run, and the tests read it back. TearDown destroys the objects made through the fixture, because
 * engine and clock carry over from test to test.
 */
#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Time/TimeManager.h"
#include "managed/engine/AnimationState.h"
#include "managed/engine/Animator.h"
#include "tools/DataBuilder/DefaultDataFolder.h"

#include <mutex>

namespace ApiTests
{
// The list is created on first use and handed out by reference, so tests can clear it midway. It
// keeps its contents after a test until the next SetUp.
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

void Record(const std::string& text)
{
    Events().push_back(text);
}

// A frame can hold several fixed steps or none, so the fields keep the values of the latest step
// and the counter tells how many there were.
void Clock::FixedUpdate()
{
    m_FixedDelta = ZozezEngine::Time::get_deltaTime();
    m_FixedStep = ZozezEngine::Time::get_fixedDeltaTime();
    m_FixedTime = ZozezEngine::Time::get_time();
    ++m_FixedCalls;
}

void Clock::Update()
{
    m_UpdateDelta = ZozezEngine::Time::get_deltaTime();
    m_UpdateTime = ZozezEngine::Time::get_time();
}

// Records once before the yield and once after it; comparing the two frame numbers shows how long
// the yielded object held the coroutine. With the name "a" in frame 5 the first record is "a 0
// @5".
Managed::Enumerator Runner::Yields(System::String* name, System::Object* yielded)
{
    const std::string text = Managed::ToUtf8(name);
    Record(text + " 0 @" + std::to_string(ZozezEngine::Time::get_frameCount()));
    co_yield yielded;
    Record(text + " 1 @" + std::to_string(ZozezEngine::Time::get_frameCount()));
}

Managed::Enumerator Runner::Named()
{
    Record("Named");
    co_yield nullptr;
}

Managed::Enumerator Runner::NamedWith(System::Object* value)
{
    // A value that is not null is cast to a string unchecked, so callers may pass only text or
    // null.
    Record(value == nullptr ? "NamedWith null" : "NamedWith " + Managed::ToUtf8(static_cast<System::String*>(value)));
    co_yield nullptr;
}

Managed::Enumerator Runner::AwaitsOther(System::String* name)
{
    // The awaited coroutine is read when the body first runs, so m_Awaited has to be set before
    // this one is started.
    co_yield m_Awaited;
    Record(Managed::ToUtf8(name) + " resumed @" + std::to_string(ZozezEngine::Time::get_frameCount()));
}

Managed::Enumerator Runner::Endless()
{
    // Never ends by itself. The yield in each turn hands control back to the engine; without it
    // the loop would hang the frame.
    for (;;)
    {
        Record("Endless");
        co_yield nullptr;
    }
}

void Receiver::Ping()
{
    Record("Ping");
}

void Receiver::Take(System::Object* value)
{
    Record(std::string("Take ") + (value == nullptr ? "null" : "value"));
}

void Receiver::RelayToTheOtherGameObject()
{
    Record("Relay");
    if (m_Relayed != nullptr)
        m_Relayed->SendMessage(Managed::NewString("Ping"));
}

void EventTaker::OnStep(ZozezEngine::AnimationEvent* event)
{
    // The state may be null, in which case "none" is recorded. A length is printed with six
    // decimals, so text "step", integer 3 and length 0.5 give "step 3 0.500000".
    ZozezEngine::AnimationState* state = event->get_animationState();
    Record(Managed::ToUtf8(event->get_stringParameter()) + " " + std::to_string(event->get_intParameter()) + " " +
           (state != nullptr ? std::to_string(state->get_length()) : std::string("none")));
}

void IKReacher::OnAnimatorIK(int32_t layer)
{
    // Expects an Animator on the same game object and uses it without a check. The weight is read
    // back right after being set, within the same callback.
    auto* animator = get_gameObject()->GetComponent<ZozezEngine::Animator>();
    animator->SetIKPosition(ZozezEngine::AvatarIKGoal::LeftHand, m_Target);
    animator->SetIKPositionWeight(ZozezEngine::AvatarIKGoal::LeftHand, m_Weight);
    Record("OnAnimatorIK " + std::to_string(layer) + " " +
           std::to_string(animator->GetIKPositionWeight(ZozezEngine::AvatarIKGoal::LeftHand)));
}
} // namespace ApiTests

// The style field tests' script class (GUIStyleFieldApiTests.cpp).
void RegisterGUIStyleFieldTestClasses(Managed::Image* image);
// The image effect tests' script class (ImageEffectApiTests.cpp).
void RegisterImageEffectTestClasses(Managed::Image* image);

namespace
{
// Process time in seconds, moved on only by RunApiFrame, so frame times do not depend on how fast
// the machine is.
double s_Clock = 1000.0;

double ManualClock()
{
    return s_Clock;
}

void StartOnce()
{
    StartDataBuilderEngineWithScripting();
    // All classes must be in the image before the manager loads the assemblies named below; a new
    // test script has to be registered here too.
    Managed::Image* image = Managed::CreateImage("ManagedApiTests.dll");
    Managed::RegisterClass<ApiTests::Marker>(image);
    Managed::RegisterClass<ApiTests::Holder>(image);
    Managed::RegisterClass<ApiTests::AssetKeeper>(image);
    Managed::RegisterClass<ApiTests::Clock>(image);
    Managed::RegisterClass<ApiTests::Runner>(image);
    Managed::RegisterClass<ApiTests::Receiver>(image);
    Managed::RegisterClass<ApiTests::EventTaker>(image);
    Managed::RegisterClass<ApiTests::IKReacher>(image);
    Managed::RegisterClass<ApiTests::Dial>(image);
    RegisterGUIStyleFieldTestClasses(image);
    RegisterImageEffectTestClasses(image);
    MonoManager& manager = GetMonoManager();
    manager.SetAssemblyNames({kEngineAssemblyFileName, "ManagedApiTests.dll"});
    manager.AwakeFromLoad(kAwakeLoadedFromDisk);
    SetForwardScriptExceptions(false);
    // The clock is replaced before the time is reset, so that time restarts from the manual clock
    // and not from the real one.
    TimeManager::SetProcessClock(&ManualClock);
    GetTimeManager().ResetTime();
    // Past the first frames, which do not advance the clock by the frame time.
    for (int i = 0; i < 3; ++i)
        RunApiFrame();
}
} // namespace

void StartManagedApiPlayer()
{
    // Later calls return at once, which lets every SetUp call this.
    static std::once_flag once;
    std::call_once(once, &StartOnce);
}

void RunApiFrame(double seconds)
{
    // The clock moves before the loop runs, so this very frame sees the given seconds as its step.
    s_Clock += seconds;
    PlayerLoop(true, false, nullptr);
}

System::String* Text(const char* utf8)
{
    return Managed::NewString(utf8);
}

void ManagedApiTest::SetUp()
{
    StartManagedApiPlayer();
    ApiTests::Events().clear();
}

void ManagedApiTest::TearDown()
{
    for (int32_t id : m_Made)
    {
        // A test may already have destroyed its object; its ID then resolves to null and is
        // skipped.
        if (Object* object = Object::IDToPointer(id))
            DestroyObjectHighLevel(object, true);
    }
    m_Made.clear();
    // One more frame runs after the destruction, so that work left over for the player loop does
    // not fall into the next test.
    RunApiFrame();
}

ZozezEngine::GameObject* ManagedApiTest::Make(const char* name)
{
    ZozezEngine::GameObject* gameObject = ZozezEngine::GameObject::New(name);
    // Keeps the ID and not the pointer, which could dangle once a test destroys the object.
    // Objects created in other ways, such as clones, are not tracked here.
    m_Made.push_back(gameObject->GetInstanceID());
    return gameObject;
}
