// The social interface's values through the binding: the one shared instance, service names,
// response defaults, records lent by their fields, null records refused, text forms without
// access tokens, and requests answered inside the call by a service that is not active.

#include "tests/bindings/managed/BindingFixture.h"

#include "bindings/BmlDirectors.h"
#include "bindings/managed/BindingRuntime.h"
#include "source/talmor/core/Social.h"
#include "tests/support/LogCapture.h"

#include <stdexcept>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace BindingTest
{
namespace
{
// Managed class whose static methods are the targets of the delegates these tests hand to the
// binding. Each callback turns what it receives into one line of text in s_Lines; a test clears
// that list, makes its calls and compares the whole list, so a missing, extra or misordered
// callback shows up. Answers are checked without waiting, because they come inside the call that
// asks for them. The methods are found by name and parameter count through Bound, which needs the
// class registered by the suite's setup first.
class Answers : public System::Object
{
    ZZ_CLASS(Answers, System::Object);

public:
    // Shared by all the tests in the process and not emptied by the fixture, so a test has to
    // clear it before the step it wants to check.
    static inline std::vector<std::string> s_Lines;
    static void OnLogin(bool success, System::String* message)
    {
        s_Lines.push_back(std::string(success ? "in" : "refused") + " '" + Managed::ToUtf8(message) + "'");
    }
    ZZ_METHOD(OnLogin);
    // Keeps the wrapper after writing its line, so that a test can look at its ownership flag
    // later. The native record behind it is lent for the call only, so its fields are read here
    // and not afterwards.
    static void OnFriends(Bml::Social_GetFriendsResponse* response)
    {
        s_Lines.push_back("friends " + Answer(response) + " " + std::to_string(response->get_Friends()->get_Count()) +
                          " '" + Managed::ToUtf8(response->get_NextPage()) + "'");
        s_Friends = response;
    }
    ZZ_METHOD(OnFriends);
    static void OnProfile(Bml::Social_GetUserProfileResponse* response)
    {
        s_Lines.push_back("profile " + Answer(response) + " '" + Managed::ToUtf8(response->get_User()->get_UserId()) + "'");
    }
    ZZ_METHOD(OnProfile);
    static void OnShared(Bml::Social_SharingResponse*) { s_Lines.push_back("shared"); }
    ZZ_METHOD(OnShared);
    // Target for callbacks that carry the plain base response. The last word comes from
    // swigCMemOwn: "owned" would mean that disposing the wrapper deletes the native record, "lent"
    // that it does not.
    static void OnResponse(Bml::Social_Response* response)
    {
        s_Lines.push_back("response " + Answer(response) + (response->swigCMemOwn ? " owned" : " lent"));
    }
    ZZ_METHOD(OnResponse);
    // Walks the list while it is still lent, adding a space and the post id per item. Two
    // responses with ids post-1 and post-2 give "shared many post-1 post-2 lent"; an empty list
    // gives "shared many lent".
    static void OnSharedMany(Bml::SocialSharingResponses* responses)
    {
        std::string line = "shared many";
        for (int32_t i = 0; i < responses->get_Count(); ++i)
            line += " " + Managed::ToUtf8(responses->get_Item(i)->get_SharedPostId());
        s_Lines.push_back(line + (responses->swigCMemOwn ? " owned" : " lent"));
    }
    ZZ_METHOD(OnSharedMany);
    // Result, service and the network's return code of a response.
    static std::string Answer(Bml::Social_Response* response)
    {
        // The enums are written as their numbers. An error from Twitter whose return code was not
        // touched reads "2 3 -32767": Error is 2, Twitter is 3, and -32767 is what a new response
        // starts with.
        return std::to_string(static_cast<int>(response->get_Code())) + " " +
               std::to_string(static_cast<int>(response->get_Service())) + " " +
               std::to_string(response->get_SocialNetworkReturnCode());
    }
    // Null until OnFriends has run, so a test that finds it set knows that the callback was
    // reached. It keeps the latest wrapper and is not reset when s_Lines is cleared.
    static inline Bml::Social_GetFriendsResponse* s_Friends = nullptr;
    static void OnVoid() { s_Lines.push_back("void"); }
    ZZ_METHOD(OnVoid);
};

class SocialValues : public BindingFixture
{
protected:
    static void SetUpTestSuite()
    {
        // The base suite's setup runs first, then the class is registered in the test image.
        // Without the registration Bound could not find the callback methods by name.
        BindingFixture::SetUpTestSuite();
        Managed::RegisterClass<Answers>(TestImage());
    }
};

// Builds a delegate of type D over a static method of Answers, which is why the target object is
// null. The method is looked up by name and number of parameters: 2 for OnLogin, 0 for OnVoid, 1
// for the others. The template does not tie the method's parameter types to D, so the caller must
// pair them correctly.
template <class D> D* Bound(const char* method, int arguments)
{
    return D::New(nullptr, Managed::FindMethod(Managed::ClassOf<Answers>(), method, arguments, 0));
}

TEST_F(SocialValues, OneSharedInstanceServesScriptsAndTheSdk)
{
    Bml::Social* first = Bml::Social::GetInstance();
    Bml::Social* second = Bml::Social::GetInstance();
    EXPECT_NE(first, second) << "every call makes a wrapper of its own";
    EXPECT_EQ(Bml::Social::getCPtr(first), Bml::Social::getCPtr(second));
    EXPECT_EQ(static_cast<bml::Social*>(Bml::Social::getCPtr(first)), bml::swigSocialInstance());
    // Disposed while second is still in use. If a wrapper owned the shared object, the requests
    // made through second further down would run on a destroyed one.
    first->Dispose();
    EXPECT_EQ(static_cast<bml::Social*>(Bml::Social::getCPtr(Bml::Social::GetInstance())), bml::swigSocialInstance())
        << "a wrapper never owns the shared instance";

    // Nothing is configured: each request is answered inside the call, through the director,
    // which keeps working after the first wrapper is gone. (A manager made earlier in this
    // process installed the social services; they step aside for this test.)
    struct NoServices
    {
        // The member initializer runs before the constructor's body, so the router in place is
        // remembered before it is replaced by null. The destructor puts it back on every way out
        // of the test, including the early return of a failed ASSERT.
        bml::SocialRouter* installed = bml::getSocialRouter();
        NoServices() { bml::setSocialRouter(nullptr); }
        ~NoServices() { bml::setSocialRouter(installed); }
    } noServices;
    Answers::s_Lines.clear();
    second->Login(Bml::Social_Service::Weibo, Bound<Bml::Social_LoginCallback>("OnLogin", 2));
    Bml::Social_GetFriendsRequest* page = Bml::Social_GetFriendsRequest::New();
    second->GetFriends(page, Bml::Social_Service::Twitter, Bound<Bml::Social_GetFriendsCallback>("OnFriends", 1));
    // The request can be disposed at once, because its answer has already been given inside
    // GetFriends and nothing reads the record later.
    page->Dispose();
    second->GetUserProfile(Bml::Social_Service::KakaoTalk, Bound<Bml::Social_GetUserProfileCallback>("OnProfile", 1));
    // Login hands over only a flag and a text, so its line has no numbers. The friends line reads:
    // result 2 (Error), service 3 (Twitter), untouched return code -32767, 0 friends, empty next
    // page. The profile line names service 6, KakaoTalk, with an empty user id.
    EXPECT_EQ(Answers::s_Lines, (std::vector<std::string>{"refused ''", "friends 2 3 -32767 0 ''", "profile 2 6 -32767 ''"}));
    // Application requests and invitations come back through the response slot, each lent
    // for the call and naming the service asked for.
    Answers::s_Lines.clear();
    Bml::Social_AppRequest* appRequest = Bml::Social_AppRequest::New();
    second->SendAppRequest(appRequest, Bml::Social_Service::Facebook, Bound<Bml::Social_ResponseCallback>("OnResponse", 1));
    appRequest->Dispose();
    Bml::Social_AppInviteRequest* invitation = Bml::Social_AppInviteRequest::New();
    second->SendAppInviteRequest(invitation, Bml::Social_Service::KakaoTalk,
                                 Bound<Bml::Social_ResponseCallback>("OnResponse", 1));
    invitation->Dispose();
    // One managed method serves both delegates, so only the service number tells the answers
    // apart: 1 for Facebook, 6 for KakaoTalk.
    EXPECT_EQ(Answers::s_Lines, (std::vector<std::string>{"response 2 1 -32767 lent", "response 2 6 -32767 lent"}));
    // The response lent to the callback belongs to the caller: its wrapper deletes nothing.
    ASSERT_NE(Answers::s_Friends, nullptr);
    EXPECT_FALSE(Answers::s_Friends->swigCMemOwn);

    Answers::s_Lines.clear();
    // The delegate given here is a working one, so the empty list checked afterwards shows that
    // the null request was stopped before any answer was made.
    EXPECT_EQ(Describe(Raised([&] {
                  second->Share(nullptr, Bml::Social_Service::Facebook, Bound<Bml::Social_ShareCallback>("OnShared", 1));
              })),
              "System.ArgumentNullException: bml::Social::SharingRequest const & type is null");
    EXPECT_TRUE(Answers::s_Lines.empty()) << "a refused request calls nothing";
    // A null source passed explicitly is refused, while leaving the argument out is allowed. The
    // null data record in the same call is not what is refused: the next two calls pass null there
    // as well and only answer false.
    EXPECT_EQ(Describe(Raised([&] { second->OnOpenUrl(S("app://x"), nullptr, nullptr); })),
              "System.ArgumentNullException: null string");
    // Without a source application the URL is offered as with an empty one.
    EXPECT_FALSE(second->OnOpenUrl(S("app://x"), nullptr));
    EXPECT_FALSE(second->OnOpenUrl(S("app://x"), nullptr, S("")));
    // Every refused argument is thrown after the call, under its own type's text, and starts nothing.
    const std::pair<std::function<void()>, const char*> refused[] = {
        {[&] { Bml::Social::SetClientSecret(Bml::Social_Service::Facebook, nullptr); }, "null string"},
        {[&] { second->OnOpenUrl(nullptr, nullptr); }, "null string"},
        {[&] { second->Configure(nullptr); }, "std::vector< bml::Social::Service > const & type is null"},
        {[&] { second->GetFriends(nullptr, Bml::Social_Service::Twitter, Bound<Bml::Social_GetFriendsCallback>("OnFriends", 1)); },
         "bml::Social::GetFriendsRequest const & type is null"},
        {[&] { second->SendAppRequest(nullptr, Bml::Social_Service::Facebook,
                                      Bound<Bml::Social_ResponseCallback>("OnResponse", 1)); },
         "bml::Social::AppRequest const & type is null"},
        {[&] { second->SendAppInviteRequest(nullptr, Bml::Social_Service::KakaoTalk,
                                            Bound<Bml::Social_ResponseCallback>("OnResponse", 1)); },
         "bml::Social::AppInviteRequest const & type is null"},
        {[&] { second->SetSocialNetworkParameters(nullptr); }, "bml::Social::SocialNetworkParameters const & type is null"},
    };
    // Apart from strings, which share the text "null string", each message spells the C++
    // parameter type exactly as the native side declares it, reference mark included. A change to
    // such a signature therefore changes the text expected here.
    for (const auto& [call, text] : refused)
        EXPECT_EQ(Describe(Raised(call)), std::string("System.ArgumentNullException: ") + text);
    EXPECT_TRUE(Answers::s_Lines.empty()) << "a refused request calls nothing";
    // Disposed only after the loop, because the lambdas in the table hold second by reference and
    // run when the loop calls them, not when the table is built.
    second->Dispose();

    // The table covers both edges. 0 is None, and 7 lies one past KakaoTalk at 6; both give an
    // empty text instead of an exception, although 7 reaches the enum only through the cast.
    const std::pair<int, const char*> names[] = {{0, ""}, {1, "Facebook"}, {4, "Others"}, {5, "Platform"}, {6, "KakaoTalk"}, {7, ""}};
    for (const auto& [value, name] : names)
        EXPECT_EQ(Managed::ToUtf8(Bml::Social::ServiceToString(static_cast<Bml::Social_Service>(value))), name) << value;
    EXPECT_EQ(Bml::Social::StringToService(S("KakaoTalk")), Bml::Social_Service::KakaoTalk);
    // An unknown name is answered with None and raises nothing; only a null name, tried next,
    // throws.
    EXPECT_EQ(Bml::Social::StringToService(S("facebook")), Bml::Social_Service::None) << "names compare exactly";
    EXPECT_EQ(Describe(Raised([] { Bml::Social::StringToService(nullptr); })), "System.ArgumentNullException: null string");

    // The SDK's result-less hook reaches the director's void hook.
    Bml::Social* shared = Bml::Social::GetInstance();
    Answers::s_Lines.clear();
    auto* onVoid = Bound<Bml::Social_VoidCallback>("OnVoid", 0);
    // The SDK's signature wants a pointer to a callback object, but the value passed is an integer
    // handle standing for the managed delegate. The cast only carries it through the native call;
    // the director's side uses it to find the delegate again.
    bml::swigSocialInstance()->callPlainCallback(
        reinterpret_cast<bml::Social::PlainCallback*>(Bml::detail::NewCallbackHandle(onVoid)));
    EXPECT_EQ(Answers::s_Lines, std::vector<std::string>{"void"});
    // So does its list of sharing responses, lent for the call.
    std::vector<bml::Social::SharingResponse> responses(2);
    responses[0].sharedPostId = "post-1";
    responses[1].sharedPostId = "post-2";
    Answers::s_Lines.clear();
    // The list wrapped for the callback is the local vector above. A wrapper that owned it would
    // delete an object on the stack, hence the check for "lent" below.
    bml::swigSocialInstance()->callSharingResponsesCallback(
        reinterpret_cast<bml::Social::SharingResponsesCallback*>(
            Bml::detail::NewCallbackHandle(Bound<Bml::Social_SharingResponsesCallback>("OnSharedMany", 1))),
        responses);
    EXPECT_EQ(Answers::s_Lines, std::vector<std::string>{"shared many post-1 post-2 lent"});
    shared->Dispose();
}

// Run alone (as ctest runs each case), the SDK's question comes before anything of the binding
// has made the shared instance.
TEST_F(SocialValues, TheSdkAskingFirstGetsTheScriptsInstance)
{
    // This has to stay ahead of the GetInstance call below. Asked in the other order, the wrapper
    // could have created the instance and the test would say nothing about the SDK coming first.
    bml::Social* sdkFirst = bml::swigSocialInstance();
    // The dynamic type matters, not just a non-null pointer: the shared object must be the
    // director class, since that is the one that passes results on to managed callbacks.
    EXPECT_NE(dynamic_cast<SwigDirector_Social*>(sdkFirst), nullptr) << "the SDK made a social manager of its own";
    EXPECT_EQ(static_cast<bml::Social*>(Bml::Social::getCPtr(Bml::Social::GetInstance())), sdkFirst);
    EXPECT_EQ(bml::swigSocialInstance(), sdkFirst);
}

TEST_F(SocialValues, AResultBeforeTheDirectorIsConnectedIsDropped)
{
    // Built directly on the stack with no managed wrapper around it, so nothing has connected its
    // callbacks to the managed side yet.
    SwigDirector_Social unconnected;
    // One handle is used for all three calls below. The result dropped by the unconnected director
    // must leave it usable, because the second call still delivers through it.
    const intptr_t handle = Bml::detail::NewCallbackHandle(Bound<Bml::Social_LoginCallback>("OnLogin", 2));
    Answers::s_Lines.clear();
    Bml::BmlPINVOKE::Social_callLoginCallback(&unconnected, handle, 1, S("early"));
    EXPECT_TRUE(Answers::s_Lines.empty());
    // The shared instance, connected by its wrapper, hands the same result on.
    Bml::BmlPINVOKE::Social_callLoginCallback(Bml::Social::getCPtr(Bml::Social::GetInstance()), handle, 1, S("early"));
    EXPECT_EQ(Answers::s_Lines, std::vector<std::string>{"in 'early'"});
    // The twin runs the service's own empty hook, even on the connected instance.
    Bml::BmlPINVOKE::Social_callLoginCallbackSwigExplicitSocial(Bml::Social::getCPtr(Bml::Social::GetInstance()), handle, 1,
                                                               S("again"));
    // The list was not cleared after the previous call, so finding the single 'early' line again
    // shows that this call added nothing.
    EXPECT_EQ(Answers::s_Lines, std::vector<std::string>{"in 'early'"});
}

TEST_F(SocialValues, CallbacksWithARecordCannotBeCalledAsNativeFunctions)
{
    // The plus sign turns the captureless lambda into an ordinary function pointer. A real address
    // is passed so that the exception can only come from the record parameter and not from a null
    // function.
    auto* function = reinterpret_cast<void*>(+[](void*) {});
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { Bml::Social_ResponseCallback::InvokeNative(function, nullptr); }, "Bml.Social/Response"},
        {[&] { Bml::Social_GetFriendsCallback::InvokeNative(function, nullptr); }, "Bml.Social/GetFriendsResponse"},
        {[&] { Bml::Social_ShareCallback::InvokeNative(function, nullptr); }, "Bml.Social/SharingResponse"},
        {[&] { Bml::Social_SharingResponsesCallback::InvokeNative(function, nullptr); }, "Bml.SocialSharingResponses"},
        {[&] { Bml::Social_GetUserProfileCallback::InvokeNative(function, nullptr); }, "Bml.Social/GetUserProfileResponse"},
    };
    // The message names the managed type, with a slash between outer and nested class, as in
    // "Bml.Social/Response". The list of sharing responses is not nested in Social and so has a
    // dot only.
    for (const auto& [call, type] : cases)
        EXPECT_EQ(Describe(Raised(call)), std::string("System.NotSupportedException: Cannot marshal type '") + type + "'.");
}

