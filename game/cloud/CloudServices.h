#pragma once
// CloudServices: the game's single owner of the cloud SDK, a scene-persistent singleton of
// the first scene. Its awake initialises the SDK, builds the service manager from the
// game's settings and the player's cloud options, keeps every service it asks for in a
// static field, binds the ads' callbacks, makes the video channel with its sounds, starts
// the ad placements, raises Initialized and
// then logs in once. All state is static; the component only carries the engine's messages
// (awake, update, pause, destroy) into it. Every SDK callback reaches the game from inside
// Bml.Cloud.Update, which the update calls each frame. Main thread only.

#include "bindings/BmlProxies.h"
#include "game/core/Singleton.h"
// Complete for the static fields' registration.
#include "managed/engine/AudioClip.h"
#include "managed/engine/AudioSource.h"
#include "platform/runtime/Dictionary.h"

#include <cstdint>

// void (): the identity logged in.
class CloudServicesEvent : public System::MulticastDelegate
{
    ZZ_CLASS_EX(CloudServicesEvent, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};
// void (string reason): the login failed (the level's wait).
class CloudServicesReasonEvent : public System::MulticastDelegate
{
    ZZ_CLASS_EX(CloudServicesReasonEvent, System::MulticastDelegate,
                Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};
// void (bool ready): the start-up completed.
class CloudInitializedEvent : public System::MulticastDelegate
{
    ZZ_CLASS_EX(CloudInitializedEvent, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};
// void (int code, string message): a login failed.
class CloudLoginFailedEvent : public System::MulticastDelegate
{
    ZZ_CLASS_EX(CloudLoginFailedEvent, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};
// void (string placement, int state): an ad placement's state changed.
class CloudAdStateEvent : public System::MulticastDelegate
{
    ZZ_CLASS_EX(CloudAdStateEvent, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};
// void (string placement, int result, string text): a placement reported a reward result.
class CloudAdRewardEvent : public System::MulticastDelegate
{
    ZZ_CLASS_EX(CloudAdRewardEvent, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// void (int result): the video channel finished a load request (Bml.Channel's load results:
// 0 shown, 1 cancelled while loading, 2 redirected, 3 failed or disabled, 4 closed by the user).
class CloudChannelLoadedEvent : public System::MulticastDelegate
{
    ZZ_CLASS_EX(CloudChannelLoadedEvent, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// The game data's client parameters: six client identifiers and six secrets, by row (1 to 3)
// and column (A, B) as [1A, 1B, 2A, 2B, 3A, 3B], and the two keys that pick column A.
// Never logged or shown.
class CloudServicesSettings : public System::Object
{
    ZZ_CLASS_EX(CloudServicesSettings, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(Managed::Array<System::String*>*, clientIds);
    ZZ_FIELD(Managed::Array<System::String*>*, clientSecrets);
    ZZ_FIELD(Managed::Array<System::String*>*, selectionKeys);
};

class CloudServices : public Singleton<CloudServices>
{
    ZZ_CLASS(CloudServices, Singleton<CloudServices>);

public:
    // The login as the level's waits see it (named in CloudNames::kServicesStateNames);
    // StateChanged also tells (CloudNames::kServicesBlockingState, 0) when a login that was
    // asked is answered, fails or is given up.
    enum State : int32_t
    {
        kStateNotStarted = 0,
        kStateLoggingIn = 1,
        kStateOnline = 2,
        kStateOffline = 3,
    };
    using SoundTable = System::Collections::Generic::Dictionary<System::String*, ZozezEngine::AudioClip*>;
    using TextDictionary = System::Collections::Generic::Dictionary<System::String*, System::String*>;

    // Scene data.
    ZZ_FIELD(CloudServicesSettings*, settings);
    // Set on a duplicate that destroys itself: its destroy leaves the SDK and events alone.
    ZZ_FIELD(bool, duplicate);

    ZZ_STATIC_FIELD(bool, ready);
    ZZ_STATIC_FIELD(bool, quitting);
    // The server address the service manager was given ("" for none).
    ZZ_STATIC_FIELD(System::String*, serverAddress);
    ZZ_STATIC_FIELD(CloudServicesSettings*, s_Settings);
    ZZ_STATIC_FIELD(Bml::ServiceManager*, serviceManager);
    ZZ_STATIC_FIELD(Bml::ServiceAds*, ads);
    ZZ_STATIC_FIELD(Bml::ServiceIdentity*, identity);
    ZZ_STATIC_FIELD(Bml::ServicePayment*, payment);
    ZZ_STATIC_FIELD(Bml::ServiceAssets*, assets);
    ZZ_STATIC_FIELD(Bml::ServiceAnalytics*, analytics);
    ZZ_STATIC_FIELD(Bml::ServiceTime*, time);
    ZZ_STATIC_FIELD(Bml::ServiceAppTrack*, appTrack);
    ZZ_STATIC_FIELD(Bml::ServiceStorage*, storage);
    ZZ_STATIC_FIELD(Bml::TestDevice*, testDevice);
    ZZ_STATIC_FIELD(System::String*, testDeviceName);
    ZZ_STATIC_FIELD(Bml::Channel*, channel);
    ZZ_STATIC_FIELD(ZozezEngine::AudioSource*, audioSource);
    ZZ_STATIC_FIELD(SoundTable*, channelSounds);
    ZZ_STATIC_FIELD(System::String*, soundPathPrefix);
    ZZ_STATIC_FIELD(CloudInitializedEvent*, Initialized);
    ZZ_STATIC_FIELD(CloudServicesEvent*, LoginSucceeded);
    ZZ_STATIC_FIELD(CloudLoginFailedEvent*, LoginFailed);
    ZZ_STATIC_FIELD(CloudAdStateEvent*, StateChanged);
    ZZ_STATIC_FIELD(CloudAdRewardEvent*, RewardReceived);
    ZZ_STATIC_FIELD(CloudChannelLoadedEvent*, ChannelLoaded);
    ZZ_STATIC_FIELD(Bml::ServiceIdentity_LoginCallback*, loginSucceededHandler);
    ZZ_STATIC_FIELD(Bml::ServiceIdentity_ErrorCallback*, loginFailedHandler);
    // The login the SDK is working on: asked and not answered yet; when it was asked (the
    // player's clock); whether the level's view gave up waiting for it.
    ZZ_STATIC_FIELD(bool, loginInFlight);
    ZZ_STATIC_FIELD(float, loginAskedAt);
    ZZ_STATIC_FIELD(bool, loginGivenUp);
    // The level's view of the login: its state and its two events.
    ZZ_STATIC_FIELD(int32_t, s_State);
    ZZ_STATIC_FIELD(CloudServicesEvent*, s_LoggedIn);
    ZZ_STATIC_FIELD(CloudServicesReasonEvent*, s_WentOffline);

    void Awake();
    ZZ_METHOD(Awake);
    void Update();
    ZZ_METHOD(Update);
    void OnApplicationPause(bool paused);
    ZZ_METHOD(OnApplicationPause);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    // The application quits: the destroy that follows leaves the SDK running (see Shutdown).
    void OnApplicationQuit();
    ZZ_METHOD(OnApplicationQuit);

    // The singleton is alive and the start-up completed.
    static bool get_IsReady();
    ZZ_METHOD(get_IsReady);
    static int32_t get_State() { return s_State; }
    ZZ_METHOD(get_State);
    // Null before the start-up.
    static Bml::ServiceManager* get_ServiceManager() { return serviceManager; }
    ZZ_METHOD(get_ServiceManager);
    static Bml::ServiceAds* get_Ads() { return ads; }
    ZZ_METHOD(get_Ads);
    static Bml::ServiceIdentity* get_Identity() { return identity; }
    ZZ_METHOD(get_Identity);
    // Null until InitializePayment.
    static Bml::ServicePayment* get_Payment() { return payment; }
    ZZ_METHOD(get_Payment);
    static Bml::ServiceAssets* get_Assets() { return assets; }
    ZZ_METHOD(get_Assets);
    static Bml::ServiceStorage* get_Storage() { return storage; }
    ZZ_METHOD(get_Storage);
    static Bml::ServiceTime* get_Time() { return time; }
    ZZ_METHOD(get_Time);
    static Bml::TestDevice* get_TestDevice() { return testDevice; }
    ZZ_METHOD(get_TestDevice);
    // The empty text until the start-up reads the SDK's name.
    static System::String* get_TestDeviceName();
    ZZ_METHOD(get_TestDeviceName);
    static Bml::Channel* get_Channel() { return channel; }
    ZZ_METHOD(get_Channel);
    // The SDK's first built-in server address.
    static System::String* get_ServerUrl();
    ZZ_METHOD(get_ServerUrl);

    // Pauses the SDK and drops the subscribers of every event; the services and ready stay.
    // While the application quits the SDK is not paused: its background save would run on
    // its workers while the engine tears its allocators down at exit.
    static void Shutdown();
    ZZ_METHOD(Shutdown);
    // Logs the identity in (method 0); without an identity LoginFailed (-1, message). The
    // level's view (get_State, WentOffline) stops waiting for a login the SDK has not answered
    // within kLoginPatienceSeconds and goes offline; LoginFailed and LoginSucceeded still come
    // with the SDK's answer. Every call asks the SDK, also while an earlier login is
    // unanswered; the level's view waits anew from the latest.
    static void Login();
    ZZ_METHOD(Login);
    // The level's view stops waiting for the login the SDK is working on (a level paused for
    // it plays on): offline at once, WentOffline with kLoginUnansweredMessage, while the login
    // goes on. False, and nothing changes, when no login is in flight.
    static bool StopWaitingForLogin();
    // Asks the manager for the payment service and starts it; -101 before the start-up,
    // else the SDK's result (0: started).
    static int32_t InitializePayment(System::String* provider, System::String* configuration,
                                     Bml::ServicePayment_SuccessCallback* onSuccess,
                                     Bml::ServicePayment_ErrorCallback* onError,
                                     Bml::ServicePayment_PurchaseStatusCallback* onStatus);
    ZZ_METHOD(InitializePayment);
    // Opens the video channel at the group; its result comes through ChannelLoaded. Before
    // the start-up (no channel) it logs a warning and does nothing.
    static void LoadChannel(System::String* groupId);
    ZZ_METHOD(LoadChannel);
    // Loads the start-up's channel with params, its result raised as ChannelLoaded, and
    // disposes params.
    static void LoadChannelWith(Bml::Channel_Params* params);
    // Null gives null; otherwise a copy in the source's enumeration order.
    static Bml::StringDict* ToStringDict(TextDictionary* values);
    ZZ_METHOD(ToStringDict);
    static TextDictionary* ToDictionary(Bml::StringDict* values);
    ZZ_METHOD(ToDictionary);

    // SDK callbacks; not called by game code.
    static void OnAdStateChanged(System::String* placement, int32_t state);
    ZZ_METHOD(OnAdStateChanged);
    static void OnAdReward(System::String* placement, int32_t result, System::String* text);
    ZZ_METHOD(OnAdReward);
    // Channel sounds by action: 0 load, 1 play once, 2 unload.
    static void OnChannelAudioAction(int32_t action, System::String* path, System::String* name);
    ZZ_METHOD(OnChannelAudioAction);
    static void OnChannelLoaded(int32_t result);
    ZZ_METHOD(OnChannelLoaded);
    static void OnLoginSucceeded();
    ZZ_METHOD(OnLoginSucceeded);
    static void OnLoginFailed(int32_t code, System::String* message);
    ZZ_METHOD(OnLoginFailed);

    // The video channel the start-up made (get_Channel); null before it.
    static Bml::Channel* get_VideoChannel() { return channel; }
    ZZ_METHOD(get_VideoChannel);
    // Opens the channel's view for the placement (its entry point); its results arrive as
    // ChannelLoaded, which the screens know as the channel's state. False without a channel.
    static bool OpenVideoChannel(System::String* placement);
    ZZ_METHOD(OpenVideoChannel);
    static void add_VideoChannelState(CloudChannelLoadedEvent* handler) { add_ChannelLoaded(handler); }
    ZZ_METHOD(add_VideoChannelState);
    static void remove_VideoChannelState(CloudChannelLoadedEvent* handler) { remove_ChannelLoaded(handler); }
    ZZ_METHOD(remove_VideoChannelState);

    // The level's waits combine into these: the first is LoginSucceeded's twin, the second
    // hears a failed login with its reason.
    static void add_LoggedIn(CloudServicesEvent* handler);
    ZZ_METHOD(add_LoggedIn);
    static void remove_LoggedIn(CloudServicesEvent* handler);
    ZZ_METHOD(remove_LoggedIn);
    static void add_WentOffline(CloudServicesReasonEvent* handler);
    ZZ_METHOD(add_WentOffline);
    static void remove_WentOffline(CloudServicesReasonEvent* handler);
    ZZ_METHOD(remove_WentOffline);
    static void add_StateChanged(CloudAdStateEvent* handler);
    ZZ_METHOD(add_StateChanged);
    static void remove_StateChanged(CloudAdStateEvent* handler);
    ZZ_METHOD(remove_StateChanged);
    static void add_RewardReceived(CloudAdRewardEvent* handler);
    ZZ_METHOD(add_RewardReceived);
    static void remove_RewardReceived(CloudAdRewardEvent* handler);
    ZZ_METHOD(remove_RewardReceived);
    static void add_ChannelLoaded(CloudChannelLoadedEvent* handler);
    ZZ_METHOD(add_ChannelLoaded);
    static void remove_ChannelLoaded(CloudChannelLoadedEvent* handler);
    ZZ_METHOD(remove_ChannelLoaded);

    // The ad placements' start, filled in by the library above this one (null: none).
    using PlacementStarter = void (*)();
    static void SetPlacementStarter(PlacementStarter starter);

private:
    // The class initialiser's values, set at the first use of any of them: the empty test
    // device name and the channel sounds' resource prefix.
    static void InitializeClass();
    static void ClearEvents();
    // The level's WentOffline with the login's failure as its reason.
    static void RaiseWentOffline(System::String* message);
    // StateChanged (kServicesBlockingState, 0): the services no longer hold the game.
    static void RaiseBlockingStateLeft();
};
