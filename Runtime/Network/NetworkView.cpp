/*
 * Replicates one observed component between peers. SendState sorts the manager's players into
 * those due a whole initial state and those due an update, has Pack build each kind of message,
 * and sends it directly or through the proxy; at the other end Unpack decodes it. Both directions
 * run through SerializeObserved, whose StatePacker either writes or reads, so a single sequence of
 * calls defines the wire layout. In delta mode each end keeps the last state as its baseline,
 * which is why an initial state has to come before the first update. Bits indexed by a player's
 * initIndex record who is in scope and who was sent an initial state.
 */
#include "Runtime/Network/NetworkView.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationStateNetworkProvider.h"
#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Physics/IPhysics.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/ModuleInterfaces.h"
#include "platform/raknet/BitStream.h"
#include "platform/raknet/MessageIdentifiers.h"
#include "platform/raknet/RakPeerInterface.h"

#include <cmath>
#include <memory>

using namespace RakNet;

ZZ_IMPLEMENT_OBJECT_CLASS(NetworkView, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(NetworkView)

NetworkScriptHooks& GetNetworkScriptHooks()
{
    // One shared table, built on first use with null hooks. Callers here test a hook before
    // calling it, so views also work when no scripting side has filled the table.
    static NetworkScriptHooks hooks;
    return hooks;
}

NetworkView::NetworkView(MemoryLabel label) : Behaviour(label)
{
}

// The manager works with views by reference, so a dying view has to be taken out first. When the
// manager goes first it must call DetachFromManager, otherwise m_Manager would dangle here.
NetworkView::~NetworkView()
{
    if (m_Manager != nullptr)
        m_Manager->RemoveNetworkView(*this);
}

// Only these three values are serialized on top of the base class. The group, the scope bits and
// the delta baselines are runtime state and start from their defaults after a load.
template <class TransferFunction>
void NetworkView::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    transfer.Transfer(m_ViewID, "m_ViewID");
}

NetworkManager* NetworkView::Manager() const
{
    // Falls back to the global manager for a view that was not added yet, without caching it; only
    // AddToManager stores the pointer. The result can be null, and callers check for that.
    return m_Manager != nullptr ? m_Manager : GetNetworkManagerPtr();
}

void NetworkView::AddToManager()
{
    if (m_Manager == nullptr)
        m_Manager = GetNetworkManagerPtr();
    if (m_Manager == nullptr)
        return;
    m_Manager->AddNetworkView(*this);
    // A view that arrives while players are connected starts with every slot in scope.
    size_t slots = m_Manager->GetInitSlots().Size();
    // Only the slots beyond the old size are set, so earlier SetScope choices survive. With 2
    // known slots and 5 in the manager, bits 2, 3 and 4 become true while bits 0 and 1 keep their
    // values.
    if (m_Scope.Size() < slots)
    {
        size_t old = m_Scope.Size();
        m_Scope.Resize(slots);
        for (size_t i = old; i < slots; ++i)
            m_Scope.Set(i, true);
    }
}

// m_Manager stays set after removal, so a later AddToManager goes back to the same manager and the
// destructor calls RemoveNetworkView once more. That call therefore has to accept a view that is
// not registered.
void NetworkView::RemoveFromManager()
{
    if (m_Manager != nullptr)
        m_Manager->RemoveNetworkView(*this);
}

void NetworkView::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // A view that is active already gets added again here, so AddNetworkView has to cope with
    // repeats.
    if (IsAddedToManager() && m_Manager != nullptr)
        m_Manager->AddNetworkView(*this); // the observed reference decides the list
}

// Changing the observed component can move the view to another of the manager's lists, hence the
// repeated AddNetworkView. A view that is not added only stores the reference and is sorted when
// AddToManager runs.
void NetworkView::SetObserved(Zozez::Component* observed)
{
    m_Observed = observed;
    if (IsAddedToManager() && m_Manager != nullptr)
        m_Manager->AddNetworkView(*this);
}

// --- Scope and initial state -----------------------------------------------------------

bool NetworkView::GetScope(int32_t slot)
{
    if (slot < 0)
        return false;
    if (size_t(slot) < m_Scope.Size())
        return m_Scope.Test(size_t(slot));
    // Asking about an unknown slot has a side effect: the slot is created in scope, so a player
    // the view has not met yet receives its state by default.
    SetScope(slot, true);
    return true;
}

