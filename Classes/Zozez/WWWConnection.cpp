/*
 * Runs web requests for an engine that sees each connection as an untyped handle. Starting one
 * creates a delegate, builds the URL request through a provider and schedules it on the
 * application's main run loop. The connection then calls back into the delegate, which gathers the
 * body in m_Data and reports each stage to the request object given at the start. The handle is
 * the delegate itself, so it stays valid until WWWConnectionDestroy, which also cancels a running
 * transfer.
 */
#include "Classes/Zozez/WWWConnection.h"

#include "foundation/Logging/LogAssert.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLSettings.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/RunLoop.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// These names pick the entries in the tables below. The delegate name is read for each new
// connection, but the provider name counts just until the first request is built.
const char* WWWDelegateClassName = WWWConnectionNames::kDelegate;
const char* WWWRequestProviderClassName = WWWConnectionNames::kDefaultProvider;

namespace
{
// A server's announced length only sizes the first buffer; it is not trusted beyond this.
constexpr uint32_t kMaxInitialCapacity = 16u << 20;

using DelegateFactory = ZozezWWWConnectionDelegate* (*)(const std::string& url, void* udata);
using RequestProvider = Foundation::URLRequest (*)(const char* method, const std::string& url,
                                                   const StringHeaderMap& headers);

// Gives the constructors of different delegate classes one function type, so that the table can
// hold them.
template <class T> ZozezWWWConnectionDelegate* MakeDelegate(const std::string& url, void* udata)
{
    return new T(url, udata);
}

struct DelegateClass
{
    const char* name;
    DelegateFactory factory;
};
const DelegateClass kDelegateClasses[] = {
    {WWWConnectionNames::kDelegate, MakeDelegate<ZozezWWWConnectionDelegate>},
    {WWWConnectionNames::kSelfSignedDelegate, MakeDelegate<ZozezWWWConnectionSelfSignedCertDelegate>},
};

// Copies the caller's headers one by one; the body and the credentials are filled in later by
// StartConnection and Start.
Foundation::URLRequest DefaultProviderRequest(const char* method, const std::string& url,
                                              const StringHeaderMap& headers)
{
    Foundation::URLRequest request;
    request.url = url;
    request.method = method;
    for (const auto& header : headers)
        request.headers.emplace_back(header.first, header.second);
    return request;
}

struct ProviderClass
{
    const char* name;
    RequestProvider provider;
};
const ProviderClass kProviderClasses[] = {
    {WWWConnectionNames::kDefaultProvider, DefaultProviderRequest},
};

// Never returns, which is why the lookups that end in it need no value for the case where no name
// matches.
[[noreturn]] void AssertionFailure(const char* text)
{
    ZZ_LOG_ERROR("%s", text);
    std::abort();
}

// The handle must have been made from a pointer to this base class, as StartConnection does. A
// void pointer made from another type would not cast back correctly.
ZozezWWWConnectionDelegate* AsDelegate(void* connection)
{
    return static_cast<ZozezWWWConnectionDelegate*>(connection);
}

// Shared by GET and POST. A null body or a length of zero or less gives a GET, even when the
// caller came through WWWConnectionStartPost.
void* StartConnection(void* request, const StringHeaderMap& headers, const char* url, const void* body, int length)
{
    ZozezWWWConnectionDelegate* delegate = ZozezWWWConnectionDelegate::NewDelegate(url, request);
    const bool post = body != nullptr && length > 0;
    // Uses the delegate's URL, not the caller's, because the constructor may have taken the user
    // name and password out of it.
    Foundation::URLRequest urlRequest =
        ZozezWWWConnectionDelegate::NewRequest(post ? "POST" : "GET", delegate->GetURL(), headers);
    if (post)
    {
        const auto* bytes = static_cast<const uint8_t*>(body);
        urlRequest.body.assign(bytes, bytes + length);
        // The body's own length replaces whatever the caller said.
        auto& fields = urlRequest.headers;
        // Header names are compared without regard to case, so "content-length" is dropped as well
        // and exactly one length field remains. A 12-byte body is sent with the value "12".
        fields.erase(std::remove_if(fields.begin(), fields.end(),
                                    [](const auto& field)
                                    { return strcasecmp(field.first.c_str(), "Content-Length") == 0; }),
                     fields.end());
        fields.emplace_back("Content-Length", std::to_string(length));
    }
    delegate->Start(std::move(urlRequest));
    return delegate;
}
} // namespace

