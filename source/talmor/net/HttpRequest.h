#pragma once
// net::HttpRequest: one synchronous HTTPS request of the SDK (blocks the calling thread
// until the answer, a failure or the whole-request time-out). One object serves one
// request on one thread; several objects may run at once on different threads.

#include "Basalt/source/lang/Exception.h"
#include "Basalt/source/lang/Object.h"
#include "source/talmor/net/FastDelegate.h"

#include <map>
#include <string>
#include <vector>

namespace net
{

const char* httpStatusText(int code);

struct HttpResponse
{
    // The status line's text of a code, as httpStatusText.
    static const char* statusText(int code) { return httpStatusText(code); }

    int code = 0;
    std::string body;
    std::string url;
    std::vector<std::string> headers;
    std::vector<std::string> cookies;
};

class HttpRequestException : public lang::Exception
{
public:
    explicit HttpRequestException(const lang::Format& format) : lang::Exception(format) {}
};

using ProgressFunction = FastDelegate4<double, double, double, double, bool>;
using WriteFunction = FastDelegate2<const char*, unsigned long, unsigned long>;

// Failure texts of the request, in one place.
namespace httpmessages
{
constexpr const char* kMalformedHeader = "Malformed header {0}";
constexpr const char* kNoConnection = "Unable to create a URL Connection";
constexpr const char* kConnectionFailed = "The HTTP connection failed";
constexpr const char* kTimeout = "HTTP request did timeout";
constexpr const char* kAborted = "Operation was aborted by a call-back function";
constexpr const char* kEmptyOk = "HTTP response with status 200-OK but no headers and no body";
constexpr const char* kUnidentifiedStatus = "Unidentified HttpStatusCode";
constexpr int kDefaultTimeoutMilliseconds = 60000;
} // namespace httpmessages

class HttpRequest : public lang::Object
{
public:
    HttpRequest();
    ~HttpRequest() override;

    // Milliseconds for the whole request; 0 or less keeps 60000.
    void setTimeout(int milliseconds);
    // "Name: value": the name is kept lower-cased, the value is everything after the colon.
    // Throws HttpRequestException "Malformed header {0}" without a colon or with CR/LF.
    void setHeader(const std::string& line);
    void setProgressFunction(const ProgressFunction& function);
    void setWriteFunction(const WriteFunction& function);

    // Throw HttpRequestException on every failure; an HTTP error status is no failure.
    HttpResponse get(const std::string& url);
    HttpResponse post(const std::string& url, const std::string& body);
    HttpResponse put(const std::string& url, const std::string& body);
    HttpResponse del(const std::string& url);

    class Impl;

private:
    lang::Ptr<Impl> m_Impl;
};

// "404 Not Found"; "Unidentified HttpStatusCode" for codes outside the standard table.
const char* httpStatusText(int code);

} // namespace net
