#include "game/cloud/CloudServices.h"

#include "bindings/managed/BmlModule.h"
#include "game/cloud/CloudDelegates.h"
#include "game/cloud/CloudNames.h"
#include "game/cloud/CloudOptions.h"
#include "game/cloud/RemoteDataFile.h"
#include "game/cloud/RemoteValueRequest.h"
#include "game/hud/PlatformInfo.h"
#include "game/services/GameSettings.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Debug.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Time.h"
#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

#include <set>
#include <string>

namespace
{
template <class T> T* Required(T* service, const char* what)
{
    if (service == nullptr)
        Managed::RaiseStandard(Managed::StandardException::InvalidOperation,
                               (std::string("CloudServices: the SDK gave no ") + what + " service").c_str());
    return service;
}

GameSettings* Settings()
{
    GameSettings* settings = GameSettings::get_Instance();
    return ZozezEngine::IsAlive(settings) ? settings : nullptr;
}

bool Equal(System::String* text, System::String* other)
{
    return text != nullptr && other != nullptr && Managed::StringEquals(text, other);
}

// The configured text at the settings' row and column (0 to 5), or the empty text.
System::String* SelectParameter(Managed::Array<System::String*>* values)
{
    GameSettings* settings = Settings();
    System::String* key = settings != nullptr ? settings->get_TextOptionD() : nullptr;
    bool columnA = false;
    CloudServicesSettings* configured = CloudServices::s_Settings;
    if (configured != nullptr && configured->selectionKeys != nullptr)
        for (int32_t i = 0; i < configured->selectionKeys->Length(); ++i)
            columnA = columnA || Equal(key, configured->selectionKeys->Data()[i]);
    int32_t row = 2;
    if (settings != nullptr && settings->IsTextOptionA())
        row = 0;
    else
    {
        const int32_t variant = BuildVariant::get_Current();
        const bool distribution = variant != 1 && variant != 5 && settings != nullptr && settings->get_FlagH();
        if (distribution)
            row = 1;
    }
    const int32_t index = row * 2 + (columnA ? 0 : 1);
    if (values == nullptr || index >= values->Length() || values->Data()[index] == nullptr)
        return Managed::NewString("");
    return values->Data()[index];
}

// The client identifier and secret the settings select (made anew at each call).
System::String* SelectClientId()
{
    CloudServicesSettings* configured = CloudServices::s_Settings;
    return SelectParameter(configured != nullptr ? configured->clientIds : nullptr);
}

System::String* SelectClientSecret()
{
    CloudServicesSettings* configured = CloudServices::s_Settings;
    return SelectParameter(configured != nullptr ? configured->clientSecrets : nullptr);
}

CloudServices::PlacementStarter& Starter()
{
    static CloudServices::PlacementStarter starter = nullptr;
    return starter;
}

System::String* TextOrEmpty(System::String* text)
{
    return text != nullptr ? text : Managed::NewString("");
}

// The -cloud address the player was given ("" without one: the login is meant to fail
// then, quietly), and the login failures already told, by their code and text.
std::string& CommandLineAddress()
{
    static std::string address;
    return address;
}
std::set<std::string>& ToldLoginFailures()
{
    static std::set<std::string> told;
    return told;
}
} // namespace

void CloudServices::InitializeClass()
{
    if (soundPathPrefix != nullptr)
        return;
    soundPathPrefix = Managed::NewString(CloudNames::kChannelSoundPrefix);
    testDeviceName = Managed::NewString("");
}

