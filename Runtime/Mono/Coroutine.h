#pragma once
// Coroutines: script enumerators that a script behaviour advances step by step. Each step
// runs the enumerator's MoveNext and looks at Current, the yielded value, which says when
// the next step runs: next frame after the update phases, after some seconds of game time,
// in the next fixed step, at the end of the frame, when another coroutine has finished, or
// when a download or an asynchronous operation is done. Steps are queued with the
// delayed-call manager; a coroutine belongs to its behaviour and ends with it. Main thread
// only; counts are plain integers (an operation's own count is atomic).

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstddef>
#include <cstdint>

class AsyncOperation;
class MonoBehaviour;
class Object;

// A link in a behaviour's list of active coroutines.
struct CoroutineListNode
{
    CoroutineListNode* prev = nullptr;
    CoroutineListNode* next = nullptr;

    bool IsInList() const { return prev != nullptr; }
    void RemoveFromList();
};

// A circular list around a sentinel; unlinks every node when destroyed.
class CoroutineList
{
public:
    CoroutineList();
    ~CoroutineList();
    CoroutineList(const CoroutineList&) = delete;
    CoroutineList& operator=(const CoroutineList&) = delete;

    bool IsEmpty() const { return m_Head.next == &m_Head; }
    CoroutineListNode* First() { return m_Head.next; }
    CoroutineListNode* End() { return &m_Head; }
    void PushFront(CoroutineListNode& node);

private:
    CoroutineListNode m_Head;
};

// The native record of one coroutine. References are held by the step in progress, each
// pending continuation (a queued delayed call, a download check, an operation's completion
// callback, or being another coroutine's waiter) and the starter until it returns; the record is freed when they are gone, unless a managed
// Coroutine object still refers to it (then its finaliser frees it).
struct Coroutine : CoroutineListNode
{
    ScriptingGCHandle enumeratorHandle = 0;
    // The method that produced the enumerator (its name source); null when started from an enumerator.
    ScriptingMethod method;
    ScriptingMethod moveNext;
    ScriptingMethod current;
    // The owning behaviour; cleared when stopped.
    MonoBehaviour* behaviour = nullptr;
    int32_t refCount = 0;
    bool isReferencedByManaged = false;
    bool doneRunning = false;
    // The coroutine that waits for this one to finish, and the one this one waits for.
    Coroutine* waiter = nullptr;
    Coroutine* awaited = nullptr;
    // The operation waited for (or last waited for), with a reference held.
    AsyncOperation* awaitedOperation = nullptr;
    // The download the pending check waits for, with a reference held.
    void* awaitedDownload = nullptr;

    ScriptingObjectPtr GetEnumerator() const;
    // The name of the producing method; "" without one.
    const char* GetName() const;

    // Records are made and freed all through play: freed ones wait for the next coroutine
    // (the first record made comes with a few more), so starting one in a run takes nothing
    // from the heap. Any thread (a finaliser may free one).
    static void* operator new(size_t size);
    static void operator delete(void* memory, size_t size);
};

// Starts a coroutine of the enumerator on the behaviour and runs its first step. Null when
// the enumerator is not one (logged) or when the coroutine ended during its first step.
Coroutine* CreateCoroutine(MonoBehaviour& behaviour, ScriptingObjectPtr enumerator, ScriptingMethod method);
// A new managed Coroutine object for the record (which it then keeps alive); null for null.
ScriptingObjectPtr WrapCoroutine(Coroutine* coroutine);
// The record held by a managed Coroutine object; null for null.
Coroutine* CoroutineFromWrapper(ScriptingObjectPtr wrapper);

// The services behind the script calls. Starting needs an active game object (logged otherwise).
ScriptingObjectPtr StartCoroutineManaged(MonoBehaviour& behaviour, ScriptingObjectPtr enumerator);
ScriptingObjectPtr StartCoroutineByName(MonoBehaviour& behaviour, const char* name, ScriptingObjectPtr argument);
// Cancels the queued steps of every coroutine of that name, then stops the first in the list.
void StopCoroutineByName(MonoBehaviour& behaviour, const char* name);
void StopCoroutineByEnumerator(MonoBehaviour& behaviour, ScriptingObjectPtr enumerator);
void StopCoroutineByRecord(MonoBehaviour& behaviour, Coroutine* coroutine);
void StopAllCoroutines(MonoBehaviour& behaviour);

// The finaliser of a managed Coroutine object: frees a record that has ended, else lets it
// be freed when it ends. Main thread (the runtime runs finalisers from the main loop).
void ReleaseCoroutine(Coroutine* coroutine);
// The native function of "ZozezEngine.Coroutine::ReleaseCoroutine": self is the managed
// Coroutine (its record may be null).
void ReleaseCoroutineInternalCall(ScriptingObjectPtr self);

// The downloads a coroutine can wait for (a yielded WWW's native request), filled by the
// layer that owns them; without them a yielded download continues next frame.
struct CoroutineDownloadHooks
{
    bool (*isDone)(void* download) = nullptr;
    void (*retain)(void* download) = nullptr;
    void (*release)(void* download) = nullptr;
};
void SetCoroutineDownloadHooks(const CoroutineDownloadHooks& hooks);

// Records alive now (diagnostics and tests).
int GetLiveCoroutineCount();
