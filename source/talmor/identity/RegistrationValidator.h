#pragma once
// Checks of what the user types into the login interface. isEmailValid and resetPassword
// ask the identity service and block the calling thread (a worker); isPasswordValid is
// local and cheap.

#include <string>

namespace bml
{
class IdentityBase;
} // namespace bml

// 0 accepted and free, 1 invalid, 2 taken, 3 and 4 the server's codes. Local rejections
// are results; server failures are thrown (bml::Exception, util::JSON exceptions).
int isEmailValid(bml::IdentityBase* identity, const std::string& email);
// 0 valid, 1 shorter than 8 bytes, 2 empty.
int isPasswordValid(const std::string& password);
// 0 sent, 1 no account with this address (404); other failures are thrown.
int resetPassword(bml::IdentityBase* identity, const std::string& email, const std::string& locale);
