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

class StorageBackend final : public RemoteStorage::Backend
{
public:
    explicit StorageBackend(Bml::ServiceStorage* storage) : m_Storage(storage) {}

    void Store(const std::string& key, const std::string& value, uint64_t request) override
    {
        CloudStorageRequest* answer = NewRequest(request);
        m_Storage->Set(StorageText(key), StorageText(value), CloudDelegates::Bind<Bml::ServiceStorage_SetCallback>(answer, "OnStored", 1),
                       CloudDelegates::Bind<Bml::ServiceStorage_SetErrorCallback>(answer, "OnFailed", 2),
                       CloudDelegates::Bind<Bml::ServiceStorage_ResolveConflictCallback>(answer, "Resolve", 3));
    }
    void Fetch(const std::string& key, uint64_t request) override
    {
        CloudStorageRequest* answer = NewRequest(request);
        m_Storage->Get(StorageText(key), CloudDelegates::Bind<Bml::ServiceStorage_GetCallback>(answer, "OnFetched", 2),
                       CloudDelegates::Bind<Bml::ServiceStorage_ErrorCallback>(answer, "OnFailed", 2));
    }

private:
    static CloudStorageRequest* NewRequest(uint64_t request)
    {
        auto* answer = Managed::New<CloudStorageRequest>();
        answer->request = static_cast<int64_t>(request);
        return answer;
    }
    // A service proxy stays alive for the process (CloudServices keeps it).
    Bml::ServiceStorage* m_Storage;
};

std::unique_ptr<RemoteStorage::Backend> MakeStorageBackend()
{
    Bml::ServiceStorage* storage = CloudServices::get_Storage();
    if (storage == nullptr)
        return nullptr;
    return std::make_unique<StorageBackend>(storage);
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
    RemoteStorage::Complete(static_cast<uint64_t>(request), true, value != nullptr ? Managed::ToUtf8(value) : "", 0);
}

System::String* CloudStorageRequest::Resolve(System::String*, System::String* first, System::String*)
{
    return first;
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
