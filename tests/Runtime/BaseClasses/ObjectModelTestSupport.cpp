/*
 * Brings up the object-model runtime once for the whole test executable and supplies the doubles
 * that the tests drive. A global environment registers the test classes, builds the message
 * registry in a fixed sequence and notes what start-up did. Afterwards messages reach handlers
 * that append to one shared list, and load requests go through hooks to whichever fake persistent
 * manager is installed. The shared state is file-level or static, so it carries over from one test
 * to the next unless something resets it.
 */
#include "tests/Runtime/BaseClasses/ObjectModelTestSupport.h"

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/BaseClasses/SceneHooks.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
ObjectModelStartupRecord s_Startup;
std::vector<ReceivedMessage> s_Received;
// Not owned. Install sets it and the persistence functions below dereference it unchecked, so they
// may run only while a manager is installed.
FakePersistentManager* s_Persistent = nullptr;

// Two definitions of one message that disagree on parameter and options.
MessageIdentifier s_ConflictFirst("ZzTestConflict", 1, kMessageInt, nullptr);
MessageIdentifier s_ConflictSecond("ZzTestConflict", 0, kMessageFloat, nullptr);

// Stores identifiers and copies of the message fields instead of the receiver pointer, so an entry
// stays readable after the receiver is destroyed.
void Record(Object* receiver, int32_t messageID, MessageData& data, const char* handler)
{
    s_Received.push_back({receiver->GetInstanceID(), receiver->GetClassID(), handler, messageID, data.type, data.data});
}

void BaseTransformChanged(Object* r, int32_t id, MessageData& d) { Record(r, id, d, "base"); }
void BaseMeshDelete(Object* r, int32_t id, MessageData& d) { Record(r, id, d, "base-mesh"); }
void OverrideTransformChanged(Object* r, int32_t id, MessageData& d) { Record(r, id, d, "override"); }
// Recording comes before the test's function, so messages sent from inside that function appear
// later in the list than the one that caused them.
void GeneralHandler(Object* r, int32_t id, MessageData& d)
{
    Record(r, id, d, "general");
    if (ScriptLikeComponent::onMessage)
        ScriptLikeComponent::onMessage(*static_cast<ScriptLikeComponent*>(r));
}
void WrongParameterHandler(Object* r, int32_t id, MessageData& d) { Record(r, id, d, "wrong"); }
void LayersChanged(Object* r, int32_t id, MessageData& d) { Record(r, id, d, "layers"); }
void DidAddComponent(Object* r, int32_t id, MessageData& d) { Record(r, id, d, "added"); }
void MutatingHandler(Object* r, int32_t id, MessageData& d)
{
    Record(r, id, d, "mutating");
    if (MutatingComponent::onMessage)
        MutatingComponent::onMessage(*static_cast<MutatingComponent*>(r));
}
// The answer ignores the message identifier: one flag turns the component on or off for every
// message.
bool ScriptCanHandle(Object* receiver, int32_t, MessageData&)
{
    return static_cast<ScriptLikeComponent*>(receiver)->implementsMethods;
}

// Handed over with RecordingComponent's registration, yet it also registers handlers for the other
// message-handling classes. The inheriting class has no line here, so anything it handles must
// come from its base.
void InitializeHandlerClasses()
{
    RegisterMessageHandler(kTestHandlerBase, kOnTransformChanged, &BaseTransformChanged, 0);
    RegisterMessageHandler(kTestHandlerBase, kOnDidModifyMeshDelete, &BaseMeshDelete, 0);
    RegisterMessageHandler(kTestHandlerBase, kOnLayersChanged, &LayersChanged, kMessageNoArgument);
    RegisterMessageHandler(kTestHandlerBase, kOnDidAddComponent, &DidAddComponent, kClassIDComponent);
    RegisterMessageHandler(kTestHandlerOverrides, kOnTransformChanged, &OverrideTransformChanged, kMessageInt);
    RegisterMessageHandler(kTestMutating, kOnTransformChanged, &MutatingHandler, 0);
    RegisterMessageHandler(kTestMutating, kOnDidAddComponent, &MutatingHandler, kClassIDComponent);
    RegisterAllMessagesHandler(kTestScriptLike, &GeneralHandler, &ScriptCanHandle);
    // The base class registers this same message with 0, so the two registrations disagree on the
    // parameter.
    RegisterMessageHandler(kTestWrongParameter, kOnDidModifyMeshDelete, &WrongParameterHandler, kMessageInt);
    // A handler for a message left out of the registry is ignored.
    RegisterMessageHandler(kTestHandlerBase, kOnDestroyedComponent, &BaseTransformChanged, 0);
}

