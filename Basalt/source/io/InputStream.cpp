/*
 * Supplies the forwarding behaviour of the stream base classes and a helper that drains a stream.
 * A base object without a wrapped stream throws on data operations but gives an empty name.
 */
#include "Basalt/source/io/InputStream.h"

#include "Basalt/source/io/IOException.h"

namespace io
{
namespace
{
[[noreturn]] void throwUnwrapped()
{
    throw IOException(lang::Format("Stream has no source"));
}
} // namespace

int InputStream::read(void* buffer, int count)
{
    if (!m_Wrapped)
        throwUnwrapped();
    return m_Wrapped->read(buffer, count);
}

int InputStream::skip(int count)
{
    if (!m_Wrapped)
        throwUnwrapped();
    return m_Wrapped->skip(count);
}

bool InputStream::seek(int offset, int whence)
{
    if (!m_Wrapped)
        throwUnwrapped();
    return m_Wrapped->seek(offset, whence);
}

int InputStream::available()
{
    if (!m_Wrapped)
        throwUnwrapped();
    return m_Wrapped->available();
}

std::string InputStream::getName()
{
    // A name is mere information, so a missing source gives an empty text instead of an exception.
    return m_Wrapped ? m_Wrapped->getName() : std::string();
}

void OutputStream::write(const void* data, int count)
{
    if (!m_Wrapped)
        throw IOException(lang::Format("Stream has no target"));
    m_Wrapped->write(data, count);
}

std::string OutputStream::getName()
{
    return m_Wrapped ? m_Wrapped->getName() : std::string();
}

std::vector<unsigned char> readAll(InputStream& stream)
{
    std::vector<unsigned char> data;
    const int available = stream.available();
    if (available < 0)
    {
        // The length is unknown, so blocks of 1024 are read until one comes back short: 2500 bytes
        // arrive as 1024, 1024 and 452. Such a stream must therefore fill the whole block until
        // its end.
        size_t used = 0;
        for (;;)
        {
            data.resize(used + 1024);
            const int got = stream.read(data.data() + used, 1024);
            used += static_cast<size_t>(got > 0 ? got : 0);
            if (got < 1024)
                break;
        }
        data.resize(used);
    }
    else if (available > 0)
    {
        data.resize(static_cast<size_t>(available));
        // One read is made for the announced length, and the result shrinks to what actually
        // arrived; an error gives an empty result.
        const int got = stream.read(data.data(), available);
        data.resize(static_cast<size_t>(got > 0 ? got : 0));
    }
    return data;
}
} // namespace io
