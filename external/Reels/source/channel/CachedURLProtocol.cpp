/*
 * Answers secure GET requests from files in the cache directory and fills those files from the
 * network. StartLoading() replays a stored entry to the client if one can be read; otherwise it
 * starts a connection on a marked copy of the request and passes the connection's events on. The
 * response headers decide whether the body is kept, and the finished load is archived and written
 * through a shared queue. The marker keeps the inner connection from being taken up by this
 * protocol again, so it must be set before the connection starts.
 */
#include "external/Reels/source/channel/CachedURLProtocol.h"

#include "external/Reels/source/channel/ChannelTypes.h"

#include "Basalt/source/io/File.h"
#include "Basalt/source/lang/Log.h"
#include "platform/crypto/Crypto.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/URL.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <strings.h>

namespace channel
{
namespace
{
constexpr const char* kSource = "external/Reels/source/channel/CachedURLProtocol";

// One queue serves the writes of all loads; it is created on first use.
Foundation::OperationQueue& writeQueue()
{
    static Foundation::OperationQueue queue;
    return queue;
}

// "scheme://hostpath" of an address, for the log.
std::string describe(const std::string& url)
{
    Foundation::URLParts parts;
    // An address that cannot be parsed is logged unchanged.
    if (!Foundation::ParseURL(url, parts))
        return url;
    return parts.scheme + "://" + parts.host + parts.path;
}

void note(const char* function, const std::string& message)
{
    // The line number is that of this helper, so the function argument is what identifies the
    // caller. The message goes through "%s" because addresses may contain percent escapes.
    lang::log::log(text::kLogTag, kSource, function, __LINE__, lang::log::LEVEL_DEBUG, "%s", message.c_str());
}

const std::string* headerValue(const Foundation::URLResponse& response, const char* name)
{
    // Header names are compared without regard to case, and the first match wins. The pointer
    // refers into the response and is valid only as long as that is unchanged.
    for (const auto& [key, value] : response.headerFields)
    {
        if (strcasecmp(key.c_str(), name) == 0)
            return &value;
    }
    return nullptr;
}

Foundation::KeyedArchiver archiveResponse(const Foundation::URLResponse& response)
{
    // The redirect count is not stored, because redirected loads are never cached. A field added
    // here must also be read in unarchiveResponse().
    Foundation::KeyedArchiver out;
    out.EncodeString("url", response.url);
    out.EncodeInt64("isHTTP", response.isHTTP ? 1 : 0);
    out.EncodeInt64("statusCode", response.statusCode);
    out.EncodeInt64("expectedContentLength", response.expectedContentLength);
    Foundation::KeyedArchiver headers;
    char index[32];
    // Headers are stored under their index rather than their name, which keeps their order and any
    // repeated names. The fourth one gets the key "00000003".
    for (size_t i = 0; i < response.headerFields.size(); ++i)
    {
        Foundation::KeyedArchiver field;
        field.EncodeString("name", response.headerFields[i].first);
        field.EncodeString("value", response.headerFields[i].second);
        std::snprintf(index, sizeof index, "%08zu", i);
        headers.EncodeArchive(index, field);
    }
    out.EncodeInt64("headerCount", static_cast<int64_t>(response.headerFields.size()));
    out.EncodeArchive("headerFields", headers);
    return out;
}

std::optional<Foundation::URLResponse> unarchiveResponse(const Foundation::KeyedUnarchiver& in)
{
    const auto url = in.DecodeString("url");
    const auto isHTTP = in.DecodeInt64("isHTTP");
    const auto status = in.DecodeInt64("statusCode");
    const auto length = in.DecodeInt64("expectedContentLength");
    const auto count = in.DecodeInt64("headerCount");
    const auto headers = in.DecodeArchive("headerFields");
    // One missing value rejects the entire entry, which StartLoading() then treats as not cached.
    if (!url || !isHTTP || !status || !length || !count || !headers || *count < 0)
        return std::nullopt;
    Foundation::URLResponse response;
    response.url = *url;
    response.isHTTP = *isHTTP != 0;
    response.statusCode = static_cast<int>(*status);
    response.expectedContentLength = *length;
    char index[32];
    for (int64_t i = 0; i < *count; ++i)
    {
        // The key must be formatted exactly as in archiveResponse(), with eight digits and leading
        // zeros.
        std::snprintf(index, sizeof index, "%08lld", static_cast<long long>(i));
        const auto field = headers->DecodeArchive(index);
        // A count larger than the number of stored fields ends here rather than giving a shortened
        // header list.
        if (!field)
            return std::nullopt;
        const auto name = field->DecodeString("name");
        const auto value = field->DecodeString("value");
        if (!name || !value)
            return std::nullopt;
        response.headerFields.emplace_back(*name, *value);
    }
    return response;
}
} // namespace

std::vector<uint8_t> CachedURLData::archive() const
{
    Foundation::KeyedArchiver out;
    out.EncodeBytes("data", data);
    out.EncodeArchive("response", archiveResponse(response));
    return out.EncodedData();
}

std::optional<CachedURLData> CachedURLData::unarchive(const std::vector<uint8_t>& bytes)
{
    // Bytes that do not open as an archive give no entry, so a damaged file leads to a fresh load
    // instead of an error.
    const std::optional<Foundation::KeyedUnarchiver> in = Foundation::KeyedUnarchiver::Open(bytes);
    if (!in)
        return std::nullopt;
    const auto data = in->DecodeBytes("data");
    const auto response = in->DecodeArchive("response");
    if (!data || !response)
        return std::nullopt;
    std::optional<Foundation::URLResponse> decoded = unarchiveResponse(*response);
    if (!decoded)
        return std::nullopt;
    return CachedURLData{*data, std::move(*decoded)};
}

Foundation::URLRequest mutableCopyWorkaround(const Foundation::URLRequest& request)
{
    // Builds a new request from these four fields only. The method is not copied, which fits
    // because canInitWithRequest() admits nothing but GET.
    Foundation::URLRequest copy;
    copy.url = request.url;
    copy.cachePolicy = request.cachePolicy;
    copy.timeoutSeconds = request.timeoutSeconds;
    copy.headers = request.headers;
    return copy;
}

bool CachedURLProtocol::canInitWithRequest(const Foundation::URLRequest& request)
{
    Foundation::URLParts parts;
    // The prefix test is case-sensitive, and the address must also parse.
    const bool secure = request.url.compare(0, 6, "https:") == 0 && Foundation::ParseURL(request.url, parts);
    // A request carrying the marker is this protocol's own inner load; accepting it would start
    // loads without end.
    return secure && !Foundation::PropertyForKey(request, kMarkerKey) && request.method == "GET";
}

Foundation::URLRequest CachedURLProtocol::canonicalRequestForRequest(const Foundation::URLRequest& request)
{
    return request;
}

std::string CachedURLProtocol::cachePathForRequest(const Foundation::URLRequest& request)
{
    // The file name is the MD5 of the full address in hexadecimal, so addresses that differ only
    // in their query get separate entries. Request headers play no part in it.
    uint8_t digest[Crypto::kMd5Size];
    Crypto::Md5Digest(reinterpret_cast<const uint8_t*>(request.url.data()), request.url.size(), digest);
    char name[2 * Crypto::kMd5Size + 1];
    // Each step writes two digits and a terminator, and the next step overwrites that terminator.
    // The last one stays, which is why the buffer has one extra byte.
    for (size_t i = 0; i < Crypto::kMd5Size; ++i)
        std::snprintf(name + 2 * i, 3, "%02x", digest[i]);
    return (std::filesystem::path(io::getCacheRoot()) / name).string();
}

uint32_t CachedURLProtocol::maxAge(const std::string& cacheControl)
{
    static const std::string kKey = "max-age=";
    const size_t found = cacheControl.find(kKey);
    // No max-age counts as 0.
    if (found == std::string::npos)
        return 0;
    // For "public, max-age=3600, immutable" the rest is "3600, immutable", which is cut at the
    // comma to "3600" and gives 3600.
    std::string value = cacheControl.substr(found + kKey.size());
    const size_t comma = value.find(',');
    if (comma != std::string::npos)
        value.resize(comma);
    // Read as an integer and taken as unsigned, as the comparison does.
    return static_cast<uint32_t>(std::strtoll(value.c_str(), nullptr, 10));
}

Foundation::URLProtocolClass CachedURLProtocol::protocolClass()
{
    // The loading system works through these three entries: it asks whether a request is accepted,
    // normalises it, and makes one CachedURLProtocol for the load.
    Foundation::URLProtocolClass protocol;
    protocol.canInitWithRequest = &CachedURLProtocol::canInitWithRequest;
    protocol.canonicalRequestForRequest = &CachedURLProtocol::canonicalRequestForRequest;
    protocol.make = [](const Foundation::URLRequest& request, Foundation::URLProtocolClient& client,
                       UIKit::RunLoop& loop) -> std::unique_ptr<Foundation::URLProtocol>
    { return std::make_unique<CachedURLProtocol>(request, client, loop); };
    return protocol;
}

CachedURLProtocol::CachedURLProtocol(const Foundation::URLRequest& request, Foundation::URLProtocolClient& client,
                                     UIKit::RunLoop& loop)
    : Foundation::URLProtocol(request, client, loop)
{
}

CachedURLProtocol::~CachedURLProtocol()
{
    note("dealloc", "CachedURLProtocol dealloc " + describe(GetRequest().url));
    releaseLoad();
}

void CachedURLProtocol::releaseLoad()
{
    m_Connection.reset();
    m_Data.reset();
    m_Response.reset();
}

void CachedURLProtocol::StartLoading()
{
    // Both flags describe a single load and are decided again when its response arrives.
    m_ShouldCache = false;
    m_IsRedirect = false;
    std::optional<CachedURLData> cached;
    // An unreadable file and a damaged archive both leave cached empty and lead to the network.
    if (std::optional<std::vector<uint8_t>> bytes = Foundation::ReadFileBytes(cachePathForRequest(GetRequest())))
        cached = CachedURLData::unarchive(*bytes);
    note("startLoading", "CachedURLProtocol startLoading: " + describe(GetRequest().url) +
                             " from cache: " + (cached ? "YES" : "NO"));
    if (cached)
    {
        // A hit is delivered completely within this call, in the order a connection would use:
        // response, data, finish. The storage policy keeps the client from caching it a second
        // time.
        GetClient().DidReceiveResponse(cached->response, Foundation::URLCacheStoragePolicy::kNotAllowed);
        GetClient().DidLoadData(cached->data.data(), cached->data.size());
        GetClient().DidFinishLoading();
        return;
    }
    Foundation::URLRequest copy = mutableCopyWorkaround(GetRequest());
    // The marker goes on the copy, leaving the original request as the client made it.
    Foundation::SetProperty(copy, kMarkerKey, true);
    m_Connection = Foundation::URLConnection::Start(copy, *this, GetRunLoop());
}

void CachedURLProtocol::StopLoading()
{
    // There is no connection after a cache hit, nor before the start.
    if (m_Connection)
        m_Connection->Cancel();
}

void CachedURLProtocol::appendData(const uint8_t* bytes, size_t count)
{
    // The buffer is created with the first piece, so a load without a body leaves m_Data null.
    if (!m_Data)
        m_Data = std::make_shared<std::vector<uint8_t>>();
    m_Data->insert(m_Data->end(), bytes, bytes + count);
}

void CachedURLProtocol::willSendRedirect(const Foundation::URLResponse& response)
{
    // The transfer followed the redirects itself; the final address is the new request's.
    note("willSendRequest", "CachedURLProtocol originRequest: " + describe(GetRequest().url) +
                                " willSendRedirectRequest: " + describe(response.url));
    // The entry would be filed under the original address although the content belongs to another,
    // so a redirected load is not saved. m_IsRedirect also stops the redirect from being announced
    // twice.
    m_ShouldCache = false;
    m_IsRedirect = true;
    Foundation::URLRequest redirected = mutableCopyWorkaround(GetRequest());
    redirected.url = response.url;
    // Without the marker the redirected request can be accepted by canInitWithRequest() and cached
    // under its own address.
    Foundation::RemoveProperty(redirected, kMarkerKey);
    GetClient().WasRedirected(redirected, response);
}

void CachedURLProtocol::ConnectionDidReceiveResponse(Foundation::URLConnection&, const Foundation::URLResponse& response)
{
    // Must run before the caching decision below, which depends on m_IsRedirect.
    if (response.redirectCount > 0 && !m_IsRedirect)
        willSendRedirect(response);
    Foundation::URLCacheStoragePolicy policy = Foundation::URLCacheStoragePolicy::kAllowed;
    const std::string* cacheControl = response.isHTTP ? headerValue(response, "Cache-Control") : nullptr;
    // Saving needs an HTTP response with a Cache-Control lifetime of at least kMinimumMaxAge and
    // no redirect. The client is then told not to store it, since this class keeps the copy.
    if (cacheControl != nullptr && maxAge(*cacheControl) >= kMinimumMaxAge && !m_IsRedirect)
    {
        m_ShouldCache = true;
        policy = Foundation::URLCacheStoragePolicy::kNotAllowed;
    }
    m_Response = std::make_shared<Foundation::URLResponse>(response);
    GetClient().DidReceiveResponse(response, policy);
}

void CachedURLProtocol::ConnectionDidReceiveData(Foundation::URLConnection&, const uint8_t* bytes, size_t count)
{
    // The client gets each piece as it arrives; the collected copy serves only the later write.
    GetClient().DidLoadData(bytes, count);
    appendData(bytes, count);
}

void CachedURLProtocol::ConnectionDidFinishLoading(Foundation::URLConnection&)
{
    // The client is told first, so it does not wait for the write.
    GetClient().DidFinishLoading();
    note("connectionDidFinishLoading", "CachedURLProtocol connectionDidFinishLoading: " + describe(GetRequest().url) +
                                           ", save toDisk: " + (m_ShouldCache ? "YES" : "NO"));
    if (!m_ShouldCache)
        return;
    const std::string path = cachePathForRequest(GetRequest());
    std::shared_ptr<Foundation::URLResponse> response = m_Response;
    // An empty body is saved as an empty vector, because the write dereferences the pointer.
    std::shared_ptr<std::vector<uint8_t>> data = m_Data ? m_Data : std::make_shared<std::vector<uint8_t>>();
    // The operation captures the path and shared pointers but not this, so the protocol may be
    // destroyed before the write runs.
    writeQueue().AddOperation(
        [path, response, data]
        {
            std::error_code ignored;
            std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
            // A failed write is not reported: the next request finds no entry.
            Foundation::WriteFileAtomically(path, CachedURLData{*data, *response}.archive());
        });
    // Gives up only this object's references; the queued write holds its own.
    m_Data.reset();
    m_Response.reset();
}

void CachedURLProtocol::ConnectionDidFail(Foundation::URLConnection&, const std::string& description)
{
    // Whatever arrived before the failure is discarded, so a partial body never becomes an entry.
    GetClient().DidFail(description);
    m_Data.reset();
    m_Response.reset();
}

} // namespace channel
