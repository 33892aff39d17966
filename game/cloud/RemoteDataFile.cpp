/*
 * Loads one named file's text by way of a table from file name to path, which OnAssetsLoaded reads
 * whether the asset service supplied it or OnAssetsFailed built it for the shipped copy. The
 * constructor either requests at once or subscribes to both login events, and the waiting flag
 * lets the first of them end the wait and start a single request. A read that fails on a
 * downloaded path goes back through OnAssetsFailed, while a failed shipped path ends the load.
 * Files made while the services are offline also sit in a shared list that DeliverDeferred
 * empties.
 */
#include "game/cloud/RemoteDataFile.h"

#include "game/cloud/CloudDelegates.h"
#include "game/cloud/CloudNames.h"
#include "game/cloud/CloudServices.h"
#include "managed/engine/Application.h"
#include "managed/engine/Debug.h"
#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace
{
// Both the code and the text must match, so a service error that merely shares the number is not
// taken for this class's own signal to use the shipped copy. A null message never matches.
bool IsFallback(int32_t error, System::String* message)
{
    return error == CloudNames::kFallbackCode && message != nullptr &&
           Managed::StringEqualsUtf8(message, CloudNames::kFallbackMessage);
}
} // namespace

RemoteDataFile* RemoteDataFile::New(System::String* assetName, System::String* password)
{
    auto* file = Managed::New<RemoteDataFile>();
    file->Ctor(assetName, password);
    return file;
}

// Sets the same two fields as Ctor but subscribes to nothing, so waiting stays false and
// StopWaiting has nothing to undo.
RemoteDataFile* RemoteDataFile::NewIdle(System::String* assetName, System::String* password)
{
    auto* file = Managed::New<RemoteDataFile>();
    file->name = assetName;
    file->reader = EncryptedFileReader::New(password);
    return file;
}

void RemoteDataFile::Ctor(System::String* assetName, System::String* password)
{
    name = assetName;
    reader = EncryptedFileReader::New(password);
    Bml::ServiceIdentity* identity = CloudServices::get_Identity();
    if (identity != nullptr && identity->IsLoggedIn())
    {
        Request(false);
        return;
    }
    // After a failed login no login event may come again: the shipped copy is read from the
    // next pump as well (once the owner has set its callbacks), while the file still waits for
    // a later login.
    if (CloudServices::get_State() == CloudServices::kStateOffline)
    {
        if (s_Deferred == nullptr)
            s_Deferred = System::Collections::Generic::List<RemoteDataFile*>::New();
        s_Deferred->Add(this);
    }
    // The flag and the two subscriptions change together; StopWaiting relies on the flag alone to
    // know whether there are handlers to remove.
    waiting = true;
    CloudServices::LoginSucceeded = static_cast<CloudServicesEvent*>(
        Managed::CombineDelegates(CloudServices::LoginSucceeded, CloudDelegates::Bind<CloudServicesEvent>(this, "OnLoggedIn", 0)));
    CloudServices::LoginFailed = static_cast<CloudLoginFailedEvent*>(Managed::CombineDelegates(
        CloudServices::LoginFailed, CloudDelegates::Bind<CloudLoginFailedEvent>(this, "OnLoginFailed", 2)));
}

// The delegates bound here are new objects, so removal depends on them matching the subscribed
// ones: target, method name and argument count must stay the same as in Ctor.
void RemoteDataFile::StopWaiting()
{
    if (!waiting)
        return;
    waiting = false;
    CloudServices::LoginSucceeded = static_cast<CloudServicesEvent*>(
        Managed::RemoveDelegate(CloudServices::LoginSucceeded, CloudDelegates::Bind<CloudServicesEvent>(this, "OnLoggedIn", 0)));
    CloudServices::LoginFailed = static_cast<CloudLoginFailedEvent*>(Managed::RemoveDelegate(
        CloudServices::LoginFailed, CloudDelegates::Bind<CloudLoginFailedEvent>(this, "OnLoginFailed", 2)));
}

void RemoteDataFile::DeliverDeferred()
{
    if (s_Deferred == nullptr || s_Deferred->get_Count() == 0)
        return;
    auto* files = s_Deferred;
    // The list is detached before the loop, so a file created by a loaded callback goes into a
    // fresh list for the next call. A file closed during the loop is still requested, but its
    // callback is null by then and it delivers nothing.
    s_Deferred = nullptr;
    for (int32_t i = 0; i < files->get_Count(); ++i)
        files->get_Item(i)->Request(true);
}

// A download already in flight is not cancelled; its answer still reaches OnAssetsLoaded, which
// finds no callback to call.
void RemoteDataFile::Close()
{
    if (s_Deferred != nullptr)
        s_Deferred->Remove(this);
    StopWaiting();
    loadedCallback = nullptr;
    secondCallback = nullptr;
}

