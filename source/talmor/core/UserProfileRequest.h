#pragma once
// bml::UserProfileRequest: the identity service's public-profile search. Blocks the calling
// thread (a worker); the identity is not owned and must outlive the call.

#include "source/talmor/core/User.h"

#include <string>
#include <vector>

namespace bml
{

class IdentityBase;

class UserProfileRequest
{
public:
    explicit UserProfileRequest(IdentityBase* identity) : m_Identity(identity) {}
    virtual ~UserProfileRequest() = default;

    // One user per profile found, in answer order; bml::Exception (body, status) for any
    // status but 200, or the transport's failure.
    std::vector<User> searchUsers(const std::vector<std::string>& publicAccountIds);

private:
    IdentityBase* m_Identity;
};

} // namespace bml
