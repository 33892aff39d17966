/*
 * Sends store and fetch requests to the storage back end and later hands the answers to managed
 * callbacks. A request with callbacks gets a number and an entry in the call table; the back end
 * sends that number back through Complete, which only queues the answer under a lock. The pump's
 * Update then calls DeliverPending, which matches queued answers to entries and runs the callbacks
 * on the main thread. Keeping the two apart lets Complete run on other threads without touching
 * managed objects.
 */
#include "game/services/RemoteValueRequest.h"

#include "managed/engine/GameObject.h"
#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

#include <deque>
#include <mutex>

namespace
{
struct Answer
{
    uint64_t request = 0;
    bool ok = false;
    std::string value;
    int32_t error = 0;
};

// Plain data only: the callbacks stay in the managed call table.
struct BackendSlot
{
    // Guards answers alone; the other members are used from the main thread.
    std::mutex mutex;
    RemoteStorage::Factory factory = nullptr;
    std::unique_ptr<RemoteStorage::Backend> backend;
    std::deque<Answer> answers;
    // Starts at 1 because 0 marks a request that wants no answer.
    uint64_t nextRequest = 1;
};

BackendSlot& Slot()
{
    static BackendSlot slot;
    return slot;
}

// The back end, made on first use; null while none can be made. Main thread.
RemoteStorage::Backend* Backend()
{
    BackendSlot& slot = Slot();
    // A factory that returned null is asked again at the next request, so a service that becomes
    // available later is picked up.
    if (slot.backend == nullptr && slot.factory != nullptr)
        slot.backend = slot.factory();
    return slot.backend.get();
}

RemoteValueRequest::CallTable* Calls()
{
    if (RemoteValueRequest::s_Calls == nullptr)
        RemoteValueRequest::s_Calls = RemoteValueRequest::CallTable::New();
    return RemoteValueRequest::s_Calls;
}

// A request number, with its callbacks kept when there are any.
uint64_t Register(System::String* key, StorageValueHandler* onValue, StorageErrorHandler* onError,
                  StorageStoredHandler* onStored = nullptr)
{
    // With no callback there is nothing to deliver, so no entry is made and no number used. If the
    // next number is 5, such a request gets 0 and the following one with a callback gets 5.
    if (onValue == nullptr && onError == nullptr && onStored == nullptr)
        return 0;
    const uint64_t request = Slot().nextRequest++;
    auto* call = Managed::New<RemoteValueCall>();
    call->key = key;
    call->onValue = onValue;
    call->onError = onError;
    call->onStored = onStored;
    Calls()->set_Item(static_cast<int64_t>(request), call);
    RemoteValuePump::Ensure();
    return request;
}

std::string KeyText(System::String* key)
{
    // Runs before the back end is looked up, so a null key raises even while there is no service.
    if (key == nullptr)
        Managed::RaiseArgumentNull("key");
    return Managed::ToUtf8(key);
}
} // namespace

namespace RemoteStorage
{
void SetFactory(Factory factory)
{
    BackendSlot& slot = Slot();
    slot.factory = factory;
    slot.backend.reset();
    // Dropping the table forgets the waiting callbacks. The request counter is not reset, so a
    // late answer from the previous back end carries an old number and cannot match a newer
    // request.
    RemoteValueRequest::s_Calls = nullptr;
    std::lock_guard<std::mutex> lock(slot.mutex);
    slot.answers.clear();
}

void Complete(uint64_t request, bool ok, const std::string& value, int32_t error)
{
    if (request == 0)
        return;
    BackendSlot& slot = Slot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    slot.answers.push_back(Answer{request, ok, value, error});
}
} // namespace RemoteStorage

