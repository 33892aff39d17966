/*
 * Runs script coroutines: each step calls the enumerator's MoveNext, then reads Current and
 * arranges the next step by what was yielded. CreateCoroutine runs the first step at once; later
 * ones arrive through the delayed call manager, an operation's callback, a download check or the
 * end of an awaited coroutine. A record lives by its reference count: the starter, a running step
 * and a pending wait hold one each, so a step that arranges no wait ends the coroutine. Stopping
 * first cancels queued calls, whose clean-up drops their references, and then undoes the waits
 * that are not queued calls.
 */
#include "Runtime/Mono/Coroutine.h"

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptMessageCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Serialize/AsyncOperation.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/ObjectLayout.h"

#include <cstring>
#include <mutex>
#include <new>

namespace
{
constexpr const char* kNamedCouldNotStartText = "Coroutine '%s' couldn't be started!";
constexpr const char* kCouldNotStartText = "Coroutine couldn't be started!";
constexpr const char* kInactiveText = "Coroutine couldn't be started because the the game object '%s' is inactive!";
// Takes the method name first and the game object's name second; kInactiveText takes the object's
// name alone.
constexpr const char* kNamedInactiveText =
    "Coroutine '%s' couldn't be started because the the game object '%s' is inactive!";
constexpr const char* kAlreadyAwaitedText =
    "Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can wait for another "
    "coroutine!";
constexpr const char* kOperationAlreadyAwaitedText =
    "This asynchronous operation is already being yielded from another coroutine. An asynchronous operation can only "
    "be yielded once.";
constexpr const char* kContinueFailureText = "Coroutine continue failure";
constexpr const char* kStillInListText = "coroutine->IsInList()";

// Continuation modes: after the update phases of a later frame, in the next fixed step,
// at the end of the frame.
constexpr int kNextFrameMode = DelayedCallManager::kWaitForNextFrame | DelayedCallManager::kRunDynamicFrameRate;
constexpr int kFixedStepMode = DelayedCallManager::kRunFixedFrameRate;
constexpr int kEndOfFrameMode = DelayedCallManager::kEndOfFrame;
constexpr float kEndOfFrameDelay = -1.0F;

// The managed yield instruction that waits: its seconds are its first field.
struct WaitForSecondsData : System::Object
{
    // Read straight from the managed object's memory, so it has to stay the first instance field
    // of the managed class, a 32-bit float right behind the object header. Subclasses keep that
    // layout, which lets the class test accept them too.
    float m_Seconds;
};

int s_LiveCoroutines = 0;
CoroutineDownloadHooks s_DownloadHooks;

void ContinueCoroutine(MonoBehaviour& behaviour, Coroutine* coroutine);

bool SameRecord(void* callUserData, void* cancelUserData)
{
    return callUserData == cancelUserData;
}

// Drops the operation's reference, detaching this coroutine's completion callback when it
// is still registered (it is the only one an operation can have while it waits).
void ForgetAwaitedOperation(Coroutine* coroutine)
{
    AsyncOperation* operation = coroutine->awaitedOperation;
    if (operation == nullptr)
        return;
    // Cleared before the release, so that the record never points to an operation it no longer
    // holds.
    coroutine->awaitedOperation = nullptr;
    if (operation->HasCompletionCallback())
        operation->SetCompletionCallback(nullptr, nullptr, nullptr, nullptr);
    operation->Release();
}

void ReleaseCoroutineReference(Coroutine* coroutine)
{
    // From here on the coroutine is over, so callers must not touch the record after the call
    // unless they know of another reference or of a managed wrapper.
    if (--coroutine->refCount > 0)
        return;
    coroutine->doneRunning = true;
    // Reached with a waiter still linked when this coroutine ended without a normal finish, for
    // example by an exception or a stop. The waiter is released but not resumed, so it normally
    // ends too. Its awaited link is cleared first, or its own clean-up would write to this record.
    if (Coroutine* waiter = coroutine->waiter)
    {
        coroutine->waiter = nullptr;
        waiter->awaited = nullptr;
        ReleaseCoroutineReference(waiter);
    }
    if (Coroutine* awaited = coroutine->awaited)
    {
        awaited->waiter = nullptr;
        coroutine->awaited = nullptr;
    }
    coroutine->RemoveFromList();
    ForgetAwaitedOperation(coroutine);
    scripting_gchandle_free(coroutine->enumeratorHandle);
    // This part can run twice on a finished record: StopCoroutineByRecord raises the count from 0
    // to 1 and drops it again. The zero keeps a freed handle from being passed on a second time.
    coroutine->enumeratorHandle = 0;
    // A wrapper still points here, and a later yield of it has to read doneRunning, so the memory
    // then stays until ReleaseCoroutine.
    if (!coroutine->isReferencedByManaged)
    {
        delete coroutine;
        --s_LiveCoroutines;
    }
}

void CleanupCoroutineContinuation(void* userData)
{
    ReleaseCoroutineReference(static_cast<Coroutine*>(userData));
}

void CoroutineContinuation(Object* object, void* userData)
{
    auto* coroutine = static_cast<Coroutine*>(userData);
    auto* behaviour = static_cast<MonoBehaviour*>(object);
    // A stopped coroutine has a null behaviour and ends up here if a call still arrives.
    if (coroutine->behaviour != behaviour)
    {
        ZZ_LOG_ERROR("%s", kContinueFailureText);
        return;
    }
    ContinueCoroutine(*behaviour, coroutine);
}

// The per-frame check of a yielded download: once it is done the check ends and the
// coroutine continues.
void CoroutineDownloadCheck(Object* object, void* userData)
{
    auto* coroutine = static_cast<Coroutine*>(userData);
    if (s_DownloadHooks.isDone != nullptr && !s_DownloadHooks.isDone(coroutine->awaitedDownload))
        return;
    // The cancel below runs CleanupDownloadCheck, which lets go of the download and drops the
    // check's reference. Without this extra one the record could be gone before its next step.
    ++coroutine->refCount;
    GetDelayedCallManager().CancelCallDelayed(object, &CoroutineDownloadCheck, &SameRecord, coroutine);
    CoroutineContinuation(object, coroutine);
    ReleaseCoroutineReference(coroutine);
}

void CleanupDownloadCheck(void* userData)
{
    auto* coroutine = static_cast<Coroutine*>(userData);
    if (coroutine->awaitedDownload != nullptr && s_DownloadHooks.release != nullptr)
        s_DownloadHooks.release(coroutine->awaitedDownload);
    // Has to come before the release, which may delete the record.
    coroutine->awaitedDownload = nullptr;
    ReleaseCoroutineReference(coroutine);
}

void QueueContinuation(MonoBehaviour& behaviour, Coroutine* coroutine, float delay, int mode)
{
    // With no manager nothing is queued and no reference is added, so the coroutine ends when the
    // current step lets go.
    if (!IsManagerLoaded(ManagerContext::kDelayedCallManager))
        return;
    ++coroutine->refCount;
    GetDelayedCallManager().CallDelayed(&CoroutineContinuation, &behaviour, delay, coroutine, 0.0F,
                                        &CleanupCoroutineContinuation, mode);
}

void StopCoroutine(Coroutine* coroutine)
{
    coroutine->RemoveFromList();
    // Tells a step that is still running that it was stopped: ContinueCoroutine looks at this
    // after MoveNext and then leaves Current unread. An awaited coroutine is merely unlinked below
    // and keeps running.
    coroutine->behaviour = nullptr;
    if (Coroutine* awaited = coroutine->awaited)
    {
        awaited->waiter = nullptr;
        coroutine->awaited = nullptr;
        ReleaseCoroutineReference(coroutine);
    }
    else if (AsyncOperation* operation = coroutine->awaitedOperation;
             operation != nullptr && operation->HasCompletionCallback())
    {
        // The operation's callback held a reference and will not run now.
        operation->SetCompletionCallback(nullptr, nullptr, nullptr, nullptr);
        ReleaseCoroutineReference(coroutine);
    }
    // Otherwise the cancelled delayed call released its reference.
}

bool SameEnumerator(void* callUserData, void* cancelUserData)
{
    return static_cast<Coroutine*>(callUserData)->GetEnumerator() == static_cast<ScriptingObjectPtr>(cancelUserData);
}

bool SameMethodName(void* callUserData, void* cancelUserData)
{
    return std::strcmp(static_cast<Coroutine*>(callUserData)->GetName(), static_cast<const char*>(cancelUserData)) ==
           0;
}

// Coroutine steps and download checks.
void CancelContinuations(MonoBehaviour& behaviour, DelayedCallManager::ShouldCancelCall predicate, void* data)
{
    if (!IsManagerLoaded(ManagerContext::kDelayedCallManager))
        return;
    GetDelayedCallManager().CancelCallDelayed(&behaviour, &CoroutineContinuation, predicate, data);
    GetDelayedCallManager().CancelCallDelayed(&behaviour, &CoroutineDownloadCheck, predicate, data);
}

template <class Match> Coroutine* FindInList(MonoBehaviour& behaviour, Match&& match)
{
    CoroutineList& list = behaviour.GetActiveCoroutines();
    // The list is a ring closed by its head, so the walk ends on reaching the head again. The
    // match must not unlink nodes, since next is read after it.
    for (CoroutineListNode* node = list.First(); node != list.End(); node = node->next)
    {
        auto* coroutine = static_cast<Coroutine*>(node);
        if (match(*coroutine))
            return coroutine;
    }
    return nullptr;
}

const CommonScriptingClasses* CoroutineCommonClasses()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

bool DerivesFrom(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return base != nullptr && scripting_class_is_subclass_of(klass, base);
}

// A null download ends the coroutine: nothing holds it once the step is over.
void WaitForDownload(MonoBehaviour& behaviour, Coroutine* coroutine, void* download)
{
    if (download == nullptr)
        return;
    // Without a way to ask whether the download is done, the coroutine waits a single frame
    // instead of polling.
    if (s_DownloadHooks.isDone == nullptr || !IsManagerLoaded(ManagerContext::kDelayedCallManager))
    {
        QueueContinuation(behaviour, coroutine, 0.0F, kNextFrameMode);
        return;
    }
    // Owned by the queued check, as is the retain below; CleanupDownloadCheck gives both back,
    // whether the check finished or was cancelled. Unlike a continuation, the check stays queued
    // until it cancels itself.
    ++coroutine->refCount;
    if (s_DownloadHooks.retain != nullptr)
        s_DownloadHooks.retain(download);
    coroutine->awaitedDownload = download;
    GetDelayedCallManager().CallDelayed(&CoroutineDownloadCheck, &behaviour, 0.0F, coroutine, -1.0F,
                                        &CleanupDownloadCheck, kNextFrameMode);
}

void WaitForOperation(MonoBehaviour& behaviour, Coroutine* coroutine, AsyncOperation& operation)
{
    if (operation.IsDone())
    {
        QueueContinuation(behaviour, coroutine, 0.0F, kNextFrameMode);
        return;
    }
    if (operation.HasCompletionCallback())
    {
        ZZ_LOG_ERROR("%s", kOperationAlreadyAwaitedText);
        // The second coroutine is not dropped: it goes on in the next frame without the
        // operation's result.
        QueueContinuation(behaviour, coroutine, 0.0F, kNextFrameMode);
        return;
    }
    // The operation last waited for has completed; this one takes its place.
    ForgetAwaitedOperation(coroutine);
    ++coroutine->refCount;
    operation.SetCompletionCallback(&CoroutineContinuation, &behaviour, coroutine, &CleanupCoroutineContinuation);
    operation.Retain();
    coroutine->awaitedOperation = &operation;
}

void ProcessCoroutineCurrent(MonoBehaviour& behaviour, Coroutine* coroutine)
{
    ScriptingInvocationNoArgs current(coroutine->current);
    current.object = coroutine->GetEnumerator();
    current.objectInstanceIDContextForException = behaviour.GetInstanceID();
    current.logException = true;
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr yielded = current.Invoke(&exception);
    // No wait is arranged after an exception, so the coroutine ends with this step.
    if (exception != nullptr)
        return;
    if (yielded == nullptr)
    {
        QueueContinuation(behaviour, coroutine, 0.0F, kNextFrameMode);
        return;
    }
    const CommonScriptingClasses* common = CoroutineCommonClasses();
    ScriptingClassPtr klass = scripting_object_get_class(yielded);
    // The tests accept subclasses and the first match wins. If the common classes are missing,
    // each test fails and whatever was yielded waits one frame.
    if (common != nullptr && DerivesFrom(klass, common->waitForSeconds))
    {
        QueueContinuation(behaviour, coroutine, static_cast<WaitForSecondsData*>(yielded)->m_Seconds, kNextFrameMode);
    }
    else if (common != nullptr && DerivesFrom(klass, common->waitForFixedUpdate))
    {
        QueueContinuation(behaviour, coroutine, 0.0F, kFixedStepMode);
    }
    else if (common != nullptr && DerivesFrom(klass, common->waitForEndOfFrame))
    {
        QueueContinuation(behaviour, coroutine, kEndOfFrameDelay, kEndOfFrameMode);
    }
    else if (common != nullptr && DerivesFrom(klass, common->coroutine))
    {
        Coroutine* awaited = CoroutineFromWrapper(yielded);
        // A finished coroutine has nobody left to wake a waiter, so the next step runs at once,
        // nested in this one and in the same frame.
        if (awaited == nullptr || awaited->doneRunning)
        {
            ContinueCoroutine(behaviour, coroutine);
        }
        else if (awaited->waiter != nullptr)
        {
            // Nothing holds this coroutine any more: it ends once the step is over.
            LogFormatted(kLogLog, __LINE__, behaviour.GetInstanceID(), "%s", kAlreadyAwaitedText);
        }
        else
        {
            awaited->waiter = coroutine;
            coroutine->awaited = awaited;
            // Belongs to the link from awaited to its waiter; whoever clears that link has to
            // release it, as ContinueCoroutine, StopCoroutine and ReleaseCoroutineReference do.
            ++coroutine->refCount;
        }
    }
    else if (common != nullptr && DerivesFrom(klass, common->www))
    {
        WaitForDownload(behaviour, coroutine, static_cast<Managed::NativeHandleData*>(yielded)->m_Ptr);
    }
    else if (AsyncOperation* operation =
                 common != nullptr && DerivesFrom(klass, common->asyncOperation)
                     ? static_cast<AsyncOperation*>(static_cast<Managed::NativeHandleData*>(yielded)->m_Ptr)
                     : nullptr)
    {
        WaitForOperation(behaviour, coroutine, *operation);
    }
    else
    {
        QueueContinuation(behaviour, coroutine, 0.0F, kNextFrameMode);
    }
}

void ContinueCoroutine(MonoBehaviour& behaviour, Coroutine* coroutine)
{
    // Script code run by MoveNext may stop this coroutine or destroy its behaviour and so drop the
    // other references; this one keeps the record alive until the result has been read.
    ++coroutine->refCount;
    ScriptingInvocationNoArgs moveNext(coroutine->moveNext);
    moveNext.object = coroutine->GetEnumerator();
    moveNext.objectInstanceIDContextForException = behaviour.GetInstanceID();
    moveNext.logException = true;
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = moveNext.Invoke(&exception);
    const bool more = exception == nullptr && result != nullptr && Managed::IsInstance<bool>(result) &&
                      *static_cast<bool*>(Managed::UnboxUnchecked(result));

    // Read before the release, which may free the record. A value of 1 means that this step held
    // the last reference, so nothing below may touch the coroutine. With 2 or more, the caller or
    // the pending call still holds it.
    const int32_t remembered = coroutine->refCount;
    ReleaseCoroutineReference(coroutine);
    if (remembered == 1 || exception != nullptr)
        return;
    if (!more)
    {
        // Both links are cleared before the waiter runs, because its step may at once wait for
        // something else. The link's reference is dropped after that step, so the waiter survives
        // it and lives on if it arranged a new wait.
        if (Coroutine* waiter = coroutine->waiter)
        {
            coroutine->waiter = nullptr;
            waiter->awaited = nullptr;
            if (waiter->behaviour != nullptr)
                ContinueCoroutine(*waiter->behaviour, waiter);
            ReleaseCoroutineReference(waiter);
        }
        return;
    }
    // The step may have stopped the coroutine or destroyed its behaviour.
    if (coroutine->behaviour != nullptr)
        ProcessCoroutineCurrent(*coroutine->behaviour, coroutine);
}

bool IsActiveGameObject(MonoBehaviour& behaviour)
{
    Zozez::GameObject* gameObject = behaviour.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}
} // namespace