TEST_F(SocialValues, ADelegateGivenAsNullFailsInItsGuardWhenTheAnswerComes)
{
    // Nothing is configured, so the refusal comes inside the call; the callback's handle names
    // null, which the guard refuses (logged at the native boundary), and the start succeeds.
    Bml::Social* social = Bml::Social::GetInstance();
    // Opened before Login, because the message is written while that call is still running.
    LogCapture log;
    social->Login(Bml::Social_Service::Weibo, nullptr);
    EXPECT_TRUE(log.Contains("threw an exception: callback")) << log.Text();
    // The guard's exception ends at the native boundary, in the log. Left pending, it would be
    // thrown later from some unrelated member of the binding.
    EXPECT_FALSE(Bml::SWIGPendingException::get_Pending());
    social->Dispose();
    // The callback method itself, given such a handle: the guard's argument-null exception.
    const std::string raised = Describe(Raised([] {
        // Called straight from managed code there is no native boundary in between to log and
        // swallow the exception, so it reaches the caller.
        Bml::Social::SwigDirectorLoginCallback(Bml::detail::NewCallbackHandle(nullptr), 0, S(""));
    }));
    // A reverse search that begins at position 0 can match only at the very start, so this tests
    // the prefix and leaves the rest of the message open.
    EXPECT_EQ(raised.rfind("System.ArgumentNullException", 0), 0u) << raised;
}