void NetworkView::SetScope(int32_t slot, bool inScope)
{
    if (slot < 0)
        return;
    if (size_t(slot) < m_Scope.Size())
    {
        m_Scope.Set(size_t(slot), inScope);
        NetworkInfo("Scope index %d is now %s scope for %s", slot, inScope ? "in" : "out of",
                    m_ViewID.ToString().c_str());
        return;
    }
    // Growing can create several slots at once, and Resize leaves them clear. With size 2 and slot
    // 5 the set grows to 6; slots 2 to 4 then count as known and out of scope, and only slot 5
    // takes inScope.
    m_Scope.Resize(size_t(slot) + 1);
    m_Scope.Set(size_t(slot), inScope);
    NetworkInfo("New scope index %d is now %s scope for %s", slot, inScope ? "in" : "out of",
                m_ViewID.ToString().c_str());
}

void NetworkView::SetInitialStateSent(int32_t slot, bool sent)
{
    if (slot < 0)
        return;
    if (size_t(slot) < m_InitialStateSent.Size())
    {
        m_InitialStateSent.Set(size_t(slot), sent);
        NetworkInfo("Initial state being sent to index %d", slot);
        return;
    }
    // A slot past the end already reads as not sent, so the set grows only to record true.
    if (sent)
    {
        m_InitialStateSent.Resize(size_t(slot) + 1);
        m_InitialStateSent.Set(size_t(slot), true);
    }
}

// Forgets who was sent an initial state, so the next SendState treats each player as new and sends
// the whole state again. The owner address is reset too and stays unassigned until SetViewID works
// it out.
void NetworkView::ClearInitialStates()
{
    m_InitialStateSent.Clear();
    m_OwnerAddress = SystemAddress(0, 0);
}

void NetworkView::SetViewID(const NetworkViewID& viewID)
{
    NetworkLog("Assigning a view ID: old view ID '%s', new view ID '%s'\n", m_ViewID.ToString().c_str(),
               viewID.ToString().c_str());
    NetworkManager* manager = Manager();
    // The owner address follows from the new ID: our own internal address if the ID is ours, the
    // owning player's address on the server, and unassigned on a client for somebody else's view.
    // SendState() uses it to leave the owner out of the broadcast.
    m_OwnerAddress = SystemAddress(0, 0);
    if (manager != nullptr)
    {
        if (manager->IsViewIDMine(viewID))
            m_OwnerAddress = manager->GetInternalAddress();
        else if (manager->IsServer())
            m_OwnerAddress = manager->GetAddressForPlayer(manager->GetViewIDOwner(viewID));
        size_t slots = manager->GetInitSlots().Size();
        if (slots == 0)
            m_Scope.Clear();
        else
        {
            size_t old = m_Scope.Size();
            // Fits the scope to the manager's slots, which may also shrink it. Kept slots retain
            // their bits and added ones start in scope; going from 3 to 5 slots sets bits 3 and 4.
            m_Scope.Resize(slots);
            for (size_t i = old; i < slots; ++i)
                m_Scope.Set(i, true);
        }
    }
    // Stored even without a manager; owner address and scope are then not worked out from the ID.
    m_ViewID = viewID;
}

// --- Sending ---------------------------------------------------------------------------

void NetworkView::SendState()
{
    SendState(m_OwnerAddress, true);
}

