// Job scheduler and command stream against their plain baselines, in the same run.
// BM_JobRoundTrip: one group of N small jobs (begin, submit, wait) on 1 or all workers,
// against running the same jobs serially; counter "ratio" = scheduler time / serial time
// (below 1 means the pool paid off). BM_CommandStream: commands from one thread to
// another through the ring, against a mutex-and-condition-variable byte queue of the
// same capacity; counters give both byte rates and "ratio" = ring rate / queue rate
// (above 1 means the ring is faster).
#include "Runtime/Threads/CommandStreamBuffer.h"
#include "Runtime/Threads/JobScheduler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using BenchClock = std::chrono::steady_clock;

// About a microsecond of arithmetic: a small job like a particle or skinning slice.
int32_t SmallJob(void* data)
{
    // The pointer is never dereferenced: its low 32 bits are the seed. Callers pass i + 1, so the
    // jobs get the seeds 1 to N.
    uint32_t state = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data));
    // Each step depends on the one before, and unsigned arithmetic wraps without undefined
    // behaviour. The result is returned so that the work has a visible use.
    for (int i = 0; i < 400; ++i)
        state = state * 1664525u + 1013904223u;
    return static_cast<int32_t>(state);
}

int AllWorkers()
{
    const int workers = JobScheduler::WorkerCountForProcessors(static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
    // At least one worker is used, even if the scheduler's formula yields zero or less for this
    // machine.
    return workers > 0 ? workers : 1;
}

void BM_JobRoundTrip(benchmark::State& state)
{
    const int jobCount = static_cast<int>(state.range(0));
    const int workers = state.range(1) == 0 ? AllWorkers() : static_cast<int>(state.range(1));
    // Built before the timed loop, so starting the pool is not charged to the round trip.
    JobScheduler scheduler(workers, JobScheduler::kGroupCount);
    std::vector<int32_t> results(jobCount);

    BenchClock::duration engineTime{}, serialTime{};
    for (auto _ : state)
    {
        const BenchClock::time_point t0 = BenchClock::now();
        // The count given here matches the number of SubmitJob calls that follow.
        const int group = scheduler.BeginGroup(jobCount);
        for (int i = 0; i < jobCount; ++i)
            scheduler.SubmitJob(group, SmallJob, reinterpret_cast<void*>(uintptr_t(i + 1)), &results[i]);
        // Each job was given the address of its own slot in results, so the vector must not be
        // resized or read until this wait returns.
        scheduler.WaitForGroup(group);
        benchmark::DoNotOptimize(results.data());
        const BenchClock::time_point t1 = BenchClock::now();
        // Uses the same seeds and the same slots as the scheduler pass, so both sides do equal
        // work.
        for (int i = 0; i < jobCount; ++i)
            results[i] = SmallJob(reinterpret_cast<void*>(uintptr_t(i + 1)));
        benchmark::DoNotOptimize(results.data());
        const BenchClock::time_point t2 = BenchClock::now();
        engineTime += t1 - t0;
        serialTime += t2 - t1;
    }
    state.counters["workers"] = workers;
    state.counters["ratio"] = std::chrono::duration<double>(engineTime).count() /
                              std::chrono::duration<double>(serialTime).count();
}
// The product gives six runs: 1, 64 and 4096 jobs, each with one worker and with all. Real time is
// used because CPU time is by default that of the calling thread, which would miss work done by
// the pool.
BENCHMARK(BM_JobRoundTrip)
    ->ArgNames({"jobs", "workers"})
    ->ArgsProduct({{1, 64, 4096}, {1, 0}}) // workers 0 = all
    ->UseRealTime();

// A bounded byte queue under one mutex: the plain way to hand commands to another thread.
class MutexQueue
{
public:
    explicit MutexQueue(size_t capacity) : m_Ring(capacity) {}

    // Copies the whole block in under one lock, so blocks from different pushes never interleave.
    // The size must not exceed the ring's capacity, or the wait below could never end.
    void Push(const void* data, size_t size)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // Sleeps until the whole block fits, not just part of it. The predicate is checked again
        // after each wakeup, so spurious ones do no harm.
        m_NotFull.wait(lock, [&] { return m_Ring.size() - m_Used >= size; });
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        for (size_t done = 0; done < size;)
        {
            // A block that crosses the end of the ring is copied in two runs. With a capacity of
            // 10, a tail of 8 and a size of 5, the first run takes 2 bytes and the tail wraps to
            // 0; the second takes 3 and leaves it at 3.
            const size_t run = std::min(size - done, m_Ring.size() - m_Tail);
            std::memcpy(&m_Ring[m_Tail], bytes + done, run);
            m_Tail = (m_Tail + run) % m_Ring.size();
            done += run;
        }
        m_Used += size;
        // Waking one thread is enough for the single reader used here.
        m_NotEmpty.notify_one();
    }

    // Mirrors Push from the head side. Blocks carry no length, so the reader must ask for the same
    // sizes in the same order as they were pushed.
    void Pop(void* data, size_t size)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_NotEmpty.wait(lock, [&] { return m_Used >= size; });
        uint8_t* bytes = static_cast<uint8_t*>(data);
        for (size_t done = 0; done < size;)
        {
            const size_t run = std::min(size - done, m_Ring.size() - m_Head);
            std::memcpy(bytes + done, &m_Ring[m_Head], run);
            m_Head = (m_Head + run) % m_Ring.size();
            done += run;
        }
        m_Used -= size;
        m_NotFull.notify_one();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_NotEmpty;
    std::condition_variable m_NotFull;
    std::vector<uint8_t> m_Ring;
    size_t m_Head = 0;
    size_t m_Tail = 0;
    // Bytes now stored, with m_Tail equal to (m_Head + m_Used) modulo the capacity. Head and tail
    // are equal both when the ring is empty and when it is full, and only this count tells the two
    // apart.
    size_t m_Used = 0;
};

