#pragma once
// ConnectivityCheck: one panel's check whether the online services can be used. It reports
// through five callbacks: checking (the reachability step runs), connected, offline, reset
// (cancelled) and done (a check finished). The reachability step asks the online check
// (OnlineCheck: the cloud host answers its ping) and then the services themselves: connected
// once they have logged in; a login that failed earlier is asked for again and the check
// reports by its answer, one still running is waited for; without started services it is
// offline. Retry goes straight to connected when the services are ready and logged in, else
// runs the step again; OnlineStep runs the online check once more and reports done; Cancel
// stops listening and reports reset once; Dispose forgets the callbacks. Main thread.

#include "game/levels/OnlineCheck.h"
#include "game/hud/HudDelegates.h"

class ConnectivityCheck : public System::Object
{
    ZZ_CLASS(ConnectivityCheck, System::Object);
    ZZ_IMPLEMENTS(System::IDisposable);

public:
    enum State : int32_t
    {
        kIdle = 0,
        kChecking = 1,
        kConnected = 2,
        kOffline = 3,
        kCancelled = 4,
    };

    ZZ_FIELD(PanelCallback*, onChecking);
    ZZ_FIELD(PanelCallback*, onConnected);
    ZZ_FIELD(PanelCallback*, onOffline);
    ZZ_FIELD(PanelCallback*, onReset);
    ZZ_FIELD(PanelCallback*, onDone);
    ZZ_FIELD(int32_t, state);
    ZZ_FIELD(bool, disposed);

    static ConnectivityCheck* New();

    void Start();
    ZZ_METHOD(Start);
    void Retry();
    ZZ_METHOD(Retry);
    void OnlineStep();
    ZZ_METHOD(OnlineStep);
    void Cancel();
    ZZ_METHOD(Cancel);
    void Dispose();
    ZZ_METHOD(Dispose);

    // OnlineCheck's answers to the reachability step and to the online step.
    void OnReachability(bool online);
    ZZ_METHOD(OnReachability);
    void OnOnline(bool online);
    ZZ_METHOD(OnOnline);
    // The services' login events while the step waits for a login.
    void OnLoggedIn();
    ZZ_METHOD(OnLoggedIn);
    void OnLoginFailed(int32_t code, System::String* message);
    ZZ_METHOD(OnLoginFailed);

private:
    void Enter(int32_t next, PanelCallback* callback);
    // Ends the reachability step: connected or offline, then done.
    void Finish(bool connected);
    void StopListening();
};
