// One data frame relayed by the stand-in router from one participant's socket to the
// other's (frame built with the flow's writer, cut out of the stream here), against the same
// payload bounced off a plain loopback echo: the ratio is the router's cost per frame.

#include "source/talmor/flow/FlowControlMessage.pb.h"
#include "source/talmor/flow/FlowFrame.h"
#include "tests/support/FlowTestRouter.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <thread>

namespace
{

using Bytes = std::vector<uint8_t>;

// Connects to a port on this machine, given in host byte order. The caller owns the returned
// socket and closes it.
int Dial(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    // Turns off the joining of small writes, which could otherwise hold back a 16-byte payload and
    // add waiting time to the measurement.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    return fd;
}

// A send may take only part of the bytes, so it is repeated from where the last one stopped. On an
// error it returns without telling the caller.
void WriteAll(int fd, const Bytes& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        // MSG_NOSIGNAL makes a write to a closed connection return an error instead of raising a
        // signal that would end the process.
        const ssize_t sent = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0)
            return;
        done += static_cast<size_t>(sent);
    }
}

// Bytes received on one socket and not yet cut into frames.
struct StreamReader
{
    // Keeps the start of an incomplete frame between calls, so one reader must stay with one
    // socket.
    Bytes buffer;
    // True once a whole frame of the type was cut out.
    bool Cut(uint8_t type)
    {
        // Every whole frame is removed, whatever its type, and several matches still give a single
        // true. Callers therefore wait for one frame at a time.
        bool found = false;
        while (buffer.size() >= bml::flow::FrameHeader::kSize)
        {
            const bml::flow::FrameHeader header = bml::flow::FrameHeader::read(buffer.data());
            const size_t whole = bml::flow::FrameHeader::kSize + header.length;
            // The header has arrived but its payload has not, so the bytes stay for the next read.
            if (buffer.size() < whole)
                break;
            buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(whole));
            found = found || header.type == type;
        }
        return found;
    }
};

// Reads until a frame of the wanted type was cut out.
void ReadFrame(int fd, StreamReader& reader, uint8_t type)
{
    // A frame with a 65,536-byte payload is larger than this chunk by its header, so it takes at
    // least two reads.
    uint8_t chunk[65536];
    while (!reader.Cut(type))
    {
        const ssize_t got = ::recv(fd, chunk, sizeof(chunk), 0);
        if (got <= 0)
            return;
        reader.buffer.insert(reader.buffer.end(), chunk, chunk + got);
    }
}

// Connects, sends the handshake for the session and returns only after a frame of type 4 has come
// back or the connection has ended. The session must already be added to the router.
int Join(FlowTestRouter& router, const std::string& session, StreamReader& reader)
{
    const int fd = Dial(router.Port());
    com::talmor::ds::flowrouter::message::control::HandshakeRequestMessage handshake;
    handshake.set_session_id(session);
    const std::string payload = handshake.SerializeAsString();
    WriteAll(fd, bml::flow::buildFrame(bml::flow::FrameType::Handshake,
                                       reinterpret_cast<const uint8_t*>(payload.data()), payload.size()));
    ReadFrame(fd, reader, 4);
    return fd;
}

void BM_FlowRouterRelay(benchmark::State& state)
{
    FlowTestRouter router;
    router.AddSession("a", "bench", 0, 2);
    router.AddSession("b", "bench", 1, 2);
    StreamReader readerA;
    StreamReader readerB;
    const int a = Join(router, "a", readerA);
    const int b = Join(router, "b", readerB);
    // Participant a joined first, so this frame can reach it only after b has come in; waiting for
    // it keeps that exchange out of the timed loop.
    ReadFrame(a, readerA, 7); // b's arrival
    const Bytes payload(static_cast<size_t>(state.range(0)), 0x5A);
    for (auto _ : state)
    {
        WriteAll(a, bml::flow::buildFrame(bml::flow::FrameType::Data, payload));
        // The next frame is sent only after this one has reached b, so a single data frame is
        // under way at a time.
        ReadFrame(b, readerB, 1);
    }
    // Counts the payload once per pass and leaves out the frame headers.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    ::close(a);
    ::close(b);
}
BENCHMARK(BM_FlowRouterRelay)->Arg(16)->Arg(1024)->Arg(65536)->UseRealTime();

void BM_LoopbackEcho(benchmark::State& state)
{
    // The address keeps port 0, so the system picks a free port at bind, and getsockname then
    // reads it back for Dial.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(listener, 1);
    socklen_t length = sizeof(address);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    // Sends back whatever each read returns, so a payload may come back in pieces. The thread ends
    // when the other side closes its socket.
    std::thread echo([listener] {
        const int fd = ::accept(listener, nullptr, nullptr);
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        uint8_t chunk[65536];
        for (;;)
        {
            const ssize_t got = ::recv(fd, chunk, sizeof(chunk), 0);
            if (got <= 0)
                break;
            WriteAll(fd, Bytes(chunk, chunk + got));
        }
        ::close(fd);
    });
    // The socket is already listening, so the connection can be made even if the echo thread has
    // not reached accept yet.
    const int fd = Dial(ntohs(address.sin_port));
    const Bytes payload(static_cast<size_t>(state.range(0)), 0x5A);
    Bytes back(payload.size());
    for (auto _ : state)
    {
        WriteAll(fd, payload);
        size_t got = 0;
        // TCP keeps no message boundaries, so the pass is over only when as many bytes have
        // returned as were sent.
        while (got < back.size())
        {
            const ssize_t n = ::recv(fd, back.data() + got, back.size() - got, 0);
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    ::close(fd);
    // The client socket must be closed before this: that ends the thread's recv loop, and the join
    // would otherwise wait forever.
    echo.join();
    ::close(listener);
}
// Wall time is used, as in the relay benchmark, because this thread spends much of a pass blocked,
// and CPU time would leave that out.
BENCHMARK(BM_LoopbackEcho)->Arg(16)->Arg(1024)->Arg(65536)->UseRealTime();

} // namespace