void NetworkView::SendState(const SystemAddress& target, bool broadcast)
{
    NetworkManager* manager = Manager();
    if (manager == nullptr)
        return;
    RakPeerInterface& peer = *manager->GetPeer();
    // The two lists below point into this local vector, so it must stay unmodified until the last
    // send.
    std::vector<NetworkPlayerRecord> players = manager->GetPlayers();
    std::vector<const NetworkPlayerRecord*> updates, initials;
    for (const NetworkPlayerRecord& p : players)
    {
        bool isTarget = broadcast ? p.address != target : p.address == target;
        isTarget = isTarget && GroupMaskHas(p.sendGroupMask, GetGroup());
        // The address and group tests apply only off the client. A client sends to whatever its
        // player list holds, subject to scope alone.
        if (!isTarget && !manager->IsClient())
            continue;
        // This also filters out negative indices, for which GetScope returns false, so the cast to
        // size_t below cannot wrap.
        if (!GetScope(p.initIndex))
            continue;
        if (m_InitialStateSent.Test(size_t(p.initIndex)))
            updates.push_back(&p);
        else
        {
            initials.push_back(&p);
            // Marked before anything is packed or sent, so the next SendState already puts this
            // player among the updates.
            SetInitialStateSent(p.initIndex, true);
        }
    }
    const bool delta = m_StateSynchronization == kNetworkSyncReliableDeltaCompressed;
    BitStream stream;
    // Sends whatever the shared stream holds at the time of the call, so Pack has to run first.
    // For a relayed player the finished message is wrapped behind a kProxyRelay byte and the
    // destination address, and goes to the proxy instead. relayLog is used as a format string and
    // needs exactly one %s for that address.
    auto sendTo = [&](const NetworkPlayerRecord& p, PacketReliability reliability, const char* relayError,
                      const char* relayLog, const char* directError) {
        if (p.relayed)
        {
            BitStream relay;
            relay.Write(uint8_t(kProxyRelay));
            WriteSystemAddress(relay, p.address);
            relay.Write(reinterpret_cast<const char*>(stream.GetData()), stream.GetNumberOfBytesUsed());
            NetworkLog(relayLog, p.address.ToString().c_str());
            if (!peer.Send(&relay, HIGH_PRIORITY, reliability, 0, manager->GetProxyAddress(), false))
                NetworkError("%s", relayError);
        }
        else if (!peer.Send(&stream, HIGH_PRIORITY, reliability, 0, p.address, false))
            NetworkError("%s", directError);
    };
    // Updates go before initial states because both use the same stream and m_LastSentState. The
    // delta has to be taken against the baseline the existing players hold, before the initial
    // pass replaces it.
    if (!updates.empty())
    {
        std::vector<uint8_t> newState;
        newState.reserve(m_LastSentState.size());
        bool changed = delta ? Pack(stream, &newState, m_LastSentState.data(), m_LastSentState.size(), kStateUpdate)
                             : Pack(stream, nullptr, nullptr, 0, kStateUpdate);
        if (changed)
        {
            // A delta makes sense only on top of the one before it, so it must arrive, and in
            // order. Whole updates replace each other, so a lost or late one can be dropped.
            PacketReliability reliability = delta ? RELIABLE_ORDERED : UNRELIABLE_SEQUENCED;
            for (const NetworkPlayerRecord* p : updates)
                sendTo(*p, reliability, "Failed to send relayed state update",
                       "Sending state update relay message through proxy, destination is %s",
                       "Failed to send state update");
            NetworkLog("Sending generic state update, broadcast %s, view ID '%s'\n", broadcast ? "on" : "off",
                       m_ViewID.ToString().c_str());
            m_LastSentState.swap(newState); // empty in plain mode

        }
    }
    if (!initials.empty())
    {
        std::vector<uint8_t> newState;
        newState.reserve(m_LastSentState.size());
        stream.Reset();
        // No previous state is passed, so the packer has nothing to compare with and the message
        // stands on its own. In delta mode newState collects the baseline for later updates.
        Pack(stream, delta ? &newState : nullptr, nullptr, 0, kStateUpdateInitial);
        for (const NetworkPlayerRecord* p : initials)
            sendTo(*p, RELIABLE_ORDERED, "Failed to send relayed initial update",
                   "Sending initial state relay message through proxy, destination is %s",
                   "Failed to send initial update");
        NetworkLog("Sending generic initial state update, broadcast %s, view ID '%s'\n", broadcast ? "on" : "off",
                   m_ViewID.ToString().c_str());
        m_LastSentState.swap(newState); // empty in plain mode
    }
}

bool NetworkView::Pack(BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previous,
                       size_t previousSize, uint8_t messageID)
{
    Zozez::Component* observed = m_Observed;
    NetworkManager* manager = Manager();
    stream.Reset();
    // A client behind the proxy puts one extra byte in front, which shifts the rest of the header.
    if (manager != nullptr && manager->IsClient() && manager->GetUseProxy())
        stream.Write(uint8_t(kProxyMessage));
    // RakNet expects the time right behind ID_TIMESTAMP at the start of a message and converts it
    // to the receiver's clock. The real message id follows it, at byte 9 (1 + 8) when there is no
    // proxy byte.
    stream.Write(uint8_t(ID_TIMESTAMP));
    stream.Write(uint64_t(RakNet::GetTime()));
    stream.Write(messageID);
    m_ViewID.Write(stream);
    // The header is in the stream by now, so false means nothing new to send, not an empty stream.
    if (observed == nullptr)
        return false;
    StatePacker packer(stream, newState, previous, previousSize, false);
    NetworkMessageInfo info;
    info.timestamp = -1.0;
    info.sender = -1;
    info.viewID = m_ViewID;
    if (!observed->IsDerivedFromClass(kClassIDRigidbody) && !observed->IsDerivedFromClass(Transform::kClassID) &&
        !observed->IsDerivedFromClass(Animation::kClassID) && !observed->IsDerivedFromClass(kClassIDMonoBehaviour))
    {
        NetworkErrorObject(GetInstanceID(),
                           "Network View synchronization of  %s is not supported. Pack the state manually from a "
                           "script.",
                           observed->GetClassName());
        return false;
    }
    SerializeObserved(packer, info);
    return packer.HasChanged();
}

