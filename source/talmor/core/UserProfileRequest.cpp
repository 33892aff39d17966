#include "source/talmor/core/UserProfileRequest.h"

#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/IdentityBase.h"
#include "source/talmor/core/IdentityLevel2.h"
#include "source/talmor/core/ProfileDocuments.h"

namespace bml
{

std::vector<User> UserProfileRequest::searchUsers(const std::vector<std::string>& publicAccountIds)
{
    IdentityRequest request("profile/search");
    NameValueList form;
    for (const std::string& id : publicAccountIds)
        appendNameValue(form, "publicAccountId", id);
    request.setBody(FormDataBody(form));
    HttpCloudClient client;
    const net::HttpResponse response = client.post(m_Identity, request, IdentityBase::Level2Only);
    if (response.code != 200)
        throw Exception(response.body, response.code);
    return parseUserSearchResults(response.body);
}

} // namespace bml
