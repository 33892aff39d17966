/*
 * Connects script networking to the engine: session control, per-object network views, state
 * streams and view identifiers. Network is used through static calls on shared session state,
 * while NetworkView and BitStream methods pass their own object along. Players cross as a bare
 * index and view identifiers by address, and both are wrapped again on return. Apart from
 * destroying by game object, which looks up the view first, the methods forward their arguments
 * without checks.
 */
#include "managed/engine/Network.h"

#include "managed/engine/GameObject.h"
#include "managed/engine/Ping.h"
#include "managed/engine/calls/NetworkCalls.h"
#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/ManagedException.h"

namespace ZozezEngine
{
// Placing a field ahead of m_Ptr would move it off the offset where the engine looks for the
// handle; the build fails here instead.
ZZ_OFFSETOF_BEGIN
static_assert(offsetof(BitStream, m_Ptr) == Managed::kNativeHandleOffset,
              "the engine reads the state packer from the first field");
ZZ_OFFSETOF_END

void BitStream::Serializeb(int32_t& value)
{
    // The reference is handed on as a pointer, so the engine can read the caller's variable or
    // store into it. One serialization routine can therefore serve both directions, with
    // get_isReading telling which applies.
    Calls::BitStream_Serializeb(this, &value);
}

void BitStream::Serializei(int32_t& value)
{
    Calls::BitStream_Serializei(this, &value);
}

void BitStream::Serializef(float& value, float maxDelta)
{
    Calls::BitStream_Serializef(this, &value, maxDelta);
}

void BitStream::Serializev(Vector3& value, float maxDelta)
{
    Calls::BitStream_Serializev(this, &value, maxDelta);
}

void BitStream::Serializeq(Quaternion& value, float maxDelta)
{
    Calls::BitStream_Serializeq(this, &value, maxDelta);
}

bool BitStream::get_isReading()
{
    return Calls::BitStream_get_isReading(this) != 0;
}

int32_t Network::InitializeServer(int32_t connections, int32_t listenPort, bool useNat)
{
    // The engine's number is returned as it is and no exception is raised from it here, so the
    // caller has to inspect the result. Connect works the same way.
    return Calls::Network_InitializeServer(connections, listenPort, useNat ? 1 : 0);
}

int32_t Network::Connect(System::String* host, int32_t port, System::String* password)
{
    return Calls::Network_Connect(host, port, password);
}

void Network::Disconnect(int32_t timeout)
{
    Calls::Network_Disconnect(timeout);
}

void Network::set_incomingPassword(System::String* password)
{
    Calls::Network_set_incomingPassword(password);
}

int32_t Network::get_debugLevel()
{
    return Calls::Network_get_debugLevel();
}

void Network::set_debugLevel(int32_t level)
{
    Calls::Network_set_debugLevel(level);
}

bool Network::get_isServer()
{
    return Calls::Network_get_isServer() != 0;
}

bool Network::get_isClient()
{
    return Calls::Network_get_isClient() != 0;
}

NetworkPlayer Network::get_player()
{
    NetworkPlayer player;
    // The engine reports the local player as a plain number; the index is the only part set here.
    player.index = Calls::Network_get_player();
    return player;
}

int32_t Network::get_connectionCount()
{
    return Calls::Network_get_connectionCount();
}

void Network::SetSendingEnabled(int32_t group, bool enabled)
{
    Calls::Network_SetSendingEnabled(group, enabled ? 1 : 0);
}

void Network::SetReceivingEnabled(NetworkPlayer player, int32_t group, bool enabled)
{
    // The engine receives only the index, so two NetworkPlayer values with equal indices are the
    // same player to this call.
    Calls::Network_SetReceivingEnabled(player.index, group, enabled ? 1 : 0);
}

void NetworkView::RPC(System::String* name, RPCMode mode, Managed::Array<System::Object*>* args)
{
    Calls::NetworkView_RPC(this, name, int32_t(mode), args);
}

Component* NetworkView::get_observed()
{
    return Calls::NetworkView_get_observed(this);
}

void NetworkView::set_observed(Component* value)
{
    Calls::NetworkView_set_observed(this, value);
}

int32_t NetworkView::get_stateSynchronization()
{
    return Calls::NetworkView_get_stateSynchronization(this);
}

void NetworkView::set_stateSynchronization(int32_t value)
{
    Calls::NetworkView_set_stateSynchronization(this, value);
}

NetworkViewID NetworkView::get_viewID()
{
    // The engine writes the identifier into this local, and the caller gets a copy; changing that
    // copy leaves the view alone until set_viewID is called.
    NetworkViewID id{};
    Calls::NetworkView_INTERNAL_get_viewID(this, &id);
    return id;
}

void NetworkView::set_viewID(NetworkViewID value)
{
    Calls::NetworkView_INTERNAL_set_viewID(this, &value);
}

int32_t NetworkView::get_group()
{
    return Calls::NetworkView_get_group(this);
}

void NetworkView::set_group(int32_t value)
{
    Calls::NetworkView_set_group(this, value);
}

bool NetworkView::get_isMine()
{
    return Calls::NetworkView_get_isMine(this) != 0;
}

ZozezEngine::Object* Network::Instantiate(ZozezEngine::Object* prefab, Vector3 position, Quaternion rotation,
                                          int32_t group)
{
    // Both addresses refer to by-value parameters, which stay valid until the call returns.
    return Calls::Network_INTERNAL_CALL_Instantiate(prefab, &position, &rotation, group);
}

void Network::Destroy(NetworkViewID viewID)
{
    Calls::Network_INTERNAL_CALL_Destroy(&viewID);
}

void Network::Destroy(GameObject* gameObject)
{
    // This check must precede GetComponent, which is called through the pointer. Both raises have
    // to leave the function, since the code after each one uses the pointer just found to be null.
    if (gameObject == nullptr)
        Managed::RaiseArgumentNull("gameObject");
    NetworkView* view = gameObject->GetComponent<NetworkView>();
    if (view == nullptr)
    {
        Managed::RaiseStandard(Managed::StandardException::Argument,
                               "Couldn't destroy the game object because it has no network view attached.");
    }
    // The argument is a NetworkViewID, so this picks the other overload and does not recurse. The
    // object is thus destroyed through its view's identifier.
    Destroy(view->get_viewID());
}

void Network::RemoveRPCs(NetworkPlayer player)
{
    Calls::Network_RemoveRPCs(player.index);
}

NetworkViewID Network::AllocateViewID()
{
    NetworkViewID id{};
    Calls::Network_INTERNAL_CALL_AllocateViewID(&id);
    return id;
}

// The value types come before the classes whose methods use them. Ping is declared in its own
// header but registered here with the rest of the networking types.
void RegisterNetworkApiClasses(Managed::Image* image)
{
    Managed::RegisterClass<NetworkPlayer>(image);
    Managed::RegisterClass<NetworkViewID>(image);
    Managed::RegisterClass<NetworkMessageInfo>(image);
    Managed::RegisterClass<BitStream>(image);
    Managed::RegisterClass<NetworkView>(image);
    Managed::RegisterClass<Ping>(image);
    Managed::RegisterClass<Network>(image);
}
} // namespace ZozezEngine
