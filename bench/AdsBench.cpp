// The ads service against the stand-in, each against fetching the same bytes alone: a
// placement from load to Ready (with the main thread's share of the time), a 100 KB VAST
// document fetched and parsed, and a 5-deep wrapper chain resolved.

#include "Basalt/source/io/File.h"
#include "Basalt/source/lang/Thread.h"
#include "bench/support/BenchSupport.h"
#include "platform/foundation/SyncRequest.h"
#include "source/talmor/ads/Ads.h"
#include "source/talmor/ads/VideoView.h"
#include "source/talmor/ads/detail/VastWrappers.h"
#include "Runtime/Platform/PlatformFolders.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/identity/Identity.h"
#include "tests/support/AdsTestService.h"
#include "tests/support/CloudTestService.h"
#include "tests/support/ScriptedAdNetwork.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

// The environment the three benchmarks share. The service is declared ahead of the ads object
// built on it, and the two pointers stay empty until the constructor body has set the process-wide
// paths and the trusted authorities.
struct StandIn
{
    CloudTestService service;
    ScriptedAdNetwork network{"Bench"};
    std::unique_ptr<AdsTestService> ads;
    std::unique_ptr<bml::Identity> identity;

    StandIn()
    {
        // The identity prepares the framework's folders on first use; ours come after.
        SetDocumentsPathOverride(std::filesystem::temp_directory_path().string());
        SetCachesPathOverride(std::filesystem::temp_directory_path().string());
        bml::Cloud::initialize("", "");
        io::setAppDataPath(std::filesystem::temp_directory_path().string());
        // The synchronous requests made here go to the test service, so its authority file is
        // registered before the first of them.
        Foundation::SetSyncTrustedAuthorities(CloudTestService::AuthorityFile());
        service.SetDeviceClient("bench-client", "bench-secret");
        ads = std::make_unique<AdsTestService>(service);
        // An outside network's ad, ready on the next event pass after the view loads it.
        ads->SetAnswer("ad", 200, NetworkAd("Bench", "zone", "banner", "", R"(,"adId":"a")"));
        identity = std::make_unique<bml::Identity>(
            bml::Identity::Params{service.BaseAddress(), "bench-client", "1", "bench-secret", "", "", "", ""});
        // The token is asked for during set-up, ahead of the timed loops.
        identity->getIdentityLevel1()->acquireAccessToken(0);
    }
};

// Built by whichever benchmark calls first, then reused, so set-up runs once and stays out of the
// measured loops. The object is deliberately not deleted, which means no destructor of the service
// or the identity runs at process exit.
StandIn& Shared()
{
    static StandIn* standIn = new StandIn();
    return *standIn;
}

// The baseline of both VAST benchmarks. It hands the body back so that callers can pass it to
// DoNotOptimize and the fetch counts as used work.
std::string BareGet(const std::string& url)
{
    Foundation::SyncRequest request;
    request.url = url;
    Foundation::SyncResponse response;
    Foundation::PerformSyncRequest(request, response);
    return response.body;
}

// Each iteration times two stretches in turn: t0 to t1 is the load until Ready, t1 to t2 a single
// POST to the ad address. The time the library prints covers both, so the comparison has to be
// read from the ratio counter.
void BM_LoadToReadyAgainstBarePost(benchmark::State& state)
{
    StandIn& standIn = Shared();
    bml::Ads ads(standIn.identity.get());
    using Clock = std::chrono::steady_clock;
    double engine = 0.0;
    double baseline = 0.0;
    double mainThread = 0.0;
    int placement = 0;
    const std::string adUrl = standIn.service.Server().Url("/ads/1.0/ad");
    for (auto _ : state)
    {
        // A fresh name for each iteration, p0 to p49, so the wait below cannot be satisfied by a
        // placement that an earlier iteration left Ready.
        const std::string name = "p" + std::to_string(placement++);
        const auto t0 = Clock::now();
        ads.load(name);
        mainThread += std::chrono::duration<double>(Clock::now() - t0).count();
        // The load moves forward through event passes run on this thread, so the loop must pump
        // them rather than just wait. Only load() and the passes add to mainThread; the sleeps and
        // the state queries count towards the engine time alone.
        while (ads.getState(name) != bml::ads::Ready)
        {
            const auto p0 = Clock::now();
            lang::event::process(0.0f);
            mainThread += std::chrono::duration<double>(Clock::now() - p0).count();
            // Asked again after the pass so that no sleep is added to the measured time once the
            // placement is Ready.
            if (ads.getState(name) != bml::ads::Ready)
                lang::Thread::sleep(0);
        }
        const auto t1 = Clock::now();
        Foundation::SyncRequest request;
        request.url = adUrl;
        request.method = "POST";
        request.sendBody = true;
        request.body = "ctx=" + name;
        Foundation::SyncResponse response;
        Foundation::PerformSyncRequest(request, response);
        const auto t2 = Clock::now();
        engine += std::chrono::duration<double>(t1 - t0).count();
        baseline += std::chrono::duration<double>(t2 - t1).count();
    }
    SetRatioCounter(state, engine, baseline);
    // If load() and the passes took 3 ms of the 12 ms until Ready, the share is 0.25. Without any
    // engine time it is 0 instead of a division by zero.
    state.counters["main_thread_share"] = engine > 0.0 ? mainThread / engine : 0.0;
}
// Every iteration adds a placement to the same Ads object, and the fixed count limits them to 50.
BENCHMARK(BM_LoadToReadyAgainstBarePost)->Unit(benchmark::kMillisecond)->Iterations(50);