template <class T>
void RegisterTestClass()
{
    RegisterClassCallbacks(T::kClassID, &T::RegisterClass);
}

void RegisterEngineComponentDoubles()
{
    RegisterTestClass<TestRenderer>();
    RegisterTestClass<TestMeshRenderer>();
    RegisterTestClass<TestMeshFilter>();
    RegisterTestClass<TestSpriteRenderer>();
    RegisterTestClass<TestTextMesh>();
    RegisterTestClass<TestRigidbody>();
    RegisterTestClass<TestCollider>();
    RegisterTestClass<TestBoxCollider>();
    RegisterTestClass<TestJoint>();
    RegisterTestClass<TestHingeJoint>();
    RegisterTestClass<TestRigidbody2D>();
    RegisterTestClass<TestCollider2D>();
    RegisterTestClass<TestCircleCollider2D>();
    RegisterTestClass<TestJoint2D>();
    RegisterTestClass<TestAnchoredJoint2D>();
    RegisterTestClass<TestHingeJoint2D>();
    RegisterTestClass<TestAudioBehaviour>();
    RegisterTestClass<TestAudioListener>();
    RegisterTestClass<TestAudioSource>();
    RegisterTestClass<TestAudioFilter>();
    RegisterTestClass<TestAudioLowPassFilter>();
    RegisterTestClass<TestCamera>();
    // The C++ base is NamedObject but the registered parent is Texture2D, so the usual per-class
    // registration would not fit. The parent has to be registered first, and the class's own
    // RegisterClass is left as an empty body.
    RegisterClassCallbacks(kTestCursorTexture, [] {
        EnsureClassRegistered(kClassIDTexture2D);
        RegisterClassRTTI(kTestCursorTexture, kClassIDTexture2D, "TestCursorTexture", sizeof(TestCursorTexture),
                          &ProduceObjectOfClass<TestCursorTexture>, false);
    });
    RegisterTestClass<TestAssetBundle>();
}

// The comma fold expands to one registration per identifier, in the order listed. A separate
// template serves level managers because the C++ base differs.
template <int32_t... IDs>
struct GlobalManagers
{
    static void Register() { (RegisterTestClass<FakeManager<IDs, GlobalGameManager>>(), ...); }
};
template <int32_t... IDs>
struct LevelManagers
{
    static void Register() { (RegisterTestClass<FakeManager<IDs, LevelGameManager>>(), ...); }
};

