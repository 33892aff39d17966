// Job groups: results, worker count, caller-run jobs, group exhaustion, refused misuse and
// groups that allocate nothing whichever slot they take.
#include "Runtime/Threads/JobScheduler.h"

#include "Runtime/Threads/Thread.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
// data points to one int32_t, and the return value is what the scheduler stores through the result
// pointer given at submission. The caller owns both and must keep them in place until WaitForGroup
// returns.
int32_t SquareJob(void* data)
{
    const int32_t value = *static_cast<int32_t*>(data);
    return value * value;
}

TEST(JobScheduler, WorkerCountLeavesOneProcessorAndCapsAt128)
{
    // Pairs of processor count and expected workers: one less than the processors, held within 0
    // to 128. So 0 gives 0 rather than -1, 129 gives 128, and 130, which would give 129, is cut to
    // 128.
    const int cases[][2] = {{0, 0}, {1, 0}, {2, 1}, {8, 7}, {129, 128}, {130, 128}};
    for (const auto& c : cases)
        EXPECT_EQ(JobScheduler::WorkerCountForProcessors(c[0]), c[1]) << c[0] << " processors";
}

TEST(JobScheduler, EveryJobRunsOnceAndItsResultIsReadableAfterWait)
{
    for (int workers : {0, 1, 3})
    {
        // One scheduler serves the empty group, the single job and the 300 jobs in turn, so later
        // groups run on state that earlier ones left behind.
        JobScheduler scheduler(workers, JobScheduler::kGroupCount);
        for (int jobCount : {0, 1, 300})
        {
            SCOPED_TRACE(testing::Message() << workers << " workers, " << jobCount << " jobs");
            // Both vectors get their full size before submission, because the scheduler is given
            // addresses of their elements and a reallocation would leave those dangling. No square
            // is -1, so a job that did not run shows up.
            std::vector<int32_t> inputs(jobCount), results(jobCount, -1);
            for (int i = 0; i < jobCount; ++i)
                inputs[i] = i + 1;
            const int group = scheduler.BeginGroup(jobCount);
            ASSERT_GE(group, 0);
            for (int i = 0; i < jobCount; ++i)
                ASSERT_TRUE(scheduler.SubmitJob(group, SquareJob, &inputs[i], &results[i]));
            scheduler.WaitForGroup(group);
            for (int i = 0; i < jobCount; ++i)
                ASSERT_EQ(results[i], (i + 1) * (i + 1)) << "job " << i;
        }
    }
}

TEST(JobScheduler, WithoutWorkersJobsRunAtSubmissionOnTheCaller)
{
    JobScheduler scheduler(0, JobScheduler::kGroupCount);
    struct Probe
    {
        ThreadId caller;
        bool onCaller = false;
    } probe{GetCurrentThreadID()};
    int32_t result = 0;
    const int group = scheduler.BeginGroup(1);
    ASSERT_TRUE(scheduler.SubmitJob(
        group,
        [](void* data) -> int32_t {
            Probe* p = static_cast<Probe*>(data);
            p->onCaller = Thread::EqualThreadID(p->caller, GetCurrentThreadID());
            return 5;
        },
        &probe, &result));
    EXPECT_EQ(result, 5) << "stored before WaitForGroup";
    EXPECT_TRUE(probe.onCaller);
    scheduler.WaitForGroup(group);
}

// Each job blocks until all of them (three unless said) run at once, so they must be on as
// many threads.
struct Rendezvous
{
    // Guards count and names while jobs run. The tests read both without it once WaitForGroup has
    // returned.
    std::mutex mutex;
    std::condition_variable arrived;
    // Must equal the number of jobs submitted and be no larger than the workers plus the waiting
    // caller: two workers allow 3, four allow 5. With a larger value the jobs would block for
    // good.
    int expected = 3;
    int count = 0;
    std::set<std::string> names;
};

int32_t MeetJob(void* data)
{
    Rendezvous* r = static_cast<Rendezvous*>(data);
    const Thread* worker = Thread::GetCurrentThread();
    std::unique_lock<std::mutex> lock(r->mutex);
    // The main thread is tested first because it has no Thread object and would otherwise be
    // recorded as "?". The set folds equal names, so several workers add one entry between them.
    r->names.insert(Thread::CurrentThreadIsMainThread() ? "main" : worker != nullptr ? worker->GetName() : "?");
    ++r->count;
    r->arrived.notify_all();
    // Waiting gives up the mutex, which lets the remaining jobs enter. Testing for equality is
    // enough because count stops at expected, so the condition stays true until the last sleeper
    // has checked it.
    r->arrived.wait(lock, [r] { return r->count == r->expected; });
    return 0;
}

