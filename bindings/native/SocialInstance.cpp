/*
 * Keeps one social director per process, built on the first call to SharedSocial and handed to the
 * SDK inside the same guard. Registering MakeShared during static initialisation lets the SDK
 * trigger that same construction, so whichever side asks first, both hold one object.
 */
#include "bindings/native/SocialInstance.h"

#include "bindings/BmlDirectors.h"

#include <mutex>

namespace Swig
{
bml::Social* SharedSocial()
{
    static std::once_flag once;
    static SwigDirector_Social* shared = nullptr;
    std::call_once(once,
                   []
                   {
                       shared = new SwigDirector_Social();
                       bml::setSocialInstance(shared);
                   });
    return shared;
}

namespace
{
bml::Social* MakeShared()
{
    return SharedSocial();
}

// The SDK's first use of its social manager, also before any script asks, makes this one.
[[maybe_unused]] const bool s_MakerRegistered = (bml::setSocialInstanceMaker(&MakeShared), true);
} // namespace

std::string SocialText(const bml::Social::Response& response)
{
    if (const auto* profile = dynamic_cast<const bml::Social::GetUserProfileResponse*>(&response))
    {
        // Masking is done on a copy, so the caller's response keeps its real token. An empty token
        // stays empty in the text.
        bml::Social::GetUserProfileResponse shown = *profile;
        if (!shown.accessToken.empty())
            shown.accessToken = "(hidden)";
        return shown.toString();
    }
    return response.toString();
}

std::string SocialText(const bml::Social::User& user)
{
    return user.toString();
}

} // namespace Swig
