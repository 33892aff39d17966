#pragma once
// One URL transfer over libcurl, or over the URL handler that takes the request. The transfer itself runs on the loading thread shared
// by every connection of the process; the delegate hears of it on the thread of the run
// loop the connection was started on, in later passes of that loop, never from inside
// Start. Main thread (the run loop's thread) only, for every member.

#include "platform/foundation/URLRequest.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace UIKit
{
class RunLoop;
}

namespace Foundation
{

class URLConnection;

class URLConnectionDelegate
{
public:
    virtual ~URLConnectionDelegate() = default;
    // The final response, after redirects and answered challenges; before any data.
    virtual void ConnectionDidReceiveResponse(URLConnection&, const URLResponse&) {}
    virtual void ConnectionDidReceiveData(URLConnection&, const uint8_t*, size_t) {}
    virtual void ConnectionDidSendBodyData(URLConnection&, int64_t /*totalWritten*/, int64_t /*totalExpected*/) {}
    // The last call of a failed connection, with a readable description.
    virtual void ConnectionDidFail(URLConnection&, const std::string& /*description*/) {}
    // The last call of a connection that completed.
    virtual void ConnectionDidFinishLoading(URLConnection&) {}
    // A URL handler moved the load on to another request (URLProtocol.h); transfers follow
    // redirects themselves and report only the final response.
    virtual void ConnectionWasRedirected(URLConnection&, const URLRequest& /*request*/, const URLResponse& /*redirect*/)
    {
    }
};

class URLConnection
{
public:
    // Starts the transfer. The delegate must stay alive until the last call or Cancel.
    static std::unique_ptr<URLConnection> Start(const URLRequest& request, URLConnectionDelegate& delegate,
                                                UIKit::RunLoop& loop);
    // Cancels a running transfer.
    ~URLConnection();
    URLConnection(const URLConnection&) = delete;
    URLConnection& operator=(const URLConnection&) = delete;

    // Stops the transfer; the delegate hears nothing more, not even calls already queued.
    void Cancel();
    bool IsRunning() const;
    const std::string& GetURL() const { return m_URL; }

    struct State;

private:
    URLConnection() = default;
    std::shared_ptr<State> m_State;
    std::string m_URL;
};

} // namespace Foundation
