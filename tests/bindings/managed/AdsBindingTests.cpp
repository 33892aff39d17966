// The ads service through the managed proxy: placements of every frame overload with the
// frames they keep, a name used twice, unknown placements, request parameters for every
// placement or one, refused arguments, the renderer hook and the callback setters of a module
// outside any service. Frames on the wire and the standing callbacks heard from a network's
// reports are in AdsStandInTests.

#include "tests/bindings/managed/BindingFixture.h"

#include "bindings/BmlEntryPoints.h"
#include "bindings/native/ServiceManager.h"
#include "bindings/native/Services.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/platform/uikit/HeadlessAppFixture.h"
#include "tests/support/AdsFields.h"
#include "tests/support/ServiceManagerFields.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using namespace Bml;

namespace BindingTest
{
namespace
{
class AdEvents : public System::Object
{
    ZZ_CLASS(AdEvents, System::Object);

public:
    static inline std::vector<std::string> s_Lines;
    static void OnState(System::String* placement, int32_t state)
    {
        s_Lines.push_back("state " + Managed::ToUtf8(placement) + " " + std::to_string(state));
    }
    ZZ_METHOD(OnState);
    static void OnReward(System::String* placement, int32_t result, System::String* voucher)
    {
        s_Lines.push_back("reward " + Managed::ToUtf8(placement) + " " + std::to_string(result) + " " +
                          Managed::ToUtf8(voucher));
    }
    ZZ_METHOD(OnReward);
    static void OnSize(System::String* placement, int32_t width, int32_t height)
    {
        s_Lines.push_back("size " + Managed::ToUtf8(placement) + " " + std::to_string(width) + "x" +
                          std::to_string(height));
    }
    ZZ_METHOD(OnSize);
    static bool TakeLink(System::String*, System::String* link) { return Managed::ToUtf8(link) == "talmor://mine"; }
    ZZ_METHOD(TakeLink);
    static bool TakeAnyLink(System::String*, System::String*) { return true; }
    ZZ_METHOD(TakeAnyLink);
    static bool Render(System::String*, System::String*, ByteList* content) { return content->get_Count() == 3; }
    ZZ_METHOD(Render);
};

class AdsBinding : public HeadlessAppTest
{
protected:
    static void SetUpTestSuite()
    {
        EnsureBindingRuntime();
        Managed::RegisterClass<AdEvents>(TestImage());
    }
    void SetUp() override
    {
        // 320 x 568 points at scale 2: 640 x 1136 pixels.
        m_Options.screenWidth = 320.0f;
        m_Options.screenHeight = 568.0f;
        m_Options.screenScale = 2.0f;
        HeadlessAppTest::SetUp();
        AdEvents::s_Lines.clear();
        ServiceManager_Params* params = ServiceManager_Params::New();
        params->set_ServerUrl(S("http://127.0.0.1:1"));
        manager = ServiceManager::New(params);
        services = ServiceManagerFields::Services(static_cast<bml::ServiceManager*>(ServiceManager::getCPtr(manager)));
        ads = manager->GetAds();
        native = static_cast<bml::ServiceAds*>(ServiceAds::getCPtr(ads));
    }
    void TearDown() override
    {
        manager->Dispose();
        delete native;
        for (bml::Service* made : services)
            delete made;
        HeadlessAppTest::TearDown();
        EXPECT_FALSE(SWIGPendingException::get_Pending());
    }
    template <class D> static D* Make(const char* method, int arguments)
    {
        return D::New(nullptr, Managed::FindMethod(Managed::ClassOf<AdEvents>(), method, arguments, 0));
    }
    ServiceManager* manager = nullptr;
    ServiceAds* ads = nullptr;
    bml::ServiceAds* native = nullptr;
    std::vector<bml::Service*> services;
};

TEST_F(AdsBinding, PlacementsOfEveryFrameAndRefusedArguments)
{
    ads->AddPlacement(S("banner"), 0.25f, 0.0f, 0.5f, 0.1f);
    ads->AddPlacement(S("corner"), 0.5f, 0.25f);
    ads->AddPlacement(S("pixels"), 10, 20, 320, 50);
    ads->AddPlacement(S("point"), 7, 9);
    // A name already in use keeps its placement as it was made.
    ads->AddPlacement(S("pixels"), 1, 2, 3, 4);
    ads->AddPlacement(S("banner"), 0.5f, 0.5f, 0.25f, 0.25f);
    for (const char* placement : {"banner", "corner", "pixels", "point"})
        EXPECT_EQ(ads->GetState(S(placement)), Bml::Ads_State::Unavailable) << placement << ": made, no ad yet";
    EXPECT_EQ(ads->GetState(S("nowhere")), Bml::Ads_State::Unavailable);
    // Fractions become whole pixels, x and width of the screen's width, y and height of its
    // height: 113.6 + 0.5 floors to 114. The two-value overloads leave the size 0.
    const std::pair<const char*, std::vector<int>> frames[] = {{"banner", {160, 0, 320, 114}},
                                                                {"corner", {320, 284, 0, 0}},
                                                                {"pixels", {10, 20, 320, 50}},
                                                                {"point", {7, 9, 0, 0}}};
    for (const auto& [placement, frame] : frames)
    {
        const bml::ads::Ad* made = AdsFields::Placement(*native, placement);
        ASSERT_NE(made, nullptr) << placement;
        EXPECT_EQ((std::vector<int>{made->x, made->y, made->width, made->height}), frame) << placement;
    }
    EXPECT_EQ(AdsFields::Placement(*native, "nowhere"), nullptr) << "asking for a state makes no placement";
    EXPECT_FALSE(ads->Show(S("nowhere")));
    EXPECT_EQ(Describe(Raised([&] { ads->AddPlacement(nullptr, 1, 2); })), "System.ArgumentNullException: null string");
    EXPECT_EQ(Describe(Raised([&] { ads->SetCustomParams(nullptr); })),
              "System.ArgumentNullException: std::map< std::string,std::string,std::less< std::string > > const & type "
              "is null");
}

// Parameters for every placement's requests and for one placement's, under both entry points'
// names: the context goes as JSON text under "cs", a placement's own keys with it.
TEST_F(AdsBinding, ParametersReachTheRequestsOfEveryPlacementOrOfOne)
{
    // No placement is added: an added one fetches on a worker, whose first request merges the
    // advertising parameters into the context at a moment of its own.
    bml::ads::Config& config = AdsFields::Configuration(*native);
    const auto context = [&](const char* placement)
    {
        for (const auto& [name, value] : config.getRequestParameters(placement))
        {
            if (name == "cs")
                return value;
        }
        return std::string("<none>");
    };
    const auto has = [&](const char* placement, const char* pair)
    { return context(placement).find(pair) != std::string::npos; };
    const auto dict = [](std::initializer_list<std::pair<const char*, const char*>> entries)
    {
        StringDict* made = StringDict::New();
        for (const auto& [key, value] : entries)
            made->Add(S(key), S(value));
        return made;
    };
    StringDict* everyone = dict({{"age", "9"}});
    StringDict* mine = dict({{"slot", "top"}});
    StringDict* none = dict({});
    StringDict* older = dict({{"age", "10"}, {"tier", "gold"}});
    ads->SetCustomParams(everyone);
    ads->SetPlacementParams(S("banner"), mine);
    EXPECT_TRUE(has("banner", R"("age":"9")") && has("banner", R"("slot":"top")")) << context("banner");
    EXPECT_TRUE(has("corner", R"("age":"9")")) << context("corner");
    EXPECT_FALSE(has("corner", R"("slot")")) << context("corner");
    // The parameters of a placement's ad requests are its requester's, not the configuration's.
    ads->SetPlacementRequestParams(S("corner"), mine);
    EXPECT_FALSE(has("corner", R"("slot")")) << context("corner");
    // An empty map removes a placement's parameters; keys already there keep their values.
    ads->SetPlacementParams(S("banner"), none);
    EXPECT_FALSE(has("banner", R"("slot")")) << context("banner");
    ads->SetCustomParams(older);
    EXPECT_TRUE(has("banner", R"("age":"9")") && has("banner", R"("tier":"gold")")) << context("banner");
    // The native layer's own names reach the same operations.
    auto* module = static_cast<bml::Ads*>(native);
    BmlPINVOKE::Ads_setPlacementParameters(module, S("corner"), StringDict::getCPtr(mine));
    EXPECT_TRUE(has("corner", R"("slot":"top")")) << context("corner");
    BmlPINVOKE::Ads_setPlacementParameters(module, S("corner"), StringDict::getCPtr(none));
    EXPECT_FALSE(has("corner", R"("slot")")) << context("corner");
    StringDict* language = dict({{"lang", "fi"}});
    BmlPINVOKE::Ads_setCustomParameters(module, StringDict::getCPtr(language));
    EXPECT_TRUE(has("corner", R"("lang":"fi")")) << context("corner");
    for (StringDict* made : {everyone, mine, none, older, language})
        made->Dispose();
}

TEST_F(AdsBinding, TheRendererAnswersThroughItsHook)
{
    // A renderer answers through its own hook.
    const std::vector<unsigned char> bytes{1, 2, 3};
    EXPECT_EQ(BmlPINVOKE::ServiceAds_callRendererCallback(native, Bml::detail::NewCallbackHandle(
                                                                      Make<ByteListCallback>("Render", 3)),
                                                          S("p"), S("image/png"), const_cast<std::vector<unsigned char>*>(&bytes)),
              1u);
    EXPECT_EQ(BmlPINVOKE::ServiceAds_callLinkHandlerSwigExplicitServiceAds(native, 0, S("p"), S("talmor://mine")), 0u)
        << "the class's own handler takes nothing";
    // Without content the hook is not called: false, and the vector's text pending.
    EXPECT_FALSE(BmlPINVOKE::ServiceAds_callRendererCallback(
        native, Bml::detail::NewCallbackHandle(Make<ByteListCallback>("Render", 3)), S("p"), S("image/png"), nullptr));
    EXPECT_EQ(Describe(SWIGPendingException::Retrieve()),
              "System.ArgumentNullException: std::vector< unsigned char > const & type is null");
}

// An event with a null detail is refused before the service hears of it; with a detail the
// service reports the unknown placement.
TEST_F(AdsBinding, AnEventWithoutItsDetailReachesNothing)
{
    auto* module = static_cast<bml::Ads*>(native);
    const char* const unknown = "trackEvent() called for an unknown placement";
    LogRecords refused;
    lang::log::addListener(&refused);
    BmlPINVOKE::Ads_trackEvent__SWIG_1(module, S("nowhere"), 2, nullptr);
    lang::log::removeListener(&refused);
    EXPECT_EQ(Describe(SWIGPendingException::Retrieve()), "System.ArgumentNullException: null string");
    EXPECT_FALSE(refused.contains(unknown));
    LogRecords heard;
    lang::log::addListener(&heard);
    BmlPINVOKE::Ads_trackEvent__SWIG_1(module, S("nowhere"), 2, S("detail"));
    lang::log::removeListener(&heard);
    EXPECT_FALSE(SWIGPendingException::get_Pending());
    EXPECT_TRUE(heard.contains(unknown));
}

// The callers' names of the content handler and the action listener: a handler goes with the
// first registration of a name only, an empty name makes no placement, a null name is refused;
// a listener joins the service's list and none adds nothing.
TEST_F(AdsBinding, PlacementHandlersAndStateListenersUnderTheCallersNames)
{
    EXPECT_TRUE(ads->SetPlacementHandler(S("news"), Make<ByteListCallback>("Render", 3)));
    const bml::ads::Ad* made = AdsFields::Placement(*native, "news");
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(static_cast<bool>(made->renderer));
    const std::vector<unsigned char> three{1, 2, 3};
    EXPECT_TRUE(made->renderer("news", "image/png", three));
    EXPECT_FALSE(made->renderer("news", "image/png", {1}));
    ads->SetPlacementHandler(S("news"), Make<ByteListCallback>("Render", 3));
    EXPECT_EQ(AdsFields::Placement(*native, "news"), made) << "the first registration stays";
    EXPECT_FALSE(ads->SetPlacementHandler(S(""), Make<ByteListCallback>("Render", 3)));
    EXPECT_EQ(AdsFields::Placement(*native, ""), nullptr);
    EXPECT_EQ(Describe(Raised([&] { ads->SetPlacementHandler(nullptr, Make<ByteListCallback>("Render", 3)); })),
              "System.ArgumentNullException: null string");

    // One handler reaches the service and answers for the listener set last; none clears it.
    const auto& handlers = AdsFields::Impl(*native).urlHandlers;
    ads->AddStateListener(nullptr);
    EXPECT_TRUE(handlers.empty()) << "no listener yet: nothing to give the service";
    ads->AddStateListener(Make<ServiceAds_OpenLinkCallback>("TakeLink", 2));
    ASSERT_EQ(handlers.size(), 1u);
    EXPECT_TRUE(handlers[0]("news", "talmor://mine"));
    EXPECT_FALSE(handlers[0]("news", "talmor://other"));
    ads->AddStateListener(Make<ServiceAds_OpenLinkCallback>("TakeAnyLink", 2));
    ASSERT_EQ(handlers.size(), 1u);
    EXPECT_TRUE(handlers[0]("news", "talmor://other")) << "the listener set last answers";
    ads->AddStateListener(nullptr);
    EXPECT_FALSE(handlers[0]("news", "talmor://mine")) << "cleared: nobody takes the action";
    ads->AddStateListener(Make<ServiceAds_OpenLinkCallback>("TakeLink", 2));
    EXPECT_EQ(handlers.size(), 1u);
    EXPECT_TRUE(handlers[0]("news", "talmor://mine"));
}

TEST_F(AdsBinding, CallbackSettersLeaveTheirRefusalPending)
{
    // A module outside any service has no hooks to bind: each setter's refusal is left pending
    // for the next call that tests, where a checked member raises it at once.
    bml::Ads plain(static_cast<bml::Identity*>(Identity::getCPtr(manager->GetIdentity())));
    Ads* loose = Ads::Wrap(&plain, false);
    const std::vector<std::pair<const char*, std::function<void()>>> setters = {
        {"state", [&] { loose->SetStateChangedCallback(Make<ServiceAds_StateChangedCallback>("OnState", 2)); }},
        {"size", [&] { loose->SetSizeChangedCallback(Make<ServiceAds_SizeChangedCallback>("OnSize", 3)); }},
        {"link", [&] { loose->AddOpenLinkCallback(Make<ServiceAds_OpenLinkCallback>("TakeLink", 2)); }},
        {"reward", [&] { loose->SetRewardResultCallback(Make<ServiceAds_RewardResultCallback>("OnReward", 3)); }},
    };
    for (const auto& [what, set] : setters)
    {
        EXPECT_EQ(Raised(set), nullptr) << what;
        EXPECT_EQ(Describe(SWIGPendingException::Retrieve()), "System.ArgumentException: bml::Ads is not part of a service")
            << what;
    }
    EXPECT_EQ(Describe(Raised([&] { loose->AddPlacement(S("banner"), Make<ByteListCallback>("Render", 3)); })),
              "System.ArgumentException: bml::Ads is not part of a service")
        << "the renderer overload tests after its call";
    // The listener's own handler is refused the same way, raised at once; a later listener
    // still tries to give the service its handler.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(Describe(Raised([&] { loose->AddStateListener(Make<ServiceAds_OpenLinkCallback>("TakeLink", 2)); })),
                  "System.ArgumentException: bml::Ads is not part of a service")
            << attempt;
    loose->Dispose();
}

} // namespace
} // namespace BindingTest
