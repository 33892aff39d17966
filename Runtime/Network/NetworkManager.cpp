/*
 * Runs one RakNet peer as a game server or client and turns its packets into player records, view
 * updates and script messages. NetworkUpdate is the frame step: it checks timeouts, the connection
 * tester and the ping queue, drains the peer's packets through ProcessPackets, then sends view
 * state at the configured rate. Starting a server or connecting only begins the work; the outcome
 * arrives later as a packet and is handled there. Handlers share m_Packet and m_BitStream, which
 * hold the message at hand only while it is being dispatched. Remote calls enter through plain
 * functions that look up the manager owning the receiving peer.
 */
#include "Runtime/Network/NetworkManager.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkScripting.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/Ping.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Time/TimeManager.h"
#include "platform/raknet/MessageIdentifiers.h"
#include "platform/raknet/NatPunchthroughClient.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "platform/raknet/RakPeerInterface.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

using namespace RakNet;

ZZ_IMPLEMENT_OBJECT_CLASS(NetworkManager, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

template <class TransferFunction>
void NetworkManager::Transfer(TransferFunction& transfer)
{
    // The reverse map m_PrefabToAsset is not transferred; AwakeFromLoad rebuilds it from
    // m_AssetToPrefab.
    Super::Transfer(transfer);
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
    transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab", 1);
}

namespace
{
// While set, this overrides the manager from the context. ScopedCurrent and the manager's
// destructor are what change it.
NetworkManager* s_Current = nullptr;
// RakNet takes these as the number of connection requests and the milliseconds between them: 12
// requests 500 ms apart give a silent host about 6 seconds before the attempt is reported as
// failed.
constexpr int kConnectAttempts = 12;
constexpr int kConnectInterval = 500;

// Built-in calls reach the manager that owns the receiving peer.
std::vector<std::pair<RakPeerInterface*, NetworkManager*>>& PeerOwners()
{
    // Built at the first call, so it exists no matter how early the first manager is constructed.
    static std::vector<std::pair<RakPeerInterface*, NetworkManager*>> owners;
    return owners;
}

// RakNet calls back plain functions with no object pointer, so the receiving peer is the key to
// the manager. Null means no manager has registered that peer, and the callbacks below then drop
// the call.
NetworkManager* OwnerOf(RPCParameters* call)
{
    for (auto& [peer, manager] : PeerOwners())
        if (peer == call->recipient)
            return manager;
    return nullptr;
}

void RPCNetworkInstantiate(RPCParameters* call)
{
    if (NetworkManager* m = OwnerOf(call))
        m->OnNetworkInstantiate(*call);
}
void RPCReceiveViewIDBatch(RPCParameters* call)
{
    if (NetworkManager* m = OwnerOf(call))
        m->OnReceiveViewIDBatch(*call);
}
void RPCRequestViewIDBatch(RPCParameters* call)
{
    if (NetworkManager* m = OwnerOf(call))
        m->OnRequestViewIDBatch(*call);
}
void RPCScriptCall(RPCParameters* call)
{
    if (NetworkManager* m = OwnerOf(call))
        m->OnScriptRPC(*call);
}
void RPCNetworkDestroy(RPCParameters* call)
{
    if (NetworkManager* m = OwnerOf(call))
        m->OnNetworkDestroy(*call);
}

// Seconds, from the engine's clock if there is one. Otherwise time counts from the first call
// here: that call gives 0, and one 2500 ms later gives 2.5.
double RealtimeSinceStartup()
{
    if (TimeManager* time = GetTimeManagerPtr())
        return time->GetRealtimeSinceStartup();
    static const RakNetTime start = RakNet::GetTime();
    return double(RakNet::GetTime() - start) / 1000.0;
}

// An address of 0 marks the host as not yet looked up, while the port is already known.
// ResolveAddress tests for that 0.
SystemAddress Unset(uint16_t port)
{
    return SystemAddress(0, port);
}
} // namespace

const char* GetDefaultNetworkHost()
{
    // A variable that is set but empty counts as not set, so the result is a non-empty host name.
    const char* host = std::getenv("ZOZEZ_NETWORK_HOST");
    return host != nullptr && *host != 0 ? host : "127.0.0.1";
}

NetworkManager* GetNetworkManagerPtr()
{
    // The override comes first, so code running inside a ScopedCurrent reaches that manager even
    // if the context holds another one.
    if (s_Current != nullptr)
        return s_Current;
    return static_cast<NetworkManager*>(GetManagerPtrFromContext(ManagerContext::kNetworkManager));
}

// Dereferences without a check, so a manager must exist; use GetNetworkManagerPtr where there may
// be none.
NetworkManager& GetNetworkManager()
{
    return *GetNetworkManagerPtr();
}

// Remembers the former override so that scopes can nest: the destructor puts back what was there,
// not null. Scopes must therefore end in the reverse order of their creation.
NetworkManager::ScopedCurrent::ScopedCurrent(NetworkManager* manager) : m_Previous(s_Current)
{
    s_Current = manager;
}

NetworkManager::ScopedCurrent::~ScopedCurrent()
{
    s_Current = m_Previous;
}

// Fills in the host part only if it is still unset. A failed lookup just logs errorText and leaves
// the address unresolved, so a later call tries again.
void ResolveAddress(SystemAddress& address, const char* hostName, const char* errorText)
{
    // Both 0 and the unassigned address count as unset. An address set earlier, for instance by
    // SetFacilitatorAddress, is kept and no lookup is made.
    if (address.binaryAddress != 0 && address.binaryAddress != UNASSIGNED_SYSTEM_ADDRESS.binaryAddress)
        return;
    char ip[16];
    if (DomainNameToIP(hostName, ip))
        address.SetBinaryAddress(ip);
    else
        NetworkAlwaysError("%s", errorText);
}

NetworkManager::NetworkManager(MemoryLabel label) : GlobalGameManager(label)
{
    m_Peer = RakNetworkFactory::GetRakPeerInterface();
    // Must come before calls can arrive, because OwnerOf finds the manager only through this
    // entry.
    PeerOwners().emplace_back(m_Peer, this);
    m_FacilitatorAddress = Unset(kDefaultFacilitatorPort);
    m_ConnectionTesterAddress = Unset(kDefaultConnectionTesterPort);
    m_ProxyAddress = Unset(kDefaultProxyPort);
    RegisterBuiltInRPCs();
    m_Peer->SetOccasionalPing(true);
    // No Startup has happened yet, so DisconnectPeer has to cope with an inactive peer.
    DisconnectPeer(0, true);
}

NetworkManager::~NetworkManager()
{
    // Views point back at the manager, so they are detached while it is still whole.
    // DetachFromManager must not call RemoveNetworkView, which would erase from the list being
    // walked here.
    for (auto* list : {&m_SyncedViews, &m_NonSyncedViews})
        for (NetworkView* view : *list)
            view->DetachFromManager();
    // The worker is waited for before the queue is emptied. The queued pings were retained by
    // QueuePing, and Destroy is the counterpart of that.
    StopPingWorker();
    for (Ping* ping : m_PingQueue)
        ping->Destroy();
    m_PingQueue.clear();
    DestroyConnectionTester();
    // The plugin is owned by this object and the peer only refers to it, so it is detached before
    // either one goes away.
    if (m_UseNat && m_NatPunchthrough)
        m_Peer->DetachPlugin(m_NatPunchthrough.get());
    // The entry goes before the peer does, so no lookup can match a destroyed peer to this
    // manager.
    auto& owners = PeerOwners();
    owners.erase(std::remove_if(owners.begin(), owners.end(), [this](auto& e) { return e.second == this; }),
                 owners.end());
    RakNetworkFactory::DestroyRakPeerInterface(m_Peer);
    if (s_Current == this)
        s_Current = nullptr;
}

void NetworkManager::RegisterBuiltInRPCs()
{
    // The names travel with the calls, so both ends must use the same spelling.
    // RequestViewIDBatchesIfNeeded, for example, sends "__RPCRequestViewIDBatch" by name.
    m_Peer->RegisterAsRemoteProcedureCall("__RPCNetworkInstantiate", &RPCNetworkInstantiate);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCReceiveViewIDBatch", &RPCReceiveViewIDBatch);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCRequestViewIDBatch", &RPCRequestViewIDBatch);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCNetworkDestroy", &RPCNetworkDestroy);
    // Script calls are not registered one by one; the peer's default handler passes them to
    // OnScriptRPC.
    m_Peer->SetDefaultRemoteProcedureCall(&RPCScriptCall);
}

void NetworkManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Cleared first because loading can happen more than once. If two GUIDs refer to the same
    // prefab, the one visited last is kept.
    m_PrefabToAsset.clear();
    for (auto& [guid, prefab] : m_AssetToPrefab)
        m_PrefabToAsset[prefab.GetInstanceID()] = guid;
    // The gated log functions read their own process-wide level, not this member, so the loaded
    // value has to be pushed to them.
    SetNetworkDebugLevel(m_DebugLevel);
}

void NetworkManager::SetDebugLevel(int32_t level)
{
    // The member is the value that gets serialized and the log's copy is the one compared, so both
    // change together.
    m_DebugLevel = level;
    SetNetworkDebugLevel(level);
}

void NetworkManager::SendNetworkMessageToAll(const MessageIdentifier& message)
{
    MessageData data;
    BroadcastToActiveGameObjects(message, data);
}

// What the value means depends on the message. For kOnFailedToConnect it is the RakNet packet ID,
// or -5 when internal connecting timed out. For kOnServerInitialized it is 0 from
// InitializeServer, -2 once the proxy has given a relay port, and -1 if it had none. For
// kOnDisconnectedFromServer it is the packet ID that ended the connection.
void NetworkManager::SendNetworkMessageToAll(const MessageIdentifier& message, int32_t value)
{
    MessageData data;
    data.SetInt(value);
    BroadcastToActiveGameObjects(message, data);
}

RakNetTime NetworkManager::GetTime() const
{
    return RakNet::GetTime();
}

uint16_t NetworkManager::GetPort() const
{
    // Port 0 stands for a peer that is not running.
    return m_Peer->IsActive() ? m_Peer->GetInternalID().port : 0;
}

bool NetworkManager::IsPasswordProtected() const
{
    // Asks the peer itself, so there is no separate flag to keep in step with SetIncomingPassword.
    return !m_Peer->GetIncomingPassword().empty();
}

SystemAddress NetworkManager::GetInternalAddress() const
{
    return m_Peer->GetInternalID(UNASSIGNED_SYSTEM_ADDRESS, 0);
}

void NetworkManager::SetIncomingPassword(const std::string& password)
{
    m_Peer->SetIncomingPassword(password.c_str(), int(password.size()));
}

// True means only that the attempt has started. Success or failure comes later as a packet handled
// in ProcessPackets. ToString(false) leaves the port out of the text because it is passed
// separately.
bool NetworkManager::ConnectPeer(const SystemAddress& address, const char* password, int passwordLength)
{
    return m_Peer->Connect(address.ToString(false).c_str(), address.port, password, passwordLength, 0,
                           kConnectAttempts, kConnectInterval, 0);
}

// --- Frame step ------------------------------------------------------------------------

void NetworkManager::NetworkUpdate()
{
    // Handlers and scripts that run during this step and ask for the network manager get this one.
    ScopedCurrent current(this);
    m_Packet = nullptr;
    // While the queue is paused nothing is taken from the peer. RPC packets come back like any
    // other here, and ProcessPackets runs them in order with the rest.
    if (m_MessageQueueRunning)
        m_Packet = m_Peer->ReceiveIgnoreRPC();

    // The clock counts whole seconds and the test is "more than 5": a start at second 100 fails at
    // second 106. A pong clears the flag first if a host answers in time.
    if (m_ConnectingInternally && std::time(nullptr) - m_InternalConnectStart > 5)
    {
        m_ConnectingInternally = false;
        NetworkError("Unable to connect internally to NAT target(s), no response.");
        SendNetworkMessageToAll(kOnFailedToConnect, -5);
    }
    if (m_ConnectionTester != nullptr)
        m_ConnectionTestStatus = m_ConnectionTester->Poll();
    // One ping runs at a time, so at most one queued ping is started per frame, and only after the
    // previous worker has ended.
    if (!m_PingQueue.empty() && !IsPingWorkerRunning())
    {
        Ping* next = m_PingQueue.front();
        m_PingQueue.pop_front();
        StartPingWorker(next, 2);
    }

    MasterServerInterface* master = GetMasterServerInterfacePtr();
    while (m_Packet != nullptr)
    {
        // A packet with no data is dispatched as ID 0, so its first byte is never read.
        uint8_t id = m_Packet->length > 0 ? m_Packet->data[0] : 0;
        // A timestamped message starts with its ID byte and an 8-byte time, which puts the real ID
        // at index 9 and needs at least 10 bytes. A shorter one keeps ID_TIMESTAMP and ends in the
        // default case.
        if (id == ID_TIMESTAMP && m_Packet->length >= 10)
            id = m_Packet->data[9];
        // Packets from the master server are chosen by sender address, whatever their ID, and do
        // not reach ProcessPackets.
        if (master != nullptr && m_Packet->systemAddress == master->GetMasterServerAddress())
            master->ProcessPacket(m_Packet);
        else
            ProcessPackets(id);
        // The packet's memory goes back to the peer here, so handlers must copy whatever they want
        // to keep.
        m_Peer->DeallocatePacket(m_Packet);
        m_Packet = nullptr;
        // A script reached through a handler may have paused the queue. The remaining packets then
        // stay in the peer for a later frame.
        if (!m_MessageQueueRunning)
            break;
        m_Packet = m_Peer->ReceiveIgnoreRPC();
    }
    m_Packet = nullptr;
    // Tested after the packets, since a handler may have shut the peer down.
    if (!m_Peer->IsActive())
        return;

    double now = RealtimeSinceStartup();
    // With a send rate of 20, states go out once more than 0.05 s has passed. A rate of 0 makes
    // the interval infinite, so none are sent.
    if (now > m_LastSendTime + 1.0 / m_Sendrate && !m_Players.empty())
    {
        SendStates();
        // Set to the present time rather than moved on by one interval, so a long frame causes one
        // send and no burst to catch up.
        m_LastSendTime = now;
    }
    RakSleep(0);
}

