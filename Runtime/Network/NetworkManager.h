#pragma once
// NetworkManager: the legacy network peer of the engine (context slot 13). Owns the
// kit's peer, the player table, the network views, the view-ID allocator, the buffer of
// remote procedure calls, the NAT plug-in and the addresses of the auxiliary servers.
// Each frame NetworkUpdate drains the peer's packets, dispatches them by message id and
// sends the views' state at most send-rate times a second. Main thread only; the kit
// runs its own network thread behind the peer, the ping worker its own.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Network/NetworkTypes.h"
#include "Runtime/Network/NetworkViewIDAllocator.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"
#include "platform/raknet/BitStream.h"
#include "platform/raknet/RakNetTypes.h"

#include <deque>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace RakNet
{
class NatPunchthroughClient;
}
namespace Zozez
{
class GameObject;
}
class ConnectionTester;
class MessageIdentifier;
class Thread;
class NetworkView;
class Ping;
class Transform;
struct Quaternionf;
struct Vector3f;

// An asset GUID of the prefab table, ordered by data[0] to data[3] as unsigned numbers.
struct NetworkAssetGUID
{
    uint32_t data[4] = {};

    static const char* GetTypeString() { return "GUID"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data[0], "data[0]");
        transfer.Transfer(data[1], "data[1]");
        transfer.Transfer(data[2], "data[2]");
        transfer.Transfer(data[3], "data[3]");
    }
    bool operator<(const NetworkAssetGUID& o) const
    {
        for (int i = 0; i < 4; ++i)
            if (data[i] != o.data[i])
                return data[i] < o.data[i];
        return false;
    }
    bool operator==(const NetworkAssetGUID& o) const { return !(*this < o) && !(o < *this); }
};

class NetworkManager : public GlobalGameManager
{
    ZZ_OBJECT_CLASS(NetworkManager, GlobalGameManager)
public:
    using AssetToPrefab = std::map<NetworkAssetGUID, PPtr<Zozez::GameObject>>;

    struct BufferedRPC
    {
        std::string name;
        NetworkViewID viewID;
        int32_t playerID = -1;
        int32_t group = 0;
        std::unique_ptr<RakNet::BitStream> parameters;
    };

    explicit NetworkManager(MemoryLabel label);
    ~NetworkManager() override;

    bool SkipsReferenceTracking() const override { return true; }
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void NetworkOnApplicationQuit() override;
    void NetworkUpdate() override;

    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // --- Starting (the script-facing operations) -------------------------------------
    // Starts the peer as a server on the port; 0 or an error code of OnFailedToConnect.
    int InitializeServer(int connections, int listenPort, bool useNat);
    // Starts the peer for a client when needed and connects: 0 started, -2 the proxy
    // could not be contacted, -3 the kit refused the connect.
    int Connect(const char* host, int port, const char* password);
    int ConnectToServer(const char* host, uint16_t port, const char* password);
    void SetIncomingPassword(const std::string& password);
    // Sends the remote-call to the view's peers (the script-facing send).
    bool SendRPC(NetworkView& view, const char* name, RakNet::BitStream& parameters, int32_t mode);

    // --- Connection lifecycle -----------------------------------------------------------
    void SendClientInit();
    void HandleClientInit(const RakNet::SystemAddress& relayedAddress);
    void HandleServerInit();
    int32_t AllocateInitSlot();
    void HandleStateUpdate(const RakNet::SystemAddress& sender);
    void RemovePlayer(const RakNet::SystemAddress& address);
    void DisconnectPeer(unsigned blockMs, bool fullReset);
    void CloseConnection(int32_t playerID, bool sendNotification);

    // --- Dispatch -------------------------------------------------------------------------
    void ProcessPackets(uint8_t messageID);

    // --- Remote procedure calls -----------------------------------------------------------
    void RelayRPC(const char* name, int32_t mode, const NetworkViewID& viewID, int32_t group,
                  RakNet::RakNetTime timestamp, const RakNet::SystemAddress& sender, RakNet::BitStream& parameters);
    void SendRPCToOthers(const char* name, RakNet::BitStream& parameters, RakNet::PacketPriority priority,
                         const RakNet::SystemAddress& excluded, const RakNet::RakNetTime* timestamp, int32_t group);
    void AddRPCToBuffer(const char* name, int32_t playerID, const NetworkViewID& viewID, int32_t group,
                        RakNet::BitStream& parameters);
    void SendBufferedRPCs(const NetworkPlayerRecord& player);
    void RemoveRPCs(int32_t playerID, const NetworkViewID& viewID, uint32_t groupMask);
    const std::list<BufferedRPC>& GetRPCBuffer() const { return m_RPCBuffer; }