void CloudServices::Awake()
{
    InitializeClass();
    if (get_IsInstantiated() || ready)
    {
        duplicate = true;
        ZozezEngine::Object::Destroy(get_gameObject());
        return;
    }
    Singleton<CloudServices>::Awake();
    if (settings != nullptr)
        s_Settings = settings;

    Cloud::CloudOptions options;
    std::string optionError;
    if (!Cloud::ReadCommandLine(options, optionError))
    {
        ZozezEngine::Debug::LogError(Managed::NewString(("CloudServices: " + optionError + "; no server address.").c_str()));
        options = Cloud::CloudOptions();
    }
    Cloud::ApplyOptions(options);
    CommandLineAddress() = options.serverURL;

    Bml::BmlModule::EnsureInitialized();
    Bml::Cloud::Initialize(Managed::NewString(CloudNames::kPublisherName), Managed::NewString(CloudNames::kProductName));
    Bml::Cloud::DisableStdoutLogging();
    Bml::Cloud::SetNetworkTimeout(CloudNames::kNetworkTimeoutMilliseconds);

    GameSettings* gameSettings = Settings();
    Bml::ServiceManager_Params* params = Bml::ServiceManager_Params::New();
    params->set_ClientId(SelectClientId());
    params->set_ClientSecret(!options.clientSecret.empty() ? Managed::NewString(options.clientSecret.c_str())
                                                           : SelectClientSecret());
    params->set_ClientVersion(TextOrEmpty(gameSettings != nullptr ? gameSettings->get_TextOptionB() : nullptr));
    // The player's -cloud address stands in for the SDK's built-in one.
    serverAddress = TextOrEmpty(!options.serverURL.empty() ? Managed::NewString(options.serverURL.c_str())
                                                           : Bml::Cloud::GetServerUrl());
    params->set_ServerUrl(serverAddress);
    params->set_DistributionChannel(TextOrEmpty(gameSettings != nullptr ? gameSettings->get_TextOptionA() : nullptr));
    serviceManager = Bml::ServiceManager::New(params);

    analytics = serviceManager->GetAnalytics();
    ads = Required(serviceManager->GetAds(), "ads");
    identity = Required(serviceManager->GetIdentity(), "identity");
    assets = serviceManager->GetAssets();
    time = serviceManager->GetTime();
    storage = serviceManager->GetStorage();

    if (gameSettings != nullptr && gameSettings->get_FlagC())
    {
        testDevice = Bml::TestDevice::New(identity);
        testDeviceName = TextOrEmpty(Bml::TestDevice::GetDeviceName());
    }

    ads->SetStateChangedCallback(CloudDelegates::Bind<Bml::ServiceAds_StateChangedCallback, CloudServices>(nullptr, "OnAdStateChanged", 2));
    ads->SetRewardResultCallback(CloudDelegates::Bind<Bml::ServiceAds_RewardResultCallback, CloudServices>(nullptr, "OnAdReward", 3));

    Bml::AppTrack_Params* trackParams = Bml::AppTrack_Params::New();
    trackParams->set_Sdk(Managed::NewString(CloudNames::kAppTrackSdk));
    trackParams->set_AppId(Managed::NewString(CloudNames::kAppTrackAppId));
    trackParams->set_PublisherId(Managed::NewString(CloudNames::kAppTrackPublisherId));
    appTrack = serviceManager->GetAppTrack(trackParams);

    channel = Bml::Channel::New(identity, SelectClientId());
    audioSource = Managed::As<ZozezEngine::AudioSource>(get_gameObject()->AddComponent(Managed::NewString("AudioSource")));
    channel->SetAudioActionCallback(
        CloudDelegates::Bind<Bml::Channel_AudioActionCallback, CloudServices>(nullptr, "OnChannelAudioAction", 3));
    channelSounds = SoundTable::New();

    if (Starter() != nullptr)
        Starter()();

    ready = true;
    Bml::Cloud::OnResume();
    bool readyValue = ready;
    void* args[] = {&readyValue};
    CloudDelegates::Raise(Initialized, args);
    // Nothing else logs in, yet purchases and the catalog wait for a login.
    Login();
}

void CloudServices::Update()
{
    RemoteDataFile::DeliverDeferred();
    if (ready)
        Bml::Cloud::Update();
    // A server that accepts the connection and never answers must not hold the game: it
    // plays on offline, while the login goes on and may still bring the services online.
    if (ZozezEngine::Time::get_realtimeSinceStartup() - loginAskedAt >= CloudNames::kLoginPatienceSeconds)
        StopWaitingForLogin();
}

bool CloudServices::StopWaitingForLogin()
{
    if (s_State != kStateLoggingIn || !loginInFlight)
        return false;
    s_State = kStateOffline;
    loginGivenUp = true;
    RaiseWentOffline(Managed::NewString(CloudNames::kLoginUnansweredMessage));
    RaiseBlockingStateLeft();
    return true;
}

void CloudServices::OnApplicationPause(bool paused)
{
    if (paused)
        Bml::Cloud::OnPause();
    else
        Bml::Cloud::OnResume();
}

void CloudServices::OnDestroy()
{
    if (duplicate)
        return;
    if (instance == this)
        instance = nullptr;
    Shutdown();
}

void CloudServices::OnApplicationQuit()
{
    quitting = true;
}

