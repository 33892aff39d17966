#pragma once
// A stand-in for a cloud server that accepts TLS connections (certificate from the test
// authority) and reads every request but never answers one: each request is counted and
// held until the service goes, so the client sees a connection that stays silent.

#include "tests/support/HttpTestServer.h"

#include <condition_variable>
#include <mutex>
#include <string>

class SilentTestService
{
public:
    SilentTestService();
    // Releases the held requests (with 503) and stops.
    ~SilentTestService();
    SilentTestService(const SilentTestService&) = delete;
    SilentTestService& operator=(const SilentTestService&) = delete;

    // "https://127.0.0.1:<port>", for -cloud; the authority is CloudTestService::AuthorityFile().
    std::string BaseAddress() const { return m_Server.Url(""); }
    // Requests received (and held) so far.
    int Held();

private:
    HttpTestServer::Tls m_Tls;
    HttpTestServer m_Server;
    std::mutex m_Mutex;
    std::condition_variable m_Released;
    bool m_Stopping = false;
    int m_Held = 0;
};
