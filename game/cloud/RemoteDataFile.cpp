#include "game/cloud/RemoteDataFile.h"

#include "game/cloud/CloudNames.h"
#include "game/cloud/CloudServices.h"
#include "managed/engine/Application.h"
#include "managed/engine/Debug.h"
#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace
{
template <class D> D* Handler(RemoteDataFile* target, const char* method, int arguments)
{
    return static_cast<D*>(Managed::CreateDelegate(
        Managed::ClassOf<D>(), target, Managed::FindMethod(Managed::ClassOf<RemoteDataFile>(), method, arguments, 0)));
}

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

void RemoteDataFile::Ctor(System::String* assetName, System::String* password)
{
    name = assetName;
    reader = EncryptedFileReader::New(password);
    Bml::Identity* identity = CloudServices::get_Identity();
    // Offline services fail the request at once, through the pump, which takes the shipped
    // copy after the owner has set its callbacks.
    if ((identity != nullptr && identity->isLoggedIn()) || CloudServices::get_State() == CloudServices::kStateOffline)
    {
        Request(false);
        return;
    }
    waiting = true;
    CloudServices::add_LoggedIn(Handler<CloudServicesEvent>(this, "OnLoggedIn", 0));
    CloudServices::add_WentOffline(Handler<CloudServicesReasonEvent>(this, "OnWentOffline", 1));
}

void RemoteDataFile::StopWaiting()
{
    if (!waiting)
        return;
    waiting = false;
    CloudServices::remove_LoggedIn(Handler<CloudServicesEvent>(this, "OnLoggedIn", 0));
    CloudServices::remove_WentOffline(Handler<CloudServicesReasonEvent>(this, "OnWentOffline", 1));
}

void RemoteDataFile::Close()
{
    StopWaiting();
    loadedCallback = nullptr;
    secondCallback = nullptr;
}

void RemoteDataFile::OnLoggedIn()
{
    if (!waiting)
        return;
    StopWaiting();
    Request(false);
}

void RemoteDataFile::OnWentOffline(System::String*)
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
        OnAssetsFailed(nullptr, CloudNames::kFallbackCode, Managed::NewString(CloudNames::kFallbackMessage));
        return;
    }
    Bml::StringList* names = Bml::StringList::New();
    names->Add(name);
    Bml::Assets* assets = CloudServices::get_Assets();
    if (assets == nullptr)
        Managed::RaiseNullReference();
    assets->Load(names, Handler<Bml::AssetsLoadCallback>(this, "OnAssetsLoaded", 1),
                 Handler<Bml::AssetsErrorCallback>(this, "OnAssetsFailed", 3),
                 Handler<Bml::AssetsProgressCallback>(this, "OnAssetsProgress", 2));
}

System::String* RemoteDataFile::GetShippedPath()
{
    const std::string folder = Managed::ToUtf8(ZozezEngine::Application::get_streamingAssetsPath());
    return Managed::NewString((folder + "/" + CloudNames::kStreamingPrefix + Managed::ToUtf8(name)).c_str());
}

void RemoteDataFile::OnAssetsFailed(Bml::StringList* failedNames, int32_t error, System::String* message)
{
    if (!IsFallback(error, message) && (failedNames == nullptr || !failedNames->Contains(name)))
        return;
    Bml::StringDict* shipped = Bml::StringDict::New();
    shipped->set_Item(name, GetShippedPath());
    OnAssetsLoaded(shipped);
}

void RemoteDataFile::OnAssetsProgress(System::String*, float) {}

void RemoteDataFile::OnAssetsLoaded(Bml::StringDict* loaded)
{
    if (loaded == nullptr)
        return;
    const std::string streaming = Managed::ToUtf8(ZozezEngine::Application::get_streamingAssetsPath());
    Bml::StringList* keys = loaded->get_Keys();
    for (int32_t i = 0; i < keys->get_Count(); ++i)
    {
        System::String* path = loaded->get_Item(keys->get_Item(i));
        const std::string pathText = path != nullptr ? Managed::ToUtf8(path) : std::string();
        System::String* text = nullptr;
        try
        {
            text = reader->ReadText(path);
        }
        catch (const Managed::ManagedException& failure)
        {
            // A digest that matched over ciphertext that does not decrypt: a bad file.
            System::String* why = Managed::GetExceptionMessage(failure.Object());
            ZozezEngine::Debug::LogWarning(Managed::NewString(
                ("RemoteDataFile: \"" + pathText + "\" does not decrypt (" +
                 (why != nullptr ? Managed::ToUtf8(why) : std::string("unknown error")) + ")")
                    .c_str()));
            text = nullptr;
        }
        if (text != nullptr && text->Length() > 0)
        {
            ready = true;
            if (loadedCallback != nullptr)
            {
                void* args[] = {text};
                Managed::InvokeDelegate(loadedCallback, args);
            }
        }
        else if (pathText.find(streaming) == std::string::npos)
        {
            OnAssetsFailed(nullptr, CloudNames::kFallbackCode, Managed::NewString(CloudNames::kFallbackMessage));
        }
        else
        {
            ZozezEngine::Debug::LogWarning(Managed::NewString(
                ("RemoteDataFile: the shipped copy \"" + pathText + "\" could not be read; nothing is delivered.")
                    .c_str()));
        }
    }
}