class ObjectModelEnvironment : public testing::Environment
{
public:
    // The order matters: callbacks are collected first, then classes are registered, the message
    // registry is built, class initialisers add their handlers, and only then is the registry
    // finished.
    void SetUp() override
    {
        InitializeBaseClassesRuntime();
        SetObjectModelMainThread();

        RegisterBaseClasses();
        RegisterTestClass<TestRectTransform>();
        RegisterTestClass<TestScriptBehaviour>();
        RegisterTestClass<TestPlainBehaviour>();
        RegisterEngineComponentDoubles();
        RegisterClassCallbacks(kTestHandlerBase, &RecordingComponent::RegisterClass, &InitializeHandlerClasses);
        RegisterTestClass<InheritingComponent>();
        RegisterTestClass<OverridingComponent>();
        RegisterTestClass<ScriptLikeComponent>();
        RegisterTestClass<WrongParameterComponent>();
        // The derived class is listed ahead of its base, so its registration cannot count on the
        // base having had its turn already.
        RegisterTestClass<EarlyDerivedComponent>();
        RegisterTestClass<LateBaseComponent>();
        RegisterTestClass<TestAsset>();
        RegisterTestClass<AwakeRecordingManager>();
        RegisterTestClass<MutatingComponent>();
        GlobalManagers<kClassIDInputManager, kClassIDAudioManager, kClassIDScriptMapper, kClassIDMonoManager,
                       kClassIDGraphicsSettings, kClassIDTimeManager, kClassIDPhysicsManager, kClassIDBuildSettings,
                       kClassIDResourceManager, kClassIDNetworkManager, kClassIDMasterServerInterface,
                       kClassIDNavMeshLayers, kClassIDPhysics2DSettings>::Register();
        LevelManagers<kClassIDSceneSettings, kClassIDRenderSettings, kClassIDHaloManager, kClassIDLightmapSettings,
                      kClassIDNavMeshSettings>::Register();

        AddEngineMessageIdentifiers();
        // Both conflicting definitions must be added before the registry is built, so that their
        // disagreement is met while the log is being captured.
        AddMessageIdentifier(s_ConflictFirst);
        AddMessageIdentifier(s_ConflictSecond);

        // Opened before class registration, so buildLog also holds anything logged there. Text is
        // taken right after the registry is finished, which leaves out the identifier reservation
        // below.
        LogCapture capture;
        RunClassRegisterCallbacks();
        // The first objects of the process see the fresh counter.
        for (int32_t& id : s_Startup.firstInstanceIDs)
        {
            // Passing 0 leaves the choice of identifier to the runtime. Producing any other object
            // earlier would move the counter and change the recorded values.
            Object* object = Produce(kClassIDEditorExtension, 0, kMemBaseObject, kCreateObjectDefault);
            id = object ? object->GetInstanceID() : 0;
            Object::UnregisterObject(object);
        }
        BuildMessageRegistry();
        ManagerContext::InitializeClassIDs();
        RunClassInitializeCallbacks();
        RunClassPostInitializeCallbacks();
        FinishMessageRegistry();
        s_Startup.buildLog = capture.Text();

        // Repeats the measurement after the reservation, so a test can compare this identifier
        // with the three taken before it.
        ReserveStartupInstanceIDRanges();
        Object* object = Produce(kClassIDEditorExtension, 0, kMemBaseObject, kCreateObjectDefault);
        s_Startup.firstInstanceIDAfterReserve = object ? object->GetInstanceID() : 0;
        Object::UnregisterObject(object);
    }

    void TearDown() override
    {
        RunClassCleanupCallbacks();
        CleanupMessageIdentifierList();
        CleanupBaseClassesRuntime();
    }
};

// Executables link every object file they list, so this registration is kept.
testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new ObjectModelEnvironment);

// Counts every request, including those for unknown identifiers, which return null. A known one
// yields a new object of the listed class under the requested identifier, marked persistent; no
// stored field values are applied.
Object* FakeLoad(int32_t instanceID)
{
    FakePersistentManager* pm = s_Persistent;
    ++pm->loadCalls;
    auto it = pm->objects.find(instanceID);
    if (it == pm->objects.end())
        return nullptr;
    Object* object = Produce(it->second.classID, instanceID, kMemBaseObject, kCreateObjectDefault);
    if (object)
        object->SetIsPersistent(true);
    return object;
}

// Counts the call but finds nothing, even for identifiers that the ordinary load can produce.
Object* FakeLoadThreadSafe(int32_t)
{
    ++s_Persistent->threadSafeLoadCalls;
    return nullptr;
}

bool FakeIsAvailable(int32_t instanceID)
{
    return s_Persistent->objects.count(instanceID) != 0;
}

// Only logs the request. The entry stays in the object map, so the identifier still counts as
// available and can be loaded again.
void FakeUnpersist(int32_t instanceID, int mode)
{
    s_Persistent->unpersistCalls.emplace_back(instanceID, mode);
}

