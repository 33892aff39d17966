#pragma once
// The headless player with the managed engine API for the API's tests: the engine started
// from code with the scripting runtime, the engine's internal calls and assembly, and a test
// assembly of small scripts; frames run through the real player loop on a manual clock.

#include "managed/engine/AnimationEvent.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Material.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "tests/managed/engine/RaisedBy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ApiTests
{
ZZ_MANAGED_NAMESPACE("ApiTests");

// What the scripts saw, in order.
std::vector<std::string>& Events();
void Record(const std::string& text);

// An empty script to find.
class Marker : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Marker, ZozezEngine::MonoBehaviour);
};

// A script with a reference into its own hierarchy, remapped when cloned.
class Holder : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Holder, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::Transform*, m_Target);
    ZZ_FIELD(int32_t, m_Value);
};

// Holds engine objects where no serialized field shows them: a private field and a static one.
class AssetKeeper : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(AssetKeeper, ZozezEngine::MonoBehaviour);

public:
    ZZ_PRIVATE_FIELD(ZozezEngine::Object*, m_Kept);
    ZZ_STATIC_FIELD(ZozezEngine::Object*, s_Kept);
};

// Records the clocks it sees in FixedUpdate and Update.
class Clock : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Clock, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(float, m_FixedDelta);
    ZZ_FIELD(float, m_FixedStep);
    ZZ_FIELD(float, m_FixedTime);
    ZZ_FIELD(float, m_UpdateDelta);
    ZZ_FIELD(float, m_UpdateTime);
    ZZ_FIELD(int32_t, m_FixedCalls);
    void FixedUpdate();
    ZZ_METHOD(FixedUpdate);
    void Update();
    ZZ_METHOD(Update);
};

// Coroutines that record their steps.
class Runner : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Runner, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::Coroutine*, m_Awaited);
    Managed::Enumerator Yields(System::String* name, System::Object* yielded);
    Managed::Enumerator Named();
    ZZ_METHOD(Named);
    Managed::Enumerator NamedWith(System::Object* value);
    ZZ_METHOD(NamedWith);
    Managed::Enumerator AwaitsOther(System::String* name);
    Managed::Enumerator Endless();
    ZZ_METHOD(Endless);
};

// Receives messages by name.
class Receiver : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Receiver, ZozezEngine::MonoBehaviour);

public:
    void Ping();
    ZZ_METHOD(Ping);
    void Take(System::Object* value);
    ZZ_METHOD(Take);
    // Records "Relay" and sends "Ping" to m_Relayed: a message sent while another is delivered.
    ZZ_FIELD(ZozezEngine::GameObject*, m_Relayed);
    void RelayToTheOtherGameObject();
    ZZ_METHOD(RelayToTheOtherGameObject);
};

// Receives animation events as the managed event record.
class EventTaker : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(EventTaker, ZozezEngine::MonoBehaviour);

public:
    // Records "<data> <int> <state length>" ("none" without a state).
    void OnStep(ZozezEngine::AnimationEvent* event);
    ZZ_METHOD(OnStep);
};

// In "OnAnimatorIK" sets its animator's left-hand goal to m_Target at m_Weight and records
// "OnAnimatorIK <layer> <weight read back>".
class IKReacher : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(IKReacher, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::Vector3, m_Target);
    ZZ_FIELD(float, m_Weight);
    void OnAnimatorIK(int32_t layer);
    ZZ_METHOD(OnAnimatorIK);
};

// Fields an animator's curves drive.
class Dial : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Dial, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(int32_t, m_Count);
    ZZ_FIELD(float, m_Angle);
    ZZ_FIELD(bool, m_Lit);
    ZZ_FIELD(ZozezEngine::Material*, m_Material);
};
} // namespace ApiTests

// Starts everything once per process (idempotent); main thread.
void StartManagedApiPlayer();

// Runs one player-loop frame of the given seconds of process time (no rendering).
void RunApiFrame(double seconds = 0.1);

// Managed text from UTF-8.
System::String* Text(const char* utf8);

// Fixture: the player is up, the script events are cleared, objects the test made are gone after.
class ManagedApiTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // A new game object (destroyed at the end of the test).
    ZozezEngine::GameObject* Make(const char* name);

private:
    std::vector<int32_t> m_Made;
};