// The URL is rebuilt only when it parses and names a user; otherwise the caller's text is kept
// exactly as given.
ZozezWWWConnectionDelegate::ZozezWWWConnectionDelegate(const std::string& url, void* udata) : m_UData(udata)
{
    Foundation::URLParts parts;
    m_URL = url;
    if (Foundation::ParseURL(url, parts) && !parts.user.empty())
        m_URL = ExtractUserPassFromUrl(url);
}

ZozezWWWConnectionDelegate::~ZozezWWWConnectionDelegate()
{
    Cleanup();
}

// Matches the configured class name exactly and passes a null URL on as an empty string. An
// unknown or null class name ends the process.
ZozezWWWConnectionDelegate* ZozezWWWConnectionDelegate::NewDelegate(const char* url, void* udata)
{
    for (const DelegateClass& entry : kDelegateClasses)
        if (WWWDelegateClassName != nullptr && std::strcmp(entry.name, WWWDelegateClassName) == 0)
            return entry.factory(url != nullptr ? url : "", udata);
    AssertionFailure("You MUST subclass ZozezWWWConnectionDelegate");
}

Foundation::URLRequest ZozezWWWConnectionDelegate::NewRequest(const char* method, const std::string& url,
                                                              const StringHeaderMap& headers)
{
    // Looked up once and kept for the process.
    static RequestProvider provider = []
    {
        for (const ProviderClass& entry : kProviderClasses)
            if (WWWRequestProviderClassName != nullptr && std::strcmp(entry.name, WWWRequestProviderClassName) == 0)
                return entry.provider;
        AssertionFailure("You MUST implement ZozezWWWRequestProvider protocol");
    }();
    return provider(method, url, headers);
}

// Stores the user and password in the delegate and returns the URL without them. Port 8080, path
// /a and query b=1 come back after the host as :8080/a?b=1. The path is added without a separator,
// so it has to bring its own slash. A URL that does not parse is returned unchanged and stores
// nothing.
std::string ZozezWWWConnectionDelegate::ExtractUserPassFromUrl(const std::string& url)
{
    Foundation::URLParts parts;
    if (!Foundation::ParseURL(url, parts))
        return url;
    m_User = parts.user;
    m_Password = parts.password;
    std::string rebuilt = parts.scheme + "://" + parts.host;
    if (!parts.port.empty())
        rebuilt += ":" + parts.port;
    rebuilt += parts.path;
    if (!parts.query.empty())
        rebuilt += "?" + parts.query;
    if (!parts.fragment.empty())
        rebuilt += "#" + parts.fragment;
    return rebuilt;
}

// Adds the stored credentials, then lets the subclass adjust the request through PrepareRequest,
// which therefore has the last word before the connection starts.
void ZozezWWWConnectionDelegate::Start(Foundation::URLRequest request)
{
    request.user = m_User;
    request.password = m_Password;
    PrepareRequest(request);
    UIKit::Application* application = UIKit::Application::Shared();
    if (application == nullptr)
    {
        // No run loop to deliver on: the request fails at once.
        if (Request() != nullptr)
            Request()->OnFailure("No run loop to schedule the connection on.");
        return;
    }
    m_Connection = Foundation::URLConnection::Start(request, *this, application->GetMainRunLoop());
}

// Cancels before letting go of the connection, so the transfer is told to stop while the delegate
// it reports to still exists. Pointers handed out earlier to the data or the header text are
// invalid after this.
void ZozezWWWConnectionDelegate::Cleanup()
{
    m_ResponseHeader.clear();
    if (m_Connection != nullptr)
    {
        m_Connection->Cancel();
        m_Connection.reset();
    }
    m_Data.clear();
    m_Data.shrink_to_fit();
}

void ZozezWWWConnectionDelegate::ConnectionDidReceiveResponse(Foundation::URLConnection& connection,
                                                              const Foundation::URLResponse& response)
{
    // Responses that are not HTTP carry no status code, so they count as 200, with no header text.
    m_Status = 200;
    const char* headerText = nullptr;
    if (response.isHTTP)
    {
        std::string text;
        text.reserve(1024);
        for (const auto& field : response.headerFields)
            text += field.first + ": " + field.second + "\n";
        // The text is kept in a member because headerText points into it and must not refer to the
        // local string. Each field takes one line, such as "Content-Type: text/plain".
        m_ResponseHeader = std::move(text);
        headerText = m_ResponseHeader.c_str();
        m_Status = response.statusCode;
        m_EstimatedLength =
            response.expectedContentLength > 0 ? static_cast<uint32_t>(response.expectedContentLength) : 0;
        if (m_Status < 200 || m_Status >= 300)
        {
            Request()->OnStatusError(m_Status, Foundation::HTTPStatusReason(m_Status));
            connection.Cancel();
        }
    }
    Request()->OnResponse(m_Status, m_EstimatedLength, headerText);
}

