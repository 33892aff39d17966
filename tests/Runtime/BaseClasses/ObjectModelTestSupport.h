#pragma once
// Shared fixtures of the object-model tests: test classes registered at start-up
// (a rect transform, a script component, engine component doubles, manager doubles,
// message-handling components), a stand-in persistent manager, a manual clock for the
// delayed calls, and helpers that make and destroy objects.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/BaseClasses/Transform.h"

#include <functional>

#include <map>
#include <string>
#include <vector>

// Identifiers of the test-only classes (above every engine class).
enum TestClassID : int32_t
{
    kTestHandlerBase = 236,     // handles OnTransformChanged and OnDidModifyMeshDelete (type 0)
    kTestHandlerInherits = 237, // derives from the base, registers nothing
    kTestHandlerOverrides = 238, // derives from the base, has its own OnTransformChanged
    kTestScriptLike = 239,      // general handler + can-handle check
    kTestWrongParameter = 240,  // OnDidModifyMeshDelete registered with 100000
    kTestRegistersBaseFirst = 241, // base is 250, registered from 241's callback
    kTestLateBase = 250,
    kTestAsset = 251,           // a concrete NamedObject
    kTestRecordingManager = 252, // a level manager outside the context that records its awakening
    kTestMutating = 253,        // its OnTransformChanged and OnDidAddComponent handlers run a test's function
    kTestPlainBehaviour = 254,  // a behaviour that registers nowhere
    kTestCursorTexture = 255,   // derives from Texture2D
};

// Everything the tests' start-up did, for tests that check start-up itself.
struct ObjectModelStartupRecord
{
    int32_t firstInstanceIDs[3] = {};
    int32_t firstInstanceIDAfterReserve = 0;
    std::string buildLog;  // messages logged while the message registry was built and finished
};
const ObjectModelStartupRecord& GetStartupRecord();

// A message sent to a test component: who got it, with what.
struct ReceivedMessage
{
    int32_t receiverID;
    int32_t classID;
    std::string handler;
    int32_t messageID;
    int32_t dataType;
    intptr_t data;
};
std::vector<ReceivedMessage>& ReceivedMessages();

// A rect transform double: the real Transform under the interface class's identifier.
class TestRectTransform : public Transform
{
    ZZ_OBJECT_CLASS_WITH_ID("RectTransform", kClassIDRectTransform, Transform)
public:
    explicit TestRectTransform(MemoryLabel label) : Transform(label) {}
};

// A component that records what the game object tells it.
class RecordingComponent : public Zozez::Component
{
    ZZ_OBJECT_CLASS_WITH_ID("TestHandlerBase", kTestHandlerBase, Zozez::Component)
public:
    explicit RecordingComponent(MemoryLabel label) : Zozez::Component(label) {}
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(int mode) override;
    void OnOwnerDestroying() override { ++ownerDestroyingCalls; }
    uint32_t GetMessageMask() override { return messageMask; }
    void OnMessageMaskChanged(uint32_t mask) override { maskChanges.push_back(mask); }
    void SetHideFlags(int flags) override;

    std::vector<int> awakeModes;
    std::vector<int> deactivateModes;
    std::vector<int> hideFlagCalls;
    std::vector<uint32_t> maskChanges;
    int ownerDestroyingCalls = 0;
    uint32_t messageMask = 0;
    // Called from Deactivate when set (re-entrancy tests).
    void (*onDeactivate)(RecordingComponent&) = nullptr;
};

class InheritingComponent : public RecordingComponent
{
    ZZ_OBJECT_CLASS_WITH_ID("TestHandlerInherits", kTestHandlerInherits, RecordingComponent)
public:
    explicit InheritingComponent(MemoryLabel label) : RecordingComponent(label) {}
};

class OverridingComponent : public RecordingComponent
{
    ZZ_OBJECT_CLASS_WITH_ID("TestHandlerOverrides", kTestHandlerOverrides, RecordingComponent)
public:
    explicit OverridingComponent(MemoryLabel label) : RecordingComponent(label) {}
};

class ScriptLikeComponent : public Zozez::Component
{
    ZZ_OBJECT_CLASS_WITH_ID("TestScriptLike", kTestScriptLike, Zozez::Component)
public:
    explicit ScriptLikeComponent(MemoryLabel label) : Zozez::Component(label) {}
    bool implementsMethods = true;
    // Called by the general handler after recording, when set.
    static inline void (*onMessage)(ScriptLikeComponent&) = nullptr;
};

class MutatingComponent : public Zozez::Component
{
    ZZ_OBJECT_CLASS_WITH_ID("TestMutating", kTestMutating, Zozez::Component)
public:
    explicit MutatingComponent(MemoryLabel label) : Zozez::Component(label) {}
    static inline void (*onMessage)(MutatingComponent&) = nullptr;
};

