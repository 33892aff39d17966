/*
 * Drives punch attempts from two threads that share the attempt and answer lists under m_Lock.
 * OnReceive adds an attempt when the facilitator's message comes, Update sends its punches and
 * times it out, and OnRawDatagram ends it when the other side is heard. Both endings go through
 * Finish, which queues the result as a packet for Receive. The network thread already holds the
 * peer's lock when it takes m_Lock, so Update releases m_Lock before it sends.
 */
#include "platform/raknet/NatPunchthroughClient.h"

#include "platform/raknet/BitStream.h"
#include "platform/raknet/MessageIdentifiers.h"
#include "platform/raknet/RakPeerInterface.h"

#include <algorithm>
#include <cstring>

namespace RakNet
{
namespace
{
constexpr uint8_t kPunch = 1;
constexpr uint8_t kPunchAnswer = 2;
constexpr unsigned kPunchIntervalMs = 100;
} // namespace

// True means only that the request was handed to the peer; no attempt exists until the
// facilitator's reply reaches OnReceive.
bool NatPunchthroughClient::OpenNAT(const RakNetGUID& target, const SystemAddress& facilitator)
{
    if (m_Peer == nullptr)
        return false;
    BitStream request;
    request.Write(uint8_t(ID_NAT_PUNCHTHROUGH_REQUEST));
    request.Write(target.g);
    return m_Peer->Send(&request, HIGH_PRIORITY, RELIABLE_ORDERED, 0, facilitator, false);
}

PluginReceiveResult NatPunchthroughClient::OnReceive(Packet* packet)
{
    if (packet->length == 0 || packet->data[0] != ID_NAT_CONNECT_AT_TIME)
        return RR_CONTINUE_PROCESSING;
    // [70][other's address][other's GUID][initiator]
    BitStream in(packet->data, packet->length, false);
    in.IgnoreBytes(1);
    Attempt attempt;
    bool initiator = false;
    // A truncated message is swallowed without starting an attempt.
    if (!ReadSystemAddress(in, attempt.address) || !in.Read(attempt.guid.g) || !in.Read(initiator))
        return RR_STOP_PROCESSING_AND_DEALLOCATE;
    attempt.initiator = initiator;
    attempt.start = GetTime();
    attempt.nextPunch = attempt.start;
    std::lock_guard<std::mutex> g(m_Lock);
    m_Attempts.push_back(attempt);
    return RR_STOP_PROCESSING_AND_DEALLOCATE;
}

void NatPunchthroughClient::Update()
{
    if (m_Peer == nullptr)
        return;
    RakNetTime now = GetTime();
    // Collected under the lock and sent after it, as SendRawDatagram takes the peer's lock.
    std::vector<std::pair<SystemAddress, bool>> punches;
    {
        std::lock_guard<std::mutex> g(m_Lock);
        for (Attempt& a : m_Attempts)
        {
            if (a.done)
                continue;
            if (now - a.start > kAttemptTimeoutMs)
            {
                Finish(a, false);
                continue;
            }
            if (now >= a.nextPunch)
            {
                // Counted from now, so a late Update sends one punch and does not catch up: due at
                // 1100 but run at 1130, the next is due at 1230.
                a.nextPunch = now + kPunchIntervalMs;
                punches.emplace_back(a.address, a.initiator);
            }
        }
        m_Attempts.erase(std::remove_if(m_Attempts.begin(), m_Attempts.end(), [](const Attempt& a) { return a.done; }),
                         m_Attempts.end());
    }
    std::vector<SystemAddress> answers;
    {
        std::lock_guard<std::mutex> g(m_Lock);
        answers.swap(m_Answers);
    }
    for (const SystemAddress& address : answers)
    {
        uint8_t answer[2] = {kPunchAnswer, 0};
        m_Peer->SendRawDatagram(answer, sizeof(answer), address);
    }
    for (auto& [address, initiator] : punches)
    {
        uint8_t datagram[2] = {kPunch, uint8_t(initiator ? 1 : 0)};
        m_Peer->SendRawDatagram(datagram, sizeof(datagram), address);
    }
}

void NatPunchthroughClient::OnRawDatagram(const uint8_t* data, size_t length, const SystemAddress& from)
{
    if (length < 2 || m_Peer == nullptr)
        return;
    std::lock_guard<std::mutex> g(m_Lock);
    for (Attempt& a : m_Attempts)
        if (!a.done && a.address == from)
        {
            // Answered from Update: the peer's lock is held here.
            if (data[0] == kPunch)
                m_Answers.push_back(from);
            // A punch or an answer both prove the path, so either ends the attempt; Update erases
            // the entry later.
            Finish(a, true);
        }
}

void NatPunchthroughClient::Finish(Attempt& attempt, bool success)
{
    // Callers hold m_Lock. Marking it done keeps a later datagram or Update from reporting the
    // same attempt twice.
    attempt.done = true;
    Packet* p = m_Peer->AllocatePacket(2);
    p->systemAddress = attempt.address;
    p->guid = attempt.guid;
    if (success)
    {
        p->data[0] = ID_NAT_PUNCHTHROUGH_SUCCEEDED;
        p->data[1] = attempt.initiator ? 1 : 0;
    }
    else
    {
        p->data[0] = ID_NAT_PUNCHTHROUGH_FAILED;
        p->data[1] = attempt.initiator ? 0x80 : 0;
    }
    m_Peer->PushBackPacket(p);
}

void NatPunchthroughClient::OnDetach()
{
    std::lock_guard<std::mutex> g(m_Lock);
    m_Attempts.clear();
}
} // namespace RakNet