TEST(JobScheduler, WorkersAreNamedAndRunBesideTheWaitingCaller)
{
    JobScheduler scheduler(2, JobScheduler::kGroupCount);
    Rendezvous rendezvous;
    const int group = scheduler.BeginGroup(3);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(scheduler.SubmitJob(group, MeetJob, &rendezvous, nullptr));
    scheduler.WaitForGroup(group); // the caller takes the third job
    EXPECT_EQ(rendezvous.names, (std::set<std::string>{"ZozezWorker", "main"}));
    EXPECT_EQ(rendezvous.count, 3);
}

TEST(JobScheduler, ABatchWakesEveryWorkerItNeedsAndStopsAtTheReservedCount)
{
    // One wake-up for the batch: the workers woken must wake the others, or the five jobs,
    // which only finish together, never meet.
    JobScheduler scheduler(4, JobScheduler::kGroupCount);
    for (int round = 0; round < 20; ++round)
    {
        Rendezvous rendezvous;
        rendezvous.expected = 5;
        Rendezvous* batch[5] = {&rendezvous, &rendezvous, &rendezvous, &rendezvous, &rendezvous};
        const int group = scheduler.BeginGroup(5);
        ASSERT_EQ(scheduler.SubmitJobs(group, MeetJob, batch, 5), 5);
        scheduler.WaitForGroup(group);
        EXPECT_EQ(rendezvous.count, 5);
        EXPECT_EQ(rendezvous.names, (std::set<std::string>{"ZozezWorker", "main"}));
    }
    // Four jobs are offered to a group reserved for three. Without workers they run during
    // submission and all 4 are accepted; with two workers the batch stops after 3, and the return
    // value says how many went in.
    for (int workers : {0, 2})
    {
        SCOPED_TRACE(testing::Message() << workers << " workers");
        JobScheduler small(workers, JobScheduler::kGroupCount);
        LogCapture capture;
        std::atomic<int32_t> runs{0};
        std::atomic<int32_t>* counters[4] = {&runs, &runs, &runs, &runs};
        const int group = small.BeginGroup(3);
        const auto count = [](void* data) -> int32_t {
            static_cast<std::atomic<int32_t>*>(data)->fetch_add(1);
            return 0;
        };
        EXPECT_EQ(small.SubmitJobs(group, count, counters, 4), workers == 0 ? 4 : 3);
        small.WaitForGroup(group);
        EXPECT_EQ(runs.load(), workers == 0 ? 4 : 3);
    }
}

TEST(JobScheduler, SeventeenthGroupIsRefusedAndInvalidIdsAreLogged)
{
    JobScheduler scheduler(2, JobScheduler::kGroupCount);
    LogCapture capture;
    std::vector<int> groups;
    for (int i = 0; i < JobScheduler::kGroupCount; ++i)
        groups.push_back(scheduler.BeginGroup(4));
    EXPECT_EQ(std::set<int>(groups.begin(), groups.end()).size(), 16u);
    EXPECT_EQ(capture.Text(), "");

    // With all slots taken, BeginGroup returns -1 straight away and logs it; it does not wait for
    // a slot to come free.
    EXPECT_EQ(scheduler.BeginGroup(4), -1);
    EXPECT_EQ(capture.Count("JobScheduler: too many job groups"), 1);

    capture.Clear();
    int32_t input = 3, result = 0;
    // -1 and 16 lie just outside the 16 slots on either side. These two submits and the wait below
    // account for the three log lines.
    EXPECT_FALSE(scheduler.SubmitJob(-1, SquareJob, &input, &result));
    EXPECT_FALSE(scheduler.SubmitJob(16, SquareJob, &input, &result));
    scheduler.WaitForGroup(-1);
    EXPECT_EQ(capture.Count("Invalid job group ID"), 3);
    EXPECT_EQ(result, 0);

    // Waiting frees the slots although none of the four reserved jobs was submitted.
    for (int g : groups)
        scheduler.WaitForGroup(g);
    EXPECT_GE(scheduler.BeginGroup(4), 0) << "waited groups are free again";
}

