// The video channel through the managed binding against the stand-in: the parameter record's
// defaults, an open that fails without a page engine and shows with the stand-in's front end,
// closing, sound requests, new-item counts, openings at a link and the hooks' entry points.

#include "tests/bindings/managed/BindingFixture.h"

#include "Basalt/source/util/JSON.h"
#include "bindings/BmlDirectors.h"
#include "bindings/managed/BindingRuntime.h"
#include "external/Reels/source/channel/Channel.h"
#include "external/Reels/source/channel/ChannelConfig.h"
#include "external/Reels/source/channel/ChannelCore.h"
#include "external/Reels/source/channel/ChannelModel.h"
#include "external/Reels/source/channel/ChannelSettings.h"
#include "platform/foundation/URLSettings.h"
#include "platform/uikit/ScreenPresenter.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/Configuration.h"
#include "tests/platform/uikit/HeadlessAppFixture.h"
#include "tests/source/talmor/identity/IdentityStandIn.h"
#include "tests/support/ChannelFields.h"
#include "tests/support/ChannelFrontPage.h"
#include "tests/support/ChannelTestService.h"
#include "tests/support/ScriptedLauncher.h"

#include <chrono>
#include <string>
#include <vector>

namespace BindingTest
{
namespace
{
class Watched : public System::Object
{
    ZZ_CLASS(Watched, System::Object);

public:
    static inline std::vector<std::string> s_Lines;
    static inline std::vector<std::string> s_Sounds;
    static void OnResult(int32_t result) { s_Lines.push_back("result " + std::to_string(result)); }
    ZZ_METHOD(OnResult);
    static void OnOtherResult(int32_t result) { s_Lines.push_back("other result " + std::to_string(result)); }
    ZZ_METHOD(OnOtherResult);
    static void OnSound(int32_t action, System::String* path, System::String* name)
    {
        s_Sounds.push_back("sound " + std::to_string(action) + " [" + Managed::ToUtf8(path) + "] " +
                           Managed::ToUtf8(name));
    }
    ZZ_METHOD(OnSound);
    static void OnOtherSound(int32_t, System::String*, System::String*) { s_Sounds.push_back("other sound"); }
    ZZ_METHOD(OnOtherSound);
    static void OnCount(int32_t count) { s_Lines.push_back("count " + std::to_string(count)); }
    ZZ_METHOD(OnCount);
};

// A channel class overriding the three hooks, as the binding's director does; each line is
// led by the callback handle it was given.
class HookRecorder : public bml::Channel
{
public:
    using bml::Channel::Channel;
    std::vector<std::string> heard;
    void invokeAudioAction(AudioActionCallback* handle, const AudioAction& action, const std::string& file,
                           const std::string& name) override
    {
        heard.push_back(Led(handle) + "sound " + std::to_string(action.code) + " " + file + " " + name);
    }
    void invokeLoadResult(LoadResultCallback* handle, const LoadResult& result) override
    {
        heard.push_back(Led(handle) + "result " + std::to_string(result.code));
    }
    void invokeScalar(ChannelContentUpdatedHandler* handle, int32_t count) override
    {
        heard.push_back(Led(handle) + "count " + std::to_string(count));
    }

private:
    static std::string Led(const void* handle) { return std::to_string(reinterpret_cast<intptr_t>(handle)) + " "; }
};

// The binding's director, noting each load result that reaches it before it hands it on.
class ResultCounter : public SwigDirector_Channel
{
public:
    using SwigDirector_Channel::SwigDirector_Channel;
    int reached = 0;
    void invokeLoadResult(LoadResultCallback* handle, const LoadResult& result) override
    {
        ++reached;
        SwigDirector_Channel::invokeLoadResult(handle, result);
    }
};

class ChannelBinding : public IdentityStandInTest
{
protected:
    static void SetUpTestSuite()
    {
        EnsureBindingRuntime();
        Managed::RegisterClass<Watched>(TestImage());
    }
    void SetUp() override
    {
        IdentityStandInTest::SetUp();
        Watched::s_Lines.clear();
        Watched::s_Sounds.clear();
        UIKit::Application::Destroy();
        app = UIKit::Application::Create(options, &delegate);
        ASSERT_NE(app, nullptr);
        UIKit::ScreenPresenter::Default().Reset();
        channelService = std::make_unique<ChannelTestService>(*service);
        opener = std::make_shared<ScriptedURLOpener>();
        opener->schemes = {"http", "https"};
        previousOpener = UIKit::InstallURLOpener(opener);
        Foundation::GetURLSettings().extraCAFile = CloudTestService::AuthorityFile();
        channel::settings::setMakerDomainSuffix(".maker.example/");
        channelService->SetAnswer("/channel/1.2/content/videos", 200, R"({"content":[],"categories":[]})");
        proxyIdentity = Bml::Identity::Wrap(identity.get(), false);
    }
    void TearDown() override
    {
        if (channel != nullptr)
            channel->Dispose();
        Run(20);
        Foundation::GetURLSettings().extraCAFile.clear();
        UIKit::InstallURLOpener(previousOpener);
        channel::settings::setMakerDomainSuffix("");
        front.reset();
        channelService.reset();
        UIKit::ScreenPresenter::Default().Reset();
        UIKit::Application::Destroy();
        EXPECT_FALSE(Bml::SWIGPendingException::get_Pending());
        IdentityStandInTest::TearDown();
    }