void NetworkManager::SendStates()
{
    SystemAddress own = GetInternalAddress();
    // Sending may add or remove views (scripts): walk a copy.
    std::vector<NetworkView*> views = m_SyncedViews;
    for (NetworkView* view : views)
    {
        // This mask applies to the whole manager; the per-player masks are a separate filter, read
        // by MaySendToPlayer.
        if (!GroupMaskHas(m_SendingGroups, view->GetGroup()))
            continue;
        // A client sends only the views it owns, and only to the server. A server sends every view
        // in an enabled group and names no single receiver.
        if (IsClient())
        {
            if (view->GetOwnerAddress() == own)
                view->SendState(m_ServerAddress, false);
        }
        else if (IsServer())
            view->SendState();
    }
}

// --- Dispatch --------------------------------------------------------------------------

void NetworkManager::ProcessPackets(uint8_t id)
{
    // Needs m_Packet to be set. The ID comes in as a parameter because, for timestamped messages,
    // it is not the first byte.
    Packet& p = *m_Packet;
    const SystemAddress sender = p.systemAddress;
    const std::string senderText = sender.ToString();
    switch (id)
    {
    case ID_INTERNAL_PING:
        break;
    // The call runs inside HandleRPCPacket, which reaches the callbacks registered in
    // RegisterBuiltInRPCs. A non-null result is the error text.
    case ID_RPC:
        if (const char* error = m_Peer->HandleRPCPacket(p.data, int(p.length), sender))
            NetworkError("%s", error);
        break;
    case ID_CONNECTION_REQUEST_ACCEPTED:
        OnConnectionAccepted();
        break;
    case ID_CONNECTION_ATTEMPT_FAILED:
        NetworkAlwaysError("The connection request to %s failed. Are you sure the server can be connected to?",
                           senderText.c_str());
        SendNetworkMessageToAll(kOnFailedToConnect, ID_CONNECTION_ATTEMPT_FAILED);
        break;
    case ID_ALREADY_CONNECTED:
        NetworkError("Failed to connect to %s because this system is already connected. This can occur when the "
                     "network connection is disconnected too quickly for the remote system to receive the disconnect "
                     "notification, for example when using Network.Disconnect(0).",
                     senderText.c_str());
        SendNetworkMessageToAll(kOnFailedToConnect, ID_ALREADY_CONNECTED);
        break;
    case ID_NEW_INCOMING_CONNECTION:
        // Checked before the server branch: while a test is running, a connection from the tester
        // is the test's result, and a server would otherwise log it as an ordinary new connection.
        if (m_ConnectionTester != nullptr && sender == m_ConnectionTesterAddress)
        {
            SetConnectionTestStatusFromTester(2);
        }
        else if (IsServer())
            NetworkInfo("New connection established (%s)", senderText.c_str());
        else
        {
            // Only servers take incoming connections, so anyone else closes it and notifies the
            // other side.
            m_Peer->CloseConnection(sender, true);
            NetworkError("New incoming connection but not a server.");
        }
        break;
    case ID_NO_FREE_INCOMING_CONNECTIONS:
        NetworkAlwaysError("The system we attempted to connect to is not accepting new connections.");
        SendNetworkMessageToAll(kOnFailedToConnect, ID_NO_FREE_INCOMING_CONNECTIONS);
        break;
    case ID_DISCONNECTION_NOTIFICATION:
    case ID_CONNECTION_LOST:
        // The ID is passed on so that scripts can tell an orderly disconnect from a lost
        // connection.
        OnDisconnection(id);
        break;
    case ID_RSA_PUBLIC_KEY_MISMATCH:
        NetworkAlwaysError("We preset an RSA public key which does not match what the system we connected to is using.");
        SendNetworkMessageToAll(kOnFailedToConnect, ID_RSA_PUBLIC_KEY_MISMATCH);
        break;
    case ID_CONNECTION_BANNED:
        NetworkAlwaysError("We are banned from the system we attempted to connect to.");
        SendNetworkMessageToAll(kOnFailedToConnect, ID_CONNECTION_BANNED);
        break;
    case ID_INVALID_PASSWORD:
        // Only the logged text depends on who refused; scripts get the same message either way.
        if (sender == m_ProxyAddress)
            NetworkAlwaysError("The proxy server is using a password and has refused our connection because we did "
                               "not set it correctly.");
        else
            NetworkAlwaysError("The remote system is using a password and has refused our connection because we did "
                               "not set the correct password.");
        SendNetworkMessageToAll(kOnFailedToConnect, ID_INVALID_PASSWORD);
        break;
    case ID_MODIFIED_PACKET:
        NetworkAlwaysError("A packet has been tampered with in transit.");
        break;
    case ID_PONG:
        NetworkAlwaysLog("Received pong from %s", senderText.c_str());
        if (m_ConnectingInternally)
        {
            // The first host to answer wins. Clearing the flag before connecting means later pongs
            // are only logged, and it also stops the timeout in NetworkUpdate.
            m_ConnectingInternally = false;
            ConnectToServer(sender.ToString(false).c_str(), sender.port, m_ServerPassword.c_str());
        }
        break;
    case ID_NAT_TARGET_NOT_CONNECTED:
    case ID_NAT_CONNECTION_TO_TARGET_LOST:
    {
        RakNetGUID target;
        BitStream in(p.data, p.length, false);
        // The target's GUID follows the ID byte.
        in.IgnoreBytes(1);
        in.Read(target.g);
        if (id == ID_NAT_TARGET_NOT_CONNECTED)
            NetworkAlwaysError("NAT target %s not connected to NAT facilitator %s\n", target.ToString().c_str(),
                               senderText.c_str());
        else
            NetworkAlwaysError("Connection to target %s lost\n", target.ToString().c_str());
        SendNetworkMessageToAll(kOnFailedToConnect, id);
        break;
    }
    case ID_NAT_PUNCHTHROUGH_FAILED:
    {
        BitStream in(p.data, p.length, false);
        in.IgnoreBytes(1);
        // One bit after the ID tells which side started the attempt. Only the initiator asked for
        // a connection, so only its scripts hear of the failure; the other side just logs it.
        bool initiator = false;
        in.ReadBit(initiator);
        if (initiator)
        {
            NetworkAlwaysError("Initiating NAT punchthrough attempt to target %s failed\n", p.guid.ToString().c_str());
            SendNetworkMessageToAll(kOnFailedToConnect, ID_NAT_PUNCHTHROUGH_FAILED);
        }
        else
            NetworkAlwaysError("Receiving NAT punchthrough attempt from target %s failed\n", p.guid.ToString().c_str());
        break;
    }
    case ID_NAT_PUNCHTHROUGH_SUCCEEDED:
        // A non-zero second byte marks the side that started the punchthrough, and that side now
        // makes the real connection. The accepting side has nothing to do but wait for it. The
        // length test comes first so that the byte is known to exist.
        if (p.length >= 2 && p.data[1] != 0)
        {
            NetworkInfo("Successfully performed NAT punchthrough to %s\n", senderText.c_str());
            // The sender's address is the one the punchthrough succeeded with, so it becomes the
            // server address.
            m_ServerAddress = sender;
            if (!ConnectPeer(sender, m_ServerPassword.c_str(), int(m_ServerPassword.size())))
                NetworkAlwaysError("Failed to connect. This is caused by an incorrect parameters, internal error or "
                                   "too many existing connections.");
        }
        else
            NetworkInfo("Successfully accepted NAT punchthrough connection from %s\n", senderText.c_str());
        break;
    case kStateUpdate:
    case kStateUpdateInitial:
        // The shared stream must be emptied before it is refilled. The whole message goes in, ID
        // byte included, whereas the remove and client-init cases below skip that byte first.
        m_BitStream.Reset();
        m_BitStream.Write(reinterpret_cast<const char*>(p.data), p.length);
        HandleStateUpdate(sender);
        break;
    case kServerInit:
        HandleServerInit();
        break;
    case kRemoveRPCs:
    {
        m_BitStream.Reset();
        m_BitStream.Write(reinterpret_cast<const char*>(p.data), p.length);
        m_BitStream.IgnoreBytes(1);
        int32_t playerID = 0;
        NetworkViewID viewID;
        uint32_t mask = 0;
        // The fields are read in order: player, view, mask. A message that ends too early is
        // refused here, before anything is removed.
        if (!m_BitStream.Read(playerID) || !viewID.Read(m_BitStream) || !m_BitStream.Read(mask))
        {
            NetworkError("Malformed remove RPCs command from %s", senderText.c_str());
            break;
        }
        // Clients may only remove their own calls.
        int32_t senderID = GetPlayerIDForAddress(sender);
        // The test for -1 matters by itself: a sender without a player record gets -1, and a
        // message naming player -1 would otherwise match it.
        if (!IsServer() || senderID == -1 || (playerID != senderID))
        {
            NetworkError("Remove RPCs command from %s for player %d refused", senderText.c_str(), playerID);
            break;
        }
        RemoveRPCs(playerID, viewID, mask);
        break;
    }
    case kClientInit:
        m_BitStream.Reset();
        m_BitStream.Write(reinterpret_cast<const char*>(p.data), p.length);
        m_BitStream.IgnoreBytes(1);
        if (IsServer())
            HandleClientInit(UNASSIGNED_SYSTEM_ADDRESS);
        else
            NetworkError("Unhandled message %d from %s", id, senderText.c_str());
        break;
    case kRelayedMessage:
        // Only the configured proxy may relay, because OnRelayedMessage takes the client's address
        // from the message body instead of from the connection.
        if (!m_UseProxy || sender != m_ProxyAddress)
        {
            NetworkError("Relayed message from %s ignored: it is not the configured proxy", senderText.c_str());
            break;
        }
        OnRelayedMessage();
        break;
    case kRelayService:
        if (!m_UseProxy || sender != m_ProxyAddress)
        {
            NetworkError("Relay service answer from %s ignored: it is not the configured proxy", senderText.c_str());
            break;
        }
        OnRelayServiceAnswer();
        break;
    default:
        NetworkError("Unhandled message %d from %s", id, senderText.c_str());
        break;
    }
}

