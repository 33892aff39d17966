/*
 * Hands jobs to worker threads through reserved groups, with the waiting owner as an extra worker.
 * BeginGroup claims a group, SubmitJob appends a record and may wake a sleeper, workers loop
 * through FindJob and RunJob, and WaitForGroup runs what is left before freeing the group. A
 * group's pending count drives its life: -1 is free, 1 is the owner's hold, and each unfinished
 * job adds 1. Jobs are claimed through an atomic index, while reserving groups and attaching
 * workers to them happen under m_Lock.
 */
#include "Runtime/Threads/JobScheduler.h"

#include "foundation/Allocator/MemoryManager.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/detail/JobGroup.h"
#include "Runtime/Threads/detail/ThreadsMessages.h"

#include <sched.h>
#include <unistd.h>

namespace
{
JobScheduler* s_JobScheduler = nullptr;

// Job arrays grow in steps of this many entries and are kept between batches, so a
// steady load allocates nothing.
constexpr size_t kJobArrayStep = 256;

// Claims one job by moving nextJob forward; the thread whose exchange succeeds owns that index.
// With nextJob 2 and submitted 3, one of two racing callers gets job 2 and the other then finds 3
// < 3 false and returns false.
bool TakeJobFromGroup(JobGroup& group, Job& job)
{
    int32_t next = group.nextJob.load(std::memory_order_acquire);
    while (next < group.submitted.load(std::memory_order_acquire))
    {
        // A failed exchange reloads next, so the loop condition is tested again with the newer
        // index.
        if (group.nextJob.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel))
        {
            job = group.jobs[size_t(next)];
            return true;
        }
    }
    return false;
}

int SystemProcessorCount()
{
    // sysconf gives -1 on failure; the 0 returned then leads to a scheduler without workers.
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int>(count) : 0;
}
} // namespace

// Gives 7 for 8 processors, 0 for 1 or 0, and 128 for 200.
int JobScheduler::WorkerCountForProcessors(int processorCount)
{
    const int workers = processorCount - 1;
    if (workers < 0)
        return 0;
    return workers > kMaxWorkers ? kMaxWorkers : workers;
}

JobScheduler::JobScheduler(int workerCount, int groupCount, int processorBaseHint)
    : m_GroupCount(groupCount > 0 ? groupCount : 1), m_WorkerCount(workerCount > 0 ? workerCount : 0)
{
    m_Groups = new JobGroup[m_GroupCount];
    if (m_WorkerCount < 1)
        return;
    // Every group starts with one step of job records: which group a frame gets depends on
    // when workers detach, so growing them lazily would allocate in steady frames.
    for (int i = 0; i < m_GroupCount; ++i)
        m_Groups[i].jobs.Reserve(kJobArrayStep);
    m_Workers = new Thread[m_WorkerCount];
    for (int i = 0; i < m_WorkerCount; ++i)
    {
        m_Workers[i].SetName("ZozezWorker");
        if (!m_Workers[i].Run(WorkerLoop, this, 0, processorBaseHint < 0 ? -1 : processorBaseHint + i))
        {
            // Fewer workers than asked: the owners run the jobs the missing ones would have.
            m_Workers[i].WaitForExit(false);
        }
    }
}

JobScheduler::~JobScheduler()
{
    if (m_WorkerCount > 0)
    {
        // Set before the posts, so that a worker woken by one of them sees it and returns. Each
        // worker uses up one post at most on its way out.
        m_Quit.store(true, std::memory_order_seq_cst);
        for (int i = 0; i < m_WorkerCount; ++i)
            m_WakeSemaphore.Post();
        // Joining comes before the deletes because a worker may still be scanning m_Groups.
        for (int i = 0; i < m_WorkerCount; ++i)
            m_Workers[i].WaitForExit(true);
    }
    delete[] m_Workers;
    delete[] m_Groups;
}

int JobScheduler::BeginGroup(int jobCount)
{
    ZZ_FAIL_COND_V(jobCount < 0, -1, ZZ_MSG_JOB_NEGATIVE_COUNT, jobCount);
    // The strict pass avoids groups a worker is still attached to; the lenient one waits
    // for that worker to move on.
    for (int pass = 0; pass < 2; ++pass)
    {
        const bool strict = pass == 0;
        m_Lock.Lock();
        int found = -1;
        for (int i = 0; i < m_GroupCount && found < 0; ++i)
        {
            JobGroup& group = m_Groups[i];
            if (group.pending.load(std::memory_order_acquire) == -1 && (!strict || group.attachedWorkers == 0))
                found = i;
        }
        if (found < 0)
        {
            m_Lock.Unlock();
            continue;
        }
        JobGroup& group = m_Groups[found];
        // Claimed under the lock, so no other BeginGroup can pick this group while the loop below
        // lets the lock go.
        group.pending.store(1, std::memory_order_seq_cst);
        // A worker attached since the last batch may call TakeJobFromGroup without the lock, so
        // the indices must not be reset yet. It detaches in FindJob, which needs m_Lock, hence the
        // release on each turn.
        while (group.attachedWorkers != 0)
        {
            m_Lock.Unlock();
            sched_yield();
            m_Lock.Lock();
        }
        group.nextJob.store(0, std::memory_order_relaxed);
        group.submitted.store(0, std::memory_order_relaxed);
        // Rounds up to whole steps: 300 jobs give (300 + 255) / 256 * 256 = 512 records of
        // capacity. The size is still 300, and QueueJob refuses jobs beyond it.
        const size_t capacity = (size_t(jobCount) + kJobArrayStep - 1) / kJobArrayStep * kJobArrayStep;
        if (!group.jobs.Reserve(capacity) || !group.jobs.ResizeUninitialized(size_t(jobCount)))
        {
            group.pending.store(-1, std::memory_order_seq_cst);
            m_Lock.Unlock();
            return -1;
        }
        m_Lock.Unlock();
        return found;
    }
    ZZ_LOG_ERROR(ZZ_MSG_JOB_TOO_MANY_GROUPS);
    return -1;
}

