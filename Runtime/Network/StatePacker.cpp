/*
 * Packs or unpacks typed fields through one set of Serialize calls, with the direction fixed at
 * construction. In delta mode each field is matched with its place in the previous record and
 * appended to the next one; both offsets advance field by field, so writer and reader must make
 * the same calls in the same order. The next record holds the values last sent, which may differ
 * from the sender's within the tolerance. Failed reads clear m_Ok and still append, which keeps
 * later fields in step.
 */
#include "Runtime/Network/StatePacker.h"

#include "platform/raknet/BitStream.h"

#include <cmath>
#include <cstring>

using RakNet::BitStream;

StatePacker::StatePacker(BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previous,
                         size_t previousSize, bool reading)
    : m_Stream(stream), m_PreviousData(previous), m_PreviousSize(previous != nullptr ? uint32_t(previousSize) : 0),
      m_NewState(newState), m_Reading(reading)
{
}

StatePacker::StatePacker(BitStream& stream, bool reading) : m_Stream(stream), m_Reading(reading)
{
}

// Advances even past the end, and a field that does not fit entirely reads as zeros, so without a
// previous record each field is compared with zero. The sum is taken in 64 bits so that it cannot
// wrap.
void StatePacker::ReadPrevious(void* out, size_t size)
{
    if (uint64_t(m_PreviousOffset) + size <= m_PreviousSize)
        std::memcpy(out, m_PreviousData + m_PreviousOffset, size);
    else
        std::memset(out, 0, size);
    m_PreviousOffset += uint32_t(size);
}

// Grows the buffer but does not shrink it: old contents beyond the last field remain, so a record
// of exact size needs an empty vector to start with.
void StatePacker::Append(const void* data, size_t size)
{
    if (m_NewState->size() < m_NewOffset + size)
        m_NewState->resize(m_NewOffset + size, 0);
    std::memcpy(m_NewState->data() + m_NewOffset, data, size);
    m_NewOffset += uint32_t(size);
}

namespace
{
template <class T>
bool WriteNumber(BitStream& s, const T& v)
{
    s.Write(v);
    return true;
}
template <class T>
bool ReadNumber(BitStream& s, T& v)
{
    return s.Read(v);
}
bool WriteViewID(BitStream& s, const NetworkViewID& v)
{
    return v.Write(s);
}
bool ReadViewID(BitStream& s, NetworkViewID& v)
{
    return v.Read(s);
}
} // namespace

// Compares and stores T as raw bytes, so it suits plain types without padding, such as the three
// 32-bit fields of NetworkViewID. With a previous int of 7, a value of 7 costs a 0 bit; 8 costs a
// 1 bit plus the number.
template <class T>
void StatePacker::SerializeExact(T& value, bool (*write)(BitStream&, const T&), bool (*read)(BitStream&, T&))
{
    if (!IsDelta())
    {
        if (m_Reading)
        {
            T got = value;
            if (read(m_Stream, got))
                value = got;
            else
                m_Ok = false;
        }
        else
        {
            write(m_Stream, value);
            m_Changed = true;
        }
        return;
    }
    T previous{};
    ReadPrevious(&previous, sizeof(T));
    if (m_Reading)
    {
        // Starts from the previous value, which stands when the bit says unchanged or a read
        // fails.
        T used = previous;
        bool changed = false;
        if (!m_Stream.ReadBit(changed))
            m_Ok = false;
        else if (changed)
        {
            T got{};
            if (read(m_Stream, got))
                used = got;
            else
                m_Ok = false;
        }
        Append(&used, sizeof(T));
        value = used;
        return;
    }
    if (std::memcmp(&previous, &value, sizeof(T)) == 0)
    {
        m_Stream.Write0();
        Append(&previous, sizeof(T));
    }
    else
    {
        m_Stream.Write1();
        write(m_Stream, value);
        Append(&value, sizeof(T));
        m_Changed = true;
    }
}

void StatePacker::Serialize(uint8_t& value)
{
    SerializeExact<uint8_t>(value, &WriteNumber<uint8_t>, &ReadNumber<uint8_t>);
}

void StatePacker::Serialize(int32_t& value)
{
    SerializeExact<int32_t>(value, &WriteNumber<int32_t>, &ReadNumber<int32_t>);
}

void StatePacker::Serialize(NetworkViewID& value)
{
    SerializeExact<NetworkViewID>(value, &WriteViewID, &ReadViewID);
}

