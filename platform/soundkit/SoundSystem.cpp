/*
 * Runs the thread that takes float blocks from the mixer, turns them into 16-bit samples and
 * writes them to the output. With a real-time output the thread keeps the device's queue filled by
 * itself; otherwise it sleeps until Advance raises m_Quota, and wakes the caller when the quota is
 * used up. m_MixerLock guards the mixer, and m_QueueLock guards the quota, the stop flag and the
 * frame count. Where both are held, the mixer lock is taken first.
 */
#include "platform/soundkit/SoundSystem.h"

#include "platform/soundkit/detail/KitLog.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace SoundKit
{
namespace
{
std::atomic<int> s_LogLevel{1};
// A real-time output is kept this far ahead of the device.
constexpr uint32_t kRealTimeLeadFrames = 4 * kMixBlockFrames;

// Adds half a step away from zero before the cast cuts off the fraction: 0.5 gives 16383.5 and
// becomes 16384. Clamping first keeps the result within -32767 to 32767.
int16_t ToSample(float value)
{
    const float clamped = std::clamp(value, -1.0f, 1.0f) * 32767.0f;
    return int16_t(clamped >= 0.0f ? clamped + 0.5f : clamped - 0.5f);
}
} // namespace

void SetLogLevel(int level)
{
    s_LogLevel.store(level);
}

int GetLogLevel()
{
    return s_LogLevel.load();
}

bool detail::LogEnabled(int level)
{
    return s_LogLevel.load(std::memory_order_relaxed) >= level;
}

SoundSystem::~SoundSystem()
{
    Shutdown();
}

void SoundSystem::Init(const SystemSettings& settings)
{
    // A running thread must be joined first: it uses the settings, output and blocks replaced
    // below, and assigning to a joinable std::thread ends the process.
    Shutdown();
    m_Settings = settings;
    m_Output = CreateOutput(settings.output);
    m_RealTime = m_Output->IsRealTime();
    m_FloatBlock = std::make_unique<float[]>(size_t(kMixBlockFrames) * kOutputChannels);
    m_IntBlock = std::make_unique<int16_t[]>(size_t(kMixBlockFrames) * kOutputChannels);
    {
        std::lock_guard<std::mutex> lock(m_QueueLock);
        m_Stop = false;
        m_Quota = 0;
        m_Mixed = 0;
    }
    m_Thread = std::thread(&SoundSystem::ThreadMain, this);
}

void SoundSystem::Shutdown()
{
    if (!m_Thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_QueueLock);
        // Set under the lock so that the thread cannot miss the notification between testing its
        // condition and falling asleep.
        m_Stop = true;
    }
    m_QueueChanged.notify_all();
    m_Thread.join();
    // Only after the join, because the thread uses the output without a lock.
    m_Output.reset();
}

const char* SoundSystem::GetOutputName() const
{
    return m_Output ? m_Output->GetName() : "none";
}

bool SoundSystem::IsRealTime() const
{
    return m_RealTime;
}

void SoundSystem::Advance(uint64_t frames)
{
    if (!m_Thread.joinable() || m_RealTime || frames == 0)
        return;
    if (!m_Output->TakesSamples())
    {
        // Nobody hears the mix: without custom filters the channels move on right here,
        // producing no samples.
        std::unique_lock<std::mutex> mixer(m_MixerLock);
        if (!m_Mixer.RunsFilters())
        {
            m_Mixer.Advance(frames);
            const std::lock_guard<std::mutex> queue(m_QueueLock);
            m_Mixed += frames;
            return;
        }
    }
    // The mixer lock has been released by now; the mixer thread needs it to work off the quota
    // this call waits for.
    std::unique_lock<std::mutex> lock(m_QueueLock);
    m_Quota += frames;
    m_QueueChanged.notify_all();
    m_QueueChanged.wait(lock, [this] { return m_Quota == 0 || m_Stop; });
}

uint64_t SoundSystem::GetMixedFrames() const
{
    std::lock_guard<std::mutex> lock(m_QueueLock);
    return m_Mixed;
}

void SoundSystem::MixAndWrite(uint32_t frames)
{
    {
        // Held for the mixing alone, so callers of Lock() do not wait for the conversion or the
        // write.
        std::lock_guard<std::mutex> lock(m_MixerLock);
        m_Mixer.Mix(m_FloatBlock.get(), frames);
    }
    const size_t samples = size_t(frames) * kOutputChannels;
    for (size_t i = 0; i < samples; ++i)
        m_IntBlock[i] = ToSample(m_FloatBlock[i]);
    m_Output->Write(m_IntBlock.get(), frames);
}

void SoundSystem::ThreadMain()
{
    if (m_Settings.threadEnter)
        m_Settings.threadEnter(m_Settings.threadUser);
    std::unique_lock<std::mutex> lock(m_QueueLock);
    while (!m_Stop)
    {
        if (m_RealTime)
        {
            lock.unlock();
            uint64_t written = 0;
            while (m_Output->GetQueuedFrames() < kRealTimeLeadFrames)
            {
                MixAndWrite(kMixBlockFrames);
                written += kMixBlockFrames;
            }
            lock.lock();
            m_Mixed += written;
            // Looks at the queue again after at most 5 ms, well within the lead of 4096 frames
            // (about 93 ms), yet wakes at once for a stop.
            m_QueueChanged.wait_for(lock, std::chrono::milliseconds(5), [this] { return m_Stop; });
            continue;
        }
        m_QueueChanged.wait(lock, [this] { return m_Stop || m_Quota > 0; });
        while (m_Quota > 0 && !m_Stop)
        {
            const uint32_t block = uint32_t(std::min<uint64_t>(m_Quota, kMixBlockFrames));
            lock.unlock();
            MixAndWrite(block);
            lock.lock();
            // Lowered only after the block is written, so Advance returns once its frames are
            // done. A quota of 2500 goes out as 1024, 1024 and 452 frames.
            m_Quota -= block;
            m_Mixed += block;
        }
        m_QueueChanged.notify_all();
    }
    // Drops what a stop left unmixed and releases a caller still waiting in Advance.
    m_Quota = 0;
    m_QueueChanged.notify_all();
    lock.unlock();
    if (m_Settings.threadExit)
        m_Settings.threadExit(m_Settings.threadUser);
}

} // namespace SoundKit
