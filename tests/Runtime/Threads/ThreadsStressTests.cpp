// Many threads through the job scheduler, the command stream ring and the locks at once;
// run under ThreadSanitizer (ctest -L tsan) as well as in the unit run.
#include "Runtime/Threads/CommandStreamBuffer.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/SemaphoreLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace
{
// Multiplies the loop counts below: 600 rounds per owner, 80 schedulers, and 80000 commands or
// lock turns.
constexpr int kStressScale = 4;

struct CountedJob
{
    std::atomic<int32_t>* runs;
    int32_t input;
};

int32_t CountAndDouble(void* data)
{
    CountedJob* job = static_cast<CountedJob*>(data);
    // Relaxed is enough for a plain tally. The owner reads it after WaitForGroup, whose return
    // must order the job's writes before that read.
    job->runs->fetch_add(1, std::memory_order_relaxed);
    return job->input * 2;
}

TEST(ThreadsStress, JobGroupsFromSeveralOwnersFinishWithEveryResult)
{
    JobScheduler scheduler(3, JobScheduler::kGroupCount);
    constexpr int kOwners = 4;
    // 37 and 600 share no factor, so over these 600 rounds the size formula below gives each owner
    // every size from 0 to 599 once.
    const int rounds = 150 * kStressScale;
    std::atomic<int> failures{0};
    auto owner = [&](int ownerIndex) {
        std::vector<CountedJob> jobs;
        std::vector<int32_t> results;
        // Atomics cannot be moved, so the vector gets its largest size once and is not resized.
        std::vector<std::atomic<int32_t>> runs(600);
        for (int round = 0; round < rounds; ++round)
        {
            // Sizes cross the 256-entry growth step and include empty groups.
            const int count = (round * 37 + ownerIndex * 11) % 600;
            // Sized before any element's address is taken and left alone until the wait is over.
            // Expected results are not negative, so -1 marks one that was not stored.
            jobs.assign(count, CountedJob{});
            results.assign(count, -1);
            for (int i = 0; i < count; ++i)
            {
                runs[i].store(0, std::memory_order_relaxed);
                // i stays below 600, so round * 1000 + i differs for every job of an owner, and a
                // result left over from an earlier round cannot pass.
                jobs[i] = CountedJob{&runs[i], round * 1000 + i};
            }
            const int group = scheduler.BeginGroup(count);
            if (group < 0)
            {
                failures++;
                continue;
            }
            for (int i = 0; i < count; ++i)
                scheduler.SubmitJob(group, CountAndDouble, &jobs[i], &results[i]);
            scheduler.WaitForGroup(group);
            for (int i = 0; i < count; ++i)
            {
                if (results[i] != (round * 1000 + i) * 2 || runs[i].load(std::memory_order_relaxed) != 1)
                    failures++;
            }
        }
    };
    std::vector<std::thread> owners;
    for (int i = 0; i < kOwners; ++i)
        owners.emplace_back(owner, i);
    for (std::thread& t : owners)
        t.join();
    EXPECT_EQ(failures, 0);
}

TEST(ThreadsStress, SchedulersComeAndGoWhileWorkersSleep)
{
    for (int i = 0; i < 20 * kStressScale; ++i)
    {
        JobScheduler scheduler(4, JobScheduler::kGroupCount);
        // The eight jobs share one CountedJob, which they read but do not modify. It and runs are
        // destroyed before the scheduler, so no job may still be using them once WaitForGroup
        // returns.
        std::atomic<int32_t> runs{0};
        CountedJob job{&runs, 1};
        const int group = scheduler.BeginGroup(8);
        for (int j = 0; j < 8; ++j)
            scheduler.SubmitJob(group, CountAndDouble, &job, nullptr);
        scheduler.WaitForGroup(group);
        ASSERT_EQ(runs.load(), 8);
    }
}

// The reader derives every command from the same generator the writer used, so any
// lost, repeated or torn byte shows up as a mismatch.
struct CommandGenerator
{
    uint32_t state;
    uint32_t Next()
    {
        // The state wraps modulo 2^32. Its low 8 bits, which repeat soonest in a generator of this
        // kind, are shifted out, leaving ids of 24 bits.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

TEST(ThreadsStress, CommandStreamCarriesEveryCommandThroughASmallRing)
{
    for (const uint32_t ringSize : {256u, 4096u})
    {
        SCOPED_TRACE(ringSize);
        CommandStreamBuffer ring;
        ring.Create(CommandStreamBuffer::Threaded, ringSize);
        const int commands = 20000 * kStressScale;
        std::atomic<int> mismatches{0};

        std::thread reader([&] {
            CommandGenerator expected{12345};
            std::vector<uint8_t> block;
            for (int c = 0; c < commands; ++c)
            {
                const uint32_t id = expected.Next();
                // The argument count, 0 to 8, follows from the id and is not sent, so the reader
                // has to stay in step with the writer.
                const uint32_t argCount = id % 9;
                if (ring.ReadValueType<uint32_t>() != id)
                    mismatches++;
                for (uint32_t a = 0; a < argCount; ++a)
                {
                    // A 24-bit id moved up by 20 bits leaves room for a below it, so an argument
                    // out of order or from a different id does not match.
                    if (ring.ReadValueType<uint64_t>() != (uint64_t(id) << 20) + a)
                        mismatches++;
                }
                if (id % 13 == 0)
                {
                    // Streamed blocks larger than the ring pass chunk by chunk.
                    const uint32_t length = ring.ReadValueType<uint32_t>();
                    block.assign(length, 0);
                    ring.ReadStreamed(block.data(), length, 4, 64);
                    for (uint32_t b = 0; b < length; ++b)
                    {
                        if (block[b] != uint8_t(id + b))
                        {
                            mismatches++;
                            break;
                        }
                    }
                }
                // One release per command, to match the writer's one SubmitWrite. Space that was
                // not given back would soon stop the writer, as 80000 commands go through a ring
                // of a few hundred or thousand bytes.
                ring.ReleaseRead();
            }
        });

        CommandGenerator generator{12345};
        std::vector<uint8_t> block;
        for (int c = 0; c < commands; ++c)
        {
            const uint32_t id = generator.Next();
            const uint32_t argCount = id % 9;
            ring.WriteValueType(id);
            for (uint32_t a = 0; a < argCount; ++a)
                ring.WriteValueType<uint64_t>((uint64_t(id) << 20) + a);
            if (id % 13 == 0)
            {
                const uint32_t length = id % 1000;
                block.resize(length);
                for (uint32_t b = 0; b < length; ++b)
                    block[b] = uint8_t(id + b);
                ring.WriteValueType(length);
                ring.WriteStreamed(block.data(), length, 4, 64);
            }
            ring.SubmitWrite();
        }
        reader.join();
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(ThreadsStress, LocksKeepCriticalSectionsExclusive)
{
    SemaphoreLock semaphoreLock;
    Mutex mutex;
    // Plain integers: two threads inside at once could lose an increment, and the total would fall
    // short of 4 * 80000 = 320000.
    int64_t guardedBySemaphoreLock = 0;
    int64_t guardedByMutex = 0;
    const int iterations = 20000 * kStressScale;
    auto worker = [&] {
        for (int i = 0; i < iterations; ++i)
        {
            semaphoreLock.Lock();
            ++guardedBySemaphoreLock;
            semaphoreLock.Unlock();
            // One thread takes the same mutex twice, which would deadlock on a non-recursive one.
            // Both locks are released at the end of the iteration, inner first.
            Mutex::AutoLock outer(mutex);
            Mutex::AutoLock inner(mutex); // recursive
            ++guardedByMutex;
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back(worker);
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(guardedBySemaphoreLock, 4 * iterations);
    EXPECT_EQ(guardedByMutex, 4 * iterations);
    EXPECT_EQ(semaphoreLock.GetCount(), 0);
}
} // namespace
