#include "Runtime/Audio/AudioManager.h"

#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Time/TimeManager.h"
#include "Runtime/Utilities/Argv.h"
#include "platform/soundkit/SoundSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

ZZ_IMPLEMENT_OBJECT_CLASS(AudioManager, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(AudioManager)

namespace
{
bool s_OutputDeviceAllowed = false;
std::string s_WavOutputPath;

// The mixer thread runs script filters: it is attached to the runtime while it lives.
void AttachMixerThread(void*)
{
    if (ScriptingDomainPtr domain = scripting_domain_get())
        scripting_thread_attach(domain);
}

void DetachMixerThread(void*)
{
    if (scripting_domain_get() != nullptr)
        scripting_thread_detach();
}
} // namespace

AudioManager* GetAudioManagerPtr()
{
    return static_cast<AudioManager*>(GetManagerFromContext(ManagerContext::kAudioManager));
}

AudioManager& GetAudioManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    ZZ_ASSERT(manager != nullptr);
    return *manager;
}

AudioManager::AudioManager(MemoryLabel label) : GlobalGameManager(label) {}

AudioManager::~AudioManager()
{
    ShutdownSoundSystem();
}

void AudioManager::InitializeClass()
{
    CreateAudioModule();
}

void AudioManager::CleanupClass()
{
    DestroyAudioModule();
}

template <class TransferFunction> void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    transfer.Align();
}

template void AudioManager::Transfer(StreamedBinaryRead&);
template void AudioManager::Transfer(StreamedBinaryWrite&);
template void AudioManager::Transfer(RemapPPtrTransfer&);
template void AudioManager::Transfer(TypeTreeGenerator&);

void AudioManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    InitSoundSystem();
    SetVolume(m_Volume);
}

void AudioManager::InitSoundSystem(const SoundKit::OutputSettings* output)
{
    if (m_DisableAudio || m_System)
        return;
    // "fmodprofiler" is accepted (asked for, so not reported unknown) and has no effect;
    // "fmoddebuglevel" is the kit's log level.
    (void)HasArg(kArgFmodProfiler);
    if (HasArg(kArgFmodDebugLevel))
        SoundKit::SetLogLevel(std::atoi(GetFirstValueForArg(kArgFmodDebugLevel).c_str()));
    SoundKit::RegisterBuiltinOutputs();
    SoundKit::SystemSettings settings;
    settings.output.wavPath = !s_WavOutputPath.empty() ? s_WavOutputPath
                              : HasArg(kArgAudioWav)   ? GetFirstValueForArg(kArgAudioWav)
                                                       : std::string();
    settings.output.allowDevice = s_OutputDeviceAllowed && !IsBatchmode();
    if (output != nullptr)
        settings.output = *output;
    settings.threadEnter = &AttachMixerThread;
    settings.threadExit = &DetachMixerThread;
    m_System = std::make_unique<SoundKit::SoundSystem>();
    m_System->Init(settings);
    m_System->Lock()->SetMasterVolume(m_Volume);
    m_MixStartTime = 0.0;
    m_FramesHanded = 0;
}

void AudioManager::SetOutputDeviceAllowed(bool allowed)
{
    s_OutputDeviceAllowed = allowed;
}

void AudioManager::SetWavOutputPath(const std::string& path)
{
    s_WavOutputPath = path;
}

void AudioManager::ShutdownSoundSystem()
{
    if (m_System)
        m_System->Shutdown();
    m_System.reset();
}

void AudioManager::SetPause(bool paused)
{
    if (paused == m_IsPaused)
        return;
    m_IsPaused = paused;
    for (AudioSource* source : m_Sources)
        source->ApplyManagerPause(paused);
}

void AudioManager::SetVolume(float volume)
{
    if (!m_System)
        return;
    m_System->Lock()->SetMasterVolume(volume);
    m_Volume = volume;
}

void AudioManager::AddSource(AudioSource& source)
{
    if (std::find(m_Sources.begin(), m_Sources.end(), &source) == m_Sources.end())
        m_Sources.push_back(&source);
}

void AudioManager::RemoveSource(AudioSource& source)
{
    m_Sources.erase(std::remove(m_Sources.begin(), m_Sources.end(), &source), m_Sources.end());
}

void AudioManager::ScheduleSource(AudioSource& source, double startTime)
{
    UnscheduleSource(source);
    m_Scheduled.push_back({&source, startTime});
}

void AudioManager::UnscheduleSource(AudioSource& source)
{
    m_Scheduled.erase(std::remove_if(m_Scheduled.begin(), m_Scheduled.end(),
                                     [&](const Scheduled& entry) { return entry.source == &source; }),
                      m_Scheduled.end());
}

void AudioManager::StartScheduled()
{
    if (m_Scheduled.empty())
        return;
    // Sources scheduled while these start go to the next frame's list.
    std::vector<Scheduled> due;
    due.swap(m_Scheduled);
    m_Scheduled.swap(m_SpareScheduled);
    for (const Scheduled& entry : due)
        entry.source->StartScheduled(entry.startTime, m_IsPaused);
    due.clear();
    // The next frame's schedule grows into the larger room.
    if (m_Scheduled.empty() && due.capacity() > m_Scheduled.capacity())
        m_Scheduled.swap(due);
    if (due.capacity() > m_SpareScheduled.capacity())
        m_SpareScheduled.swap(due);
}

void AudioManager::Update()
{
    if (!m_System)
        return;
    TimeManager* time = GetTimeManagerPtr();
    UpdateAtGameTime(time != nullptr ? time->GetCurTime() : 0.0);
}

void AudioManager::UpdateAtGameTime(double now)
{
    if (!m_System)
        return;
    StartScheduled();
    // Game time going back (the clocks were reset) restarts the count from there.
    if (now < m_MixStartTime + double(m_FramesHanded) / SoundKit::kOutputRate - 1e-6)
    {
        m_MixStartTime = now;
        m_FramesHanded = 0;
    }
    const uint64_t target = uint64_t(std::llround((now - m_MixStartTime) * SoundKit::kOutputRate));
    if (target > m_FramesHanded)
    {
        m_System->Advance(target - m_FramesHanded);
        m_FramesHanded = target;
    }
}

void AudioManager::StopSources(bool closeOutput)
{
    const std::vector<AudioSource*> sources = m_Sources;
    for (AudioSource* source : sources)
        source->Stop(true);
    m_Scheduled.clear();
    if (closeOutput)
        ShutdownSoundSystem();
}

void AudioManager::StopSceneSources()
{
    const std::vector<AudioSource*> sources = m_Sources;
    for (AudioSource* source : sources)
    {
        Zozez::GameObject* gameObject = source->GetGameObjectPtr();
        if (gameObject == nullptr || (gameObject->GetHideFlags() & kKeepOnLoadHideFlag) == 0)
            source->Stop(true);
    }
}

void AudioManager::StopSound(const SoundKit::Sound* sound)
{
    if (m_System)
        m_System->Lock()->StopSound(sound);
}