void NetworkManager::OnConnectionAccepted()
{
    const SystemAddress sender = m_Packet->systemAddress;
    // An accepted connection can come from the facilitator, the proxy or the game server. They are
    // told apart by address, and each needs a different next step.
    bool facilitator = sender == m_FacilitatorAddress;
    bool proxy = sender == m_ProxyAddress;
    if (m_UseNat && facilitator && !IsServer())
    {
        NetworkInfo("Connected to facilitator at %s\n", sender.ToString().c_str());
        NetworkInfo("Doing NAT punch through to %s using %s\n", m_ServerGUID.ToString().c_str(),
                    sender.ToString().c_str());
        // For a client, reaching the facilitator is only the first half. This asks it to open a
        // path to m_ServerGUID, and the answer arrives as one of the NAT packets.
        if (m_NatPunchthrough)
            m_NatPunchthrough->OpenNAT(m_ServerGUID, m_FacilitatorAddress);
    }
    else if (facilitator && IsServer())
        NetworkInfo("Connected to facilitator at %s\n", sender.ToString().c_str());
    else if (proxy && IsServer())
    {
        if (!m_UseProxy)
        {
            NetworkAlwaysError("Connected to proxy server but proxy support not enabled.");
            return;
        }
        // The request is the message ID followed by a 32-bit integer, 5 bytes in all. The proxy's
        // reply is handled by OnRelayServiceAnswer.
        BitStream request;
        request.Write(uint8_t(kRelayService));
        request.Write(int32_t(1));
        if (m_Peer->Send(&request, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_ProxyAddress, false))
            NetworkInfo("Sending init req. to proxy server at %s", m_ProxyAddress.ToString().c_str());
        else
            NetworkAlwaysError("Failed to send server init to proxy server.");
    }
    else
    {
        // The game server accepted us. A client's proxy ends up here too, since the proxy branch
        // above is for servers only, so the client init also goes out when playing through a
        // proxy.
        SendClientInit();
        NetworkInfo("Connected to %s\n", sender.ToString().c_str());
    }
}