void ZozezWWWConnectionDelegate::ConnectionDidReceiveData(Foundation::URLConnection& connection, const uint8_t* data,
                                                          size_t size)
{
    // Runs for the first chunk, while the buffer has no storage. An announced 100 MiB reserves 16
    // MiB and the vector grows from there; an unknown length reserves 1024 bytes.
    if (m_Data.capacity() == 0)
        m_Data.reserve(m_EstimatedLength != 0 ? std::min(m_EstimatedLength, kMaxInitialCapacity) : 1024);
    m_Data.insert(m_Data.end(), data, data + size);
    Request()->OnDataReceived(m_Data.size(), m_EstimatedLength);
    // Checked after the chunk has been stored and reported, so the chunk during which an abort is
    // noticed still counts as received.
    if (m_ShouldAbort)
        connection.Cancel();
}

void ZozezWWWConnectionDelegate::ConnectionDidSendBodyData(Foundation::URLConnection&, int64_t written,
                                                           int64_t expected)
{
    Request()->OnUploadProgress(static_cast<uint64_t>(written), static_cast<uint64_t>(expected));
}

void ZozezWWWConnectionDelegate::ConnectionDidFail(Foundation::URLConnection&, const std::string& description)
{
    Request()->OnFailure(description.c_str());
}

void ZozezWWWConnectionDelegate::ConnectionDidFinishLoading(Foundation::URLConnection&)
{
    Request()->OnFinished();
}

// Start calls this for every connection, so a change to the host list in the settings applies from
// the next connection on.
void ZozezWWWConnectionSelfSignedCertDelegate::PrepareRequest(Foundation::URLRequest& request)
{
    request.untrustedHostsAccepted = Foundation::GetURLSettings().selfSignedHosts;
}

void* WWWConnectionStartGet(void* request, const StringHeaderMap& headers, const char* url)
{
    return StartConnection(request, headers, url, nullptr, 0);
}

void* WWWConnectionStartPost(void* request, const StringHeaderMap& headers, const char* url, const void* body,
                             int length)
{
    return StartConnection(request, headers, url, body, length);
}

// Deleting the delegate runs Cleanup, which cancels an unfinished connection. The handle, and any
// pointer obtained through it, must not be used afterwards.
void WWWConnectionDestroy(void* connection)
{
    delete AsDelegate(connection);
}

// Returns null while nothing has arrived. The pointer leads into the growing buffer, so fetch it
// again after each new chunk: an insertion may move the storage.
const uint8_t* WWWConnectionGetData(void* connection)
{
    const std::vector<uint8_t>& data = AsDelegate(connection)->GetData();
    return data.empty() ? nullptr : data.data();
}

size_t WWWConnectionGetDataLength(void* connection)
{
    return AsDelegate(connection)->GetData().size();
}

// This is the URL without user name and password when the constructor removed them. The text
// belongs to the delegate and lasts as long as it does.
const char* WWWConnectionGetURL(void* connection)
{
    return AsDelegate(connection)->GetURL().c_str();
}

void WWWConnectionRequestAbort(void* connection)
{
    // The connection is cancelled when its next chunk arrives.
    AsDelegate(connection)->SetShouldAbort(true);
}

// Hands the functions over as a table, so the engine can start, read and end connections without
// knowing the delegate class.
void RegisterWWWConnection()
{
    WWWConnectionEntryPoints entryPoints;
    entryPoints.startGet = WWWConnectionStartGet;
    entryPoints.startPost = WWWConnectionStartPost;
    entryPoints.destroy = WWWConnectionDestroy;
    entryPoints.getData = WWWConnectionGetData;
    entryPoints.getDataLength = WWWConnectionGetDataLength;
    entryPoints.getURL = WWWConnectionGetURL;
    entryPoints.requestAbort = WWWConnectionRequestAbort;
    RegisterWWWConnectionEntryPoints(entryPoints);
}