namespace
{
// A director whose getter fails with a C++ exception, to show what the managed member returns when
// the native call has no result to copy.
class SocialWithoutParameters : public SwigDirector_Social
{
public:
    SocialNetworkParameters getSocialNetworkParameters() override { throw std::runtime_error("no parameters"); }
};
} // namespace

namespace
{
// The social services behind the shared instance, writing down what reaches them.
class RecordingRouter : public bml::SocialRouter
{
public:
    // One line per recorded call, in order of arrival. Only unregister, onOpenUrl, onActivate and
    // setClientSecret write here; configure is seen through the services list instead.
    std::vector<std::string> heard;
    std::vector<bml::Social::Service> services;
    // Address of the link record passed most recently, null included. It is kept for comparison
    // only, and the router neither reads nor owns the record.
    bml::Social::AppLinkData* seenData = nullptr;

    void configure(const std::vector<bml::Social::Service>& list) override { services = list; }
    std::vector<bml::Social::Service> serviceNames() override { return services; }
    bool hasService(bml::Social::Service) override { return true; }
    // This override and the other empty ones drop their callback, so a request started while this
    // router is installed gets no answer from it.
    void login(bml::Social::Service, const bml::Social::SocialNetworkParameters&, const bml::Social::LoginCallback&) override {}
    void logout(bml::Social::Service) override {}
    bool isLoggedIn(bml::Social::Service) override { return false; }
    // The plain enum converts to its number, so Weibo is written as 2.
    void unregister(bml::Social::Service service) override { heard.push_back("unregister " + std::to_string(service)); }
    void share(const bml::Social::SharingRequest&, bml::Social::Service, const bml::Social::SharingCallback&) override {}
    void getUserProfile(bml::Social::Service, const bml::Social::ProfileCallback&) override {}
    void getFriends(const bml::Social::GetFriendsRequest&, bml::Social::Service, const bml::Social::FriendsCallback&) override {}
    void sendAppRequest(const bml::Social::AppRequest&, bml::Social::Service, const bml::Social::ResponseCallback&) override {}
    void sendAppInviteRequest(const bml::Social::AppInviteRequest&, bml::Social::Service,
                              const bml::Social::ResponseCallback&) override
    {
    }
    // Accepts exactly one URL, so that a test can see both a true and a false answer travel back
    // to the caller.
    bool onOpenUrl(const std::string& url, bml::Social::AppLinkData* data, const std::string& source) override
    {
        heard.push_back("open " + url + " from '" + source + "'");
        seenData = data;
        return url == "app://mine";
    }
    void onActivate(bool active) override { heard.push_back(active ? "active" : "inactive"); }
    // Receives the service as its name and not as the enum value, so the caller's KakaoTalk has
    // been translated to text by the time it gets here.
    void setClientSecret(const std::string& serviceName, const std::string& secret) override
    {
        heard.push_back("secret " + serviceName + " " + secret);
    }
};
} // namespace

