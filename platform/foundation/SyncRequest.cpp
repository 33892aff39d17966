/*
 * Performs one blocking HTTPS request with libcurl and sorts the outcome into a response and a
 * kind of failure. PerformSyncRequest makes a new easy handle for each call, and the handle's
 * callbacks fill the response through a SyncTransfer on the caller's stack. Cookies outlive the
 * handles because each handle joins one process-wide share; after a successful transfer those that
 * fit the final address are copied into the response. The authority file's path is the other state
 * kept between calls, and it is copied out under its mutex before use.
 */
#include "platform/foundation/SyncRequest.h"

#include <curl/curl.h>

#include <cstdlib>
#include <ctime>
#include <mutex>

namespace Foundation
{
namespace
{

// Created on first use, so it is ready even for calls made during static initialization.
std::mutex& SyncSettingsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& SyncAuthorityFile()
{
    static std::string file;
    return file;
}

// The process-wide cookie store: one curl share guarded by one mutex per data kind.
struct CookieShare
{
    CURLSH* share = nullptr;
    // Sized by curl's own end marker, so each data kind curl passes to Lock is a valid index.
    std::mutex locks[CURL_LOCK_DATA_LAST];

    CookieShare()
    {
        // The constructor runs inside the one-time initialization of a static, so concurrent first
        // requests cannot start curl twice here.
        curl_global_init(CURL_GLOBAL_DEFAULT);
        share = curl_share_init();
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, Lock);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, Unlock);
        curl_share_setopt(share, CURLSHOPT_USERDATA, this);
        // Only cookies are shared; connections and DNS results stay with each handle.
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    }

    // The access kind is ignored, so readers exclude one another too.
    static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self)
    {
        static_cast<CookieShare*>(self)->locks[data].lock();
    }
    static void Unlock(CURL*, curl_lock_data data, void* self) { static_cast<CookieShare*>(self)->locks[data].unlock(); }
};

CookieShare& GetCookieShare()
{
    // Kept to process exit on purpose: detached SDK threads may still be sending.
    static CookieShare* share = new CookieShare();
    return *share;
}

struct SyncTransfer
{
    const SyncRequest* request;
    SyncResponse* response;
    double received = 0;
    // Tells a caller's refusal from a network failure, since curl reports a stopping callback as
    // just another failed transfer.
    bool aborted = false;
};

// Receives one header line per call, not null-terminated. Returning the full size tells curl to go
// on.
size_t OnSyncHeader(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<SyncTransfer*>(user);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (line.rfind("HTTP/", 0) == 0)
    {
        // A new response (redirect or interim answer): only the last one's lines count.
        transfer->response->headers.clear();
        transfer->response->body.clear();
        transfer->received = 0;
        return size * count;
    }
    const size_t colon = line.find(':');
    // The blank line that closes the headers has no colon and ends here.
    if (colon == std::string::npos)
        return size * count;
    size_t start = colon + 1;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
        ++start;
    // Blanks after the colon become one space: "Age:   5" is stored as "Age: 5".
    transfer->response->headers.push_back(line.substr(0, colon) + ": " + line.substr(start));
    return size * count;
}

size_t OnSyncData(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<SyncTransfer*>(user);
    const size_t length = size * count;
    // For an empty chunk 0 is the full length, so curl does not take it as an error.
    if (length == 0)
        return 0;
    transfer->received += static_cast<double>(length);
    if (transfer->request->onData)
    {
        // With onData set the bytes go there and the response body stays empty. Returning less
        // than the chunk's length makes curl stop.
        if (!transfer->request->onData(data, length))
        {
            transfer->aborted = true;
            return 0;
        }
    }
    else
        transfer->response->body.append(data, length);
    if (transfer->request->onProgress)
    {
        const double chunk = static_cast<double>(length);
        // The running total fills the first two arguments and the chunk size the last two: after
        // chunks of 1000 and 500 bytes the second call gets 1500, 1500, 500, 500.
        if (!transfer->request->onProgress(transfer->received, transfer->received, chunk, chunk))
        {
            transfer->aborted = true;
            return 0;
        }
    }
    return length;
}