class WrongParameterComponent : public Zozez::Component
{
    ZZ_OBJECT_CLASS_WITH_ID("TestWrongParameter", kTestWrongParameter, Zozez::Component)
public:
    explicit WrongParameterComponent(MemoryLabel label) : Zozez::Component(label) {}
};

class LateBaseComponent : public Zozez::Component
{
    ZZ_OBJECT_CLASS_WITH_ID("TestLateBase", kTestLateBase, Zozez::Component)
public:
    explicit LateBaseComponent(MemoryLabel label) : Zozez::Component(label) {}
};

class EarlyDerivedComponent : public LateBaseComponent
{
    ZZ_OBJECT_CLASS_WITH_ID("TestRegistersBaseFirst", kTestRegistersBaseFirst, LateBaseComponent)
public:
    explicit EarlyDerivedComponent(MemoryLabel label) : LateBaseComponent(label) {}
};

class TestAsset : public NamedObject
{
    ZZ_OBJECT_CLASS_WITH_ID("TestAsset", kTestAsset, NamedObject)
public:
    explicit TestAsset(MemoryLabel label) : NamedObject(label) {}
};

// A script component double (class 114): registers with the behaviour manager under its
// execution order, records its calls and can run a test's function from Update.
class TestScriptBehaviour : public Behaviour
{
    ZZ_OBJECT_CLASS_WITH_ID("MonoBehaviour", kClassIDMonoBehaviour, Behaviour)
public:
    explicit TestScriptBehaviour(MemoryLabel label) : Behaviour(label), node(this) {}
    void AddToManager() override;
    void RemoveFromManager() override;
    void Update() override;
    void OnOwnerDestroying() override;

    BehaviourListNode node;
    int32_t executionOrder = 0;
    int addCalls = 0;
    int removeCalls = 0;
    int updateCalls = 0;
    bool destroying = false;
    void* scriptClass = nullptr;
    std::function<void(TestScriptBehaviour&)> onUpdate;
    std::function<void(TestScriptBehaviour&)> onDestroying;
};

// Engine component doubles under their engine identifiers and names, for the component
// rules, queries and destruction tests.
template <int32_t ID, class Base, bool Abstract = false>
class TestEngineComponent : public Base
{
    ZZ_OBJECT_CLASS_WITH_ID(FindDeclaredClass(ID)->name, ID, Base)
public:
    explicit TestEngineComponent(MemoryLabel label) : Base(label) {}
};

// Registered under the declared base, which may sit between the C++ base and the class.
template <int32_t ID, class Base, bool Abstract>
void TestEngineComponent<ID, Base, Abstract>::RegisterClass()
{
    const int32_t declaredBase = FindDeclaredClass(ID)->baseClassID;
    EnsureClassRegistered(declaredBase);
    RegisterClassRTTI(ID, declaredBase, GetClassStringStatic(), sizeof(TestEngineComponent),
                      Abstract ? &ProduceNothing : &ProduceObjectOfClass<TestEngineComponent>, Abstract);
}

// A texture for cursor tests: a test class below the unbuilt Texture2D record.
class TestCursorTexture : public NamedObject
{
    ZZ_OBJECT_CLASS_WITH_ID("TestCursorTexture", kTestCursorTexture, NamedObject)
public:
    explicit TestCursorTexture(MemoryLabel label) : NamedObject(label) {}
};

// A behaviour double that registers nowhere (cameras, audio components).
class TestPlainBehaviour : public Behaviour
{
    ZZ_OBJECT_CLASS_WITH_ID("TestPlainBehaviour", kTestPlainBehaviour, Behaviour)
public:
    explicit TestPlainBehaviour(MemoryLabel label) : Behaviour(label) {}
    void AddToManager() override { ++addCalls; }
    void RemoveFromManager() override { ++removeCalls; }
    int addCalls = 0;
    int removeCalls = 0;
};

