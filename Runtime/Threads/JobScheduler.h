#pragma once
// Runs short functions (jobs) on a pool of worker threads. A caller reserves a group
// (BeginGroup), submits at most the reserved number of jobs (SubmitJob) and waits for
// them (WaitForGroup); while waiting it runs untaken jobs of its group itself, so a
// group finishes even when every worker is busy. A group is owned by one thread from
// BeginGroup to WaitForGroup; different groups may be driven from different threads.

#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/SemaphoreLock.h"

#include <atomic>
#include <cstdint>

class Thread;
struct JobGroup;

using JobFunction = int32_t (*)(void* userData);

struct Job
{
    JobFunction function;
    void* userData;
    int32_t* result; // receives the function's result when not null
};

class JobScheduler
{
public:
    static constexpr int kGroupCount = 16;
    static constexpr int kMaxWorkers = 128;

    // Starts workerCount threads named "ZozezWorker" (none when below 1; jobs then run at
    // submission). processorBaseHint -1 gives no hint, else worker i gets base + i.
    JobScheduler(int workerCount, int groupCount, int processorBaseHint = -1);
    // Stops and joins the workers. Every group must have been waited for.
    ~JobScheduler();
    JobScheduler(const JobScheduler&) = delete;
    JobScheduler& operator=(const JobScheduler&) = delete;

    // Reserves a free group able to hold jobCount jobs; its id, or -1 (logged) when none is free.
    int BeginGroup(int jobCount);
    // Queues a job (or runs it at once without workers). False, logged, for an invalid or
    // unreserved group or when the group already holds the count given to BeginGroup.
    bool SubmitJob(int group, JobFunction function, void* userData, int32_t* result);
    // Queues count jobs of one function, one per userData entry, without results, waking the
    // workers once; the number queued (fewer only where SubmitJob would have refused one).
    template <class T> int SubmitJobs(int group, JobFunction function, T* const* userData, int count)
    {
        int queued = 0;
        while (queued < count && QueueJob(group, function, userData[queued], nullptr))
            ++queued;
        if (queued > 0)
            WakeFirstWorker();
        return queued;
    }
    // Returns when every job of the group has finished (results are then readable) and frees it.
    void WaitForGroup(int group);

    int GetWorkerCount() const { return m_WorkerCount; }
    int GetGroupCount() const { return m_GroupCount; }

    // Workers for a machine: one processor is left to the caller; at most kMaxWorkers.
    static int WorkerCountForProcessors(int processorCount);

    // True while a submitted job waits for a thread to take it. Any thread.
    bool HasUntakenJob() const;

private:
    static int32_t WorkerLoop(void* scheduler);
    bool FindJob(int& attachedGroup, Job& job, int& jobGroup);
    void RunJob(int group, const Job& job);
    bool QueueJob(int group, JobFunction function, void* userData, int32_t* result);
    void WakeFirstWorker();
    void WakeWorkers(int count);
    int UntakenJobCount() const;

    JobGroup* m_Groups = nullptr;
    int m_GroupCount = 0;
    int m_WorkerCount = 0;
    Thread* m_Workers = nullptr;
    std::atomic<bool> m_Quit{false};
    alignas(64) SemaphoreLock m_Lock;
    Semaphore m_WakeSemaphore;
    alignas(64) std::atomic<int32_t> m_SleepingWorkers{0};
    // Wake-ups posted whose workers have not yet woken.
    std::atomic<int32_t> m_WakingWorkers{0};
    // The group in which work was last found or waited for. Read by every worker before each
    // job; kept off the lines the lock and counters write.
    alignas(64) std::atomic<int32_t> m_CurrentGroup{0};
};

// The process-wide scheduler: created at engine start-up with graphics (workers from the
// processor count, 16 groups) and destroyed at shutdown; main thread only. Start-up passes the
// platform's processor count; without one (negative) the processors online are counted.
void CreateJobScheduler(int processorCount = -1);
void DestroyJobScheduler();
// Null before CreateJobScheduler and after DestroyJobScheduler.
JobScheduler* GetJobScheduler();