void NetworkManager::OnDisconnection(uint8_t id)
{
    const SystemAddress sender = m_Packet->systemAddress;
    // Helper servers are sorted out first, so that losing one is not mistaken for a player leaving
    // or for the game server going away. Addresses that have been replaced need no reaction.
    if (sender == m_OldMasterServerAddress && IsServer())
        return;
    if (sender == m_OldFacilitatorAddress && IsServer())
        return;
    if (sender == m_ConnectionTesterAddress)
        return;
    // A server still needs the facilitator so that clients can reach it, so it connects again at
    // once.
    if (sender == m_FacilitatorAddress && IsServer())
    {
        if (ConnectPeer(m_FacilitatorAddress, "", 0))
            NetworkAlwaysLog("Connection lost to NAT facilitator, reconnecting.\n");
        else
            NetworkAlwaysError("Failed to reconnect to NAT facilitator at %s\n", m_FacilitatorAddress.ToString().c_str());
        return;
    }
    if (sender == m_ProxyAddress)
    {
        NetworkLog("Lost connection to proxy server at %s", sender.ToString().c_str());
        // A client behind a proxy reaches its server through this connection, so for its scripts
        // losing the proxy means losing the server.
        if (IsClient())
            SendNetworkMessageToAll(kOnDisconnectedFromServer, id);
        return;
    }
    if (IsServer())
    {
        // Logged before RemovePlayer because the ID is looked up in the record that call removes.
        NetworkInfo("A client has disconnected from this server. Player ID %d, IP %s", GetPlayerIDForAddress(sender),
                    sender.ToString().c_str());
        RemovePlayer(sender);
        return;
    }
    NetworkAlwaysLog("The server has disconnected from the client. Most likely the server has shut down.");
    // Sent before the peer type and the player list are reset, so scripts reacting to it still see
    // the old state.
    SendNetworkMessageToAll(kOnDisconnectedFromServer, id);
    m_PeerType = NetworkPeerType::Disconnected;
    m_Players.clear();
}

void NetworkManager::OnRelayedMessage()
{
    Packet& p = *m_Packet;
    BitStream in(p.data, p.length, false);
    in.IgnoreBytes(1);
    SystemAddress relayed;
    // The wrapper is 7 bytes: the ID, then a 4-byte address and a 2-byte port. The relayed message
    // starts at index 7, so at least 8 bytes are needed.
    if (p.length < 8 || !ReadSystemAddress(in, relayed))
    {
        NetworkError("Unhandled relayed message %d from %s", -1, p.systemAddress.ToString().c_str());
        return;
    }
    m_ProxyAddress = p.systemAddress;
    uint8_t inner = p.data[7];
    // A timestamp inside the wrapper moves the real ID by 9 more bytes, to index 16. If the packet
    // ends before that, the ID becomes 0 and the message is reported as unhandled.
    if (inner == ID_TIMESTAMP)
        inner = p.length > 16 ? p.data[16] : 0;
    switch (inner)
    {
    case ID_RPC:
        // The client's own address is given as the sender in place of the proxy's, so player
        // lookups find the proxied client.
        if (const char* error = m_Peer->HandleRPCPacket(p.data + 7, int(p.length - 7), relayed))
            NetworkError("Error receiving proxy RPC: %s", error);
        break;
    case ID_DISCONNECTION_NOTIFICATION:
        NetworkInfo("A proxied client has disconnected from this server. Player ID %d, IP %s",
                    GetPlayerIDForAddress(relayed), relayed.ToString().c_str());
        RemovePlayer(relayed);
        break;
    case kStateUpdate:
    case kStateUpdateInitial:
        NetworkLog("State update from client %s, through proxy", relayed.ToString().c_str());
        // Same preparation as for a direct state update, but starting after the 7-byte wrapper.
        m_BitStream.Reset();
        m_BitStream.Write(reinterpret_cast<const char*>(p.data + 7), p.length - 7);
        HandleStateUpdate(relayed);
        break;
    case kClientInit:
    {
        m_BitStream.Reset();
        m_BitStream.Write(reinterpret_cast<const char*>(p.data + 7), p.length - 7);
        m_BitStream.IgnoreBytes(1);
        int32_t proxyVersion = 0;
        // A proxied init carries the proxy's version ahead of the client's data. Reading it here
        // leaves the stream where a direct init would begin for HandleClientInit.
        m_BitStream.Read(proxyVersion);
        NetworkLog("Proxy version %d", proxyVersion);
        HandleClientInit(relayed);
        break;
    }
    default:
        NetworkError("Unhandled relayed message %d from %s", inner, relayed.ToString().c_str());
        break;
    }
}

void NetworkManager::OnRelayServiceAnswer()
{
    BitStream in(m_Packet->data, m_Packet->length, false);
    in.IgnoreBytes(1);
    // Both values start at 0 and keep it if the answer is too short, so a missing port is treated
    // like a refused one.
    int32_t version = 0;
    uint16_t port = 0;
    in.Read(version);
    in.Read(port);
    NetworkLog("Proxy version %d", version);
    if (port != 0)
    {
        m_RelayPort = port;
        NetworkLog("Successfully initialized relay service from proxy server. Using port %u.", unsigned(port));
        // InitializeServer has already sent this message with 0, so with a proxy the scripts
        // receive it a second time and tell the two apart by the value.
        SendNetworkMessageToAll(kOnServerInitialized, -2);
    }
    else
    {
        NetworkLog("Failed to initialize relay service from proxy server. No available ports reported.");
        SendNetworkMessageToAll(kOnServerInitialized, -1);
    }
}

// --- Players ---------------------------------------------------------------------------

int32_t NetworkManager::GetPlayerIDForAddress(const SystemAddress& address) const
{
    // An unknown address gives -1, which callers such as the remove-RPCs case must test for.
    for (const NetworkPlayerRecord& p : m_Players)
        if (p.address == address)
            return p.playerID;
    return -1;
}

