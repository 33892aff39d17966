// Connecting, initialising and disconnecting players; the checks before a state update
// reaches its view.
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "platform/raknet/MessageIdentifiers.h"
#include "platform/raknet/RakPeerInterface.h"

#include <algorithm>

using namespace RakNet;

// Asks the server for a player ID; the answer arrives in HandleServerInit. Through a proxy the
// request carries the server's address, an optional password and the NAT flag, because the proxy
// receives it in the server's place. A direct request holds just the message id and the protocol
// version. The two layouts differ in order as well: the version comes last when proxied, but right
// after the id when direct.
void NetworkManager::SendClientInit()
{
    m_BitStream.Reset();
    SystemAddress target;
    if (m_UseProxy)
    {
        m_BitStream.Write(uint8_t(kProxyClientInit));
        m_BitStream.Write(int32_t(1));
        WriteSystemAddress(m_BitStream, m_ServerAddress);
        // One bit tells the reader whether a length and the password bytes follow, so an empty
        // password costs a single bit.
        if (!m_ServerPassword.empty())
        {
            m_BitStream.Write1();
            m_BitStream.Write(int32_t(m_ServerPassword.size()));
            m_BitStream.Write(m_ServerPassword.data(), m_ServerPassword.size());
        }
        else
            m_BitStream.Write0();
        m_BitStream.Write(m_UseNat);
        m_BitStream.Write(int32_t(kNetworkProtocolVersion));
        NetworkInfo("Sending init req. to %s, relayed through proxy", m_ServerAddress.ToString().c_str());
        target = m_ProxyAddress;
    }
    else
    {
        m_BitStream.Write(uint8_t(kClientInit));
        m_BitStream.Write(int32_t(kNetworkProtocolVersion));
        // While a packet is being handled its sender becomes the server address. HandleServerInit
        // compares the answer's sender with this value, so the address stored here decides which
        // answer is accepted.
        m_ServerAddress = m_Packet != nullptr ? m_Packet->systemAddress : m_ServerAddress;
        target = m_ServerAddress;
    }
    if (!m_Peer->Send(&m_BitStream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, target, false))
        NetworkAlwaysError("Failed to send client init to server.");
}

