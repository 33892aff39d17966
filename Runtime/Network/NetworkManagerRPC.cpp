// Remote procedure calls: relaying, the RPC buffer, the built-in calls and network
// instantiation on both sides.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Serialize/CloneObject.h"
#include "platform/raknet/MessageIdentifiers.h"
#include "platform/raknet/RakPeerInterface.h"

#include <vector>

using namespace RakNet;

namespace
{
// Views of a hierarchy: the components of each game object in order, then its children, depth first.
void CollectNetworkViews(Transform& transform, std::vector<NetworkView*>& out)
{
    // The visiting order is a contract with AssignViewIDsWalk: Instantiate allocates one ID per
    // view in this order, and the receiving side hands them out by walking its clone in the same
    // order. Changing one walk without the other gives views the wrong IDs.
    Zozez::GameObject& go = transform.GetGameObject();
    for (int i = 0; i < go.GetComponentCount(); ++i)
        if (Object* c = go.GetComponentAt(i); c != nullptr && c->IsDerivedFromClass(NetworkView::kClassID))
            out.push_back(static_cast<NetworkView*>(c));
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            CollectNetworkViews(*child, out);
}

constexpr int32_t kMaxInstantiateViewIDs = 4096;
constexpr size_t kMaxBufferedRPCsPerPlayer = 4096;

// Makes a private copy of the call's payload that can be read, rewound and relayed. The length is
// rounded up to whole bytes: 13 bits become (13 + 7) / 8 = 2 bytes, so the copy reports 16 used
// bits. A caller that needs the exact end sets the write offset afterwards, as OnScriptRPC does.
BitStream CopyParameters(const RPCParameters& call)
{
    return BitStream(call.input, (call.numberOfBitsOfData + 7) / 8, true);
}
} // namespace

namespace
{
// ids and remaining are references so that the recursion shares one cursor over the whole
// hierarchy. remaining ends at 0 on an exact match, above 0 when there are fewer views than IDs,
// and at -1 when there are more. With 2 IDs and 3 views it goes 2, 1, 0, -1.
void AssignViewIDsWalk(Transform& transform, const NetworkViewID*& ids, int32_t& remaining)
{
    Zozez::GameObject& go = transform.GetGameObject();
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Object* c = go.GetComponentAt(i);
        if (c == nullptr || !c->IsDerivedFromClass(NetworkView::kClassID))
            continue;
        if (remaining <= 0)
        {
            remaining = -1;
            return;
        }
        static_cast<NetworkView*>(c)->SetViewID(*ids++);
        --remaining;
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            AssignViewIDsWalk(*child, ids, remaining);
}

// Must run after the view IDs are set and the objects are awake, an order that
// NetworkInstantiateImpl keeps, because the hook runs script code.
void CallNetworkInstantiateWalk(Transform& transform, RakNetTime timestamp, const SystemAddress& sender)
{
    Zozez::GameObject& go = transform.GetGameObject();
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Object* c = go.GetComponentAt(i);
        if (c == nullptr || !c->IsDerivedFromClass(kClassIDMonoBehaviour))
            continue;
        if (auto hook = GetNetworkScriptHooks().networkInstantiate)
            hook(*static_cast<Zozez::Component*>(c), timestamp, sender);
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            CallNetworkInstantiateWalk(*child, timestamp, sender);
}
} // namespace

void AssignViewIDs(Transform& root, const NetworkViewID* ids, int32_t& remaining)
{
    AssignViewIDsWalk(root, ids, remaining);
}

void CallNetworkInstantiate(Transform& root, RakNetTime timestamp, const SystemAddress& sender)
{
    CallNetworkInstantiateWalk(root, timestamp, sender);
}