TEST_F(SocialValues, EachCallReachesTheSocialServicesAsGiven)
{
    // Declared before the guard that installs it. Locals are destroyed in reverse order, so the
    // earlier router is back in place before this one goes away.
    RecordingRouter router;
    struct Installed
    {
        bml::SocialRouter* before = bml::getSocialRouter();
        explicit Installed(bml::SocialRouter* router) { bml::setSocialRouter(router); }
        ~Installed() { bml::setSocialRouter(before); }
    } installed(&router);
    Bml::Social* social = Bml::Social::GetInstance();

    Bml::Social::SetClientSecret(Bml::Social_Service::KakaoTalk, S("k-secret"));
    social->Unregister(Bml::Social_Service::Weibo);
    social->OnActivate(false);
    social->OnActivate(true);
    EXPECT_EQ(router.heard, (std::vector<std::string>{"secret KakaoTalk k-secret", "unregister 2", "inactive", "active"}));

    // The services configured come back as a list of the caller's own.
    Bml::SocialServices* chosen = Bml::SocialServices::New();
    chosen->Add(Bml::Social_Service::Twitter);
    chosen->Add(Bml::Social_Service::Platform);
    social->Configure(chosen);
    // Disposing the caller's list before anything is read back shows that the configured services
    // no longer depend on it; the router copied them in configure.
    chosen->Dispose();
    EXPECT_EQ(social->GetNumOfServices(), 2);
    Bml::SocialServices* services = social->GetServices();
    // The list returned belongs to the caller, who must dispose it. Contrast this with lists
    // handed to callbacks, which are only lent.
    EXPECT_TRUE(services->swigCMemOwn);
    ASSERT_EQ(services->get_Count(), 2);
    EXPECT_EQ(services->get_Item(0), Bml::Social_Service::Twitter);
    EXPECT_EQ(services->get_Item(1), Bml::Social_Service::Platform);
    services->Dispose();

    // A link with and without its source application: the data record and the answer pass through.
    router.heard.clear();
    Bml::Social_AppLinkData* data = Bml::Social_AppLinkData::New();
    EXPECT_TRUE(social->OnOpenUrl(S("app://mine"), data, S("mail")));
    // The addresses are compared, so this shows that the caller's own record reaches the services
    // and not a copy. Whatever a service writes into it is then visible to the caller.
    EXPECT_EQ(router.seenData, Bml::Social_AppLinkData::getCPtr(data));
    EXPECT_FALSE(social->OnOpenUrl(S("app://other"), data));
    EXPECT_TRUE(social->OnOpenUrl(S("app://mine"), nullptr));
    // The two calls before left the record's address in seenData, so null here can only come from
    // the third call.
    EXPECT_EQ(router.seenData, nullptr) << "no data record is no failure";
    EXPECT_EQ(router.heard, (std::vector<std::string>{"open app://mine from 'mail'", "open app://other from ''",
                                                      "open app://mine from ''"}));
    data->Dispose();

    // The network parameters are kept by the service; what is read is a copy of them.
    Bml::StringDict* given = Bml::StringDict::New();
    given->Add(S("appId"), S("424242"));
    social->SetSocialNetworkParameters(given);
    given->Dispose();
    Bml::StringDict* kept = social->GetSocialNetworkParameters();
    EXPECT_TRUE(kept->swigCMemOwn);
    ASSERT_EQ(kept->get_Count(), 1);
    EXPECT_EQ(Managed::ToUtf8(kept->get_Item(S("appId"))), "424242");
    // Changes the returned copy on purpose. The native map compared below must still hold appId
    // alone; had the dictionary been lent, "extra" would appear there too.
    kept->Add(S("extra"), S("x"));
    kept->Dispose();
    EXPECT_EQ(bml::swigSocialInstance()->getSocialNetworkParameters(),
              (bml::Social::SocialNetworkParameters{{"appId", "424242"}}));
    // The shared instance outlives this test, so an empty map replaces the one set above.
    // Otherwise later tests in the same process would find appId in it.
    social->SetSocialNetworkParameters(Bml::StringDict::New());
    social->Dispose();
}