// Server side of the handshake: registers the client and answers with its ID and view-ID batches.
// An unassigned relayedAddress means a direct client; otherwise it names the client behind the
// proxy that sent the packet. The read position of m_BitStream must already stand at the protocol
// version, since reading starts there. Both refusals return before an ID, a slot or a batch is
// used up.
void NetworkManager::HandleClientInit(const SystemAddress& relayedAddress)
{
    if (GetPlayerRecord(relayedAddress == UNASSIGNED_SYSTEM_ADDRESS ? m_Packet->systemAddress : relayedAddress))
    {
        NetworkError("Client initialization from %s ignored: the player is already connected",
                     m_Packet->systemAddress.ToString().c_str());
        return;
    }
    // The clamp matters because a negative limit cast to size_t would become huge and admit
    // everybody; with it, zero or less admits nobody.
    if (m_Players.size() >= size_t(std::max(0, m_MaxConnections)))
    {
        NetworkError("Client initialization from %s ignored: the server is full",
                     m_Packet->systemAddress.ToString().c_str());
        return;
    }
    // IDs count upwards and are not reused until DisconnectPeer resets the counter, unlike init
    // slots, which go back into use once a player leaves.
    int32_t playerID = ++m_HighestPlayerID;
    int32_t version = 0;
    m_BitStream.Read(version);
    NetworkLog("Network protocol version %d connected", version);
    // The same stream now becomes the answer, so the version has to be read before this point.
    m_BitStream.Reset();

    NetworkPlayerRecord player;
    player.playerID = playerID;
    player.initIndex = AllocateInitSlot();
    player.guid = m_Packet->guid.ToString();
    if (relayedAddress == UNASSIGNED_SYSTEM_ADDRESS)
    {
        player.address = m_Packet->systemAddress;
        player.relayed = false;
    }
    else
    {
        player.address = relayedAddress;
        player.relayed = true;
        NetworkInfo("Registering new proxied client %s", relayedAddress.ToString().c_str());
        // For a relayed client the relay id and the client's address go in front of the ordinary
        // init message. The whole is sent to the packet's sender, which has to know whom to pass
        // it to.
        m_BitStream.Write(uint8_t(kProxyRelay));
        WriteSystemAddress(m_BitStream, relayedAddress);
    }
    m_Players.push_back(player);

    int32_t batchSize = m_ViewIDAllocator.GetBatchSize();
    // Rounds up to whole batches: a minimum of 100 with batches of 50 gives 99 / 50 + 1 = 2, and a
    // minimum of 101 gives 3. A batch size of zero gives no batches and avoids the division.
    uint32_t batchCount = batchSize > 0 ? uint32_t(m_MinimumAllocatableViewIDs - 1) / uint32_t(batchSize) + 1 : 0;
    m_BitStream.Write(uint8_t(kServerInit));
    // The order and width of these fields must match the reads in HandleServerInit, which skips
    // over this first value.
    m_BitStream.Write(int32_t(1));
    m_BitStream.Write(m_PlayerID);
    m_BitStream.Write(playerID);
    m_BitStream.Write(batchSize);
    m_BitStream.Write(int32_t(batchCount));
    for (uint32_t i = 0; i < batchCount; ++i)
        m_BitStream.Write(int32_t(m_ViewIDAllocator.AddBatchOwner(playerID)));
    NetworkLog("Allocated %d batches of size %d for player %d", int(batchCount), batchSize, playerID);

    if (m_Peer->Send(&m_BitStream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_Packet->systemAddress, false))
        NetworkInfo("Sent initalization to player %d", playerID);
    else
        NetworkAlwaysError("Failed to send initialization message to new client");
    // Buffered calls are sent only after the init message, which tells the client its own ID, and
    // before scripts hear of the player.
    SendBufferedRPCs(player);
    SendNetworkMessageToAll(kOnPlayerConnected, playerID);
}

// Returns the lowest free index for per-player view state, growing the set when none is free. With
// slots used, free, used it returns 1; with all three used it returns 3.
int32_t NetworkManager::AllocateInitSlot()
{
    std::vector<NetworkView*> views = m_SyncedViews;
    views.insert(views.end(), m_NonSyncedViews.begin(), m_NonSyncedViews.end());
    for (size_t i = 0; i < m_InitSlots.Size(); ++i)
    {
        if (m_InitSlots.Test(i))
            continue;
        m_InitSlots.Set(i, true);
        for (NetworkView* view : views)
        {
            // A reused slot may still carry the sent flag of the player who had it before. Without
            // this reset the newcomer would count as already having the view's initial state.
            view->SetInitialStateSent(int32_t(i), false);
            view->SetScope(int32_t(i), true);
        }
        return int32_t(i);
    }
    size_t slot = m_InitSlots.Size();
    m_InitSlots.Resize(slot + 1);
    m_InitSlots.Set(slot, true);
    for (NetworkView* view : views)
        view->SetScope(int32_t(slot), true);
    return int32_t(slot);
}

