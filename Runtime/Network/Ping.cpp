/*
 * Measures one ICMP round trip to an IPv4 address and lists the host's own IPv4 addresses.
 * PingWorker copies the address out of the shared Ping, tries EchoOverICMP, falls back to
 * EchoOverRaw when the first socket type is refused, and stores the result through the locking
 * setters. The echo functions touch no Ping, so its lock is not held while they wait on the
 * network. Whoever starts the worker must hold a reference for it, as PingWorker gives one up on
 * each way out.
 */
#include "Runtime/Network/Ping.h"

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Network/NetworkLog.h"
#include "platform/raknet/RakNetTypes.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

Ping::Ping(const std::string& ip) : m_IP(ip)
{
}

void Ping::Retain()
{
    std::lock_guard<std::recursive_mutex> g(m_Mutex);
    ++m_RefCount;
}

// The count is lowered under the lock, so exactly one caller sees it reach zero. The delete waits
// until the guard is gone, because the mutex is a member and must not be destroyed while locked.
void Ping::Destroy()
{
    bool last;
    {
        std::lock_guard<std::recursive_mutex> g(m_Mutex);
        last = --m_RefCount == 0;
    }
    if (last)
        delete this;
}

int32_t Ping::GetTime()
{
    std::lock_guard<std::recursive_mutex> g(m_Mutex);
    return m_Time;
}

bool Ping::IsDone()
{
    std::lock_guard<std::recursive_mutex> g(m_Mutex);
    return m_Done;
}

std::string Ping::GetIP()
{
    std::lock_guard<std::recursive_mutex> g(m_Mutex);
    return m_IP;
}

void Ping::SetTime(int32_t time)
{
    std::lock_guard<std::recursive_mutex> g(m_Mutex);
    m_Time = time;
}

void Ping::SetDone(bool done)
{
    std::lock_guard<std::recursive_mutex> g(m_Mutex);
    m_Done = done;
}

namespace
{
// Internet checksum: the complement of the ones' complement sum of 16-bit words. Words are summed
// in memory order and the result is copied back the same way, so no byte swap is needed. A
// trailing odd byte would be left out; FillEchoRequest passes 64 bytes.
uint16_t Checksum(const uint8_t* data, size_t length)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
    {
        uint16_t word;
        std::memcpy(&word, data + i, 2);
        sum += word;
    }
    // Carries are added back until none is left: 0x2FFFF becomes 0x10001, then 0x0002, hence a
    // loop.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return uint16_t(~sum);
}

constexpr size_t kEchoSize = 64;

// An echo request with the identifier and sequence as they go on the wire.
void FillEchoRequest(uint8_t (&request)[kEchoSize], uint16_t idWire, uint16_t seqWire)
{
    std::memset(request, 0x58, sizeof(request));
    request[0] = ICMP_ECHO;
    request[1] = 0;
    // The checksum covers its own field, which therefore has to be zero while summing.
    request[2] = request[3] = 0;
    std::memcpy(request + 4, &idWire, 2);
    std::memcpy(request + 6, &seqWire, 2);
    const uint16_t sum = Checksum(request, sizeof(request));
    std::memcpy(request + 2, &sum, 2);
}

enum class Outcome
{
    Measured, // time holds the round trip
    NoReply,  // sent, nothing came back in a second
    NotSent,  // could not send at all, or got an empty answer
    NotPermitted,
};

Outcome EchoOverICMP(const in_addr& target, int32_t& time)
{
    int fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd < 0)
    {
        if (errno == EACCES || errno == EPERM || errno == EPROTONOSUPPORT)
            return Outcome::NotPermitted;
        std::perror("Ping: Error creating socket");
        return Outcome::NotSent;
    }
    timeval timeout{1, 0};
    if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
    {
        std::perror("Ping: Error setting socket options");
        close(fd);
        return Outcome::NotSent;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr = target;
    // Connecting lets send go without an address and binds the socket, so the getsockname below
    // can report its identifier.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        std::perror("Ping: Error during connect");
        close(fd);
        return Outcome::NotSent;
    }
    // The kernel puts its own identifier (the socket's port) into datagram echoes.
    sockaddr_in local{};
    socklen_t localLength = sizeof(local);
    getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength);
    uint8_t request[kEchoSize];
    FillEchoRequest(request, 0, 0);
    RakNet::RakNetTime start = RakNet::GetTime();
    if (send(fd, request, sizeof(request), 0) < ssize_t(sizeof(request)))
    {
        std::perror("Ping: Error sending ICMP packet");
        close(fd);
        return Outcome::NotSent;
    }
    Outcome outcome = Outcome::NoReply;
    for (;;)
    {
        uint8_t reply[64];
        ssize_t n = recv(fd, reply, sizeof(reply), 0);
        // A timeout arrives here as an error too; the outcome stays NoReply, so the ping finishes
        // with -1.
        if (n < 0)
        {
            std::perror("Ping: Error receiving ICMP packet response. Possibly a timeout.");
            break;
        }
        if (n == 0)
        {
            ConsolePrintf("Ping: Nothing to receive");
            outcome = Outcome::NotSent; // an empty answer leaves the ping unfinished
            break;
        }
        uint16_t identifier;
        std::memcpy(&identifier, reply + 4, 2);
        // On Linux a datagram ICMP socket delivers the message without its IP header, so the type
        // is at byte 0. The identifier and sin_port are both in network byte order and compare
        // without a swap.
        if (n >= 8 && reply[0] == ICMP_ECHOREPLY && identifier == local.sin_port)
        {
            time = int32_t(RakNet::GetTime() - start);
            outcome = Outcome::Measured;
            break;
        }
        // Each recv may wait a full second of its own, so a run of packets that do not match is
        // ended by elapsed time.
        if (RakNet::GetTime() - start > 1000)
            break;
    }
    if (close(fd) != 0)
        std::perror("Ping: Error closing socket");
    return outcome;
}

