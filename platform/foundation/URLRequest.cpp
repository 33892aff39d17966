/*
 * Maps HTTP status codes to their reason phrases by a linear search through a constant table. The
 * returned pointers are string literals, valid for the whole run and not to be freed.
 */
#include "platform/foundation/URLRequest.h"

namespace Foundation
{

const char* HTTPStatusReason(int status)
{
    struct Reason
    {
        int status;
        const char* text;
    };
    // Order does not matter to the search, but a code listed twice would only ever give its first
    // text. Gaps are allowed: 404 gives "Not Found", while 306 has no row and falls through to the
    // end.
    static const Reason kReasons[] = {
        {100, "Continue"},
        {101, "Switching Protocols"},
        {200, "OK"},
        {201, "Created"},
        {202, "Accepted"},
        {203, "Non-Authoritative Information"},
        {204, "No Content"},
        {205, "Reset Content"},
        {206, "Partial Content"},
        {300, "Multiple Choices"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {303, "See Other"},
        {304, "Not Modified"},
        {305, "Use Proxy"},
        {307, "Temporary Redirect"},
        {308, "Permanent Redirect"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {402, "Payment Required"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {406, "Not Acceptable"},
        {407, "Proxy Authentication Required"},
        {408, "Request Timeout"},
        {409, "Conflict"},
        {410, "Gone"},
        {411, "Length Required"},
        {412, "Precondition Failed"},
        {413, "Payload Too Large"},
        {414, "URI Too Long"},
        {415, "Unsupported Media Type"},
        {416, "Range Not Satisfiable"},
        {417, "Expectation Failed"},
        {426, "Upgrade Required"},
        {429, "Too Many Requests"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
        {505, "HTTP Version Not Supported"},
    };
    for (const Reason& reason : kReasons)
        if (reason.status == status)
            return reason.text;
    // An empty string rather than null, so a caller can build a std::string from the result
    // without a check.
    return "";
}

} // namespace Foundation
