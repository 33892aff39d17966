#pragma once
// The social service as the binding makes it: the process's one social director, shared with
// the SDK, and the text form scripts read of a response. Main thread.

#include "source/talmor/core/Social.h"

#include <string>

namespace Swig
{
// The process's one social service, a director, made under a once-only guard and installed as
// the SDK's social instance so the SDK and scripts share it. Never deleted.
bml::Social* SharedSocial();

// The response's text form; a profile response never shows its access token.
std::string SocialText(const bml::Social::Response& response);
std::string SocialText(const bml::Social::User& user);
} // namespace Swig
