#pragma once
// The channel's disk cache for secure web content: a URL handler that answers https GET
// requests from a file in the user's caches folder when one is stored, and otherwise loads
// them and stores the response when the server allows caching for at least seven days.
// Entries carry no date and are served for as long as their file exists. The handler is
// registered and unregistered with setUrlCacheEnabled (ChannelPlatform.h). Main thread;
// files are written on a background queue of their own.

#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLProtocol.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace channel
{

// The stored record, archived with the keys "data" and "response".
struct CachedURLData
{
    std::vector<uint8_t> data;
    Foundation::URLResponse response;

    std::vector<uint8_t> archive() const;
    // Null when the bytes are no such record.
    static std::optional<CachedURLData> unarchive(const std::vector<uint8_t>& bytes);
};

// A new request with the address, cache policy, timeout and header fields of the given one;
// nothing else is copied.
Foundation::URLRequest mutableCopyWorkaround(const Foundation::URLRequest& request);

class CachedURLProtocol : public Foundation::URLProtocol, private Foundation::URLConnectionDelegate
{
public:
    static constexpr const char* kClassName = "CachedURLProtocol";
    // The property set on every request the handler sends itself.
    static constexpr const char* kMarkerKey = "com.talmor.basaltcache";
    // Seven days: the least max-age that lets a response be stored.
    static constexpr uint32_t kMinimumMaxAge = 604800;

    // https (exactly), no marker, GET (exactly).
    static bool canInitWithRequest(const Foundation::URLRequest& request);
    static Foundation::URLRequest canonicalRequestForRequest(const Foundation::URLRequest& request);
    // The caches folder followed by the lower-case hex MD5 of the request's address.
    static std::string cachePathForRequest(const Foundation::URLRequest& request);
    // The max-age of a Cache-Control text in seconds; 0 without one.
    static uint32_t maxAge(const std::string& cacheControl);
    // The class as the URL loading system registers it.
    static Foundation::URLProtocolClass protocolClass();

    CachedURLProtocol(const Foundation::URLRequest& request, Foundation::URLProtocolClient& client,
                      UIKit::RunLoop& loop);
    ~CachedURLProtocol() override;

    void StartLoading() override;
    void StopLoading() override;
    void appendData(const uint8_t* bytes, size_t count);

    bool shouldCache() const { return m_ShouldCache; }
    bool isRedirect() const { return m_IsRedirect; }

private:
    void ConnectionDidReceiveResponse(Foundation::URLConnection&, const Foundation::URLResponse& response) override;
    void ConnectionDidReceiveData(Foundation::URLConnection&, const uint8_t* bytes, size_t count) override;
    void ConnectionDidFinishLoading(Foundation::URLConnection&) override;
    void ConnectionDidFail(Foundation::URLConnection&, const std::string& description) override;
    void willSendRedirect(const Foundation::URLResponse& response);
    void releaseLoad();

    std::unique_ptr<Foundation::URLConnection> m_Connection;
    std::shared_ptr<std::vector<uint8_t>> m_Data;
    std::shared_ptr<Foundation::URLResponse> m_Response;
    bool m_ShouldCache = false;
    bool m_IsRedirect = false;
};

} // namespace channel
