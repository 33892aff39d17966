#pragma once
// NatPunchthroughClient: asks a facilitator to open a path to a peer named by its GUID.
// The facilitator tells both sides each other's address (ID_NAT_CONNECT_AT_TIME); both
// send punch datagrams through their peer's own socket until one arrives from the other.
// Results arrive as ID_NAT_PUNCHTHROUGH_SUCCEEDED [74][1 = we initiated] from the
// other's address, or ID_NAT_PUNCHTHROUGH_FAILED [73][bit initiated] after 5 seconds.
// Owner thread for OpenNAT and Update; raw datagrams arrive on the network thread.

#include "platform/raknet/PluginInterface2.h"

#include <mutex>
#include <vector>

namespace RakNet
{
class NatPunchthroughClient : public PluginInterface2
{
public:
    // Sends [68][target GUID] to the facilitator (connected beforehand).
    bool OpenNAT(const RakNetGUID& target, const SystemAddress& facilitator);

    void Update() override;
    PluginReceiveResult OnReceive(Packet* packet) override;
    void OnRawDatagram(const uint8_t* data, size_t length, const SystemAddress& from) override;
    void OnDetach() override;

    static constexpr unsigned kAttemptTimeoutMs = 5000;

private:
    struct Attempt
    {
        SystemAddress address;
        RakNetGUID guid;
        bool initiator = false;
        RakNetTime start = 0;
        RakNetTime nextPunch = 0;
        bool done = false;
    };
    void Finish(Attempt& attempt, bool success);

    std::mutex m_Lock; // the attempts are read by the network thread
    std::vector<Attempt> m_Attempts;
    std::vector<SystemAddress> m_Answers;
};
} // namespace RakNet
