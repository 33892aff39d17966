// Internal calls of ZozezEngine.BitStream (the state packer of the running
// "OnSerializeNetworkView"), ZozezEngine.NetworkView (script calls, observed component,
// synchronisation, view ID, group) and ZozezEngine.Network (server start, connect,
// disconnect, debug level, groups, instantiation and destruction) over the network manager,
// and ZozezEngine.Ping over the manager's ping worker. Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkScripting.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/Ping.h"
#include "Runtime/Network/StatePacker.h"
#include "platform/raknet/BitStream.h"
#include "platform/runtime/ObjectLayout.h"

namespace
{
// The native object a managed BitStream or Ping holds in its first field.
template <class T> T*& NativeHandle(ScriptingObjectPtr object)
{
    ScriptingNullCheck(object);
    return *reinterpret_cast<T**>(reinterpret_cast<uint8_t*>(object) + Managed::kNativeHandleOffset);
}

// The packer behind a script's BitStream; a stream used outside its call raises.
StatePacker& PackerOf(ScriptingObjectPtr stream)
{
    StatePacker* packer = NativeHandle<StatePacker>(stream);
    if (packer == nullptr)
        RaiseNullReferenceException("The BitStream may only be used inside OnSerializeNetworkView.");
    return *packer;
}

NetworkManager& Manager()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        RaiseNullReferenceException("The network manager is not loaded.");
    return *manager;
}

void BitStream_CUSTOM_Serializeb(ScriptingObjectPtr self, int32_t* value)
{
    bool flag = *ScriptingNullCheck(value) != 0;
    PackerOf(self).Serialize(flag);
    *value = flag ? 1 : 0;
}

void BitStream_CUSTOM_Serializei(ScriptingObjectPtr self, int32_t* value)
{
    PackerOf(self).Serialize(*ScriptingNullCheck(value));
}

void BitStream_CUSTOM_Serializef(ScriptingObjectPtr self, float* value, float maxDelta)
{
    PackerOf(self).Serialize(*ScriptingNullCheck(value), maxDelta);
}

void BitStream_CUSTOM_Serializev(ScriptingObjectPtr self, Vector3f* value, float maxDelta)
{
    PackerOf(self).Serialize(*ScriptingNullCheck(value), maxDelta);
}

void BitStream_CUSTOM_Serializeq(ScriptingObjectPtr self, Quaternionf* value, float maxDelta)
{
    PackerOf(self).Serialize(*ScriptingNullCheck(value), maxDelta);
}

int32_t BitStream_Get_Custom_PropIsReading(ScriptingObjectPtr self)
{
    return PackerOf(self).IsReading() ? 1 : 0;
}

int32_t Network_CUSTOM_InitializeServer(int32_t connections, int32_t listenPort, int32_t useNat)
{
    return Manager().InitializeServer(connections, listenPort, useNat != 0);
}

int32_t Network_CUSTOM_Connect(ScriptingStringPtr host, int32_t port, ScriptingStringPtr password)
{
    std::string hostText = MonoStringToCpp(ScriptingNullCheck(host));
    std::string passwordText = MonoStringToCpp(password);
    return Manager().Connect(hostText.c_str(), port, passwordText.c_str());
}

void Network_CUSTOM_Disconnect(int32_t timeout)
{
    Manager().DisconnectPeer(unsigned(timeout < 0 ? 0 : timeout), false);
}

void Network_Set_Custom_PropIncomingPassword(ScriptingStringPtr password)
{
    Manager().SetIncomingPassword(MonoStringToCpp(password));
}

int32_t Network_Get_Custom_PropDebugLevel()
{
    return Manager().GetDebugLevel();
}

void Network_Set_Custom_PropDebugLevel(int32_t level)
{
    Manager().SetDebugLevel(level);
}

int32_t Network_Get_Custom_PropIsServer()
{
    return Manager().IsServer() ? 1 : 0;
}

int32_t Network_Get_Custom_PropIsClient()
{
    return Manager().IsClient() ? 1 : 0;
}

int32_t Network_Get_Custom_PropPlayer()
{
    return Manager().GetPlayerID();
}

int32_t Network_Get_Custom_PropConnectionCount()
{
    return int32_t(Manager().GetPlayerCount());
}

void Network_CUSTOM_SetSendingEnabled(int32_t group, int32_t enabled)
{
    Manager().SetSendingGroupEnabled(group, enabled != 0);
}

void Network_CUSTOM_SetReceivingEnabled(int32_t player, int32_t group, int32_t enabled)
{
    Manager().SetReceivingGroupEnabled(player, group, enabled != 0);
}
NetworkView& ViewSelf(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<NetworkView>(self);
}