// Called after a call has been handled locally, to pass it on to other players and into the
// buffer. On a client it only writes the log line.
void NetworkManager::RelayRPC(const char* name, int32_t mode, const NetworkViewID& viewID, int32_t group,
                              RakNetTime timestamp, const SystemAddress& sender, BitStream& parameters)
{
    int32_t target = mode & 3;
    NetworkLog("Relay RPC - name: %s - mode %d - sender %s", name, target, sender.ToString().c_str());
    if (!IsServer())
        return;
    // A call for the server alone is not forwarded. The sender is excluded even for kRPCTargetAll,
    // so the server does not echo the call back to it.
    if (target == kRPCTargetOthers || target == kRPCTargetAll)
        SendRPCToOthers(name, parameters, HIGH_PRIORITY, sender, &timestamp, group);
    if ((mode & kRPCBuffered) != 0)
    {
        // A quota per player keeps one client from growing the buffer without end.
        int32_t playerID = GetPlayerIDForAddress(sender);
        size_t held = 0;
        for (const BufferedRPC& entry : m_RPCBuffer)
            held += entry.playerID == playerID ? 1 : 0;
        // The live call has already gone out by now; a full quota only keeps it out of what
        // SendBufferedRPCs replays. With 4096 calls held, the next one is the first to be dropped.
        if (held >= kMaxBufferedRPCsPerPlayer)
        {
            NetworkError("RPC '%s' from player %d was not buffered: the player already has %d buffered calls", name,
                         playerID, int(held));
            return;
        }
        AddRPCToBuffer(name, playerID, viewID, group, parameters);
    }
}

// Sends one message to each listed player that passes the filters below. Relaying callers pass the
// original sender as excluded; the server's own calls pass UNASSIGNED_SYSTEM_ADDRESS, which leaves
// nobody out. A failed send is logged and the loop goes on with the next player.
void NetworkManager::SendRPCToOthers(const char* name, BitStream& parameters, PacketPriority priority,
                                     const SystemAddress& excluded, const RakNetTime* timestamp, int32_t group)
{
    for (const NetworkPlayerRecord& player : m_Players)
    {
        if (player.address == excluded || !GroupMaskHas(player.sendGroupMask, group) || player.disconnecting)
            continue;
        if (player.relayed)
        {
            if (!m_Peer->RPC(name, &parameters, priority, RELIABLE_ORDERED, 0, m_ProxyAddress, timestamp,
                             UNASSIGNED_NETWORK_ID, nullptr, kProxyRelay, player.address))
                NetworkError("Couldn't send RPC function '%s' through proxy\n", name);
        }
        else if (!m_Peer->RPC(name, &parameters, priority, RELIABLE_ORDERED, 0, player.address, false, timestamp,
                              UNASSIGNED_NETWORK_ID, nullptr))
            NetworkError("Couldn't send RPC function '%s'\n", name);
    }
}

void NetworkManager::AddRPCToBuffer(const char* name, int32_t playerID, const NetworkViewID& viewID, int32_t group,
                                    BitStream& parameters)
{
    BufferedRPC entry;
    entry.name = name;
    entry.playerID = playerID;
    entry.viewID = viewID;
    entry.group = group;
    entry.parameters = std::make_unique<BitStream>(parameters.GetData(), parameters.GetNumberOfBytesUsed(), true);
    // The copy is made in whole bytes, so its length is set back to the exact bit count: 13 bits
    // are copied as 2 bytes, counted as 16 bits, and then cut to 13.
    entry.parameters->SetWriteOffset(parameters.GetNumberOfBitsUsed());
    m_RPCBuffer.push_back(std::move(entry));
    NetworkInfo("Added RPC '%s' to buffer.", name);
}

// Replays the buffer to one player. Reliable ordered sending on a single channel keeps the
// buffer's order on arrival, which matters because a call may refer to a view that an earlier
// instantiation creates.
void NetworkManager::SendBufferedRPCs(const NetworkPlayerRecord& player)
{
    RakNetTime now = GetTime();
    for (BufferedRPC& entry : m_RPCBuffer)
    {
        if (player.relayed)
        {
            if (!m_Peer->RPC(entry.name.c_str(), entry.parameters.get(), HIGH_PRIORITY, RELIABLE_ORDERED, 0,
                             m_ProxyAddress, &now, UNASSIGNED_NETWORK_ID, nullptr, kProxyRelay, player.address))
                NetworkError("Couldn't send buffered RPCs to proxied client");
        }
        else if (!m_Peer->RPC(entry.name.c_str(), entry.parameters.get(), HIGH_PRIORITY, RELIABLE_ORDERED, 0,
                              player.address, false, &now, UNASSIGNED_NETWORK_ID, nullptr))
            NetworkError("Couldn't send buffered RPCs to client");
    }
}

