#pragma once
// ConnectionTester: asks a connection-tester server, over a peer of its own, how this
// host can be reached (status codes below), or which address translation it sits
// behind. Created by the network manager, polled every frame. Main thread only.

#include "platform/raknet/RakNetTypes.h"

#include <memory>

namespace RakNet
{
class NatTypeDetectionClient;
}
class NetworkManager;

class ConnectionTester
{
public:
    enum Status : int32_t
    {
        kError = -2,
        kUndetermined = -1,
        kPublicIPIsConnectable = 2,
        kPublicIPPortBlocked = 3,
        kLimitedNATPunchthroughPortRestricted = 5,
        kLimitedNATPunchthroughSymmetric = 6,
        kNATPunchthroughFullCone = 7,
        kNATPunchthroughAddressRestrictedCone = 8,
    };

    // Starts the tester peer and connects it to the tester (mode 1 NAT type, else
    // reachability of the manager's port).
    ConnectionTester(const RakNet::SystemAddress& tester, int32_t mode, NetworkManager& manager);
    ~ConnectionTester();

    int32_t Poll();
    void RequestTest();
    // The tester reached the manager's peer (kit id 17 from its address).
    void FinishFromHost(int32_t status);
    int32_t GetStatus() const { return m_Status; }
    int32_t GetTestMode() const { return m_TestMode; }
    RakNet::RakPeerInterface* GetPeer() { return m_Peer; }

    static constexpr int kTimeoutSeconds = 60;

private:
    void Finish(int32_t status);
    void EndTest();

    int32_t m_Status = kUndetermined;
    int32_t m_TestMode = 0;
    RakNet::RakPeerInterface* m_Peer = nullptr;
    std::unique_ptr<RakNet::NatTypeDetectionClient> m_NatTypeDetection;
    RakNet::SystemAddress m_Address;
    int32_t m_StartTime = 0;
    NetworkManager& m_Manager;
};
