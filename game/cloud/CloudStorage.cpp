/*
 * Carries RemoteStorage's reads and writes to the SDK's storage service and brings the answers
 * back. The factory that Install registers yields a back end once CloudServices holds a storage
 * service. A store or fetch puts its request id into a new CloudStorageRequest, whose methods are
 * bound as the SDK's callbacks. The answer then passes through that object to
 * RemoteStorage::Complete, which matches it by id.
 */
#include "game/cloud/CloudStorage.h"

#include "game/cloud/CloudDelegates.h"
#include "game/cloud/CloudServices.h"
#include "game/services/RemoteValueRequest.h"
#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

#include <memory>

namespace
{
System::String* StorageText(const std::string& text)
{
    return Managed::NewString(text.c_str(), text.size());
}

// Holds no managed reference (its memory is not the collector's): the service is read from
// CloudServices at each call.
class StorageBackend final : public RemoteStorage::Backend
{
public:
    void Store(const std::string& key, const std::string& value, uint64_t request) override
    {
        StoreResolving(key, value, request, nullptr);
    }
    void StoreResolving(const std::string& key, const std::string& value, uint64_t request,
                        StorageConflictHandler* resolver) override
    {
        Bml::ServiceStorage* storage = CloudServices::get_Storage();
        if (storage == nullptr)
            return;
        CloudStorageRequest* answer = NewRequest(request);
        answer->resolver = resolver;
        // Handlers are bound by their name as text plus their parameter count (1, 2 and 3 here),
        // so a renamed or changed method in CloudStorageRequest must be changed here too.
        storage->SetValue(StorageText(key), StorageText(value),
                          CloudDelegates::Bind<Bml::ServiceStorage_SetSuccessCallback>(answer, "OnStored", 1),
                          CloudDelegates::Bind<Bml::ServiceStorage_SetErrorCallback>(answer, "OnFailed", 2),
                          CloudDelegates::Bind<Bml::ServiceStorage_ConflictCallback>(answer, "Resolve", 3));
    }
    void Fetch(const std::string& key, uint64_t request) override
    {
        Bml::ServiceStorage* storage = CloudServices::get_Storage();
        if (storage == nullptr)
            return;
        CloudStorageRequest* answer = NewRequest(request);
        storage->GetValue(StorageText(key),
                          CloudDelegates::Bind<Bml::ServiceStorage_GetSuccessCallback>(answer, "OnFetched", 2),
                          CloudDelegates::Bind<Bml::ServiceStorage_GetErrorCallback>(answer, "OnFailed", 2));
    }

private:
    static CloudStorageRequest* NewRequest(uint64_t request)
    {
        auto* answer = Managed::New<CloudStorageRequest>();
        // The field is signed while the ids are unsigned; the answer methods cast back, so an id
        // in the upper half of the range returns unchanged.
        answer->request = static_cast<int64_t>(request);
        return answer;
    }
};

std::unique_ptr<RemoteStorage::Backend> MakeStorageBackend()
{
    // Returning null means no back end yet, so the factory must be asked again later rather than
    // its null be kept.
    if (CloudServices::get_Storage() == nullptr)
        return nullptr;
    return std::make_unique<StorageBackend>();
}
} // namespace

void CloudStorageRequest::OnStored(System::String*)
{
    RemoteStorage::Complete(static_cast<uint64_t>(request), true, std::string(), 0);
}

void CloudStorageRequest::OnFailed(System::String*, int32_t code)
{
    RemoteStorage::Complete(static_cast<uint64_t>(request), false, std::string(), code);
}

void CloudStorageRequest::OnFetched(System::String*, System::String* value)
{
    // A null value still counts as a successful fetch and arrives as empty text, so the receiver
    // cannot tell it from a stored empty text.
    RemoteStorage::Complete(static_cast<uint64_t>(request), true, value != nullptr ? Managed::ToUtf8(value) : "", 0);
}

System::String* CloudStorageRequest::Resolve(System::String* key, System::String* first, System::String* second)
{
    if (resolver == nullptr)
        return first;
    // The order must match the resolver's parameters: the key, then the two values in the order
    // the SDK gave them.
    void* args[] = {key, first, second};
    return static_cast<System::String*>(Managed::InvokeDelegate(resolver, args));
}

namespace CloudStorage
{
void Install()
{
    RemoteStorage::SetFactory(&MakeStorageBackend);
}

void Uninstall()
{
    RemoteStorage::SetFactory(nullptr);
}
} // namespace CloudStorage
