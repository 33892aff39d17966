/*
 * Creates sounds on a few background threads and hands each result over once. CreateSoundLater
 * copies the sound's data into a shared State and queues it; a worker makes the sound, or Take
 * does so itself if no worker has begun. One mutex guards the queue and every stage, and the stage
 * decides who may touch the rest of a State.
 */
#include "platform/soundkit/PendingSound.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace SoundKit
{

// Whoever moves stage to kMaking under the lock alone runs Make, so sound and error can be written
// without holding it.
struct PendingSound::State
{
    enum class Stage
    {
        kQueued,
        kMaking,
        kMade,
        kTaken,
    };
    std::vector<uint8_t> bytes;
    SoundDesc desc;
    Stage stage = Stage::kQueued;
    std::shared_ptr<const Sound> sound;
    std::string error;

    void Make() { sound = Sound::Create(desc, error); }
};

namespace
{
constexpr size_t kMostWorkers = 4;

class Workers
{
public:
    static Workers& Get()
    {
        static Workers workers;
        return workers;
    }

    ~Workers()
    {
        {
            // A sound being made is finished before the join; those still queued are dropped.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Quit = true;
        }
        m_Queued.notify_all();
        for (std::thread& thread : m_Threads)
            thread.join();
    }

    void Queue(std::shared_ptr<PendingSound::State> state)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Queue.push_back(std::move(state));
        // Adds a thread only when none is waiting, so few sounds mean few threads.
        if (m_Idle == 0 && m_Threads.size() < Limit())
            m_Threads.emplace_back(&Workers::Run, this);
        m_Queued.notify_one();
    }

    // Gives the result once; a later call returns null and leaves error alone.
    std::shared_ptr<const Sound> Take(PendingSound::State& state, std::string& error)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (state.stage == PendingSound::State::Stage::kQueued)
        {
            // Not started: quicker made here than waited for behind the others.
            state.stage = PendingSound::State::Stage::kMaking;
            lock.unlock();
            state.Make();
            lock.lock();
        }
        else
        {
            // The wait ends at kMade or kTaken, which the test below tells apart.
            m_Made.wait(lock, [&] { return state.stage != PendingSound::State::Stage::kMaking; });
        }
        if (state.stage == PendingSound::State::Stage::kTaken)
            return nullptr;
        state.stage = PendingSound::State::Stage::kTaken;
        error = std::move(state.error);
        return std::move(state.sound);
    }

private:
    static size_t Limit()
    {
        // An unknown processor count of 0 is treated as 1 and gives one worker; 8 processors give
        // 7, cut to 4.
        const size_t processors = std::max(1u, std::thread::hardware_concurrency());
        return std::clamp<size_t>(processors - 1, 1, kMostWorkers);
    }

    void Run()
    {
        // Held throughout except while waiting and during Make, so other sounds can be queued and
        // taken meanwhile.
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            ++m_Idle;
            m_Queued.wait(lock, [this] { return m_Quit || !m_Queue.empty(); });
            --m_Idle;
            if (m_Quit)
                return;
            std::shared_ptr<PendingSound::State> state = std::move(m_Queue.front());
            m_Queue.pop_front();
            // Taken by its owner in the meantime, or abandoned.
            if (state->stage != PendingSound::State::Stage::kQueued || state.use_count() == 1)
                continue;
            state->stage = PendingSound::State::Stage::kMaking;
            lock.unlock();
            state->Make();
            lock.lock();
            state->stage = PendingSound::State::Stage::kMade;
            // Wakes all, because callers waiting for different sounds share this condition.
            m_Made.notify_all();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Queued;
    std::condition_variable m_Made;
    std::deque<std::shared_ptr<PendingSound::State>> m_Queue;
    std::vector<std::thread> m_Threads;
    size_t m_Idle = 0;
    bool m_Quit = false;
};
} // namespace

std::shared_ptr<const Sound> PendingSound::Take(std::string& error)
{
    return Workers::Get().Take(*m_State, error);
}

std::unique_ptr<PendingSound> CreateSoundLater(const SoundDesc& desc)
{
    auto state = std::make_shared<PendingSound::State>();
    state->desc = desc;
    if (desc.data != nullptr && desc.size > 0)
    {
        // The caller's buffer may go away once this returns, so desc is pointed at the copy, which
        // lives as long as the State.
        state->bytes.assign(desc.data, desc.data + desc.size);
        state->desc.data = state->bytes.data();
    }
    // The queue shares ownership. Once the PendingSound is gone, the worker's reference is the
    // last, and Run skips the job.
    Workers::Get().Queue(state);
    return std::make_unique<PendingSound>(std::move(state));
}

} // namespace SoundKit
