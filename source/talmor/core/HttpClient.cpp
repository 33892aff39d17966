#include "source/talmor/core/HttpClient.h"

#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/IdentityBase.h"
#include "source/talmor/core/ServiceRequest.h"

#include <exception>

namespace bml
{
namespace
{

// Hands each header line, in set order, to the platform request.
struct HeaderCollector
{
    net::HttpRequest& request;
    void operator()(const std::string& line) const { request.setHeader(line); }
};

lang::Ptr<net::HttpRequest> makePlatformRequest(const std::set<std::string>& headers, int timeout)
{
    lang::Ptr<net::HttpRequest> request(new net::HttpRequest());
    if (timeout >= 1)
        request->setTimeout(timeout);
    const HeaderCollector collect{*request};
    for (const std::string& line : headers)
        collect(line);
    return request;
}

enum class RequestKind
{
    Get = 0,
    Post = 1,
    PostLog = 2,
    Put = 3,
    Delete = 4,
};

// The time-out a request is sent with: its own, else the process default, else 0
// (the platform's 60000).
int effectiveTimeout(const Request& request)
{
    if (request.getTimeout() != 0)
        return request.getTimeout();
    const int fallback = Cloud::getDefaultTimeout();
    return fallback >= 1 ? fallback : 0;
}

} // namespace

net::HttpResponse NetworkAccessProxy::get(const std::string& url, const std::set<std::string>& headers, int timeout)
{
    return get(url, headers, timeout, net::ProgressFunction(), net::WriteFunction());
}

net::HttpResponse CloudNetworkAccessProxy::get(const std::string& url, const std::set<std::string>& headers,
                                               int timeout, const net::ProgressFunction& progress,
                                               const net::WriteFunction& write)
{
    lang::Ptr<net::HttpRequest> request = makePlatformRequest(headers, timeout);
    if (!progress.empty())
        request->setProgressFunction(progress);
    if (!write.empty())
        request->setWriteFunction(write);
    return request->get(url);
}

net::HttpResponse CloudNetworkAccessProxy::post(const std::string& url, const std::string& body,
                                                const std::set<std::string>& headers, int timeout)
{
    return makePlatformRequest(headers, timeout)->post(url, body);
}

net::HttpResponse CloudNetworkAccessProxy::put(const std::string& url, const std::string& body,
                                               const std::set<std::string>& headers, int timeout)
{
    return makePlatformRequest(headers, timeout)->put(url, body);
}

net::HttpResponse CloudNetworkAccessProxy::del(const std::string& url, const std::set<std::string>& headers,
                                               int timeout)
{
    return makePlatformRequest(headers, timeout)->del(url);
}

struct HttpClient::Impl
{
    CloudNetworkAccessProxy proxy;

    // The client's end: the implementation, and with it the proxy, goes at once.
    static void deleteLater(Impl* impl) { delete impl; }

    net::HttpResponse perform(RequestKind kind, const Request& request, const net::ProgressFunction& progress,
                              const net::WriteFunction& write)
    {
        const int timeout = effectiveTimeout(request);
        try
        {
            switch (kind)
            {
            case RequestKind::Get:
                if (progress.empty() && write.empty())
                    return proxy.get(request.getUrl(), request.getHeaders(), timeout);
                return proxy.get(request.getUrl(), request.getHeaders(), timeout, progress, write);
            case RequestKind::Post:
            case RequestKind::PostLog:
                return proxy.post(request.getUrl(), request.getBody(), request.getHeaders(), timeout);
            case RequestKind::Put:
                return proxy.put(request.getUrl(), request.getBody(), request.getHeaders(), timeout);
            case RequestKind::Delete:
                return proxy.del(request.getUrl(), request.getHeaders(), timeout);
            }
        }
        catch (const net::HttpRequestException& e)
        {
            throw Exception(std::string("HTTP Exception: ") + e.what());
        }
        catch (const std::exception& e)
        {
            throw Exception(std::string("Standard exception: ") + e.what());
        }
        catch (...)
        {
            throw Exception("Unknown exception");
        }
        throw Exception("Unknown exception");
    }
};

HttpClient::HttpClient() : m_Impl(new Impl()) {}
HttpClient::~HttpClient()
{
    Impl::deleteLater(m_Impl);
}

HttpClient& HttpClient::instance()
{
    // Never destroyed: detached SDK threads may still send while the process exits.
    static HttpClient* client = new HttpClient();
    return *client;
}

net::HttpResponse HttpClient::get(const Request& request, const net::ProgressFunction& progress,
                                  const net::WriteFunction& write)
{
    return m_Impl->perform(RequestKind::Get, request, progress, write);
}

net::HttpResponse HttpClient::post(const Request& request, int flag)
{
    return m_Impl->perform(flag == 1 ? RequestKind::PostLog : RequestKind::Post, request, {}, {});
}

net::HttpResponse HttpClient::del(const Request& request)
{
    return m_Impl->perform(RequestKind::Delete, request, {}, {});
}

HttpCloudClient::HttpCloudClient() : m_Client(&HttpClient::instance()) {}

net::HttpResponse HttpCloudClient::get(IdentityBase* identity, const ServiceRequest& request, int mode)
{
    return send(Kind::Get, identity, request, mode, 0);
}

net::HttpResponse HttpCloudClient::post(IdentityBase* identity, const ServiceRequest& request, int mode, int flag)
{
    return send(Kind::Post, identity, request, mode, flag);
}

net::HttpResponse HttpCloudClient::del(IdentityBase* identity, const ServiceRequest& request, int mode)
{
    return send(Kind::Delete, identity, request, mode, 0);
}

net::HttpResponse HttpCloudClient::send(Kind kind, IdentityBase* identity, const ServiceRequest& request, int mode,
                                        int flag)
{
    const Request base = request.toRequest(identity);
    auto attempt = [&]() {
        Request signed_(base);
        signed_.addHeader(std::string(cloudheaders::kAccessToken) + ": " + identity->acquireAccessToken(mode));
        signed_.addHeader(std::string(cloudheaders::kSegment) + ": " + identity->getSegment());
        switch (kind)
        {
        case Kind::Get:
            return m_Client->get(signed_);
        case Kind::Post:
            return m_Client->post(signed_, flag);
        case Kind::Delete:
            break;
        }
        return m_Client->del(signed_);
    };
    net::HttpResponse response = attempt();
    if (response.code == 401)
    {
        identity->resetAccessToken();
        identity->login();
        response = attempt();
    }
    if (response.code < 200 || response.code > 299)
        throw Exception(response.body, response.code);
    return response;
}

} // namespace bml
