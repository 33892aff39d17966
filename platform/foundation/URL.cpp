/*
 * Splits URL text into its parts with libcurl's URL parser, copying each part out of a handle that
 * lives for one call. ParseURL leaves the caller's parts untouched when the text does not parse.
 */
#include "platform/foundation/URL.h"

#include <curl/curl.h>

namespace Foundation
{

namespace
{
std::string Part(CURLU* url, CURLUPart which, unsigned flags = 0)
{
    char* text = nullptr;
    // An absent part is an error code here, so it becomes "".
    if (curl_url_get(url, which, &text, flags) != CURLUE_OK || text == nullptr)
        return std::string();
    std::string value = text;
    curl_free(text);
    return value;
}
} // namespace

bool ParseURL(const std::string& text, URLParts& parts)
{
    CURLU* url = curl_url();
    const bool ok = curl_url_set(url, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
    if (ok)
    {
        parts.scheme = Part(url, CURLUPART_SCHEME);
        // Only the credentials are percent-decoded: user "a%40b" reads "a@b", while path "/a%20b"
        // stays encoded.
        parts.user = Part(url, CURLUPART_USER, CURLU_URLDECODE);
        parts.password = Part(url, CURLUPART_PASSWORD, CURLU_URLDECODE);
        parts.host = Part(url, CURLUPART_HOST);
        parts.port = Part(url, CURLUPART_PORT);
        parts.path = Part(url, CURLUPART_PATH);
        parts.query = Part(url, CURLUPART_QUERY);
        parts.fragment = Part(url, CURLUPART_FRAGMENT);
    }
    curl_url_cleanup(url);
    return ok;
}

} // namespace Foundation
