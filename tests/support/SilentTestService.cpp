/*
 * Parks each request's handler on a condition variable, after counting it, until the destructor
 * sets the shared stop flag.
 */
#include "tests/support/SilentTestService.h"

#include "tests/support/TestCertificates.h"

namespace
{
HttpTestServer::Tls SilentCertificate()
{
    const TestCertificates& certificates = GetTestCertificates();
    return HttpTestServer::Tls{certificates.serverCertFile, certificates.serverKeyFile};
}
} // namespace

SilentTestService::SilentTestService() : m_Tls(SilentCertificate()), m_Server(&m_Tls)
{
    m_Server.RoutePrefix("/",
                         [this](const HttpTestRequest&, HttpTestResponse& response)
                         {
                             std::unique_lock<std::mutex> lock(m_Mutex);
                             ++m_Held;
                             // The predicate covers spurious wakes, and also a request that
                             // arrives once the flag is set, which passes straight through.
                             m_Released.wait(lock, [this] { return m_Stopping; });
                             response.status = 503;
                         });
}

SilentTestService::~SilentTestService()
{
    {
        // Setting the flag under the mutex keeps a handler that is about to wait from missing the
        // notification.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
    }
    m_Released.notify_all();
    m_Server.Stop();
}

int SilentTestService::Held()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Held;
}