using TestRenderer = TestEngineComponent<kClassIDRenderer, Zozez::Component, true>;
using TestMeshRenderer = TestEngineComponent<kClassIDMeshRenderer, TestRenderer>;
using TestMeshFilter = TestEngineComponent<kClassIDMeshFilter, Zozez::Component>;
using TestSpriteRenderer = TestEngineComponent<kClassIDSpriteRenderer, TestRenderer>;
using TestTextMesh = TestEngineComponent<kClassIDTextMesh, Zozez::Component>;
using TestRigidbody = TestEngineComponent<kClassIDRigidbody, Zozez::Component>;
using TestCollider = TestEngineComponent<kClassIDCollider, Zozez::Component, true>;
using TestBoxCollider = TestEngineComponent<kClassIDBoxCollider, TestCollider>;
using TestJoint = TestEngineComponent<kClassIDJoint, Zozez::Component, true>;
using TestHingeJoint = TestEngineComponent<kClassIDHingeJoint, TestJoint>;
using TestRigidbody2D = TestEngineComponent<kClassIDRigidbody2D, Zozez::Component>;
using TestCollider2D = TestEngineComponent<kClassIDCollider2D, TestPlainBehaviour, true>;
using TestCircleCollider2D = TestEngineComponent<kClassIDCircleCollider2D, TestCollider2D>;
using TestJoint2D = TestEngineComponent<kClassIDJoint2D, TestPlainBehaviour, true>;
using TestAnchoredJoint2D = TestEngineComponent<kClassIDAnchoredJoint2D, TestJoint2D, true>;
using TestHingeJoint2D = TestEngineComponent<kClassIDHingeJoint2D, TestAnchoredJoint2D>;
using TestAudioBehaviour = TestEngineComponent<kClassIDAudioBehaviour, TestPlainBehaviour, true>;
using TestAudioListener = TestEngineComponent<kClassIDAudioListener, TestAudioBehaviour>;
using TestAudioSource = TestEngineComponent<kClassIDAudioSource, TestAudioBehaviour>;
using TestAudioFilter = TestEngineComponent<kClassIDAudioFilter, TestPlainBehaviour, true>;
using TestAudioLowPassFilter = TestEngineComponent<kClassIDAudioLowPassFilter, TestAudioFilter>;
using TestCamera = TestEngineComponent<kClassIDCamera, TestPlainBehaviour>;
using TestAssetBundle = TestEngineComponent<kClassIDAssetBundle, NamedObject>;

// Manager doubles with the engine's identifiers and names.
template <int32_t ID, class Base>
class FakeManager : public Base
{
    ZZ_OBJECT_CLASS_WITH_ID(FindDeclaredClass(ID)->name, ID, Base)
public:
    explicit FakeManager(MemoryLabel label) : Base(label) {}
};

template <int32_t ID, class Base>
void FakeManager<ID, Base>::RegisterClass()
{
    RegisterObjectClass<FakeManager, false>();
}

class AwakeRecordingManager : public LevelGameManager
{
    ZZ_OBJECT_CLASS_WITH_ID("TestRecordingManager", kTestRecordingManager, LevelGameManager)
public:
    explicit AwakeRecordingManager(MemoryLabel label) : LevelGameManager(label) {}
    void AwakeFromLoad(AwakeFromLoadMode mode) override { awakened.emplace_back(GetInstanceID(), mode); }
    static inline std::vector<std::pair<int32_t, int>> awakened;
};

using FakeRenderSettings = FakeManager<kClassIDRenderSettings, LevelGameManager>;

// Stand-in persistent manager: objects "in files" by identifier, produced on load.
struct FakePersistentManager
{
    struct FileObject
    {
        int32_t classID;
        std::string file;
    };
    std::map<int32_t, FileObject> objects;   // loadable identifiers
    std::vector<std::pair<int32_t, int>> unpersistCalls;
    int loadCalls = 0;
    int threadSafeLoadCalls = 0;
    int32_t reservedPositive = 0;

    // Fills every persistence slot; Uninstall empties them again.
    void Install();
    static void Uninstall();
};
FakePersistentManager*& CurrentPersistentManager();

// Objects made from code for a test, destroyed in reverse order by the destructor.
class ObjectScope
{
public:
    ~ObjectScope();
    template <class T>
    T* Make()
    {
        return static_cast<T*>(Track(Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault)));
    }
    Zozez::GameObject* MakeGameObject(const char* name, bool withTransform = true, bool activate = true);
    // A game object with a transform under the parent's transform (local values kept).
    Zozez::GameObject* MakeChild(const char* name, Zozez::GameObject* parent, bool activate = true);
    template <class T>
    T* Attach(Zozez::GameObject* go)
    {
        T* component = Make<T>();
        component->Reset();
        go->AttachComponentEntry(*component);
        return component;
    }
    Object* Track(Object* object);
    // Forget an object destroyed by the test itself.
    void Forget(Object* object);

private:
    std::vector<int32_t> m_Objects;
};

// Destroys every live manager (and clears the context).
void DestroyAllManagers();

Transform* TransformOf(Zozez::GameObject* go);

// The delayed calls' clock while in scope: time and frame set by the test.
struct ManualDelayedCallClock
{
    static inline double time = 0.0;
    static inline int32_t frame = 0;
    ManualDelayedCallClock();
    ~ManualDelayedCallClock();
};