// Removes the entries that pass three filters at once: group mask, view and player. An unassigned
// view ID stands for any view and -1 for any player. For example, player 3 with an unassigned view
// and a mask holding only group 2 removes what player 3 buffered in group 2 and leaves the rest. A
// client does not touch its own list but asks the server.
void NetworkManager::RemoveRPCs(int32_t playerID, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (IsClient())
    {
        BitStream command;
        command.Write(uint8_t(kRemoveRPCs));
        command.Write(playerID);
        viewID.Write(command);
        command.Write(groupMask);
        if (m_Peer->Send(&command, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_ServerAddress, false))
            NetworkInfo("Sent remove RPCs player command to server");
        else
            NetworkError("Failed to send remove RPCs command to network");
        return;
    }
    int removed = 0;
    for (auto it = m_RPCBuffer.begin(); it != m_RPCBuffer.end();)
    {
        // Instantiations are stored with an unassigned view ID, so a filter naming a specific view
        // does not match them; they are removed by player and group.
        bool match = GroupMaskHas(groupMask, it->group) && (viewID.IsUnassigned() || it->viewID == viewID) &&
                     (playerID == -1 || it->playerID == playerID);
        if (!match)
        {
            ++it;
            continue;
        }
        NetworkInfo("RPC %s with %s, player ID %d and group %d, removed from RPC buffer.", it->name.c_str(),
                    it->viewID.ToString().c_str(), it->playerID, it->group);
        it = m_RPCBuffer.erase(it);
        ++removed;
    }
    NetworkInfo("%d RPC function were removed with RemoveRPC", removed);
}

// --- Built-in calls ----------------------------------------------------------------------

