#include "source/talmor/net/InetSocket.h"

#include "Basalt/source/lang/Exception.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace net
{
namespace
{

int openStreamSocket()
{
    // Close-on-exec: programs the launcher starts must not hold the connection open.
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

void setBlockingFlag(int descriptor, bool nonBlocking)
{
    int flags = ::fcntl(descriptor, F_GETFL, 0);
    if (flags < 0)
        flags = 0;
    flags = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    if (::fcntl(descriptor, F_SETFL, flags) != 0)
        throw lang::Exception(lang::Format("Failed to set the socket into {0}blocking mode", nonBlocking ? "non" : ""));
}

// A timed connect: waits for writability, then asks the socket whether it really connected
// (a refused attempt makes it writable too).
bool connectTimed(int descriptor, const addrinfo& address, int timeout)
{
    if (::connect(descriptor, address.ai_addr, address.ai_addrlen) == 0)
        return true;
    if (errno != EINPROGRESS)
        return false;
    pollfd entry{descriptor, POLLOUT, 0};
    if (::poll(&entry, 1, timeout) <= 0)
        return false;
    int error = 0;
    socklen_t length = sizeof(error);
    return ::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

} // namespace

InetSocket::InetSocket() : m_Descriptor(openStreamSocket()) {}

InetSocket::~InetSocket()
{
    ::close(m_Descriptor);
}

void InetSocket::replaceDescriptor()
{
    ::close(m_Descriptor);
    m_Descriptor = openStreamSocket();
}

void InetSocket::setNonBlocking(bool nonBlocking)
{
    setBlockingFlag(m_Descriptor, nonBlocking);
}

void InetSocket::applyTimeouts(int milliseconds)
{
    const timeval limit{milliseconds / 1000, (milliseconds % 1000) * 1000};
    ::setsockopt(m_Descriptor, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    ::setsockopt(m_Descriptor, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
}

void InetSocket::setTimeout(int milliseconds)
{
    m_Timeout = milliseconds;
    applyTimeouts(milliseconds);
}

void InetSocket::connect(const std::string& host, int port)
{
    const bool timed = m_Timeout >= 1;
    if (timed)
        setNonBlocking(true);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list) != 0)
    {
        // A fresh socket, blocking again, so the object stays usable.
        if (timed)
            replaceDescriptor();
        throw lang::Exception(lang::Format("Failed to resolve address for {0}", host));
    }
    bool connected = false;
    bool tried = false;
    for (addrinfo* address = list; address != nullptr && !connected; address = address->ai_next)
    {
        if (!timed)
        {
            connected = ::connect(m_Descriptor, address->ai_addr, address->ai_addrlen) == 0;
            continue;
        }
        // A timed attempt that failed may still be in progress, and another connect on that
        // socket would fail at once: each further address gets a fresh one.
        if (tried)
        {
            replaceDescriptor();
            setNonBlocking(true);
            applyTimeouts(m_Timeout);
        }
        tried = true;
        connected = connectTimed(m_Descriptor, *address, m_Timeout);
    }
    ::freeaddrinfo(list);
    if (!connected)
    {
        if (timed)
            replaceDescriptor();
        throw lang::Exception(lang::Format("Could not connect to host {0}", host));
    }
    if (timed)
        setNonBlocking(false);
    else
    {
        m_Timeout = 10000;
        applyTimeouts(m_Timeout);
    }
    m_Connected = true;
}

int InetSocket::send(const void* data, int length)
{
    if (!m_Connected)
        throw lang::Exception(lang::Format("Trying to send to unconnected socket"));
    const ssize_t sent = ::send(m_Descriptor, data, static_cast<size_t>(length), MSG_NOSIGNAL);
    if (sent < 0)
    {
        const int error = errno;
        throw lang::Exception(lang::Format("Send failed, error: {0} ({1})", error, std::strerror(error)));
    }
    return static_cast<int>(sent);
}

void InetSocket::receive(int bufferSize, int pollMilliseconds, const std::atomic<bool>& stop,
                         const std::function<void(const char*, int)>& onData)
{
    if (!m_Connected)
        throw lang::Exception(lang::Format("Trying to recv from unconnected socket"));
    if (!onData)
        throw lang::Exception(lang::Format("Missing data received handler"));
    // No room (a size of 0 or less): the first read takes nothing and ends the loop.
    std::vector<char> buffer(bufferSize > 0 ? static_cast<size_t>(bufferSize) : 0, 0);
    while (!stop.load())
    {
        pollfd entry{m_Descriptor, POLLIN, 0};
        const int ready = ::poll(&entry, 1, pollMilliseconds);
        if (ready < 0)
        {
            const int error = errno;
            throw lang::Exception(lang::Format("Select failed, error: {0} ({1})", error, std::strerror(error)));
        }
        if (stop.load())
            break;
        if (ready == 0)
            continue;
        const ssize_t count = ::recv(m_Descriptor, buffer.data(), buffer.size(), 0);
        if (count <= 0)
            break;
        onData(buffer.data(), static_cast<int>(count));
    }
}

} // namespace net