    // Pumps the SDK through the managed update, and the run loop the views live on.
    bool Until(const std::function<bool()>& done)
    {
        return PumpUntil([&] {
            Bml::Cloud::Update();
            app->GetMainRunLoop().RunOnce(false);
            return done();
        });
    }
    void Run(int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        Until([end] { return std::chrono::steady_clock::now() >= end; });
    }
    template <class D> static D* Make(const char* method, int arguments)
    {
        return D::New(nullptr, Managed::FindMethod(Managed::ClassOf<Watched>(), method, arguments, 0));
    }
    channel::ChannelCore& Core()
    {
        return *ChannelFields::Core(*static_cast<bml::Channel*>(Bml::Channel::getCPtr(channel)));
    }
    void Load(Bml::Channel_Params* params = nullptr)
    {
        Bml::Channel_Params* record = params != nullptr ? params : Bml::Channel_Params::New();
        channel->Load(record, Make<Bml::Channel_LoadCallback>("OnResult", 1));
        if (params == nullptr)
            record->Dispose();
    }
    bool Heard(size_t n)
    {
        return Until([n] { return Watched::s_Lines.size() >= n; });
    }

    UIKit::HostOptions options{
        .kind = UIKit::HostKind::kHeadless, .screenWidth = 320.0f, .screenHeight = 480.0f, .screenScale = 2.0f};
    RecordingDelegate delegate;
    UIKit::Application* app = nullptr;
    std::unique_ptr<ChannelTestService> channelService;
    std::unique_ptr<ChannelFrontPage> front;
    std::shared_ptr<ScriptedURLOpener> opener;
    std::shared_ptr<UIKit::URLOpener> previousOpener;
    Bml::Identity* proxyIdentity = nullptr;
    Bml::Channel* channel = nullptr;
};

TEST_F(ChannelBinding, ANewParameterRecordHoldsTheDefaults)
{
    Bml::Channel_Params* params = Bml::Channel_Params::New();
    EXPECT_EQ(Managed::ToUtf8(params->get_Locale()), "en_EN");
    EXPECT_EQ(params->get_Width(), 0);
    EXPECT_EQ(params->get_Height(), 0);
    EXPECT_FALSE(params->get_ViewOption());
    EXPECT_EQ(Managed::ToUtf8(params->get_GroupId()), Managed::ToUtf8(Bml::BmlModule::get_DEFAULT_GROUP_ID()));
    EXPECT_EQ(Managed::ToUtf8(params->get_GroupId()), "reelstv");
    for (auto getter : {&Bml::Channel_Params::get_ViewSetting, &Bml::Channel_Params::get_EntryPoint,
                        &Bml::Channel_Params::get_ChannelId, &Bml::Channel_Params::get_VideoId})
        EXPECT_EQ(Managed::ToUtf8((params->*getter)()), "");
    // The fields reach the native record under its own names.
    params->set_ViewSetting(S("compact"));
    params->set_ViewOption(true);
    auto* native = static_cast<bml::Channel::Params*>(Bml::Channel_Params::getCPtr(params));
    EXPECT_EQ(native->referrer, "compact");
    EXPECT_TRUE(native->playerFlag);
    EXPECT_EQ(Describe(Raised([&] { params->set_Locale(nullptr); })), "System.ArgumentNullException: null string");
    EXPECT_EQ(Managed::ToUtf8(params->get_Locale()), "en_EN") << "a refused text leaves the field";
    params->Dispose();
}

TEST_F(ChannelBinding, TheRecordsTextEntryPointsReachTheirFieldsInOrder)
{
    // The entry points' names (text1, text2, text3, channelId, and the managed side's
    // viewSetting, entryPoint, videoId) are not all the SDK's member names; each must still
    // reach the field at its place in the record, and the property over it.
    using Field = std::string bml::Channel::Params::*;
    struct Row
    {
        void (*set)(void*, System::String*);
        System::String* (Bml::Channel_Params::*property)();
        Field field;
    };
    const Row rows[] = {
        {&Bml::BmlPINVOKE::Channel_Params_text1_set, &Bml::Channel_Params::get_ViewSetting, &bml::Channel::Params::referrer},
        {&Bml::BmlPINVOKE::Channel_Params_text2_set, &Bml::Channel_Params::get_EntryPoint, &bml::Channel::Params::entryPoint},
        {&Bml::BmlPINVOKE::Channel_Params_text3_set, &Bml::Channel_Params::get_ChannelId, &bml::Channel::Params::channelId},
        {&Bml::BmlPINVOKE::Channel_Params_channelId_set, &Bml::Channel_Params::get_VideoId, &bml::Channel::Params::videoId},
        {&Bml::BmlPINVOKE::Channel_Params_viewSetting_set, &Bml::Channel_Params::get_ViewSetting, &bml::Channel::Params::referrer},
        {&Bml::BmlPINVOKE::Channel_Params_entryPoint_set, &Bml::Channel_Params::get_EntryPoint, &bml::Channel::Params::entryPoint},
        {&Bml::BmlPINVOKE::Channel_Params_videoId_set, &Bml::Channel_Params::get_VideoId, &bml::Channel::Params::videoId},
    };
    for (const Row& row : rows)
    {
        Bml::Channel_Params* params = Bml::Channel_Params::New();
        void* record = Bml::Channel_Params::getCPtr(params);
        row.set(record, S("v-9"));
        const auto* native = static_cast<const bml::Channel::Params*>(record);
        EXPECT_EQ(native->*row.field, "v-9");
        EXPECT_EQ(Managed::ToUtf8((params->*row.property)()), "v-9");
        // Only that field changed.
        int changed = 0;
        for (Field field : {&bml::Channel::Params::referrer, &bml::Channel::Params::entryPoint,
                            &bml::Channel::Params::channelId, &bml::Channel::Params::videoId})
            changed += native->*field == "v-9" ? 1 : 0;
        EXPECT_EQ(changed, 1);
        params->Dispose();
    }
    for (auto set : {&Bml::BmlPINVOKE::Channel_Params_option_set, &Bml::BmlPINVOKE::Channel_Params_viewOption_set})
    {
        Bml::Channel_Params* params = Bml::Channel_Params::New();
        set(Bml::Channel_Params::getCPtr(params), 7);
        EXPECT_TRUE(static_cast<const bml::Channel::Params*>(Bml::Channel_Params::getCPtr(params))->playerFlag);
        EXPECT_TRUE(params->get_ViewOption());
        params->Dispose();
    }
}

TEST_F(ChannelBinding, EitherConstructorThrowsTheRefusalOfANullIdentity)
{
    for (auto make : {+[] { Bml::Channel::New(nullptr); }, +[] { Bml::Channel::New(nullptr, S("client-7")); }})
        EXPECT_EQ(Describe(Raised(make)), "System.SystemException: ChannelCore: Identity is null.");
}

TEST_F(ChannelBinding, LoadFailsWithoutAPageEngineAndShowsWithTheStandInPage)
{
    channel = Bml::Channel::New(proxyIdentity, S("client-7"));
    EXPECT_FALSE(channel->CloseChannelView()) << "nothing is open";
    channel->CloseView();
    Load();
    ASSERT_TRUE(Heard(1));
    EXPECT_EQ(Watched::s_Lines, std::vector<std::string>{"result 3"});
    channel->Dispose();
    Run(50);

    // With the front end's page in place the view loads and shows.
    Watched::s_Lines.clear();
    front = std::make_unique<ChannelFrontPage>(channelService->FrontUrl());
    channel = Bml::Channel::New(proxyIdentity);
    channel->SetAudioActionCallback(Make<Bml::Channel_AudioActionCallback>("OnOtherSound", 3));
    // The native layer's own name of the same operation replaces it.
    Bml::BmlPINVOKE::Channel_setAudioActionHandler(
        Bml::Channel::getCPtr(channel), Bml::detail::NewCallbackHandle(Make<Bml::Channel_AudioActionCallback>("OnSound", 3)));
    // A view still loading is cancelled by closing it (result 1).
    Load();
    ASSERT_TRUE(Until([this] { return front->Loaded(); }));
    EXPECT_TRUE(channel->IsChannelViewOpen());
    // The callers' name closes it too.
    channel->CloseView();
    EXPECT_FALSE(channel->IsChannelViewOpen());
    ASSERT_TRUE(Heard(1));
    EXPECT_EQ(Watched::s_Lines, std::vector<std::string>{"result 1"});

    Watched::s_Lines.clear();
    Bml::Channel_Params* params = Bml::Channel_Params::New();
    params->set_Height(600);
    Load(params);
    params->Dispose();
    ASSERT_TRUE(Until([this] { return front->Loaded() && channel->IsChannelViewOpen(); }));
    ASSERT_TRUE(front->Ready());
    ASSERT_TRUE(Heard(1));
    EXPECT_EQ(Watched::s_Lines, std::vector<std::string>{"result 0"});
    // A width of 0 with a height of 600 opens the view at the screen's full size (320 x 480 at 2x).
    EXPECT_EQ(Core().getConfig()->getParams().width, 640);
    EXPECT_EQ(Core().getConfig()->getParams().height, 960);

    // The view loads its sounds through the handler installed last, each by file and name.
    ASSERT_FALSE(Watched::s_Sounds.empty());
    EXPECT_EQ(Watched::s_Sounds[0], "sound 0 [reelsdata/audio/channel_toggle_button.mp3] channel_toggle_button");
    for (const std::string& sound : Watched::s_Sounds)
        EXPECT_NE(sound, "other sound");

    // A back-key press reaches the shown view's front end.
    EXPECT_FALSE(front->Sent("onBackKeyUp()"));
    channel->HandleBackKey();
    EXPECT_TRUE(Until([this] { return front->Sent("onBackKeyUp()"); }));

    // A shown view is the user's to close (result 4).
    ASSERT_TRUE(front->Close());
    ASSERT_TRUE(Heard(2));
    EXPECT_EQ(Watched::s_Lines[1], "result 4");
    EXPECT_TRUE(Until([this] { return !channel->IsChannelViewOpen(); }));
    EXPECT_FALSE(channel->CloseChannelView());
}

// A load without a record is refused whole: no view is opened and the result handler of the
// load before it stays the one that hears the outcome.
TEST_F(ChannelBinding, ALoadWithoutARecordOpensNothingAndKeepsTheResultHandler)
{
    front = std::make_unique<ChannelFrontPage>(channelService->FrontUrl());
    channel = Bml::Channel::New(proxyIdentity);
    const std::string refused = "System.ArgumentNullException: bml::Channel::Params const & type is null";
    EXPECT_EQ(Describe(Raised([&] { channel->Load(nullptr, Make<Bml::Channel_LoadCallback>("OnOtherResult", 1)); })),
              refused);
    Run(50);
    EXPECT_FALSE(channel->IsChannelViewOpen());
    EXPECT_FALSE(front->Loaded());
    EXPECT_TRUE(Watched::s_Lines.empty());

    Load();
    ASSERT_TRUE(Until([this] { return front->Loaded(); }));
    EXPECT_EQ(Describe(Raised([&] { channel->Load(nullptr, Make<Bml::Channel_LoadCallback>("OnOtherResult", 1)); })),
              refused);
    EXPECT_TRUE(channel->CloseChannelView());
    ASSERT_TRUE(Heard(1));
    Run(50);
    EXPECT_EQ(Watched::s_Lines, std::vector<std::string>{"result 1"});
}

TEST_F(ChannelBinding, TheHookEntryPointsReachTheOverriddenHooksAndTheirTwinsTheEmptyBodies)
{
    HookRecorder recorder(identity.get());
    void* self = static_cast<bml::Channel*>(&recorder);
    Bml::BmlPINVOKE::Channel_callAudioActionCallback(self, 5, 1, S("f.mp3"), S("tick"));
    Bml::BmlPINVOKE::Channel_callLoadResultCallback(self, 6, 3);
    Bml::BmlPINVOKE::Channel_callContentUpdatedCallback(self, 7, 9);
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"5 sound 1 f.mp3 tick", "6 result 3", "7 count 9"}));
    // The explicit twins run the channel's own bodies, which do nothing.
    recorder.heard.clear();
    Bml::BmlPINVOKE::Channel_callAudioActionCallbackSwigExplicitChannel(self, 5, 1, S("f.mp3"), S("tick"));
    Bml::BmlPINVOKE::Channel_callLoadResultCallbackSwigExplicitChannel(self, 6, 3);
    Bml::BmlPINVOKE::Channel_callContentUpdatedCallbackSwigExplicitChannel(self, 7, 9);
    EXPECT_EQ(recorder.heard, std::vector<std::string>{});
    // The binding's other names of the hooks reach the overrides as well.
    recorder.callLoadResultCallback(nullptr, bml::Channel::LoadResult{2});
    recorder.contentUpdated(nullptr, 4);
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"0 result 2", "0 count 4"}));

    // The result callback the open entry point binds goes to the overridden hook: without a
    // page engine the open fails (3).
    recorder.heard.clear();
    bml::Channel::Params params;
    const intptr_t handle = Bml::detail::NewCallbackHandle(Make<Bml::Channel_LoadCallback>("OnResult", 1));
    Bml::BmlPINVOKE::Channel_openChannelView(self, &params, handle);
    ASSERT_TRUE(Until([&] { return !recorder.heard.empty(); }));
    EXPECT_EQ(recorder.heard, std::vector<std::string>{std::to_string(handle) + " result 3"});
    EXPECT_EQ(Watched::s_Lines, std::vector<std::string>{}) << "the delegate is reached only through the hook";
}

