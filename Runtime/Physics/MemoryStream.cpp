/*
 * Keeps one byte buffer with separate read and write positions, so stored bytes can be read back
 * from the start without another copy. A stream begins on borrowed bytes or on its own allocation;
 * the first store to a borrowed one moves the contents to an owned buffer, and the destructor
 * frees only owned memory. The typed reads go through ReadValue to ReadBuffer, which holds the
 * bounds check.
 */
#include "Runtime/Physics/MemoryStream.h"

#include "foundation/Allocator/MemoryManager.h"

#include <cstring>

namespace
{
// Streams grow by a page for small stores and by twice the store otherwise.
constexpr uint32_t kStreamGrowStep = 4096;
} // namespace

MemoryStream::MemoryStream(const void* data, uint32_t length)
    : m_OwnsBuffer(data == nullptr), m_ReadPosition(0), m_WritePosition(0), m_Capacity(length), m_Buffer(nullptr)
{
    if (data)
    {
        m_Buffer = static_cast<uint8_t*>(const_cast<void*>(data));
        // A borrowed buffer holds its whole length of readable bytes.
        m_WritePosition = length;
    }
    else if (length > 0)
    {
        m_Buffer = static_cast<uint8_t*>(MallocWithLabel(length, 16, kMemPhysics, 0, __FILE__, __LINE__));
    }
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer && m_Buffer)
        FreeWithLabel(m_Buffer, kMemPhysics);
}

bool MemoryStream::ReadBuffer(void* destination, uint32_t length)
{
    // Bounded by the bytes written, not the capacity: the rest of the buffer holds nothing.
    if (static_cast<uint64_t>(m_ReadPosition) + length > m_WritePosition)
        return false;
    if (length)
        std::memcpy(destination, m_Buffer + m_ReadPosition, length);
    m_ReadPosition += length;
    return true;
}

bool MemoryStream::StoreBuffer(const void* source, uint32_t length)
{
    // The 64-bit sum cannot wrap. A store that exactly fills the buffer grows it too: capacity 16,
    // position 12 and length 4 give 16 >= 16 and a new capacity of 4112. A borrowed buffer is full
    // from the start, so its first store lands here and the caller's bytes are never written.
    if (static_cast<uint64_t>(m_WritePosition) + length >= m_Capacity)
    {
        const uint64_t extra = length <= kStreamGrowStep ? kStreamGrowStep : 2ull * length;
        if (static_cast<uint64_t>(m_Capacity) + extra > 0xFFFFFFFFull)
            return false;
        const uint32_t capacity = m_Capacity + static_cast<uint32_t>(extra);
        uint8_t* buffer = static_cast<uint8_t*>(MallocWithLabel(capacity, 16, kMemPhysics, 0, __FILE__, __LINE__));
        if (m_WritePosition)
            std::memcpy(buffer, m_Buffer, m_WritePosition);
        if (m_OwnsBuffer && m_Buffer)
            FreeWithLabel(m_Buffer, kMemPhysics);
        // Pointers taken earlier from GetBuffer are stale once the buffer is replaced.
        m_Buffer = buffer;
        m_Capacity = capacity;
        m_OwnsBuffer = true;
    }
    if (length)
        std::memcpy(m_Buffer + m_WritePosition, source, length);
    m_WritePosition += length;
    return true;
}

template <class T>
T MemoryStream::ReadValue()
{
    T value{};
    // A failed read looks like a stored zero; callers that must tell them apart use ReadBuffer.
    if (!ReadBuffer(&value, sizeof value))
        return T{};
    return value;
}

uint8_t MemoryStream::ReadByte()
{
    return ReadValue<uint8_t>();
}

uint16_t MemoryStream::ReadWord()
{
    return ReadValue<uint16_t>();
}

uint32_t MemoryStream::ReadDword()
{
    return ReadValue<uint32_t>();
}

float MemoryStream::ReadFloat()
{
    return ReadValue<float>();
}

double MemoryStream::ReadDouble()
{
    return ReadValue<double>();
}