    // The built-in calls.
    void OnRequestViewIDBatch(RakNet::RPCParameters& call);
    void OnReceiveViewIDBatch(RakNet::RPCParameters& call);
    void OnNetworkDestroy(RakNet::RPCParameters& call);
    void OnNetworkInstantiate(RakNet::RPCParameters& call);
    // A script call by name: [view ID][mode][parameters].
    void OnScriptRPC(RakNet::RPCParameters& call);
    // Receiving side of network instantiation; the created object or null.
    Object* NetworkInstantiateImpl(RakNet::BitStream& parameters, const RakNet::SystemAddress& sender,
                                   RakNet::RakNetTime timestamp);
    // Sending side: clones the prefab locally, gives its views fresh IDs and sends the call.
    Object* Instantiate(Object& prefab, const Vector3f& position, const Quaternionf& rotation, int32_t group);
    // Destroys a view's object everywhere (Network.Destroy).
    void DestroyViewObject(const NetworkViewID& viewID);
    // Asks the server for batches when fewer than the minimum IDs are free.
    void RequestViewIDBatchesIfNeeded();

    // --- Players ---------------------------------------------------------------------------
    int32_t GetPlayerIDForAddress(const RakNet::SystemAddress& address) const;
    NetworkPlayerRecord* GetPlayerRecord(const RakNet::SystemAddress& address);
    NetworkPlayerRecord* GetPlayerRecord(int32_t playerID);
    RakNet::SystemAddress GetAddressForPlayer(int32_t playerID) const;
    size_t GetPlayerCount() const { return m_Players.size(); }
    const std::vector<NetworkPlayerRecord>& GetPlayers() const { return m_Players; }
    bool MaySendToPlayer(const RakNet::SystemAddress& address, int32_t group) const;
    void SetReceivingGroupEnabled(int32_t playerID, int32_t group, bool enabled);
    void SetSendingGroupEnabled(int32_t group, bool enabled);
    void SetSendingGroupEnabled(int32_t playerID, int32_t group, bool enabled);

    // --- Views -----------------------------------------------------------------------------
    void AddNetworkView(NetworkView& view);
    void RemoveNetworkView(NetworkView& view);
    NetworkView* ViewIDToNetworkView(const NetworkViewID& viewID);
    int32_t GetViewIDOwner(const NetworkViewID& viewID) const;
    bool IsViewIDMine(const NetworkViewID& viewID) const;
    NetworkViewID AllocateViewID();
    NetworkViewIDAllocator& GetViewIDAllocator() { return m_ViewIDAllocator; }
    const NetworkBitSet& GetInitSlots() const { return m_InitSlots; }
    const std::vector<NetworkView*>& GetSyncedViews() const { return m_SyncedViews; }

    // --- Roles and settings -------------------------------------------------------------
    bool IsServer() const { return m_PeerType == NetworkPeerType::Server; }
    bool IsClient() const { return m_PeerType == NetworkPeerType::Client; }
    NetworkPeerType GetPeerType() const { return m_PeerType; }
    int32_t GetPlayerID() const { return m_PlayerID; }
    RakNet::RakNetTime GetTime() const;
    RakNet::RakPeerInterface* GetPeer() { return m_Peer; }
    uint16_t GetPort() const;
    bool IsPasswordProtected() const;
    int32_t GetMaxConnections() const { return m_MaxConnections; }
    bool GetUseNat() const { return m_UseNat; }
    RakNet::SystemAddress GetInternalAddress() const;
    RakNet::SystemAddress GetServerAddress() const { return m_ServerAddress; }
    void SetOldMasterServerAddress(const RakNet::SystemAddress& address) { m_OldMasterServerAddress = address; }
    void SetFacilitatorAddress(const RakNet::SystemAddress& address);
    RakNet::SystemAddress GetFacilitatorAddress() const { return m_FacilitatorAddress; }
    void SetProxyAddress(const RakNet::SystemAddress& address) { m_ProxyAddress = address; }
    RakNet::SystemAddress GetProxyAddress() const { return m_ProxyAddress; }
    void SetUseProxy(bool use) { m_UseProxy = use; }
    bool GetUseProxy() const { return m_UseProxy; }
    void SetProxyPassword(const std::string& password) { m_ProxyPassword = password; }
    uint16_t GetRelayPort() const { return m_RelayPort; }
    void SetConnectionTesterAddress(const RakNet::SystemAddress& address) { m_ConnectionTesterAddress = address; }
    // Starts a connection test (mode 1 NAT type, else reachability); the status polls.
    int32_t TestConnection(int32_t mode);
    int32_t GetConnectionTestStatus() const { return m_ConnectionTestStatus; }
    // Pings the server's internal addresses and connects to the first that answers.
    void ConnectInternally(const std::vector<std::string>& hosts, uint16_t port, const char* password);
    // Connects through the facilitator to the server with that GUID.
    int ConnectThroughNat(const RakNet::RakNetGUID& target, const char* password);
    int32_t GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int32_t level);
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }
    void SetMinimumAllocatableViewIDs(int32_t count) { m_MinimumAllocatableViewIDs = count; }
    int32_t GetMinimumAllocatableViewIDs() const { return m_MinimumAllocatableViewIDs; }
    void SetProcessingEnabled(bool enabled) { m_MessageQueueRunning = enabled; }
    bool IsProcessingEnabled() const { return m_MessageQueueRunning; }
    AssetToPrefab& GetAssetToPrefab() { return m_AssetToPrefab; }
    const RakNet::Packet* GetCurrentPacket() const { return m_Packet; }

    // --- Ping worker ---------------------------------------------------------------------
    void QueuePing(Ping* ping);
    bool IsPingWorkerRunning() const;
    size_t GetQueuedPingCount() const { return m_PingQueue.size(); }

    // The notifications to scripts (every active game object).
    static void SendNetworkMessageToAll(const MessageIdentifier& message);
    static void SendNetworkMessageToAll(const MessageIdentifier& message, int32_t value);

    // While alive, GetNetworkManagerPtr answers this manager (several peers in one process).
    class ScopedCurrent
    {
    public:
        explicit ScopedCurrent(NetworkManager* manager);
        ~ScopedCurrent();

    private:
        NetworkManager* m_Previous;
    };