// The result points into m_Players, so it must not be kept once players are removed or the list is
// cleared. Null means the address has no record.
NetworkPlayerRecord* NetworkManager::GetPlayerRecord(const SystemAddress& address)
{
    for (NetworkPlayerRecord& p : m_Players)
        if (p.address == address)
            return &p;
    return nullptr;
}

NetworkPlayerRecord* NetworkManager::GetPlayerRecord(int32_t playerID)
{
    for (NetworkPlayerRecord& p : m_Players)
        if (p.playerID == playerID)
            return &p;
    return nullptr;
}

SystemAddress NetworkManager::GetAddressForPlayer(int32_t playerID) const
{
    for (const NetworkPlayerRecord& p : m_Players)
        if (p.playerID == playerID)
            return p.address;
    // Unknown players give the unassigned address, so compare with it before sending.
    return UNASSIGNED_SYSTEM_ADDRESS;
}

bool NetworkManager::MaySendToPlayer(const SystemAddress& address, int32_t group) const
{
    for (const NetworkPlayerRecord& p : m_Players)
        if (p.address == address)
            return GroupMaskHas(p.sendGroupMask, group);
    // An address without a record may not be sent to at all; that is logged as information and is
    // not treated as an error.
    NetworkInfo("NetworkPlayer instance not found for address %s, probably not connected", address.ToString().c_str());
    return false;
}

void NetworkManager::SetReceivingGroupEnabled(int32_t playerID, int32_t group, bool enabled)
{
    // The mask has 32 bits, and shifting by a number outside 0 to 31 is undefined, so other groups
    // are ignored, as are unknown players. Group 3 is bit value 8: disabling it in 0xFFFFFFFF
    // leaves 0xFFFFFFF7.
    if (NetworkPlayerRecord* p = GetPlayerRecord(playerID); p != nullptr && group >= 0 && group < 32)
        p->receiveGroupMask = enabled ? p->receiveGroupMask | (1u << group) : p->receiveGroupMask & ~(1u << group);
}

void NetworkManager::SetSendingGroupEnabled(int32_t group, bool enabled)
{
    // This is the manager-wide mask that SendStates tests; InitializeServer turns all its groups
    // on again.
    if (group >= 0 && group < 32)
        m_SendingGroups = enabled ? m_SendingGroups | (1u << group) : m_SendingGroups & ~(1u << group);
}

void NetworkManager::SetSendingGroupEnabled(int32_t playerID, int32_t group, bool enabled)
{
    // Changes what MaySendToPlayer answers for this one player and leaves the manager-wide mask
    // alone.
    if (NetworkPlayerRecord* p = GetPlayerRecord(playerID); p != nullptr && group >= 0 && group < 32)
        p->sendGroupMask = enabled ? p->sendGroupMask | (1u << group) : p->sendGroupMask & ~(1u << group);
}

// --- Views -----------------------------------------------------------------------------

void NetworkManager::AddNetworkView(NetworkView& view)
{
    // Removing first keeps a view in exactly one list, and only once. It also lets a view be added
    // again after its observed object was set or cleared, which moves it to the other list.
    RemoveNetworkView(view);
    if (view.GetObserved() != nullptr)
        m_SyncedViews.push_back(&view);
    else
        m_NonSyncedViews.push_back(&view);
}

void NetworkManager::RemoveNetworkView(NetworkView& view)
{
    // A view that is in neither list is simply not found, so removing twice does no harm.
    for (auto* list : {&m_SyncedViews, &m_NonSyncedViews})
        list->erase(std::remove(list->begin(), list->end(), &view), list->end());
}

NetworkView* NetworkManager::ViewIDToNetworkView(const NetworkViewID& viewID)
{
    for (auto* list : {&m_SyncedViews, &m_NonSyncedViews})
        for (NetworkView* view : *list)
            if (view->GetViewID() == viewID)
                return view;
    // A miss is logged as an error, so this lookup is meant for IDs that are expected to exist.
    NetworkAlwaysError("View ID %s not found during lookup. Strange behaviour may occur", viewID.ToString().c_str());
    return nullptr;
}

int32_t NetworkManager::GetViewIDOwner(const NetworkViewID& viewID) const
{
    return m_ViewIDAllocator.FindOwner(viewID.m_ID, viewID.m_Type);
}

bool NetworkManager::IsViewIDMine(const NetworkViewID& viewID) const
{
    // Ownership is decided by the batch an ID came from, compared with this peer's own player ID.
    return GetViewIDOwner(viewID) == m_PlayerID;
}

NetworkViewID NetworkManager::AllocateViewID()
{
    uint32_t id = m_ViewIDAllocator.AllocateViewID();
    // Stock is topped up after every allocation, before the result is tested. On a client the new
    // batch arrives later, through OnReceiveViewIDBatch, so it cannot rescue an allocation that
    // has just failed.
    RequestViewIDBatchesIfNeeded();
    // ID 0 is the unassigned ID and doubles as the allocator's sign that nothing is left.
    if (id == 0)
    {
        NetworkError("Failed to allocate view ID: no free view IDs are left. The server hands out batches on "
                     "request; allocate fewer at once.");
        return kUnassignedViewID;
    }
    return NetworkViewID::Allocated(id);
}

void NetworkManager::RequestViewIDBatchesIfNeeded()
{
    if (IsServer())
    {
        // The server hands batches to itself.
        while (m_ViewIDAllocator.ShouldRequestMoreBatches() > 0)
            m_ViewIDAllocator.AddServerBatch(m_ViewIDAllocator.AddBatchOwner(m_PlayerID));
        return;
    }
    if (!IsClient())
        return;
    // Read once, before the loop, because booking requests below may change the answer.
    int32_t missing = m_ViewIDAllocator.ShouldRequestMoreBatches();
    for (int32_t i = 0; i < missing; ++i)
    {
        BitStream none;
        // Only a request that was really sent is booked as outstanding, so a failed send can be
        // asked for again at the next call.
        if (m_Peer->RPC("__RPCRequestViewIDBatch", &none, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_ServerAddress, false,
                        nullptr, UNASSIGNED_NETWORK_ID, nullptr))
            m_ViewIDAllocator.AddOutstandingRequests(1);
    }
}

// --- Server start and connect ----------------------------------------------------------

