#pragma once
// The scripts' side of the legacy network: the player and view-ID values, the message
// information handed to received calls and state, the BitStream that
// "OnSerializeNetworkView" reads and writes (valid only during that call), the
// NetworkView component that sends script calls, and the Network class that starts
// servers, connects, disconnects and instantiates and destroys networked objects.
// Main thread.

#include "managed/engine/Behaviour.h"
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

// Who runs a script call: the buffered forms also reach players that join later.
enum class RPCMode : int32_t
{
    Server = 0,
    Others = 1,
    OthersBuffered = 5,
    All = 2,
    AllBuffered = 6,
};
ZZ_ENUM(RPCMode);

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

class NetworkView : public Behaviour
{
    ZZ_CLASS_EX(NetworkView, Behaviour, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    // Calls the method by name on the scripts of this view's object at the mode's peers.
    // Arguments: bool, int, float, string, NetworkPlayer, NetworkViewID, Vector3, Quaternion
    // and one-dimensional arrays of the fixed-size ones; another type raises ArgumentException.
    void RPC(System::String* name, RPCMode mode, Managed::Array<System::Object*>* args);
    ZZ_METHOD(RPC);
    Component* get_observed();
    ZZ_METHOD(get_observed);
    void set_observed(Component* value);
    ZZ_METHOD(set_observed);
    // 0 off, 1 reliable delta compressed, 2 unreliable.
    int32_t get_stateSynchronization();
    ZZ_METHOD(get_stateSynchronization);
    void set_stateSynchronization(int32_t value);
    ZZ_METHOD(set_stateSynchronization);
    NetworkViewID get_viewID();
    ZZ_METHOD(get_viewID);
    void set_viewID(NetworkViewID value);
    ZZ_METHOD(set_viewID);
    int32_t get_group();
    ZZ_METHOD(get_group);
    void set_group(int32_t value);
    ZZ_METHOD(set_group);
    // This peer owns the view (its state goes out from here).
    bool get_isMine();
    ZZ_METHOD(get_isMine);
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
    // A copy of the prefab (it must be listed in the network settings and hold a view) on
    // every peer, owned here; null when it cannot be made.
    static ZozezEngine::Object* Instantiate(ZozezEngine::Object* prefab, Vector3 position, Quaternion rotation,
                                            int32_t group);
    ZZ_METHOD(Instantiate);
    // Destroys the view's object on every peer (views owned here, or any view on the server).
    static void Destroy(NetworkViewID viewID);
    ZZ_METHOD_SIG(Destroy, void(NetworkViewID));
    static void Destroy(GameObject* gameObject);
    ZZ_METHOD_SIG(Destroy, void(GameObject*));
    // Drops the player's buffered calls (server), so later players do not get them.
    static void RemoveRPCs(NetworkPlayer player);
    ZZ_METHOD(RemoveRPCs);
    static NetworkViewID AllocateViewID();
    ZZ_METHOD(AllocateViewID);
};

void RegisterNetworkApiClasses(Managed::Image* image);
} // namespace ZozezEngine
