// The SDK's managed calls under the names the game's callers give them: each one is the
// call it forwards to, with that call's checks and its pending-exception test.

#include "bindings/managed/BmlModule.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/GCHandle.h"

#include <map>

namespace Bml
{
System::String* Cloud::get_ProductionServer()
{
    return GetServerUrl();
}

void Analytics::LogEvent(System::String* name, StringDict* parameters)
{
    Log(name, parameters);
}

void Analytics::LogEvent(System::String* name)
{
    Log(name);
}

// The service takes the first handler of a name and ignores an empty name, so the answer is
// whether a name was given; a null name is refused as AddPlacement refuses it.
bool Ads::SetPlacementHandler(System::String* name, ByteListCallback* handler)
{
    AddPlacement(name, handler);
    return Managed::GetStringLength(name) > 0;
}

namespace
{
// The action listener of one proxy: the proxy (weak, so a proxy made later at the same
// address is told apart) and its current listener (strong; 0 for none).
struct StateListener
{
    Managed::GCHandle proxy = 0;
    Managed::GCHandle listener = 0;
};

std::map<const Ads*, StateListener>& StateListeners()
{
    static auto* listeners = new std::map<const Ads*, StateListener>();
    return *listeners;
}
} // namespace

// The service keeps a list of action handlers and lets none go, so the proxy gives it one
// handler of its own, on the first listener, and that handler asks for the listener set last.
void Ads::AddStateListener(ServiceAds_OpenLinkCallback* listener)
{
    std::map<const Ads*, StateListener>& listeners = StateListeners();
    auto found = listeners.find(this);
    if (found != listeners.end() && Managed::GetGCHandleTarget(found->second.proxy) != this)
    {
        Managed::FreeGCHandle(found->second.proxy);
        Managed::FreeGCHandle(found->second.listener);
        listeners.erase(found);
        found = listeners.end();
    }
    if (found == listeners.end())
    {
        if (listener == nullptr)
            return;
        AddOpenLinkCallback(static_cast<ServiceAds_OpenLinkCallback*>(
            Managed::CreateDelegate(Managed::ClassOf<ServiceAds_OpenLinkCallback>(), this,
                                    Managed::FindMethod(Managed::ClassOf<Ads>(), "RouteStateAction", 3, 0))));
        Bml::SWIGPendingException::ThrowIfPending();
        found = listeners.emplace(this, StateListener{Managed::NewGCHandle(this, Managed::GCHandleKind::Weak), 0}).first;
    }
    Managed::FreeGCHandle(found->second.listener);
    found->second.listener = Managed::NewGCHandle(listener);
}

bool Ads::RouteStateAction(Ads* self, System::String* placement, System::String* action)
{
    const std::map<const Ads*, StateListener>& listeners = StateListeners();
    const auto found = listeners.find(self);
    if (found == listeners.end())
        return false;
    auto* listener = static_cast<ServiceAds_OpenLinkCallback*>(Managed::GetGCHandleTarget(found->second.listener));
    return listener != nullptr && ServiceAds::InvokeOpenLink(listener, placement, action);
}

void Channel::CloseView()
{
    if (IsChannelViewOpen())
        CloseChannelView();
}

// The flow's six dispatchers under the names of the hooks they serve.
void Flow::SwigDirectorCallResponseCallback(int64_t handle, int64_t response)
{
    SwigDirectorJoined(handle, response);
}

void Flow::SwigDirectorCallConnectionStateCallback(int64_t handle, int32_t state)
{
    SwigDirectorConnectionStateChanged(handle, state);
}

void Flow::SwigDirectorCallCreateResponseCallback(int64_t handle, int64_t response, System::String* flowId)
{
    SwigDirectorCreated(handle, response, flowId);
}

void Flow::SwigDirectorCallDataCallback(int64_t handle, int64_t data)
{
    SwigDirectorDataReceived(handle, data);
}

void Flow::SwigDirectorCallParticipantCallback(int64_t handle, int64_t participant)
{
    SwigDirectorParticipantChanged(handle, participant);
}

void Flow::SwigDirectorCallBoolCallback(int64_t handle, uint32_t value)
{
    SwigDirectorFlagReported(handle, value);
}

void SetDefaultPaths(System::String* publisherName, System::String* productName)
{
    Cloud::Initialize(publisherName, productName);
}

void InstallConsoleLogger()
{
    Cloud::EnableStdoutLogging();
}

void Suspend()
{
    Cloud::OnPause();
}

void Resume()
{
    Cloud::OnResume();
}

} // namespace Bml
