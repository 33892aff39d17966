#include "managed/engine/Network.h"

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

void RegisterNetworkApiClasses(Managed::Image* image)
{
    Managed::RegisterClass<NetworkPlayer>(image);
    Managed::RegisterClass<NetworkViewID>(image);
    Managed::RegisterClass<NetworkMessageInfo>(image);
    Managed::RegisterClass<BitStream>(image);
    Managed::RegisterClass<Network>(image);
}
} // namespace ZozezEngine
