#pragma once
// SoundSystem: the mixer, its output and the mixer thread. Every change to channels,
// groups and filters goes through Lock(), which also keeps the mixer thread out, so
// custom filters run only while no caller holds the lock and a filter removed under the
// lock is never called again. Custom filters run on the mixer thread.
// Real-time outputs pull samples on their own clock; with the others the caller hands
// the mixer exact frame counts with Advance, which returns once they are mixed. For an
// output that takes nothing (null), a mixer without custom filters moves its channels on
// from the calling thread without producing samples.
// Main-thread owner; Lock() from any thread.

#include "platform/soundkit/Mixer.h"
#include "platform/soundkit/Output.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace SoundKit
{

struct SystemSettings
{
    OutputSettings output;
    // Called on the mixer thread when it starts and before it ends (runtime attach).
    void (*threadEnter)(void* user) = nullptr;
    void (*threadExit)(void* user) = nullptr;
    void* threadUser = nullptr;
};

class SoundSystem
{
public:
    SoundSystem() = default;
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Opens the output (RegisterBuiltinOutputs first) and starts the mixer thread.
    void Init(const SystemSettings& settings);
    // Stops the mixer thread and closes the output; the mixer's channels stay.
    void Shutdown();
    bool IsRunning() const { return m_Thread.joinable(); }
    const char* GetOutputName() const;
    bool IsRealTime() const;

    class Locked
    {
    public:
        explicit Locked(SoundSystem& system) : m_Guard(system.m_MixerLock), m_Mixer(system.m_Mixer) {}
        Mixer* operator->() { return &m_Mixer; }
        Mixer& operator*() { return m_Mixer; }

    private:
        std::unique_lock<std::mutex> m_Guard;
        Mixer& m_Mixer;
    };
    Locked Lock() { return Locked(*this); }

    // Mixes exactly that many frames to a non-real-time output and waits for them; does
    // nothing for a real-time output or before Init.
    void Advance(uint64_t frames);
    // Frames mixed since Init.
    uint64_t GetMixedFrames() const;

private:
    void ThreadMain();
    void MixAndWrite(uint32_t frames);

    Mixer m_Mixer;
    std::mutex m_MixerLock;
    std::unique_ptr<Output> m_Output;
    bool m_RealTime = false;
    SystemSettings m_Settings;
    std::thread m_Thread;

    mutable std::mutex m_QueueLock;
    std::condition_variable m_QueueChanged;
    uint64_t m_Quota = 0;
    uint64_t m_Mixed = 0;
    bool m_Stop = false;

    std::unique_ptr<float[]> m_FloatBlock;
    std::unique_ptr<int16_t[]> m_IntBlock;
};

} // namespace SoundKit
