/*
 * Keeps one host row on the master server and fetches the rows of other hosts, over two separate
 * connections. Registration travels through the network manager's peer with m_RegistrationClient
 * attached, queries through m_Peer with m_DatabaseClient. When a connection is not up yet, the
 * request is remembered in m_PendingRegister or m_PendingQuery and replayed by ProcessPacket once
 * the server accepts. NetworkUpdate drives the periodic row refresh, the idle shutdown and the
 * packet loop of the query peer. Both directions share m_GameType and m_MasterServerAddress, and a
 * redirect from the server moves both to a new address.
 */
#include "Runtime/Network/MasterServerInterface.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/Ping.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "platform/raknet/BitStream.h"
#include "platform/raknet/MessageIdentifiers.h"
#include "platform/raknet/RakPeerInterface.h"

#include <cstring>
#include <ctime>

using namespace RakNet;

ZZ_IMPLEMENT_OBJECT_CLASS(MasterServerInterface, false)

namespace
{
// The order is a contract: BuildHostRow fills its values by these indices, and OnHostListResult
// reads the same columns back four cells further on, so the port, index 6 here, arrives in cell
// 10.
const char* const kColumnNames[8] = {"NAT",          "Game name",  "Connected players", "Player limit",
                                     "Password protected", "IP address", "Port",              "Comment"};
constexpr int32_t kMaxMessageLength = 4096;

int32_t WallClock()
{
    return int32_t(std::time(nullptr));
}

// Both intervals read time through this pointer, which SetClock never leaves null, so Now can call
// it unchecked.
MasterServerInterface::Clock s_Clock = &WallClock;

int32_t Now()
{
    return s_Clock();
}
} // namespace

void MasterServerInterface::SetClock(Clock clock)
{
    s_Clock = clock != nullptr ? clock : &WallClock;
}

MasterServerInterface* GetMasterServerInterfacePtr()
{
    return static_cast<MasterServerInterface*>(GetManagerPtrFromContext(ManagerContext::kMasterServerInterface));
}

// Both clients get the same protocol prefix, one for the query peer and one for the manager's
// peer. The query time starts at the present so that the idle check in NetworkUpdate counts from
// construction.
MasterServerInterface::MasterServerInterface(MemoryLabel label) : GlobalGameManager(label)
{
    m_Peer = RakNetworkFactory::GetRakPeerInterface();
    m_RegistrationClient = std::make_unique<LightweightDatabaseClient>();
    m_DatabaseClient.SetProtocolPrefix(m_Version);
    m_RegistrationClient->SetProtocolPrefix(m_Version);
    m_MasterServerAddress = SystemAddress(0, kDefaultMasterServerPort);
    m_LastQueryTime = Now();
}

// The registration client is lent to the manager's peer, which can outlive this object, so it has
// to be detached before the unique_ptr frees it. The manager may already be gone, hence the check.
MasterServerInterface::~MasterServerInterface()
{
    if (NetworkManager* nm = GetNetworkManagerPtr())
        nm->GetPeer()->DetachPlugin(m_RegistrationClient.get());
    m_Peer->DetachPlugin(&m_DatabaseClient);
    RakNetworkFactory::DestroyRakPeerInterface(m_Peer);
}

void MasterServerInterface::NetworkOnApplicationQuit()
{
    m_Peer->Shutdown(100, 0, LOW_PRIORITY);
    m_HostList.clear();
    m_MasterServerAddress = SystemAddress(0, kDefaultMasterServerPort);
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_PendingRegister = false;
    m_PendingQuery = false;
    m_Registered = false;
    m_RowID = -1;
    m_UpdateRate = 10;
    m_IsDedicatedServer = false;
}

// An address still at the constructor's 0 is first turned into RakNet's unassigned marker, then
// handed to ResolveAddress together with the default network host. A port set earlier is not
// touched here.
void MasterServerInterface::ResolveMasterServerAddress()
{
    if (m_MasterServerAddress.binaryAddress == 0)
        m_MasterServerAddress.binaryAddress = UNASSIGNED_SYSTEM_ADDRESS.binaryAddress;
    ResolveAddress(m_MasterServerAddress, GetDefaultNetworkHost(),
                   "Cannot resolve master server address, you must be connected to the internet before using it or "
                   "set the address to something accessible to you.");
}

