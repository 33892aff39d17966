#pragma once
// NatTypeDetectionClient: asks a connected tester server which kind of address
// translation lies in front of this peer; the answer arrives as
// ID_NAT_TYPE_DETECTION_RESULT [108][type]. Owner thread.

#include "platform/raknet/PluginInterface2.h"

namespace RakNet
{
class NatTypeDetectionClient : public PluginInterface2
{
public:
    // Sends [107] to the tester.
    bool DetectNATType(const SystemAddress& tester);
};
} // namespace RakNet
