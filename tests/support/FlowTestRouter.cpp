#include "tests/support/FlowTestRouter.h"

#include "source/talmor/flow/FlowControlMessage.pb.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace control = com::talmor::ds::flowrouter::message::control;

namespace
{

constexpr uint32_t kMaxPayload = 1u << 20;

std::vector<uint8_t> Frame(int type, const std::string& payload)
{
    std::vector<uint8_t> frame{1, static_cast<uint8_t>(type), 0, 0};
    const uint32_t length = static_cast<uint32_t>(payload.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        frame.push_back(static_cast<uint8_t>(length >> shift));
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

std::vector<uint8_t> ResponseFrame(int code, int requestType, const std::string& text = "")
{
    control::ResponseMessage message;
    message.set_code(static_cast<control::ResponseCode>(code));
    message.set_request_type(static_cast<uint32_t>(requestType));
    if (!text.empty())
        message.set_message(text);
    return Frame(4, message.SerializeAsString());
}

std::vector<uint8_t> NoticeFrame(bool joined, int participant)
{
    if (joined)
    {
        control::JoinFlowNotificationMessage message;
        message.set_participant(participant);
        return Frame(7, message.SerializeAsString());
    }
    control::LeftFlowNotificationMessage message;
    message.set_participant(participant);
    return Frame(6, message.SerializeAsString());
}

int Listen(uint16_t& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(fd, 16);
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace

struct FlowTestRouter::Connection
{
    int fd = -1;
    size_t endpoint = 0;
    std::mutex writeMutex;
    bool member = false; // handshake accepted
    std::string flowId;
    int participant = -1;
    std::vector<int> recipients;
    bool recipientsChosen = false;
    bool moving = false;       // acknowledged a switchover: its close is no leave
    bool closeAfterAck = true; // of the pending switchover
    std::atomic<bool> closed{false};
};

FlowTestRouter::FlowTestRouter()
{
    AddEndpoint();
    m_AcceptThread = std::thread([this] { AcceptLoop(); });
}

FlowTestRouter::~FlowTestRouter()
{
    m_Stop = true;
    m_AcceptThread.join();
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (auto& connection : m_Connections)
            ::shutdown(connection->fd, SHUT_RDWR);
    }
    for (std::thread& thread : m_Threads)
        thread.join();
    for (auto& connection : m_Connections)
        ::close(connection->fd);
    for (const Endpoint& endpoint : m_Endpoints)
        ::close(endpoint.listener);
}

size_t FlowTestRouter::AddEndpoint()
{
    Endpoint endpoint;
    endpoint.listener = Listen(endpoint.port);
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Endpoints.push_back(endpoint);
    return m_Endpoints.size() - 1;
}

uint16_t FlowTestRouter::Port(size_t endpoint) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Endpoints.at(endpoint).port;
}

std::string FlowTestRouter::Address(size_t endpoint) const { return "127.0.0.1:" + std::to_string(Port(endpoint)); }

void FlowTestRouter::AddSession(const std::string& sessionId, const std::string& flowId, int participant, int count)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Sessions[sessionId] = Member{flowId, participant, count};
}

void FlowTestRouter::SetHandshakeCode(int code)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_HandshakeCode = code;
}

void FlowTestRouter::SetHandshakeAnswer(const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_HandshakeAnswer = bytes;
}

void FlowTestRouter::SetAnswerPings(bool answer)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_AnswerPings = answer;
}

void FlowTestRouter::SetPieceSize(size_t size)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_PieceSize = size;
}

void FlowTestRouter::AcceptLoop()
{
    while (!m_Stop)
    {
        std::vector<pollfd> fds;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            for (const Endpoint& endpoint : m_Endpoints)
                fds.push_back({endpoint.listener, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), 20) <= 0)
            continue;
        for (size_t i = 0; i < fds.size(); ++i)
        {
            if ((fds[i].revents & POLLIN) == 0)
                continue;
            const int fd = ::accept(fds[i].fd, nullptr, nullptr);
            if (fd < 0)
                continue;
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
            auto connection = std::make_shared<Connection>();
            connection->fd = fd;
            connection->endpoint = i;
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Connections.push_back(connection);
            m_Threads.emplace_back([this, connection] { Serve(connection); });
        }
    }
}

