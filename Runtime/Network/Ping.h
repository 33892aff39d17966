#pragma once
// Ping: one round-trip measurement to an IPv4 address, shared by the script side and the
// network manager's ping worker, each field guarded by the record's mutex. The worker
// sends an ICMP echo over a datagram socket, else over a raw socket. Only an echo reply
// with the request's identifier counts; none within a second finishes with time -1. A ping
// that never went out (bad address, no ICMP socket allowed, send failure) stays not done.
// Any thread, through the accessors.

#include <cstdint>
#include <mutex>
#include <string>

class Ping
{
public:
    explicit Ping(const std::string& ip);
    Ping(const Ping&) = delete;
    Ping& operator=(const Ping&) = delete;

    void Retain();
    // Drops one reference; the last one deletes the record.
    void Destroy();
    int32_t GetTime();
    bool IsDone();
    std::string GetIP();
    void SetTime(int32_t time);
    void SetDone(bool done);

private:
    ~Ping() = default;

    int32_t m_Time = -1;
    bool m_Done = false;
    std::string m_IP;
    int32_t m_RefCount = 1;
    std::recursive_mutex m_Mutex;
};

// The worker's body: measures the ping and releases the worker's reference. Returns 0.
int PingWorker(Ping* ping);
// Fills ten 16-byte slots with the up interfaces' IPv4 addresses (not 127.0.0.1);
// returns how many.
int GetIPv4Addresses(char buffer[160]);