bool JobScheduler::SubmitJob(int groupId, JobFunction function, void* userData, int32_t* result)
{
    if (!QueueJob(groupId, function, userData, result))
        return false;
    WakeFirstWorker();
    return true;
}

bool JobScheduler::QueueJob(int groupId, JobFunction function, void* userData, int32_t* result)
{
    if (m_WorkerCount < 1)
    {
        // Nothing is queued, so pending stays at the owner's 1 and WaitForGroup passes without
        // blocking.
        const int32_t value = function(userData);
        if (result)
            *result = value;
        return true;
    }
    if (groupId < 0 || groupId >= m_GroupCount)
    {
        ZZ_LOG_ERROR(ZZ_MSG_JOB_INVALID_GROUP);
        return false;
    }
    JobGroup& group = m_Groups[groupId];
    if (group.pending.load(std::memory_order_acquire) < 1)
    {
        ZZ_LOG_ERROR(ZZ_MSG_JOB_GROUP_NOT_RESERVED, groupId);
        return false;
    }
    // Only the owner submits, so the count it reads is its own.
    const int32_t index = group.submitted.load(std::memory_order_relaxed);
    if (size_t(index) >= group.jobs.Size())
    {
        ZZ_LOG_ERROR(ZZ_MSG_JOB_GROUP_FULL, groupId, int(group.jobs.Size()));
        return false;
    }
    // Pending must rise before the job becomes visible. Otherwise a worker could finish it first,
    // take the count from 1 to 0 and post done while the owner is still submitting.
    group.pending.fetch_add(1, std::memory_order_seq_cst);
    group.jobs[size_t(index)] = Job{function, userData, result};
    // Publishes the record written above: a thread that reads the new count also sees the complete
    // entry.
    group.submitted.fetch_add(1, std::memory_order_seq_cst);
    return true;
}

void JobScheduler::WaitForGroup(int groupId)
{
    if (groupId < 0 || groupId >= m_GroupCount)
    {
        ZZ_LOG_ERROR(ZZ_MSG_JOB_INVALID_GROUP);
        return;
    }
    JobGroup& group = m_Groups[groupId];
    // Waiting twice, or on a group never begun, would wait forever on the done semaphore.
    if (group.pending.load(std::memory_order_acquire) < 1)
    {
        ZZ_LOG_ERROR(ZZ_MSG_JOB_GROUP_NOT_RESERVED, groupId);
        return;
    }
    // Drops the owner's hold. With 3 jobs queued pending is 4; if one has finished it is 3 and
    // becomes 2 here, and the job that brings it to 0 posts done. Reaching 0 here means all jobs
    // have finished and no post will come, so the wait is skipped.
    if (group.pending.fetch_sub(1, std::memory_order_seq_cst) - 1 != 0)
    {
        m_CurrentGroup.store(groupId, std::memory_order_relaxed);
        Job job;
        while (TakeJobFromGroup(group, job))
            RunJob(groupId, job);
        // No job is left to take, but workers may still be running theirs.
        group.done.Wait();
    }
    // Goes from 0 to -1, the value BeginGroup looks for.
    group.pending.fetch_sub(1, std::memory_order_seq_cst);
}

void JobScheduler::RunJob(int groupId, const Job& job)
{
    const int32_t value = job.function(job.userData);
    if (job.result)
        *job.result = value; // published by the release of the pending count below
    if (m_Groups[groupId].pending.fetch_sub(1, std::memory_order_seq_cst) - 1 == 0)
        m_Groups[groupId].done.Post();
}

