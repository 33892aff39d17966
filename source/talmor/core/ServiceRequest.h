#pragma once
// bml::ServiceRequest: one call of an online service, addressed by service name, version
// and path below the identity's server; bml::AppRequest puts the path under the
// application's client id. Plain values, built and sent on one thread.

#include "source/talmor/core/Request.h"

#include <string>
#include <utility>

namespace bml
{

class IdentityBase;

class ServiceRequest
{
public:
    ServiceRequest(const std::string& service, const std::string& version, const std::string& path);

    void addParameter(const std::pair<std::string, std::string>& parameter) { m_Request.addParameter(parameter); }
    void addParameter(const std::string& name, const std::string& value) { m_Request.addParameter({name, value}); }
    void addHeader(const std::string& line) { m_Request.addHeader(line); }
    void setBody(const Body& body) { m_Request.setBody(body); }
    // Negative: not set (the process default applies).
    void setTimeout(int milliseconds) { m_Timeout = milliseconds; }
    void setVersion(const std::string& version) { m_Version = version; }
    std::string getService() const { return m_Service; }
    std::string getVersion() const { return m_Version; }
    std::string getPath() const { return m_Path; }

    // base URL/service/version/path, joined as they stand; no identity headers yet.
    virtual Request toRequest(IdentityBase* identity) const;

protected:
    Request withUrl(const std::string& url) const;

    std::string m_Service;
    std::string m_Version;
    std::string m_Path;
    int m_Timeout = -1;
    Request m_Request{"URL_NOT_SET"};
};

class AppRequest : public ServiceRequest
{
public:
    using ServiceRequest::ServiceRequest;
    // base URL/service/version/apps/<client id>/path.
    Request toRequest(IdentityBase* identity) const override;
};

} // namespace bml
