// The social interface's values through the binding: the one shared instance, service names,
// response defaults, records lent by their fields, null records refused, text forms without
// access tokens, and a login answered inside the call by a service that is not active.

#include "tests/bindings/managed/BindingFixture.h"

#include "bindings/managed/BindingRuntime.h"
#include "source/talmor/core/Social.h"

#include <string>
#include <vector>

namespace BindingTest
{
namespace
{
class Answers : public System::Object
{
    ZZ_CLASS(Answers, System::Object);

public:
    static inline std::vector<std::string> s_Lines;
    static void OnLogin(bool success, System::String*) { s_Lines.push_back(success ? "in" : "refused"); }
    ZZ_METHOD(OnLogin);
    static void OnVoid() { s_Lines.push_back("void"); }
    ZZ_METHOD(OnVoid);
};

class SocialValues : public BindingFixture
{
protected:
    static void SetUpTestSuite()
    {
        BindingFixture::SetUpTestSuite();
        Managed::RegisterClass<Answers>(TestImage());
    }
};

TEST_F(SocialValues, OneSharedInstanceServesScriptsAndTheSdk)
{
    Bml::Social* first = Bml::Social::GetInstance();
    Bml::Social* second = Bml::Social::GetInstance();
    EXPECT_EQ(Bml::Social::getCPtr(first), Bml::Social::getCPtr(second));
    EXPECT_EQ(static_cast<bml::Social*>(Bml::Social::getCPtr(first)), bml::swigSocialInstance());

    // Nothing is configured: the login is refused inside the call, through the director.
    Answers::s_Lines.clear();
    first->Login(Bml::Social_Service::Weibo, Bml::Social_LoginCallback::New(
                                         nullptr, Managed::FindMethod(Managed::ClassOf<Answers>(), "OnLogin", 2, 0)));
    EXPECT_EQ(Answers::s_Lines, std::vector<std::string>{"refused"});
    EXPECT_EQ(Describe(Raised([&] { first->Share(nullptr, Bml::Social_Service::Facebook, nullptr); })),
              "System.ArgumentNullException: bml::Social::SharingRequest const & type is null");
    EXPECT_EQ(Describe(Raised([&] { first->OnOpenUrl(S("app://x"), nullptr, nullptr); })),
              "System.ArgumentNullException: null string");
    first->Dispose();
    second->Dispose();
    EXPECT_EQ(static_cast<bml::Social*>(Bml::Social::getCPtr(Bml::Social::GetInstance())), bml::swigSocialInstance())
        << "a wrapper never owns the shared instance";

    EXPECT_EQ(Managed::ToUtf8(Bml::Social::ServiceToString(1)), "Facebook");
    EXPECT_EQ(Managed::ToUtf8(Bml::Social::ServiceToString(0)), "");
    EXPECT_EQ(Managed::ToUtf8(Bml::Social::ServiceToString(7)), "");
    EXPECT_EQ(Bml::Social::StringToService(S("Facebook")), 1);
    EXPECT_EQ(Bml::Social::StringToService(S("facebook")), 0) << "names compare exactly";

    // The SDK's result-less hook reaches the director's void hook.
    Bml::Social* shared = Bml::Social::GetInstance();
    Answers::s_Lines.clear();
    System::Delegate* onVoid =
        Bml::Social_VoidCallback::New(nullptr, Managed::FindMethod(Managed::ClassOf<Answers>(), "OnVoid", 0, 0));
    bml::swigSocialInstance()->callPlainCallback(
        reinterpret_cast<bml::Social::PlainCallback*>(Bml::detail::NewCallbackHandle(onVoid)));
    EXPECT_EQ(Answers::s_Lines, std::vector<std::string>{"void"});
    shared->Dispose();
}

TEST_F(SocialValues, ResponsesLendTheirRecordsAndHideTheirTokens)
{
    Bml::Social_Response* plain = Bml::Social_Response::New();
    EXPECT_EQ(plain->get_Result(), 0);
    EXPECT_EQ(plain->get_Service(), Bml::Social_Service::None);
    EXPECT_EQ(plain->get_SocialNetworkReturnCode(), -32767);
    EXPECT_EQ(Managed::ToUtf8(plain->ToString()), "");
    plain->Dispose();

    Bml::Social_GetUserProfileResponse* profile = Bml::Social_GetUserProfileResponse::New();
    profile->get_User()->set_UserId(S("fb-1"));
    profile->set_AccessToken(S("secret-token"));
    profile->set_AppId(S("app-9"));
    const std::string text = Managed::ToUtf8(profile->ToString());
    EXPECT_NE(text.find("userId: fb-1"), std::string::npos) << "changed through the lent user: " << text;
    EXPECT_NE(text.find("appId: app-9"), std::string::npos) << text;
    EXPECT_EQ(text.find("secret-token"), std::string::npos) << text;
    // Seen as its base, the response still hides the token.
    void* asBase =
        Bml::BmlPINVOKE::Social_GetUserProfileResponse_SWIGUpcast(Bml::Social_GetUserProfileResponse::getCPtr(profile));
    EXPECT_EQ(Managed::ToUtf8(Bml::Social_Response::Wrap(asBase, false)->ToString()).find("secret-token"),
              std::string::npos);
    EXPECT_EQ(Managed::ToUtf8(profile->get_AccessToken()), "secret-token") << "the field itself is kept";
    EXPECT_EQ(Describe(Raised([&] { profile->set_User(nullptr); })),
              "System.ArgumentNullException: bml::Social::User const & type is null");
    profile->Dispose();

    Bml::Social_GetFriendsResponse* friends = Bml::Social_GetFriendsResponse::New();
    for (const char* id : {"a", "b"})
    {
        Bml::Social_User* user = Bml::Social_User::New();
        user->set_UserId(S(id));
        friends->get_Friends()->Add(user);
        user->Dispose();
    }
    friends->set_NextPage(S("p2"));
    EXPECT_EQ(Managed::ToUtf8(friends->ToString()),
              "friends: {userId: a, userName: , name: , profileImageURL: } {userId: b, userName: , name: , "
              "profileImageURL: } . Next page: p2");
    EXPECT_EQ(Describe(Raised([&] { friends->set_Friends(nullptr); })),
              "System.ArgumentNullException: std::vector< bml::Social::User > const & type is null");
    friends->Dispose();

    Bml::Social_AppRequest* request = Bml::Social_AppRequest::New();
    Bml::StringList* ids = Bml::StringList::New();
    ids->Add(S("u1"));
    request->set_UserIds(ids);
    ids->Dispose();
    EXPECT_EQ(Managed::ToUtf8(request->get_UserIds()->get_Item(0)), "u1") << "the setter copied the list";
    EXPECT_EQ(Describe(Raised([&] { request->set_CustomParams(nullptr); })),
              "System.ArgumentNullException: std::map< std::string,std::string,std::less< std::string > > const & type "
              "is null");
    request->Dispose();
}

} // namespace
} // namespace BindingTest
