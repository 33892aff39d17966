#include "game/cloud/CloudServices.h"

#include "game/cloud/CloudClient.h"
#include "game/cloud/CloudNames.h"
#include "game/services/RemoteValueRequest.h"
#include "managed/engine/Application.h"
#include "managed/engine/Debug.h"
#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Strings.h"

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Plain data only: the callbacks stay in the managed call table.
struct PendingLoad
{
    size_t remaining = 0;
    std::vector<std::pair<std::string, std::string>> loaded;
    std::vector<std::string> failed;
    std::vector<std::string> ended;
    int error = 0;
    std::string message;
};

struct ServicesSlot
{
    bool configured = false;
    uint64_t generation = 1;
    bool loginDone = false;
    Cloud::CallResult loginResult;
    std::map<int64_t, PendingLoad> loads;
    std::deque<int64_t> ready;
    int64_t nextLoad = 1;
};

ServicesSlot& Slot()
{
    static ServicesSlot slot;
    return slot;
}

System::String* Text(const std::string& text)
{
    return Managed::NewString(text.c_str(), text.size());
}

// A callback's exception is logged; it never reaches the pump.
void InvokeSafely(System::Delegate* callback, void** args)
{
    if (callback == nullptr)
        return;
    try
    {
        Managed::InvokeDelegate(callback, args);
    }
    catch (const Managed::ManagedException& error)
    {
        ZozezEngine::Debug::LogException(static_cast<System::Exception*>(error.Object()));
    }
}

class CloudStorageBackend final : public RemoteStorage::Backend
{
public:
    void Store(const std::string& key, const std::string& value, uint64_t request) override
    {
        Cloud::CloudClient::Shared().StoreValue(key, value, [request](const Cloud::CallResult& result)
                                                { RemoteStorage::Complete(request, result.ok, std::string(), result.error); });
    }
    void Fetch(const std::string& key, uint64_t request) override
    {
        Cloud::CloudClient::Shared().FetchValue(key, [request](const Cloud::CallResult& result)
                                                { RemoteStorage::Complete(request, result.ok, result.text, result.error); });
    }
};

std::unique_ptr<RemoteStorage::Backend> MakeCloudStorage()
{
    return std::make_unique<CloudStorageBackend>();
}

CloudServices::CallTable* AssetCalls()
{
    if (CloudServices::s_AssetCalls == nullptr)
        CloudServices::s_AssetCalls = CloudServices::CallTable::New();
    return CloudServices::s_AssetCalls;
}

void RaiseWentOffline(const char* reason)
{
    CloudServices::s_State = CloudServices::kStateOffline;
    void* args[] = {Managed::NewString(reason)};
    InvokeSafely(CloudServices::s_WentOffline, args);
}
} // namespace

void CloudServices::ConfigureClient(const Cloud::ClientOptions& options)
{
    Cloud::CloudClient::Shared().Configure(options);
    Slot().configured = true;
}

void CloudServices::Reset()
{
    ServicesSlot& slot = Slot();
    const uint64_t generation = slot.generation + 1;
    slot = ServicesSlot();
    slot.generation = generation;
    Cloud::CloudClient::Shared().Configure(Cloud::ClientOptions());
    s_AssetCalls = nullptr;
    s_LoggedIn = nullptr;
    s_WentOffline = nullptr;
    s_State = kStateNotStarted;
}

void CloudServices::Awake()
{
    Singleton<CloudServices>::Awake();
    if (s_Identity == nullptr)
        s_Identity = Managed::New<Bml::Identity>();
    if (s_Assets == nullptr)
        s_Assets = Managed::New<Bml::Assets>();
    ServicesSlot& slot = Slot();
    if (!slot.configured)
    {
        Cloud::ClientOptions options;
        std::string error;
        if (!Cloud::CloudClient::ReadCommandLine(options, error))
        {
            ZozezEngine::Debug::LogError(Text("CloudServices: " + error + "; the services stay offline."));
            options = Cloud::ClientOptions();
        }
        Cloud::CloudClient::Shared().Configure(options);
        slot.configured = true;
    }
    Cloud::CloudClient& client = Cloud::CloudClient::Shared();
    if (client.GetOptions().assetFolder.empty())
    {
        Cloud::ClientOptions options = client.GetOptions();
        options.assetFolder =
            Managed::ToUtf8(ZozezEngine::Application::get_persistentDataPath()) + CloudNames::kAssetCacheFolder;
        client.Configure(options);
    }
    RemoteStorage::SetFactory(&MakeCloudStorage);
    s_State = kStateNotStarted;
}

void CloudServices::Start()
{
    Cloud::CloudClient& client = Cloud::CloudClient::Shared();
    if (!client.HasAddress())
    {
        RaiseWentOffline("no services address");
        return;
    }
    s_State = kStateLoggingIn;
    const uint64_t generation = Slot().generation;
    client.LogIn(
        [generation](const Cloud::CallResult& result)
        {
            ServicesSlot& slot = Slot();
            if (slot.generation != generation)
                return;
            slot.loginDone = true;
            slot.loginResult = result;
        });
}

