#pragma once
// NetworkViewID: the network name of a networked object (level prefix, number, scene
// flag), its bit-packed wire form and its text form for log lines. A value type.

#include <cstdint>
#include <string>

namespace RakNet
{
class BitStream;
}

struct NetworkViewID
{
    uint32_t m_LevelPrefix = 0;
    uint32_t m_ID = 0;
    int32_t m_Type = 0; // 1 scene ID, 0 allocated ID

    static NetworkViewID Scene(uint32_t id, uint32_t levelPrefix) { return {levelPrefix, id, 1}; }
    static NetworkViewID Allocated(uint32_t id) { return {0, id, 0}; }

    bool IsUnassigned() const { return m_LevelPrefix == 0 && m_ID == 0 && m_Type == 0; }
    bool operator==(const NetworkViewID& o) const
    {
        return m_LevelPrefix == o.m_LevelPrefix && m_ID == o.m_ID && m_Type == o.m_Type;
    }
    bool operator!=(const NetworkViewID& o) const { return !(*this == o); }

    static const char* GetTypeString() { return "NetworkViewID"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LevelPrefix, "m_LevelPrefix");
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_Type, "m_Type");
    }

    // Writes the smallest form that holds the value; false (nothing written) when none does.
    bool Write(RakNet::BitStream& stream) const;
    // Reads one ID; false on a short stream, leaving the all-zero ID. The reserved 64-bit
    // form takes its three leading bits and reads as number 0 with its type bit.
    bool Read(RakNet::BitStream& stream);
    // "SceneID: %u Level Prefix: %u" or "AllocatedID: %u".
    std::string ToString() const;
};

inline constexpr NetworkViewID kUnassignedViewID{};