void CoroutineListNode::RemoveFromList()
{
    // A null prev marks a node outside any list, so removing twice does nothing. In a ring a
    // linked node has two neighbours, and neither needs a test.
    if (prev == nullptr)
        return;
    prev->next = next;
    next->prev = prev;
    prev = nullptr;
    next = nullptr;
}

CoroutineList::CoroutineList()
{
    m_Head.prev = &m_Head;
    m_Head.next = &m_Head;
}

CoroutineList::~CoroutineList()
{
    // Unlinks what is left, so that no node keeps pointing into the head once it is gone.
    while (!IsEmpty())
        m_Head.next->RemoveFromList();
    m_Head.prev = nullptr;
    m_Head.next = nullptr;
}

void CoroutineList::PushFront(CoroutineListNode& node)
{
    node.RemoveFromList();
    node.prev = &m_Head;
    node.next = m_Head.next;
    m_Head.next->prev = &node;
    m_Head.next = &node;
}

namespace
{
constexpr size_t kFirstSpareCoroutines = 64;
constexpr size_t kMostSpareCoroutines = 256;

struct SpareCoroutines
{
    std::mutex mutex;
    void* first = nullptr; // a spare record holds the next one's address
    size_t count = 0;
    bool filled = false;
};

SpareCoroutines& Spares()
{
    static SpareCoroutines spares;
    return spares;
}
} // namespace