bool HasLineBreak(const std::string& text)
{
    // The explicit length 3 keeps the null character in the set. It counts because curl takes C
    // strings and would cut the text there.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// curl drops a line with nothing but blanks after its colon; "name;" is its way of sending
// that header with an empty value, as the caller asked.
std::string WireHeaderLine(const std::string& line)
{
    const size_t colon = line.find(':');
    // A line with a value, or without a colon, passes unchanged; "X-A:  " becomes "X-A;".
    if (colon == std::string::npos || line.find_first_not_of(" \t", colon + 1) != std::string::npos)
        return line;
    return line.substr(0, colon) + ";";
}

// Empty fields are kept, so a cookie without a value still splits into seven: "a", two tabs and
// "b" give "a", "" and "b".
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;)
    {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// Touches only A to Z, so the result does not depend on the locale.
std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The host and path of an address ("" when it cannot be read).
void HostAndPath(const std::string& url, std::string& host, std::string& path)
{
    // Set first, so that a failure at a later step leaves no host and the root path.
    host.clear();
    path = "/";
    CURLU* parts = curl_url();
    if (parts == nullptr)
        return;
    if (curl_url_set(parts, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK)
    {
        char* text = nullptr;
        if (curl_url_get(parts, CURLUPART_HOST, &text, 0) == CURLUE_OK && text != nullptr)
            host = LowerAscii(text);
        curl_free(text);
        // Cleared so that the second curl_free cannot be given the pointer already freed.
        text = nullptr;
        if (curl_url_get(parts, CURLUPART_PATH, &text, 0) == CURLUE_OK && text != nullptr && text[0] == '/')
            path = text;
        curl_free(text);
    }
    curl_url_cleanup(parts);
}

// Whether a stored cookie (Netscape fields) is one the store holds for that host and path:
// its domain (or, when it covers subdomains, a parent domain), its path or a path below
// it, and not yet expired. Every address here is https, so secure cookies count too.
bool CookieMatches(const std::vector<std::string>& f, const std::string& domain, const std::string& host,
                   const std::string& path)
{
    // Expects all seven fields in f. The domain comes separately because the caller has removed
    // its prefix.
    std::string cookieDomain = LowerAscii(domain);
    if (!cookieDomain.empty() && cookieDomain[0] == '.')
        cookieDomain.erase(0, 1);
    const bool subdomains = f[1] == "TRUE";
    // The character before the matched ending must be a dot: "site.test" covers "a.site.test" but
    // not "mysite.test", where that character is y.
    const bool domainMatches =
        host == cookieDomain || (subdomains && host.size() > cookieDomain.size() &&
                                 host.compare(host.size() - cookieDomain.size(), cookieDomain.size(), cookieDomain) == 0 &&
                                 host[host.size() - cookieDomain.size() - 1] == '.');
    if (!domainMatches)
        return false;
    const std::string& cookiePath = f[2];
    // "/app" covers "/app/x" but not "/apple". The index is within range because a longer path is
    // the only case left once equality has failed.
    const bool pathMatches = path == cookiePath ||
                             (path.rfind(cookiePath, 0) == 0 &&
                              (cookiePath.ends_with('/') || path[cookiePath.size()] == '/'));
    if (!pathMatches)
        return false;
    const long long expiry = std::atoll(f[4].c_str());
    // An expiry of 0 marks a session cookie, which has no end date to compare.
    return expiry == 0 || expiry > static_cast<long long>(std::time(nullptr));
}

// curl's lines are the Netscape form, for every site the store knows; the response wants
// its own form, for the response's address only (see SyncResponse).
void ReadCookies(CURL* easy, SyncResponse& response)
{
    curl_slist* list = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_COOKIELIST, &list) != CURLE_OK)
        return;
    std::string host;
    std::string path;
    // Relies on response.url being set already, since the cookies are chosen by that address.
    HostAndPath(response.url, host, path);
    for (curl_slist* item = list; item != nullptr; item = item->next)
    {
        std::vector<std::string> f = SplitTabs(item->data);
        // CookieMatches and the line built below index the fields without checking, so other
        // shapes are dropped here.
        if (f.size() != 7)
            continue;
        std::string domain = f[0];
        // curl marks HttpOnly cookies with this prefix of 10 characters before the domain.
        if (domain.rfind("#HttpOnly_", 0) == 0)
            domain = domain.substr(10);
        if (!CookieMatches(f, domain, host, path))
            continue;
        const std::string expiry = f[4] == "0" ? std::string() : f[4];
        // The field order stays curl's, but the second is always written as TRUE and a session
        // cookie's "0" becomes an empty expiry.
        response.cookies.push_back(domain + "\tTRUE\t" + f[2] + "\t" + f[3] + "\t" + expiry + "\t" + f[5] + "\t" +
                                   f[6]);
    }
    curl_slist_free_all(list);
}

} // namespace

