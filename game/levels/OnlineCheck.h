#pragma once
// OnlineCheck: can the cloud services be reached right now? The host of the configured cloud
// address is looked up once on a resolver thread, then pinged with a 5 s time-out of real
// time; every waiting callback hears the result, and a check started at most 10 s ago
// answers a request at once. Without an address the answer is false at once, with no
// traffic; a failed lookup answers the waiting callbacks with false. The status handler
// hears only changes of the result. A persistent singleton: Start makes one when no scene
// placed it. Main thread; the resolver thread hands its address and running flag over
// through the native record's atomics.

#include "game/core/Singleton.h"
#include "platform/runtime/Enumerator.h"

#include <string>

namespace ZozezEngine
{
class Ping;
}

// void (bool online): the answer to one request.
class OnlineCheckCallback : public System::MulticastDelegate
{
    ZZ_CLASS_EX(OnlineCheckCallback, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// void (bool online): the new result after a change.
class OnlineStatusHandler : public System::MulticastDelegate
{
    ZZ_CLASS_EX(OnlineStatusHandler, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

class OnlineCheck : public Singleton<OnlineCheck>
{
    ZZ_CLASS(OnlineCheck, Singleton<OnlineCheck>);

public:
    static constexpr float kPingTimeoutSeconds = 5.0F;
    static constexpr float kResultSeconds = 10.0F;

    ZZ_FIELD_FLAGS(OnlineStatusHandler*, statusHandler, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(OnlineCheckCallback*, pendingCallbacks,
                   Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD(bool, periodic);
    ZZ_FIELD_FLAGS(System::String*, resolvedAddress, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(System::String*, hostName, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, checkRunning, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, online, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, checkRequested, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    // Real time since start-up at the last check started by a request or the periodic path.
    ZZ_FIELD_FLAGS(float, lastCheckTime, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    // The resolver's hand-over record (native, shared with the resolver thread).
    ZZ_PRIVATE_FIELD(void*, m_Resolution);

    void Awake();
    ZZ_METHOD(Awake);
    void Update();
    ZZ_METHOD(Update);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    // The engine's focus message: gaining focus asks for a check.
    void OnApplicationFocus(bool focused) { OnAppStateChanged(focused); }
    ZZ_METHOD(OnApplicationFocus);
    void OnAppStateChanged(bool active);
    ZZ_METHOD(OnAppStateChanged);

    // Asks for the availability; the callback hears it once (null callbacks are ignored).
    void RequestCheck(OnlineCheckCallback* callback);
    ZZ_METHOD(RequestCheck);
    // RequestCheck on the singleton, made on a persistent object when there is none.
    static void Start(OnlineCheckCallback* callback);
    ZZ_METHOD(Start);
    // The callback (same target and method) is not called; nothing when it is not waiting.
    static void RemoveCallback(OnlineCheckCallback* callback);
    ZZ_METHOD(RemoveCallback);

    bool get_IsOnline() { return online; }
    ZZ_METHOD(get_IsOnline);
    bool get_IsResolved();
    ZZ_METHOD(get_IsResolved);
    // Forgets a running check and the result; the next request pings again.
    void ResetState();
    ZZ_METHOD(ResetState);

    // The host that is looked up: the address's host, or the text up to a port or path.
    static std::string HostOf(const std::string& address);

private:
    bool ResolverRunning();
    void StartResolver();
    // The resolver thread's step: looks the host up and hands the first IPv4 address, or the
    // failure, to the resolution record, then lets go of the record.
    static void ResolveHost(void* resolution, const std::string& host);
    void RefreshHostName();
    void Finish(bool success);
    Managed::Enumerator PingCheck(float timeout);
};
