/*
 * Joins the identity's server URL, service, version and path into a full Request; both toRequest
 * forms end in withUrl, which leaves the stored request unchanged.
 */
#include "source/talmor/core/ServiceRequest.h"

#include "source/talmor/core/IdentityBase.h"

#include <sstream>

namespace bml
{

ServiceRequest::ServiceRequest(const std::string& service, const std::string& version, const std::string& path)
    : m_Service(service), m_Version(version), m_Path(path)
{
}

Request ServiceRequest::withUrl(const std::string& url) const
{
    Request copy(m_Request);
    copy.setUrl(url);
    // Zero is passed on as a timeout; a negative value leaves the copy's own setting.
    if (m_Timeout >= 0)
        copy.setTimeout(m_Timeout);
    return copy;
}

Request ServiceRequest::toRequest(IdentityBase* identity) const
{
    // identity is dereferenced here, so it must not be null.
    return withUrl(identity->getServerUrl() + "/" + m_Service + "/" + m_Version + "/" + m_Path);
}

Request AppRequest::toRequest(IdentityBase* identity) const
{
    // A stream asks the identity in the order the parts are written: server, then client id.
    std::ostringstream url;
    url << identity->getServerUrl() << "/" << m_Service << "/" << m_Version << "/apps/" << identity->getClientId()
        << "/" << m_Path;
    return withUrl(url.str());
}

} // namespace bml