// Returns true only when the manager's peer is already connected to the master server, so callers
// may send at once. Otherwise it starts connecting and returns false, and callers must stop there:
// m_PendingRegister makes ProcessPacket call AdvertiseHost again when the connection is accepted.
bool MasterServerInterface::EnsureMasterConnection()
{
    NetworkManager* nm = GetNetworkManagerPtr();
    if (nm == nullptr)
        return false;
    ResolveMasterServerAddress();
    RakPeerInterface& peer = *nm->GetPeer();
    if (peer.IsConnected(m_MasterServerAddress) && peer.IsActive())
        return true;
    if (!peer.Connect(m_MasterServerAddress.ToString(false).c_str(), m_MasterServerAddress.port, "", 0, 0, 12, 500, 0))
    {
        NetworkAlwaysError("Internal error while attempting to connect to master server\n");
        NetworkManager::SendNetworkMessageToAll(kOnFailedToConnectToMasterServer, -5);
    }
    NetworkInfo("Attempting to connect to master server at %s:%d", m_MasterServerAddress.ToString(false).c_str(),
                int(m_MasterServerAddress.port));
    m_PendingRegister = true;
    return false;
}

// Runs up to twice for one registration: the first call stores the texts and starts the
// connection, the second, from ProcessPacket, finds it open and sends the row. Refusals reach
// scripts as kOnMasterServerEvent with 0 for an empty game type, 1 for an empty name and 2 for a
// host that is not running.
void MasterServerInterface::AdvertiseHost(const std::string& gameType, const std::string& gameName,
                                          const std::string& comment)
{
    if (m_PendingRegister)
        return;
    // Limits how often a host can register: after an update at 100, a call at 101 is dropped (100
    // > 99) and one at 102 passes. ProcessPacket zeroes the time before its replay so that the
    // replay is not dropped here.
    if (m_LastHostUpdateTime > Now() - 2)
        return;
    NetworkManager* nm = GetNetworkManagerPtr();
    if (gameType.empty())
    {
        NetworkAlwaysError("Empty game type given during host registration, aborting");
        NetworkManager::SendNetworkMessageToAll(kOnMasterServerEvent, 0);
        return;
    }
    if (gameName.empty())
    {
        NetworkAlwaysError("Empty game name given during host registration, aborting");
        NetworkManager::SendNetworkMessageToAll(kOnMasterServerEvent, 1);
        return;
    }
    if (nm == nullptr || nm->GetPort() == 0)
    {
        NetworkAlwaysError("It's not possible to register a host until it is running.");
        NetworkManager::SendNetworkMessageToAll(kOnMasterServerEvent, 2);
        return;
    }
    // Stored before the connection check, because the replay after a connect takes its arguments
    // from these members.
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    nm->GetPeer()->AttachPlugin(m_RegistrationClient.get());
    if (!EnsureMasterConnection())
        return;
    // The result is ignored on purpose of a full registration: the row is sent even when it equals
    // the one sent before.
    BuildHostRow();
    m_LastHostUpdateTime = Now();
    SendRowUpdate(false);
    const DatabaseCellUpdate* row = m_HostDatabaseEntry;
    NetworkLog("Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", %d, %d, %s, "
               "\"%s\"",
               row[0].cellValue.i != 0 ? "" : "non-", m_GameName.c_str(), int(row[2].cellValue.i),
               int(row[3].cellValue.i), row[4].cellValue.i != 0 ? "password protected" : "not password protected",
               m_Comment.c_str());
    m_Registered = true;
}

