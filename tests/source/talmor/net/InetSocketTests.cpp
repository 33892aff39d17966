// The TCP client socket against the local HTTP server: connect, send, receive until the
// peer closes or the stop flag is raised, and its failure messages.

#include "source/talmor/net/InetSocket.h"
#include "tests/support/HttpTestServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{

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
    EXPECT_TRUE(socket->isConnected());
    EXPECT_EQ(socket->getTimeout(), 10000);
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
    EXPECT_EQ(socketFailure([&] { socket->connect("name.invalid", 80); }), "Failed to resolve address for name.invalid");

    HttpTestServer server;
    socket->connect("127.0.0.1", server.Port());
    EXPECT_EQ(socketFailure([&] { socket->receive(8, 10, stop, nullptr); }), "Missing data received handler");
}

} // namespace
