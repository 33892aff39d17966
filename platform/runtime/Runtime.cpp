/*
 * Holds the process-wide state of the runtime in one lazily built RuntimeState and hands out the
 * root domain that the unhandled-exception event hangs on. Initialize publishes that domain, and
 * the subscription and raising functions fetch it through GetRootDomain before they touch its
 * subscriber list. One non-recursive mutex covers the root domain pointer and the subscriber list,
 * so GetRootDomain has to be called before the lock is taken, not under it. The command line and
 * directories are written under the same mutex but read by reference without it, which is why they
 * are set during start-up.
 */
#include "platform/runtime/Runtime.h"

#include "foundation/Logging/LogAssert.h"
#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Strings.h"

#include <mutex>
#include <new>

namespace Managed
{
namespace
{
struct RuntimeState
{
    std::mutex mutex;
    std::vector<std::string> commandLine;
    std::string assemblyDirectory;
    std::string configDirectory;
    Domain* rootDomain = nullptr; // collector root memory
};

RuntimeState& State()
{
    // A function-local static is built on first use, so the state is ready even for a caller that
    // runs during static initialisation.
    static RuntimeState state;
    return state;
}
} // namespace

void SetCommandLine(int argc, const char* const* argv)
{
    RuntimeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.commandLine.clear();
    // Null entries become empty strings so that positions stay the same: with argc 3 and a null
    // argv[1], the list still has three entries. A null argv gives an empty list whatever argc
    // says.
    for (int i = 0; i < argc && argv != nullptr; ++i)
        state.commandLine.emplace_back(argv[i] != nullptr ? argv[i] : "");
}

const std::vector<std::string>& GetCommandLine()
{
    // The reference points into the shared state, so a later SetCommandLine changes what the
    // holder sees and invalidates iterators into it.
    return State().commandLine;
}

void SetDirectories(const char* assemblyDirectory, const char* configDirectory)
{
    RuntimeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Assigning a null char pointer to std::string is undefined, so null is stored as an empty
    // string.
    state.assemblyDirectory = assemblyDirectory != nullptr ? assemblyDirectory : "";
    state.configDirectory = configDirectory != nullptr ? configDirectory : "";
}

const std::string& GetAssemblyDirectory()
{
    return State().assemblyDirectory;
}

const std::string& GetConfigDirectory()
{
    return State().configDirectory;
}

Domain* Initialize(const char* domainName)
{
    RuntimeState& state = State();
    {
        // The lock covers just this check and is released before the heap starts and objects are
        // allocated. It is taken again to publish the result.
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.rootDomain != nullptr)
            return state.rootDomain;
    }
    // The name is checked before anything is started, so a rejected call leaves no heap or
    // registered classes behind. Once a domain exists the name is not looked at.
    if (domainName == nullptr || domainName[0] == '\0')
    {
        ZZ_LOG_ERROR("The managed runtime needs a root domain name");
        return nullptr;
    }
    // The heap comes first because the root memory and the AppDomain object below are allocated
    // after it.
    if (!InitializeHeap())
    {
        ZZ_LOG_ERROR("The managed runtime could not start its heap");
        return nullptr;
    }
    RegisterCoreLibrary();
    RegisterClassLibrary();
    void* memory = AllocateRoot(sizeof(Domain));
    if (memory == nullptr)
    {
        ZZ_LOG_ERROR("The managed runtime could not create its root domain");
        return nullptr;
    }
    // AllocateRoot yields raw memory, so placement new has to construct the Domain before its
    // std::string member can be assigned.
    Domain* domain = new (memory) Domain();
    domain->m_Name = domainName;
    domain->m_DomainObject = NewObject(ClassOf<System::AppDomain>());
    std::lock_guard<std::mutex> lock(state.mutex);
    // Two threads may both get past the first check. The one that locks first here publishes its
    // domain, and the other returns that same pointer, so callers agree on one root.
    if (state.rootDomain == nullptr)
        state.rootDomain = domain;
    return state.rootDomain;
}

bool IsInitialized()
{
    return GetRootDomain() != nullptr;
}

Domain* GetRootDomain()
{
    RuntimeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.rootDomain;
}

void AddUnhandledExceptionHandler(System::Delegate* handler)
{
    // GetRootDomain locks the same mutex, so calling it after the lock_guard below would deadlock.
    Domain* domain = GetRootDomain();
    ZZ_FAIL_COND(domain == nullptr, "Initialize the managed runtime before subscribing to its events");
    std::lock_guard<std::mutex> lock(State().mutex);
    // The read, combination and store happen under one lock, so two concurrent subscriptions
    // cannot overwrite each other's result.
    domain->m_UnhandledException = CombineDelegates(domain->m_UnhandledException, handler);
}

void RemoveUnhandledExceptionHandler(System::Delegate* handler)
{
    Domain* domain = GetRootDomain();
    if (domain == nullptr)
        return;
    std::lock_guard<std::mutex> lock(State().mutex);
    domain->m_UnhandledException = RemoveDelegate(domain->m_UnhandledException, handler);
}

int RaiseUnhandledExceptionEvent(System::Object* exception)
{
    Domain* domain = GetRootDomain();
    if (domain == nullptr || exception == nullptr)
        return 0;
    System::Delegate* subscribers;
    {
        // The subscriber pointer is copied under the lock and invoked after its release. A handler
        // can therefore subscribe or unsubscribe from inside its own call without deadlocking, and
        // this round goes on with the copied pointer.
        std::lock_guard<std::mutex> lock(State().mutex);
        subscribers = domain->m_UnhandledException;
    }
    if (subscribers == nullptr)
        return 0;
    auto* eventArgs =
        static_cast<System::UnhandledExceptionEventArgs*>(NewObject(ClassOf<System::UnhandledExceptionEventArgs>()));
    if (eventArgs == nullptr)
        return 0;
    eventArgs->m_Exception = exception;
    eventArgs->m_IsTerminating = true;
    const int count = GetDelegateCallCount(subscribers);
    for (int i = 0; i < count; ++i)
    {
        System::Delegate* call = GetDelegateCallAt(subscribers, i);
        void* args[] = {domain->m_DomainObject, eventArgs};
        // Declared inside the loop so that it starts as null for each subscriber. An exception
        // from one call is logged here and the loop moves on to the next.
        System::Object* thrown = nullptr;
        // A failing subscriber must not re-enter the event it is serving.
        System::Object** out = &thrown;
        Invoke(static_cast<const Method*>(call->m_Method), call->m_Target, args, out);
        if (thrown != nullptr)
        {
            const std::string message = ToUtf8(GetExceptionMessage(thrown));
            ZZ_LOG_ERROR("An unhandled-exception handler threw %s: %s", GetClassFullName(thrown->m_Class).c_str(),
                         message.c_str());
        }
    }
    // Subscribers that threw are included in the count.
    return count;
}

} // namespace Managed
