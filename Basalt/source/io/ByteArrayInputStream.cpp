/*
 * Copies a source stream into memory once, at construction, and serves later reads from that copy.
 * The other methods move one position that stays between 0 and the data size, so the bytes left
 * are never negative.
 */
#include "Basalt/source/io/ByteArrayInputStream.h"

#include <algorithm>
#include <cstring>

namespace io
{
ByteArrayInputStream::ByteArrayInputStream(InputStream& source) : m_Name(source.getName())
{
    // The source is drained here and no reference to it is kept.
    m_Data = readAll(source);
}

int ByteArrayInputStream::read(void* buffer, int count)
{
    // With 4 bytes left, a count of 10 copies 4; at the end or for a negative count the buffer
    // stays untouched.
    const int n = std::min(count, available());
    if (n <= 0)
        return 0;
    std::memcpy(buffer, m_Data.data() + m_Position, static_cast<size_t>(n));
    m_Position += n;
    return n;
}

int ByteArrayInputStream::skip(int count)
{
    // A negative count moves back, at most to the start.
    const int n = std::max(-m_Position, std::min(count, available()));
    m_Position += n;
    return n;
}

bool ByteArrayInputStream::seek(int offset, int whence)
{
    const int64_t size = static_cast<int64_t>(m_Data.size());
    // 64 bits keep size plus offset from overflowing before the clamp; an unknown whence leaves
    // the position as it was.
    int64_t position = m_Position;
    if (whence == SEEK_FROM_START)
        position = offset;
    else if (whence == SEEK_FROM_CURRENT)
        position += offset;
    else if (whence == SEEK_FROM_END)
        position = size + offset;
    m_Position = static_cast<int32_t>(std::clamp<int64_t>(position, 0, size));
    return true;
}

int ByteArrayInputStream::available()
{
    return static_cast<int>(m_Data.size()) - m_Position;
}

std::string ByteArrayInputStream::getName()
{
    return m_Name.empty() ? std::string("ByteArrayInputStream") : m_Name;
}
} // namespace io
