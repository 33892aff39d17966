#include "managed/engine/Network.h"

#include "managed/engine/GameObject.h"
#include "managed/engine/Ping.h"
#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/ManagedException.h"

namespace ZozezEngine
{
ZZ_OFFSETOF_BEGIN
static_assert(offsetof(BitStream, m_Ptr) == Managed::kNativeHandleOffset,
              "the engine reads the state packer from the first field");
ZZ_OFFSETOF_END

void BitStream::Serializeb(int32_t& value)
{
    using Fn = void (*)(BitStream*, int32_t*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.BitStream::Serializeb(System.Int32&)")(this, &value);
}

void BitStream::Serializei(int32_t& value)
{
    using Fn = void (*)(BitStream*, int32_t*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.BitStream::Serializei(System.Int32&)")(this, &value);
}

void BitStream::Serializef(float& value, float maxDelta)
{
    using Fn = void (*)(BitStream*, float*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.BitStream::Serializef(System.Single&,System.Single)")(this, &value, maxDelta);
}

void BitStream::Serializev(Vector3& value, float maxDelta)
{
    using Fn = void (*)(BitStream*, Vector3*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.BitStream::Serializev(ZozezEngine.Vector3&,System.Single)")(this, &value, maxDelta);
}

void BitStream::Serializeq(Quaternion& value, float maxDelta)
{
    using Fn = void (*)(BitStream*, Quaternion*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.BitStream::Serializeq(ZozezEngine.Quaternion&,System.Single)")(this, &value,
                                                                                                     maxDelta);
}

bool BitStream::get_isReading()
{
    using Fn = int32_t (*)(BitStream*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.BitStream::get_isReading()")(this) != 0;
}

int32_t Network::InitializeServer(int32_t connections, int32_t listenPort, bool useNat)
{
    using Fn = int32_t (*)(int32_t, int32_t, int32_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Network::InitializeServer(System.Int32,System.Int32,System.Boolean)")(
        connections, listenPort, useNat ? 1 : 0);
}

int32_t Network::Connect(System::String* host, int32_t port, System::String* password)
{
    using Fn = int32_t (*)(System::String*, int32_t, System::String*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Network::Connect(System.String,System.Int32,System.String)")(host, port,
                                                                                                        password);
}

void Network::Disconnect(int32_t timeout)
{
    using Fn = void (*)(int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Network::Disconnect(System.Int32)")(timeout);
}

void Network::set_incomingPassword(System::String* password)
{
    using Fn = void (*)(System::String*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Network::set_incomingPassword(System.String)")(password);
}

int32_t Network::get_debugLevel()
{
    using Fn = int32_t (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Network::get_debugLevel()")();
}

void Network::set_debugLevel(int32_t level)
{
    using Fn = void (*)(int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Network::set_debugLevel(System.Int32)")(level);
}

bool Network::get_isServer()
{
    using Fn = int32_t (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Network::get_isServer()")() != 0;
}

bool Network::get_isClient()
{
    using Fn = int32_t (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Network::get_isClient()")() != 0;
}

NetworkPlayer Network::get_player()
{
    using Fn = int32_t (*)();
    NetworkPlayer player;
    player.index = ZZ_ENGINE_CALL(Fn, "ZozezEngine.Network::get_player()")();
    return player;
}

int32_t Network::get_connectionCount()
{
    using Fn = int32_t (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Network::get_connectionCount()")();
}

void Network::SetSendingEnabled(int32_t group, bool enabled)
{
    using Fn = void (*)(int32_t, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Network::SetSendingEnabled(System.Int32,System.Boolean)")(group, enabled ? 1 : 0);
}

void Network::SetReceivingEnabled(NetworkPlayer player, int32_t group, bool enabled)
{
    using Fn = void (*)(int32_t, int32_t, int32_t);
    ZZ_ENGINE_CALL(Fn,
                   "ZozezEngine.Network::SetReceivingEnabled(ZozezEngine.NetworkPlayer,System.Int32,System.Boolean)")(
        player.index, group, enabled ? 1 : 0);
}

void NetworkView::RPC(System::String* name, RPCMode mode, Managed::Array<System::Object*>* args)
{
    using Fn = void (*)(NetworkView*, System::String*, int32_t, Managed::Array<System::Object*>*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.NetworkView::RPC(System.String,ZozezEngine.RPCMode,System.Object[])")(
        this, name, int32_t(mode), args);
}

Component* NetworkView::get_observed()
{
    using Fn = Component* (*)(NetworkView*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.NetworkView::get_observed()")(this);
}

void NetworkView::set_observed(Component* value)
{
    using Fn = void (*)(NetworkView*, Component*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.NetworkView::set_observed(ZozezEngine.Component)")(this, value);
}

int32_t NetworkView::get_stateSynchronization()
{
    using Fn = int32_t (*)(NetworkView*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.NetworkView::get_stateSynchronization()")(this);
}

void NetworkView::set_stateSynchronization(int32_t value)
{
    using Fn = void (*)(NetworkView*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.NetworkView::set_stateSynchronization(System.Int32)")(this, value);
}

NetworkViewID NetworkView::get_viewID()
{
    using Fn = void (*)(NetworkView*, NetworkViewID*);
    NetworkViewID id{};
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.NetworkView::INTERNAL_get_viewID(ZozezEngine.NetworkViewID&)")(this, &id);
    return id;
}

void NetworkView::set_viewID(NetworkViewID value)
{
    using Fn = void (*)(NetworkView*, NetworkViewID*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.NetworkView::INTERNAL_set_viewID(ZozezEngine.NetworkViewID&)")(this, &value);
}

int32_t NetworkView::get_group()
{
    using Fn = int32_t (*)(NetworkView*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.NetworkView::get_group()")(this);
}

void NetworkView::set_group(int32_t value)
{
    using Fn = void (*)(NetworkView*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.NetworkView::set_group(System.Int32)")(this, value);
}

bool NetworkView::get_isMine()
{
    using Fn = int32_t (*)(NetworkView*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.NetworkView::get_isMine()")(this) != 0;
}

ZozezEngine::Object* Network::Instantiate(ZozezEngine::Object* prefab, Vector3 position, Quaternion rotation,
                                          int32_t group)
{
    using Fn = ZozezEngine::Object* (*)(ZozezEngine::Object*, Vector3*, Quaternion*, int32_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Network::INTERNAL_CALL_Instantiate(ZozezEngine.Object,"
                              "ZozezEngine.Vector3&,ZozezEngine.Quaternion&,System.Int32)")(prefab, &position,
                                                                                             &rotation, group);
}

void Network::Destroy(NetworkViewID viewID)
{
    using Fn = void (*)(NetworkViewID*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Network::INTERNAL_CALL_Destroy(ZozezEngine.NetworkViewID&)")(&viewID);
}

void Network::Destroy(GameObject* gameObject)
{
    if (gameObject == nullptr)
        Managed::RaiseArgumentNull("gameObject");
    NetworkView* view = gameObject->GetComponent<NetworkView>();
    if (view == nullptr)
    {
        Managed::RaiseStandard(Managed::StandardException::Argument,
                               "Couldn't destroy the game object because it has no network view attached.");
    }
    Destroy(view->get_viewID());
}

void Network::RemoveRPCs(NetworkPlayer player)
{
    using Fn = void (*)(int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Network::RemoveRPCs(ZozezEngine.NetworkPlayer)")(player.index);
}

NetworkViewID Network::AllocateViewID()
{
    using Fn = void (*)(NetworkViewID*);
    NetworkViewID id{};
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Network::INTERNAL_CALL_AllocateViewID(ZozezEngine.NetworkViewID&)")(&id);
    return id;
}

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