void CloudServices::Update()
{
    DeliverPending();
}

void CloudServices::OnDestroy()
{
    if (instance == this)
        instance = nullptr;
}

bool CloudServices::get_IsReady()
{
    return get_IsInstantiated() && (s_State == kStateOnline || s_State == kStateOffline);
}

bool CloudServices::IsIdentityLoggedIn()
{
    return Cloud::CloudClient::Shared().IsLoggedIn();
}

void CloudServices::add_LoggedIn(CloudServicesEvent* handler)
{
    s_LoggedIn = static_cast<CloudServicesEvent*>(Managed::CombineDelegates(s_LoggedIn, handler));
}

void CloudServices::remove_LoggedIn(CloudServicesEvent* handler)
{
    s_LoggedIn = static_cast<CloudServicesEvent*>(Managed::RemoveDelegate(s_LoggedIn, handler));
}

void CloudServices::add_WentOffline(CloudServicesReasonEvent* handler)
{
    s_WentOffline = static_cast<CloudServicesReasonEvent*>(Managed::CombineDelegates(s_WentOffline, handler));
}

void CloudServices::remove_WentOffline(CloudServicesReasonEvent* handler)
{
    s_WentOffline = static_cast<CloudServicesReasonEvent*>(Managed::RemoveDelegate(s_WentOffline, handler));
}

void CloudServices::StartAssetLoad(Bml::StringList* names, Bml::AssetsLoadCallback* onLoad,
                                   Bml::AssetsErrorCallback* onError, Bml::AssetsProgressCallback* onProgress)
{
    ServicesSlot& slot = Slot();
    const int64_t id = slot.nextLoad++;
    auto* call = Managed::New<AssetLoadCall>();
    call->onLoad = onLoad;
    call->onError = onError;
    call->onProgress = onProgress;
    AssetCalls()->set_Item(id, call);
    std::vector<std::string> wanted;
    for (int32_t i = 0; i < names->get_Count(); ++i)
        wanted.push_back(names->get_Item(i) != nullptr ? Managed::ToUtf8(names->get_Item(i)) : std::string());
    slot.loads[id].remaining = wanted.size();
    if (wanted.empty())
    {
        slot.ready.push_back(id);
        return;
    }
    const uint64_t generation = slot.generation;
    for (const std::string& name : wanted)
        Cloud::CloudClient::Shared().LoadAsset(
            name,
            [generation, id, name](const Cloud::CallResult& result)
            {
                ServicesSlot& current = Slot();
                auto found = current.loads.find(id);
                if (current.generation != generation || found == current.loads.end())
                    return;
                PendingLoad& load = found->second;
                load.ended.push_back(name);
                if (result.ok)
                    load.loaded.emplace_back(name, result.text);
                else
                {
                    load.failed.push_back(name);
                    load.error = result.error;
                    load.message = result.text;
                }
                if (--load.remaining == 0)
                    current.ready.push_back(id);
            });
}

void CloudServices::DeliverPending()
{
    ServicesSlot& slot = Slot();
    if (slot.loginDone)
    {
        slot.loginDone = false;
        if (slot.loginResult.ok)
        {
            s_State = kStateOnline;
            InvokeSafely(s_LoggedIn, nullptr);
        }
        else
            RaiseWentOffline(("login failed: " + slot.loginResult.text).c_str());
    }
    // Only the loads that ended before this call: a callback's own load waits a frame.
    for (size_t count = slot.ready.size(); count > 0 && !slot.ready.empty(); --count)
    {
        const int64_t id = slot.ready.front();
        slot.ready.pop_front();
        auto found = slot.loads.find(id);
        if (found == slot.loads.end())
            continue;
        PendingLoad load = std::move(found->second);
        slot.loads.erase(found);
        AssetLoadCall* call = nullptr;
        if (!AssetCalls()->TryGetValue(id, call))
            continue;
        AssetCalls()->Remove(id);
        for (const std::string& name : load.ended)
        {
            float progress = 1.0F;
            void* args[] = {Text(name), &progress};
            InvokeSafely(call->onProgress, args);
        }
        if (!load.loaded.empty())
        {
            Bml::StringDict* paths = Bml::StringDict::New();
            for (const auto& [name, path] : load.loaded)
                paths->set_Item(Text(name), Text(path));
            void* args[] = {paths};
            InvokeSafely(call->onLoad, args);
        }
        if (!load.failed.empty())
        {
            Bml::StringList* failed = Bml::StringList::New();
            for (const std::string& name : load.failed)
                failed->Add(Text(name));
            void* args[] = {failed, &load.error, Text(load.message)};
            InvokeSafely(call->onError, args);
        }
    }
}
