#pragma once
// Stand-ins on 127.0.0.1 for the legacy network's auxiliary servers, each a kit peer
// served by a thread of its own: the master server (lightweight database tables per
// game type), the NAT facilitator, the relay proxy and the connection tester.

#include "platform/raknet/DataTable.h"
#include "platform/raknet/RakNetTypes.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace RakNet
{
class BitStream;
class RakPeerInterface;
}

class NetworkStandIn
{
public:
    virtual ~NetworkStandIn();
    uint16_t GetPort() const;
    RakNet::SystemAddress GetAddress() const;
    RakNet::RakPeerInterface& GetPeer() { return *m_Peer; }
    // Stops the thread and the peer (destructors of derived classes call it first).
    void Stop();

protected:
    // Starts the peer on an ephemeral port and the serving thread.
    void Start(unsigned connections);
    virtual void OnPacket(RakNet::Packet& packet) = 0;
    virtual void OnIdle() {}
    std::mutex m_Lock;

private:
    RakNet::RakPeerInterface* m_Peer = nullptr;
    std::thread m_Thread;
    std::atomic<bool> m_Running{false};
};

class MasterServerStandIn : public NetworkStandIn
{
public:
    MasterServerStandIn();
    ~MasterServerStandIn() override;
    // Rows of a game type's table (the four own columns, the eight host columns, the GUID).
    RakNet::DataStructures::Table GetTable(const std::string& gameType);
    // Sends a raw message to a connected system (redirects and texts).
    void SendTo(const RakNet::SystemAddress& target, const std::vector<uint8_t>& bytes);
    int UpdatesReceived() const { return m_Updates.load(); }

protected:
    void OnPacket(RakNet::Packet& packet) override;

private:
    std::map<std::string, RakNet::DataStructures::Table> m_Tables;
    uint32_t m_NextRowID = 1;
    std::atomic<int> m_Updates{0};
};

class FacilitatorStandIn : public NetworkStandIn
{
public:
    FacilitatorStandIn();
    ~FacilitatorStandIn() override;

protected:
    void OnPacket(RakNet::Packet& packet) override;
};

class ProxyStandIn : public NetworkStandIn
{
public:
    explicit ProxyStandIn(uint16_t relayPortToGrant = 40000);
    ~ProxyStandIn() override;

protected:
    void OnPacket(RakNet::Packet& packet) override;

private:
    uint16_t m_RelayPort;
    // Client address -> the server it asked for.
    std::map<RakNet::SystemAddress, RakNet::SystemAddress> m_Clients;
};

class ConnectionTesterStandIn : public NetworkStandIn
{
public:
    explicit ConnectionTesterStandIn(uint8_t natType = 0);
    ~ConnectionTesterStandIn() override;

protected:
    void OnPacket(RakNet::Packet& packet) override;

private:
    uint8_t m_NatType;
    std::map<RakNet::SystemAddress, RakNet::SystemAddress> m_Probes; // probed host -> requester
};
