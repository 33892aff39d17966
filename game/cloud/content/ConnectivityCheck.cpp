#include "game/cloud/content/ConnectivityCheck.h"

#include "game/cloud/CloudDelegates.h"
#include "game/cloud/CloudServices.h"

namespace
{
OnlineCheckCallback* Answer(ConnectivityCheck* check, const char* method)
{
    return CloudDelegates::Bind<OnlineCheckCallback>(check, method, 1);
}
} // namespace

ConnectivityCheck* ConnectivityCheck::New()
{
    return Managed::New<ConnectivityCheck>();
}

void ConnectivityCheck::Enter(int32_t next, PanelCallback* callback)
{
    state = next;
    if (!disposed)
        CloudDelegates::Raise(callback, nullptr);
}

void ConnectivityCheck::StopListening()
{
    OnlineCheck::RemoveCallback(Answer(this, "OnReachability"));
    OnlineCheck::RemoveCallback(Answer(this, "OnOnline"));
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
    if (CloudServices::get_IsReady())
    {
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
    if (online)
        Enter(kConnected, onConnected);
    else
        Enter(kOffline, onOffline);
    Enter(state, onDone);
}

void ConnectivityCheck::OnOnline(bool)
{
    if (!disposed)
        Enter(state, onDone);
}
