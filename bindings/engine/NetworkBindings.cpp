// Internal calls of ZozezEngine.BitStream (the state packer of the running
// "OnSerializeNetworkView") and ZozezEngine.Network (server start, connect, disconnect,
// debug level and groups) over the network manager. Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/StatePacker.h"
#include "platform/runtime/ObjectLayout.h"

namespace
{
// The packer behind a script's BitStream; a stream used outside its call raises.
StatePacker& PackerOf(ScriptingObjectPtr stream)
{
    ScriptingNullCheck(stream);
    void* packer = *reinterpret_cast<void**>(reinterpret_cast<uint8_t*>(stream) + Managed::kNativeHandleOffset);
    if (packer == nullptr)
        RaiseNullReferenceException("The BitStream may only be used inside OnSerializeNetworkView.");
    return *static_cast<StatePacker*>(packer);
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
    X("ZozezEngine.Network::SetReceivingEnabled", Network_CUSTOM_SetReceivingEnabled)
ZZ_INTERNAL_CALL_AREA(Network, ZZ_NETWORK_INTERNAL_CALLS)
