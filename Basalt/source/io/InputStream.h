#pragma once
// Byte streams. The base classes forward every operation to a wrapped stream; the concrete
// streams override them. A stream is used by one thread at a time.

#include "Basalt/source/lang/Object.h"

#include <string>
#include <vector>

namespace io
{
class InputStream : public lang::Object
{
public:
    enum Whence
    {
        SEEK_FROM_START = 0,
        SEEK_FROM_CURRENT = 1,
        SEEK_FROM_END = 2,
    };
    InputStream() : m_Self(this) {}
    explicit InputStream(const lang::Ptr<InputStream>& wrapped) : m_Wrapped(wrapped), m_Self(this) {}

    virtual int read(void* buffer, int count);
    virtual int skip(int count);
    virtual bool seek(int offset, int whence);
    // Bytes left, or a negative number when unknown.
    virtual int available();
    virtual std::string getName();

private:
    lang::Ptr<InputStream> m_Wrapped;
    InputStream* m_Self;
};

class OutputStream : public lang::Object
{
public:
    OutputStream() : m_Self(this) {}
    explicit OutputStream(const lang::Ptr<OutputStream>& wrapped) : m_Wrapped(wrapped), m_Self(this) {}

    virtual void write(const void* data, int count);
    virtual std::string getName();

private:
    lang::Ptr<OutputStream> m_Wrapped;
    OutputStream* m_Self;
};

// The whole remaining content of a stream.
std::vector<unsigned char> readAll(InputStream& stream);
// readAll under the name the SDK's layers use: replaces out with the stream's remaining bytes.
inline void readFully(InputStream& stream, std::vector<unsigned char>& out)
{
    out = readAll(stream);
}
} // namespace io
