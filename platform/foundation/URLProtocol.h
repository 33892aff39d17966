#pragma once
// Handlers of the URL loading system: classes registered by name that may take a request
// in place of the network (a disk cache, say). URLConnection::Start asks the registered
// classes, the one registered last first; a class that takes the request makes a handler
// for it, the handler starts loading in a later pass of the connection's run loop and
// reports through its client, and the connection's delegate hears each report in a later
// pass again. A handler sends its own requests with URLConnection too, marked with a
// request property so that its class does not take them again. Main thread (the run
// loop's thread) only.

#include "platform/foundation/URLRequest.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace UIKit
{
class RunLoop;
}

namespace Foundation
{

// Whether a handler lets the system keep the response in a cache of its own.
enum class URLCacheStoragePolicy : int
{
    kAllowed = 0,
    kAllowedInMemoryOnly = 1,
    kNotAllowed = 2,
};

// What a handler tells the loading system about its load.
class URLProtocolClient
{
public:
    virtual ~URLProtocolClient() = default;
    virtual void DidReceiveResponse(const URLResponse& response, URLCacheStoragePolicy policy) = 0;
    virtual void DidLoadData(const uint8_t* data, size_t count) = 0;
    virtual void DidFinishLoading() = 0;
    virtual void DidFail(const std::string& description) = 0;
    // The load moved on to another request, after the redirect response.
    virtual void WasRedirected(const URLRequest& request, const URLResponse& redirectResponse) = 0;
};

// One handler for one request.
class URLProtocol
{
public:
    URLProtocol(const URLRequest& request, URLProtocolClient& client, UIKit::RunLoop& loop)
        : m_Request(request), m_Client(client), m_Loop(loop)
    {
    }
    virtual ~URLProtocol() = default;
    URLProtocol(const URLProtocol&) = delete;
    URLProtocol& operator=(const URLProtocol&) = delete;

    virtual void StartLoading() = 0;
    virtual void StopLoading() = 0;

    const URLRequest& GetRequest() const { return m_Request; }
    URLProtocolClient& GetClient() const { return m_Client; }
    UIKit::RunLoop& GetRunLoop() const { return m_Loop; }

private:
    URLRequest m_Request;
    URLProtocolClient& m_Client;
    UIKit::RunLoop& m_Loop;
};

struct URLProtocolClass
{
    std::function<bool(const URLRequest&)> canInitWithRequest;
    // The request the handler gets; unset: the request as it is.
    std::function<URLRequest(const URLRequest&)> canonicalRequestForRequest;
    std::function<std::unique_ptr<URLProtocol>(const URLRequest&, URLProtocolClient&, UIKit::RunLoop&)> make;
};

// Registering a name again replaces that class and makes it the newest.
void RegisterURLProtocolClass(const std::string& name, URLProtocolClass protocolClass);
void UnregisterURLProtocolClass(const std::string& name);
bool IsURLProtocolClassRegistered(const std::string& name);
// The newest registered class that takes the request, or null.
std::shared_ptr<const URLProtocolClass> FindURLProtocolClass(const URLRequest& request);

// Request properties a handler keeps on the requests it sends (false when absent).
bool PropertyForKey(const URLRequest& request, const std::string& key);
void SetProperty(URLRequest& request, const std::string& key, bool value);
void RemoveProperty(URLRequest& request, const std::string& key);

} // namespace Foundation
