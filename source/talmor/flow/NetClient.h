#pragma once
// bml::flow::NetClient: the TCP transport of a flow session. connect blocks (call it on a
// worker); send queues one whole frame from any thread; a sender thread writes the queue in
// order and a receiver thread hands each chunk read to the data handler. The end of a
// connection is handed to the main thread through the event queue, where the client closes
// and tells the state handler Disconnecting, then Disconnected. Destroy it on the main
// thread, or after dropEventLink on any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bml::flow
{

class NetClient
{
public:
    enum ConnectionState : int
    {
        NotConnected = 0,
        Connected = 1,
        Disconnecting = 2,
        Disconnected = 3,
    };

    struct ConnectResult
    {
        std::string message;
        int status = 2; // 1 connected, 2 failed
    };

    using StateHandler = std::function<void(ConnectionState)>;
    using DataHandler = std::function<void(const std::vector<uint8_t>&)>;

    NetClient();
    virtual ~NetClient();
    NetClient(const NetClient&) = delete;
    NetClient& operator=(const NetClient&) = delete;

    virtual ConnectResult connect(const std::string& host, int port, int timeoutMs, const StateHandler& stateHandler,
                                  const DataHandler& dataHandler);
    virtual void send(const std::vector<uint8_t>& frame);
    virtual ConnectionState getState() const;
    // Closes without telling the state handler.
    virtual void disconnect();
    // Ends the main-thread subscription early, so the client may then be destroyed on
    // another thread; a connection that ends afterwards is no longer reported. Main thread.
    void dropEventLink();

    struct Impl;

private:
    std::unique_ptr<Impl> m_Impl;
};

} // namespace bml::flow