bool CloudServices::get_IsReady()
{
    return get_IsInstantiated() && ready;
}

System::String* CloudServices::get_TestDeviceName()
{
    InitializeClass();
    return testDeviceName;
}

System::String* CloudServices::get_ServerUrl()
{
    return Bml::Cloud::GetServerUrl();
}

void CloudServices::Shutdown()
{
    if (ready && !quitting)
        Bml::Cloud::OnPause();
    ClearEvents();
}

void CloudServices::ClearEvents()
{
    Initialized = nullptr;
    LoginSucceeded = nullptr;
    LoginFailed = nullptr;
    StateChanged = nullptr;
    RewardReceived = nullptr;
    ChannelLoaded = nullptr;
    s_LoggedIn = nullptr;
    s_WentOffline = nullptr;
}

void CloudServices::Login()
{
    loginGivenUp = false;
    if (identity == nullptr)
    {
        const bool wasBlocking = s_State == kStateLoggingIn;
        s_State = kStateOffline;
        OnLoginFailed(-1, Managed::NewString(CloudNames::kNoIdentityMessage));
        if (wasBlocking)
            RaiseBlockingStateLeft();
        return;
    }
    if (loginSucceededHandler == nullptr)
        loginSucceededHandler = CloudDelegates::Bind<Bml::ServiceIdentity_LoginCallback, CloudServices>(nullptr, "OnLoginSucceeded", 0);
    if (loginFailedHandler == nullptr)
        loginFailedHandler = CloudDelegates::Bind<Bml::ServiceIdentity_ErrorCallback, CloudServices>(nullptr, "OnLoginFailed", 2);
    s_State = kStateLoggingIn;
    loginAskedAt = ZozezEngine::Time::get_realtimeSinceStartup();
    loginInFlight = true;
    // Method 0 is no social network: the account's session login.
    identity->Login(Bml::Identity_LoginMethod{0}, loginSucceededHandler, loginFailedHandler);
}

int32_t CloudServices::InitializePayment(System::String* provider, System::String* configuration,
                                         Bml::ServicePayment_SuccessCallback* onSuccess,
                                         Bml::ServicePayment_ErrorCallback* onError,
                                         Bml::ServicePayment_PurchaseStatusCallback* onStatus)
{
    if (serviceManager == nullptr)
        return CloudNames::kNoCloudServices;
    payment = serviceManager->GetPayment(provider, configuration);
    if (payment == nullptr)
        return CloudNames::kNoCloudServices;
    return payment->Initialize(onSuccess, onError, onStatus);
}

void CloudServices::LoadChannel(System::String* groupId)
{
    if (channel == nullptr)
    {
        ZozezEngine::Debug::LogWarning(Managed::NewString("CloudServices: the video channel opens after the start-up."));
        return;
    }
    Bml::Channel_Params* params = Bml::Channel_Params::New();
    params->set_GroupId(groupId);
    LoadChannelWith(params);
}

void CloudServices::LoadChannelWith(Bml::Channel_Params* params)
{
    channel->Load(params, CloudDelegates::Bind<Bml::Channel_LoadCallback, CloudServices>(nullptr, "OnChannelLoaded", 1));
    params->Dispose();
}

Bml::StringDict* CloudServices::ToStringDict(TextDictionary* values)
{
    if (values == nullptr)
        return nullptr;
    Bml::StringDict* result = Bml::StringDict::New();
    values->ForEach([result](System::String* key, System::String* value) { result->set_Item(key, value); });
    return result;
}

CloudServices::TextDictionary* CloudServices::ToDictionary(Bml::StringDict* values)
{
    if (values == nullptr)
        return nullptr;
    TextDictionary* result = TextDictionary::New();
    auto* keys = values->get_Keys();
    for (int32_t i = 0; i < keys->get_Count(); ++i)
    {
        System::String* key = keys->get_Item(i);
        result->set_Item(key, values->get_Item(key));
    }
    return result;
}

void CloudServices::OnAdStateChanged(System::String* placement, int32_t state)
{
    void* args[] = {placement, &state};
    CloudDelegates::Raise(StateChanged, args);
}

void CloudServices::OnAdReward(System::String* placement, int32_t result, System::String* text)
{
    void* args[] = {placement, &result, text};
    CloudDelegates::Raise(RewardReceived, args);
}

