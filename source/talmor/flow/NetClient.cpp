#include "source/talmor/flow/NetClient.h"

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Mutex.h"
#include "Basalt/source/lang/Signal.h"
#include "Basalt/source/lang/Thread.h"
#include "source/talmor/net/InetSocket.h"

#include <atomic>
#include <deque>
#include <exception>

namespace bml::flow
{

namespace
{
constexpr int kReceiveBufferSize = 1024;
constexpr int kReceivePollMs = 100;
} // namespace

struct NetClient::Impl
{
    lang::event::Event<void(int)> closedEvent; // carries the connection's number
    std::atomic<bool> stopping{false};
    std::atomic<ConnectionState> state{NotConnected};
    DataHandler dataHandler;
    std::deque<std::vector<uint8_t>> outgoing;
    std::deque<std::vector<uint8_t>> sending;
    lang::Mutex mutex;
    lang::Signal wakeup{false};
    StateHandler stateHandler;
    lang::Ptr<net::InetSocket> socket;
    lang::Ptr<lang::Thread> senderThread;
    lang::Ptr<lang::Thread> receiverThread;
    lang::Ptr<lang::event::Link> closedLink;
    std::atomic<int> connection{0}; // counts connects, so a late report is told apart
    size_t sentOfHead = 0;          // bytes of sending.front() already written

    void receiveLoop();
    void sendLoop();
    void close(bool notify);
    // The connection ended by itself (peer closed or a read failed): the close is handed
    // to the main thread.
    void ended();
    void tell(ConnectionState value)
    {
        if (stateHandler)
            stateHandler(value);
    }
};

void NetClient::Impl::ended()
{
    if (!stopping.exchange(true))
        lang::event::post(closedEvent, connection.load());
}

void NetClient::Impl::receiveLoop()
{
    lang::Ptr<net::InetSocket> connection = socket;
    try
    {
        connection->receive(kReceiveBufferSize, kReceivePollMs, stopping, [this](const char* bytes, int count) {
            const auto* begin = reinterpret_cast<const uint8_t*>(bytes);
            dataHandler(std::vector<uint8_t>(begin, begin + count));
        });
    }
    catch (...)
    {
        // Any failure ends the loop like a closed peer.
    }
    ended();
}

void NetClient::Impl::sendLoop()
{
    lang::Ptr<net::InetSocket> connection = socket;
    while (!stopping)
    {
        if (sending.empty())
        {
            wakeup.wait();
            lang::Mutex::Lock lock(mutex);
            sending.swap(outgoing);
            wakeup.reset();
        }
        while (!stopping && !sending.empty())
        {
            const std::vector<uint8_t>& frame = sending.front();
            try
            {
                while (sentOfHead < frame.size())
                {
                    sentOfHead += static_cast<size_t>(connection->send(
                        frame.data() + sentOfHead, static_cast<int>(frame.size() - sentOfHead)));
                }
            }
            catch (const std::exception&)
            {
                // Not reported here: a lost connection ends through the receiver. The
                // unwritten rest stays at the head and is tried again until the client stops.
                continue;
            }
            sending.pop_front();
            sentOfHead = 0;
        }
    }
}

void NetClient::Impl::close(bool notify)
{
    if (state != Connected)
        return;
    state = Disconnecting;
    if (notify)
        tell(Disconnecting);
    stopping = true;
    wakeup.set();
    senderThread = nullptr;
    receiverThread = nullptr;
    socket = nullptr;
    state = Disconnected;
    if (notify)
        tell(Disconnected);
}

NetClient::NetClient() : m_Impl(std::make_unique<Impl>())
{
    Impl* impl = m_Impl.get();
    // A report of an earlier connection must not close a later one.
    m_Impl->closedLink = lang::event::listen(m_Impl->closedEvent, [impl](int connection) {
        if (connection == impl->connection)
            impl->close(true);
    });
}

NetClient::~NetClient()
{
    m_Impl->close(false);
    m_Impl->closedLink = nullptr;
}

void NetClient::dropEventLink() { m_Impl->closedLink = nullptr; }

NetClient::ConnectResult NetClient::connect(const std::string& host, int port, int timeoutMs,
                                            const StateHandler& stateHandler, const DataHandler& dataHandler)
{
    ConnectResult result;
    Impl& impl = *m_Impl;
    if (impl.state == Connected || !dataHandler)
        return result;
    impl.stateHandler = stateHandler;
    impl.dataHandler = dataHandler;
    impl.stopping = false;
    ++impl.connection;
    try
    {
        impl.socket = lang::Ptr<net::InetSocket>(new net::InetSocket());
        impl.socket->setTimeout(timeoutMs);
        impl.socket->connect(host, port);
        // Frames left over from an earlier connection go out first, from their start.
        impl.sentOfHead = 0;
        impl.receiverThread = lang::Ptr<lang::Thread>(new lang::Thread(lang::Functor(&Impl::receiveLoop, &impl), true));
        impl.senderThread = lang::Ptr<lang::Thread>(new lang::Thread(lang::Functor(&Impl::sendLoop, &impl), true));
    }
    catch (const std::exception&)
    {
        // A failed connect says only that it failed: the message stays empty.
        impl.stopping = true;
        impl.wakeup.set();
        impl.senderThread = nullptr;
        impl.receiverThread = nullptr;
        impl.socket = nullptr;
        return result;
    }
    impl.state = Connected;
    impl.tell(Connected);
    result.status = 1;
    return result;
}

void NetClient::send(const std::vector<uint8_t>& frame)
{
    lang::Mutex::Lock lock(m_Impl->mutex);
    m_Impl->outgoing.push_back(frame);
    m_Impl->wakeup.set();
}

NetClient::ConnectionState NetClient::getState() const { return m_Impl->state; }

void NetClient::disconnect() { m_Impl->close(false); }

} // namespace bml::flow
