/*
 * Reads from borrowed bytes until the first write, which copies them into owned storage so that
 * the caller's memory is not modified.
 */
#include "platform/physicskit/BufferStream.h"

#include <cstring>

namespace PhysicsKit
{

BufferStream::BufferStream(const void* data, uint32_t length)
    : m_Borrowed(static_cast<const uint8_t*>(data)), m_BorrowedLength(data ? length : 0)
{
}

bool BufferStream::ReadBuffer(void* dst, uint32_t size)
{
    // Added in 64 bits so that a large size cannot wrap past the length check.
    const uint64_t end = static_cast<uint64_t>(m_ReadPosition) + size;
    // A read that does not fit copies nothing and leaves the position alone.
    if (end > GetLength())
        return false;
    if (size != 0)
        std::memcpy(dst, GetData() + m_ReadPosition, size);
    m_ReadPosition = static_cast<uint32_t>(end);
    return true;
}

bool BufferStream::StoreBuffer(const void* src, uint32_t size)
{
    if (m_Borrowed)
    {
        m_Owned.assign(m_Borrowed, m_Borrowed + m_BorrowedLength);
        m_Borrowed = nullptr;
        m_BorrowedLength = 0;
    }
    if (static_cast<uint64_t>(m_Owned.size()) + size > UINT32_MAX)
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(src);
    m_Owned.insert(m_Owned.end(), bytes, bytes + size);
    return true;
}

} // namespace PhysicsKit
