/*
 * Brings up the object model and the scripting runtime for the bridge tests, and keeps track of
 * the native objects those tests make. A global test environment registers the classes and creates
 * the time and delayed-call managers before the first test. The first suite that needs scripting
 * then calls EnsureScriptingBridge, which starts the runtime, registers the assemblies and loads
 * the script manager, once per process. That manager is stored in the manager context, where the
 * environment's teardown finds it. The test image and the load log are set during that start, so
 * their accessors have nothing to give before it.
 */
#include "tests/Runtime/Mono/MonoTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/Mono/RegisterMonoClasses.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "Runtime/Time/RegisterTimeClasses.h"
#include "tests/Runtime/Mono/ScriptTestSupport.h"
#include "bindings/engine/EngineBindings.h"
#include "managed/engine/ZozezEngineAssembly.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ClassStartup.h"

#include <algorithm>
#include <mutex>

ZZ_IMPLEMENT_OBJECT_CLASS(FakeMaterial, false)

namespace MonoTests
{
Managed::Enumerator CoroutineStart::Start()
{
    co_yield nullptr;
}

void Fragile::Ctor()
{
    Managed::RaiseStandard(Managed::StandardException::InvalidOperation, "fragile");
}

Managed::Enumerator CoroutineStart::Update()
{
    co_yield nullptr;
}
} // namespace MonoTests

namespace
{
Managed::Image* s_TestImage = nullptr;
std::string s_ManagerLoadLog;

template <class T> void RegisterTestClass()
{
    RegisterClassCallbacks(T::kClassID, &T::RegisterClass);
}

// The object model as the player starts it, with the bridge's classes and native doubles.
class ObjectModelEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // The doubles replace the object model's own registrations of their identifiers.
        LogCapture quiet;
        InitializeBaseClassesRuntime();
        SetObjectModelMainThread();
        RegisterBaseClasses();
        RegisterMonoClasses();
        RegisterTimeClasses();
        // The double has to come after the engine's registrations, to replace theirs, and before
        // StartRegisteredClasses, which starts whatever is registered by then.
        RegisterTestClass<FakeMaterial>();
        StartRegisteredClasses();
        for (int slot : {ManagerContext::kTimeManager, ManagerContext::kDelayedCallManager})
        {
            const int32_t classID = slot == ManagerContext::kTimeManager ? kClassIDTimeManager
                                                                         : kClassIDDelayedCallManager;
            Object* manager = Produce(classID, 0, kMemManager, kCreateObjectDefault);
            // Each manager is reachable through the context before its own load completion runs.
            SetManagerInContext(slot, manager);
            manager->AwakeFromLoad(kAwakeCreatedFromCode);
        }
        SetForwardScriptExceptions(false);
    }

    void TearDown() override
    {
        // The managers go in the reverse of the order they were made in, so the script manager is
        // destroyed while the other two still exist. Its slot is empty if no bridge suite ran,
        // which the null check allows for.
        for (int slot : {ManagerContext::kMonoManager, ManagerContext::kDelayedCallManager, ManagerContext::kTimeManager})
        {
            if (Object* manager = GetManagerFromContext(slot))
            {
                // The slot is cleared first, so nothing that runs during the destruction can fetch
                // the dying manager from the context.
                SetManagerInContext(slot, nullptr);
                Object::UnregisterObject(manager);
            }
        }
        RunClassCleanupCallbacks();
        CleanupMessageIdentifierList();
        CleanupBaseClassesRuntime();
    }
};

// The initialiser registers the environment before the tests are run. The test framework takes
// ownership of it, so nothing here deletes it.
testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new ObjectModelEnvironment);

void StartBridge()
{
    const char* argv[] = {""};
    ASSERT_TRUE(StartScriptingRuntime("Data/Managed", "Data/Managed", 1, argv));
    // The engine assembly comes before the test image, whose script classes derive from its types.
    RegisterZozezEngineAssembly();
    s_TestImage = Managed::CreateImage("MonoTests.dll");
    Managed::RegisterClass<MonoTestsEngine::Transform>(s_TestImage);
    Managed::RegisterClass<MonoTestsEngine::Collider>(s_TestImage);
    Managed::RegisterClass<MonoTestsEngine::BoxCollider>(s_TestImage);
    Managed::RegisterClass<MonoTestsEngine::Rigidbody>(s_TestImage);
    Managed::RegisterClass<MonoTests::Mover>(s_TestImage);
    Managed::RegisterClass<MonoTests::InheritsUpdate>(s_TestImage);
    Managed::RegisterClass<MonoTests::Overloads>(s_TestImage);
    Managed::RegisterClass<MonoTests::CoroutineStart>(s_TestImage);
    Managed::RegisterClass<MonoTests::BadMessages>(s_TestImage);
    Managed::RegisterClass<MonoTests::GoodMessages>(s_TestImage);
    Managed::RegisterClass<MonoTests::AbstractScript>(s_TestImage);
    Managed::RegisterClass<MonoTests::PlainClass>(s_TestImage);
    Managed::RegisterClass<MonoTests::Settings>(s_TestImage);
    Managed::RegisterClass<MonoTests::Fragile>(s_TestImage);
    RegisterScriptTestClasses(s_TestImage);
    RegisterFieldSerializationTestClasses(s_TestImage);
    // The engine's internal calls, as the player registers them.
    RegisterAllInternalCalls();

    auto* manager = static_cast<MonoManager*>(Produce(kClassIDMonoManager, 0, kMemManager, kCreateObjectDefault));
    ASSERT_NE(manager, nullptr);
    SetManagerInContext(ManagerContext::kMonoManager, manager);
    manager->SetAssemblyNames({"ZozezEngine.dll", "MonoTests.dll"});
    // The capture covers the load completion alone. Its text is copied out because the capture
    // ends with this function, while tests ask for the log later.
    LogCapture capture;
    manager->AwakeFromLoad(kAwakeLoadedFromDisk);
    s_ManagerLoadLog = capture.Text();
}
} // namespace

void EnsureScriptingBridge()
{
    static std::once_flag once;
    // Later suites return at once. A start that leaves early on a failed assertion still counts as
    // done and isn't tried again.
    std::call_once(once, &StartBridge);
}

Managed::Image* TestImage()
{
    return s_TestImage;
}

const std::string& ManagerLoadLog()
{
    return s_ManagerLoadLog;
}

NativeObjects::~NativeObjects()
{
    // Objects are looked up by ID instead of by stored pointer, so one that a test or the engine
    // has already destroyed comes back as null and is skipped.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
    {
        if (Object* object = Object::IDToPointer(*it))
            Object::UnregisterObject(object);
    }
}

Object* NativeObjects::Track(Object* object)
{
    if (object != nullptr)
        m_Objects.push_back(object->GetInstanceID());
    return object;
}

void NativeObjects::Destroy(Object* object)
{
    // The ID is read and dropped from the list while the object is still alive; after the next
    // line the pointer must not be used.
    m_Objects.erase(std::remove(m_Objects.begin(), m_Objects.end(), object->GetInstanceID()), m_Objects.end());
    Object::UnregisterObject(object);
}
