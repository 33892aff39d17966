#pragma once
// bml::SocialNetworkLoginProvider: signs a user in with a social-network account. It logs
// in to the network through the social manager when needed, reads the network profile
// (which carries the network's access token) and exchanges it at the identity service
// ("external/auth") for the maker's tokens. login is called on the main thread; the result
// callback runs on the exchange's worker thread, or on the social manager's thread for
// failures before the exchange. The identity is not owned and must outlive the provider;
// workers share the provider's state.

#include "source/talmor/core/IdentityBase.h"
#include "source/talmor/core/Social.h"

#include <functional>
#include <memory>

namespace bml
{

class SocialNetworkLoginProvider
{
public:
    using Callback = std::function<void(bool ok, const Tokens& tokens)>;

    SocialNetworkLoginProvider(IdentityBase* identity, Social* social);
    ~SocialNetworkLoginProvider();

    // Login methods 2 KakaoTalk, 3 Facebook, 4 Platform, 5 Weibo; 0 for any other.
    static int getSocialNetwork(int loginMethod);
    // The callback runs at most once: true with the tokens, or false with empty ones.
    void login(int loginMethod, const Callback& callback);

    struct Impl;

private:
    std::shared_ptr<Impl> m_Impl;
};

} // namespace bml