// Builds the row from the manager's present state and compares it with the last one kept in
// m_HostDatabaseEntry. Returns true only when a cell differs or no row is held, which is how
// SendHostUpdate avoids sending the same data again. Clearing m_RowFilled therefore forces the
// next call to report a change.
bool MasterServerInterface::BuildHostRow()
{
    NetworkManager* nm = GetNetworkManagerPtr();
    if (nm == nullptr)
        return false;
    char addresses[160];
    int count = GetIPv4Addresses(addresses);
    if (count == 0)
        NetworkAlwaysError("Could not retrieve internal IP address. Host registration failed.");
    // A server that is not dedicated has a player of its own, who is missing from the manager's
    // counts. With 3 connected players and a maximum of 8, the row says 4 of 9; a dedicated server
    // says 3 of 8.
    int extra = m_IsDedicatedServer ? 0 : 1;
    double values[8] = {nm->GetUseNat() ? 1.0 : 0.0,
                        0,
                        double(nm->GetPlayerCount() + size_t(extra)),
                        double(nm->GetMaxConnections() + extra),
                        nm->IsPasswordProtected() ? 1.0 : 0.0,
                        0,
                        double(nm->GetPort()),
                        0};
    // Addresses are packed in fixed slots of 16 bytes, so two of them make a 32-byte cell, which
    // OnHostListResult cuts up again by the same size. The length is passed explicitly because the
    // padding may hold zero bytes.
    std::string ipBytes(addresses, size_t(count) * 16);
    DatabaseCellUpdate fresh[8];
    for (int i = 0; i < 8; ++i)
    {
        std::snprintf(fresh[i].columnName, sizeof(fresh[i].columnName), "%s", kColumnNames[i]);
        fresh[i].columnType = i == 1 || i == 7 ? DataStructures::Table::STRING
                              : i == 5         ? DataStructures::Table::BINARY
                                               : DataStructures::Table::NUMERIC;
        if (i == 1)
            fresh[i].cellValue.Set(m_GameName);
        else if (i == 7)
            fresh[i].cellValue.Set(m_Comment);
        else if (i == 5)
            fresh[i].cellValue.Set(reinterpret_cast<const uint8_t*>(ipBytes.data()), ipBytes.size());
        else
            fresh[i].cellValue.Set(values[i]);
    }
    bool changed = !m_RowFilled;
    for (int i = 0; i < 8 && !changed; ++i)
        changed = !(fresh[i].cellValue == m_HostDatabaseEntry[i].cellValue);
    if (!changed)
        return false;
    for (int i = 0; i < 8; ++i)
        m_HostDatabaseEntry[i] = fresh[i];
    m_RowFilled = true;
    return true;
}

// The row ID counts only when withRowID is true; without it, m_RowID may still be -1 and its cast
// value carries no meaning.
void MasterServerInterface::SendRowUpdate(bool withRowID)
{
    m_RegistrationClient->UpdateRow(m_GameType.c_str(), 1, withRowID, uint32_t(m_RowID), m_HostDatabaseEntry, 8,
                                    m_MasterServerAddress);
}

// Sends the row only if it changed. An unchanged row also leaves m_LastHostUpdateTime alone, so
// once the interval has passed, the comparison runs on each NetworkUpdate and the next change goes
// out without another wait. Until the server has assigned an identifier, the update goes without
// one.
void MasterServerInterface::SendHostUpdate()
{
    if (!EnsureMasterConnection())
        return;
    if (!BuildHostRow())
        return;
    m_LastHostUpdateTime = Now();
    if (m_RowID == -1)
    {
        SendRowUpdate(false);
        NetworkInfo("Sent new host update to master server");
    }
    else
    {
        SendRowUpdate(true);
        NetworkInfo("Sent host update to master server with identifier %d", m_RowID);
    }
    m_Registered = true;
}

// The removal has to come first, since it needs the game type and row ID that are cleared below.
// Clearing m_RowFilled makes a later registration start from a fresh row instead of comparing with
// the withdrawn one.
void MasterServerInterface::WithdrawHost()
{
    if (NetworkManager* nm = GetNetworkManagerPtr())
    {
        if (nm->GetPeer()->IsConnected(m_MasterServerAddress))
            m_RegistrationClient->RemoveRow(m_GameType.c_str(), uint32_t(m_RowID), m_MasterServerAddress);
        if (nm->IsServer())
            nm->GetPeer()->DetachPlugin(m_RegistrationClient.get());
    }
    m_RowID = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
    m_RowFilled = false;
}

