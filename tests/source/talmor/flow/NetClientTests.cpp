// The flow's TCP transport against a plain local peer: frames written whole and in order
// (also those queued while unconnected), chunks handed over, the end of a connection
// reported on the pumping thread (never closing a later connection), a write that times
// out tried again, and a frame cut off by a lost connection sent whole on the next one.

#include "source/talmor/flow/NetClient.h"

#include "Basalt/source/lang/Event.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace
{

using bml::flow::NetClient;
using Bytes = std::vector<uint8_t>;

// One accepted connection on 127.0.0.1 that the test reads from, writes to or closes.
class Peer
{
public:
    explicit Peer(int receiveBuffer = 0)
    {
        m_Listener = ::socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0)
            ::setsockopt(m_Listener, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(m_Listener, 4);
        socklen_t length = sizeof(address);
        ::getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
    }
    ~Peer()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
        ::close(m_Listener);
    }
    int Port() const { return m_Port; }
    void Accept() { m_Fd = ::accept(m_Listener, nullptr, nullptr); }
    // Reads until count bytes have arrived (or 10 s).
    Bytes Read(size_t count)
    {
        Bytes bytes;
        timeval limit{10, 0};
        ::setsockopt(m_Fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
        uint8_t chunk[65536];
        while (bytes.size() < count)
        {
            const ssize_t got = ::recv(m_Fd, chunk, std::min(sizeof(chunk), count - bytes.size()), 0);
            if (got <= 0)
                break;
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
        return bytes;
    }
    void Write(const Bytes& bytes) { ::send(m_Fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    void Close()
    {
        ::close(m_Fd);
        m_Fd = -1;
    }

private:
    int m_Listener = -1;
    int m_Fd = -1;
    int m_Port = 0;
};

class NetClientTest : public testing::Test
{
protected:
    NetClient::StateHandler States()
    {
        return [this](NetClient::ConnectionState state) {
            std::lock_guard<std::mutex> lock(mutex);
            states.push_back(state);
            threads.push_back(std::this_thread::get_id());
        };
    }
    NetClient::DataHandler Data()
    {
        return [this](const Bytes& bytes) {
            std::lock_guard<std::mutex> lock(mutex);
            received.insert(received.end(), bytes.begin(), bytes.end());
        };
    }
    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;)
        {
            lang::event::process(0.01f);
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (done())
                    return true;
            }
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    NetClient::ConnectResult Connect(NetClient& client, int port, int timeoutMs = 10000)
    {
        return Connect(client, peer, port, timeoutMs);
    }
    NetClient::ConnectResult Connect(NetClient& client, Peer& to, int port, int timeoutMs)
    {
        NetClient::ConnectResult result;
        std::thread worker([&] { result = client.connect("127.0.0.1", port, timeoutMs, States(), Data()); });
        to.Accept();
        worker.join();
        return result;
    }

    Peer peer;
    std::mutex mutex;
    std::vector<NetClient::ConnectionState> states;
    std::vector<std::thread::id> threads;
    Bytes received;
};

TEST_F(NetClientTest, FramesQueuedBeforeTheConnectionGoFirstAndChunksComeBack)
{
    NetClient client;
    client.send({1, 2, 3});
    client.send({4, 5});
    ASSERT_EQ(Connect(client, peer.Port()).status, 1);
    EXPECT_EQ(client.getState(), NetClient::Connected);
    client.send({6});
    EXPECT_EQ(peer.Read(6), (Bytes{1, 2, 3, 4, 5, 6}));

    // A frame far larger than one write arrives whole.
    Bytes big(3 << 20);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i * 7);
    client.send(big);
    EXPECT_EQ(peer.Read(big.size()), big);

    peer.Write({9, 8, 7});
    ASSERT_TRUE(PumpUntil([&] { return received.size() == 3; }));
    EXPECT_EQ(received, (Bytes{9, 8, 7}));
}

TEST_F(NetClientTest, ConnectRefusalsLeaveTheStateAlone)
{
    NetClient client;
    EXPECT_EQ(client.connect("127.0.0.1", peer.Port(), 1000, States(), NetClient::DataHandler()).status, 2);
    EXPECT_EQ(client.getState(), NetClient::NotConnected);

    ASSERT_EQ(Connect(client, peer.Port()).status, 1);
    EXPECT_EQ(client.connect("127.0.0.1", peer.Port(), 1000, States(), Data()).status, 2);
    EXPECT_EQ(client.getState(), NetClient::Connected);

    NetClient unreachable;
    const NetClient::ConnectResult failed = unreachable.connect("127.0.0.1", 1, 1000, States(), Data());
    EXPECT_EQ(failed.status, 2);
    EXPECT_EQ(failed.message, "");
    EXPECT_EQ(unreachable.getState(), NetClient::NotConnected);
}

TEST_F(NetClientTest, APeerThatClosesIsReportedOnThePumpingThread)
{
    NetClient client;
    ASSERT_EQ(Connect(client, peer.Port()).status, 1);
    peer.Close();
    ASSERT_TRUE(PumpUntil([&] { return states.size() == 3; }));
    EXPECT_EQ(states, (std::vector<NetClient::ConnectionState>{NetClient::Connected, NetClient::Disconnecting,
                                                               NetClient::Disconnected}));
    EXPECT_EQ(threads[1], std::this_thread::get_id());
    EXPECT_EQ(threads[2], std::this_thread::get_id());
    EXPECT_EQ(client.getState(), NetClient::Disconnected);
}

TEST_F(NetClientTest, DisconnectIsSilentAndAStaleReportDoesNothing)
{
    {
        NetClient client;
        ASSERT_EQ(Connect(client, peer.Port()).status, 1);
        client.disconnect();
        EXPECT_EQ(client.getState(), NetClient::Disconnected);
        peer.Close();
    }
    // A client destroyed while the end of its connection is still queued.
    Peer second;
    auto client = std::make_unique<NetClient>();
    std::thread worker([&] { client->connect("127.0.0.1", second.Port(), 10000, States(), Data()); });
    second.Accept();
    worker.join();
    second.Close();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    client.reset();
    for (int i = 0; i < 10; ++i)
        lang::event::process(0.01f);
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(states, (std::vector<NetClient::ConnectionState>{NetClient::Connected, NetClient::Connected}));
}

// The end of one connection, reported late, must not close the next connection.
TEST_F(NetClientTest, TheLateReportOfAnEarlierConnectionLeavesTheNextOneOpen)
{
    NetClient client;
    ASSERT_EQ(Connect(client, peer.Port()).status, 1);
    peer.Close();
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the receiver sees the close
    client.disconnect();
    Peer second;
    std::thread worker([&] { client.connect("127.0.0.1", second.Port(), 10000, States(), Data()); });
    second.Accept();
    worker.join();
    for (int i = 0; i < 10; ++i)
        lang::event::process(0.01f);
    EXPECT_EQ(client.getState(), NetClient::Connected);
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(states, (std::vector<NetClient::ConnectionState>{NetClient::Connected, NetClient::Connected}));
}

// Whatever the data handler throws ends the connection like a closed peer.
TEST_F(NetClientTest, AnythingTheDataHandlerThrowsEndsTheConnection)
{
    NetClient client;
    NetClient::ConnectResult result;
    std::thread worker([&] {
        result = client.connect("127.0.0.1", peer.Port(), 10000, States(), [](const Bytes&) { throw 7; });
    });
    peer.Accept();
    worker.join();
    ASSERT_EQ(result.status, 1);
    peer.Write({1, 2});
    ASSERT_TRUE(PumpUntil([&] { return states.size() == 3; }));
    EXPECT_EQ(states, (std::vector<NetClient::ConnectionState>{NetClient::Connected, NetClient::Disconnecting,
                                                               NetClient::Disconnected}));
}

TEST_F(NetClientTest, AWriteThatTimesOutIsTriedAgainOnTheSameConnection)
{
    // The peer does not read at first: with a short send time-out the writes fail, and the
    // frame goes on from where it stopped once the peer reads.
    Peer slow(4096);
    NetClient client;
    ASSERT_EQ(Connect(client, slow, slow.Port(), 200).status, 1);
    Bytes frame(8 << 20);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<uint8_t>(i * 7 + i / 4096);
    client.send(frame);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    for (int i = 0; i < 10; ++i)
        lang::event::process(0.01f);
    EXPECT_EQ(client.getState(), NetClient::Connected);
    EXPECT_TRUE(slow.Read(frame.size()) == frame);
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(states, (std::vector<NetClient::ConnectionState>{NetClient::Connected}));
}

// A frame cut off by a lost connection goes out whole, from its start, on the next one:
// the rest alone would break the next connection's framing.
TEST_F(NetClientTest, AFrameCutOffByALostConnectionGoesWholeOnTheNext)
{
    Peer slow(4096);
    NetClient client;
    ASSERT_EQ(Connect(client, slow, slow.Port(), 200).status, 1);
    Bytes frame(4 << 20);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<uint8_t>(i * 13 + i / 4096);
    client.send(frame);
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // part of it is out
    slow.Close();
    ASSERT_TRUE(PumpUntil([&] { return states.size() == 3; }));
    ASSERT_EQ(Connect(client, peer.Port()).status, 1);
    EXPECT_TRUE(peer.Read(frame.size()) == frame);
}

} // namespace