// File form: file 0, path = identifier / 2 for positive identifiers.
bool FakeToLocal(int32_t instanceID, int32_t* fileID, int32_t* pathID)
{
    // On failure the outputs are left untouched. Integer division drops the remainder: 6 and 7
    // both give path 3.
    if (instanceID <= 0)
        return false;
    *fileID = 0;
    *pathID = instanceID / 2;
    return true;
}

// Doubles the path, so 6 becomes path 3 and returns as 6, while 7 also becomes path 3 and returns
// as 6. A file other than 0 gives 0.
int32_t FakeToInstance(int32_t fileID, int32_t pathID)
{
    return fileID == 0 ? pathID * 2 : 0;
}

// Appends without clearing the output, in ascending identifier order because the map is sorted.
// With 2 and 6 in "a" and 4 in "b", listing "a" adds 2 and 6 and returns true; listing "c" adds
// nothing and returns false.
bool FakeListFileObjects(const char* path, std::vector<FileObjectEntry>& out)
{
    bool exists = false;
    for (const auto& entry : s_Persistent->objects)
    {
        if (entry.second.file != path)
            continue;
        exists = true;
        out.push_back({entry.second.classID, entry.first});
    }
    return exists;
}

void FakeReservePositive(int32_t minimum)
{
    s_Persistent->reservedPositive = minimum;
}
} // namespace

const ObjectModelStartupRecord& GetStartupRecord()
{
    return s_Startup;
}

// Returned by mutable reference so that a test can clear it; nothing here empties it between
// tests.
std::vector<ReceivedMessage>& ReceivedMessages()
{
    return s_Received;
}

// The execution order is read at this call, so a test must set it before the component is added.
void TestScriptBehaviour::AddToManager()
{
    ++addCalls;
    GetBehaviourManager().AddBehaviour(node, executionOrder);
}

void TestScriptBehaviour::RemoveFromManager()
{
    ++removeCalls;
    BaseBehaviourManager::RemoveBehaviour(node);
}

void TestScriptBehaviour::Update()
{
    ++updateCalls;
    if (onUpdate)
        onUpdate(*this);
}

void TestScriptBehaviour::OnOwnerDestroying()
{
    // Like a script: the flag is set before the destruction message runs.
    destroying = true;
    if (onDestroying)
        onDestroying(*this);
}

void RecordingComponent::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    awakeModes.push_back(mode);
}

// The mode is stored before the callback runs, so a nested Deactivate is recorded after the outer
// one. The callback stays set and would run for the nested call too.
void RecordingComponent::Deactivate(int mode)
{
    deactivateModes.push_back(mode);
    if (onDeactivate)
        onDeactivate(*this);
}

void RecordingComponent::SetHideFlags(int flags)
{
    Super::SetHideFlags(flags);
    hideFlagCalls.push_back(flags);
}

ZZ_IMPLEMENT_OBJECT_CLASS(TestRectTransform, false)
ZZ_IMPLEMENT_OBJECT_CLASS(TestScriptBehaviour, false)
ZZ_IMPLEMENT_OBJECT_CLASS(TestPlainBehaviour, false)
void TestCursorTexture::RegisterClass() {}
ZZ_IMPLEMENT_OBJECT_CLASS(RecordingComponent, false)
ZZ_IMPLEMENT_OBJECT_CLASS(InheritingComponent, false)
ZZ_IMPLEMENT_OBJECT_CLASS(OverridingComponent, false)
ZZ_IMPLEMENT_OBJECT_CLASS(ScriptLikeComponent, false)
ZZ_IMPLEMENT_OBJECT_CLASS(WrongParameterComponent, false)
ZZ_IMPLEMENT_OBJECT_CLASS(LateBaseComponent, false)
ZZ_IMPLEMENT_OBJECT_CLASS(EarlyDerivedComponent, false)
ZZ_IMPLEMENT_OBJECT_CLASS(TestAsset, false)
ZZ_IMPLEMENT_OBJECT_CLASS(AwakeRecordingManager, false)
ZZ_IMPLEMENT_OBJECT_CLASS(MutatingComponent, false)

FakePersistentManager*& CurrentPersistentManager()
{
    return s_Persistent;
}