// Runs for sending and receiving alike. The order of the Serialize calls is the wire format, so a
// change must reach both ends together. When reading, values go to locals first and are applied
// only if the packer is still ok, so a short message does not leave a body, transform or animation
// half updated.
void NetworkView::SerializeObserved(StatePacker& packer, const NetworkMessageInfo& info)
{
    Zozez::Component* observed = m_Observed;
    const bool reading = packer.IsReading();
    if (observed->IsDerivedFromClass(kClassIDRigidbody))
    {
        IPhysics* physics = GetIPhysics();
        RigidbodyState state;
        if (physics != nullptr && !reading)
            physics->GetRigidbodyState(*observed, state);
        packer.Serialize(state.position, 0.00001f);
        packer.Serialize(state.rotation, 0.0001f);
        packer.Serialize(state.velocity, 0.00001f);
        packer.Serialize(state.angularVelocity, 0.00001f);
        if (physics != nullptr && reading && packer.IsOk())
            physics->SetRigidbodyState(*observed, state);
    }
    else if (observed->IsDerivedFromClass(Transform::kClassID))
    {
        Transform& t = *static_cast<Transform*>(observed);
        Vector3f position = t.GetLocalPosition();
        Quaternionf rotation = t.GetLocalRotation();
        Vector3f scale = t.GetLocalScale();
        packer.Serialize(position, 0.00001f);
        packer.Serialize(rotation, 0.0001f);
        packer.Serialize(scale, 0.00001f);
        if (reading && packer.IsOk())
            t.SetLocalTRS(position, rotation, scale); // normalises the rotation, zero length -> identity
    }
    else if (observed->IsDerivedFromClass(Animation::kClassID))
    {
        IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
        if (provider == nullptr)
            return;
        Animation& animation = *static_cast<Animation*>(observed);
        // The count comes from the local component and is not part of the message, so both ends
        // need the same number of states in the same order.
        int count = provider->GetStateCount(animation);
        constexpr int kStackStates = 165;
        uint8_t stackRecords[kStackStates * IAnimationStateNetworkProvider::kRecordSize];
        std::unique_ptr<uint8_t[]> heap;
        uint8_t* records = stackRecords;
        // Up to 165 records fit in the stack buffer; from 166 on they go to the heap, which the
        // unique_ptr frees on return.
        if (count > kStackStates)
        {
            heap.reset(new uint8_t[size_t(count) * IAnimationStateNetworkProvider::kRecordSize]);
            records = heap.get();
        }
        if (!reading && count > 0)
            provider->GetStates(animation, records, count);
        for (int i = 0; i < count; ++i)
        {
            uint8_t* r = records + size_t(i) * IAnimationStateNetworkProvider::kRecordSize;
            bool enabled = r[0] != 0;
            float weight, time;
            // The record is a plain byte buffer: enabled at byte 0, weight at 4, time at 8. memcpy
            // avoids reading a float through a pointer of another type.
            std::memcpy(&weight, r + 4, 4);
            std::memcpy(&time, r + 8, 4);
            packer.Serialize(enabled);
            packer.Serialize(weight, 0.01f);
            packer.Serialize(time, 0.01f);
            r[0] = enabled ? 1 : 0;
            std::memcpy(r + 4, &weight, 4);
            std::memcpy(r + 8, &time, 4);
        }
        if (reading && count > 0 && packer.IsOk())
            provider->SetStates(animation, records, count);
    }
    else if (observed->IsDerivedFromClass(kClassIDMonoBehaviour))
    {
        if (auto hook = GetNetworkScriptHooks().serializeScript)
            hook(*observed, packer, info);
    }
}