void* Coroutine::operator new(size_t size)
{
    SpareCoroutines& spares = Spares();
    std::lock_guard<std::mutex> lock(spares.mutex);
    if (size == sizeof(Coroutine))
    {
        // Happens once, on the first request. Later, when the spares run out, records come one by
        // one from the heap: with 70 alive at once, 64 are from this batch and 6 are not.
        if (spares.first == nullptr && !spares.filled)
        {
            spares.filled = true;
            for (; spares.count < kFirstSpareCoroutines; ++spares.count)
            {
                void* record = ::operator new(sizeof(Coroutine));
                *static_cast<void**>(record) = spares.first;
                spares.first = record;
            }
        }
        if (void* record = spares.first)
        {
            spares.first = *static_cast<void**>(record);
            --spares.count;
            return record;
        }
    }
    return ::operator new(size);
}

void Coroutine::operator delete(void* memory, size_t size)
{
    if (memory == nullptr)
        return;
    SpareCoroutines& spares = Spares();
    {
        std::lock_guard<std::mutex> lock(spares.mutex);
        // If 300 records are alive and no spares are left, freeing them all keeps 256 and returns
        // 44 to the heap. The size test keeps out objects of a derived class, whose memory would
        // not fit the records handed out here.
        if (size == sizeof(Coroutine) && spares.count < kMostSpareCoroutines)
        {
            *static_cast<void**>(memory) = spares.first;
            spares.first = memory;
            ++spares.count;
            return;
        }
    }
    ::operator delete(memory);
}

