#pragma once
// The scripts' side of the legacy network: the player and view-ID values, the message
// information handed to received calls and state, the BitStream that
// "OnSerializeNetworkView" reads and writes (valid only during that call), and the
// Network class that starts servers, connects and disconnects. Main thread.

#include "managed/engine/ManagedBase.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Vector3.h"

namespace ZozezEngine
{
// A connected peer by its player ID.
struct NetworkPlayer
{
    ZZ_STRUCT(NetworkPlayer);

public:
    ZZ_FIELD(int32_t, index);
};

// The engine's view ID: level prefix, number and scene flag.
struct NetworkViewID
{
    ZZ_STRUCT(NetworkViewID);

public:
    ZZ_FIELD(int32_t, a);
    ZZ_FIELD(int32_t, b);
    ZZ_FIELD(int32_t, c);
};

struct NetworkMessageInfo
{
    ZZ_STRUCT(NetworkMessageInfo);

public:
    ZZ_FIELD(double, m_TimeStamp);
    ZZ_FIELD(NetworkPlayer, m_Sender);
    ZZ_FIELD(NetworkViewID, m_ViewID);
};

class BitStream : public System::Object
{
    ZZ_CLASS_EX(BitStream, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    // The engine's state packer while a serialisation call runs, else null.
    ZZ_PRIVATE_FIELD(void*, m_Ptr);

    void Serializeb(int32_t& value);
    ZZ_METHOD(Serializeb);
    void Serializei(int32_t& value);
    ZZ_METHOD(Serializei);
    void Serializef(float& value, float maxDelta);
    ZZ_METHOD(Serializef);
    void Serializev(Vector3& value, float maxDelta);
    ZZ_METHOD(Serializev);
    void Serializeq(Quaternion& value, float maxDelta);
    ZZ_METHOD(Serializeq);
    bool get_isReading();
    ZZ_METHOD(get_isReading);
    bool get_isWriting() { return !get_isReading(); }
    ZZ_METHOD(get_isWriting);
};

class Network : public System::Object
{
    ZZ_CLASS_EX(Network, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    // 0 when started, else the connection error code.
    static int32_t InitializeServer(int32_t connections, int32_t listenPort, bool useNat);
    ZZ_METHOD(InitializeServer);
    static int32_t Connect(System::String* host, int32_t port, System::String* password);
    ZZ_METHOD(Connect);
    static void Disconnect(int32_t timeout);
    ZZ_METHOD(Disconnect);
    static void set_incomingPassword(System::String* password);
    ZZ_METHOD(set_incomingPassword);
    static int32_t get_debugLevel();
    ZZ_METHOD(get_debugLevel);
    static void set_debugLevel(int32_t level);
    ZZ_METHOD(set_debugLevel);
    static bool get_isServer();
    ZZ_METHOD(get_isServer);
    static bool get_isClient();
    ZZ_METHOD(get_isClient);
    static NetworkPlayer get_player();
    ZZ_METHOD(get_player);
    static int32_t get_connectionCount();
    ZZ_METHOD(get_connectionCount);
    static void SetSendingEnabled(int32_t group, bool enabled);
    ZZ_METHOD(SetSendingEnabled);
    static void SetReceivingEnabled(NetworkPlayer player, int32_t group, bool enabled);
    ZZ_METHOD(SetReceivingEnabled);
};

void RegisterNetworkApiClasses(Managed::Image* image);
} // namespace ZozezEngine
