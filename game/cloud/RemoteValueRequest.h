#pragma once
// RemoteValueRequest: single texts stored and fetched per key in the SDK's cloud storage
// service. It finds the service by itself (nothing happens before the cloud services have
// started), accepts null callbacks and keeps the first of two conflicting values unless the
// caller resolves the conflict. Each request binds the SDK's delegates to a small request
// object that forwards to the caller's; the SDK calls them, the resolver too, from its
// event pump (CloudServices.Update) on the main thread.

#include "bindings/BmlProxies.h"

#include <cstdint>

// The progress store's names for the SDK's fetch delegates.
using StorageValueHandler = Bml::ServiceStorage_GetSuccessCallback;
using StorageErrorHandler = Bml::ServiceStorage_GetErrorCallback;

// One store request's callbacks, each possibly null.
class RemoteValueStoreRequest : public System::Object
{
    ZZ_CLASS(RemoteValueStoreRequest, System::Object);

public:
    ZZ_FIELD(Bml::ServiceStorage_SetSuccessCallback*, onStored);
    ZZ_FIELD(Bml::ServiceStorage_SetErrorCallback*, onError);
    ZZ_FIELD(Bml::ServiceStorage_ConflictCallback*, resolver);

    void OnStored(System::String* key);
    ZZ_METHOD(OnStored);
    void OnStoreError(System::String* key, Bml::Storage_ErrorCode code);
    ZZ_METHOD(OnStoreError);
    // The resolver's answer; without one the first value.
    System::String* OnResolve(System::String* key, System::String* first, System::String* second);
    ZZ_METHOD(OnResolve);
};

// One fetch request's callbacks, each possibly null.
class RemoteValueFetchRequest : public System::Object
{
    ZZ_CLASS(RemoteValueFetchRequest, System::Object);

public:
    ZZ_FIELD(Bml::ServiceStorage_GetSuccessCallback*, onFetched);
    ZZ_FIELD(Bml::ServiceStorage_GetErrorCallback*, onError);

    void OnFetched(System::String* key, System::String* value);
    ZZ_METHOD(OnFetched);
    void OnFetchError(System::String* key, Bml::Storage_ErrorCode code);
    ZZ_METHOD(OnFetchError);
};

class RemoteValueRequest : public System::Object
{
    ZZ_CLASS_EX(RemoteValueRequest, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    // The storage service; empty until the cloud services have started.
    ZZ_STATIC_FIELD(Bml::ServiceStorage*, storage);

    // Stores the text under the key with the default upload mode.
    static void Store(System::String* key, System::String* value, Bml::ServiceStorage_SetSuccessCallback* onStored,
                      Bml::ServiceStorage_SetErrorCallback* onError, Bml::ServiceStorage_ConflictCallback* resolver);
    ZZ_METHOD(Store);
    // Asks for the key's text.
    static void Fetch(System::String* key, Bml::ServiceStorage_GetSuccessCallback* onFetched,
                      Bml::ServiceStorage_GetErrorCallback* onError);
    ZZ_METHOD(Fetch);

    // The progress store's forms. FetchValue stores the text (no resolver); the last argument
    // is the service's options, 0 from every caller.
    static void FetchValue(System::String* key, System::String* value, Bml::ServiceStorage_SetSuccessCallback* onStored,
                           Bml::ServiceStorage_SetErrorCallback* onError, int32_t options);
    ZZ_METHOD(FetchValue);
    static void StoreValue(System::String* key, System::String* value, Bml::ServiceStorage_SetSuccessCallback* onStored,
                           Bml::ServiceStorage_SetErrorCallback* onError, int32_t options)
    {
        FetchValue(key, value, onStored, onError, options);
    }
    ZZ_METHOD(StoreValue);
    static void FetchWithCallbacks(System::String* key, StorageValueHandler* onValue, StorageErrorHandler* onError)
    {
        Fetch(key, onValue, onError);
    }
    ZZ_METHOD(FetchWithCallbacks);

private:
    // Step 2 of every request: the storage service, found now when still empty.
    static Bml::ServiceStorage* FindStorage();
};
