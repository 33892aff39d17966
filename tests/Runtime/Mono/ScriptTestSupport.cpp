#include "tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptObjectServices.h"
#include "Runtime/Time/TimeManager.h"

#include <gtest/gtest.h>

namespace
{
std::vector<std::string> s_Events;
int s_Frame = 0;
const char* s_Phase = "setup";
double s_ProcessTime = 0.0;

double ManualProcessClock()
{
    return s_ProcessTime;
}

struct StandInState
{
    double realFrameSeconds = 0.1;
};
StandInState s_StandIn;
} // namespace

std::vector<std::string>& ScriptEvents()
{
    return s_Events;
}

void ClearScriptEvents()
{
    s_Events.clear();
}

void RecordScriptEvent(const std::string& text)
{
    s_Events.push_back(std::to_string(s_Frame) + "/" + s_Phase + "/" + text);
}

std::string ScriptEventText()
{
    std::string text;
    for (const std::string& event : s_Events)
        text += (text.empty() ? "" : " ") + event;
    return text;
}

PlayerLoopStandIn::PlayerLoopStandIn(float timeScale, float fixedStep, double realFrameSeconds)
{
    s_Frame = 0;
    s_Phase = "setup";
    s_ProcessTime = 0.0;
    s_StandIn.realFrameSeconds = realFrameSeconds;
    TimeManager::SetProcessClock(&ManualProcessClock);
    TimeManager& time = GetTimeManager();
    time.SetSettingsForLoading(fixedStep, 1.0F / 3.0F, timeScale);
    time.CheckConsistency();
    time.ResetTime();
    // The clock's first two frames after a reset do not follow the process clock; get past
    // them so every frame advances the game time by the frame's seconds times the scale.
    for (int i = 0; i < 2; ++i)
    {
        s_ProcessTime += realFrameSeconds;
        time.Update();
        while (time.StepFixedTime())
        {
        }
    }
    GetDelayedCallManager().ClearAll();
    ClearScriptEvents();
}

PlayerLoopStandIn::~PlayerLoopStandIn()
{
    s_Phase = "teardown";
    GetDelayedCallManager().ClearAll();
    TimeManager::SetProcessClock(nullptr);
}

void PlayerLoopStandIn::RunFrame()
{
    ++s_Frame;
    s_ProcessTime += s_StandIn.realFrameSeconds;
    TimeManager& time = GetTimeManager();
    DelayedCallManager& delayed = GetDelayedCallManager();
    s_Phase = "start";
    time.Update();
    delayed.Update(DelayedCallManager::kRunStartupFrame);
    s_Phase = "fixed";
    while (time.StepFixedTime())
    {
        GetFixedBehaviourManager().Update();
        delayed.Update(DelayedCallManager::kRunFixedFrameRate);
    }
    s_Phase = "update";
    GetBehaviourManager().Update();
    delayed.Update(DelayedCallManager::kRunDynamicFrameRate);
    s_Phase = "late";
    GetLateBehaviourManager().Update();
    delayed.Update(DelayedCallManager::kRunDynamicFrameRate);
    s_Phase = "end";
    delayed.Update(DelayedCallManager::kEndOfFrame);
    s_Phase = "idle";
}

void PlayerLoopStandIn::RunFrames(int count)
{
    for (int i = 0; i < count; ++i)
        RunFrame();
}

int PlayerLoopStandIn::Frame() const
{
    return s_Frame;
}

Zozez::GameObject* MakeGameObject(const char* name, bool active)
{
    Zozez::GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
    if (gameObject != nullptr && !active)
        gameObject->SetActive(false);
    return gameObject;
}

MonoBehaviour* AddScript(Zozez::GameObject& gameObject, Managed::Class* klass)
{
    std::string error;
    Zozez::Component* component = AddComponent(gameObject, kClassIDMonoBehaviour, klass, &error);
    EXPECT_TRUE(error.empty()) << error;
    return static_cast<MonoBehaviour*>(component);
}

void DestroyNow(Object* object)
{
    if (object != nullptr)
        DestroyObjectHighLevel(object, true);
}

MonoBehaviour* NativeOf(System::Object* script)
{
    return static_cast<MonoBehaviour*>(static_cast<Managed::EngineObjectData*>(script)->m_CachedPtr);
}

namespace ScriptTests
{
void DisablesInAwake::Awake()
{
    RecordScriptEvent("Awake");
    NativeOf(this)->SetEnabled(false);
}

void Thrower::Update()
{
    ++m_Updates;
    Managed::RaiseStandard(Managed::StandardException::InvalidOperation, "update failed");
}

void ThrowsInAwake::Awake()
{
    RecordScriptEvent("Awake");
    Managed::RaiseStandard(Managed::StandardException::InvalidOperation, "awake failed");
}

Managed::Enumerator Waiter::Start()
{
    RecordScriptEvent("begin");
    co_yield nullptr;
    RecordScriptEvent("after null");
    co_yield ZozezEngine::WaitForSeconds::New(m_Seconds);
    RecordScriptEvent("after seconds");
    co_yield ZozezEngine::WaitForEndOfFrame::New();
    RecordScriptEvent("after end of frame");
    co_yield ZozezEngine::WaitForFixedUpdate::New();
    RecordScriptEvent("after fixed update");
}

Managed::Enumerator Looper::Tick()
{
    for (;;)
    {
        RecordScriptEvent("Tick");
        co_yield nullptr;
    }
}

Managed::Enumerator Looper::Tock()
{
    for (;;)
    {
        RecordScriptEvent("Tock");
        co_yield nullptr;
    }
}

Managed::Enumerator Looper::AwaitOther()
{
    RecordScriptEvent("await");
    co_yield m_Awaited;
    RecordScriptEvent("awaited");
}

Managed::Enumerator Looper::ThrowsSecondStep()
{
    RecordScriptEvent("first step");
    co_yield nullptr;
    Managed::RaiseStandard(Managed::StandardException::InvalidOperation, "coroutine failed");
}

Managed::Enumerator Looper::Immediate()
{
    RecordScriptEvent("immediate");
    co_return;
}

Managed::Enumerator Looper::Counted(int32_t steps)
{
    for (int32_t i = 0; i < steps; ++i)
    {
        RecordScriptEvent("step " + std::to_string(i));
        co_yield nullptr;
    }
}

void Receiver::DestroySelf()
{
    RecordScriptEvent("DestroySelf");
    DestroyNow(NativeOf(this)->GetGameObjectPtr());
}

Managed::Enumerator Receiver::OnApplicationFocus(bool focus)
{
    RecordScriptEvent(focus ? "focus" : "no focus");
    co_yield nullptr;
    RecordScriptEvent("focus resumed");
}
} // namespace ScriptTests


void RegisterScriptTestClasses(Managed::Image* image)
{
    Managed::RegisterClass<ScriptTests::Recorder>(image);
    Managed::RegisterClass<ScriptTests::Second>(image);
    Managed::RegisterClass<ScriptTests::DisablesInAwake>(image);
    Managed::RegisterClass<ScriptTests::Thrower>(image);
    Managed::RegisterClass<ScriptTests::ThrowsInAwake>(image);
    Managed::RegisterClass<ScriptTests::Waiter>(image);
    Managed::RegisterClass<ScriptTests::Looper>(image);
    Managed::RegisterClass<ScriptTests::Receiver>(image);
    Managed::RegisterClass<ScriptTests::Settings>(image);
}