int NetworkManager::InitializeServer(int connections, int listenPort, bool useNat)
{
    // A running peer must be disconnected first; a client cannot turn into a server in place.
    if (m_Peer->IsActive())
    {
        NetworkError("Failed to initialize network interface. Is the listen port already in use?");
        return -1;
    }
    // Checked before the cast to 16 bits below, where 65536 would turn into port 0.
    if (connections < 0 || listenPort < 0 || listenPort > 65535)
    {
        NetworkError("Invalid server parameters");
        return -1;
    }
    SocketDescriptor sd(uint16_t(listenPort), nullptr);
    // Room for the auxiliary servers beside the players.
    if (!m_Peer->Startup(unsigned(connections) + 4, 30, &sd, 1))
    {
        NetworkError("Failed to initialize network interface. Is the listen port already in use?");
        return -1;
    }
    // With 32 connections the peer has 36 slots but admits only 32 incoming ones. The other 4 are
    // left for connections made from here, such as those to the facilitator and the proxy.
    m_Peer->SetMaximumIncomingConnections(unsigned(connections));
    m_MaxConnections = connections;
    // The peer type and player ID must be set before the view ID batches are requested:
    // RequestViewIDBatchesIfNeeded does nothing unless IsServer() holds, and it books the batches
    // to m_PlayerID.
    m_PeerType = NetworkPeerType::Server;
    m_HighestPlayerID = 0;
    m_PlayerID = 0;
    m_SendingGroups = 0xFFFFFFFFu;
    m_ViewIDAllocator.Clear(50, m_MinimumAllocatableViewIDs, 0, 0);
    // Batch 0 holds ID 0, the unassigned ID; the server's own batches follow.
    RequestViewIDBatchesIfNeeded();
    m_UseNat = useNat;
    if (useNat)
    {
        // Created at first use and kept, so a later start only attaches it again.
        if (!m_NatPunchthrough)
            m_NatPunchthrough = std::make_unique<NatPunchthroughClient>();
        m_Peer->AttachPlugin(m_NatPunchthrough.get());
        ResolveAddress(m_FacilitatorAddress, GetDefaultNetworkHost(),
                       "Cannot resolve facilitator address, make sure you are connected to the internet before "
                       "connecting to a server.");
        // Nothing waits for this: OnConnectionAccepted logs success when the facilitator answers,
        // and the server runs in the meantime.
        ConnectPeer(m_FacilitatorAddress, "", 0);
    }
    if (m_UseProxy)
    {
        ResolveAddress(m_ProxyAddress, GetDefaultNetworkHost(),
                       "Cannot resolve proxy address, make sure you are connected to the internet before connecting "
                       "to a server.");
        ConnectPeer(m_ProxyAddress, m_ProxyPassword.c_str(), int(m_ProxyPassword.size()));
    }
    NetworkInfo("Running as server. Player ID is 0.");
    // Sent without waiting for the facilitator or the proxy, so 0 says only that the local server
    // is running.
    SendNetworkMessageToAll(kOnServerInitialized, 0);
    return 0;
}

int NetworkManager::Connect(const char* host, int port, const char* password)
{
    if (!m_Peer->IsActive())
    {
        // Port 0 lets the system pick any free local port, as a client needs no fixed one.
        SocketDescriptor sd(0, nullptr);
        if (!m_Peer->Startup(4, 30, &sd, 1))
        {
            NetworkError("Failed to initialize network interface. Is the listen port already in use?");
            return -3;
        }
    }
    if (port <= 0 || port > 65535)
        return -3;
    // A result of 0 means the request is under way, not that the server has accepted it.
    return ConnectToServer(host, uint16_t(port), password);
}

int NetworkManager::ConnectToServer(const char* host, uint16_t port, const char* password)
{
    m_DoesConnect = true;
    // A direct or proxied connection does not use punchthrough, so a plugin left from an earlier
    // attempt is taken off. Clearing m_UseNat also keeps the destructor from detaching it again.
    if (m_UseNat)
    {
        m_UseNat = false;
        if (m_NatPunchthrough)
            m_Peer->DetachPlugin(m_NatPunchthrough.get());
    }
    // Null becomes an empty password. The ID_PONG case passes the characters of m_ServerPassword
    // itself, and this copy keeps them apart from the assignments to that member below.
    std::string pw = password != nullptr ? password : "";
    if (m_UseProxy)
    {
        ResolveAddress(m_ProxyAddress, GetDefaultNetworkHost(),
                       "Cannot resolve proxy address, make sure you are connected to the internet before connecting "
                       "to a server.");
        // With a proxy, the only connection made is the one to the proxy; the game server's
        // address is just stored in m_ServerAddress. Failure gives -2 here and -3 on the direct
        // path.
        if (!ConnectPeer(m_ProxyAddress, m_ProxyPassword.c_str(), int(m_ProxyPassword.size())))
        {
            NetworkAlwaysError("Failed to connect to proxy server at %s\n", m_ProxyAddress.ToString().c_str());
            return -2;
        }
        NetworkInfo("Sent connect request to proxy at %s\n", m_ProxyAddress.ToString().c_str());
        SystemAddress server;
        char ip[16];
        if (host != nullptr && DomainNameToIP(host, ip))
            server.SetBinaryAddress(ip);
        server.port = port;
        m_ServerAddress = server;
        if (!pw.empty())
            m_ServerPassword = pw;
    }
    else
    {
        if (!m_Peer->Connect(host, port, pw.c_str(), int(pw.size()), 0, kConnectAttempts, kConnectInterval, 0))
        {
            NetworkAlwaysError("Failed to connect. This is caused by an incorrect parameters, internal error or too "
                               "many existing connections.");
            return -3;
        }
        m_ServerPassword = pw;
    }
    NetworkInfo("Running as client. No player ID set yet.");
    return 0;
}

void NetworkManager::ConnectInternally(const std::vector<std::string>& hosts, uint16_t port, const char* password)
{
    if (!m_Peer->IsActive())
    {
        SocketDescriptor sd(0, nullptr);
        if (!m_Peer->Startup(4, 30, &sd, 1))
            return;
    }
    // Kept for the ID_PONG case, which makes the actual connection when a host answers.
    m_ServerPassword = password != nullptr ? password : "";
    // All hosts are asked at once, and the true flag requests a reply only from those accepting
    // connections. The first to answer is then used.
    for (const std::string& host : hosts)
        m_Peer->Ping(host.c_str(), port, true);
    m_ConnectingInternally = true;
    m_InternalConnectStart = int32_t(std::time(nullptr));
}