// Client side of the handshake: takes over the ID and batches the server assigned and turns this
// peer into a client. Every field is read and checked before the player table, role or allocator
// changes, so a malformed message leaves them as they were.
void NetworkManager::HandleServerInit()
{
    // Only the answer to our own connect counts, once, from the system we connected to.
    const SystemAddress expected = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
    if (!m_DoesConnect || IsServer() || IsClient() || m_Packet->systemAddress != expected)
    {
        NetworkError("Unhandled message %d from %s", int(kServerInit), m_Packet->systemAddress.ToString().c_str());
        return;
    }
    m_BitStream.Reset();
    m_BitStream.Write(reinterpret_cast<const char*>(m_Packet->data), m_Packet->length);
    m_BitStream.IgnoreBytes(1);
    int32_t ignored = 0, serverID = 0, ownID = 0, batchSize = 0, batchCount = 0;
    if (!m_BitStream.Read(ignored) || !m_BitStream.Read(serverID) || !m_BitStream.Read(ownID) ||
        !m_BitStream.Read(batchSize) || !m_BitStream.Read(batchCount) || batchSize <= 0 || batchCount < 0 ||
        uint32_t(batchCount) > m_BitStream.GetNumberOfUnreadBits() / 32)
    {
        NetworkError("Malformed initialization message from %s", m_Packet->systemAddress.ToString().c_str());
        return;
    }
    m_PlayerID = ownID;
    // The allocator takes on the server's batch size and both player IDs before the received
    // batches are added to it.
    m_ViewIDAllocator.Clear(batchSize, m_MinimumAllocatableViewIDs, serverID, ownID);
    for (int32_t i = 0; i < batchCount; ++i)
    {
        int32_t batch = 0;
        m_BitStream.Read(batch);
        m_ViewIDAllocator.AddOwnBatch(uint32_t(batch));
    }
    NetworkPlayerRecord server;
    server.playerID = serverID;
    server.initIndex = 0;
    server.address = m_Packet->systemAddress;
    m_Players.push_back(server);
    // From here on the role check at the top turns down a second init message.
    m_PeerType = NetworkPeerType::Client;
    m_SendingGroups = 0xFFFFFFFFu;
    // Behind a proxy the server is reached under the proxy's address, which is also the one in the
    // player record above.
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    SendNetworkMessageToAll(kOnConnectedToServer);
    NetworkInfo("Set player ID to %d\n", m_PlayerID);
}

// Reads the header of a state update and passes the rest to the view only if the sender is a known
// player, the view's group is enabled for that player and the role checks pass. The layout is an
// optional timestamp id with its time, then the message id, then the view ID.
void NetworkManager::HandleStateUpdate(const SystemAddress& sender)
{
    m_BitStream.ResetReadPointer();
    uint8_t id = 0;
    m_BitStream.Read(id);
    NetworkMessageInfo info;
    info.timestamp = -1.0;
    if (id == ID_TIMESTAMP)
    {
        uint64_t time = 0;
        m_BitStream.Read(time);
        // Milliseconds become seconds, so 2500 gives 2.5. Updates without a timestamp keep -1.
        info.timestamp = double(time) / 1000.0;
        m_BitStream.Read(id);
    }
    NetworkViewID viewID;
    viewID.Read(m_BitStream);
    info.sender = GetPlayerIDForAddress(sender);
    info.viewID = viewID;
    NetworkView* view = ViewIDToNetworkView(viewID);
    if (view == nullptr)
    {
        NetworkError("Received state update for view id' %s' but the NetworkView doesn't exist",
                     viewID.ToString().c_str());
        return;
    }
    NetworkPlayerRecord* player = GetPlayerRecord(sender);
    if (player != nullptr && GroupMaskHas(player->receiveGroupMask, view->GetGroup()))
    {
        if (IsClient())
        {
            if (view->GetOwnerAddress().binaryAddress != 0)
            {
                NetworkError("State update for an object this players owns has been received. Packet was ignored.");
                return;
            }
            // Behind a proxy the packet's own source is compared, since sender may differ from the
            // system that delivered it.
            bool fromServer = m_UseProxy ? m_Packet->systemAddress == m_ProxyAddress : sender == m_ServerAddress;
            if (!fromServer)
            {
                NetworkError("State update was received from someone else than the server. Packet was ignored. "
                             "Sender was %s",
                             sender.ToString().c_str());
                return;
            }
        }
        else if (IsServer() && GetViewIDOwner(viewID) != player->playerID)
        {
            // Clients may only move their own views.
            NetworkError("State update for view '%s' from player %d, who does not own it. Packet was ignored.",
                         viewID.ToString().c_str(), player->playerID);
            return;
        }
        // The stream now stands just past the view ID, and id holds the real message id even when
        // a timestamp came first.
        view->Unpack(m_BitStream, info, id);
        return;
    }
    // Also reached when the sender has no player record, not only when the group is disabled.
    NetworkInfoObject(view->GetInstanceID(),
                      "Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
                      viewID.ToString().c_str(), view->GetGroup());
}