TEST_F(SocialValues, ACopiedResultIsAnOwningWrapperEvenAfterAFailure)
{
    // The entry point answers zero after the failure it reports; the member makes no test of the
    // address and leaves the failure to the next member that tests.
    SocialWithoutParameters failing;
    // Wrapped without ownership, because the native object is a local of this test and is
    // destroyed with it.
    Bml::Social* social = Bml::Social::Wrap(&failing, false);
    // The getter throws inside the entry point, which records the failure as pending and returns
    // zero. The member wraps that zero as if it were a result, so the caller gets a non-null
    // wrapper with a null address inside.
    Bml::StringDict* parameters = social->GetSocialNetworkParameters();
    ASSERT_NE(parameters, nullptr);
    EXPECT_EQ(Bml::StringDict::getCPtr(parameters), nullptr);
    EXPECT_TRUE(parameters->swigCMemOwn);
    parameters->Dispose(); // over zero: nothing to delete
    // Reaching this line shows that neither making the wrapper nor disposing it raised the
    // failure. It is collected here so that it does not surface in an unrelated member later.
    EXPECT_NE(Describe(Raised([] { Bml::SWIGPendingException::ThrowIfPending(); })).find("no parameters"),
              std::string::npos);
    social->Dispose();
}

TEST_F(SocialValues, TheNativeFieldNamesReachTheFieldsOfTheManagedOnes)
{
    Bml::Social_Response* response = Bml::Social_Response::New();
    void* record = Bml::Social_Response::getCPtr(response);
    // The native name is result and the managed one Code. Writing through one name and reading
    // through the other, once in each direction, shows that both reach the same field: 2 arrives
    // as Error, and Success comes back as 1.
    Bml::BmlPINVOKE::Social_Response_result_set(record, 2);
    EXPECT_EQ(response->get_Code(), Bml::Social_Response_ResultCode::Error);
    response->set_Code(Bml::Social_Response_ResultCode::Success);
    EXPECT_EQ(Bml::BmlPINVOKE::Social_Response_result_get(record), 1);
    response->Dispose();

    Bml::Social_SharingRequest* sharing = Bml::Social_SharingRequest::New();
    void* request = Bml::Social_SharingRequest::getCPtr(sharing);
    Bml::BmlPINVOKE::Social_SharingRequest_imageUrl_set(request, S("https://img.example/a.png"));
    // The native names are singular, twitterMention and weiboMention, while the managed ones are
    // plural. One is written natively and the other through the property, so each direction is
    // covered.
    Bml::BmlPINVOKE::Social_SharingRequest_twitterMention_set(request, S("@t"));
    sharing->set_WeiboMentions(S("@w"));
    EXPECT_EQ(Managed::ToUtf8(sharing->get_ImageUrl()), "https://img.example/a.png");
    EXPECT_EQ(Managed::ToUtf8(sharing->get_TwitterMentions()), "@t");
    EXPECT_EQ(Managed::ToUtf8(Bml::BmlPINVOKE::Social_SharingRequest_weiboMention_get(request)), "@w");
    // A null text is refused under the native name as well and changes nothing.
    Bml::BmlPINVOKE::Social_SharingRequest_imageUrl_set(request, nullptr);
    // The entry point was called directly, without the managed property that would normally test
    // for a failure, so the pending exception has to be thrown by hand.
    EXPECT_EQ(Describe(Raised([] { Bml::SWIGPendingException::ThrowIfPending(); })),
              "System.ArgumentNullException: null string");
    EXPECT_EQ(Managed::ToUtf8(Bml::BmlPINVOKE::Social_SharingRequest_imageUrl_get(request)), "https://img.example/a.png");
    sharing->Dispose();
}