void CloudServices::OnChannelAudioAction(int32_t action, System::String*, System::String* name)
{
    InitializeClass();
    if (name == nullptr || channelSounds == nullptr)
        return;
    switch (action)
    {
    case 0:
    {
        const std::string path = Managed::ToUtf8(soundPathPrefix) + Managed::ToUtf8(name);
        auto* clip = Managed::As<ZozezEngine::AudioClip>(ZozezEngine::Resources::Load(
            Managed::NewString(path.c_str()), ZozezEngine::TypeOf<ZozezEngine::AudioClip>()));
        if (ZozezEngine::IsAlive(clip))
            channelSounds->set_Item(name, clip);
        break;
    }
    case 1:
    {
        ZozezEngine::AudioClip* clip = nullptr;
        if (channelSounds->TryGetValue(name, clip) && ZozezEngine::IsAlive(audioSource))
            audioSource->PlayOneShot(clip);
        break;
    }
    case 2:
        channelSounds->Remove(name);
        break;
    default:
        break;
    }
}

void CloudServices::OnChannelLoaded(int32_t result)
{
    void* args[] = {&result};
    CloudDelegates::Raise(ChannelLoaded, args);
}

void CloudServices::OnLoginSucceeded()
{
    loginInFlight = false;
    const bool wasBlocking = s_State == kStateLoggingIn;
    s_State = kStateOnline;
    CloudDelegates::Raise(LoginSucceeded, nullptr);
    CloudDelegates::Raise(s_LoggedIn, nullptr);
    if (wasBlocking)
        RaiseBlockingStateLeft();
}

void CloudServices::OnLoginFailed(int32_t code, System::String* message)
{
    loginInFlight = false;
    const bool wasBlocking = s_State == kStateLoggingIn;
    s_State = kStateOffline;
    // The server that was asked for did not let the player in: said once per kind of failure.
    const std::string failure = std::to_string(code) + ": " + Managed::ToUtf8(TextOrEmpty(message));
    if (!CommandLineAddress().empty() && ToldLoginFailures().insert(failure).second)
        ZozezEngine::Debug::LogWarning(Managed::NewString(
            ("CloudServices: the login at " + CommandLineAddress() + " failed (" + failure + "); the game plays offline.")
                .c_str()));
    void* args[] = {&code, message};
    CloudDelegates::Raise(LoginFailed, args);
    // The level stopped waiting for this login already and was told so then.
    if (!loginGivenUp)
        RaiseWentOffline(message);
    if (wasBlocking)
        RaiseBlockingStateLeft();
}

void CloudServices::RaiseBlockingStateLeft()
{
    System::String* name = Managed::NewString(CloudNames::kServicesBlockingState);
    int32_t holds = 0;
    void* args[] = {name, &holds};
    CloudDelegates::Raise(StateChanged, args);
}

void CloudServices::RaiseWentOffline(System::String* message)
{
    void* reason[] = {
        Managed::NewString((std::string(CloudNames::kLoginFailedReason) + Managed::ToUtf8(TextOrEmpty(message))).c_str())};
    CloudDelegates::Raise(s_WentOffline, reason);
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

void CloudServices::add_StateChanged(CloudAdStateEvent* handler)
{
    StateChanged = static_cast<CloudAdStateEvent*>(Managed::CombineDelegates(StateChanged, handler));
}

void CloudServices::remove_StateChanged(CloudAdStateEvent* handler)
{
    StateChanged = static_cast<CloudAdStateEvent*>(Managed::RemoveDelegate(StateChanged, handler));
}

void CloudServices::add_RewardReceived(CloudAdRewardEvent* handler)
{
    RewardReceived = static_cast<CloudAdRewardEvent*>(Managed::CombineDelegates(RewardReceived, handler));
}

void CloudServices::remove_RewardReceived(CloudAdRewardEvent* handler)
{
    RewardReceived = static_cast<CloudAdRewardEvent*>(Managed::RemoveDelegate(RewardReceived, handler));
}

void CloudServices::add_ChannelLoaded(CloudChannelLoadedEvent* handler)
{
    ChannelLoaded = static_cast<CloudChannelLoadedEvent*>(Managed::CombineDelegates(ChannelLoaded, handler));
}

void CloudServices::remove_ChannelLoaded(CloudChannelLoadedEvent* handler)
{
    ChannelLoaded = static_cast<CloudChannelLoadedEvent*>(Managed::RemoveDelegate(ChannelLoaded, handler));
}

void CloudServices::SetPlacementStarter(PlacementStarter starter)
{
    Starter() = starter;
}