// A request already under way keeps the path it copied at its start.
void SetSyncTrustedAuthorities(const std::string& pemFile)
{
    std::lock_guard<std::mutex> lock(SyncSettingsMutex());
    SyncAuthorityFile() = pemFile;
}

std::string GetSyncTrustedAuthorities()
{
    std::lock_guard<std::mutex> lock(SyncSettingsMutex());
    return SyncAuthorityFile();
}

SyncResult PerformSyncRequest(const SyncRequest& request, SyncResponse& response)
{
    // Cleared before the checks, so a refused request leaves nothing of an earlier response
    // behind.
    response = SyncResponse{};
    for (const std::string& line : request.headerLines)
        if (HasLineBreak(line))
            return {SyncFailure::BadRequest, "Header line holds a line break: refused"};
    if (HasLineBreak(request.url))
        return {SyncFailure::BadRequest, "URL holds a line break: refused"};

    // Comes before the easy handle because its first use initializes curl.
    CookieShare& cookies = GetCookieShare();
    CURL* easy = curl_easy_init();
    if (easy == nullptr)
        return {SyncFailure::Connection, "Unable to create a URL Connection"};

    SyncTransfer transfer{&request, &response};
    char errorText[CURL_ERROR_SIZE] = {0};
    const std::string authorities = GetSyncTrustedAuthorities();
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    // Keeps curl from using signals for timeouts, which is needed when several threads send.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    // Redirects are held to https as well; CookieMatches relies on that when it ignores the secure
    // field.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!authorities.empty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, authorities.c_str());
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, request.timeoutMilliseconds > 0 ? request.timeoutMilliseconds : 60000L);
    curl_easy_setopt(easy, CURLOPT_SHARE, cookies.share);
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnSyncHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnSyncData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    if (request.method == "GET")
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    else
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.sendBody)
    {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        // curl does not copy the body, so the request must stay unchanged until the transfer ends.
        // The size given above lets it contain null bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
    }
    curl_slist* headers = nullptr;
    // Keeps curl from adding headers of its own that the caller did not ask for.
    headers = curl_slist_append(headers, "Expect:");
    for (const std::string& line : request.headerLines)
        headers = curl_slist_append(headers, WireHeaderLine(line).c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

    const CURLcode code = curl_easy_perform(easy);
    SyncResult result;
    // Success means that an answer arrived: a 404 also takes this branch and shows only in the
    // status.
    if (code == CURLE_OK)
    {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        response.status = static_cast<int>(status);
        char* finalUrl = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &finalUrl) == CURLE_OK && finalUrl != nullptr)
            response.url = finalUrl;
        ReadCookies(easy, response);
    }
    else
    {
        // Headers and body received before the failure stay in the response.
        response.status = 0;
        // Asked first, because the curl code alone would make a refusal look like a connection
        // failure.
        if (transfer.aborted)
            result = {SyncFailure::Aborted, "aborted"};
        else if (code == CURLE_OPERATION_TIMEDOUT)
            result = {SyncFailure::Timeout, "timed out"};
        else
            result = {SyncFailure::Connection, errorText[0] != 0 ? errorText : curl_easy_strerror(code)};
    }
    // The handle only points at this list, so it is freed after the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    return result;
}

} // namespace Foundation
