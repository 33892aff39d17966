#pragma once
// net::InetSocket: the SDK's TCP client socket: connect with an optional time-out, send,
// and a receive loop that hands bytes to a callback until a stop flag is raised or the
// peer closes. One thread may receive while another sends. Failures are lang::Exception.

#include "Basalt/source/lang/Object.h"

#include <atomic>
#include <functional>
#include <string>

namespace net
{

class InetSocket : public lang::Object
{
public:
    InetSocket();
    ~InetSocket() override;

    void setNonBlocking(bool nonBlocking);
    // Connect time-out (0 or less: none), also the send and receive time-outs.
    void setTimeout(int milliseconds);
    // Tries each resolved address once. A failed blocking connect keeps the socket; a failed
    // timed one leaves a fresh socket. A blocking connect then sets 10 s time-outs.
    void connect(const std::string& host, int port);
    // Bytes sent (possibly fewer than length); never raises SIGPIPE.
    int send(const void* data, int length);
    // Returns when stop is raised (within one poll interval) or the peer closes.
    void receive(int bufferSize, int pollMilliseconds, const std::atomic<bool>& stop,
                 const std::function<void(const char*, int)>& onData);

private:
    void applyTimeouts(int milliseconds);
    void replaceDescriptor();

    int m_Descriptor = -1;
    bool m_Connected = false;
    int m_Timeout = 0;
};

} // namespace net
