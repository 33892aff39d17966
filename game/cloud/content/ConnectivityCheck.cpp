/*
 * Turns two questions, whether the server answers and whether the services are logged in, into one
 * result for a panel. Start asks OnlineCheck; OnReachability then finishes at once or listens for
 * the login events, and Finish reports the result. Answers that arrive when state is no longer
 * kChecking are dropped, so a cancelled check stays silent.
 */
#include "game/cloud/content/ConnectivityCheck.h"

#include "game/cloud/CloudDelegates.h"
#include "game/cloud/CloudServices.h"

namespace
{
OnlineCheckCallback* Answer(ConnectivityCheck* check, const char* method)
{
    return CloudDelegates::Bind<OnlineCheckCallback>(check, method, 1);
}

CloudServicesEvent* LoggedIn(ConnectivityCheck* check)
{
    return CloudDelegates::Bind<CloudServicesEvent>(check, "OnLoggedIn", 0);
}

CloudLoginFailedEvent* LoginFailed(ConnectivityCheck* check)
{
    return CloudDelegates::Bind<CloudLoginFailedEvent>(check, "OnLoginFailed", 2);
}

// Logged in: the services answered the last login.
bool ServicesReachable()
{
    return CloudServices::get_IsReady() && CloudServices::get_State() == CloudServices::kStateOnline;
}
} // namespace

ConnectivityCheck* ConnectivityCheck::New()
{
    return Managed::New<ConnectivityCheck>();
}

void ConnectivityCheck::Enter(int32_t next, PanelCallback* callback)
{
    state = next;
    // state changes before the callback runs, so the callback reads the new one; after Dispose
    // nothing is called.
    if (!disposed)
        CloudDelegates::Raise(callback, nullptr);
}

void ConnectivityCheck::StopListening()
{
    OnlineCheck::RemoveCallback(Answer(this, "OnReachability"));
    OnlineCheck::RemoveCallback(Answer(this, "OnOnline"));
    CloudServices::LoginSucceeded =
        static_cast<CloudServicesEvent*>(Managed::RemoveDelegate(CloudServices::LoginSucceeded, LoggedIn(this)));
    CloudServices::LoginFailed =
        static_cast<CloudLoginFailedEvent*>(Managed::RemoveDelegate(CloudServices::LoginFailed, LoginFailed(this)));
}

void ConnectivityCheck::Finish(bool connected)
{
    // Listening ends first, so a callback that starts a new check does not have its listeners
    // removed afterwards.
    StopListening();
    Enter(connected ? kConnected : kOffline, connected ? onConnected : onOffline);
    // Passing state back keeps whatever the first callback may have set, such as kChecking after a
    // restart.
    Enter(state, onDone);
}

void ConnectivityCheck::Start()
{
    if (disposed)
        return;
    Enter(kChecking, onChecking);
    OnlineCheck::Start(Answer(this, "OnReachability"));
}

void ConnectivityCheck::Retry()
{
    if (disposed)
        return;
    if (ServicesReachable())
    {
        StopListening();
        // This shortcut calls onConnected alone, without onChecking or onDone.
        Enter(kConnected, onConnected);
        return;
    }
    Start();
}

void ConnectivityCheck::OnlineStep()
{
    if (!disposed)
        OnlineCheck::Start(Answer(this, "OnOnline"));
}

void ConnectivityCheck::Cancel()
{
    StopListening();
    if (state != kCancelled)
        Enter(kCancelled, onReset);
}

void ConnectivityCheck::Dispose()
{
    StopListening();
    disposed = true;
    onChecking = onConnected = onOffline = onReset = onDone = nullptr;
}

void ConnectivityCheck::OnReachability(bool online)
{
    if (disposed || state != kChecking)
        return;
    if (!online || !CloudServices::get_IsReady())
    {
        Finish(false);
        return;
    }
    if (ServicesReachable())
    {
        Finish(true);
        return;
    }
    // The host answers, the services have not logged in: their answer to a login decides.
    StopListening();
    // The listeners were removed just above, so they are never added twice, and they are in place
    // before Login can answer.
    CloudServices::LoginSucceeded =
        static_cast<CloudServicesEvent*>(Managed::CombineDelegates(CloudServices::LoginSucceeded, LoggedIn(this)));
    CloudServices::LoginFailed =
        static_cast<CloudLoginFailedEvent*>(Managed::CombineDelegates(CloudServices::LoginFailed, LoginFailed(this)));
    // A login already running is not asked for again; its events decide.
    if (CloudServices::get_State() != CloudServices::kStateLoggingIn)
        CloudServices::Login();
}

void ConnectivityCheck::OnLoggedIn()
{
    if (!disposed && state == kChecking)
        Finish(true);
}

void ConnectivityCheck::OnLoginFailed(int32_t, System::String*)
{
    if (!disposed && state == kChecking)
        Finish(false);
}

// The answer itself is ignored: the step reports that it ended and leaves state as it was.
void ConnectivityCheck::OnOnline(bool)
{
    if (!disposed)
        Enter(state, onDone);
}
