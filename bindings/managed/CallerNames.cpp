// The SDK's managed calls under the names the game's callers give them: each one is the
// call it forwards to, with that call's checks and its pending-exception test.

#include "bindings/managed/BmlModule.h"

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

// The service keeps every action listener it is given; none adds nothing.
void Ads::AddStateListener(ServiceAds_OpenLinkCallback* listener)
{
    if (listener != nullptr)
        AddOpenLinkCallback(listener);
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
