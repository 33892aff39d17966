#pragma once
// NetworkView (class 148): puts one observed component of its game object on the
// network. The owner packs the observed state at the manager's send rate: a whole
// initial state to each player that has not had one, then delta-compressed (mode 1) or
// whole updates. Receivers unpack into their copy. Main thread.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Network/NetworkTypes.h"

#include <string>
#include <vector>

namespace RakNet
{
class BitStream;
}
class NetworkManager;
class StatePacker;

enum NetworkStateSynchronization : int32_t
{
    kNetworkSyncOff = 0,
    kNetworkSyncReliableDeltaCompressed = 1,
    kNetworkSyncUnreliable = 2,
};

// The view's class identifier; registered from here (the engine's class table has no entry).
inline constexpr int32_t kClassIDNetworkView = 148;

class NetworkView : public Behaviour
{
    ZZ_OBJECT_CLASS_WITH_ID("NetworkView", kClassIDNetworkView, Behaviour)
public:
    explicit NetworkView(MemoryLabel label);
    ~NetworkView() override;

    void AddToManager() override;
    void RemoveFromManager() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Sends the state to every player except the owner.
    void SendState();
    // Targets: broadcast selects everyone but target, else only target.
    void SendState(const RakNet::SystemAddress& target, bool broadcast);
    bool Pack(RakNet::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previous, size_t previousSize,
              uint8_t messageID);
    void Unpack(RakNet::BitStream& stream, const NetworkMessageInfo& info, uint8_t messageID);

    bool GetScope(int32_t slot);
    void SetScope(int32_t slot, bool inScope);
    void SetInitialStateSent(int32_t slot, bool sent);
    void ClearInitialStates();

    void SetViewID(const NetworkViewID& viewID);
    const NetworkViewID& GetViewID() const { return m_ViewID; }
    const RakNet::SystemAddress& GetOwnerAddress() const { return m_OwnerAddress; }
    Zozez::Component* GetObserved() const { return m_Observed; }
    void SetObserved(Zozez::Component* observed);
    int32_t GetGroup() const { return m_Group & 0xFF; }
    void SetGroup(int32_t group) { m_Group = group; }
    int32_t GetStateSynchronization() const { return m_StateSynchronization; }
    void SetStateSynchronization(int32_t mode) { m_StateSynchronization = mode; }
    bool HasReceivedInitialState() const { return m_InitialStateReceived != 0; }
    const std::vector<uint8_t>& GetLastSentState() const { return m_LastSentState; }

    // The manager is going away: forget it.
    void DetachFromManager() { m_Manager = nullptr; }

    // Sends a script call by name to the mode's targets (see NetworkRPCMode).
    bool SendRPC(const char* name, RakNet::BitStream& parameters, int32_t mode);

private:
    NetworkManager* Manager() const;
    void SerializeObserved(StatePacker& packer, const NetworkMessageInfo& info);

    NetworkViewID m_ViewID;
    PPtr<Zozez::Component> m_Observed;
    RakNet::SystemAddress m_OwnerAddress{0, 0};
    int32_t m_Group = 0;
    int32_t m_StateSynchronization = kNetworkSyncReliableDeltaCompressed;
    std::vector<uint8_t> m_LastSentState;
    std::vector<uint8_t> m_LastReceivedState;
    NetworkBitSet m_InitialStateSent;
    NetworkBitSet m_Scope;
    uint8_t m_InitialStateReceived = 0;
    NetworkManager* m_Manager = nullptr;
};

// Hands a hierarchy's views the IDs in walk order; remaining ends at 0 when they match.
class Transform;
void AssignViewIDs(Transform& root, const NetworkViewID* ids, int32_t& remaining);
// "OnNetworkInstantiate" on the hierarchy's scripts.
void CallNetworkInstantiate(Transform& root, RakNet::RakNetTime timestamp, const RakNet::SystemAddress& sender);

// The scripting side of the layer: filled by the script bridge when scripts run.
struct NetworkScriptHooks
{
    // Runs "OnSerializeNetworkView" of a script component; false when it has none.
    bool (*serializeScript)(Zozez::Component& behaviour, StatePacker& packer, const NetworkMessageInfo& info) = nullptr;
    // "OnNetworkInstantiate" of one script component.
    void (*networkInstantiate)(Zozez::Component& behaviour, RakNet::RakNetTime timestamp,
                               const RakNet::SystemAddress& sender) = nullptr;
    // Runs the script call on the view's scripts; false when nothing matched.
    bool (*invokeRPC)(NetworkView& view, const char* name, RakNet::BitStream& parameters,
                      const RakNet::SystemAddress& sender, RakNet::RakNetTime timestamp) = nullptr;
};
NetworkScriptHooks& GetNetworkScriptHooks();
