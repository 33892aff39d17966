#pragma once
// The ads service against the stand-in: a device identity, the stand-in's ads service, a
// recording log and a pump of the SDK's events with a virtual clock for timers and the
// device clock the service reads; and the game's screen for the views ads put up.

#include "source/talmor/ads/Ads.h"
#include "source/talmor/ads/AdsPlatform.h"
#include "source/talmor/ads/Config.h"

#include "Basalt/source/io/File.h"
#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/Thread.h"
#include "Basalt/source/pf/Clock.h"
#include "Basalt/source/util/JSON.h"
#include "Basalt/source/util/RegistryAccessor.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/URLOpener.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "tests/source/talmor/ads/AdsIdentity.h"
#include "tests/source/talmor/core/CloudStandIn.h"
#include "tests/support/AdsTestService.h"
#include "tests/support/MainLoopFrames.h"
#include "tests/support/ScriptedLauncher.h"
#include "tests/support/TestEnvironment.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The game's screen on a headless application: a 480 x 320 key window whose root view
// controller has a view, as the ads find it. Play runs the main loop over a span of its clock.
struct AdsGameScreen
{
    AdsGameScreen()
    {
        UIKit::HostOptions options{.kind = UIKit::HostKind::kHeadless};
        options.screenWidth = 480.0f;
        options.screenHeight = 320.0f;
        app = UIKit::Application::Create(options, nullptr);
        window = std::make_unique<UIKit::Window>();
        rootView = std::make_unique<UIKit::View>(window->GetBounds());
        root = std::make_unique<UIKit::ViewController>();
        root->SetView(rootView.get());
        window->SetRootViewController(root.get());
        window->MakeKeyAndVisible();
    }
    ~AdsGameScreen()
    {
        window->SetRootViewController(nullptr);
        root.reset();
        rootView.reset();
        window.reset();
        UIKit::Application::Destroy();
    }
    void Play(double seconds) { RunMainLoopFrames(app, seconds); }
    UIKit::Application* app = nullptr;
    std::unique_ptr<UIKit::Window> window;
    std::unique_ptr<UIKit::View> rootView;
    std::unique_ptr<UIKit::ViewController> root;
};

// The process-wide install tracker and the conversion ping run on threads of their own that
// outlive the service that started them. A test that does not look at them stores a fresh
// empty list and a sent ping first, so neither thread starts: one still running when the
// fixture drops the identity and the scratch folders would use both after they are gone.
inline void StoreSettledAdsWorkers(bool conversion)
{
    util::RegistryAccessor registry;
    util::JSON list;
    list.parse(R"({"gameCount":0,"ttl":24,"ts":)" + std::to_string(static_cast<long long>(std::time(nullptr))) + "}");
    util::JSON& ads = util::RegistryAccessor::getRoot()["ads"];
    ads["installTracker"] = list;
    if (conversion)
        ads["conversionTracked"] = true;
}

struct AdsLog : lang::log::Listener
{
    void onLog(const lang::log::Record& record) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(record.tag + ": " + record.message);
    }
    size_t Count(const std::string& fragment)
    {
        std::lock_guard<std::mutex> lock(mutex);
        size_t count = 0;
        for (const std::string& line : lines)
            count += line.find(fragment) != std::string::npos ? 1 : 0;
        return count;
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

class AdsServiceFixture : public CloudStandInTest
{
protected:
    void SetUp() override
    {
        UseScratchFolders();
        CloudStandInTest::SetUp();
        savedCache = io::getCachePath();
        io::setCachePath(MakeTestTempDir("ads-service-cache"));
        pf::ClockSources clock;
        clock.monotonicMillis = [this] { return nowMillis.load(); };
        pf::setClockSources(clock);
        opener = std::make_shared<ScriptedURLOpener>();
        // The schemes the system opens here.
        opener->schemes = {"http", "https", "myapp", "tel"};
        previousOpener = UIKit::InstallURLOpener(opener);
        stand = std::make_unique<AdsTestService>(*service);
        identity = MakeStandInIdentity(service->BaseAddress(), kClientId, kSecret);
        StoreSettledAdsWorkers(true);
        MakeService();
    }
    // A new service (the configuration reads the screen when the service is made).
    void MakeService()
    {
        ads.reset();
        ads = std::make_unique<bml::Ads>(identity.get());
        ads->setStateCallback([this](const std::string& placement, bml::Ads::State state)
                              { states.push_back(placement + ":" + std::to_string(state)); });
        ads->setRewardCallback(
            [this](const std::string& placement, bml::Ads::RewardResult result, const std::string& voucher)
            { rewards.push_back(placement + ":" + std::to_string(result) + ":" + voucher); });
    }
    void TearDown() override
    {
        ads.reset();
        UIKit::InstallURLOpener(previousOpener);
        pf::setClockSources({});
        identity.reset();
        stand.reset();
        io::setCachePath(savedCache);
        CloudStandInTest::TearDown();
        ClearScratchFolders();
    }

    // Pumps the SDK's events until done, in real time (worker jobs and posted results).
    bool Pump(const std::function<bool()>& done, int timeoutMs = 10000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end)
        {
            lang::event::process(0.0f);
            if (done())
                return true;
            lang::Thread::sleep(5);
        }
        return false;
    }
    // Moves both clocks on: the service's and the timers'.
    void Advance(int seconds)
    {
        nowMillis += static_cast<int64_t>(seconds) * 1000;
        lang::event::process(static_cast<float>(seconds));
    }
    // An outside tracking URL on the stand-in; Tracked() lists the ones requested, in order.
    std::string TrackingUrl(const std::string& name)
    {
        stand->ServeMedia("t-" + name, "text/plain", "");
        return stand->MediaUrl("t-" + name);
    }
    std::vector<std::string> Tracked() const
    {
        std::vector<std::string> names;
        for (const std::string& media : stand->MediaRequests())
            if (media.rfind("t-", 0) == 0)
                names.push_back(media.substr(2));
        return names;
    }
    size_t Calls(const std::string& path) const { return stand->Calls(path).size(); }
    size_t CallsFor(const std::string& path, const std::string& placement) const
    {
        size_t count = 0;
        for (const AdsCall& call : stand->Calls(path))
            count += call.Field("ctx") == placement ? 1 : 0;
        return count;
    }
    std::string savedCache;
    std::shared_ptr<ScriptedURLOpener> opener;
    std::shared_ptr<UIKit::URLOpener> previousOpener;
    std::unique_ptr<AdsTestService> stand;
    std::unique_ptr<bml::Identity> identity;
    std::unique_ptr<bml::Ads> ads;
    std::atomic<int64_t> nowMillis{1000000};
    std::vector<std::string> states;
    std::vector<std::string> rewards;
};
