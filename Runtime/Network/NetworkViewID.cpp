/*
 * Turns a view ID into a bit-packed form of 16 or 32 bits and back, and into text. Write puts a
 * prefix of two or three bits in front of the fields and Read branches on those same bits, so bit
 * order and field widths must change in both together. The written prefixes are 00 for short
 * scene, 01 for short allocated, 100 for long scene and 101 for long allocated.
 */
#include "Runtime/Network/NetworkViewID.h"

#include "platform/raknet/BitStream.h"

#include <cstdio>

namespace
{
void WriteLowBits(RakNet::BitStream& stream, uint32_t value, uint32_t bits)
{
    stream.WriteBits(reinterpret_cast<const uint8_t*>(&value), bits, true);
}

bool ReadLowBits(RakNet::BitStream& stream, uint32_t& value, uint32_t bits)
{
    // ReadBits fills only the bytes it needs, so the upper bytes have to be zero beforehand.
    value = 0;
    return stream.ReadBits(reinterpret_cast<uint8_t*>(&value), bits, true);
}
} // namespace

bool NetworkViewID::Write(RakNet::BitStream& stream) const
{
    if (m_Type == 1)
    {
        if (m_ID < 1024 && m_LevelPrefix < 16)
        {
            stream.Write0();
            stream.Write0();
            WriteLowBits(stream, m_LevelPrefix, 4);
            WriteLowBits(stream, m_ID, 10);
            return true;
        }
        // Number 2000 with prefix 3 does not fit ten bits and goes out here as 3 + 15 + 14 = 32
        // bits.
        if (m_ID < 16384 && m_LevelPrefix < 32768)
        {
            stream.Write1();
            stream.Write0();
            stream.Write0();
            WriteLowBits(stream, m_LevelPrefix, 15);
            WriteLowBits(stream, m_ID, 14);
            return true;
        }
        return false;
    }
    if (m_ID < 16384)
    {
        stream.Write0();
        stream.Write1();
        WriteLowBits(stream, m_ID, 14);
        return true;
    }
    if (m_ID < (1u << 29))
    {
        stream.Write1();
        stream.Write0();
        stream.Write1();
        WriteLowBits(stream, m_ID, 29);
        return true;
    }
    return false;
}

bool NetworkViewID::Read(RakNet::BitStream& stream)
{
    *this = NetworkViewID{};
    // Sixteen bits is the shortest form, so the reads of the short forms need no check of their
    // own.
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    bool longer = false, type = false;
    stream.ReadBit(longer);
    if (!longer)
    {
        stream.ReadBit(type);
        if (type)
        {
            ReadLowBits(stream, m_ID, 14);
            return true;
        }
        ReadLowBits(stream, m_LevelPrefix, 4);
        ReadLowBits(stream, m_ID, 10);
        m_Type = 1;
        return true;
    }
    bool wide = false;
    stream.ReadBit(wide);
    // Two bits are already consumed: 30 and 62 are what remains of 32 and 64.
    if (stream.GetNumberOfUnreadBits() < (wide ? 62u : 30u))
    {
        *this = NetworkViewID{};
        return false;
    }
    stream.ReadBit(type);
    if (wide)
    {
        // The 64-bit form is never written: recognised by its three leading bits, not decoded.
        m_Type = type ? 0 : 1;
        return true;
    }
    if (type)
        ReadLowBits(stream, m_ID, 29);
    else
    {
        ReadLowBits(stream, m_LevelPrefix, 15);
        ReadLowBits(stream, m_ID, 14);
        m_Type = 1;
    }
    return true;
}

std::string NetworkViewID::ToString() const
{
    char text[128];
    if (m_Type == 1)
        std::snprintf(text, sizeof(text), "SceneID: %u Level Prefix: %u", m_ID, m_LevelPrefix);
    else
        std::snprintf(text, sizeof(text), "AllocatedID: %u", m_ID);
    return text;
}