void StatePacker::Serialize(bool& value)
{
    if (!IsDelta())
    {
        if (m_Reading)
        {
            bool got = false;
            if (m_Stream.ReadBit(got))
                value = got;
            else
                m_Ok = false;
        }
        else
        {
            m_Stream.Write(value);
            m_Changed = true;
        }
        return;
    }
    uint8_t previous = 0;
    ReadPrevious(&previous, 1);
    if (m_Reading)
    {
        bool got = false;
        if (!m_Stream.ReadBit(got))
            m_Ok = false;
        value = got;
    }
    else
    {
        // The value is itself a single bit, so a change bit would save nothing; the previous byte
        // serves just to set m_Changed.
        m_Stream.Write(value);
        if (uint8_t(value) != previous)
            m_Changed = true;
    }
    uint8_t stored = value ? 1 : 0;
    Append(&stored, 1);
}

void StatePacker::Serialize(float& value, float tolerance)
{
    if (!IsDelta())
    {
        // The read stands before && m_Ok so that it runs even after an earlier failure, while that
        // failure is kept.
        if (m_Reading)
            m_Ok = m_Stream.Read(value) && m_Ok;
        else
        {
            m_Stream.Write(value);
            m_Changed = true;
        }
        return;
    }
    float previous = 0;
    ReadPrevious(&previous, sizeof(float));
    if (m_Reading)
    {
        float used = previous;
        bool changed = false;
        if (!m_Stream.ReadBit(changed))
            m_Ok = false;
        else if (changed)
        {
            float got = value;
            if (m_Stream.Read(got))
                used = got;
            else
            {
                m_Ok = false;
                used = value;
            }
        }
        Append(&used, sizeof(float));
        value = used;
        return;
    }
    // The comparison is strict, so a tolerance of 0 sends even an equal value. With 0.1 and 1.0
    // last sent, 1.06 costs one 0 bit and leaves 1.0 in the record; 1.12 is then sent.
    if (tolerance > std::fabs(value - previous))
    {
        // The record keeps the value last sent, so slow drift is sent once it adds up.
        m_Stream.Write0();
        Append(&previous, sizeof(float));
    }
    else
    {
        m_Stream.Write1();
        m_Stream.Write(value);
        Append(&value, sizeof(float));
        m_Changed = true;
    }
}

// Each component has its own change bit, so an unchanged vector costs three bits.
void StatePacker::Serialize(Vector3f& value, float tolerance)
{
    Serialize(value.x, tolerance);
    Serialize(value.y, tolerance);
    Serialize(value.z, tolerance);
}

void StatePacker::Serialize(Quaternionf& value, float tolerance)
{
    Serialize(value.x, tolerance);
    Serialize(value.y, tolerance);
    Serialize(value.z, tolerance);
    Serialize(value.w, tolerance);
}

void StatePacker::Serialize(uint8_t* bytes, uint32_t length)
{
    if (!IsDelta())
    {
        if (m_Reading)
            m_Ok = m_Stream.Read(reinterpret_cast<char*>(bytes), length) && m_Ok;
        else
        {
            m_Stream.Write(reinterpret_cast<const char*>(bytes), length);
            m_Changed = true;
        }
        return;
    }
    // Record: 32-bit length then the bytes; sent whole behind one change bit.
    uint32_t previousLength = 0;
    ReadPrevious(&previousLength, 4);
    // Old bytes of another length are no use for comparing, yet they are still skipped so the next
    // field starts at its own place.
    std::vector<uint8_t> previous(previousLength == length ? length : 0);
    if (previousLength == length)
        ReadPrevious(previous.data(), length);
    else
        m_PreviousOffset += previousLength;
    bool same = previousLength == length;
    if (m_Reading)
    {
        bool changed = false;
        if (!m_Stream.ReadBit(changed))
            m_Ok = false;
        if (changed)
            m_Ok = m_Stream.Read(reinterpret_cast<char*>(bytes), length) && m_Ok;
        else if (same)
            std::memcpy(bytes, previous.data(), length);
    }
    else
    {
        same = same && std::memcmp(previous.data(), bytes, length) == 0;
        m_Stream.Write(!same);
        if (!same)
        {
            m_Stream.Write(reinterpret_cast<const char*>(bytes), length);
            m_Changed = true;
        }
    }
    // The length goes into the record but not onto the stream; each side passes it in.
    Append(&length, 4);
    Append(bytes, length);
}