ScriptingObjectPtr Coroutine::GetEnumerator() const
{
    return scripting_gchandle_get_target(enumeratorHandle);
}

const char* Coroutine::GetName() const
{
    return method ? scripting_method_get_name(method.monoMethod) : "";
}

Coroutine* CreateCoroutine(MonoBehaviour& behaviour, ScriptingObjectPtr enumerator, ScriptingMethod method)
{
    const CommonScriptingClasses* common = CoroutineCommonClasses();
    ScriptingMethod moveNext;
    ScriptingMethod current;
    if (enumerator != nullptr && common != nullptr && common->iEnumerator != nullptr &&
        scripting_class_is_subclass_of(scripting_object_get_class(enumerator), common->iEnumerator))
    {
        // Resolves the interface method to the enumerator's own one once, so later steps can call
        // it directly.
        if (common->enumeratorMoveNext)
            moveNext = scripting_object_get_virtual_method(enumerator, common->enumeratorMoveNext.monoMethod);
        if (common->enumeratorGetCurrent)
            current = scripting_object_get_virtual_method(enumerator, common->enumeratorGetCurrent.monoMethod);
    }
    // An interface method without an override has no code.
    const bool usable = moveNext && current && moveNext.monoMethod->m_Invoker != nullptr &&
                        current.monoMethod->m_Invoker != nullptr;
    if (!usable)
    {
        if (method)
            LogFormatted(kLogLog, __LINE__, behaviour.GetInstanceID(), kNamedCouldNotStartText,
                         scripting_method_get_name(method.monoMethod));
        else
            LogFormatted(kLogLog, __LINE__, behaviour.GetInstanceID(), "%s", kCouldNotStartText);
        return nullptr;
    }

    auto* coroutine = new Coroutine();
    ++s_LiveCoroutines;
    coroutine->refCount = 1;
    coroutine->enumeratorHandle = scripting_gchandle_new(enumerator);
    coroutine->behaviour = &behaviour;
    coroutine->method = method;
    coroutine->moveNext = moveNext;
    coroutine->current = current;
    // Listed before the first step, so that script code in that step can already find and stop it.
    behaviour.GetActiveCoroutines().PushFront(*coroutine);

    // The count goes from 1 to 2 during the step and back to 1. A queued wait makes it 2 again,
    // and releasing the starter's reference leaves 1, so the pointer is returned. With no wait it
    // stays 1, the release ends the coroutine and the caller gets null.
    ContinueCoroutine(behaviour, coroutine);
    // The starter's reference: below 2 the coroutine ended (or was stopped) in its first step.
    const bool finished = coroutine->refCount < 2;
    ReleaseCoroutineReference(coroutine);
    return finished ? nullptr : coroutine;
}

