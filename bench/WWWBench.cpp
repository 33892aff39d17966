// Download throughput of 16 MB from the local stand-in through the engine's web request
// (URL connection on the loading thread, delivery on the run loop, the request's buffer),
// against a plain blocking libcurl transfer into a vector in the same run. Counters
// `www_MBps`, `curl_MBps` and `ratio` = request time / curl time.
#include "Classes/Zozez/WWWConnection.h"
#include "Runtime/Player/WWW.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/RunLoop.h"
#include "tests/support/HttpTestServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>

namespace
{
using BenchClock = std::chrono::steady_clock;
constexpr size_t kSize = 16u << 20;

// libcurl calls this once for each chunk it receives, so data is appended rather than replaced.
// Returning anything but the full byte count would make libcurl abort the transfer.
size_t Append(char* data, size_t size, size_t count, void* userData)
{
    auto* out = static_cast<std::vector<uint8_t>*>(userData);
    out->insert(out->end(), data, data + size * count);
    return size * count;
}

void BM_DownloadAgainstPlainCurl(benchmark::State& state)
{
    HttpTestServer server;
    std::vector<uint8_t> payload(kSize);
    // The cast keeps the low 8 bits, so the pattern repeats every 256 bytes: byte 37 is 259,
    // stored as 3. Only the length is checked later.
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<uint8_t>(i * 7);
    // The handler copies the payload into each response, a cost that falls on both transfers
    // alike.
    server.Route("/big", [&payload](const HttpTestRequest&, HttpTestResponse& response) { response.body = payload; });
    const std::string url = server.Url("/big");

    UIKit::HostOptions options{.kind = UIKit::HostKind::kHeadless};
    // Created once before the loop, and the request side then uses its main run loop until Destroy
    // after the last iteration.
    UIKit::Application* app = UIKit::Application::Create(options, nullptr);
    RegisterWWWConnection();
    double wwwSeconds = 0.0;
    double curlSeconds = 0.0;
    for (auto _ : state)
    {
        auto start = BenchClock::now();
        WWW* request = WWW::Create(url.c_str(), nullptr, 0, {});
        // This thread has to drive the run loop itself, as the request's data is delivered there;
        // merely waiting would never see it finish.
        while (!request->IsDone())
            app->GetMainRunLoop().RunOnce(true);
        // Read before Release, after which the pointer is not used again.
        if (request->GetSize() != kSize)
            state.SkipWithError("short download");
        request->Release();
        wwwSeconds += std::chrono::duration<double>(BenchClock::now() - start).count();

        start = BenchClock::now();
        std::vector<uint8_t> received;
        // A new handle per iteration means a new connection each time, because libcurl keeps
        // reusable connections with the handle. Setup and cleanup are both timed.
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Append);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received);
        curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        curlSeconds += std::chrono::duration<double>(BenchClock::now() - start).count();
        if (received.size() != kSize)
            state.SkipWithError("short curl download");
    }
    UIKit::Application::Destroy();
    // kSize is 16 units of 1 << 20 bytes, so the five iterations make 80.
    const double megabytes = static_cast<double>(kSize) / (1 << 20) * static_cast<double>(state.iterations());
    state.counters["www_MBps"] = megabytes / wwwSeconds;
    state.counters["curl_MBps"] = megabytes / curlSeconds;
    state.counters["ratio"] = wwwSeconds / curlSeconds;
}
// The fixed count stops the library from choosing its own number of iterations.
BENCHMARK(BM_DownloadAgainstPlainCurl)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
