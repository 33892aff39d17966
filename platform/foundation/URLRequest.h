#pragma once
// What one URL connection sends and what it hears back.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Foundation
{

using HeaderFields = std::vector<std::pair<std::string, std::string>>;

struct URLRequest
{
    std::string url{};
    std::string method = "GET";
    // Sent in order; a name holding CR, LF or NUL, or a value holding them, fails the
    // connection before anything is sent.
    HeaderFields headers{};
    // Sent as the body when not empty.
    std::vector<uint8_t> body{};
    // Answer to the first authentication challenge of the URL's own host (never sent to
    // another host after a redirect); empty user or password: no answer.
    std::string user{};
    std::string password{};
    // Hosts whose certificates are accepted even when the trust evaluation fails (a
    // self-signed server the user chose to trust). Every other host is checked against
    // the system's store and the extra authority file of the settings.
    std::vector<std::string> untrustedHostsAccepted{};
    // Seconds without progress before the connection fails.
    double timeoutSeconds = 60.0;
    // How a cache may answer: 0 use the protocol's rules, 1 always load, 2 cached data
    // when there is some, else load. Kept for URL handlers; transfers never cache.
    int cachePolicy = 0;
    // Marks URL handlers set on requests of their own (URLProtocol.h); never sent.
    std::map<std::string, bool> properties{};
};

struct URLResponse
{
    // False for file URLs: no status and no header fields.
    bool isHTTP = false;
    int statusCode = 0;
    // -1 when the response announced no length.
    int64_t expectedContentLength = -1;
    // One entry per header name in the order received; repeated names joined by ", ".
    HeaderFields headerFields;
    std::string url{};
    // Redirects followed before this response.
    int redirectCount = 0;
};

// The standard reason phrase of an HTTP status ("Not Found" for 404); "" for unknown codes.
const char* HTTPStatusReason(int status);

} // namespace Foundation
