#pragma once
// Recording scripts and a headless player-loop stand-in for the script behaviour tests:
// every recording script appends "<frame>/<phase>/<text>" to one event list, and the
// stand-in runs the frame phases in the player loop's order with a manual clock.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/ScriptableObject.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/Managed.h"

#include <string>
#include <vector>

class TimeManager;

// The event list and the frame/phase the stand-in is in.
std::vector<std::string>& ScriptEvents();
void ClearScriptEvents();
void RecordScriptEvent(const std::string& text);
// The events joined with spaces.
std::string ScriptEventText();

// Runs the frame phases: time, start-of-frame delayed calls, fixed steps (each followed by
// the fixed delayed calls), update, delayed calls, late update, delayed calls, end of frame.
class PlayerLoopStandIn
{
public:
    // realFrameSeconds of process time per frame; the time scale and fixed step as given.
    explicit PlayerLoopStandIn(float timeScale = 1.0F, float fixedStep = 0.1F, double realFrameSeconds = 0.1);
    ~PlayerLoopStandIn();
    void RunFrame();
    void RunFrames(int count);
    int Frame() const;
};

// A game object with a transform; active unless asked otherwise.
Zozez::GameObject* MakeGameObject(const char* name, bool active = true);
// Adds a script component of the managed class T (through the object model's add).
MonoBehaviour* AddScript(Zozez::GameObject& gameObject, Managed::Class* klass);
template <class T> MonoBehaviour* AddScript(Zozez::GameObject& gameObject)
{
    return AddScript(gameObject, Managed::ClassOf<T>());
}
// Destroys what a test made (game objects with their hierarchy, or single objects).
void DestroyNow(Object* object);

// The native behaviour behind a script instance (tests reach the engine directly).
MonoBehaviour* NativeOf(System::Object* script);

namespace ScriptTests
{
ZZ_MANAGED_NAMESPACE("ScriptTests");

// Records every lifecycle message with its name.
class Recorder : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Recorder, ZozezEngine::MonoBehaviour);

public:
    void Awake() { RecordScriptEvent("Awake"); }
    ZZ_METHOD(Awake);
    void OnEnable() { RecordScriptEvent("OnEnable"); }
    ZZ_METHOD(OnEnable);
    void Start() { RecordScriptEvent("Start"); }
    ZZ_METHOD(Start);
    void FixedUpdate() { RecordScriptEvent("FixedUpdate"); }
    ZZ_METHOD(FixedUpdate);
    void Update() { RecordScriptEvent("Update"); }
    ZZ_METHOD(Update);
    void LateUpdate() { RecordScriptEvent("LateUpdate"); }
    ZZ_METHOD(LateUpdate);
    void OnDisable() { RecordScriptEvent("OnDisable"); }
    ZZ_METHOD(OnDisable);
    void OnDestroy() { RecordScriptEvent("OnDestroy"); }
    ZZ_METHOD(OnDestroy);
};

// Another update, to see execution order.
class Second : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Second, ZozezEngine::MonoBehaviour);

public:
    void Awake() { RecordScriptEvent("Second.Awake"); }
    ZZ_METHOD(Awake);
    void Update() { RecordScriptEvent("Second.Update"); }
    ZZ_METHOD(Update);
};

// Disables itself in Awake.
class DisablesInAwake : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(DisablesInAwake, ZozezEngine::MonoBehaviour);

public:
    void Awake();
    ZZ_METHOD(Awake);
    void OnEnable() { RecordScriptEvent("OnEnable"); }
    ZZ_METHOD(OnEnable);
    void OnDisable() { RecordScriptEvent("OnDisable"); }
    ZZ_METHOD(OnDisable);
};

// Throws from Awake or from Update (counting the calls).
class Thrower : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Thrower, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(int32_t, m_Updates);
    void Update();
    ZZ_METHOD(Update);
};

class ThrowsInAwake : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ThrowsInAwake, ZozezEngine::MonoBehaviour);

public:
    void Awake();
    ZZ_METHOD(Awake);
    void OnEnable() { RecordScriptEvent("OnEnable"); }
    ZZ_METHOD(OnEnable);
};

// Start is a coroutine that waits in every way a script can.
class Waiter : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Waiter, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(float, m_Seconds);
    Managed::Enumerator Start();
    ZZ_METHOD(Start);
};

// Coroutines started by the tests: by name, awaiting each other, throwing, never yielding.
class Looper : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Looper, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(System::Object*, m_Awaited);
    Managed::Enumerator Tick();
    ZZ_METHOD(Tick);
    Managed::Enumerator Tock();
    ZZ_METHOD(Tock);
    Managed::Enumerator AwaitOther();
    ZZ_METHOD(AwaitOther);
    Managed::Enumerator ThrowsSecondStep();
    ZZ_METHOD(ThrowsSecondStep);
    Managed::Enumerator Immediate();
    ZZ_METHOD(Immediate);
    Managed::Enumerator Counted(int32_t steps);
    ZZ_METHOD(Counted);
};

// Methods with one parameter of several types, for calls by name and engine messages.
class Receiver : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Receiver, ZozezEngine::MonoBehaviour);

public:
    void TakeFloat(float value) { RecordScriptEvent("TakeFloat " + std::to_string(value)); }
    ZZ_METHOD(TakeFloat);
    void TakeInt(int32_t value) { RecordScriptEvent("TakeInt " + std::to_string(value)); }
    ZZ_METHOD(TakeInt);
    void TakeString(System::String* value) { RecordScriptEvent("TakeString " + Managed::ToUtf8(value)); }
    ZZ_METHOD(TakeString);
    void TakeTwo(int32_t, int32_t) { RecordScriptEvent("TakeTwo"); }
    ZZ_METHOD(TakeTwo);
    void Ping() { RecordScriptEvent("Ping"); }
    ZZ_METHOD(Ping);
    bool Positive(int32_t value) { return value > 0; }
    ZZ_METHOD(Positive);
    void DestroySelf();
    ZZ_METHOD(DestroySelf);
    void OnLevelWasLoaded(int32_t level) { RecordScriptEvent("OnLevelWasLoaded " + std::to_string(level)); }
    ZZ_METHOD(OnLevelWasLoaded);
    void OnControllerColliderHit(Receiver* hit) { RecordScriptEvent(hit == nullptr ? "Hit null" : "Hit object"); }
    ZZ_METHOD(OnControllerColliderHit);
    Managed::Enumerator OnApplicationFocus(bool focus);
    ZZ_METHOD(OnApplicationFocus);
};

class Settings : public ZozezEngine::ScriptableObject
{
    ZZ_CLASS(Settings, ZozezEngine::ScriptableObject);

public:
    void Awake() { RecordScriptEvent("Settings.Awake"); }
    ZZ_METHOD(Awake);
    void OnEnable() { RecordScriptEvent("Settings.OnEnable"); }
    ZZ_METHOD(OnEnable);
};
} // namespace ScriptTests


// Registers the classes above into the test image (before the script manager loads).
void RegisterScriptTestClasses(Managed::Image* image);
