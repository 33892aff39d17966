// The analytics event log against plain baselines in the same run: one pass over a 2 MB
// compressed log (gunzip, parse, serialize, deflate) against gunzip and gzip of the same
// bytes; and 8 producer threads pushing into the event queue at its cap against the same
// threads pushing into a plain locked vector.

#include "bench/support/BenchSupport.h"
#include "platform/foundation/Gzip.h"
#include "source/talmor/analytics/EventLogFormat.h"
#include "source/talmor/analytics/EventQueue.h"

#include <benchmark/benchmark.h>

#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Logs of varied events until the compressed file passes 2 MB.
std::string TwoMegabyteLog()
{
    bml::analytics::StoredLogs logs;
    // The fixed seed gives the same events in every run.
    std::mt19937 random(11);
    std::string bytes;
    // The size is checked after each whole log of 2000 events, so the result passes 2097152 bytes
    // by up to what the last log added.
    for (int l = 0; bytes.size() < (2u << 20); ++l)
    {
        auto* log = logs.add_logs();
        log->set_accesstoken("identity-" + std::to_string(l));
        for (int e = 0; e < 2000; ++e)
        {
            lang::analytics::Event event;
            event.name = "level_" + std::to_string(random() % 50);
            event.time = 1445000000000 + e * 997;
            event.parameters["session_id"] = std::to_string(l);
            std::string noise(24, ' ');
            // Random letters compress poorly, which keeps the file from shrinking to its repeated
            // names and keys.
            for (char& c : noise)
                c = static_cast<char>('a' + random() % 26);
            event.parameters["seed"] = noise;
            bml::analytics::toEventMessage(event, 0, *log->add_events());
        }
        bytes = bml::analytics::serializeCompressed(logs);
    }
    return bytes;
}

void BM_LogPassAgainstGzipRoundTrip(benchmark::State& state)
{
    const std::string file = TwoMegabyteLog();
    TimeSideBySide(
        state,
        [&]()
        {
            // A new object for each pass, so every pass starts parsing from an empty set of logs.
            bml::analytics::StoredLogs logs;
            bml::analytics::parseCompressed(file, logs);
            benchmark::DoNotOptimize(bml::analytics::serializeCompressed(logs));
        },
        [&]()
        {
            const std::string plain = Foundation::GzipDecompress(file);
            benchmark::DoNotOptimize(Foundation::GzipCompress(plain, 9));
        });
    state.counters["compressed_bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_LogPassAgainstGzipRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(5);

constexpr int kProducers = 8;
constexpr int kPushesPerProducer = 5000;

// Calls push from 8 threads at once, 40000 times in total, so push must do its own locking.
// Capturing it by reference is sound because all threads are joined before the return. Starting
// and joining the threads is part of the measured time on both sides.
template <class Push> void RunProducers(Push&& push)
{
    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p)
        threads.emplace_back(
            [&push, p]
            {
                // Built once per thread, outside the push loop, so the loop measures pushing and
                // not the making of strings.
                lang::analytics::Event event;
                event.name = "producer_" + std::to_string(p);
                event.parameters["k"] = "v";
                for (int i = 0; i < kPushesPerProducer; ++i)
                    push(event);
            });
    for (std::thread& thread : threads)
        thread.join();
}

void BM_QueuePushAtCapAgainstLockedVector(benchmark::State& state)
{
    lang::Ptr<bml::analytics::EventQueue> queue(new bml::analytics::EventQueue(30));
    lang::analytics::Event filler;
    filler.name = "filler";
    // Fills the queue before timing starts, so that even the first measured push meets a queue at
    // its cap.
    for (size_t i = 0; i < bml::analytics::EventQueue::maxSize(); ++i)
        queue->push(filler);
    std::mutex mutex;
    std::vector<lang::analytics::Event> plain;
    // Room for all 8 * 5000 events, so the vector does not reallocate while the lock is held.
    plain.reserve(kProducers * kPushesPerProducer);
    TimeSideBySide(
        state, [&]() { RunProducers([&](const lang::analytics::Event& event) { queue->push(event); }); },
        [&]()
        {
            // Drops the events of the previous round but keeps the capacity; without it the vector
            // would outgrow its reservation in the second round.
            plain.clear();
            RunProducers(
                [&](const lang::analytics::Event& event)
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    plain.push_back(event);
                });
        });
    state.counters["queued"] = static_cast<double>(queue->size());
}
// Wall-clock time is used because the pushes run on other threads, whose work the main thread's
// CPU time would miss.
BENCHMARK(BM_QueuePushAtCapAgainstLockedVector)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