// A result that reaches the director before it is connected is dropped; once connected it
// hands the next one on.
TEST_F(ChannelBinding, ALoadResultBeforeTheDirectorIsConnectedIsDropped)
{
    ResultCounter director(identity.get());
    void* self = static_cast<bml::Channel*>(&director);
    bml::Channel::Params params;
    const intptr_t handle = Bml::detail::NewCallbackHandle(Make<Bml::Channel_LoadCallback>("OnResult", 1));
    Bml::BmlPINVOKE::Channel_openChannelView(self, &params, handle);
    ASSERT_TRUE(Until([&] { return director.reached == 1; }));
    Run(20);
    EXPECT_EQ(Watched::s_Lines, std::vector<std::string>{});

    Bml::Channel* connected = Bml::Channel::Wrap(self, false);
    Bml::BmlPINVOKE::Channel_openChannelView(
        self, &params, Bml::detail::NewCallbackHandle(Make<Bml::Channel_LoadCallback>("OnResult", 1)));
    ASSERT_TRUE(Heard(1));
    EXPECT_EQ(Watched::s_Lines, std::vector<std::string>{"result 3"});
    EXPECT_EQ(director.reached, 2);
    connected->Dispose();
}

TEST_F(ChannelBinding, AChannelDisposedWithItsViewOpenReportsNothingMore)
{
    front = std::make_unique<ChannelFrontPage>(channelService->FrontUrl());
    channel = Bml::Channel::New(proxyIdentity);
    channel->SetAudioActionCallback(Make<Bml::Channel_AudioActionCallback>("OnSound", 3));
    Load();
    ASSERT_TRUE(Until([this] { return front->Loaded() && channel->IsChannelViewOpen(); }));
    ASSERT_TRUE(front->Ready());
    ASSERT_TRUE(Heard(1));
    ASSERT_FALSE(Watched::s_Sounds.empty());
    // The open view unloads its sounds while the channel is destroyed: none of it reaches
    // managed code, nor anything later.
    Watched::s_Sounds.clear();
    Watched::s_Lines.clear();
    channel->Dispose();
    channel = nullptr;
    Run(50);
    EXPECT_EQ(Watched::s_Sounds, std::vector<std::string>{});
    EXPECT_EQ(Watched::s_Lines, std::vector<std::string>{});
}

