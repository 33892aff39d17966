#pragma once
// CloudServices: the game's entry to the cloud services, over the interim cloud client
// (CloudClient). Its awake takes the client's address from the player's -cloud option
// (unless a test configured the client first) and installs the remote value service's
// storage back end; its start logs the identity in, or with no address reports the
// services offline at once. The identity's login raises LoggedIn, a failed login or no
// address raises WentOffline (with the reason). Every answer of the client is queued and
// handed to the scripts by this behaviour's update, so callbacks run on the main thread
// inside the player loop, never inside the request. Survives scene loads. Main thread.

#include "game/cloud/Bml.h"
#include "game/core/Singleton.h"

#include <cstdint>

namespace Cloud
{
struct ClientOptions;
}

// void (): the identity logged in.
class CloudServicesEvent : public System::MulticastDelegate
{
    ZZ_CLASS_EX(CloudServicesEvent, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};
// void (string reason): the services are offline.
class CloudServicesReasonEvent : public System::MulticastDelegate
{
    ZZ_CLASS_EX(CloudServicesReasonEvent, System::MulticastDelegate,
                Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// One asset load until its callbacks have run.
class AssetLoadCall : public System::Object
{
    ZZ_CLASS(AssetLoadCall, System::Object);

public:
    ZZ_FIELD(Bml::AssetsLoadCallback*, onLoad);
    ZZ_FIELD(Bml::AssetsErrorCallback*, onError);
    ZZ_FIELD(Bml::AssetsProgressCallback*, onProgress);
};

class CloudServices : public Singleton<CloudServices>
{
    ZZ_CLASS(CloudServices, Singleton<CloudServices>);

public:
    enum State : int32_t
    {
        kStateNotStarted = 0,
        kStateLoggingIn = 1,
        kStateOnline = 2,
        kStateOffline = 3,
    };
    using CallTable = System::Collections::Generic::Dictionary<int64_t, AssetLoadCall*>;

    ZZ_STATIC_FIELD(Bml::Identity*, s_Identity);
    ZZ_STATIC_FIELD(Bml::Assets*, s_Assets);
    ZZ_STATIC_FIELD(CloudServicesEvent*, s_LoggedIn);
    ZZ_STATIC_FIELD(CloudServicesReasonEvent*, s_WentOffline);
    ZZ_STATIC_FIELD(CallTable*, s_AssetCalls);
    ZZ_STATIC_FIELD(int32_t, s_State);

    void Awake();
    ZZ_METHOD(Awake);
    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);

    // The singleton exists and knows whether the services are online or offline.
    static bool get_IsReady();
    ZZ_METHOD(get_IsReady);
    static int32_t get_State() { return s_State; }
    ZZ_METHOD(get_State);
    // Null before the awake.
    static Bml::Identity* get_Identity() { return s_Identity; }
    ZZ_METHOD(get_Identity);
    static Bml::Assets* get_Assets() { return s_Assets; }
    ZZ_METHOD(get_Assets);

    static void add_LoggedIn(CloudServicesEvent* handler);
    ZZ_METHOD(add_LoggedIn);
    static void remove_LoggedIn(CloudServicesEvent* handler);
    ZZ_METHOD(remove_LoggedIn);
    static void add_WentOffline(CloudServicesReasonEvent* handler);
    ZZ_METHOD(add_WentOffline);
    static void remove_WentOffline(CloudServicesReasonEvent* handler);
    ZZ_METHOD(remove_WentOffline);

    // Hands every queued answer to its callbacks; the update calls it each frame.
    static void DeliverPending();
    ZZ_METHOD(DeliverPending);

    // For Bml: the client's identity state and the asset service's load.
    static bool IsIdentityLoggedIn();
    static void StartAssetLoad(Bml::StringList* names, Bml::AssetsLoadCallback* onLoad, Bml::AssetsErrorCallback* onError,
                               Bml::AssetsProgressCallback* onProgress);

    // Configures the client in place of the command line (tests, tools); the next awake
    // keeps it. Reset forgets it, the state, the events' handlers and every queued answer.
    static void ConfigureClient(const Cloud::ClientOptions& options);
    static void Reset();
};