// An attached worker takes from its group without the lock while m_CurrentGroup names it; the
// attachment keeps BeginGroup from resetting the indices meanwhile. Otherwise it detaches and
// scans the groups under m_Lock. After false it is attached to nothing, so a sleeping worker
// cannot hold up BeginGroup.
bool JobScheduler::FindJob(int& attachedGroup, Job& job, int& jobGroup)
{
    if (attachedGroup >= 0 && attachedGroup == m_CurrentGroup.load(std::memory_order_relaxed) &&
        TakeJobFromGroup(m_Groups[attachedGroup], job))
    {
        jobGroup = attachedGroup;
        return true;
    }
    m_Lock.Lock();
    if (attachedGroup >= 0)
    {
        --m_Groups[attachedGroup].attachedWorkers;
        attachedGroup = -1;
    }
    const int first = m_CurrentGroup.load(std::memory_order_relaxed);
    for (int i = 0; i < m_GroupCount; ++i)
    {
        // Wraps round: with 16 groups and first 14, the order is 14, 15, 0, 1 and so on.
        const int candidate = (first + i) % m_GroupCount;
        if (TakeJobFromGroup(m_Groups[candidate], job))
        {
            ++m_Groups[candidate].attachedWorkers;
            attachedGroup = candidate;
            jobGroup = candidate;
            m_CurrentGroup.store(candidate, std::memory_order_relaxed);
            m_Lock.Unlock();
            return true;
        }
    }
    m_Lock.Unlock();
    return false;
}

// Takes no lock, so the answer may be out of date when the caller acts on it.
bool JobScheduler::HasUntakenJob() const
{
    for (int i = 0; i < m_GroupCount; ++i)
    {
        const JobGroup& group = m_Groups[i];
        if (group.nextJob.load(std::memory_order_seq_cst) < group.submitted.load(std::memory_order_seq_cst))
            return true;
    }
    return false;
}

void JobScheduler::WakeFirstWorker()
{
    // The owner wakes one sleeper while none is on its way; the woken worker wakes those the
    // untaken jobs need, so a batch costs its owner one wake-up, not one per job.
    if (m_WakingWorkers.load(std::memory_order_seq_cst) == 0)
        WakeWorkers(1);
}

int JobScheduler::UntakenJobCount() const
{
    int count = 0;
    for (int i = 0; i < m_GroupCount; ++i)
    {
        const JobGroup& group = m_Groups[i];
        const int32_t left =
            group.submitted.load(std::memory_order_seq_cst) - group.nextJob.load(std::memory_order_seq_cst);
        // The two loads are separate, so nextJob may already have passed the submitted count read
        // here; 3 - 5 must not cancel jobs of other groups.
        count += left > 0 ? int(left) : 0;
    }
    return count;
}

// Posts at most one wake-up per sleeper. The worker loop passes untaken jobs minus workers already
// waking: 5 - 2 wakes up to 3, and a negative count wakes none.
void JobScheduler::WakeWorkers(int count)
{
    for (int i = 0; i < count && m_SleepingWorkers.load(std::memory_order_seq_cst) > 0; ++i)
    {
        // Claims a sleeper before posting. If two threads both see 1, one gets 0 and posts, the
        // other gets -1 and puts the count back.
        if (m_SleepingWorkers.fetch_sub(1, std::memory_order_seq_cst) - 1 < 0)
        {
            m_SleepingWorkers.fetch_add(1, std::memory_order_seq_cst);
            return;
        }
        // Raised before the post, so the woken worker's decrement cannot come first.
        m_WakingWorkers.fetch_add(1, std::memory_order_seq_cst);
        m_WakeSemaphore.Post();
    }
}

int32_t JobScheduler::WorkerLoop(void* data)
{
    JobScheduler* scheduler = static_cast<JobScheduler*>(data);
    int attachedGroup = -1;
    if (scheduler->m_Quit.load(std::memory_order_seq_cst))
        return 0;
    for (;;)
    {
        Job job;
        int jobGroup = -1;
        if (scheduler->FindJob(attachedGroup, job, jobGroup))
        {
            // Jobs still untaken get sleepers of their own before this one runs.
            if (scheduler->m_SleepingWorkers.load(std::memory_order_seq_cst) > 0)
                scheduler->WakeWorkers(scheduler->UntakenJobCount() -
                                       scheduler->m_WakingWorkers.load(std::memory_order_seq_cst));
            scheduler->RunJob(jobGroup, job);
            continue;
        }
        // A job submitted after the search finds no sleeper to wake: its owner runs it.
        scheduler->m_SleepingWorkers.fetch_add(1, std::memory_order_seq_cst);
        // A post made after the count was raised but before this call is kept by the semaphore, so
        // the wake-up is not lost.
        scheduler->m_WakeSemaphore.Wait();
        if (scheduler->m_Quit.load(std::memory_order_seq_cst))
            return 0;
        scheduler->m_WakingWorkers.fetch_sub(1, std::memory_order_seq_cst);
    }
}

void CreateJobScheduler(int processorCount)
{
    // A second call keeps the existing scheduler, whatever count it passes.
    if (s_JobScheduler != nullptr)
        return;
    if (processorCount < 0)
        processorCount = SystemProcessorCount();
    s_JobScheduler = new JobScheduler(JobScheduler::WorkerCountForProcessors(processorCount),
                                      JobScheduler::kGroupCount, -1);
}

void DestroyJobScheduler()
{
    delete s_JobScheduler;
    s_JobScheduler = nullptr;
}

JobScheduler* GetJobScheduler() { return s_JobScheduler; }