void NetworkView::Unpack(BitStream& stream, const NetworkMessageInfo& info, uint8_t messageID)
{
    const bool delta = m_StateSynchronization == kNetworkSyncReliableDeltaCompressed;
    if (messageID == kStateUpdateInitial)
    {
        m_InitialStateReceived = 1;
        // An initial state is packed without a previous state, so it must be decoded against an
        // empty baseline as well.
        m_LastReceivedState.clear();
    }
    else if (delta && m_InitialStateReceived == 0)
    {
        NetworkError("Received state update for view ID %s but no initial state has ever been sent. Ignoring "
                     "message.\n",
                     m_ViewID.ToString().c_str());
        return;
    }
    std::vector<uint8_t> newState;
    newState.reserve(m_LastReceivedState.size());
    StatePacker packer(stream, delta ? &newState : nullptr, m_LastReceivedState.data(), m_LastReceivedState.size(),
                       true);
    Zozez::Component* observed = m_Observed;
    if (observed == nullptr)
        NetworkAlwaysLog("Receiving state for an object whose network view exists but the observed object no longer "
                         "exists");
    else if (!observed->IsDerivedFromClass(kClassIDRigidbody) && !observed->IsDerivedFromClass(Transform::kClassID) &&
             !observed->IsDerivedFromClass(Animation::kClassID) && !observed->IsDerivedFromClass(kClassIDMonoBehaviour))
        NetworkError("Network View synchronization error. Received packet but the observed class is not supported as "
                     "a synchronization type");
    else
    {
        SerializeObserved(packer, info);
        if (!packer.IsOk())
        {
            // A short update is dropped whole; the delta baseline stays.
            NetworkError("Received a truncated state update for view ID %s; it was dropped.",
                         m_ViewID.ToString().c_str());
            // Returning here skips the swap at the end, so newState, only partly filled, does not
            // become the baseline.
            return;
        }
    }
    NetworkLog("Received state update for view ID %s\n", m_ViewID.ToString().c_str());
    // What was just decoded is the baseline for the next delta. In plain mode the packer got no
    // newState, so this leaves the baseline empty.
    m_LastReceivedState.swap(newState);
}

// --- Script calls ------------------------------------------------------------------------

bool NetworkView::SendRPC(const char* name, BitStream& parameters, int32_t mode)
{
    NetworkManager* manager = Manager();
    if (manager == nullptr || manager->GetPeerType() == NetworkPeerType::Disconnected)
    {
        NetworkError("Can't send RPC function since no connection was started.");
        return false;
    }
    BitStream call;
    m_ViewID.Write(call);
    call.Write(uint8_t(mode));
    // Copied by bits, since the parameters may end in the middle of a byte. The false keeps the
    // bits left-aligned, as they lie in the source stream.
    call.WriteBits(parameters.GetData(), parameters.GetNumberOfBitsUsed(), false);
    // The low two bits pick the target and bit 2 asks for buffering. Mode 6, for example, gives
    // target 2 (all) with the buffered flag set.
    int32_t target = mode & 3;
    RakNetTime now = RakNet::GetTime();
    if (target == kRPCTargetAll)
        if (auto invoke = GetNetworkScriptHooks().invokeRPC)
        {
            // The local call reads from its own copy, so the caller's stream is left alone. The
            // copy is made in whole bytes, and the write offset cuts it back to the real length:
            // 13 bits take 2 bytes, and the 3 spare bits must not look like data.
            BitStream local(parameters.GetData(), parameters.GetNumberOfBytesUsed(), true);
            local.SetWriteOffset(parameters.GetNumberOfBitsUsed());
            invoke(*this, name, local, manager->GetInternalAddress(), now);
        }
    if (manager->IsServer())
    {
        if (target == kRPCTargetOthers || target == kRPCTargetAll)
            manager->SendRPCToOthers(name, call, HIGH_PRIORITY, UNASSIGNED_SYSTEM_ADDRESS, &now, GetGroup());
        // Buffering does not depend on the target. The stored call already contains the view ID
        // and the mode byte.
        if ((mode & kRPCBuffered) != 0)
            manager->AddRPCToBuffer(name, manager->GetPlayerID(), m_ViewID, GetGroup(), call);
        return true;
    }
    // A client hands the call to the server whatever the target is; the mode byte inside the call
    // carries the target along. The timestamp is the one the local invocation used.
    if (!manager->GetPeer()->RPC(name, &call, HIGH_PRIORITY, RELIABLE_ORDERED, 0, manager->GetServerAddress(), false,
                                 &now, UNASSIGNED_NETWORK_ID, nullptr))
    {
        NetworkError("Couldn't send RPC function '%s'\n", name);
        return false;
    }
    return true;
}