ScriptingObjectPtr WrapCoroutine(Coroutine* coroutine)
{
    const CommonScriptingClasses* common = CoroutineCommonClasses();
    if (coroutine == nullptr || common == nullptr || common->coroutine == nullptr)
        return nullptr;
    ScriptingObjectPtr wrapper = scripting_object_new(common->coroutine);
    if (wrapper == nullptr)
        return nullptr;
    static_cast<Managed::NativeHandleData*>(wrapper)->m_Ptr = coroutine;
    // Set once the wrapper exists; otherwise the record would be kept for a ReleaseCoroutine call
    // that nobody makes.
    coroutine->isReferencedByManaged = true;
    return wrapper;
}

Coroutine* CoroutineFromWrapper(ScriptingObjectPtr wrapper)
{
    return wrapper != nullptr ? static_cast<Coroutine*>(static_cast<Managed::NativeHandleData*>(wrapper)->m_Ptr)
                              : nullptr;
}

ScriptingObjectPtr StartCoroutineManaged(MonoBehaviour& behaviour, ScriptingObjectPtr enumerator)
{
    if (!IsActiveGameObject(behaviour))
    {
        LogFormatted(kLogError, __LINE__, behaviour.GetInstanceID(), kInactiveText, behaviour.GetName());
        return nullptr;
    }
    return WrapCoroutine(CreateCoroutine(behaviour, enumerator, kScriptingMethodNull));
}

