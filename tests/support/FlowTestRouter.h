#pragma once
// Our stand-in flow router: TCP endpoints on 127.0.0.1 (all one router network, so a
// session can move between them) speaking the frame protocol. It answers handshakes of the
// sessions it was told about and pings, relays data to the sender's chosen participant
// indices (no choice, or an empty one: every other participant), tells participants of
// joins and leaves, and moves sessions to another endpoint on request. Switches make it
// refuse handshakes, stay silent, or write in small pieces.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class FlowTestRouter
{
public:
    // Starts with one endpoint.
    FlowTestRouter();
    ~FlowTestRouter();
    FlowTestRouter(const FlowTestRouter&) = delete;
    FlowTestRouter& operator=(const FlowTestRouter&) = delete;

    // Another listening endpoint; returns its index.
    size_t AddEndpoint();
    uint16_t Port(size_t endpoint = 0) const;
    // "127.0.0.1:<port>".
    std::string Address(size_t endpoint = 0) const;

    // A session id the handshake accepts, for a participant index of a flow of count members.
    void AddSession(const std::string& sessionId, const std::string& flowId, int participant, int count);

    // Handshake answer code (0 accepts); below 0: no answer at all.
    void SetHandshakeCode(int code);
    void SetAnswerPings(bool answer);
    // Non-empty: every handshake is answered with exactly these bytes instead.
    void SetHandshakeAnswer(const std::vector<uint8_t>& bytes);
    // Above 0: every write to a client goes out in pieces of this size.
    void SetPieceSize(size_t size);

    // Asks every client on the endpoint to move to address and, unless keepOld, closes each
    // connection once the client has acknowledged.
    void SwitchOver(size_t endpoint, const std::string& address, bool keepOld = false);
    // Closes every connection at once (no leave notices for the move).
    void CloseAll();
    // Writes raw bytes to the connection of a participant.
    bool SendRaw(const std::string& flowId, int participant, const std::vector<uint8_t>& bytes);

    // Counters and records, any thread.
    size_t Handshakes() const;
    size_t Pings() const;
    size_t Acknowledgements() const;
    size_t Connections(size_t endpoint) const;
    // Frames (type, payload) received from a participant, in order.
    std::vector<std::pair<int, std::vector<uint8_t>>> Received(const std::string& flowId, int participant) const;

    struct Connection;

private:
    struct Endpoint
    {
        int listener = -1;
        uint16_t port = 0;
    };
    struct Member
    {
        std::string flowId;
        int participant = 0;
        int count = 0;
    };

    void AcceptLoop();
    void Serve(std::shared_ptr<Connection> connection);
    void HandleFrame(const std::shared_ptr<Connection>& connection, int type, const std::vector<uint8_t>& payload);
    void Write(const std::shared_ptr<Connection>& connection, const std::vector<uint8_t>& bytes);
    // Write with the connection's write lock held.
    void Send(const std::shared_ptr<Connection>& connection, const std::vector<uint8_t>& bytes, size_t piece);
    void Close(const std::shared_ptr<Connection>& connection);
    std::vector<std::shared_ptr<Connection>> Others(const std::shared_ptr<Connection>& connection);

    mutable std::mutex m_Mutex;
    std::vector<Endpoint> m_Endpoints;
    std::map<std::string, Member> m_Sessions;
    std::vector<std::shared_ptr<Connection>> m_Connections;
    std::map<std::pair<std::string, int>, std::vector<std::pair<int, std::vector<uint8_t>>>> m_Received;
    int m_HandshakeCode = 0;
    std::vector<uint8_t> m_HandshakeAnswer;
    bool m_AnswerPings = true;
    size_t m_PieceSize = 0;
    size_t m_Handshakes = 0;
    size_t m_Pings = 0;
    size_t m_Acknowledgements = 0;
    std::atomic<bool> m_Stop{false};
    std::thread m_AcceptThread;
    std::vector<std::thread> m_Threads;
};