// Sends the query at once on an open connection; otherwise it starts the query peer and leaves
// m_PendingQuery set, and ProcessPacket calls back in here after the connection is accepted.
// Further calls during that wait only renew the idle time. The game type is kept because the
// replay needs it and OnHostListResult copies it into each host.
void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    m_LastQueryTime = Now();
    if (m_PendingQuery)
        return;
    if (gameType.empty())
    {
        NetworkAlwaysError("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    m_GameType = gameType;
    ResolveMasterServerAddress();
    if (m_Peer->IsActive() && m_Peer->IsConnected(m_MasterServerAddress))
    {
        m_DatabaseClient.QueryTable(m_GameType.c_str(), m_MasterServerAddress);
        return;
    }
    m_PendingQuery = true;
    if (!m_Peer->IsActive())
    {
        SocketDescriptor sd(0, nullptr);
        if (!m_Peer->Startup(1, 30, &sd, 1))
            NetworkManager::SendNetworkMessageToAll(kOnFailedToConnectToMasterServer, -2);
    }
    m_Peer->AttachPlugin(&m_DatabaseClient);
    if (!m_Peer->Connect(m_MasterServerAddress.ToString(false).c_str(), m_MasterServerAddress.port, "", 0, 0, 12, 500,
                         0))
    {
        // Only a failure with connection slots left is reported to scripts; a full peer is just
        // logged.
        if (m_Peer->NumberOfConnections() < m_Peer->GetMaximumNumberOfPeers())
        {
            NetworkAlwaysError("Internal error while attempting to connect to master server.");
            NetworkManager::SendNetworkMessageToAll(kOnFailedToConnectToMasterServer, -3);
        }
        else
            NetworkAlwaysError("Internal error while connecting to master server. Too many connected peers.");
    }
}

void MasterServerInterface::DisconnectQueryPeer()
{
    m_Peer->Shutdown(200, 0, LOW_PRIORITY);
    m_Peer->DetachPlugin(&m_DatabaseClient);
}

// The row refresh comes before the check of m_Peer because it uses the manager's peer and must go
// on while the query peer is closed. With an interval of 10 and an update at 100, it is first due
// at 111. An interval below 1 turns it off.
void MasterServerInterface::NetworkUpdate()
{
    if (m_Peer == nullptr)
        return;
    if (m_UpdateRate >= 1 && m_Registered && Now() - m_LastHostUpdateTime > m_UpdateRate && m_GameName.size() >= 2 &&
        !m_PendingRegister)
        SendHostUpdate();
    if (!m_Peer->IsActive())
        return;
    // A query at 100 keeps the peer open through 120, and it is closed from 121 on. A registered
    // host or a pending registration holds off this shutdown.
    if (!m_Registered && !m_PendingRegister && Now() > m_LastQueryTime + 20)
        m_Peer->Shutdown(50, 0, LOW_PRIORITY);
    while (Packet* p = m_Peer->Receive())
    {
        ProcessPacket(p);
        m_Peer->DeallocatePacket(p);
    }
}

void MasterServerInterface::ProcessPacket(Packet* packet)
{
    if (packet == nullptr || packet->length == 0)
        return;
    const std::string sender = packet->systemAddress.ToString();
    NetworkManager* nm = GetNetworkManagerPtr();
    switch (packet->data[0])
    {
    case ID_CONNECTION_REQUEST_ACCEPTED:
        NetworkInfo("Connected to master server at %s", sender.c_str());
        if (m_PendingRegister)
        {
            // Each pending flag is cleared before its replay, since AdvertiseHost and
            // QueryHostList return early while their flag is set. The texts are copied so that the
            // arguments do not refer to the members AdvertiseHost assigns.
            m_PendingRegister = false;
            std::string type = m_GameType, name = m_GameName, comment = m_Comment;
            m_LastHostUpdateTime = 0;
            AdvertiseHost(type, name, comment);
        }
        if (m_PendingQuery)
        {
            m_PendingQuery = false;
            QueryHostList(m_GameType);
        }
        break;
    case ID_CONNECTION_ATTEMPT_FAILED:
        NetworkAlwaysError("Failed to connect to master server at %s", sender.c_str());
        NetworkManager::SendNetworkMessageToAll(kOnFailedToConnectToMasterServer, ID_CONNECTION_ATTEMPT_FAILED);
        m_PendingRegister = false;
        m_Registered = false;
        break;
    case ID_ALREADY_CONNECTED:
        NetworkError("Already connected to the master server, the server probably hasn't cleaned up because of an "
                     "abrupt disconnection.");
        NetworkManager::SendNetworkMessageToAll(kOnFailedToConnectToMasterServer, ID_ALREADY_CONNECTED);
        m_PendingQuery = false;
        break;
    case ID_DISCONNECTION_NOTIFICATION:
        NetworkInfo("Disconnected from master server");
        NetworkManager::SendNetworkMessageToAll(kOnDisconnectedFromMasterServer, ID_DISCONNECTION_NOTIFICATION);
        m_PendingQuery = false;
        break;
    case ID_CONNECTION_LOST:
        // A server drops its registration state and reconnects through SendHostUpdate, which ends
        // in a new AdvertiseHost once accepted. Anyone else only gets the event, and the waiting
        // query is given up.
        if (nm != nullptr && nm->IsServer())
        {
            NetworkInfo("Lost connection to master server, reconnecting and resending host info");
            m_PendingRegister = false;
            m_Registered = false;
            m_RowFilled = false;
            SendHostUpdate();
        }
        else
        {
            NetworkAlwaysError("Connection with master server lost");
            NetworkManager::SendNetworkMessageToAll(kOnDisconnectedFromMasterServer, ID_CONNECTION_LOST);
            m_PendingQuery = false;
        }
        break;
    case ID_CONNECTION_BANNED:
        NetworkAlwaysError("Temporarily banned from the master server");
        NetworkManager::SendNetworkMessageToAll(kOnFailedToConnectToMasterServer, ID_CONNECTION_BANNED);
        break;
    case ID_DATABASE_QUERY_REPLY:
        OnHostListResult(*packet);
        break;
    case ID_DATABASE_UNKNOWN_TABLE:
        NetworkAlwaysError("Unkown game type");
        break;
    case ID_DATABASE_INCORRECT_PASSWORD:
        NetworkAlwaysError("Incorrect master server password");
        break;
    // The identifier given to this host's row. Once it is stored, SendHostUpdate addresses that
    // row instead of sending without an ID.
    case 200:
    {
        BitStream in(packet->data, packet->length, false);
        in.IgnoreBytes(1);
        uint32_t id = 0;
        if (!in.Read(id))
            break;
        NetworkInfo("Received identifier %u from master server", id);
        NetworkManager::SendNetworkMessageToAll(kOnMasterServerEvent, 3);
        m_RowID = int32_t(id);
        break;
    }
    case 201:
        OnRedirect(*packet);
        break;
    case 202:
    {
        BitStream in(packet->data, packet->length, false);
        in.IgnoreBytes(1);
        int32_t length = 0;
        // Zero and negative lengths stop here, before the conversion to size_t could make a
        // negative one huge.
        if (!in.Read(length) || length <= 0)
            break;
        // The text is bounded by the bytes present and a fixed maximum.
        length = std::min<int32_t>({length, kMaxMessageLength, int32_t(in.GetNumberOfUnreadBits() / 8)});
        // A claimed length of 5000 with 300 bytes left gives a text of 300.
        std::string text(size_t(length), '\0');
        in.Read(text.data(), text.size());
        NetworkAlwaysLog("Message from master server: %s", text.c_str());
        break;
    }
    default:
        NetworkError("Unknown message from master server (%s) %d", sender.c_str(), int(packet->data[0]));
        break;
    }
}

// Replaces the host list with the rows of the reply. A malformed row is skipped and the others are
// kept. Event 4 is sent in every case, so a reply that cannot be read shows up to scripts as an
// empty list.
void MasterServerInterface::OnHostListResult(Packet& packet)
{
    NetworkInfo("Incoming host list query response from master server.");
    BitStream in(packet.data + 1, packet.length - 1, false);
    DataStructures::Table table;
    bool ok = table.Deserialize(in);
    m_HostList.clear();
    if (ok)
        for (const DataStructures::Table::Row& row : table.rows)
        {
            const auto& c = row.cells;
            // The first four cells are not used; cells 4 to 11 are the columns of kColumnNames and
            // cell 12 is the guid. Name, addresses, port and guid are required, while an empty
            // comment is accepted.
            bool valid = c.size() >= 13 && !c[5].isEmpty && !c[5].c.empty() && !c[9].isEmpty && !c[9].c.empty() &&
                         c[10].i != 0 && !c[12].isEmpty && !c[12].c.empty();
            if (!valid)
            {
                NetworkAlwaysError("Received malformed data in the host list from the master server\n");
                continue;
            }
            HostData host;
            host.useNat = int32_t(c[4].i);
            host.gameType = m_GameType;
            host.gameName = c[5].c;
            host.connectedPlayers = int32_t(c[6].i);
            host.playerLimit = int32_t(c[7].i);
            const std::string& ips = c[9].c;
            if (ips.size() % 16 != 0)
                NetworkAlwaysError("Malformed data inside IP information packet. Size was %f", double(ips.size()));
            else
                for (size_t i = 0; i + 16 <= ips.size(); i += 16)
                {
                    // A slot that starts with a zero byte ends the list. An address that fills all
                    // 16 bytes has no terminator, so strnlen bounds the read to its slot.
                    if (ips[i] == 0)
                        break;
                    host.IP.emplace_back(ips.c_str() + i, strnlen(ips.c_str() + i, 16));
                }
            host.port = int32_t(c[10].i);
            host.passwordProtected = c[8].i != 0;
            host.comment = c[11].isEmpty ? "" : c[11].c;
            host.guid = c[12].c;
            m_HostList.push_back(std::move(host));
        }
    NetworkManager::SendNetworkMessageToAll(kOnMasterServerEvent, 4);
}

// Moves to another master server and facilitator. Both addresses are read before anything changes,
// so a short packet leaves the state as it was. A server closes its old connection and registers
// again through SendHostUpdate; otherwise the query peer is shut down first, so that QueryHostList
// starts it anew towards the new address.
void MasterServerInterface::OnRedirect(Packet& packet)
{
    BitStream in(packet.data, packet.length, false);
    in.IgnoreBytes(1);
    SystemAddress master, facilitator;
    if (!ReadSystemAddress(in, master) || !ReadSystemAddress(in, facilitator))
        return;
    NetworkManager* nm = GetNetworkManagerPtr();
    if (nm != nullptr)
    {
        nm->SetFacilitatorAddress(facilitator);
        nm->SetOldMasterServerAddress(m_MasterServerAddress);
    }
    // Kept because the old connection can only be closed by its address, which the next line
    // overwrites.
    SystemAddress previous = m_MasterServerAddress;
    m_MasterServerAddress = master;
    m_PendingRegister = false;
    m_Registered = false;
    if (nm != nullptr && nm->IsServer())
    {
        nm->GetPeer()->CloseConnection(previous, true, 0, LOW_PRIORITY);
        NetworkInfo("Redirecting master server host updates to %s", master.ToString().c_str());
        NetworkInfo("Changing facilitator location to %s", facilitator.ToString().c_str());
        // The new server does not have the row yet, so it must count as changed even if its
        // contents are the same.
        m_RowFilled = false;
        SendHostUpdate();
    }
    else
    {
        NetworkInfo("Redirecting master server host list queries to %s", master.ToString().c_str());
        NetworkInfo("Changing facilitator location to %s", facilitator.ToString().c_str());
        DisconnectQueryPeer();
        QueryHostList(m_GameType);
    }
}