TEST_F(ChannelBinding, AConfigurationEntryCountsWhenItHasAValue)
{
    channel = Bml::Channel::New(proxyIdentity, S("client-7"));
    bml::Configuration* configuration = Core().getConfig()->getConfiguration();
    util::JSON values;
    values.parse(R"({"channel.enabled":"true","channel.empty":""})");
    configuration->readConfiguration(values);
    // The native layer's operation: no managed member calls it, its stub does.
    const auto has = [&](System::String* key) {
        const bool answer = Bml::BmlPINVOKE::Channel_hasConfigurationEntry(Bml::Channel::getCPtr(channel), key);
        Bml::SWIGPendingException::ThrowIfPending();
        return answer;
    };
    EXPECT_TRUE(has(S("channel.enabled")));
    EXPECT_FALSE(has(S("channel.empty")));
    EXPECT_FALSE(has(S("channel.absent")));
    EXPECT_EQ(Describe(Raised([&] { has(nullptr); })), "System.ArgumentNullException: null string");
}

TEST_F(ChannelBinding, NewItemCountsReachTheManagedHandler)
{
    channel = Bml::Channel::New(proxyIdentity, S("client-7"));
    EXPECT_EQ(channel->GetNewVideoCount(S("")), 0);
    // Never opened: no record, no request.
    EXPECT_EQ(channel->UpdateNewContent(Make<Bml::Channel_ContentUpdatedCallback>("OnCount", 1), S("reelstv")), 0);
    // Opened once, the group has a record.
    front = std::make_unique<ChannelFrontPage>(channelService->FrontUrl());
    Load();
    ASSERT_TRUE(Until([this] { return front->Loaded() && channel->IsChannelViewOpen(); }));
    ASSERT_TRUE(front->Ready());
    ASSERT_TRUE(front->Close());
    ASSERT_TRUE(Until([this] { return !channel->IsChannelViewOpen(); }));
    ASSERT_TRUE(Heard(2));
    Watched::s_Lines.clear();
    channelService->SetAnswer("/channel/1.2/content/videos/new", 200, R"({"newItems":4})");
    ASSERT_TRUE(Core().updateNewContent("reelstv", 1));
    ASSERT_TRUE(Heard(1));
    EXPECT_EQ(Watched::s_Lines, std::vector<std::string>{"count 4"});
    EXPECT_EQ(channel->GetNewVideoCount(S("reelstv")), 4);
    // The handler goes by value: a null one is refused before the group is looked at.
    EXPECT_EQ(Describe(Raised([&] { channel->UpdateNewContent(nullptr, nullptr); })),
              "System.ArgumentNullException: Attempt to dereference null bml::Channel::ChannelContentUpdatedHandler");
    EXPECT_EQ(Describe(Raised([&] { channel->GetNewVideoCount(nullptr); })),
              "System.ArgumentNullException: null string");
    EXPECT_EQ(Describe(Raised([&] { channel->UpdateNewContent(Make<Bml::Channel_ContentUpdatedCallback>("OnCount", 1), nullptr); })),
              "System.ArgumentNullException: null string");
    EXPECT_EQ(Describe(Raised([&] { channel->Load(nullptr, nullptr); })),
              "System.ArgumentNullException: bml::Channel::Params const & type is null");
}

