// The TCP client socket against the local HTTP server: connect, send, receive until the
// peer closes or the stop flag is raised, and its failure messages.

#include "source/talmor/net/InetSocket.h"
#include "tests/support/HttpTestServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

// This process's end of a connection to the local port (the server's ends have it as their
// own port, not as the peer's).
int clientDescriptorTo(uint16_t port)
{
    for (int descriptor = 0; descriptor < 1024; ++descriptor)
    {
        sockaddr_in peer{};
        socklen_t length = sizeof(peer);
        if (::getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &length) == 0 &&
            peer.sin_family == AF_INET && ntohs(peer.sin_port) == port)
            return descriptor;
    }
    return -1;
}

int timeoutMs(int descriptor, int option)
{
    timeval limit{};
    socklen_t length = sizeof(limit);
    ::getsockopt(descriptor, SOL_SOCKET, option, &limit, &length);
    return static_cast<int>(limit.tv_sec * 1000 + limit.tv_usec / 1000);
}

int receiveTimeoutMs(int descriptor)
{
    return timeoutMs(descriptor, SO_RCVTIMEO);
}

// A listening socket on a free loopback port with the given backlog, its address in
// address; -1 when any step fails.
int loopbackListener(int backlog, sockaddr_in& address)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0)
        return -1;
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener, backlog) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        ::close(listener);
        return -1;
    }
    return listener;
}

std::string socketFailure(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const lang::Exception& e)
    {
        return e.what();
    }
    return "no failure";
}

TEST(InetSocket, SendsAndReceivesUntilThePeerCloses)
{
    HttpTestServer server;
    server.Route("/hello", [](const HttpTestRequest&, HttpTestResponse& r) { r.SetText("hello back"); });
    lang::Ptr<net::InetSocket> socket(new net::InetSocket());
    socket->connect("127.0.0.1", server.Port());
    // A blocking connect gives the connection 10-second send and receive time-outs.
    const int descriptor = clientDescriptorTo(server.Port());
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(receiveTimeoutMs(descriptor), 10000);
    EXPECT_EQ(timeoutMs(descriptor, SO_SNDTIMEO), 10000);
    const std::string request = "GET /hello HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(socket->send(request.data(), static_cast<int>(request.size())), static_cast<int>(request.size()));
    std::string answer;
    std::atomic<bool> stop{false};
    socket->receive(16, 100, stop, [&](const char* data, int count) { answer.append(data, count); });
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    EXPECT_NE(answer.find("hello back"), std::string::npos);

    // The peer has closed: another send fails with an error, not SIGPIPE.
    std::string failure;
    for (int i = 0; i < 20 && failure.empty(); ++i)
    {
        failure = socketFailure([&] { socket->send(request.data(), static_cast<int>(request.size())); });
        if (failure == "no failure")
            failure.clear();
    }
    EXPECT_EQ(failure.rfind("Send failed, error: ", 0), 0u) << failure;
}

// Without the stop flag the receive would wait for ever (the test's time-out ends it).
TEST(InetSocket, StopFlagEndsASilentReceive)
{
    HttpTestServer server;
    lang::Ptr<net::InetSocket> socket(new net::InetSocket());
    socket->setTimeout(2000);
    socket->connect("127.0.0.1", server.Port());
    std::atomic<bool> stop{false};
    bool called = false;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        stop = true;
    });
    const auto start = std::chrono::steady_clock::now();
    socket->receive(64, 50, stop, [&](const char*, int) { called = true; });
    stopper.join();
    EXPECT_FALSE(called);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
}