int NetworkManager::ConnectThroughNat(const RakNetGUID& target, const char* password)
{
    if (!m_Peer->IsActive())
    {
        SocketDescriptor sd(0, nullptr);
        if (!m_Peer->Startup(4, 30, &sd, 1))
            return -3;
    }
    // Stored before anything is sent, because OnConnectionAccepted and the punchthrough success
    // case read the target and password much later.
    m_ServerGUID = target;
    m_ServerPassword = password != nullptr ? password : "";
    m_DoesConnect = true;
    m_UseNat = true;
    if (!m_NatPunchthrough)
        m_NatPunchthrough = std::make_unique<NatPunchthroughClient>();
    m_Peer->AttachPlugin(m_NatPunchthrough.get());
    ResolveAddress(m_FacilitatorAddress, GetDefaultNetworkHost(),
                   "Cannot resolve facilitator address, make sure you are connected to the internet before connecting "
                   "to a server.");
    // An existing connection produces no new acceptance packet, so nothing would start the
    // punchthrough; it is opened here directly.
    if (m_Peer->IsConnected(m_FacilitatorAddress))
    {
        m_NatPunchthrough->OpenNAT(target, m_FacilitatorAddress);
        return 0;
    }
    return ConnectPeer(m_FacilitatorAddress, "", 0) ? 0 : -3;
}

// --- Quit --------------------------------------------------------------------------------

void NetworkManager::NetworkOnApplicationQuit()
{
    // Only once the player has started to shut down.
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr || !input->IsQuitRequested())
        return;
    // The non-zero wait leaves time for the disconnect notification to go out, so the other side
    // need not wait for a timeout.
    DisconnectPeer(100, true);
    m_MinimumAllocatableViewIDs = 100;
    if (m_UseNat)
    {
        m_UseNat = false;
        if (m_NatPunchthrough)
            m_Peer->DetachPlugin(m_NatPunchthrough.get());
    }
    // Setting the addresses back to 0 makes ResolveAddress look the host up again when they are
    // next needed.
    m_FacilitatorAddress = Unset(kDefaultFacilitatorPort);
    m_ConnectionTesterAddress = Unset(kDefaultConnectionTesterPort);
    DestroyConnectionTester();
    m_ConnectionTestStatus = -1;
    StopPingWorker();
    m_ProxyAddress = Unset(kDefaultProxyPort);
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

// --- Facilitator and tester --------------------------------------------------------------

void NetworkManager::SetFacilitatorAddress(const SystemAddress& address)
{
    m_Peer->CloseConnection(m_FacilitatorAddress, true, 0, LOW_PRIORITY);
    // Saved before it is overwritten, so that OnDisconnection on a server recognises the old
    // facilitator's goodbye and ignores it.
    m_OldFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    if (m_Peer->IsConnected(m_OldFacilitatorAddress))
    {
        if (!ConnectPeer(m_FacilitatorAddress, "", 0))
            NetworkError("Internal problem connecting to new facilitator address");
    }
}

// The first call starts a test, and later ones only report its status. While a tester exists the
// mode is ignored; a new test needs DestroyConnectionTester first.
int32_t NetworkManager::TestConnection(int32_t mode)
{
    if (m_ConnectionTester != nullptr)
        return m_ConnectionTestStatus;
    ResolveAddress(m_ConnectionTesterAddress, GetDefaultNetworkHost(),
                   "Cannot resolve connection tester address, you must be connected to the internet before "
                   "performing this or set the address to something accessible to you.");
    // Owned by this object through a plain pointer. The tester is handed the manager itself, so it
    // must be destroyed before the manager is, as the destructor does.
    m_ConnectionTester = new ConnectionTester(m_ConnectionTesterAddress, mode, *this);
    m_ConnectionTestStatus = m_ConnectionTester->GetStatus();
    return m_ConnectionTestStatus;
}

void NetworkManager::SetConnectionTestStatusFromTester(int32_t status)
{
    m_ConnectionTestStatus = status;
    // NetworkUpdate replaces the status with the tester's Poll() on the next frame, so the tester
    // must be told the result as well.
    if (m_ConnectionTester != nullptr)
        m_ConnectionTester->FinishFromHost(status);
}

void NetworkManager::DestroyConnectionTester()
{
    delete m_ConnectionTester;
    // Set to null so that TestConnection can start a new test and NetworkUpdate stops polling.
    m_ConnectionTester = nullptr;
}

// --- Ping worker ---------------------------------------------------------------------------

void NetworkManager::QueuePing(Ping* ping)
{
    // Held for as long as the ping is queued or being worked on, so the caller may let go of its
    // own reference.
    ping->Retain();
    // A busy worker means waiting in line; NetworkUpdate starts the next ping from the front, so
    // queued pings run in the order they came.
    if (IsPingWorkerRunning())
        m_PingQueue.push_back(ping);
    else
        StartPingWorker(ping, -1);
}

bool NetworkManager::IsPingWorkerRunning() const
{
    return m_PingThread != nullptr && m_PingThread->IsRunning();
}

namespace
{
int32_t PingThreadEntry(void* ping)
{
    // The thread passes an untyped pointer, so Run must be given exactly a Ping*, as
    // StartPingWorker does.
    return PingWorker(static_cast<Ping*>(ping));
}
} // namespace

void NetworkManager::StartPingWorker(Ping* ping, int priority)
{
    // One thread object is reused for all pings. That is why callers must check that no worker is
    // running before they come here.
    if (m_PingThread == nullptr)
        m_PingThread = std::make_unique<Thread>();
    // The previous ping's thread has ended (the worker is not running); collect it.
    m_PingThread->WaitForExit(false);
    // If the thread cannot start, no worker will take over the ping, so it is given up here and
    // the queue moves on.
    if (!m_PingThread->Run(&PingThreadEntry, ping, 0))
    {
        ping->Destroy();
        return;
    }
    m_PingThread->SetPriority(ThreadPriority(priority));
}

void NetworkManager::StopPingWorker()
{
    // Blocks until the ping in progress has finished; pings still in the queue are left alone.
    if (m_PingThread != nullptr)
        m_PingThread->WaitForExit(false);
}

// --- Registration ---------------------------------------------------------------------------

namespace
{
void CleanupNetworkScriptHooks()
{
    // Puts back an empty hook table when the class is cleaned up, undoing
    // InstallNetworkScriptHooks.
    GetNetworkScriptHooks() = NetworkScriptHooks();
}
} // namespace

void RegisterNetworkClasses()
{
    // The script hooks are tied to the manager class alone; the other two classes need nothing
    // beyond their registration.
    RegisterClassCallbacks(NetworkManager::kClassID, &NetworkManager::RegisterClass, &InstallNetworkScriptHooks,
                           nullptr, &CleanupNetworkScriptHooks);
    RegisterClassCallbacks(MasterServerInterface::kClassID, &MasterServerInterface::RegisterClass);
    RegisterClassCallbacks(NetworkView::kClassID, &NetworkView::RegisterClass);
}
