#include "source/talmor/flow/Flow.h"

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/String.h"
#include "Basalt/source/lang/Thread.h"
#include "Basalt/source/util/JSON.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/ServiceRequest.h"
#include "source/talmor/core/TaskDispatcher.h"
#include "source/talmor/core/Timer.h"
#include "source/talmor/core/UserProfile.h"
#include "source/talmor/flow/FlowFrame.h"
#include "source/talmor/flow/FlowRequest.h"
#include "source/talmor/flow/NetClient.h"
#include "source/talmor/identity/Identity.h"

#include "source/talmor/flow/FlowControlMessage.pb.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>

namespace bml
{

namespace control = com::talmor::ds::flowrouter::message::control;

namespace
{

constexpr const char* kLogTag = "FLOW";
constexpr int kConnectTimeoutMs = 10000;
constexpr int64_t kKeepAliveLimitMs = 10000;
constexpr int64_t kHandshakeLimitMs = 5000;
constexpr int64_t kSwitchoverLimitMs = 8000;
constexpr int kPingIntervalSeconds = 5;
constexpr int kWatchdogIntervalSeconds = 1;

int64_t now() { return static_cast<int64_t>(lang::monotonicTimeMillis()); }

template <class Message> std::vector<uint8_t> serialize(const Message& message)
{
    std::vector<uint8_t> bytes(message.ByteSizeLong());
    if (!bytes.empty())
        message.SerializeToArray(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

template <class Message> bool parse(Message& message, const std::vector<uint8_t>& payload)
{
    return message.ParseFromArray(payload.data(), static_cast<int>(payload.size()));
}

Flow::Response responseFromException(const Exception& e)
{
    Flow::Response response{e.what(), Flow::Error};
    switch (e.getCode())
    {
    case 403:
        response.status = Flow::Forbidden;
        break;
    case -1:
        response.status = Flow::NetworkError;
        break;
    case 404:
        response.status = Flow::NotFound;
        break;
    default:
        break;
    }
    return response;
}

} // namespace

class Flow::Impl
{
public:
    enum ConnectionState : int
    {
        Idle = 1,
        Preparing = 2,
        Handshaking = 3,
        Connected = 4,
        ConnectFailed = 5,
        Closed = 7,
    };

    explicit Impl(Identity* identity);
    ~Impl();

    void deleteLater();

    static ConnectionStateType publicType(ConnectionState state);
    void setConnectionState(ConnectionState newState, bool notify);
    void post(const std::function<void()>& function) { lang::event::post(callbackEvent, function); }

    void create(const std::vector<std::string>& participantIds, long ttlSeconds, const CreateCallback& callback);
    void join(const std::string& id, const ResponseCallback& callback);
    void joinFlow(const std::string& id, const ResponseCallback& callback);
    void fetchFlowInfo(const std::string& id, const ResponseCallback& callback);
    void getSessionId(const std::string& id, const ResponseCallback& callback);
    Response makeStateErrorResponse() const;

    void connect(const ResponseCallback& callback);
    void handshake(const ResponseCallback& callback);
    void completeConnect(int status, const std::string& message);
    void onNetState(flow::NetClient::ConnectionState state);
    void onDataReceived(const std::vector<uint8_t>& bytes);
    void handleFrame(const std::vector<uint8_t>& payload);
    void refuseOversizedFrame();
    void handleResponse(const std::vector<uint8_t>& payload);
    void handleParticipant(const std::vector<uint8_t>& payload, bool joined);
    void sendFrame(flow::FrameType type, const std::vector<uint8_t>& payload, bool queueable);
    void flushSendQueue();
    static void parseAddress(const std::string& address, std::string& host, uint16_t& port);
    void setRecipients(const std::vector<std::string>& accountIds);
    bool isLocal(const Participant& participant) const;
    std::vector<Participant> visibleParticipants() const;

    void startPinging();
    void sendPing();
    void checkTimeouts();
    bool isWithinTimeLimits() const;
    void handleSwitchoverRequest(const std::vector<uint8_t>& payload);
    void acknowledgeSwitchover();
    void performTCPSwitchover();

    // Main-thread entries hold one of these: an object deleted from inside a callback is
    // deleted once the outermost entry has returned.
    struct Entry
    {
        explicit Entry(Impl* impl) : impl(impl) { ++impl->depth; }
        ~Entry()
        {
            if (--impl->depth == 0 && impl->deletePending)
                impl->finishDelete();
        }
        Impl* impl;
    };
    void finishDelete();

    lang::event::Event<void(const std::function<void()>&)> callbackEvent;
    Identity* identity;
    StateCallback stateCallback;
    DataCallback dataCallback;
    ParticipantCallback participantCallback;
    ResponseCallback connectCallback;
    flow::FrameHeader rxHeader; // of the frame being received, length in host order
    bool rxHeaderComplete = false;
    std::vector<uint8_t> rxBuffer; // received bytes not yet cut into frames
    std::vector<Participant> participants;
    std::string flowId;
    std::string sessionId;
    std::string host;
    uint16_t port = 0;
    ConnectionState connectionState = Idle;
    bool switchingOver = false;
    int64_t ttl = 0;
    std::unique_ptr<Timer> pingTimer;
    std::unique_ptr<Timer> watchdogTimer;
    std::unique_ptr<flow::NetClient> netClient;
    lang::Ptr<lang::event::Link> eventLink;
    std::deque<std::vector<uint8_t>> sendQueue;
    int64_t lastPingSentMs = 0;
    int64_t lastPongMs = 0;
    int64_t handshakeStartMs = 0;
    int64_t switchoverStartMs = 0;
    lang::Ptr<TaskDispatcher> dispatcher;
    int depth = 0;
    bool deletePending = false;
    bool deleting = false;
};

Flow::Impl::Impl(Identity* identity)
    : identity(identity), pingTimer(std::make_unique<Timer>()),
      watchdogTimer(std::make_unique<Timer>()), netClient(std::make_unique<flow::NetClient>()),
      dispatcher(new TaskDispatcher(true, false))
{
    eventLink = lang::event::listen(callbackEvent, [this](const std::function<void()>& function) {
        Entry entry(this);
        function();
    });
    pingTimer->setCallback([this] {
        Entry entry(this);
        sendPing();
        pingTimer->start(kPingIntervalSeconds);
    });
    watchdogTimer->setCallback([this] {
        Entry entry(this);
        checkTimeouts();
        if (!deleting)
            watchdogTimer->start(kWatchdogIntervalSeconds);
    });
    watchdogTimer->start(kWatchdogIntervalSeconds);
}

Flow::Impl::~Impl()
{
    dispatcher->clearQueue();
    // Waits for a running job; jobs hold no reference to this object but the client below.
    dispatcher = nullptr;
    netClient.reset();
}

void Flow::Impl::deleteLater()
{
    deleting = true;
    pingTimer->stop();
    watchdogTimer->stop();
    dispatcher->clearQueue();
    eventLink = nullptr;
    netClient->dropEventLink();
    if (depth > 0)
    {
        deletePending = true;
        return;
    }
    finishDelete();
}

void Flow::Impl::finishDelete()
{
    deletePending = false;
    // Timers are event subscriptions, which belong to the application thread: they go on a
    // later pass of the event queue, outside any timer callback that may be running now.
    Timer* ping = pingTimer.release();
    Timer* watchdog = watchdogTimer.release();
    lang::event::post(lang::event::getRunEvent(), std::function<void()>([ping, watchdog] {
        delete ping;
        delete watchdog;
    }));
    // A running service call or a live connection can take a while to end: not on the
    // application thread.
    if (connectionState == Preparing || connectionState == Connected)
    {
        Impl* impl = this;
        lang::Ptr<lang::Thread> thread(new lang::Thread(lang::Functor([impl] { delete impl; }), false));
        return;
    }
    delete this;
}

Flow::ConnectionStateType Flow::Impl::publicType(ConnectionState state)
{
    switch (state)
    {
    case Preparing:
    case Handshaking:
        return Connecting;
    case Connected:
        return Flow::Connected;
    case ConnectFailed:
    case Closed:
        return Disconnected;
    default:
        return NotConnected;
    }
}

void Flow::Impl::setConnectionState(ConnectionState newState, bool notify)
{
    if (newState == connectionState)
        return;
    const ConnectionStateType before = publicType(connectionState);
    const ConnectionStateType after = publicType(newState);
    connectionState = newState;
    if (before != after && notify && stateCallback)
        post([this, after] {
            if (stateCallback)
                stateCallback(after);
        });
}

Flow::Response Flow::Impl::makeStateErrorResponse() const
{
    switch (connectionState)
    {
    case ConnectFailed:
        return {"This instance has already been used in a connection attempt and cannot be used again. Create a new "
                "instance to connect to another flow.",
                InstanceUsed};
    case Closed:
        return {"This instance has already been used to connect to a flow. A new Flow instance is needed to continue.",
                InstanceUsed};
    default:
        return {"This instance is currently connecting or already connected to a flow.", AlreadyConnected};
    }
}

void Flow::Impl::create(const std::vector<std::string>& participantIds, long ttlSeconds,
                        const CreateCallback& callback)
{
    if (connectionState != Idle)
    {
        if (callback)
        {
            const Response refusal = makeStateErrorResponse();
            post([callback, refusal] { callback({"Flow creation failed. " + refusal.message, refusal.status}, ""); });
        }
        return;
    }
    setConnectionState(Preparing, true);
    // Milliseconds in 64 bits: a ttl of days does not wrap.
    util::JSON body;
    body["ttl"] = static_cast<int64_t>(ttlSeconds) * 1000;
    util::JSON::Array ids;
    for (const std::string& id : participantIds)
        ids.emplace_back(id);
    body["participants"] = ids;
    FlowRequest request("flow");
    request.setBody(JsonBody(body));
    IdentityBase* base = identity->getIdentityBase();
    auto event = callbackEvent;
    dispatcher->enqueue([this, base, request, event, callback] {
        std::function<void()> answer;
        try
        {
            HttpCloudClient client;
            const std::string text = client.post(base, request, 0, 0).body;
            answer = [this, text, callback] {
                std::string id;
                try
                {
                    util::JSON json;
                    json.parse(text);
                    id = json.getString("flowId");
                }
                catch (const std::exception& e)
                {
                    setConnectionState(Idle, true);
                    if (callback)
                        callback({"create: An error occurred while parsing the JSON: " + text +
                                      " | Error was: " + e.what(),
                                  Error},
                                 "");
                    return;
                }
                joinFlow(id, [callback, id](const Response& response) {
                    if (callback)
                        callback(response, id);
                });
            };
        }
        catch (const Exception& e)
        {
            const Response response = responseFromException(e);
            answer = [this, response, callback] {
                setConnectionState(Idle, true);
                if (callback)
                    callback(response, "");
            };
        }
        lang::event::post(event, answer);
    });
}

void Flow::Impl::join(const std::string& id, const ResponseCallback& callback)
{
    if (connectionState != Idle)
    {
        if (callback)
        {
            const Response refusal = makeStateErrorResponse();
            post([callback, refusal, id] {
                callback({"Failed to join flow with ID: " + id + ". " + refusal.message, refusal.status});
            });
        }
        return;
    }
    if (id.empty())
    {
        if (callback)
            post([callback] { callback({"Attempt to join flow without specifying a flow Id.", NotFound}); });
        return;
    }
    setConnectionState(Preparing, true);
    joinFlow(id, callback);
}

void Flow::Impl::joinFlow(const std::string& id, const ResponseCallback& callback)
{
    fetchFlowInfo(id, [this, callback](const Response& info) {
        if (info.status != Success)
        {
            if (callback)
                callback(info);
            return;
        }
        connect([this, callback](const Response& connected) {
            if (connected.status != Success)
            {
                if (callback)
                    callback({"Connection error: " + connected.message, connected.status});
                return;
            }
            handshake(callback);
        });
    });
}

void Flow::Impl::fetchFlowInfo(const std::string& id, const ResponseCallback& callback)
{
    FlowRequest request("flow/" + percentEncode(id));
    request.setBody(JsonBody(util::JSON()));
    IdentityBase* base = identity->getIdentityBase();
    auto event = callbackEvent;
    dispatcher->enqueue([this, base, request, event, id, callback] {
        std::function<void()> answer;
        try
        {
            HttpCloudClient client;
            const std::string text = client.get(base, request, 0).body;
            answer = [this, text, id, callback] {
                std::string address;
                int64_t readTtl = 0;
                std::vector<Participant> listed;
                try
                {
                    util::JSON json;
                    json.parse(text);
                    address = json.getString("address");
                    readTtl = json.getInt64("ttl");
                    for (const util::JSON& element : json.getArray("participants"))
                        listed.push_back({element.getString("accountId"), 0});
                }
                catch (const std::exception& e)
                {
                    setConnectionState(Idle, true);
                    if (callback)
                        callback({"fetchFlowInfo: An error occurred while parsing the JSON: " + text +
                                      " | Error was: " + e.what(),
                                  Error});
                    return;
                }
                flowId = id;
                ttl = readTtl;
                participants = listed;
                parseAddress(address, host, port);
                getSessionId(id, callback);
            };
        }
        catch (const Exception& e)
        {
            const Response response = responseFromException(e);
            answer = [this, response, callback] {
                setConnectionState(Idle, true);
                if (callback)
                    callback(response);
            };
        }
        lang::event::post(event, answer);
    });
}

void Flow::Impl::getSessionId(const std::string& id, const ResponseCallback& callback)
{
    FlowRequest request("flow/" + percentEncode(id) + "/session");
    request.setBody(JsonBody(util::JSON()));
    IdentityBase* base = identity->getIdentityBase();
    auto event = callbackEvent;
    dispatcher->enqueue([this, base, request, event, callback] {
        std::function<void()> answer;
        try
        {
            HttpCloudClient client;
            const std::string text = client.get(base, request, 0).body;
            answer = [this, text, callback] {
                try
                {
                    util::JSON json;
                    json.parse(text);
                    sessionId = json.getString("sessionId");
                }
                catch (const std::exception& e)
                {
                    setConnectionState(ConnectFailed, true);
                    if (callback)
                        callback({"getSessionId: An error occurred while parsing the JSON: " + text +
                                      " | Error was: " + e.what(),
                                  Error});
                    return;
                }
                if (callback)
                    callback({"", Success});
            };
        }
        catch (const Exception& e)
        {
            const Response response = responseFromException(e);
            answer = [this, response, callback] {
                setConnectionState(ConnectFailed, true);
                if (callback)
                    callback(response);
            };
        }
        lang::event::post(event, answer);
    });
}

void Flow::Impl::connect(const ResponseCallback& callback)
{
    flow::NetClient* client = netClient.get();
    const std::string toHost = host;
    const int toPort = port;
    auto event = callbackEvent;
    dispatcher->enqueue([this, client, toHost, toPort, event, callback] {
        // The handlers run on the client's threads: they only post.
        const flow::NetClient::ConnectResult result = client->connect(
            toHost, toPort, kConnectTimeoutMs,
            [this, event](flow::NetClient::ConnectionState state) {
                lang::event::post(event, std::function<void()>([this, state] { onNetState(state); }));
            },
            [this, event](const std::vector<uint8_t>& bytes) {
                lang::event::post(event, std::function<void()>([this, bytes] { onDataReceived(bytes); }));
            });
        lang::event::post(event, std::function<void()>([this, result, callback] {
            Response response{result.message, Success};
            if (result.status == 1)
            {
                connectionState = Handshaking;
                handshakeStartMs = now();
            }
            else
            {
                setConnectionState(ConnectFailed, true);
                response.status = NetworkError;
            }
            if (callback)
                callback(response);
        }));
    });
}

void Flow::Impl::handshake(const ResponseCallback& callback)
{
    connectCallback = callback;
    control::HandshakeRequestMessage message;
    message.set_session_id(sessionId);
    sendFrame(flow::FrameType::Handshake, serialize(message), false);
}

void Flow::Impl::completeConnect(int status, const std::string& message)
{
    ResponseCallback callback;
    callback.swap(connectCallback);
    if (callback)
        callback({message, status});
}

void Flow::Impl::onNetState(flow::NetClient::ConnectionState state)
{
    if (state == flow::NetClient::Disconnected)
    {
        if (switchingOver)
        {
            pingTimer->stop();
            lang::log::log(kLogTag, "source/talmor/flow/Flow", "operator()", 398, 3, "Switching over...");
            performTCPSwitchover();
            return;
        }
        if (connectionState != Closed)
        {
            pingTimer->stop();
            setConnectionState(Closed, true);
        }
    }
    else if (state == flow::NetClient::Connected)
    {
        if (connectionState != Handshaking && connectionState != Connected)
            connectionState = Handshaking;
    }
}

void Flow::Impl::onDataReceived(const std::vector<uint8_t>& bytes)
{
    // A stream cut off over the size bound is not read again; nothing in these states acts
    // on a frame anyway.
    if (connectionState == Closed || connectionState == ConnectFailed)
        return;
    rxBuffer.insert(rxBuffer.end(), bytes.begin(), bytes.end());
    while (!deleting)
    {
        if (!rxHeaderComplete)
        {
            if (rxBuffer.size() < flow::FrameHeader::kSize)
                return;
            rxHeader = flow::FrameHeader::read(rxBuffer.data());
            if (rxHeader.length > flow::kMaxFramePayload)
            {
                refuseOversizedFrame();
                return;
            }
            rxHeaderComplete = true;
            rxBuffer.erase(rxBuffer.begin(), rxBuffer.begin() + flow::FrameHeader::kSize);
        }
        if (rxBuffer.size() < rxHeader.length)
            return;
        const auto end = rxBuffer.begin() + static_cast<std::ptrdiff_t>(rxHeader.length);
        const std::vector<uint8_t> payload(rxBuffer.begin(), end);
        rxBuffer.erase(rxBuffer.begin(), end);
        handleFrame(payload);
    }
}

void Flow::Impl::refuseOversizedFrame()
{
    // The stream cannot be trusted any more.
    rxBuffer.clear();
    rxHeader = flow::FrameHeader();
    rxHeaderComplete = false;
    lang::log::log(kLogTag, __FILE__, __func__, __LINE__, 2, "Frame over %u bytes announced; closing",
                   flow::kMaxFramePayload);
    netClient->disconnect();
    pingTimer->stop();
    const bool wasHandshaking = connectionState == Handshaking || connectionState == Preparing;
    setConnectionState(wasHandshaking && !switchingOver ? ConnectFailed : Closed, true);
    if (wasHandshaking)
        completeConnect(NetworkError, "The router sent a frame over the size limit.");
}

void Flow::Impl::handleFrame(const std::vector<uint8_t>& payload)
{
    switch (static_cast<flow::FrameType>(rxHeader.type))
    {
    case flow::FrameType::Data:
        if (connectionState == Connected && dataCallback)
        {
            DataCallback callback = dataCallback;
            post([callback, payload] { callback(payload); });
        }
        break;
    case flow::FrameType::Switchover:
        if (connectionState == Connected)
            handleSwitchoverRequest(payload);
        break;
    case flow::FrameType::Response:
        handleResponse(payload);
        break;
    case flow::FrameType::LeftFlow:
        if (connectionState == Connected)
            handleParticipant(payload, false);
        break;
    case flow::FrameType::JoinFlow:
        if (connectionState == Connected)
            handleParticipant(payload, true);
        break;
    default:
        break;
    }
    rxHeader = flow::FrameHeader();
    rxHeaderComplete = false;
}

void Flow::Impl::handleResponse(const std::vector<uint8_t>& payload)
{
    control::ResponseMessage message;
    // What was read counts, defaults for the rest.
    const bool parsed = parse(message, payload);
    const uint32_t requestType = message.request_type();
    if (requestType == static_cast<uint32_t>(flow::FrameType::Ping))
    {
        if (connectionState == Connected)
            lastPongMs = now();
        return;
    }
    if (requestType != static_cast<uint32_t>(flow::FrameType::Handshake) || connectionState != Handshaking)
        return;
    // A handshake answer that does not parse accepts nothing: a refusal code this client does
    // not know is dropped by the parser and would read as 0.
    if (!parsed)
    {
        completeConnect(Error, "The server handshake failed: unreadable answer");
        return;
    }
    const int code = message.code();
    if (code != 0)
    {
        completeConnect(code == 3 ? HandshakeRefused : Error,
                        "The server handshake failed: (" + std::to_string(code) + ") " + message.message());
        return;
    }
    setConnectionState(Connected, !switchingOver);
    switchingOver = false;
    startPinging();
    flushSendQueue();
    completeConnect(Success, "");
}

void Flow::Impl::handleParticipant(const std::vector<uint8_t>& payload, bool joined)
{
    int32_t index = -1;
    if (joined)
    {
        control::JoinFlowNotificationMessage message;
        (void)parse(message, payload);
        index = message.participant();
    }
    else
    {
        control::LeftFlowNotificationMessage message;
        (void)parse(message, payload);
        index = message.participant();
    }
    if (index < 0 || static_cast<size_t>(index) >= participants.size())
        return;
    Participant& participant = participants[static_cast<size_t>(index)];
    participant.state = joined ? 2 : 3;
    if (participantCallback && !isLocal(participant))
    {
        ParticipantCallback callback = participantCallback;
        const Participant copy = participant;
        callback(copy);
    }
}

void Flow::Impl::sendFrame(flow::FrameType type, const std::vector<uint8_t>& payload, bool queueable)
{
    std::vector<uint8_t> frame = flow::buildFrame(type, payload);
    if (queueable && (!sendQueue.empty() || switchingOver))
        sendQueue.push_back(std::move(frame));
    else
        netClient->send(frame);
}

void Flow::Impl::flushSendQueue()
{
    while (!sendQueue.empty())
    {
        netClient->send(sendQueue.front());
        sendQueue.pop_front();
    }
}

void Flow::Impl::parseAddress(const std::string& address, std::string& toHost, uint16_t& toPort)
{
    toHost.clear();
    toPort = 0;
    if (address.empty())
        return;
    const std::vector<std::string> pieces = lang::split(address, ":");
    toHost = pieces[0];
    if (pieces.size() > 1)
        toPort = static_cast<uint16_t>(std::atoi(pieces[1].c_str()));
}

void Flow::Impl::setRecipients(const std::vector<std::string>& accountIds)
{
    control::SetRecipientsRequestMessage message;
    for (const std::string& id : accountIds)
    {
        for (size_t i = 0; i < participants.size(); ++i)
        {
            if (participants[i].accountId == id)
            {
                message.add_recipients(static_cast<int32_t>(i));
                break;
            }
        }
    }
    sendFrame(flow::FrameType::SetRecipients, serialize(message), true);
}

bool Flow::Impl::isLocal(const Participant& participant) const
{
    // The account id, never the nick name: nick names are neither unique nor ids.
    const std::string& own = identity->getUserProfile().getAccountId();
    return !own.empty() && participant.accountId == own;
}

std::vector<Flow::Participant> Flow::Impl::visibleParticipants() const
{
    std::vector<Participant> visible;
    for (const Participant& participant : participants)
        if (!isLocal(participant))
            visible.push_back(participant);
    return visible;
}

void Flow::Impl::startPinging()
{
    lastPingSentMs = lastPongMs = now();
    if (pingTimer->isRunning())
        return;
    sendPing();
    pingTimer->start(kPingIntervalSeconds);
}

void Flow::Impl::sendPing()
{
    sendFrame(flow::FrameType::Ping, serialize(control::PingRequestMessage()), false);
    lastPingSentMs = now();
}

bool Flow::Impl::isWithinTimeLimits() const
{
    const int64_t current = now();
    if (connectionState == Connected)
    {
        if (switchingOver)
            return current < switchoverStartMs + kSwitchoverLimitMs;
        return lastPingSentMs == 0 ||
               (current < lastPingSentMs + kKeepAliveLimitMs && current < lastPongMs + kKeepAliveLimitMs);
    }
    return current < handshakeStartMs + kHandshakeLimitMs;
}

void Flow::Impl::checkTimeouts()
{
    if (connectionState != Handshaking && connectionState != Connected)
        return;
    if (isWithinTimeLimits())
        return;
    netClient->disconnect();
    if (connectionState == Connected)
    {
        pingTimer->stop();
        setConnectionState(Closed, true);
    }
    else if (switchingOver)
        setConnectionState(Closed, true);
    else
    {
        setConnectionState(ConnectFailed, true);
        completeConnect(NetworkError, "Response to handshake was never received.");
    }
}

void Flow::Impl::handleSwitchoverRequest(const std::vector<uint8_t>& payload)
{
    switchingOver = true;
    switchoverStartMs = now();
    control::SwitchoverRequestMessage message;
    // What was read counts.
    (void)parse(message, payload);
    parseAddress(message.address(), host, port);
    if (host.empty() || port == 0)
    {
        netClient->disconnect();
        setConnectionState(Closed, true);
        pingTimer->stop();
        return;
    }
    acknowledgeSwitchover();
}

void Flow::Impl::acknowledgeSwitchover()
{
    control::ResponseMessage message;
    message.set_code(control::SUCCESS);
    message.set_request_type(static_cast<uint32_t>(flow::FrameType::Switchover));
    sendFrame(flow::FrameType::Response, serialize(message), false);
}

void Flow::Impl::performTCPSwitchover()
{
    connect([this](const Response& connected) {
        if (connected.status != Success)
        {
            setConnectionState(Closed, true);
            return;
        }
        handshake([this](const Response& shaken) {
            if (shaken.status != Success)
            {
                netClient->disconnect();
                setConnectionState(Closed, true);
                return;
            }
            if (connectionState != Connected)
                connectionState = Connected;
        });
    });
}

// --- public front ---

Flow::Flow(Identity* identity) : m_Impl(nullptr)
{
    if (identity == nullptr)
        throw Exception("Flow: Identity is null.", -1);
    m_Impl = new Impl(identity);
}

Flow::~Flow() { m_Impl->deleteLater(); }

void Flow::setConnectionStateCallback(const StateCallback& callback) { m_Impl->stateCallback = callback; }
void Flow::setDataCallback(const DataCallback& callback) { m_Impl->dataCallback = callback; }
void Flow::setParticipantCallback(const ParticipantCallback& callback) { m_Impl->participantCallback = callback; }

void Flow::create(const std::vector<std::string>& participants, long ttl, const CreateCallback& callback)
{
    m_Impl->create(participants, ttl, callback);
}

void Flow::join(const std::string& flowId, const ResponseCallback& callback) { m_Impl->join(flowId, callback); }

void Flow::setRecipients(const std::vector<std::string>& accountIds) { m_Impl->setRecipients(accountIds); }

void Flow::resetRecipients() { m_Impl->setRecipients({}); }

void Flow::send(const std::vector<unsigned char>& data) { m_Impl->sendFrame(flow::FrameType::Data, data, true); }

std::string Flow::getFlowId() const { return m_Impl->flowId; }

std::vector<Flow::Participant> Flow::getParticipants() const { return m_Impl->visibleParticipants(); }

Flow::ConnectionStateType Flow::getConnectionState() const { return Impl::publicType(m_Impl->connectionState); }


} // namespace bml
