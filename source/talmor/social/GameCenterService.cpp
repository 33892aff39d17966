/*
 * Serves login, profile and friends requests from GameKit's local player. A request enters
 * startRequest, which refuses it while the player is signed out and otherwise picks a handler by
 * the request's runtime type. The profile is answered before the call returns, while friends take
 * one or two asynchronous loads. GameKit's completions do no work themselves: they copy what they
 * need and post it through m_Answers, and the posted step then uses the members. The response
 * starts with the service name and travels by value until one ending adds a result or an error.
 */
#include "source/talmor/social/GameCenterService.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/pf/GameCenter.h"
#include "platform/uikit/ViewController.h"
#include "source/talmor/core/Callbacks.h"
#include "source/talmor/social/SocialServiceUtils.h"

namespace bml
{

// The entry holds functions, not values: availability is asked at the time of the call, and no
// service object exists until create runs.
SocialServiceClass GameCenterService::serviceClass()
{
    SocialServiceClass c;
    c.isAvailable = [] { return pf::isGameCenterAvailable(); };
    c.serviceName = [] { return classServiceName(); };
    c.create = []() -> std::unique_ptr<BaseSocialService>
    {
        // Without a GameKit layer there is no local player to serve: no service.
        std::shared_ptr<GameKit::GameKitService> gameKit = GameKit::LoadGameKit();
        if (!gameKit)
            return nullptr;
        return std::make_unique<GameCenterService>(gameKit);
    };
    return c;
}

GameCenterService::GameCenterService(std::shared_ptr<GameKit::GameKitService> gameKit)
    : m_GameKit(std::move(gameKit)), m_ServiceName(classServiceName())
{
}

GameCenterService::~GameCenterService() = default;

bool GameCenterService::isLoggedIn()
{
    return m_GameKit->IsAuthenticated();
}

void GameCenterService::onLoginHandler(const LoginHandler& handler)
{
    // A login may come without a handler: the service row passes nullptr to loginWithParams, which
    // ends up here.
    if (!handler)
        return;
    if (m_GameKit->IsAuthenticated())
        handler(m_GameKit->LocalPlayerID(), std::nullopt);
    else
        handler(std::nullopt, socialError(m_ServiceName, socialerrors::kNotLoggedIn));
}

void GameCenterService::loginWithParams(const Parameters&, const LoginHandler& handler)
{
    // Already signed in: the handler is answered before this call returns, with no new
    // Authenticate.
    if (m_GameKit->IsAuthenticated())
    {
        onLoginHandler(handler);
        return;
    }
    // The handler is captured by copy because the completion can run after this call has returned,
    // and can run again once a sign-in screen has been dealt with.
    m_GameKit->Authenticate(
        [this, answers = m_Answers.handle(), handler](bool needsLogin, const GameKit::Error*)
        {
            answers.post(
                [this, handler, needsLogin]
                {
                    // The platform's sign-in screen takes over; its outcome comes as a later run.
                    // Asked for a screen it does not give, the platform is answered as if
                    // it had asked for none.
                    if (needsLogin && presentSignInScreen())
                        return;
                    // Neither needsLogin nor GameKit's error is passed on. onLoginHandler asks
                    // IsAuthenticated afresh, so a failed sign-in reaches the handler as
                    // kNotLoggedIn.
                    onLoginHandler(handler);
                });
        });
}

bool GameCenterService::presentSignInScreen()
{
    std::shared_ptr<UIKit::ViewController> screen = m_GameKit->MakeSignInViewController();
    // Without a screen no later outcome can be waited for, so false makes loginWithParams answer
    // the handler now.
    if (!screen)
        return false;
    // Stored before it is presented: PresentViewController gets a bare pointer, and the local
    // shared_ptr ends with this method.
    m_SignInScreen = std::move(screen);
    if (UIKit::ViewController* top = SocialServiceUtils::topViewController())
        top->PresentViewController(m_SignInScreen.get(), true);
    return true;
}

void GameCenterService::startRequest(const std::shared_ptr<SocialServiceRequest>& request,
                                     const ResponseHandler& handler)
{
    SocialServiceResponse response;
    response.serviceName = m_ServiceName;
    // Tested before the request's type, so an unknown request made while signed out gets
    // kNotLoggedIn, not kUnknownRequest.
    if (!m_GameKit->IsAuthenticated())
    {
        if (handler)
        {
            response.error = socialError(m_ServiceName, socialerrors::kNotLoggedIn);
            handler(response);
        }
        return;
    }
    // dynamic_cast of a null pointer gives null, so a null request falls through both tests into
    // the unknown branch, where the log prints "(null)".
    if (dynamic_cast<SocialGetUserProfileRequest*>(request.get()) != nullptr)
        getUserProfile(response, handler);
    else if (auto* friends = dynamic_cast<SocialGetFriendsRequest*>(request.get()))
        getFriends(*friends, response, handler);
    else
    {
        lang::log::log("Social", __FILE__, __func__, __LINE__, lang::log::LEVEL_WARNING,
                       "GameCenterService - Unknown request type: %s", request ? request->className() : "(null)");
        if (handler)
        {
            response.error = socialError(m_ServiceName, socialerrors::kUnknownRequest);
            handler(response);
        }
    }
}

void GameCenterService::getUserProfile(SocialServiceResponse response, const ResponseHandler& handler)
{
    if (!handler)
        return;
    auto profile = std::make_shared<SocialUserProfile>();
    profile->userId = m_GameKit->LocalPlayerID();
    // The alias fills both name fields here. For friends, onGetFriendsTypeIDAndName puts
    // displayName in name and the alias in userName.
    profile->name = m_GameKit->LocalAlias();
    profile->userName = m_GameKit->LocalAlias();
    response.result = profile;
    handler(response);
}

void GameCenterService::onGetFriendsError(SocialServiceResponse response, const ResponseHandler& handler)
{
    response.error = socialError(m_ServiceName, socialerrors::kFriendsFailed);
    handler(response);
}

void GameCenterService::onGetFriendsTypeIDOnly(const std::vector<std::string>& ids, SocialServiceResponse response,
                                               const ResponseHandler& handler)
{
    // Users carry just their id here. An empty id list still ends as a result with no friends, not
    // as an error.
    auto result = std::make_shared<SocialGetFriendsResult>();
    for (const std::string& id : ids)
    {
        SocialUser user;
        user.userId = id;
        result->friends.push_back(user);
    }
    response.result = result;
    handler(response);
}

void GameCenterService::onGetFriendsTypeIDAndName(const std::vector<GameKit::Player>& players,
                                                  SocialServiceResponse response, const ResponseHandler& handler)
{
    auto result = std::make_shared<SocialGetFriendsResult>();
    for (const GameKit::Player& player : players)
    {
        SocialUser user;
        user.userId = player.playerID;
        user.name = player.displayName;
        user.userName = player.alias;
        result->friends.push_back(user);
    }
    response.result = result;
    handler(response);
}

void GameCenterService::getFriends(const SocialGetFriendsRequest& request, SocialServiceResponse response,
                                   const ResponseHandler& handler)
{
    if (!handler)
        return;
    // Copied out now: request is a reference, and the load may complete after the caller's object
    // is gone.
    const int type = request.friendsType;
    m_GameKit->LoadFriends(
        [this, answers = m_Answers.handle(), type, response, handler](const std::vector<std::string>& ids,
                                                                      const GameKit::Error* error)
        {
            // The list and the error come by reference and pointer from GameKit's call, so the
            // posted step takes a copy of the ids and a plain flag instead of the pointer.
            const bool failed = error != nullptr;
            answers.post(
                [this, answers, type, response, handler, ids, failed]
                {
                    if (failed)
                    {
                        onGetFriendsError(response, handler);
                        return;
                    }
                    // Type 0 asks for ids alone and ends after one load. Other values go on to
                    // LoadPlayers with the same ids to get the names.
                    if (type == 0)
                    {
                        onGetFriendsTypeIDOnly(ids, response, handler);
                        return;
                    }
                    m_GameKit->LoadPlayers(
                        ids,
                        [this, answers, response, handler](const std::vector<GameKit::Player>& players,
                                                           const GameKit::Error* playersError)
                        {
                            const bool bad = playersError != nullptr;
                            // The first posted step captured answers as well, so that this second
                            // completion can post in the same guarded way.
                            answers.post(
                                [this, response, handler, players, bad]
                                {
                                    if (bad)
                                    {
                                        onGetFriendsError(response, handler);
                                        return;
                                    }
                                    onGetFriendsTypeIDAndName(players, response, handler);
                                });
                        });
                });
        });
}

} // namespace bml
