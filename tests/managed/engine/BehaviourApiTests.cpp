// Script behaviours as scripts drive them: coroutines started from enumerators and by name,
// the yield instructions, waiting for another coroutine, stopping, and the clocks a script
// reads inside FixedUpdate.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "Runtime/Time/TimeManager.h"
#include "tests/support/LogCapture.h"

namespace BehaviourApiTests
{
using namespace ZozezEngine;
using Object = ZozezEngine::Object;
ZZ_MANAGED_NAMESPACE("ApiTestHelpers");

namespace
{
std::string Joined()
{
    std::string text;
    for (const std::string& event : ApiTests::Events())
        text += (text.empty() ? "" : ", ") + event;
    return text;
}
} // namespace

TEST_F(ManagedApiTest, ZeroSecondWaitResumesLikeNull)
{
    auto* runner = Make("Runner")->AddComponent<ApiTests::Runner>();
    const int32_t frame = Time::get_frameCount();
    runner->StartCoroutine(runner->Yields(Text("null"), nullptr));
    runner->StartCoroutine(runner->Yields(Text("wait0"), WaitForSeconds::New(0.0F)));
    RunApiFrame();
    const std::string f0 = std::to_string(frame);
    const std::string f1 = std::to_string(frame + 1);
    EXPECT_EQ("null 0 @" + f0 + ", wait0 0 @" + f0 + ", null 1 @" + f1 + ", wait0 1 @" + f1, Joined());
}

TEST_F(ManagedApiTest, CoroutineByNameAndWaitingForAnotherCoroutine)
{
    auto* runner = Make("Runner")->AddComponent<ApiTests::Runner>();
    runner->StartCoroutine(Text("Named"));
    runner->StartCoroutine(Text("NamedWith"), Text("cargo"));
    EXPECT_EQ("Named, NamedWith cargo", Joined());

    ApiTests::Events().clear();
    runner->m_Awaited = runner->StartCoroutine(runner->Yields(Text("inner"), nullptr));
    runner->StartCoroutine(runner->AwaitsOther(Text("outer")));
    const int32_t frame = Time::get_frameCount();
    RunApiFrame();
    RunApiFrame();
    EXPECT_NE(std::string::npos, Joined().find("outer resumed @" + std::to_string(frame + 1))) << Joined();

    // The coroutine has ended: a new waiter continues at once.
    ApiTests::Events().clear();
    runner->StartCoroutine(runner->AwaitsOther(Text("late")));
    EXPECT_EQ("late resumed @" + std::to_string(Time::get_frameCount()), Joined());
}

TEST_F(ManagedApiTest, StoppingAndRefusingCoroutines)
{
    GameObject* gameObject = Make("Runner");
    auto* runner = gameObject->AddComponent<ApiTests::Runner>();
    Coroutine* endless = runner->StartCoroutine(Text("Endless"));
    RunApiFrame();
    runner->StopCoroutine(endless);
    ApiTests::Events().clear();
    RunApiFrame();
    EXPECT_EQ("", Joined());
    runner->StartCoroutine(Text("Endless"));
    runner->StopCoroutine(Text("Endless"));
    runner->StopCoroutine(Text("NeverStarted"));
    ApiTests::Events().clear();
    RunApiFrame();
    EXPECT_EQ("", Joined());

    EXPECT_EQ("System.NullReferenceException: (null)",
              RaisedBy([&] { runner->StartCoroutine(static_cast<System::Object*>(nullptr)); }));
    LogCapture log;
    gameObject->SetActive(false);
    runner->StartCoroutine(Text("Endless"));
    EXPECT_TRUE(log.Contains("couldn't be started because the the game object 'Runner' is inactive!")) << log.Text();
    Object::DestroyImmediate(runner);
    // The argument check comes before the check of the destroyed behaviour.
    EXPECT_EQ("System.NullReferenceException: (null)",
              RaisedBy([&] { runner->StartCoroutine(static_cast<System::Object*>(nullptr)); }));
    EXPECT_EQ("System.NullReferenceException: ", RaisedBy([&] { runner->StartCoroutine(Text("Endless")); }));
}

TEST_F(ManagedApiTest, FixedUpdateSeesTheFixedClock)
{
    auto* clock = Make("Clock")->AddComponent<ApiTests::Clock>();
    RunApiFrame(0.1);
    RunApiFrame(0.1);
    ASSERT_GT(clock->m_FixedCalls, 0);
    EXPECT_EQ(clock->m_FixedStep, clock->m_FixedDelta);
    EXPECT_EQ(GetTimeManager().GetFixedDeltaTime(), clock->m_FixedDelta);
    EXPECT_FLOAT_EQ(0.1F, clock->m_UpdateDelta);
    EXPECT_LE(clock->m_FixedTime, clock->m_UpdateTime);

    LogCapture log;
    Time::set_timeScale(100.0F);
    EXPECT_EQ(100.0F, Time::get_timeScale());
    Time::set_timeScale(100.5F);
    Time::set_timeScale(-0.1F);
    EXPECT_EQ(100.0F, Time::get_timeScale());
    EXPECT_EQ(2, log.Count("Time.timeScale is out of range. Needs to be between 0 and 100."));
    Time::set_timeScale(1.0F);
}
} // namespace BehaviourApiTests