// A record made by a script starts from its declared defaults: numbers 0, texts, lists and maps
// empty, and each derived response with the base fields of a plain one.
TEST_F(SocialValues, NewRecordsStartFromTheirDefaults)
{
    // Puts each text in brackets so that empty ones can be counted: four empty fields give
    // "[][][][]", where a plain join would give the same empty string for any number of them.
    const auto texts = [](std::initializer_list<System::String*> read)
    {
        std::string joined;
        for (System::String* text : read)
            joined += "[" + Managed::ToUtf8(text) + "]";
        return joined;
    };
    // Reads only the fields of the base class, so the same expected text serves every derived
    // response. "0 0 -32767 []" means Canceled, no service, the initial return code and an empty
    // message.
    const auto base = [](Bml::Social_Response* response)
    {
        return std::to_string(static_cast<int32_t>(response->get_Code())) + " " +
               std::to_string(static_cast<int32_t>(response->get_Service())) + " " +
               std::to_string(response->get_SocialNetworkReturnCode()) + " [" +
               Managed::ToUtf8(response->get_SocialNetworkMessage()) + "]";
    };

    Bml::Social_User* user = Bml::Social_User::New();
    EXPECT_EQ(texts({user->get_UserId(), user->get_UserName(), user->get_Name(), user->get_ProfileImageURL()}),
              "[][][][]");
    EXPECT_EQ(user->get_CustomParams()->get_Count(), 0);
    user->Dispose();

    Bml::Social_GetUserProfileResponse* profile = Bml::Social_GetUserProfileResponse::New();
    EXPECT_EQ(base(profile), "0 0 -32767 []");
    EXPECT_EQ(texts({profile->get_User()->get_UserId(), profile->get_AccessToken(), profile->get_AppId()}), "[][][]");
    profile->Dispose();
    Bml::Social_SharingResponse* shared = Bml::Social_SharingResponse::New();
    EXPECT_EQ(base(shared), "0 0 -32767 []");
    EXPECT_EQ(texts({shared->get_SharedPostId()}), "[]");
    shared->Dispose();
    Bml::Social_GetFriendsResponse* friends = Bml::Social_GetFriendsResponse::New();
    EXPECT_EQ(base(friends), "0 0 -32767 []");
    EXPECT_EQ(friends->get_Friends()->get_Count(), 0);
    EXPECT_EQ(texts({friends->get_NextPage()}), "[]");
    friends->Dispose();

    Bml::Social_SharingRequest* sharing = Bml::Social_SharingRequest::New();
    EXPECT_EQ(sharing->get_SharingType(), 0);
    EXPECT_EQ(texts({sharing->get_Title(), sharing->get_Text(), sharing->get_ImageUrl(), sharing->get_Url(),
                     sharing->get_TwitterMentions(), sharing->get_WeiboMentions()}),
              "[][][][][][]");
    sharing->Dispose();
    Bml::Social_GetFriendsRequest* page = Bml::Social_GetFriendsRequest::New();
    EXPECT_EQ(page->get_FriendsType(), 0);
    EXPECT_EQ(texts({page->get_Pagination()}), "[]");
    page->Dispose();
    Bml::Social_AppRequest* request = Bml::Social_AppRequest::New();
    EXPECT_EQ(request->get_InteractionMode(), 0);
    // Counts are not negative, so a sum of 0 means that both the list and the map are empty.
    EXPECT_EQ(request->get_UserIds()->get_Count() + request->get_CustomParams()->get_Count(), 0);
    EXPECT_EQ(texts({request->get_Title(), request->get_Message()}), "[][]");
    request->Dispose();
    Bml::Social_AppInviteRequest* invitation = Bml::Social_AppInviteRequest::New();
    EXPECT_EQ(texts({invitation->get_AppLinkUrl(), invitation->get_PreviewImageUrl()}), "[][]");
    invitation->Dispose();
    Bml::Social_AppLinkData* link = Bml::Social_AppLinkData::New();
    EXPECT_EQ(link->get_SharingType(), 0);
    EXPECT_EQ(texts({link->get_TargetUrl()}), "[]");
    link->Dispose();
}

