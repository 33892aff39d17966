#include "source/talmor/net/HttpRequest.h"

#include "platform/foundation/SyncRequest.h"

#include <algorithm>
#include <cctype>

namespace net
{

class HttpRequest::Impl : public lang::Object
{
public:
    enum RequestType
    {
        GET = 0,
        POST = 1,
        PUT = 2,
        DELETE = 3,
    };

    float timeout = 0;
    std::map<std::string, std::string> headers;
    std::map<std::string, std::string> cookies;
    ProgressFunction progressFunction;
    WriteFunction writeFunction;
    // Would take the header lines; the request always leaves it empty.
    WriteFunction writeHeaderFunction;

    void setHeader(const std::string& line)
    {
        const size_t colon = line.find(':');
        if (colon == std::string::npos || line.find_first_of("\r\n") != std::string::npos)
            throw HttpRequestException(lang::Format(httpmessages::kMalformedHeader, line));
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        headers[name] = line.substr(colon + 1);
    }

    HttpResponse executeRequest(const std::string& url, RequestType type, const std::string& body)
    {
        HttpResponse response;
        executeRequestSynchronously(url, type, body, response);
        if (response.code == 200 && response.body.empty() && response.headers.empty())
            throw HttpRequestException(lang::Format(httpmessages::kEmptyOk));
        return response;
    }

    void executeRequestSynchronously(const std::string& url, RequestType type, const std::string& body,
                                     HttpResponse& response)
    {
        static const char* const kMethods[] = {"GET", "POST", "PUT", "DELETE"};
        Foundation::SyncRequest request;
        request.url = url;
        request.method = kMethods[type];
        request.sendBody = type == POST || type == PUT;
        if (request.sendBody)
            request.body = body;
        request.timeoutMilliseconds =
            timeout > 0 ? static_cast<long>(timeout) : httpmessages::kDefaultTimeoutMilliseconds;
        for (const auto& [name, value] : headers)
            request.headerLines.push_back(name + ":" + value);
        if (!cookies.empty())
        {
            std::string line = "Cookie: ";
            for (const auto& [name, value] : cookies)
                line += name + "=" + value + "; ";
            request.headerLines.push_back(line);
        }
        if (!writeFunction.empty())
        {
            WriteFunction write = writeFunction;
            request.onData = [write](const char* data, size_t length) { return write(data, length) == length; };
        }
        if (!progressFunction.empty())
            request.onProgress = [progress = progressFunction](double a, double b, double c, double d) {
                return progress(a, b, c, d);
            };

        Foundation::SyncResponse answer;
        const Foundation::SyncResult result = Foundation::PerformSyncRequest(request, answer);
        switch (result.failure)
        {
        case Foundation::SyncFailure::None:
            break;
        case Foundation::SyncFailure::Timeout:
            throw HttpRequestException(lang::Format(httpmessages::kTimeout));
        case Foundation::SyncFailure::Aborted:
            throw HttpRequestException(lang::Format(httpmessages::kAborted));
        case Foundation::SyncFailure::BadRequest:
            throw HttpRequestException(lang::Format(httpmessages::kNoConnection));
        case Foundation::SyncFailure::Connection:
            if (result.description.empty())
                throw HttpRequestException(lang::Format(httpmessages::kConnectionFailed));
            throw HttpRequestException(lang::Format("{0}", result.description));
        }
        response.code = answer.status;
        response.body = std::move(answer.body);
        response.url = std::move(answer.url);
        response.headers = std::move(answer.headers);
        response.cookies = std::move(answer.cookies);
        if (response.code == 0)
            throw HttpRequestException(lang::Format(httpmessages::kConnectionFailed));
    }
};

HttpRequest::HttpRequest() : m_Impl(new Impl()) {}
HttpRequest::~HttpRequest() = default;

void HttpRequest::setTimeout(int milliseconds)
{
    m_Impl->timeout = static_cast<float>(milliseconds);
}

void HttpRequest::setHeader(const std::string& line)
{
    m_Impl->setHeader(line);
}

void HttpRequest::setProgressFunction(const ProgressFunction& function)
{
    m_Impl->progressFunction = function;
}

void HttpRequest::setWriteFunction(const WriteFunction& function)
{
    m_Impl->writeFunction = function;
}

HttpResponse HttpRequest::get(const std::string& url)
{
    return m_Impl->executeRequest(url, Impl::GET, std::string());
}

HttpResponse HttpRequest::post(const std::string& url, const std::string& body)
{
    return m_Impl->executeRequest(url, Impl::POST, body);
}

HttpResponse HttpRequest::put(const std::string& url, const std::string& body)
{
    return m_Impl->executeRequest(url, Impl::PUT, body);
}

HttpResponse HttpRequest::del(const std::string& url)
{
    return m_Impl->executeRequest(url, Impl::DELETE, std::string());
}

const char* httpStatusText(int code)
{
    struct Entry
    {
        int code;
        const char* text;
    };
    static const Entry kTable[] = {
        {100, "100 Continue"},
        {101, "101 Switching Protocols"},
        {200, "200 OK"},
        {201, "201 Created"},
        {202, "202 Accepted"},
        {203, "203 Non-Authoritative Information"},
        {204, "204 No Content"},
        {205, "205 Reset Content"},
        {206, "206 Partial Content"},
        {300, "300 Multiple Choices"},
        {301, "301 Moved Permanently"},
        {302, "302 Found"},
        {303, "303 See Other"},
        {304, "304 Not Modified"},
        {305, "305 Use Proxy"},
        {307, "307 Temporary Redirect"},
        {400, "400 Bad Request"},
        {401, "401 Unauthorized"},
        {402, "402 Payment Required"},
        {403, "403 Forbidden"},
        {404, "404 Not Found"},
        {405, "405 Method Not Allowed"},
        {406, "406 Not Acceptable"},
        {407, "407 Proxy Authentication Required"},
        {408, "408 Request Time-out"},
        {409, "409 Conflict"},
        {410, "410 Gone"},
        {411, "411 Length Required"},
        {412, "412 Precondition Failed"},
        {413, "413 Request Entity Too Large"},
        {414, "414 Request-URI Too Long"},
        {415, "415 Unsupported Media Type"},
        {416, "416 Requested Range Not Satisfiable"},
        {417, "417 Expectation Failed"},
        {500, "500 Internal Server Error"},
        {501, "501 Not Implemented"},
        {502, "502 Bad Gateway"},
        {503, "503 Service Unavailable"},
        {504, "504 Gateway Time-out"},
        {505, "505 HTTP Version Not Supported"},
    };
    for (const Entry& entry : kTable)
        if (entry.code == code)
            return entry.text;
    return httpmessages::kUnidentifiedStatus;
}

} // namespace net
