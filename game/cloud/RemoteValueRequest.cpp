/*
 * Each call creates a request object holding the caller's callbacks and hands the SDK delegates
 * bound to that object, whose methods pass the answer on when a callback was given. Store and
 * Fetch share one cached service pointer, obtained through FindStorage, and the other store forms
 * end in Store.
 */
#include "game/cloud/RemoteValueRequest.h"

#include "game/cloud/CloudDelegates.h"
#include "game/cloud/CloudServices.h"
#include "platform/runtime/Delegate.h"

namespace
{
// The class initialiser's assignment, run before the first request reads the field.
bool s_ClassInitialised = false;
} // namespace

void RemoteValueStoreRequest::OnStored(System::String* key)
{
    if (onStored == nullptr)
        return;
    void* args[] = {key};
    Managed::InvokeDelegate(onStored, args);
}

void RemoteValueStoreRequest::OnStoreError(System::String* key, Bml::Storage_ErrorCode code)
{
    if (onError == nullptr)
        return;
    // The key is a reference and is passed as it is, while the code is a plain value and is passed
    // by address; that address is good only until the call returns.
    void* args[] = {key, &code};
    Managed::InvokeDelegate(onError, args);
}

// With no resolver, a conflict between "10" and "12", in that order, yields "10". A resolver's
// answer is returned unchecked, null included.
System::String* RemoteValueStoreRequest::OnResolve(System::String* key, System::String* first, System::String* second)
{
    if (resolver == nullptr)
        return first;
    void* args[] = {key, first, second};
    return static_cast<System::String*>(Managed::InvokeDelegate(resolver, args));
}

void RemoteValueFetchRequest::OnFetched(System::String* key, System::String* value)
{
    if (onFetched == nullptr)
        return;
    void* args[] = {key, value};
    Managed::InvokeDelegate(onFetched, args);
}

void RemoteValueFetchRequest::OnFetchError(System::String* key, Bml::Storage_ErrorCode code)
{
    if (onError == nullptr)
        return;
    void* args[] = {key, &code};
    Managed::InvokeDelegate(onError, args);
}

// The first call asks the services even if the field is already set; later calls ask only while it
// is null, so a service once found is kept.
Bml::ServiceStorage* RemoteValueRequest::FindStorage()
{
    if (!s_ClassInitialised)
    {
        s_ClassInitialised = true;
        storage = CloudServices::get_Storage();
    }
    if (storage == nullptr)
        storage = CloudServices::get_Storage();
    return storage;
}

void RemoteValueRequest::Store(System::String* key, System::String* value,
                               Bml::ServiceStorage_SetSuccessCallback* onStored,
                               Bml::ServiceStorage_SetErrorCallback* onError,
                               Bml::ServiceStorage_ConflictCallback* resolver)
{
    auto* request = Managed::New<RemoteValueStoreRequest>();
    request->onStored = onStored;
    request->onError = onError;
    request->resolver = resolver;
    Bml::ServiceStorage* service = FindStorage();
    // Without a service the request object is dropped and neither callback runs, so a caller gets
    // no error to react to.
    if (service == nullptr)
        return;
    service->SetValue(key, value,
                      CloudDelegates::Bind<Bml::ServiceStorage_SetSuccessCallback>(request, "OnStored", 1),
                      CloudDelegates::Bind<Bml::ServiceStorage_SetErrorCallback>(request, "OnStoreError", 2),
                      CloudDelegates::Bind<Bml::ServiceStorage_ConflictCallback>(request, "OnResolve", 3));
}

void RemoteValueRequest::Fetch(System::String* key, Bml::ServiceStorage_GetSuccessCallback* onFetched,
                               Bml::ServiceStorage_GetErrorCallback* onError)
{
    auto* request = Managed::New<RemoteValueFetchRequest>();
    request->onFetched = onFetched;
    request->onError = onError;
    Bml::ServiceStorage* service = FindStorage();
    if (service == nullptr)
        return;
    service->GetValue(key, CloudDelegates::Bind<Bml::ServiceStorage_GetSuccessCallback>(request, "OnFetched", 2),
                      CloudDelegates::Bind<Bml::ServiceStorage_GetErrorCallback>(request, "OnFetchError", 2));
}

// Despite its name this writes, and StoreValue comes through here too. The options argument is
// ignored, so a value other than 0 would change nothing.
void RemoteValueRequest::FetchValue(System::String* key, System::String* value,
                                    Bml::ServiceStorage_SetSuccessCallback* onStored,
                                    Bml::ServiceStorage_SetErrorCallback* onError, int32_t)
{
    Store(key, value, onStored, onError, nullptr);
}
