// Routing 1,000 requests through the social manager's queue (one entry each, with its
// time-out guard) against handing the same requests to the service directly.

#include "source/talmor/social/SocialServiceManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{

// Each iteration runs two loops of kCount calls: one through the manager, then one on the service
// object the manager made. EchoService answers inside startRequest, so the gap between the loops
// is the manager's own cost per request. The service class must be registered before configure
// makes it, and configure must run before the lookup by name. Both loops add to one answer count,
// which keeps the callbacks' work observable.
constexpr int kCount = 1000;

// Answers every request at once.
class EchoService : public bml::BaseSocialService
{
public:
    bool onOpenUrl(const std::string&, bml::Social::AppLinkData*, const std::string&) override { return false; }
    void onActivate(bool) override {}
    bool isLoggedIn() override { return true; }
    void loginWithParams(const Parameters&, const LoginHandler&) override {}
    void logout() override {}
    void unregister() override {}
    bool supportMultipleAccounts() override { return false; }
    bool isAccountAvailable() override { return true; }
    void accessAccountWithCompletionHandler(const AccountsHandler&) override {}
    // The handler runs on the caller's stack before this returns, with a response that carries
    // just the service name. The request itself is never read, so its type makes no difference to
    // the timing.
    void startRequest(const std::shared_ptr<bml::SocialServiceRequest>&, const ResponseHandler& handler) override
    {
        bml::SocialServiceResponse response;
        response.serviceName = "Facebook";
        handler(response);
    }
    std::string serviceName() const override { return "Facebook"; }
    std::string displayName() const override { return "Facebook"; }
    std::optional<std::string> preferredAccount() const override { return std::nullopt; }
    void setPreferredAccount(const std::optional<std::string>&) override {}
    std::vector<std::string> cachedAccounts() const override { return {}; }
    std::optional<UIKit::Color> brandColor() const override { return std::nullopt; }
};

void ManagerQueueAgainstDirectCall(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    bml::SocialServiceClass echo;
    echo.serviceName = [] { return std::string("Facebook"); };
    echo.create = [] { return std::unique_ptr<bml::BaseSocialService>(new EchoService()); };
    bml::SocialServiceManager::registerServiceClass("FacebookService", echo);
    bml::SocialServiceManager& manager = bml::SocialServiceManager::sharedInstance();
    // The manager keeps the service for the process's life; a repeated run finds it made.
    const std::vector<bml::Social::Service> services{bml::Social::Facebook};
    manager.configure(&services);
    // The lookup goes by the service's name, "Facebook", not by the registration key
    // "FacebookService".
    bml::BaseSocialService& service = *manager.socialServiceForName("Facebook");
    const auto request = std::make_shared<bml::SocialGetUserProfileRequest>();
    const std::vector<std::string> names{"Facebook"};

    double queued = 0;
    double direct = 0;
    for (auto _ : state)
    {
        // Both loops' lambdas hold this by reference, so each answer has to arrive before the
        // iteration's scope ends.
        size_t answers = 0;
        const auto start = Clock::now();
        for (int i = 0; i < kCount; ++i)
            manager.startRequest(request, names, [&](const std::vector<bml::SocialServiceResponse>& r) { answers += r.size(); });
        const auto middle = Clock::now();
        for (int i = 0; i < kCount; ++i)
            service.startRequest(request, [&](const bml::SocialServiceResponse&) { ++answers; });
        const auto end = Clock::now();
        benchmark::DoNotOptimize(answers);
        queued += std::chrono::duration<double>(middle - start).count();
        direct += std::chrono::duration<double>(end - middle).count();
        // With UseManualTime the reported time is the manager's loop alone; the direct loop shows
        // up only in the ratio. Totals of 3 ms queued and 1 ms direct give 3.
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    state.counters["ratio"] = direct > 0 ? queued / direct : 0;
}

BENCHMARK(ManagerQueueAgainstDirectCall)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
