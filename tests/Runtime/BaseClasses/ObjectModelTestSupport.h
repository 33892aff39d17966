#pragma once
// Shared fixtures of the object-model tests: test classes registered at start-up
// (transform doubles, manager doubles, message-handling components), a stand-in
// persistent manager, and helpers that make and destroy objects.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"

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
    kTestMutating = 253,        // its OnTransformChanged handler runs a test's function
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

// Transform doubles: parent and children as plain pointers, filled into the scene hooks.
class FakeTransform : public Zozez::Component
{
    ZZ_OBJECT_CLASS_WITH_ID("Transform", kClassIDTransform, Zozez::Component)
public:
    explicit FakeTransform(MemoryLabel label) : Zozez::Component(label) {}
    void SetParent(FakeTransform* parent);
    FakeTransform* parent = nullptr;
    std::vector<FakeTransform*> children;
    int mergedInto = 0;
};

class FakeRectTransform : public FakeTransform
{
    ZZ_OBJECT_CLASS_WITH_ID("RectTransform", kClassIDRectTransform, FakeTransform)
public:
    explicit FakeRectTransform(MemoryLabel label) : FakeTransform(label) {}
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

// Behaviour and script component doubles (classes 8 and 114), for script-object comparisons.
class FakeBehaviour : public Zozez::Component
{
    ZZ_OBJECT_CLASS_WITH_ID("Behaviour", kClassIDBehaviour, Zozez::Component)
public:
    explicit FakeBehaviour(MemoryLabel label) : Zozez::Component(label) {}
};

class FakeMonoBehaviour : public FakeBehaviour
{
    ZZ_OBJECT_CLASS_WITH_ID("MonoBehaviour", kClassIDMonoBehaviour, FakeBehaviour)
public:
    explicit FakeMonoBehaviour(MemoryLabel label) : FakeBehaviour(label) {}
};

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
using FakePlayerSettings = FakeManager<kClassIDPlayerSettings, GlobalGameManager>;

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
    Object* Track(Object* object);
    // Forget an object destroyed by the test itself.
    void Forget(Object* object);

private:
    std::vector<int32_t> m_Objects;
};

// Destroys every live manager (and clears the context).
void DestroyAllManagers();