void FlowTestRouter::Serve(std::shared_ptr<Connection> connection)
{
    std::vector<uint8_t> buffer;
    uint8_t chunk[4096];
    for (;;)
    {
        const ssize_t got = ::recv(connection->fd, chunk, sizeof(chunk), 0);
        if (got <= 0)
            break;
        buffer.insert(buffer.end(), chunk, chunk + got);
        bool bad = false;
        while (buffer.size() >= 8)
        {
            const uint32_t length = (uint32_t(buffer[4]) << 24) | (uint32_t(buffer[5]) << 16) |
                                    (uint32_t(buffer[6]) << 8) | uint32_t(buffer[7]);
            if (length > kMaxPayload)
            {
                bad = true;
                break;
            }
            if (buffer.size() < 8 + length)
                break;
            const int type = buffer[1];
            std::vector<uint8_t> payload(buffer.begin() + 8, buffer.begin() + 8 + length);
            buffer.erase(buffer.begin(), buffer.begin() + 8 + length);
            HandleFrame(connection, type, payload);
        }
        if (bad || connection->closed)
            break;
    }
    Close(connection);
}

std::vector<std::shared_ptr<FlowTestRouter::Connection>> FlowTestRouter::Others(
    const std::shared_ptr<Connection>& connection)
{
    std::vector<std::shared_ptr<Connection>> others;
    for (const auto& other : m_Connections)
        if (other != connection && other->member && !other->closed && other->flowId == connection->flowId &&
            other->participant != connection->participant)
            others.push_back(other);
    return others;
}

void FlowTestRouter::HandleFrame(const std::shared_ptr<Connection>& connection, int type,
                                 const std::vector<uint8_t>& payload)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (connection->member)
        m_Received[{connection->flowId, connection->participant}].emplace_back(type, payload);
    switch (type)
    {
    case 0: {
        ++m_Handshakes;
        control::HandshakeRequestMessage message;
        const bool parsed = message.ParseFromArray(payload.data(), static_cast<int>(payload.size()));
        auto session = parsed ? m_Sessions.find(message.session_id()) : m_Sessions.end();
        if (!m_HandshakeAnswer.empty())
        {
            const std::vector<uint8_t> answer = m_HandshakeAnswer;
            lock.unlock();
            Write(connection, answer);
            return;
        }
        if (m_HandshakeCode < 0)
            return;
        if (session == m_Sessions.end())
        {
            lock.unlock();
            Write(connection, ResponseFrame(2, 0, "unknown session"));
            return;
        }
        if (m_HandshakeCode != 0)
        {
            const int code = m_HandshakeCode;
            lock.unlock();
            Write(connection, ResponseFrame(code, 0, "refused by the stand-in"));
            return;
        }
        connection->member = true;
        connection->flowId = session->second.flowId;
        connection->participant = session->second.participant;
        // The answer, then who is already there, in one write.
        std::vector<uint8_t> answer = ResponseFrame(0, 0);
        const auto others = Others(connection);
        for (const auto& other : others)
        {
            const std::vector<uint8_t> notice = NoticeFrame(true, other->participant);
            answer.insert(answer.end(), notice.begin(), notice.end());
        }
        // The answer goes out before any join notice another handshake sends this client: a
        // notice that overtook it would reach a client not yet connected, which drops it.
        const size_t piece = m_PieceSize;
        std::unique_lock<std::mutex> answering(connection->writeMutex);
        lock.unlock();
        Send(connection, answer, piece);
        answering.unlock();
        for (const auto& other : others)
            Write(other, NoticeFrame(true, connection->participant));
        return;
    }
    case 1: {
        if (!connection->member)
            return;
        std::vector<std::shared_ptr<Connection>> targets;
        for (const auto& other : Others(connection))
        {
            const auto& chosen = connection->recipients;
            if (!connection->recipientsChosen || chosen.empty() ||
                std::find(chosen.begin(), chosen.end(), other->participant) != chosen.end())
                targets.push_back(other);
        }
        lock.unlock();
        const std::vector<uint8_t> frame = Frame(1, std::string(payload.begin(), payload.end()));
        for (const auto& target : targets)
            Write(target, frame);
        return;
    }
    case 2: {
        control::SetRecipientsRequestMessage message;
        if (!message.ParseFromArray(payload.data(), static_cast<int>(payload.size())))
            return;
        connection->recipients.assign(message.recipients().begin(), message.recipients().end());
        connection->recipientsChosen = true;
        return;
    }
    case 4: {
        control::ResponseMessage message;
        if (message.ParseFromArray(payload.data(), static_cast<int>(payload.size())) &&
            message.request_type() == 3 && message.code() == 0)
        {
            ++m_Acknowledgements;
            connection->moving = true;
            if (connection->closeAfterAck)
            {
                connection->closed = true;
                ::shutdown(connection->fd, SHUT_RDWR);
            }
        }
        return;
    }
    case 5: {
        ++m_Pings;
        if (!m_AnswerPings)
            return;
        lock.unlock();
        Write(connection, ResponseFrame(0, 5));
        return;
    }
    default:
        return;
    }
}

