#pragma once
// MasterServerInterface (context slot 14): advertises this server on a master server as
// one row of its game type's table, keeps the row up to date, and queries host lists
// over a peer of its own that it closes after 20 idle seconds. Results reach scripts as
// "OnMasterServerEvent", "OnFailedToConnectToMasterServer" and
// "OnDisconnectedFromMasterServer". Main thread only.

#include "Runtime/BaseClasses/GameManager.h"
#include "platform/raknet/DataTable.h"
#include "platform/raknet/LightweightDatabaseClient.h"
#include "platform/raknet/RakNetTypes.h"

#include <memory>
#include <string>
#include <vector>

struct HostData
{
    int32_t useNat = 0;
    std::string gameType;
    std::string gameName;
    int32_t connectedPlayers = 0;
    int32_t playerLimit = 0;
    std::vector<std::string> IP;
    int32_t port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string guid;
};

class MasterServerInterface : public GlobalGameManager
{
    ZZ_OBJECT_CLASS(MasterServerInterface, GlobalGameManager)
public:
    explicit MasterServerInterface(MemoryLabel label);
    ~MasterServerInterface() override;

    void NetworkOnApplicationQuit() override;
    void NetworkUpdate() override;

    void AdvertiseHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void SendHostUpdate();
    void WithdrawHost();
    void QueryHostList(const std::string& gameType);
    void ClearHostList() { m_HostList.clear(); }
    void DisconnectQueryPeer();
    // Packets from the master server (the network manager's and the query peer's).
    void ProcessPacket(RakNet::Packet* packet);

    const std::vector<HostData>& GetHostList() const { return m_HostList; }
    RakNet::SystemAddress GetMasterServerAddress() const { return m_MasterServerAddress; }
    void SetMasterServerAddress(const RakNet::SystemAddress& address) { m_MasterServerAddress = address; }
    void SetUpdateInterval(int32_t seconds) { m_UpdateRate = seconds; }
    void SetDedicatedServer(bool dedicated) { m_IsDedicatedServer = dedicated; }
    bool IsRegistered() const { return m_Registered; }
    int32_t GetRowID() const { return m_RowID; }
    RakNet::RakPeerInterface* GetQueryPeer() { return m_Peer; }

    // The clock of the update and idle intervals, whole seconds of time(); tests put a
    // manual clock here, null restores time().
    using Clock = int32_t (*)();
    static void SetClock(Clock clock);

private:
    bool EnsureMasterConnection();
    bool BuildHostRow();
    void SendRowUpdate(bool withRowID);
    void ResolveMasterServerAddress();
    void OnHostListResult(RakNet::Packet& packet);
    void OnRedirect(RakNet::Packet& packet);

    RakNet::RakPeerInterface* m_Peer = nullptr;
    RakNet::LightweightDatabaseClient m_DatabaseClient;
    std::unique_ptr<RakNet::LightweightDatabaseClient> m_RegistrationClient;
    bool m_PendingRegister = false;
    bool m_PendingQuery = false;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostData> m_HostList;
    int32_t m_RowID = -1;
    bool m_Registered = false;
    int32_t m_LastHostUpdateTime = 0;
    RakNet::SystemAddress m_MasterServerAddress;
    uint8_t m_Version[3] = {2, 0, 0};
    int32_t m_UpdateRate = 10;
    RakNet::DatabaseCellUpdate m_HostDatabaseEntry[8];
    bool m_RowFilled = false;
    bool m_IsDedicatedServer = false;
    int32_t m_LastQueryTime = 0;
};

MasterServerInterface* GetMasterServerInterfacePtr();