ScriptingObjectPtr StartCoroutineByName(MonoBehaviour& behaviour, const char* name, ScriptingObjectPtr argument)
{
    if (!IsActiveGameObject(behaviour))
    {
        LogFormatted(kLogError, __LINE__, behaviour.GetInstanceID(), kNamedInactiveText, name, behaviour.GetName());
        return nullptr;
    }
    const ScriptingMethod method = FindMethodForMessage(behaviour, name);
    if (!method)
    {
        LogFormatted(kLogError, __LINE__, behaviour.GetInstanceID(), kNamedCouldNotStartText, name);
        return nullptr;
    }
    return WrapCoroutine(CallMethodOrStartCoroutine(behaviour, method, argument));
}

void StopCoroutineByName(MonoBehaviour& behaviour, const char* name)
{
    // Cancels the queued steps of all coroutines with this name, and those left without references
    // drop out of the list. The search then covers one that waits for a coroutine or an operation,
    // newest first.
    CancelContinuations(behaviour, &SameMethodName, const_cast<char*>(name));
    if (Coroutine* coroutine =
            FindInList(behaviour, [name](const Coroutine& c) { return std::strcmp(c.GetName(), name) == 0; }))
        StopCoroutine(coroutine);
}

void StopCoroutineByEnumerator(MonoBehaviour& behaviour, ScriptingObjectPtr enumerator)
{
    if (enumerator == nullptr)
        return;
    CancelContinuations(behaviour, &SameEnumerator, enumerator);
    if (Coroutine* coroutine =
            FindInList(behaviour, [enumerator](const Coroutine& c) { return c.GetEnumerator() == enumerator; }))
        StopCoroutine(coroutine);
}