void RemoteValueRequest::Store(System::String* key, System::String* value, StorageStoredHandler* onStored,
                               StorageErrorHandler* onError, StorageConflictHandler* resolver)
{
    const std::string keyText = KeyText(key);
    RemoteStorage::Backend* backend = Backend();
    if (backend == nullptr)
        return;
    // Register runs while the arguments are evaluated, so the table entry exists before the back
    // end sees the number, even if it answers inside this call.
    backend->StoreResolving(keyText, value != nullptr ? Managed::ToUtf8(value) : std::string(),
                            Register(key, nullptr, onError, onStored), resolver);
}

void RemoteValueRequest::Fetch(System::String* key, StorageValueHandler* onFetched, StorageErrorHandler* onError)
{
    const std::string keyText = KeyText(key);
    RemoteStorage::Backend* backend = Backend();
    if (backend == nullptr)
        return;
    backend->Fetch(keyText, Register(key, onFetched, onError));
}

void RemoteValueRequest::FetchValue(System::String* key, System::String* value, StorageValueHandler* onValue,
                                    StorageErrorHandler* onError, int32_t)
{
    const std::string keyText = KeyText(key);
    RemoteStorage::Backend* backend = Backend();
    if (backend == nullptr)
        return;
    backend->StoreResolving(keyText, value != nullptr ? Managed::ToUtf8(value) : std::string(),
                            Register(key, onValue, onError), nullptr);
}

void RemoteValueRequest::FetchWithCallbacks(System::String* key, StorageValueHandler* onValue,
                                            StorageErrorHandler* onError)
{
    Fetch(key, onValue, onError);
}

void RemoteValueRequest::DeliverPending()
{
    BackendSlot& slot = Slot();
    size_t count = 0;
    {
        std::lock_guard<std::mutex> lock(slot.mutex);
        count = slot.answers.size();
    }
    // Only the answers queued before this call: a callback's own request waits a frame.
    for (; count > 0; --count)
    {
        Answer answer;
        {
            std::lock_guard<std::mutex> lock(slot.mutex);
            // A callback may have called SetFactory, which clears the queue, so fewer answers can
            // be left than were counted.
            if (slot.answers.empty())
                return;
            // The answer is moved out and the lock released before any callback runs, because a
            // callback may start a request that completes at once and takes the same mutex.
            answer = std::move(slot.answers.front());
            slot.answers.pop_front();
        }
        RemoteValueCall* call = nullptr;
        // No entry means the request was already answered or was dropped by SetFactory; the answer
        // is discarded.
        if (!Calls()->TryGetValue(static_cast<int64_t>(answer.request), call))
            continue;
        // Removed before the callbacks run, so a second answer with this number finds nothing and
        // PendingCount no longer includes it.
        Calls()->Remove(static_cast<int64_t>(answer.request));
        System::String* key = call->key;
        if (answer.ok && call->onStored != nullptr)
        {
            void* args[] = {key};
            Managed::InvokeDelegate(call->onStored, args);
        }
        if (answer.ok && call->onValue != nullptr)
        {
            System::String* value = Managed::NewString(answer.value.c_str(), answer.value.size());
            void* args[] = {key, value};
            Managed::InvokeDelegate(call->onValue, args);
        }
        else if (!answer.ok && call->onError != nullptr)
        {
            void* args[] = {key, &answer.error};
            Managed::InvokeDelegate(call->onError, args);
        }
    }
}

int32_t RemoteValueRequest::get_PendingCount()
{
    // Counts table entries, so requests made without callbacks are left out. Reading it does not
    // create the table.
    return s_Calls != nullptr ? s_Calls->get_Count() : 0;
}

void RemoteValuePump::Update()
{
    RemoteValueRequest::DeliverPending();
}

void RemoteValuePump::Ensure()
{
    // A pump that was destroyed counts as missing, and a new one is made with the next registered
    // request.
    if (ZozezEngine::IsAlive(s_Instance))
        return;
    ZozezEngine::GameObject* host = ZozezEngine::GameObject::New(kObjectName);
    ZozezEngine::Object::DontDestroyOnLoad(host);
    s_Instance = host->AddComponent<RemoteValuePump>();
}