private:
    void RegisterBuiltInRPCs();
    void SendStates();
    void OnConnectionAccepted();
    void OnDisconnection(uint8_t messageID);
    void OnRelayedMessage();
    void OnRelayServiceAnswer();
    void StartPingWorker(Ping* ping, int priority);
    void StopPingWorker();
    void SetConnectionTestStatusFromTester(int32_t status);
    void DestroyConnectionTester();
    bool ConnectPeer(const RakNet::SystemAddress& address, const char* password, int passwordLength);

    bool m_MessageQueueRunning = true;
    float m_Sendrate = 15.0f;
    double m_LastSendTime = -1.0;
    NetworkPeerType m_PeerType = NetworkPeerType::Disconnected;
    int32_t m_PlayerID = -1;
    int32_t m_HighestPlayerID = 0;
    int32_t m_MinimumAllocatableViewIDs = 100;
    RakNet::RakPeerInterface* m_Peer = nullptr;
    RakNet::Packet* m_Packet = nullptr;
    RakNet::BitStream m_BitStream;
    RakNet::SystemAddress m_ServerAddress;
    std::string m_ServerPassword;
    RakNet::RakNetGUID m_ServerGUID;
    std::vector<NetworkView*> m_SyncedViews;
    std::vector<NetworkView*> m_NonSyncedViews;
    std::list<BufferedRPC> m_RPCBuffer;
    std::vector<NetworkPlayerRecord> m_Players;
    int32_t m_DebugLevel = 0;
    NetworkViewIDAllocator m_ViewIDAllocator;
    uint32_t m_SendingGroups = 0;
    bool m_DoesConnect = false;
    bool m_UseNat = false;
    std::unique_ptr<RakNet::NatPunchthroughClient> m_NatPunchthrough;
    RakNet::SystemAddress m_FacilitatorAddress;
    bool m_ConnectingInternally = false;
    int32_t m_InternalConnectStart = 0;
    RakNet::SystemAddress m_OldMasterServerAddress;
    RakNet::SystemAddress m_OldFacilitatorAddress;
    NetworkBitSet m_InitSlots;
    ConnectionTester* m_ConnectionTester = nullptr;
    int32_t m_ConnectionTestStatus = -1;
    RakNet::SystemAddress m_ConnectionTesterAddress;
    int32_t m_MaxConnections = 0;
    std::unique_ptr<Thread> m_PingThread;
    std::deque<Ping*> m_PingQueue;
    RakNet::SystemAddress m_ProxyAddress;
    bool m_UseProxy = false;
    std::string m_ProxyPassword;
    uint16_t m_RelayPort = 0;
    AssetToPrefab m_AssetToPrefab;
    std::map<int32_t, NetworkAssetGUID> m_PrefabToAsset;
    std::vector<std::string> m_InternalHosts;
    uint16_t m_InternalPort = 0;
};

// The manager of this process (or the one made current), null when there is none.
NetworkManager* GetNetworkManagerPtr();
NetworkManager& GetNetworkManager();

// Resolves a host name into the address when its IPv4 part is not set; logs errorText.
void ResolveAddress(RakNet::SystemAddress& address, const char* hostName, const char* errorText);

// Default hosts of the auxiliary servers (settings; the ports are fixed defaults).
inline constexpr uint16_t kDefaultFacilitatorPort = 50005;
inline constexpr uint16_t kDefaultConnectionTesterPort = 10737;
inline constexpr uint16_t kDefaultProxyPort = 10746;
inline constexpr uint16_t kDefaultMasterServerPort = 23466;
const char* GetDefaultNetworkHost(); // "ZOZEZ_NETWORK_HOST", else "127.0.0.1"

void RegisterNetworkClasses();