void StopCoroutineByRecord(MonoBehaviour& behaviour, Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    // Held across the cancel, whose clean-up may drop the last other reference.
    ++coroutine->refCount;
    CancelContinuations(behaviour, &SameRecord, coroutine);
    // A coroutine of another behaviour is left running, as is its queued call, since the cancel
    // was limited to this behaviour.
    if (coroutine->behaviour == &behaviour)
        StopCoroutine(coroutine);
    ReleaseCoroutineReference(coroutine);
}

void StopAllCoroutines(MonoBehaviour& behaviour)
{
    CoroutineList& list = behaviour.GetActiveCoroutines();
    if (list.IsEmpty())
        return;
    CancelContinuations(behaviour, nullptr, nullptr);
    // Starts from the head each time, because a stop can delete the node; each stop unlinks one,
    // so the loop ends.
    while (!list.IsEmpty())
        StopCoroutine(static_cast<Coroutine*>(list.First()));
}

void ReleaseCoroutine(Coroutine* coroutine)
{
    if (coroutine == nullptr || !coroutine->isReferencedByManaged)
        return;
    // Still running: ownership passes to the references, and the last one to go deletes the
    // record.
    if (coroutine->refCount > 0)
    {
        coroutine->isReferencedByManaged = false;
        return;
    }
    if (coroutine->IsInList())
    {
        ZZ_LOG_ERROR("%s", kStillInListText);
        coroutine->RemoveFromList();
    }
    delete coroutine;
    --s_LiveCoroutines;
}

void ReleaseCoroutineInternalCall(ScriptingObjectPtr self)
{
    Coroutine* coroutine = CoroutineFromWrapper(self);
    if (coroutine == nullptr)
        return;
    // Cleared first, so a second call through the same wrapper finds null and does nothing.
    static_cast<Managed::NativeHandleData*>(self)->m_Ptr = nullptr;
    ReleaseCoroutine(coroutine);
}

void SetCoroutineDownloadHooks(const CoroutineDownloadHooks& hooks)
{
    // Best set before any download is awaited: retain and release are looked up when used, so a
    // change in between would pair calls from two sets.
    s_DownloadHooks = hooks;
}

int GetLiveCoroutineCount()
{
    // Includes finished coroutines whose record is kept for a wrapper, but not the spare records.
    return s_LiveCoroutines;
}