void NetworkView_CUSTOM_RPC(ScriptingObjectPtr self, ScriptingStringPtr name, int32_t mode, ScriptingArrayPtr args)
{
    NetworkView& view = ViewSelf(self);
    const std::string method = MonoStringToCpp(ScriptingNullCheck(name));
    RakNet::BitStream parameters;
    std::string error;
    if (!WriteRPCParameters(args, parameters, error))
        RaiseArgumentException("The call '%s' cannot be sent: %s.", method.c_str(), error.c_str());
    view.SendRPC(method.c_str(), parameters, mode);
}

ScriptingObjectPtr NetworkView_Get_Custom_PropObserved(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(ViewSelf(self).GetObserved());
}

void NetworkView_Set_Custom_PropObserved(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    ViewSelf(self).SetObserved(ScriptingObjectToNative<Zozez::Component>(value));
}

int32_t NetworkView_Get_Custom_PropStateSynchronization(ScriptingObjectPtr self)
{
    return ViewSelf(self).GetStateSynchronization();
}

void NetworkView_Set_Custom_PropStateSynchronization(ScriptingObjectPtr self, int32_t value)
{
    ViewSelf(self).SetStateSynchronization(value);
}

void NetworkView_CUSTOM_INTERNAL_get_viewID(ScriptingObjectPtr self, NetworkViewID* value)
{
    *ScriptingNullCheck(value) = ViewSelf(self).GetViewID();
}

void NetworkView_CUSTOM_INTERNAL_set_viewID(ScriptingObjectPtr self, NetworkViewID* value)
{
    ViewSelf(self).SetViewID(*ScriptingNullCheck(value));
}

int32_t NetworkView_Get_Custom_PropGroup(ScriptingObjectPtr self)
{
    return ViewSelf(self).GetGroup();
}

void NetworkView_Set_Custom_PropGroup(ScriptingObjectPtr self, int32_t value)
{
    ViewSelf(self).SetGroup(value);
}

int32_t NetworkView_Get_Custom_PropIsMine(ScriptingObjectPtr self)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr && manager->IsViewIDMine(ViewSelf(self).GetViewID()) ? 1 : 0;
}

ScriptingObjectPtr Network_CUSTOM_INTERNAL_CALL_Instantiate(ScriptingObjectPtr prefab, const Vector3f* position,
                                                           const Quaternionf* rotation, int32_t group)
{
    Object& source = ScriptingObjectToObjectChecked(prefab);
    return ScriptingWrapperFor(Manager().Instantiate(source, *ScriptingNullCheck(position),
                                                     *ScriptingNullCheck(rotation), group));
}

void Network_CUSTOM_INTERNAL_CALL_Destroy(const NetworkViewID* viewID)
{
    NetworkManager& manager = Manager();
    // A client destroys only what it owns; the server may destroy any view.
    if (!manager.IsServer() && !manager.IsViewIDMine(*ScriptingNullCheck(viewID)))
    {
        NetworkError("Couldn't destroy the object of view ID %s: it is not owned here.", viewID->ToString().c_str());
        return;
    }
    manager.DestroyViewObject(*viewID);
}

void Network_CUSTOM_RemoveRPCs(int32_t player)
{
    Manager().RemoveRPCs(player, kUnassignedViewID, 0xFFFFFFFFu);
}

void Network_CUSTOM_INTERNAL_CALL_AllocateViewID(NetworkViewID* value)
{
    *ScriptingNullCheck(value) = Manager().AllocateViewID();
}
::Ping*& PingOf(ScriptingObjectPtr self)
{
    return NativeHandle<::Ping>(self);
}

void Ping_CUSTOM_Ping(ScriptingObjectPtr self, ScriptingStringPtr address)
{
    ::Ping*& slot = PingOf(self);
    NetworkManager& manager = Manager();
    const std::string text = MonoStringToCpp(ScriptingNullCheck(address));
    if (slot != nullptr)
        slot->Destroy();
    slot = new ::Ping(text);
    manager.QueuePing(slot);
}

void Ping_CUSTOM_DestroyPing(ScriptingObjectPtr self)
{
    ::Ping*& slot = PingOf(self);
    if (slot == nullptr)
        return;
    slot->Destroy();
    slot = nullptr;
}

int32_t Ping_Get_Custom_PropIsDone(ScriptingObjectPtr self)
{
    ::Ping* ping = PingOf(self);
    return ping != nullptr && ping->IsDone() ? 1 : 0;
}