constexpr uint32_t kRingBytes = 1 << 20;
// Eight times the ring's capacity, so the writer cannot finish before the reader has freed space.
constexpr uint32_t kBytesPerIteration = 8 << 20;

void BM_CommandStream(benchmark::State& state)
{
    // A command: a 32-bit identifier followed by its arguments as one block.
    const uint32_t commandBytes = static_cast<uint32_t>(state.range(0));
    // The size must be a multiple of 4 and at least 8, so that a payload follows the identifier.
    // For 16 bytes this gives 4 words, a 12-byte payload and 524,288 commands per iteration.
    const uint32_t words = commandBytes / 4;
    const uint32_t payloadBytes = commandBytes - 4;
    const uint32_t commands = kBytesPerIteration / commandBytes;
    CommandStreamBuffer ring;
    ring.Create(CommandStreamBuffer::Threaded, kRingBytes);
    MutexQueue queue(kRingBytes);
    std::vector<uint32_t> command(words), received(words);
    for (uint32_t w = 0; w < words; ++w)
        command[w] = w * 3 + 1;

    BenchClock::duration ringTime{}, queueTime{};
    uint64_t checksum = 0;
    for (auto _ : state)
    {
        const BenchClock::time_point t0 = BenchClock::now();
        // Starting and joining the reader thread is inside the timed span on both sides, so its
        // cost weighs on both rates.
        std::thread ringReader([&] {
            std::vector<uint32_t> in(words);
            for (uint32_t c = 0; c < commands; ++c)
            {
                // The reads repeat the writer's sequence exactly: one 32-bit value, then one block
                // of payloadBytes. A change to either side must be made to the other too.
                in[0] = ring.ReadValueType<uint32_t>();
                std::memcpy(&in[1], ring.GetReadDataPointer(payloadBytes), payloadBytes);
                // Follows the memcpy, so the pointer into the ring is no longer used once the
                // space is given back.
                ring.ReleaseRead();
            }
            // Runs once per thread, after its last command. The two readers never overlap, since
            // each is joined before the next starts, so the sum needs no lock.
            checksum += in[words - 1];
        });
        for (uint32_t c = 0; c < commands; ++c)
        {
            ring.WriteValueType(command[0]);
            std::memcpy(ring.GetWriteDataPointer(payloadBytes), &command[1], payloadBytes);
            // Each command is submitted on its own, and only after both its identifier and its
            // payload are written.
            ring.SubmitWrite();
        }
        // The clock is read after the join, so the span ends when the last command has been
        // consumed, not merely written.
        ringReader.join();
        const BenchClock::time_point t1 = BenchClock::now();
        std::thread queueReader([&] {
            std::vector<uint32_t> in(words);
            for (uint32_t c = 0; c < commands; ++c)
                queue.Pop(in.data(), commandBytes);
            checksum += in[words - 1];
        });
        for (uint32_t c = 0; c < commands; ++c)
            queue.Push(command.data(), commandBytes);
        queueReader.join();
        const BenchClock::time_point t2 = BenchClock::now();
        ringTime += t1 - t0;
        queueTime += t2 - t1;
    }
    benchmark::DoNotOptimize(checksum);
    // Starting from a double keeps the whole product in floating point, so long runs cannot
    // overflow 32 bits.
    const double bytes = double(state.iterations()) * commands * commandBytes;
    const double ringRate = bytes / std::chrono::duration<double>(ringTime).count();
    const double queueRate = bytes / std::chrono::duration<double>(queueTime).count();
    // The rate is already divided by the measured time, so kDefaults passes it through unchanged;
    // kIs1024 only affects how it is printed.
    state.counters["ring_bytes_per_second"] = benchmark::Counter(ringRate, benchmark::Counter::kDefaults,
                                                                 benchmark::Counter::kIs1024);
    state.counters["queue_bytes_per_second"] = benchmark::Counter(queueRate, benchmark::Counter::kDefaults,
                                                                  benchmark::Counter::kIs1024);
    state.counters["ratio"] = ringRate / queueRate;
}
BENCHMARK(BM_CommandStream)->ArgName("command_bytes")->Arg(16)->Arg(64)->Arg(1024)->UseRealTime();
} // namespace