TEST(JobScheduler, GroupsOfUpTo256JobsAllocateNothingInAnySlot)
{
    JobScheduler scheduler(2, JobScheduler::kGroupCount);
    std::vector<int32_t> inputs(256, 2), results(256, 0);
    std::vector<int> groups;
    // Done before the count is taken: a push_back that grew the vector inside the measured stretch
    // would be counted against the scheduler.
    groups.reserve(JobScheduler::kGroupCount);
    const long long before = CountedAllocations();
    // Every slot at once, so each one's job records are used.
    for (int i = 0; i < JobScheduler::kGroupCount; ++i)
        groups.push_back(scheduler.BeginGroup(i == 0 ? 256 : 16));
    for (int g : groups)
        ASSERT_GE(g, 0);
    for (size_t j = 0; j < inputs.size(); ++j)
        ASSERT_TRUE(scheduler.SubmitJob(groups[0], SquareJob, &inputs[j], &results[j]));
    for (int g : groups)
        scheduler.WaitForGroup(g);
    EXPECT_EQ(CountedAllocations(), before);
    EXPECT_EQ(results[255], 4);
}

TEST(JobScheduler, SubmittingMoreThanReservedIsRefused)
{
    // Workers are needed here, since without them the reservation is not enforced. The refused
    // third job must leave results[2] at 0 instead of writing 16.
    JobScheduler scheduler(2, JobScheduler::kGroupCount);
    LogCapture capture;
    int32_t inputs[3] = {2, 3, 4};
    int32_t results[3] = {0, 0, 0};
    const int group = scheduler.BeginGroup(2);
    EXPECT_TRUE(scheduler.SubmitJob(group, SquareJob, &inputs[0], &results[0]));
    EXPECT_TRUE(scheduler.SubmitJob(group, SquareJob, &inputs[1], &results[1]));
    EXPECT_FALSE(scheduler.SubmitJob(group, SquareJob, &inputs[2], &results[2]));
    scheduler.WaitForGroup(group);
    EXPECT_EQ(results[0], 4);
    EXPECT_EQ(results[1], 9);
    EXPECT_EQ(results[2], 0);
    EXPECT_TRUE(capture.Contains("JobScheduler: job group " + std::to_string(group) + " holds 2 jobs"))
        << capture.Text();
}

TEST(JobScheduler, UsingAGroupAfterItsWaitIsRefusedInsteadOfHanging)
{
    JobScheduler scheduler(1, JobScheduler::kGroupCount);
    LogCapture capture;
    const int group = scheduler.BeginGroup(1);
    scheduler.WaitForGroup(group); // no jobs: returns at once
    int32_t input = 2, result = 0;
    EXPECT_FALSE(scheduler.SubmitJob(group, SquareJob, &input, &result));
    // The id is in range but its group has ended, which has a log message of its own. The two
    // lines counted below come from the SubmitJob above and from this call, which must return
    // although no job will ever finish.
    scheduler.WaitForGroup(group);
    EXPECT_EQ(capture.Count("is not reserved"), 2) << capture.Text();
    EXPECT_EQ(result, 0);
}

TEST(JobScheduler, ProcessWideSchedulerLivesFromCreateToDestroy)
{
    ASSERT_EQ(GetJobScheduler(), nullptr);
    CreateJobScheduler();
    JobScheduler* scheduler = GetJobScheduler();
    ASSERT_NE(scheduler, nullptr);
    EXPECT_EQ(scheduler->GetGroupCount(), 16);
    // Created without an argument, the scheduler sizes itself from the processors online, so the
    // expected value is computed rather than written down.
    EXPECT_EQ(scheduler->GetWorkerCount(),
              JobScheduler::WorkerCountForProcessors(static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN))));
    int32_t input = 6, result = 0;
    const int group = scheduler->BeginGroup(1);
    scheduler->SubmitJob(group, SquareJob, &input, &result);
    scheduler->WaitForGroup(group);
    EXPECT_EQ(result, 36);
    DestroyJobScheduler();
    EXPECT_EQ(GetJobScheduler(), nullptr);

    // The processor count start-up passes decides the workers: one processor leaves none.
    for (const auto& [processors, workers] : {std::pair{1, 0}, std::pair{3, 2}})
    {
        CreateJobScheduler(processors);
        EXPECT_EQ(GetJobScheduler()->GetWorkerCount(), workers);
        DestroyJobScheduler();
    }
}
} // namespace
