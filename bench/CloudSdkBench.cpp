// The cloud client's round trip to the stand-in (token headers, request building, status
// check) against the bare platform request to the same address, serial and 10 at once; and
// the frame pump running 0, 100 and 10,000 posted callbacks against calling them directly.

#include "Basalt/source/io/File.h"
#include "platform/foundation/SyncRequest.h"
#include "source/talmor/core/Callbacks.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/DeviceIdentity.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/ServiceRequest.h"
#include "tests/support/CloudTestService.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{

// The test service, a device identity logged in to it, and the address the bare requests use. The
// service is declared first because the identity is built from its address.
struct StandIn
{
    CloudTestService service;
    lang::Ptr<bml::TalmorDeviceIdentity> device;
    std::string bareUrl;

    // The order matters: the data path is set before the identity is created, and the service is
    // told the client name and secret before the identity, built with the same pair, asks for a
    // token.
    StandIn()
    {
        // The device identity keeps its installation id in the registry: not in the tree.
        io::setAppDataPath(std::filesystem::temp_directory_path().string());
        Foundation::SetSyncTrustedAuthorities(CloudTestService::AuthorityFile());
        service.SetDeviceClient("bench-client", "bench-secret");
        device = new bml::TalmorDeviceIdentity(service.BaseAddress(), "bench-client", "1", "bench-secret", "", "",
                                               "", "");
        // The token is acquired once during setup, so this login is not part of a timed round
        // trip.
        device->acquireAccessToken(0);
        bareUrl = service.BaseAddress() + "/svc/1.0/ping";
    }
};

// Created on the first call and kept until the process ends; it is never deleted, so its
// destructor does not run at exit.
StandIn& Shared()
{
    static StandIn* standIn = new StandIn();
    return *standIn;
}

// Even a count of 1 runs on a new thread, so the cost of starting and joining threads is in both
// the SDK time and the baseline time.
void RunParallel(int count, const std::function<void()>& call)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back(call);
    for (std::thread& thread : threads)
        thread.join();
}

double SecondsOf(const std::function<void()>& call)
{
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Iteration time is the SDK path; counter ratio = SDK time / baseline time.
void CloudClientRoundTrip(benchmark::State& state)
{
    StandIn& standIn = Shared();
    const int parallel = static_cast<int>(state.range(0));
    const std::string token = standIn.device->getAccessToken();
    // Runs on up to 10 threads at once. Each call makes its own client, request and response; the
    // threads share only the device identity.
    auto sdkCall = [&] {
        const net::HttpResponse response =
            bml::HttpCloudClient().get(standIn.device.get(), bml::ServiceRequest("svc", "1.0", "ping"));
        benchmark::DoNotOptimize(response.body.data());
    };
    auto bareCall = [&] {
        Foundation::SyncRequest request;
        request.url = standIn.bareUrl;
        // The token was read before the loop, so the bare request spends no time fetching it.
        request.headerLines = {"X-Access-Token: " + token, "Talmor-Sgs: 7"};
        Foundation::SyncResponse response;
        Foundation::PerformSyncRequest(request, response);
        benchmark::DoNotOptimize(response.body.data());
    };
    double sdk = 0, bare = 0;
    for (auto _ : state)
    {
        // This is the wall time of the whole batch: with an argument of 10, one iteration is ten
        // overlapping requests. The items count below multiplies by the same number to give
        // requests per second.
        const double seconds = SecondsOf([&] { RunParallel(parallel, sdkCall); });
        sdk += seconds;
        state.SetIterationTime(seconds);
        bare += SecondsOf([&] { RunParallel(parallel, bareCall); });
    }
    state.counters["ratio"] = bare > 0 ? sdk / bare : 0;
    state.SetItemsProcessed(state.iterations() * parallel);
}
BENCHMARK(CloudClientRoundTrip)->Arg(1)->Arg(10)->UseManualTime();

void PumpPostedCallbacks(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    // Only the address is used, as the key under which callbacks are posted and later cancelled;
    // the value is not read.
    int owner = 0;
    int ran = 0;
    // The direct calls go through std::function as well, so the ratio does not charge the pump for
    // that indirection.
    std::vector<std::function<void()>> calls(static_cast<size_t>(count), [&ran] { ++ran; });
    double pumped = 0, direct = 0;
    for (auto _ : state)
    {
        // Posting is done before the clock starts; only the update that runs the callbacks is
        // timed.
        for (int i = 0; i < count; ++i)
            bml::postCallback(&owner, [&ran] { ++ran; });
        const double seconds = SecondsOf([] { bml::Cloud::update(); });
        pumped += seconds;
        state.SetIterationTime(seconds);
        direct += SecondsOf([&] {
            for (const auto& call : calls)
                call();
        });
    }
    // The callbacks hold a reference to the local ran, so none may stay posted under this owner
    // once the function returns.
    bml::cancelCallbacks(&owner);
    benchmark::DoNotOptimize(ran);
    // With an argument of 0 the direct side is an empty loop, so the ratio divides by little more
    // than the cost of reading the clock.
    state.counters["ratio"] = direct > 0 ? pumped / direct : 0;
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(PumpPostedCallbacks)->Arg(0)->Arg(100)->Arg(10000)->UseManualTime();

} // namespace
