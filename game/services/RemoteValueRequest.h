#pragma once
// RemoteValueRequest: texts stored per key in the cloud storage service. The service is a
// back end the cloud client registers (RemoteStorage::SetFactory); it is created on first
// use, and while none can be created every request does nothing. Answers, whatever thread
// the back end gives them on, are queued and handed to the callbacks on the main thread by
// a pump behaviour made with the first request, never inside the request call itself.
// Requests and callbacks: main thread only; RemoteStorage::Complete: any thread.

#include "managed/engine/MonoBehaviour.h"
#include "platform/runtime/Dictionary.h"

#include <cstdint>
#include <memory>
#include <string>

// void (string key, string value): a stored value arrived.
class StorageValueHandler : public System::MulticastDelegate
{
    ZZ_CLASS_EX(StorageValueHandler, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// void (string key, int error): a storage request failed.
class StorageErrorHandler : public System::MulticastDelegate
{
    ZZ_CLASS_EX(StorageErrorHandler, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// void (string key): a value was stored.
class StorageStoredHandler : public System::MulticastDelegate
{
    ZZ_CLASS_EX(StorageStoredHandler, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// string (string key, string first, string second): the value to keep when the stored value
// conflicts with the server's; the two values come in the order the service passes them.
class StorageConflictHandler : public System::MulticastDelegate
{
    ZZ_CLASS_EX(StorageConflictHandler, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

namespace RemoteStorage
{
// The storage service as the cloud client offers it. Each call names a request; the back
// end answers it once through Complete (0 when the caller wants no answer).
class Backend
{
public:
    virtual ~Backend() = default;
    virtual void Store(const std::string& key, const std::string& value, uint64_t request) = 0;
    virtual void Fetch(const std::string& key, uint64_t request) = 0;
    // A store whose conflicts the resolver settles (null: the first value is kept).
    virtual void StoreResolving(const std::string& key, const std::string& value, uint64_t request,
                                StorageConflictHandler* resolver)
    {
        (void)resolver;
        Store(key, value, request);
    }
};

// Makes the back end; null when the service is not available.
using Factory = std::unique_ptr<Backend> (*)();
// Replaces the factory, dropping the back end made by the previous one and every request
// not yet answered (null: no service). Main thread.
void SetFactory(Factory factory);
// The answer to a request: the stored text, or an error code when ok is false.
void Complete(uint64_t request, bool ok, const std::string& value, int32_t error);
} // namespace RemoteStorage

// One request's callbacks until its answer is delivered.
class RemoteValueCall : public System::Object
{
    ZZ_CLASS(RemoteValueCall, System::Object);

public:
    ZZ_FIELD(System::String*, key);
    ZZ_FIELD(StorageValueHandler*, onValue);
    ZZ_FIELD(StorageErrorHandler*, onError);
    ZZ_FIELD(StorageStoredHandler*, onStored);
};

class RemoteValueRequest : public System::Object
{
    ZZ_CLASS_EX(RemoteValueRequest, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    using CallTable = System::Collections::Generic::Dictionary<int64_t, RemoteValueCall*>;

    ZZ_STATIC_FIELD(CallTable*, s_Calls);

    // Stores the text under the key: onStored (key) or onError (key, code) hears the outcome,
    // the resolver settles a conflict with the server's value (null: the first value is kept).
    // Any of them may be null. Nothing happens while there is no storage service.
    static void Store(System::String* key, System::String* value, StorageStoredHandler* onStored,
                      StorageErrorHandler* onError, StorageConflictHandler* resolver);
    ZZ_METHOD(Store);
    // Asks for the key's text: onFetched (key, value) or onError (key, code) hears the answer.
    static void Fetch(System::String* key, StorageValueHandler* onFetched, StorageErrorHandler* onError);
    ZZ_METHOD(Fetch);

    // The progress store's forms of the two. FetchValue stores the text; its value callback
    // hears (key, "") once stored. The last argument is kept for the service's options (0
    // from every caller).
    static void FetchValue(System::String* key, System::String* value, StorageValueHandler* onValue,
                           StorageErrorHandler* onError, int32_t options);
    ZZ_METHOD(FetchValue);
    // FetchValue under the name the level's progress values use.
    static void StoreValue(System::String* key, System::String* value, StorageValueHandler* onValue,
                           StorageErrorHandler* onError, int32_t options)
    {
        FetchValue(key, value, onValue, onError, options);
    }
    ZZ_METHOD(StoreValue);
    // Fetch under the progress store's name.
    static void FetchWithCallbacks(System::String* key, StorageValueHandler* onValue, StorageErrorHandler* onError);
    ZZ_METHOD(FetchWithCallbacks);

    // Hands every queued answer to its callbacks; the pump calls it each frame.
    static void DeliverPending();
    ZZ_METHOD(DeliverPending);
    // Requests sent and not yet delivered.
    static int32_t get_PendingCount();
    ZZ_METHOD(get_PendingCount);
};

// Delivers the answers each frame; made on a hidden object kept across scene loads.
class RemoteValuePump : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(RemoteValuePump, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kObjectName = "RemoteValuePump";
    ZZ_STATIC_FIELD(RemoteValuePump*, s_Instance);

    void Update();
    ZZ_METHOD(Update);
    // The live pump, made when there is none.
    static void Ensure();
};
