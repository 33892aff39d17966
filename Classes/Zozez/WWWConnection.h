#pragma once
// The platform side of the engine's web requests: a connection delegate that drives one
// URL connection per request on the main run loop and reports to the engine request
// (iPhoneWWW) through its notification operations, the request provider that builds the
// URL request, and the flat entry points the engine request calls
// (RegisterWWWConnection hands them over). Main thread only.

#include "platform/foundation/URLConnection.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Player/WWW.h"

class ZozezWWWConnectionDelegate : public Foundation::URLConnectionDelegate
{
public:
    ZozezWWWConnectionDelegate(const std::string& url, void* udata);
    ~ZozezWWWConnectionDelegate() override;

    // The delegate of the class named by WWWDelegateClassName; stops the program when
    // that names no delegate class.
    static ZozezWWWConnectionDelegate* NewDelegate(const char* url, void* udata);
    // The request of the provider named by WWWRequestProviderClassName.
    static Foundation::URLRequest NewRequest(const char* method, const std::string& url,
                                             const StringHeaderMap& headers);

    // Takes user name and password out of a URL; the rest (query included) is kept.
    std::string ExtractUserPassFromUrl(const std::string& url);
    void Start(Foundation::URLRequest request);
    // Cancels the connection and drops the data.
    void Cleanup();

    const std::string& GetURL() const { return m_URL; }
    const std::string& GetUser() const { return m_User; }
    const std::string& GetPassword() const { return m_Password; }
    const std::vector<uint8_t>& GetData() const { return m_Data; }
    void SetShouldAbort(bool abort) { m_ShouldAbort = abort; }
    Foundation::URLConnection* GetConnection() const { return m_Connection.get(); }

    void ConnectionDidReceiveResponse(Foundation::URLConnection&, const Foundation::URLResponse& response) override;
    void ConnectionDidReceiveData(Foundation::URLConnection&, const uint8_t* data, size_t size) override;
    void ConnectionDidSendBodyData(Foundation::URLConnection&, int64_t written, int64_t expected) override;
    void ConnectionDidFail(Foundation::URLConnection&, const std::string& description) override;
    void ConnectionDidFinishLoading(Foundation::URLConnection&) override;

protected:
    // Subclasses adjust the request before it starts (trust settings).
    virtual void PrepareRequest(Foundation::URLRequest&) {}

private:
    iPhoneWWW* Request() const { return static_cast<iPhoneWWW*>(m_UData); }

    void* m_UData = nullptr;
    std::unique_ptr<Foundation::URLConnection> m_Connection;
    std::string m_URL;
    std::string m_User;
    std::string m_Password;
    std::string m_ResponseHeader;
    int32_t m_Status = 0;
    uint32_t m_EstimatedLength = 0;
    int32_t m_RetryCount = 0;
    std::vector<uint8_t> m_Data;
    bool m_ShouldAbort = false;
};

// Accepts the self-signed certificates of the hosts listed in the URL settings.
class ZozezWWWConnectionSelfSignedCertDelegate : public ZozezWWWConnectionDelegate
{
public:
    using ZozezWWWConnectionDelegate::ZozezWWWConnectionDelegate;

protected:
    void PrepareRequest(Foundation::URLRequest& request) override;
};

// Class names chosen before the first request.
extern const char* WWWDelegateClassName;
extern const char* WWWRequestProviderClassName;

namespace WWWConnectionNames
{
constexpr const char* kDelegate = "ZozezWWWConnectionDelegate";
constexpr const char* kSelfSignedDelegate = "ZozezWWWConnectionSelfSignedCertDelegate";
constexpr const char* kDefaultProvider = "ZozezWWWRequestDefaultProvider";
} // namespace WWWConnectionNames

void* WWWConnectionStartGet(void* request, const StringHeaderMap& headers, const char* url);
void* WWWConnectionStartPost(void* request, const StringHeaderMap& headers, const char* url, const void* body,
                             int length);
void WWWConnectionDestroy(void* connection);
const uint8_t* WWWConnectionGetData(void* connection);
size_t WWWConnectionGetDataLength(void* connection);
const char* WWWConnectionGetURL(void* connection);
void WWWConnectionRequestAbort(void* connection);

// Hands the entry points to the engine's web requests.
void RegisterWWWConnection();
