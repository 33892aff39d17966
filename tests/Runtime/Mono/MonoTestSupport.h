#pragma once
// Shared fixtures of the scripting-bridge tests: a native double of an engine class, a test
// assembly ("MonoTests.dll") with script classes and engine-named managed classes, and the
// bridge start-up (object model with the time and delayed-call managers, runtime, engine
// assembly, script manager). Script exceptions are not forwarded unless a test asks.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "managed/engine/Attributes.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/ScriptableObject.h"
#include "platform/runtime/Managed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Native doubles with the engine's identifiers.
class FakeMaterial : public NamedObject
{
    ZZ_OBJECT_CLASS_WITH_ID("Material", kClassIDMaterial, NamedObject)
public:
    explicit FakeMaterial(MemoryLabel label) : NamedObject(label) {}
};

// Managed classes named like engine classes (C++ namespace of their own).
namespace MonoTestsEngine
{
ZZ_MANAGED_NAMESPACE("ZozezEngine");

class Transform : public ZozezEngine::Component
{
    ZZ_CLASS(Transform, ZozezEngine::Component);
};
class Collider : public ZozezEngine::Component
{
    ZZ_CLASS(Collider, ZozezEngine::Component);
};
class BoxCollider : public Collider
{
    ZZ_CLASS(BoxCollider, Collider);
};
class Rigidbody : public ZozezEngine::Component
{
    ZZ_CLASS(Rigidbody, ZozezEngine::Component);
};
} // namespace MonoTestsEngine

namespace MonoTests
{
ZZ_MANAGED_NAMESPACE("MonoTests");
using FloatArray = Managed::Array<float>;

class Mover : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Mover, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(int32_t, m_Updates);
    void Update() { ++m_Updates; }
    ZZ_METHOD(Update);
    void Start() {}
    ZZ_METHOD(Start);
    void Awake() {}
    ZZ_METHOD(Awake);
    // Static methods never answer messages.
    static void OnEnable() {}
    ZZ_METHOD(OnEnable);
};

class InheritsUpdate : public Mover
{
    ZZ_CLASS(InheritsUpdate, Mover);

public:
    void LateUpdate() {}
    ZZ_METHOD(LateUpdate);
};

class Overloads : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Overloads, ZozezEngine::MonoBehaviour);

public:
    void Fire() {}
    ZZ_METHOD_SIG(Fire, void());
    void Fire(int32_t) {}
    ZZ_METHOD_SIG(Fire, void(int32_t));
};

class CoroutineStart : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(CoroutineStart, ZozezEngine::MonoBehaviour);

public:
    Managed::Enumerator Start();
    ZZ_METHOD(Start);
    Managed::Enumerator Update();
    ZZ_METHOD(Update);
};

class BadMessages : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(BadMessages, ZozezEngine::MonoBehaviour);

public:
    void Update(int32_t) {}
    ZZ_METHOD(Update);
    void OnAudioFilterRead(FloatArray*) {}
    ZZ_METHOD(OnAudioFilterRead);
    void OnCollisionEnter(MonoTestsEngine::Collider*) {}
    ZZ_METHOD(OnCollisionEnter);
    void OnLevelWasLoaded(System::String*) {}
    ZZ_METHOD(OnLevelWasLoaded);
    void OnTriggerEnter(MonoTestsEngine::Rigidbody*) {}
    ZZ_METHOD(OnTriggerEnter);
    void OnApplicationPause(bool, bool) {}
    ZZ_METHOD(OnApplicationPause);
    void OnConnectedToServer(int32_t) {}
    ZZ_METHOD(OnConnectedToServer);
};

class GoodMessages : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(GoodMessages, ZozezEngine::MonoBehaviour);

public:
    void OnAudioFilterRead(FloatArray*, int32_t) {}
    ZZ_METHOD(OnAudioFilterRead);
    void OnCollisionEnter(System::Object*) {}
    ZZ_METHOD(OnCollisionEnter);
    void OnLevelWasLoaded(int32_t) {}
    ZZ_METHOD(OnLevelWasLoaded);
    void OnTriggerEnter(MonoTestsEngine::BoxCollider*) {}
    ZZ_METHOD(OnTriggerEnter);
    void OnApplicationPause(bool) {}
    ZZ_METHOD(OnApplicationPause);
    void OnBecameVisible() {}
    ZZ_METHOD(OnBecameVisible);
};

class AbstractScript : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS_EX(AbstractScript, ZozezEngine::MonoBehaviour, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract);
};

class PlainClass : public System::Object
{
    ZZ_CLASS(PlainClass, System::Object);
};

// A class whose default constructor throws.
class Fragile : public System::Object
{
    ZZ_CLASS(Fragile, System::Object);

public:
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
};

class Settings : public ZozezEngine::ScriptableObject
{
    ZZ_CLASS(Settings, ZozezEngine::ScriptableObject);
};
} // namespace MonoTests

// Starts the runtime, registers the assemblies and loads the script manager, once per process.
void EnsureScriptingBridge();
// Registers the field serialization tests' script classes.
void RegisterFieldSerializationTestClasses(Managed::Image* image);
// The test assembly's image.
Managed::Image* TestImage();
// What the script manager's load completion logged.
const std::string& ManagerLoadLog();

// Native objects made for a test, destroyed (in reverse order) by the destructor unless gone.
class NativeObjects
{
public:
    ~NativeObjects();
    template <class T> T* Make()
    {
        return static_cast<T*>(Track(Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault)));
    }
    Object* Track(Object* object);
    void Destroy(Object* object);

private:
    std::vector<int32_t> m_Objects;
};

// Fixture for tests that need the running bridge.
class BridgeTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureScriptingBridge(); }
};