void FlowTestRouter::Write(const std::shared_ptr<Connection>& connection, const std::vector<uint8_t>& bytes)
{
    size_t piece;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        piece = m_PieceSize;
    }
    std::lock_guard<std::mutex> lock(connection->writeMutex);
    Send(connection, bytes, piece);
}

void FlowTestRouter::Send(const std::shared_ptr<Connection>& connection, const std::vector<uint8_t>& bytes,
                          size_t piece)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const size_t want = piece == 0 ? bytes.size() - done : std::min(piece, bytes.size() - done);
        const ssize_t sent = ::send(connection->fd, bytes.data() + done, want, MSG_NOSIGNAL);
        if (sent <= 0)
            return;
        done += static_cast<size_t>(sent);
        if (piece != 0)
            std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
}

void FlowTestRouter::Close(const std::shared_ptr<Connection>& connection)
{
    std::vector<std::shared_ptr<Connection>> others;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const bool wasMember = connection->member && !connection->moving;
        connection->closed = true;
        connection->member = false;
        ::shutdown(connection->fd, SHUT_RDWR);
        if (wasMember)
            others = Others(connection);
    }
    for (const auto& other : others)
        Write(other, NoticeFrame(false, connection->participant));
}

void FlowTestRouter::SwitchOver(size_t endpoint, const std::string& address, bool keepOld)
{
    control::SwitchoverRequestMessage message;
    message.set_address(address);
    const std::vector<uint8_t> frame = Frame(3, message.SerializeAsString());
    std::vector<std::shared_ptr<Connection>> targets;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (const auto& connection : m_Connections)
            if (connection->endpoint == endpoint && connection->member && !connection->closed)
            {
                connection->closeAfterAck = !keepOld;
                targets.push_back(connection);
            }
    }
    for (const auto& target : targets)
        Write(target, frame);
}

void FlowTestRouter::CloseAll()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const auto& connection : m_Connections)
    {
        connection->moving = true;
        ::shutdown(connection->fd, SHUT_RDWR);
    }
}

bool FlowTestRouter::SendRaw(const std::string& flowId, int participant, const std::vector<uint8_t>& bytes)
{
    std::shared_ptr<Connection> target;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (const auto& connection : m_Connections)
            if (connection->member && !connection->closed && connection->flowId == flowId &&
                connection->participant == participant)
                target = connection;
    }
    if (!target)
        return false;
    Write(target, bytes);
    return true;
}

size_t FlowTestRouter::Handshakes() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Handshakes;
}

size_t FlowTestRouter::Pings() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Pings;
}

size_t FlowTestRouter::Acknowledgements() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Acknowledgements;
}

size_t FlowTestRouter::Connections(size_t endpoint) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    size_t count = 0;
    for (const auto& connection : m_Connections)
        if (connection->endpoint == endpoint && !connection->closed)
            ++count;
    return count;
}

std::vector<std::pair<int, std::vector<uint8_t>>> FlowTestRouter::Received(const std::string& flowId,
                                                                           int participant) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto found = m_Received.find({flowId, participant});
    return found == m_Received.end() ? std::vector<std::pair<int, std::vector<uint8_t>>>() : found->second;
}