TEST_F(SocialValues, ResponsesLendTheirRecordsAndHideTheirTokens)
{
    Bml::Social_Response* plain = Bml::Social_Response::New();
    // The initial result is Canceled, value 0, so a response nobody has filled in does not pass
    // for a success.
    EXPECT_EQ(plain->get_Code(), Bml::Social_Response_ResultCode::Canceled);
    EXPECT_EQ(plain->get_Service(), Bml::Social_Service::None);
    EXPECT_EQ(plain->get_SocialNetworkReturnCode(), -32767);
    EXPECT_EQ(Managed::ToUtf8(plain->get_SocialNetworkMessage()), "");
    EXPECT_EQ(Managed::ToUtf8(plain->ToString()), "");
    plain->set_Code(Bml::Social_Response_ResultCode::Error);
    EXPECT_EQ(static_cast<bml::Social::Response*>(Bml::Social_Response::getCPtr(plain))->result, bml::Social::Response::Error);
    plain->Dispose();
    // The second call is deliberate. The first one clears the wrapper's address, so repeating it
    // finds nothing to delete.
    plain->Dispose();
    EXPECT_EQ(Bml::Social_Response::getCPtr(plain), nullptr);

    // The custom parameters are lent: a change shows in the user, and their wrapper owns nothing.
    Bml::Social_User* user = Bml::Social_User::New();
    user->set_UserId(S("u1"));
    // Empty texts still show their labels, but the customParams part is left out altogether while
    // the map is empty; it appears below once an entry exists.
    EXPECT_EQ(Managed::ToUtf8(user->ToString()), "userId: u1, userName: , name: , profileImageURL: ");
    Bml::StringDict* custom = user->get_CustomParams();
    custom->Add(S("k"), S("v"));
    custom->Dispose();
    EXPECT_EQ(Managed::ToUtf8(user->ToString()), "userId: u1, userName: , name: , profileImageURL: , customParams: {\"k\":\"v\"}");
    user->Dispose();

    Bml::Social_SharingRequest* sharing = Bml::Social_SharingRequest::New();
    sharing->set_Title(S("hello"));
    sharing->set_TwitterMentions(S("@t"));
    sharing->set_WeiboMentions(S("@w"));
    EXPECT_EQ(Describe(Raised([&] { sharing->set_Title(nullptr); })), "System.ArgumentNullException: null string");
    EXPECT_EQ(Managed::ToUtf8(sharing->get_Title()), "hello");
    const auto* native = static_cast<bml::Social::SharingRequest*>(Bml::Social_SharingRequest::getCPtr(sharing));
    // Joining the two fields checks both at once and in order: had the setters been crossed, the
    // result would be "@w@t".
    EXPECT_EQ(native->twitterMention + native->weiboMention, "@t@w");
    sharing->Dispose();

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
    // Wrapped without ownership, since profile already owns the record and a second owner would
    // delete it again.
    EXPECT_EQ(Managed::ToUtf8(Bml::Social_Response::Wrap(asBase, false)->ToString()).find("secret-token"),
              std::string::npos);
    EXPECT_EQ(Managed::ToUtf8(profile->get_AccessToken()), "secret-token") << "the field itself is kept";
    EXPECT_EQ(Describe(Raised([&] { profile->set_User(nullptr); })),
              "System.ArgumentNullException: bml::Social::User const & type is null");
    // Setting the user copies every field of the one given; later changes to it stay its own.
    Bml::Social_User* given = Bml::Social_User::New();
    given->set_UserId(S("fb-2"));
    given->set_Name(S("Ann"));
    given->get_CustomParams()->Add(S("k"), S("v"));
    profile->set_User(given);
    given->set_Name(S("changed"));
    given->Dispose();
    // The name is still Ann although the source was renamed and then disposed, and the custom
    // parameters were copied along with the texts.
    EXPECT_EQ(Managed::ToUtf8(profile->get_User()->ToString()),
              "userId: fb-2, userName: , name: Ann, profileImageURL: , customParams: {\"k\":\"v\"}");
    profile->Dispose();

    Bml::Social_SharingResponse* shared = Bml::Social_SharingResponse::New();
    shared->set_SharedPostId(S("post-7"));
    shared->set_SocialNetworkMessage(S("not shown"));
    EXPECT_EQ(Managed::ToUtf8(shared->ToString()), "sharedPostId: post-7");
    shared->Dispose();

    Bml::Social_GetFriendsResponse* friends = Bml::Social_GetFriendsResponse::New();
    for (const char* id : {"a", "b"})
    {
        Bml::Social_User* user = Bml::Social_User::New();
        user->set_UserId(S(id));
        friends->get_Friends()->Add(user);
        // The list took a copy in Add, so the script's own user can be disposed at once; the text
        // below still shows both ids.
        user->Dispose();
    }
    friends->set_NextPage(S("p2"));
    // Each friend is closed by a brace and a space, which is why a space stands before the full
    // stop that follows the last one.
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
    // The message spells the map type in full, comparator included, because that is how the native
    // parameter is declared.
    EXPECT_EQ(Describe(Raised([&] { request->set_CustomParams(nullptr); })),
              "System.ArgumentNullException: std::map< std::string,std::string,std::less< std::string > > const & type "
              "is null");
    request->Dispose();
}

} // namespace
} // namespace BindingTest