void RemoteDataFile::ZzFinalize(System::Object* object)
{
    static_cast<RemoteDataFile*>(object)->StopWaiting();
}

void RemoteDataFile::OnLoggedIn()
{
    if (!waiting)
        return;
    StopWaiting();
    Request(false);
}

// This ends the wait for good: a later login starts no download for this file, unlike one made
// after the failure, which keeps its subscriptions.
void RemoteDataFile::OnLoginFailed(int32_t, System::String*)
{
    if (!waiting)
        return;
    StopWaiting();
    Request(true);
}

void RemoteDataFile::Request(bool useLocal)
{
    ready = false;
    if (paths == nullptr)
        paths = TextTable::New();
    else
        paths->Clear();
    if (useLocal)
    {
        // This runs synchronously, so the loaded callback can be called before Request returns.
        OnAssetsFailed(nullptr, nullptr, CloudNames::kFallbackCode, Managed::NewString(CloudNames::kFallbackMessage));
        return;
    }
    Bml::ServiceAssets* assets = CloudServices::get_Assets();
    if (assets == nullptr)
    {
        // No assets service: the shipped copy.
        OnAssetsFailed(nullptr, nullptr, CloudNames::kFallbackCode, Managed::NewString(CloudNames::kFallbackMessage));
        return;
    }
    Bml::StringList* names = Bml::StringList::New();
    // The service is asked for the bare name; the streaming prefix belongs to the shipped path
    // only.
    names->Add(name);
    assets->Load(names, CloudDelegates::Bind<Bml::ServiceAssets_LoadCallback>(this, "OnAssetsLoaded", 1),
                 CloudDelegates::Bind<Bml::ServiceAssets_ErrorCallback>(this, "OnAssetsFailed", 4),
                 CloudDelegates::Bind<Bml::ServiceAssets_ProgressCallback>(this, "OnAssetsProgress", 4));
}

System::String* RemoteDataFile::GetShippedPath()
{
    const std::string folder = Managed::ToUtf8(ZozezEngine::Application::get_streamingAssetsPath());
    // Nothing is put between prefix and name, so any separator there has to be part of the prefix
    // constant.
    return Managed::NewString((folder + "/" + CloudNames::kStreamingPrefix + Managed::ToUtf8(name)).c_str());
}

void RemoteDataFile::OnAssetsFailed(Bml::StringList*, Bml::StringList* failedNames, int32_t error,
                                    System::String* message)
{
    // An ordinary error counts only when its list holds this name: with a null list, or one naming
    // other files, the call returns and nothing is delivered.
    if (!IsFallback(error, message) && (failedNames == nullptr || !failedNames->Contains(name)))
        return;
    Bml::StringDict* shipped = Bml::StringDict::New();
    shipped->set_Item(name, GetShippedPath());
    OnAssetsLoaded(shipped);
}

void RemoteDataFile::OnAssetsProgress(Bml::StringDict*, Bml::StringList*, double, double) {}

void RemoteDataFile::OnAssetsLoaded(Bml::StringDict* loaded)
{
    if (loaded == nullptr)
        return;
    const std::string streaming = Managed::ToUtf8(ZozezEngine::Application::get_streamingAssetsPath());
    auto* keys = loaded->get_Keys();
    for (int32_t i = 0; i < keys->get_Count(); ++i)
    {
        System::String* path = loaded->get_Item(keys->get_Item(i));
        const std::string pathText = path != nullptr ? Managed::ToUtf8(path) : std::string();
        // A digest that matched over ciphertext that does not decrypt raises to the caller.
        System::String* text = reader->ReadText(path);
        // An empty text is treated like a failed read.
        if (text != nullptr && text->Length() > 0)
        {
            // Set before the callback runs, so an owner that checks get_IsReady inside it sees
            // true.
            ready = true;
            if (loadedCallback != nullptr)
            {
                void* args[] = {text};
                Managed::InvokeDelegate(loadedCallback, args);
            }
        }
        else if (pathText.find(streaming) == std::string::npos)
        {
            // Reached only for paths without the streaming folder in them, including a null path,
            // which became an empty text. The nested call reads GetShippedPath's result, which
            // starts with that folder, so a second failure takes the warning branch and the
            // recursion stops after one level.
            OnAssetsFailed(nullptr, nullptr, CloudNames::kFallbackCode,
                           Managed::NewString(CloudNames::kFallbackMessage));
        }
        else
        {
            ZozezEngine::Debug::LogWarning(Managed::NewString(
                ("RemoteDataFile: the shipped copy \"" + pathText + "\" could not be read; nothing is delivered.")
                    .c_str()));
        }
    }
}