// Where datagram echoes are not allowed but raw sockets are: the reply arrives behind its IP
// header, among every other ICMP message of the host (on loopback also our own request),
// so only an echo reply from the target carrying our identifier and sequence counts.
Outcome EchoOverRaw(const in_addr& target, int32_t& time)
{
    int fd = socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    if (fd < 0)
    {
        if (errno == EACCES || errno == EPERM || errno == EPROTONOSUPPORT)
            return Outcome::NotPermitted;
        std::perror("Ping: Error creating raw socket");
        return Outcome::NotSent;
    }
    static std::atomic<uint16_t> s_Sequence{0};
    const uint16_t identifier = uint16_t(getpid());
    // The identifier is the same for each ping of this process; the sequence tells concurrent ones
    // apart.
    const uint16_t sequence = ++s_Sequence;
    const uint16_t idWire = htons(identifier);
    const uint16_t seqWire = htons(sequence);
    uint8_t request[kEchoSize];
    FillEchoRequest(request, idWire, seqWire);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr = target;
    RakNet::RakNetTime start = RakNet::GetTime();
    if (sendto(fd, request, sizeof(request), 0, reinterpret_cast<sockaddr*>(&address), sizeof(address)) <
        ssize_t(sizeof(request)))
    {
        std::perror("Ping: Error sending ICMP packet");
        close(fd);
        return Outcome::NotSent;
    }
    Outcome outcome = Outcome::NoReply;
    for (;;)
    {
        // One deadline covers the whole loop: after 300 ms of unrelated messages, poll gets the
        // remaining 700.
        const RakNet::RakNetTime waited = RakNet::GetTime() - start;
        if (waited >= 1000)
            break;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, int(1000 - waited)) != 1)
            break;
        // Room for the longest IP header, 60 bytes, plus the 64-byte echo.
        uint8_t reply[128];
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        ssize_t n = recvfrom(fd, reply, sizeof(reply), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 20)
            continue;
        // The low four bits count 32-bit words: a first byte of 0x45 gives 5 * 4 = 20 bytes.
        const size_t header = size_t(reply[0] & 0x0F) * 4;
        if (header < 20 || size_t(n) < header + 8 || from.sin_addr.s_addr != target.s_addr)
            continue;
        const uint8_t* icmp = reply + header;
        uint16_t replyId;
        uint16_t replySeq;
        std::memcpy(&replyId, icmp + 4, 2);
        std::memcpy(&replySeq, icmp + 6, 2);
        if (icmp[0] == ICMP_ECHOREPLY && replyId == idWire && replySeq == seqWire)
        {
            time = int32_t(RakNet::GetTime() - start);
            outcome = Outcome::Measured;
            break;
        }
    }
    close(fd);
    return outcome;
}

} // namespace

int PingWorker(Ping* ping)
{
    ping->SetTime(-1);
    ping->SetDone(false);
    std::string ip = ping->GetIP();
    if (ip.empty())
    {
        NetworkError("No IP present in PingTime structure.");
        ping->Destroy();
        return 0;
    }
    in_addr target{};
    int32_t time = -1;
    Outcome outcome = Outcome::NotSent;
    if (inet_pton(AF_INET, ip.c_str(), &target) != 1)
        NetworkError("Ping: '%s' is not an IPv4 address", ip.c_str());
    else
    {
        outcome = EchoOverICMP(target, time);
        // Just a refused socket leads to the raw attempt; a failed send or a missing reply is
        // final.
        if (outcome == Outcome::NotPermitted)
            outcome = EchoOverRaw(target, time);
        if (outcome == Outcome::NotPermitted)
            NetworkError("Ping: this host allows no ICMP echo socket");
    }
    // A sent echo reports done, with -1 when nothing came back; one that never went out
    // stays not done and leaves the time-out to the script.
    if (outcome == Outcome::Measured || outcome == Outcome::NoReply)
    {
        // The time goes in before the flag, as each setter locks separately and a reader that sees
        // done must find the result.
        ping->SetTime(outcome == Outcome::Measured ? time : -1);
        ping->SetDone(true);
    }
    // This may delete the record, so nothing may use ping afterwards.
    ping->Destroy();
    return 0;
}

int GetIPv4Addresses(char buffer[160])
{
    std::memset(buffer, 0, 160);
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
    {
        std::perror("Error getting interface addresses");
        return 0;
    }
    int count = 0;
    for (ifaddrs* entry = list; entry != nullptr && count < 10; entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0 || entry->ifa_addr->sa_family != AF_INET)
            continue;
        char* slot = buffer + count * 16;
        auto* in = reinterpret_cast<sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, slot, 16) == nullptr)
        {
            ConsolePrintf("%s: inet_ntop failed!\n", entry->ifa_name);
            std::memset(slot, 0, 16);
            continue;
        }
        if (std::strcmp(slot, "127.0.0.1") == 0)
        {
            std::memset(slot, 0, 16);
            continue;
        }
        ++count;
    }
    freeifaddrs(list);
    return count;
}
