#pragma once
// The SDK's transport: bml::HttpClient sends a bml::Request through the platform request
// and turns every failure into bml::Exception (code -1); bml::HttpCloudClient sends a
// service request for an identity with its token headers, retries once after a 401 and
// throws for a status outside 200 to 299. Synchronous, on the caller's thread (a worker);
// the shared client keeps no per-request state, so any number of threads may send at once.

#include "source/talmor/core/Request.h"
#include "source/talmor/net/HttpRequest.h"

#include <memory>
#include <set>
#include <string>

namespace bml
{

class IdentityBase;
class ServiceRequest;

class NetworkAccessProxy
{
public:
    virtual net::HttpResponse get(const std::string& url, const std::set<std::string>& headers, int timeout);
    virtual net::HttpResponse get(const std::string& url, const std::set<std::string>& headers, int timeout,
                                  const net::ProgressFunction& progress, const net::WriteFunction& write) = 0;
    virtual net::HttpResponse post(const std::string& url, const std::string& body,
                                   const std::set<std::string>& headers, int timeout) = 0;
    virtual net::HttpResponse put(const std::string& url, const std::string& body,
                                  const std::set<std::string>& headers, int timeout) = 0;
    virtual net::HttpResponse del(const std::string& url, const std::set<std::string>& headers, int timeout) = 0;
    virtual ~NetworkAccessProxy() = default;
};

class CloudNetworkAccessProxy : public NetworkAccessProxy
{
public:
    using NetworkAccessProxy::get;
    net::HttpResponse get(const std::string& url, const std::set<std::string>& headers, int timeout,
                          const net::ProgressFunction& progress, const net::WriteFunction& write) override;
    net::HttpResponse post(const std::string& url, const std::string& body, const std::set<std::string>& headers,
                           int timeout) override;
    net::HttpResponse put(const std::string& url, const std::string& body, const std::set<std::string>& headers,
                          int timeout) override;
    net::HttpResponse del(const std::string& url, const std::set<std::string>& headers, int timeout) override;
};

class HttpClient
{
public:
    HttpClient();
    virtual ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The process-wide client, made on first use.
    static HttpClient& instance();

    net::HttpResponse get(const Request& request, const net::ProgressFunction& progress = {},
                          const net::WriteFunction& write = {});
    // flag 1 marks the remote log upload.
    net::HttpResponse post(const Request& request, int flag = 0);
    net::HttpResponse del(const Request& request);

    struct Impl;

private:
    Impl* m_Impl;
};

class HttpCloudClient
{
public:
    HttpCloudClient();

    // mode: an IdentityBase::AccessTokenRetrievalMode.
    net::HttpResponse get(IdentityBase* identity, const ServiceRequest& request, int mode = 0);
    net::HttpResponse post(IdentityBase* identity, const ServiceRequest& request, int mode = 0, int flag = 0);
    net::HttpResponse del(IdentityBase* identity, const ServiceRequest& request, int mode = 0);

private:
    enum class Kind
    {
        Get,
        Post,
        Delete,
    };
    net::HttpResponse send(Kind kind, IdentityBase* identity, const ServiceRequest& request, int mode, int flag);

    HttpClient* m_Client;
};

// Identity header names, shared with the test stand-in.
namespace cloudheaders
{
constexpr const char* kAccessToken = "X-Access-Token";
constexpr const char* kSegment = "Talmor-Sgs";
} // namespace cloudheaders

} // namespace bml