void NetworkManager::RemovePlayer(const SystemAddress& address)
{
    NetworkPlayerRecord* record = GetPlayerRecord(address);
    if (record == nullptr)
    {
        NetworkAlwaysError("A client which was not in the connected player list disconnected. ???");
        return;
    }
    // The record stays in the table during the notification, so handlers can still look the player
    // up, with this flag set.
    record->disconnecting = true;
    int32_t playerID = record->playerID;
    SendNetworkMessageToAll(kOnPlayerDisconnected, playerID);
    // Searches again by address instead of using record, because a handler may have changed
    // m_Players and left that pointer dangling.
    for (auto it = m_Players.begin(); it != m_Players.end(); ++it)
    {
        if (it->address != address)
            continue;
        // Frees the slot for the next client; AllocateInitSlot resets the views' flags when it
        // hands the slot out again.
        if (it->initIndex >= 0 && size_t(it->initIndex) < m_InitSlots.Size())
            m_InitSlots.Set(size_t(it->initIndex), false);
        m_Players.erase(it);
        break;
    }
}

void NetworkManager::CloseConnection(int32_t playerID, bool sendNotification)
{
    SystemAddress address = GetAddressForPlayer(playerID);
    if (address == UNASSIGNED_SYSTEM_ADDRESS)
        return;
    m_Peer->CloseConnection(address, sendNotification, 0, LOW_PRIORITY);
    // The server drops the player at once. A client leaves its table alone here. An unknown player
    // ID has already returned above.
    if (IsServer())
        RemovePlayer(address);
}

// Shuts the peer down and returns the session state to its disconnected values, so that a new
// session can start. Proxy and NAT settings are kept; the peer's security and incoming password
// are cleared only on a full reset.
void NetworkManager::DisconnectPeer(unsigned blockMs, bool fullReset)
{
    // The master-server client works for the process's manager only.
    MasterServerInterface* master = GetMasterServerInterfacePtr();
    if (master != nullptr && GetNetworkManagerPtr() == this)
    {
        master->WithdrawHost();
        master->DisconnectQueryPeer();
    }
    m_Peer->Shutdown(blockMs, 0, LOW_PRIORITY);
    // Sent before the fields below are cleared, so handlers still see the old role, player ID and
    // player table. A peer that never became server or client sends nothing.
    if (m_PeerType == NetworkPeerType::Server || m_PeerType == NetworkPeerType::Client)
        SendNetworkMessageToAll(kOnDisconnectedFromServer, ID_DISCONNECTION_NOTIFICATION);
    if (fullReset)
    {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword("", 0);
    }
    m_Players.clear();
    m_PeerType = NetworkPeerType::Disconnected;
    // Processing that was paused during the session is switched on again for the next one.
    m_MessageQueueRunning = true;
    m_SendingGroups = 0;
    m_RPCBuffer.clear();
    m_ServerAddress = UNASSIGNED_SYSTEM_ADDRESS;
    m_ServerPassword.clear();
    m_PlayerID = -1;
    m_HighestPlayerID = 0;
    m_LastSendTime = -1.0;
    m_ConnectingInternally = false;
    // With this cleared, a late init answer is refused by HandleServerInit.
    m_DoesConnect = false;
    m_MaxConnections = 0;
    m_InitSlots.Clear();
    m_ViewIDAllocator.Clear(50, m_MinimumAllocatableViewIDs, 0, -1);
    // The views outlive the session, so their per-player sent state is cleared along with the
    // slots it was indexed by.
    for (auto* list : {&m_SyncedViews, &m_NonSyncedViews})
        for (NetworkView* view : *list)
            view->ClearInitialStates();
}
