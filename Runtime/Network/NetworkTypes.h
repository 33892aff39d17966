#pragma once
// Shared records of the legacy networking layer: engine message ids, RPC modes, the
// player record, the message information handed to scripts and the slot bit sets.

#include "Runtime/Network/NetworkViewID.h"
#include "platform/raknet/RakNetTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// The engine's own message ids (the kit's end at 127).
enum NetworkMessageID : uint8_t
{
    kStateUpdate = 127,
    kStateUpdateInitial = 128,
    kServerInit = 129,
    kRemoveRPCs = 130,
    kClientInit = 131,
    kProxyClientInit = 132,
    kProxyMessage = 133,
    kProxyRelay = 134,
    kRelayedMessage = 135,
    kRelayService = 136,
    kConnectionTestRequest = 253,
    kConnectionTestUnreachable = 254,
};

inline constexpr int32_t kNetworkProtocolVersion = 1;

enum class NetworkPeerType : int32_t
{
    Disconnected = 0,
    Server = 1,
    Client = 2,
};

// RPC mode: bits 0-1 the target, 4 the buffered flag.
enum RPCMode : int32_t
{
    kRPCTargetServer = 0,
    kRPCTargetOthers = 1,
    kRPCTargetAll = 2,
    kRPCTargetOwner = 3,
    kRPCBuffered = 4,
    kRPCModeInstantiate = kRPCTargetAll | kRPCBuffered,
};

// True when bit g of a 32-bit group mask is set; groups 32 and above never match.
inline bool GroupMaskHas(uint32_t mask, int32_t group)
{
    return group >= 0 && group < 32 && (mask & (1u << group)) != 0;
}

struct NetworkPlayerRecord
{
    int32_t playerID = -1;
    int32_t initIndex = 0;
    RakNet::SystemAddress address;
    uint32_t receiveGroupMask = 0xFFFFFFFFu;
    uint32_t sendGroupMask = 0xFFFFFFFFu;
    bool disconnecting = false;
    bool relayed = false;
    std::string guid;
};

struct NetworkMessageInfo
{
    double timestamp = -1.0;
    int32_t sender = -1;
    NetworkViewID viewID;
};

// A growable bit set: words, bit count, word count.
class NetworkBitSet
{
public:
    size_t Size() const { return m_BitCount; }
    bool Test(size_t bit) const { return bit < m_BitCount && (m_Words[bit >> 5] & (1u << (bit & 31))) != 0; }
    void Set(size_t bit, bool value)
    {
        if (bit >= m_BitCount)
            return;
        if (value)
            m_Words[bit >> 5] |= 1u << (bit & 31);
        else
            m_Words[bit >> 5] &= ~(1u << (bit & 31));
    }
    // Keeps the old bits; new bits are clear.
    void Resize(size_t bits)
    {
        m_Words.resize((bits + 31) / 32, 0);
        m_BitCount = bits;
        if ((bits & 31) != 0)
            m_Words.back() &= (1u << (bits & 31)) - 1;
    }
    void Clear()
    {
        m_Words.clear();
        m_BitCount = 0;
    }

private:
    std::vector<uint32_t> m_Words;
    size_t m_BitCount = 0;
};
