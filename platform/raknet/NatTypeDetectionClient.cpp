/*
 * Sends the one-byte detection request to the tester; false means no peer is attached or the peer
 * could not send it.
 */
#include "platform/raknet/NatTypeDetectionClient.h"

#include "platform/raknet/MessageIdentifiers.h"
#include "platform/raknet/RakPeerInterface.h"

namespace RakNet
{
bool NatTypeDetectionClient::DetectNATType(const SystemAddress& tester)
{
    if (m_Peer == nullptr)
        return false;
    const char request = char(ID_NAT_TYPE_DETECTION_REQUEST);
    return m_Peer->Send(&request, 1, HIGH_PRIORITY, RELIABLE_ORDERED, 0, tester, false);
}
} // namespace RakNet