// The pointer is set before the hooks that depend on it. The struct has no destructor, so
// Uninstall must be called before an installed instance goes away.
void FakePersistentManager::Install()
{
    s_Persistent = this;
    PersistenceHooks& hooks = GetPersistenceHooks();
    hooks.loadObject = &FakeLoad;
    hooks.loadObjectThreadSafe = &FakeLoadThreadSafe;
    hooks.isObjectAvailable = &FakeIsAvailable;
    hooks.makeObjectUnpersistent = &FakeUnpersist;
    hooks.instanceIDToLocalIdentifier = &FakeToLocal;
    hooks.localIdentifierToInstanceID = &FakeToInstance;
    hooks.listFileObjects = &FakeListFileObjects;
    hooks.reservePositiveInstanceIDs = &FakeReservePositive;
}

void FakePersistentManager::Uninstall()
{
    // Replacing the whole table first means no hook is left pointing at these functions once the
    // pointer becomes null.
    GetPersistenceHooks() = PersistenceHooks();
    s_Persistent = nullptr;
}

// Each identifier is looked up again just before destruction, so an object that has already gone,
// such as a component destroyed along with its game object, is skipped. Going backwards, a
// transform made by MakeGameObject goes before its owner.
ObjectScope::~ObjectScope()
{
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (Object* object = Object::IDToPointer(*it))
            Object::UnregisterObject(object);
}

Object* ObjectScope::Track(Object* object)
{
    if (object)
        m_Objects.push_back(object->GetInstanceID());
    return object;
}

// Reads the identifier from the object, so it must be called while the object is still alive.
void ObjectScope::Forget(Object* object)
{
    if (object)
        m_Objects.erase(std::remove(m_Objects.begin(), m_Objects.end(), object->GetInstanceID()), m_Objects.end());
}

// Activation comes last, so the transform is already attached when the object becomes active.
Zozez::GameObject* ObjectScope::MakeGameObject(const char* name, bool withTransform, bool activate)
{
    Zozez::GameObject* go = Make<Zozez::GameObject>();
    go->Reset();
    go->SetName(name);
    go->AwakeFromLoad(kAwakeCreatedFromCode);
    if (withTransform)
        Attach<Transform>(go);
    if (activate)
        go->Activate();
    return go;
}

// The child is activated while it is still a root and is parented afterwards. The parent must
// already have a transform.
Zozez::GameObject* ObjectScope::MakeChild(const char* name, Zozez::GameObject* parent, bool activate)
{
    Zozez::GameObject* go = MakeGameObject(name, true, activate);
    TransformOf(go)->SetParent(TransformOf(parent), kLocalPositionStays);
    return go;
}

Transform* TransformOf(Zozez::GameObject* go)
{
    return static_cast<Transform*>(go->GetTransform());
}

namespace
{
double ManualClockTime()
{
    return ManualDelayedCallClock::time;
}
int32_t ManualClockFrame()
{
    return ManualDelayedCallClock::frame;
}
} // namespace

// Time and frame are static, so creating a clock sets them back to zero for any other instance as
// well.
ManualDelayedCallClock::ManualDelayedCallClock()
{
    time = 0.0;
    frame = 0;
    DelayedCallClock clock;
    clock.currentTime = &ManualClockTime;
    clock.frameCount = &ManualClockFrame;
    SetDelayedCallClock(clock);
}

ManualDelayedCallClock::~ManualDelayedCallClock()
{
    // Installs a default-constructed clock, not whichever one was set before this object was
    // created.
    SetDelayedCallClock(DelayedCallClock());
}

void DestroyAllManagers()
{
    // The managers are gathered into a list first, so destroying them does not disturb the search.
    std::vector<Object*> managers;
    Object::FindAllDerivedObjects(kClassIDGameManager, &managers, false);
    for (Object* manager : managers)
        Object::UnregisterObject(manager);
    // The context is replaced only after the managers are destroyed, and the class identifiers are
    // then set up again as during start-up.
    GetManagerContext() = ManagerContext();
    ManagerContext::InitializeClassIDs();
}