TEST(InetSocket, ATimedConnectEndsBlockingAndTimeOutsGoToTheSocketAsGiven)
{
    HttpTestServer server;
    server.Route("/hello", [](const HttpTestRequest&, HttpTestResponse& r) { r.SetText("hello back"); });
    lang::Ptr<net::InetSocket> socket(new net::InetSocket());
    socket->setNonBlocking(true);
    socket->setTimeout(1500);
    socket->connect("127.0.0.1", server.Port());
    const int descriptor = clientDescriptorTo(server.Port());
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(::fcntl(descriptor, F_GETFL, 0) & O_NONBLOCK, 0);
    EXPECT_EQ(receiveTimeoutMs(descriptor), 1500);
    EXPECT_EQ(timeoutMs(descriptor, SO_SNDTIMEO), 1500);
    // A negative time-out is no time-out the socket takes: the one it has stays.
    socket->setTimeout(-5);
    EXPECT_EQ(receiveTimeoutMs(descriptor), 1500);

    // Without room for a byte the first read ends the loop; nothing is handed on.
    const std::string request = "GET /hello HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ASSERT_EQ(socket->send(request.data(), static_cast<int>(request.size())), static_cast<int>(request.size()));
    std::atomic<bool> stop{false};
    int calls = 0;
    socket->receive(0, 100, stop, [&](const char*, int) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(InetSocket, FailuresCarryTheirMessages)
{
    std::atomic<bool> stop{false};
    const auto handler = [](const char*, int) {};
    lang::Ptr<net::InetSocket> socket(new net::InetSocket());
    EXPECT_EQ(socketFailure([&] { socket->send("x", 1); }), "Trying to send to unconnected socket");
    EXPECT_EQ(socketFailure([&] { socket->receive(8, 10, stop, handler); }), "Trying to recv from unconnected socket");
    const uint16_t closed = UnusedLocalPort();
    EXPECT_EQ(socketFailure([&] { socket->connect("127.0.0.1", closed); }), "Could not connect to host 127.0.0.1");
    socket->setTimeout(500);
    EXPECT_EQ(socketFailure([&] { socket->connect("127.0.0.1", closed); }), "Could not connect to host 127.0.0.1");
    // An empty label is no host name: the resolver refuses it before any query leaves the machine.
    EXPECT_EQ(socketFailure([&] { socket->connect("name..invalid", 80); }),
              "Failed to resolve address for name..invalid");

    HttpTestServer server;
    socket->connect("127.0.0.1", server.Port());
    EXPECT_EQ(socketFailure([&] { socket->receive(8, 10, stop, nullptr); }), "Missing data received handler");
}

// A timed connect that cannot resolve its host leaves the socket blocking: a later connect
// without a time-out goes through and the connection blocks as it should.
TEST(InetSocket, ATimedConnectThatCannotResolveLeavesTheSocketUsable)
{
    lang::Ptr<net::InetSocket> socket(new net::InetSocket());
    socket->setTimeout(500);
    EXPECT_EQ(socketFailure([&] { socket->connect("name..invalid", 80); }),
              "Failed to resolve address for name..invalid");
    socket->setTimeout(0);
    HttpTestServer server;
    EXPECT_EQ(socketFailure([&] { socket->connect("127.0.0.1", server.Port()); }), "no failure");
    const int descriptor = clientDescriptorTo(server.Port());
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(::fcntl(descriptor, F_GETFL, 0) & O_NONBLOCK, 0);
}

// A listener whose queue is full takes no further connection: a timed connect to it stays in
// progress until its time-out, then gives up, and the socket can connect elsewhere at once
// (the attempt still running on the old descriptor would refuse a second connect).
TEST(InetSocket, ATimedConnectGivesUpOnAnAddressThatNeverAnswersAndCanTryAgain)
{
    sockaddr_in address{};
    const int listener = loopbackListener(0, address);
    ASSERT_GE(listener, 0);
    const socklen_t length = sizeof(address);
    std::vector<int> fillers;
    for (int i = 0; i < 3; ++i)
    {
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ASSERT_GE(filler, 0);
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), length);
        fillers.push_back(filler);
    }

    lang::Ptr<net::InetSocket> socket(new net::InetSocket());
    socket->setTimeout(300);
    EXPECT_EQ(socketFailure([&] { socket->connect("127.0.0.1", ntohs(address.sin_port)); }),
              "Could not connect to host 127.0.0.1");

    HttpTestServer server;
    socket->connect("127.0.0.1", server.Port());
    const int descriptor = clientDescriptorTo(server.Port());
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(::fcntl(descriptor, F_GETFL, 0) & O_NONBLOCK, 0);
    EXPECT_EQ(socket->send("x", 1), 1);

    for (const int filler : fillers)
        ::close(filler);
    ::close(listener);
}

TEST(InetSocket, SendingToAClosedPeerFailsWithTheSystemErrorAndNoSignal)
{
    sockaddr_in address{};
    const int listener = loopbackListener(1, address);
    ASSERT_GE(listener, 0);

    lang::Ptr<net::InetSocket> socket(new net::InetSocket());
    socket->connect("127.0.0.1", ntohs(address.sin_port));
    const int peer = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    ::close(peer);
    ::close(listener);

    // The first write after the close may still be taken; the peer's reset fails a later one
    // with EPIPE or ECONNRESET, reported without a SIGPIPE ending this process.
    std::string failure = "no failure";
    for (int attempt = 0; attempt < 200 && failure == "no failure"; ++attempt)
    {
        failure = socketFailure([&] { socket->send("frame", 5); });
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::string broken = "Send failed, error: " + std::to_string(EPIPE) + " (" + std::strerror(EPIPE) + ")";
    const std::string reset =
        "Send failed, error: " + std::to_string(ECONNRESET) + " (" + std::strerror(ECONNRESET) + ")";
    EXPECT_TRUE(failure == broken || failure == reset) << failure;
}

} // namespace