// The managed member for the view's text: the text set last is what the view is made with;
// a null one is refused and leaves it.
TEST_F(ChannelBinding, TheViewTextReachesTheViewAndANullOneLeavesIt)
{
    front = std::make_unique<ChannelFrontPage>(channelService->FrontUrl());
    channel = Bml::Channel::New(proxyIdentity, S("client-7"));
    channel->SetViewText(S("text-3"));
    EXPECT_EQ(Describe(Raised([&] { channel->SetViewText(nullptr); })), "System.ArgumentNullException: null string");
    Load();
    ASSERT_TRUE(Until([this] { return front->Loaded() && channel->IsChannelViewOpen(); }));
    ASSERT_TRUE(front->Ready());
    ASSERT_TRUE(Heard(1));
    EXPECT_TRUE(front->Sent("\"clientId\":\"text-3\""));
    EXPECT_FALSE(front->Sent("client-7"));
}

TEST_F(ChannelBinding, TheTagSetLastReachesTheViewAndANoticeReloadsOnlyAnOpenView)
{
    // The native layer's tag and notice entry points: no managed member calls them.
    front = std::make_unique<ChannelFrontPage>(channelService->FrontUrl());
    channel = Bml::Channel::New(proxyIdentity, S("client-7"));
    void* self = Bml::Channel::getCPtr(channel);
    Bml::BmlPINVOKE::Channel_setTag(self, S("tag-2"));
    Bml::BmlPINVOKE::Channel_setTag(self, nullptr);
    EXPECT_EQ(Describe(Bml::SWIGPendingException::Retrieve()), "System.ArgumentNullException: null string");
    Bml::BmlPINVOKE::Channel_notifyView(self);

    Load();
    ASSERT_TRUE(Until([this] { return front->Loaded() && channel->IsChannelViewOpen(); }));
    ASSERT_TRUE(front->Ready());
    ASSERT_TRUE(Heard(1));
    EXPECT_TRUE(front->Sent("\"clientId\":\"tag-2\"")) << "the tag replaces the one the channel was made with";
    EXPECT_FALSE(front->Sent("client-7"));
    EXPECT_FALSE(front->Sent("reloadData()")) << "the notice before the open reached nothing";
    Bml::BmlPINVOKE::Channel_notifyView(self);
    EXPECT_TRUE(front->Sent("reloadData()"));
}

