#pragma once
// CloudStorage: the SDK's storage service (CloudServices.get_Storage) as the remote back end
// of RemoteValueRequest. Values are written with the default upload mode; a conflict with the
// server's value goes to the request's resolver, and without one keeps the first of the two
// values the SDK passes. While the cloud services
// have not started no back end exists and requests do nothing; the first request after the
// start-up finds the service by itself. Main thread (the conflict answer: any thread).

#include "bindings/BmlProxies.h"
#include "game/services/RemoteValueRequest.h"

// One storage request's answer, handed to RemoteStorage::Complete.
class CloudStorageRequest : public System::Object
{
    ZZ_CLASS(CloudStorageRequest, System::Object);

public:
    ZZ_FIELD(int64_t, request);
    // The caller's conflict answer; null keeps the first value.
    ZZ_FIELD(StorageConflictHandler*, resolver);

    void OnStored(System::String* key);
    ZZ_METHOD(OnStored);
    void OnFailed(System::String* key, int32_t code);
    ZZ_METHOD(OnFailed);
    void OnFetched(System::String* key, System::String* value);
    ZZ_METHOD(OnFetched);
    // The resolver's answer, else the first value; runs on the storage's worker.
    System::String* Resolve(System::String* key, System::String* first, System::String* second);
    ZZ_METHOD(Resolve);
};

namespace CloudStorage
{
// Makes the storage service RemoteValueRequest's back end (and drops it again).
void Install();
void Uninstall();
} // namespace CloudStorage
