#pragma once
// Base of the kit's plug-ins. A peer calls Update and OnReceive from the thread that
// takes its packets (Receive), and OnRawDatagram from its network thread.

#include "platform/raknet/RakNetTypes.h"

namespace RakNet
{
enum PluginReceiveResult
{
    RR_STOP_PROCESSING_AND_DEALLOCATE = 0,
    RR_CONTINUE_PROCESSING = 1,
};

class PluginInterface2
{
public:
    virtual ~PluginInterface2() = default;
    virtual void OnAttach() {}
    virtual void OnDetach() {}
    virtual void Update() {}
    virtual PluginReceiveResult OnReceive(Packet*) { return RR_CONTINUE_PROCESSING; }
    virtual void OnClosedConnection(const SystemAddress&, const RakNetGUID&) {}
    // A datagram of the kit's raw kind 3 arrived on the peer's socket (network thread).
    virtual void OnRawDatagram(const uint8_t*, size_t, const SystemAddress&) {}

    void SetRakPeerInterface(RakPeerInterface* peer) { m_Peer = peer; }
    RakPeerInterface* GetRakPeerInterface() const { return m_Peer; }

protected:
    RakPeerInterface* m_Peer = nullptr;
};
} // namespace RakNet