// The native layer's video openings: each shorter entry point leaves out trailing values, which
// reach the view's settings as empty texts.
TEST_F(ChannelBinding, ShorterVideoOpeningsPassEmptyTextsForWhatTheyLeaveOut)
{
    channelService->SetConfig({{"channel.ruffle.groupId", "kids"}, {"channel.ruffle.enabled", "1"}});
    front = std::make_unique<ChannelFrontPage>(channelService->FrontUrl());
    channel = Bml::Channel::New(proxyIdentity, S("client-7"));
    void* self = Bml::Channel::getCPtr(channel);
    System::String* link = S("https://reels.example//reelstv/group/kids/channel/c4/");
    auto settings = [this]
    {
        const auto& params = Core().getConfig()->getParams();
        return params.locale + "|" + params.referrer + "|" + params.entryPoint;
    };
    Bml::BmlPINVOKE::Channel_openVideo__SWIG_0(self, link, 0, 0, S("de_DE"), S("ref"), S("entry"), 0, S("x"), S(""));
    ASSERT_TRUE(Until([&] { return settings() == "de_DE|ref|entry"; })) << settings();
    const struct
    {
        const char* what;
        std::function<void()> open;
        const char* settings;
    } cases[] = {
        {"link and size only", [&] { Bml::BmlPINVOKE::Channel_openVideo__SWIG_6(self, link, 0, 0); }, "||"},
        {"up to the entry point",
         [&] { Bml::BmlPINVOKE::Channel_openVideo__SWIG_3(self, link, 0, 0, S("fr_FR"), S("r2"), S("e2")); },
         "fr_FR|r2|e2"},
        {"locale only", [&] { Bml::BmlPINVOKE::Channel_openVideo__SWIG_5(self, link, 0, 0, S("it_IT")); }, "it_IT||"},
    };
    for (const auto& c : cases)
    {
        c.open();
        EXPECT_TRUE(Until([&] { return settings() == c.settings; })) << c.what << ": " << settings();
    }
    EXPECT_FALSE(Bml::SWIGPendingException::get_Pending());
    Bml::BmlPINVOKE::Channel_openVideo__SWIG_6(self, nullptr, 0, 0);
    EXPECT_EQ(Describe(Bml::SWIGPendingException::Retrieve()), "System.ArgumentNullException: null string");
}