int32_t Ping_Get_Custom_PropTime(ScriptingObjectPtr self)
{
    ::Ping* ping = PingOf(self);
    return ping != nullptr ? ping->GetTime() : -1;
}
} // namespace

#define ZZ_NETWORK_INTERNAL_CALLS(X)                                                                                   \
    X("ZozezEngine.BitStream::Serializeb", BitStream_CUSTOM_Serializeb)                                                \
    X("ZozezEngine.BitStream::Serializei", BitStream_CUSTOM_Serializei)                                                \
    X("ZozezEngine.BitStream::Serializef", BitStream_CUSTOM_Serializef)                                                \
    X("ZozezEngine.BitStream::Serializev", BitStream_CUSTOM_Serializev)                                                \
    X("ZozezEngine.BitStream::Serializeq", BitStream_CUSTOM_Serializeq)                                                \
    X("ZozezEngine.BitStream::get_isReading", BitStream_Get_Custom_PropIsReading)                                      \
    X("ZozezEngine.Network::InitializeServer", Network_CUSTOM_InitializeServer)                                        \
    X("ZozezEngine.Network::Connect", Network_CUSTOM_Connect)                                                          \
    X("ZozezEngine.Network::Disconnect", Network_CUSTOM_Disconnect)                                                    \
    X("ZozezEngine.Network::set_incomingPassword", Network_Set_Custom_PropIncomingPassword)                            \
    X("ZozezEngine.Network::get_debugLevel", Network_Get_Custom_PropDebugLevel)                                        \
    X("ZozezEngine.Network::set_debugLevel", Network_Set_Custom_PropDebugLevel)                                        \
    X("ZozezEngine.Network::get_isServer", Network_Get_Custom_PropIsServer)                                            \
    X("ZozezEngine.Network::get_isClient", Network_Get_Custom_PropIsClient)                                            \
    X("ZozezEngine.Network::get_player", Network_Get_Custom_PropPlayer)                                                \
    X("ZozezEngine.Network::get_connectionCount", Network_Get_Custom_PropConnectionCount)                              \
    X("ZozezEngine.Network::SetSendingEnabled", Network_CUSTOM_SetSendingEnabled)                                      \
    X("ZozezEngine.Network::SetReceivingEnabled", Network_CUSTOM_SetReceivingEnabled)                                  \
    X("ZozezEngine.Network::INTERNAL_CALL_Instantiate", Network_CUSTOM_INTERNAL_CALL_Instantiate)                      \
    X("ZozezEngine.Network::INTERNAL_CALL_Destroy", Network_CUSTOM_INTERNAL_CALL_Destroy)                              \
    X("ZozezEngine.Network::RemoveRPCs", Network_CUSTOM_RemoveRPCs)                                                    \
    X("ZozezEngine.Network::INTERNAL_CALL_AllocateViewID", Network_CUSTOM_INTERNAL_CALL_AllocateViewID)                \
    X("ZozezEngine.NetworkView::RPC", NetworkView_CUSTOM_RPC)                                                          \
    X("ZozezEngine.NetworkView::get_observed", NetworkView_Get_Custom_PropObserved)                                    \
    X("ZozezEngine.NetworkView::set_observed", NetworkView_Set_Custom_PropObserved)                                    \
    X("ZozezEngine.NetworkView::get_stateSynchronization", NetworkView_Get_Custom_PropStateSynchronization)            \
    X("ZozezEngine.NetworkView::set_stateSynchronization", NetworkView_Set_Custom_PropStateSynchronization)            \
    X("ZozezEngine.NetworkView::INTERNAL_get_viewID", NetworkView_CUSTOM_INTERNAL_get_viewID)                          \
    X("ZozezEngine.NetworkView::INTERNAL_set_viewID", NetworkView_CUSTOM_INTERNAL_set_viewID)                          \
    X("ZozezEngine.NetworkView::get_group", NetworkView_Get_Custom_PropGroup)                                          \
    X("ZozezEngine.NetworkView::set_group", NetworkView_Set_Custom_PropGroup)                                          \
    X("ZozezEngine.NetworkView::get_isMine", NetworkView_Get_Custom_PropIsMine)                                        \
    X("ZozezEngine.Ping::.ctor", Ping_CUSTOM_Ping)                                                                     \
    X("ZozezEngine.Ping::DestroyPing", Ping_CUSTOM_DestroyPing)                                                        \
    X("ZozezEngine.Ping::get_isDone", Ping_Get_Custom_PropIsDone)                                                      \
    X("ZozezEngine.Ping::get_time", Ping_Get_Custom_PropTime)
ZZ_INTERNAL_CALL_AREA(Network, ZZ_NETWORK_INTERNAL_CALLS)