void NetworkManager::OnRequestViewIDBatch(RPCParameters& call)
{
    int32_t playerID = GetPlayerIDForAddress(call.sender);
    if (playerID == -1 || !IsServer())
    {
        NetworkError("Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    // A quota: no player holds more batches than its minimum needs several times over.
    int32_t held = 0;
    for (int32_t owner : m_ViewIDAllocator.GetBatchOwners())
        held += owner == playerID ? 1 : 0;
    // The lower bound of 1 protects the division below from a batch size of 0.
    int32_t batchSize = std::max(1, m_ViewIDAllocator.GetBatchSize());
    // With a minimum of 100 IDs and a batch size of 50, the limit is (100 / 50 + 1) * 64 = 192: a
    // player holding 192 batches still gets one more, and at 193 the request is ignored.
    if (held > (m_MinimumAllocatableViewIDs / batchSize + 1) * 64)
    {
        NetworkError("Player %d asked for more view ID batches than allowed; request ignored.", playerID);
        return;
    }
    uint32_t batch = m_ViewIDAllocator.AddBatchOwner(playerID);
    BitStream answer;
    answer.Write(int32_t(batch));
    if (m_Peer->RPC("__RPCReceiveViewIDBatch", &answer, HIGH_PRIORITY, RELIABLE_ORDERED, 0, call.sender, false,
                    nullptr, UNASSIGNED_NETWORK_ID, nullptr))
        NetworkLog("Sent batch %d of size %d to %d\n", int(batch), m_ViewIDAllocator.GetBatchSize(), playerID);
    else
        NetworkError("Failed to send RPC batch to client!");
}

void NetworkManager::OnReceiveViewIDBatch(RPCParameters& call)
{
    BitStream in = CopyParameters(call);
    int32_t batch = 0;
    if (!in.Read(batch) || call.sender != m_ServerAddress || batch < 0)
    {
        NetworkError("Failed receiving RPC batch index");
        return;
    }
    m_ViewIDAllocator.AddOwnBatch(uint32_t(batch));
    m_ViewIDAllocator.AddOutstandingRequests(-1);
}

void NetworkManager::OnNetworkDestroy(RPCParameters& call)
{
    // The server accepts a destroy message only from the owner of the view, destroys its own copy
    // and passes the message on; a client obeys only the server.
    BitStream in = CopyParameters(call);
    NetworkViewID viewID;
    viewID.Read(in);
    NetworkLog("Network destroying view ID '%s'", viewID.ToString().c_str());
    int32_t senderID = GetPlayerIDForAddress(call.sender);
    if (IsServer() && (senderID == -1 || GetViewIDOwner(viewID) != senderID))
    {
        NetworkError("Network.Destroy of view '%s' from player %d refused: the player does not own it",
                     viewID.ToString().c_str(), senderID);
        return;
    }
    if (IsClient() && call.sender != m_ServerAddress)
    {
        NetworkError("Network.Destroy of view '%s' refused: it did not come from the server", viewID.ToString().c_str());
        return;
    }
    int32_t group = 0;
    if (NetworkView* view = ViewIDToNetworkView(viewID))
    {
        // The group has to be read before the object is destroyed, because the view goes with it
        // and the relay below still needs the group.
        group = view->GetGroup();
        DestroyObjectHighLevel(view->GetGameObjectPtr());
    }
    else
        NetworkError("Couldn't perform remote Network.Destroy because the network view '%s' could not be located.",
                     viewID.ToString().c_str());
    in.ResetReadPointer();
    if (IsServer())
        SendRPCToOthers("__RPCNetworkDestroy", in, HIGH_PRIORITY, call.sender, nullptr, group);
}

void NetworkManager::OnNetworkInstantiate(RPCParameters& call)
{
    BitStream in = CopyParameters(call);
    int32_t group = 0;
    in.Read(group);
    NetworkPlayerRecord* player = GetPlayerRecord(call.sender);
    if (player == nullptr || !GroupMaskHas(player->receiveGroupMask, group & 0xFF))
    {
        NetworkInfo("Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    // NetworkInstantiateImpl reads the message from its first field again; without the rewind it
    // would take the bits after the group for the group.
    in.ResetReadPointer();
    // A refused instantiation is neither relayed nor buffered.
    if (NetworkInstantiateImpl(in, call.sender, call.remoteTimestamp) == nullptr)
        return;
    in.ResetReadPointer();
    RelayRPC(call.functionName, kRPCModeInstantiate, kUnassignedViewID, group, call.remoteTimestamp, call.sender, in);
}

// Shared by the local call from Instantiate and by messages from the network. The fields must be
// read in the order Instantiate writes them: group, asset GUID, component index, position,
// rotation, ID count, IDs. The parameters are checked before cloning starts, so a refused message
// leaves no half-built object behind.
Object* NetworkManager::NetworkInstantiateImpl(BitStream& parameters, const SystemAddress& sender,
                                               RakNetTime timestamp)
{
    StatePacker packer(parameters, true);
    int32_t group = 0;
    NetworkAssetGUID guid;
    uint8_t componentIndex = 0;
    Vector3f position;
    Quaternionf rotation = Quaternionf::identity();
    int32_t count = 0;
    packer.Serialize(group);
    for (uint32_t& word : guid.data)
    {
        int32_t value = 0;
        packer.Serialize(value);
        word = uint32_t(value);
    }
    packer.Serialize(componentIndex);
    packer.Serialize(position, -1.0f);
    packer.Serialize(rotation, -1.0f);
    // With 40 unread bits, 40 / 16 = 2 is the largest count accepted below, so 3 is refused before
    // memory for the IDs is reserved.
    packer.Serialize(count);
    // The count must fit the bits left (16 per ID at least) and the quota.
    if (!packer.IsOk() || count < 0 || count > kMaxInstantiateViewIDs ||
        uint32_t(count) > parameters.GetNumberOfUnreadBits() / 16)
    {
        NetworkError("Network.Instantiate received a malformed parameter list; nothing was created.");
        return nullptr;
    }
    std::vector<NetworkViewID> ids(static_cast<size_t>(count));
    for (NetworkViewID& id : ids)
        packer.Serialize(id);
    if (!packer.IsOk())
    {
        NetworkError("Network.Instantiate received a malformed parameter list; nothing was created.");
        return nullptr;
    }
    // The sender may only name views it owns (the server may name anyone's).
    int32_t senderID = sender == GetInternalAddress() ? m_PlayerID : GetPlayerIDForAddress(sender);
    // The local address is mapped to m_PlayerID, so the server's own call is compared with its own
    // ID. On the server, one foreign ID refuses the whole message; a client does not make this
    // check.
    if (IsServer())
        for (const NetworkViewID& id : ids)
            if (GetViewIDOwner(id) != senderID)
            {
                NetworkError("Network.Instantiate from player %d names view '%s' it does not own; nothing was created.",
                             senderID, id.ToString().c_str());
                return nullptr;
            }

    auto found = m_AssetToPrefab.find(guid);
    if (found == m_AssetToPrefab.end())
    {
        NetworkError("Network.Instantiate on the receiving client failed because the asset couldn't be found in the "
                     "project");
        return nullptr;
    }
    Zozez::GameObject* prefab = found->second;
    if (prefab == nullptr)
    {
        NetworkError("Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* toClone = prefab;
    // 255 stands for the game object itself; another value picks one of its components, and the
    // clone of that component is what the caller gets back.
    if (componentIndex != 255)
    {
        if (componentIndex >= prefab->GetComponentCount())
        {
            NetworkError("Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        toClone = prefab->GetComponentAt(componentIndex);
        if (toClone == nullptr)
            return nullptr;
    }
    // The table ties the two halves of cloning together: it is passed to the clone call and then
    // to AwakeClonedObjects, with the ID assignment in between.
    TempRemapTable table;
    Object* clone = CloneObjectAtUnawakened(*toClone, position, rotation, table);
    if (clone == nullptr)
        return nullptr;
    Zozez::GameObject* cloneObject = componentIndex == 255 ? static_cast<Zozez::GameObject*>(clone)
                                                           : static_cast<Zozez::Component*>(clone)->GetGameObjectPtr();
    Transform* root = cloneObject != nullptr ? static_cast<Transform*>(cloneObject->GetTransform()) : nullptr;
    if (root != nullptr)
    {
        // The IDs must be in place before AwakeClonedObjects, so that code run while waking sees
        // the network IDs and not those copied from the prefab.
        int32_t remaining = count;
        AssignViewIDs(*root, ids.data(), remaining);
        // A mismatch is logged but the object is kept. A clone with 3 views and 2 IDs ends at -1,
        // one with 1 view and 2 IDs ends at 1.
        if (remaining != 0)
            NetworkError("Network.Instantiate received non-matching number of view id's as contained in prefab");
    }
    AwakeClonedObjects(table);
    if (root != nullptr)
        CallNetworkInstantiate(*root, timestamp, sender);
    return clone;
}

// Creates the object on this machine first and then announces it. The server sends to the players
// and buffers the call itself; a client sends only to the server, whose OnNetworkInstantiate
// checks, relays and buffers it.
Object* NetworkManager::Instantiate(Object& prefab, const Vector3f& position, const Quaternionf& rotation,
                                    int32_t group)
{
    if (m_PeerType == NetworkPeerType::Disconnected)
    {
        NetworkError("Failed Network.Instantiate because we are not connected.");
        return nullptr;
    }
    // The asset table is keyed by the game object's instance ID, so a component is first traced
    // back to its game object.
    Zozez::GameObject* prefabObject = prefab.IsDerivedFromClass(Zozez::GameObject::kClassID)
                                          ? static_cast<Zozez::GameObject*>(&prefab)
                                          : static_cast<Zozez::Component&>(prefab).GetGameObjectPtr();
    auto asset = prefabObject != nullptr ? m_PrefabToAsset.find(prefabObject->GetInstanceID()) : m_PrefabToAsset.end();
    if (asset == m_PrefabToAsset.end())
    {
        NetworkError("The prefab '%s' is not in the network manager's asset table; it cannot be instantiated over the "
                     "network.",
                     prefab.GetName());
        return nullptr;
    }
    uint8_t componentIndex = 255;
    if (&prefab != prefabObject)
        componentIndex = uint8_t(prefabObject->IndexOfComponent(static_cast<Zozez::Component*>(&prefab)));
    std::vector<NetworkView*> views;
    if (Transform* t = static_cast<Transform*>(prefabObject->GetTransform()))
        CollectNetworkViews(*t, views);
    std::vector<NetworkViewID> ids;
    for (size_t i = 0; i < views.size(); ++i)
    {
        NetworkViewID id = AllocateViewID();
        // Running out of IDs ends the call before an object has been created or a message sent.
        if (id.IsUnassigned())
            return nullptr;
        ids.push_back(id);
    }
    BitStream parameters;
    StatePacker packer(parameters, false);
    packer.Serialize(group);
    NetworkAssetGUID guid = asset->second;
    for (uint32_t word : guid.data)
    {
        int32_t value = int32_t(word);
        packer.Serialize(value);
    }
    packer.Serialize(componentIndex);
    Vector3f p = position;
    Quaternionf r = rotation;
    packer.Serialize(p, 0);
    packer.Serialize(r, 0);
    int32_t count = int32_t(ids.size());
    packer.Serialize(count);
    for (NetworkViewID& id : ids)
        packer.Serialize(id);

    RakNetTime now = GetTime();
    // Reading moves the read position, so the local creation works on a copy and parameters stays
    // as written for sending.
    BitStream local(parameters.GetData(), parameters.GetNumberOfBytesUsed(), true);
    Object* clone = NetworkInstantiateImpl(local, GetInternalAddress(), now);
    if (IsServer())
    {
        SendRPCToOthers("__RPCNetworkInstantiate", parameters, HIGH_PRIORITY, UNASSIGNED_SYSTEM_ADDRESS, &now, group);
        AddRPCToBuffer("__RPCNetworkInstantiate", m_PlayerID, kUnassignedViewID, group, parameters);
    }
    else if (!m_Peer->RPC("__RPCNetworkInstantiate", &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_ServerAddress,
                          false, &now, UNASSIGNED_NETWORK_ID, nullptr))
        NetworkError("Couldn't send RPC function '%s'\n", "__RPCNetworkInstantiate");
    return clone;
}

// Destroys the object here and tells the others: the server sends to the players directly, while a
// client sends to the server, which checks the ownership and relays. If this machine is neither,
// only the local destruction happens. An unknown view is ignored.
void NetworkManager::DestroyViewObject(const NetworkViewID& viewID)
{
    NetworkView* view = ViewIDToNetworkView(viewID);
    if (view == nullptr)
        return;
    // The group is read and the message sent while the view still exists; the destruction comes
    // last.
    int32_t group = view->GetGroup();
    BitStream parameters;
    viewID.Write(parameters);
    if (IsServer())
        SendRPCToOthers("__RPCNetworkDestroy", parameters, HIGH_PRIORITY, UNASSIGNED_SYSTEM_ADDRESS, nullptr, group);
    else if (IsClient())
        m_Peer->RPC("__RPCNetworkDestroy", &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_ServerAddress, false,
                    nullptr, UNASSIGNED_NETWORK_ID, nullptr);
    DestroyObjectHighLevel(view->GetGameObjectPtr());
}

bool NetworkManager::SendRPC(NetworkView& view, const char* name, BitStream& parameters, int32_t mode)
{
    // Script calls travel as "<view ID><mode><name>" parameters of the one generic call.
    return view.SendRPC(name, parameters, mode);
}

// Checks the sender, runs the method here if it is aimed at this machine, then relays the call. A
// call that fails a sender or group check is neither run nor relayed; one for an unknown view
// cannot run here but is still relayed, under group 0.
void NetworkManager::OnScriptRPC(RPCParameters& call)
{
    BitStream in = CopyParameters(call);
    // The copy counts whole bytes; cutting it to the sent length keeps padding bits from being
    // taken for argument data.
    in.SetWriteOffset(call.numberOfBitsOfData);
    NetworkViewID viewID;
    uint8_t mode = 0;
    if (!viewID.Read(in) || !in.Read(mode))
    {
        NetworkError("Malformed RPC '%s' from %s", call.functionName, call.sender.ToString().c_str());
        return;
    }
    int32_t senderID = GetPlayerIDForAddress(call.sender);
    if (senderID == -1 && !(IsClient() && call.sender == m_ServerAddress))
    {
        NetworkError("RPC '%s' from %s ignored: the sender is not connected", call.functionName,
                     call.sender.ToString().c_str());
        return;
    }
    if (IsClient() && call.sender != m_ServerAddress)
    {
        NetworkError("RPC '%s' was received from someone else than the server and ignored", call.functionName);
        return;
    }
    NetworkView* view = ViewIDToNetworkView(viewID);
    int32_t group = view != nullptr ? view->GetGroup() : 0;
    NetworkPlayerRecord* player = GetPlayerRecord(call.sender);
    if (player != nullptr && !GroupMaskHas(player->receiveGroupMask, group))
    {
        NetworkInfo("RPC '%s' was ignored since the group of the network view is disabled.", call.functionName);
        return;
    }
    if (view != nullptr)
    {
        // The server runs calls aimed at it or at everyone; clients run what the server relays.
        int32_t target = mode & 3;
        bool runHere = IsClient() || target == kRPCTargetServer || target == kRPCTargetOthers || target == kRPCTargetAll;
        if (runHere)
            if (auto invoke = GetNetworkScriptHooks().invokeRPC)
            {
                // InvokeViewRPC rewinds the stream it is given, so the arguments move into a
                // stream of their own; rewinding the original would land on the view ID instead of
                // the first argument.
                BitStream parameters;
                parameters.Write(in);
                invoke(*view, call.functionName, parameters, call.sender, call.remoteTimestamp);
            }
    }
    else
        NetworkError("Could't invoke RPC function '%s' because the networkView '%s' doesn't exist",
                     call.functionName, viewID.ToString().c_str());
    // The other players need the view ID and mode too, so the relay gets the full message with its
    // exact bit length, not the partly read one.
    BitStream whole = CopyParameters(call);
    whole.SetWriteOffset(call.numberOfBitsOfData);
    RelayRPC(call.functionName, mode, viewID, group, call.remoteTimestamp, call.sender, whole);
}