// Elements of 98 to 101 bytes are added until the tracking part alone reaches 102400 bytes, which
// takes 1025 of them; the surrounding document comes on top. The addresses sit in CDATA because a
// bare & would not be well-formed XML.
std::string LargeInline()
{
    std::string tracking;
    for (int i = 0; tracking.size() < 100 * 1024; ++i)
        tracking += "<Tracking event=\"progress\"><![CDATA[https://t.example/p?i=" + std::to_string(i) +
                    "&session=abcdefghijklmnop]]></Tracking>";
    return "<VAST version=\"2.0\"><Ad><InLine><Impression>https://t.example/i</Impression><Creatives><Creative>"
           "<Linear><TrackingEvents>" +
           tracking +
           "</TrackingEvents><MediaFiles><MediaFile delivery=\"progressive\" type=\"video/mp4\">"
           "https://media.example/v.mp4</MediaFile></MediaFiles></Linear></Creative></Creatives></InLine></Ad></VAST>";
}

// The address is inserted without escaping, so next must not contain characters such as & or <.
std::string Wrapper(const std::string& next)
{
    return "<VAST version=\"2.0\"><Ad><Wrapper><Impression>https://t.example/w</Impression><VASTAdTagURI>" + next +
           "</VASTAdTagURI></Wrapper></Ad></VAST>";
}

// The outer wrapper is passed in as text, so large.xml is the one document both sides have to
// fetch. What the ratio shows above 1 is mainly the parsing.
void BM_LargeVastFetchedAndParsedAgainstFetch(benchmark::State& state)
{
    StandIn& standIn = Shared();
    standIn.ads->ServeMedia("large.xml", "text/xml", LargeInline());
    const std::string url = standIn.ads->MediaUrl("large.xml");
    const std::string wrapper = Wrapper(url);
    TimeSideBySide(
        state, [&] { benchmark::DoNotOptimize(bml::ads::detail::resolveVast(wrapper)); },
        [&] { benchmark::DoNotOptimize(BareGet(url)); });
    // LargeInline() gives the same text on every call, so this second build has the size of the
    // document served.
    state.counters["document_bytes"] = static_cast<double>(LargeInline().size());
}
BENCHMARK(BM_LargeVastFetchedAndParsedAgainstFetch)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_FiveDeepChainAgainstFetches(benchmark::State& state)
{
    StandIn& standIn = Shared();
    standIn.ads->ServeMedia("leaf.xml", "text/xml",
                            "<VAST><Ad><InLine><Creatives><Creative><Linear><MediaFiles>"
                            "<MediaFile type=\"video/mp4\">https://m.example/v.mp4</MediaFile>"
                            "</MediaFiles></Linear></Creative></Creatives></InLine></Ad></VAST>");
    std::vector<std::string> urls = {standIn.ads->MediaUrl("leaf.xml")};
    // Each wrapper points at the document added just before it: chain1 at the leaf, chain2 at
    // chain1, up to chain4. With the top wrapper, which is passed as text, that makes five
    // wrappers and five documents to fetch.
    for (int i = 1; i <= 4; ++i)
    {
        const std::string name = "chain" + std::to_string(i) + ".xml";
        standIn.ads->ServeMedia(name, "text/xml", Wrapper(urls.back()));
        urls.push_back(standIn.ads->MediaUrl(name));
    }
    const std::string top = Wrapper(urls.back());
    TimeSideBySide(
        state, [&] { benchmark::DoNotOptimize(bml::ads::detail::resolveVast(top)); },
        [&]
        {
            // Fetches the same five documents one after another, from the leaf up to chain4. The
            // chain is resolved in the opposite order, but the number of requests and the bytes
            // are equal.
            for (const std::string& url : urls)
                benchmark::DoNotOptimize(BareGet(url));
        });
}
BENCHMARK(BM_FiveDeepChainAgainstFetches)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