TEST_F(ChannelBinding, ALinkNamingAGroupOpensThatGroupAndChannel)
{
    // Two more groups the channel may open.
    channelService->SetConfig({{"channel.ruffle.groupId", "kids"}, {"channel.ruffle.enabled", "1"},
                               {"channel.gvc.groupId", "sports"}, {"channel.gvc.enabled", "1"}});
    front = std::make_unique<ChannelFrontPage>(channelService->FrontUrl());
    channel = Bml::Channel::New(proxyIdentity, S("client-7"));
    channel->OpenLink(S("https://reels.example//reelstv/group/kids/channel/c4/"), 0, 0, S("en_EN"), S(""),
                      S("deeplink"), false, S("never used"));
    // The front end is loaded for the group the link names.
    ASSERT_TRUE(Until([this] { return front->Loaded(); }));
    EXPECT_NE(front->Page()->URL().find("groupId=kids"), std::string::npos) << front->Page()->URL();
    channel->HandleBackKey();

    // The channel's link handler takes only its own links and opens the group they name. The
    // list is the SDK's; scripts get it wrapped, not owned.
    std::vector<bml::Channel::DeepLinkHandler> list;
    Bml::Channel_LinkHandlers* handlers = Bml::Channel_LinkHandlers::Wrap(&list, false);
    channel->AddLinkHandler(handlers);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FALSE(list[0]("ads", "https://example.com/other"));
    EXPECT_TRUE(list[0]("ads", "OpenReels/sports/c2/v5"));
    // The link's video is asked for in its group, the gaming one.
    EXPECT_TRUE(Until([this] {
        for (const ChannelCall& call : channelService->Calls())
            if (call.path == "gaming/videos/v5")
                return true;
        return false;
    }));
    // The native layer's own name of the operation adds the same handler.
    std::vector<bml::Channel::DeepLinkHandler> registered;
    Bml::BmlPINVOKE::Channel_registerUrlHandler(Bml::Channel::getCPtr(channel), &registered);
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_FALSE(registered[0]("ads", "https://example.com/other"));
    EXPECT_TRUE(registered[0]("ads", "OpenReels/sports/c2/v6"));
    EXPECT_TRUE(Until([this] {
        for (const ChannelCall& call : channelService->Calls())
            if (call.path == "gaming/videos/v6")
                return true;
        return false;
    }));
    EXPECT_EQ(Describe(Raised([&] { channel->AddLinkHandler(nullptr); })),
              "System.ArgumentNullException: std::vector< bml::Channel::DeepLinkHandler > & type is null");
    handlers->Dispose();
    EXPECT_EQ(Describe(Raised([&] { channel->OpenLink(nullptr, 0, 0); })), "System.ArgumentNullException: null string");
}

} // namespace
} // namespace BindingTest
