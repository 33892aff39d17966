/*
 * Plays a source's clip and its one-shots on mixer channels that share one group, and keeps the
 * stored settings and the live channels in step. Play prepares a channel and queues the source
 * with the audio manager, which later calls StartScheduled to let it go; m_Scheduled marks the
 * time between. A source with only a custom filter has no channel and runs its group instead,
 * marked by m_FilterOnly. Mixer calls are made under the sound system's lock, and the setters
 * store their value first, so it also holds when there is no sound system.
 */
#include "Runtime/Audio/AudioSource.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "platform/soundkit/Sound.h"
#include "platform/soundkit/SoundSystem.h"

#include <algorithm>
#include <cmath>

ZZ_IMPLEMENT_OBJECT_CLASS(AudioSource, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(AudioSource)
ZZ_IMPLEMENT_OBJECT_CLASS(AudioBehaviour, true)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(AudioBehaviour)
ZZ_IMPLEMENT_OBJECT_CLASS(AudioListener, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(AudioListener)

namespace
{
SoundKit::SoundSystem* AudioSourceSoundSystem()
{
    // Null without a manager or without its sound system; callers test for both cases with this
    // one result.
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetSoundSystem() : nullptr;
}
} // namespace

AudioSource::AudioSource(MemoryLabel label) : AudioBehaviour(label) {}

AudioSource::~AudioSource()
{
    if (AudioManager* manager = GetAudioManagerPtr())
    {
        // The manager lets go of the source first, so neither its list nor its queue keeps a
        // pointer to a destroyed object.
        manager->RemoveSource(*this);
        manager->UnscheduleSource(*this);
    }
    if (SoundKit::SoundSystem* system = AudioSourceSoundSystem())
    {
        // One lock spans the whole teardown, and the channels stop before the group they are
        // routed through is released.
        auto mixer = system->Lock();
        mixer->Stop(m_Channel);
        for (const OneShot& shot : m_OneShots)
            mixer->Stop(shot.channel);
        mixer->ReleaseGroup(m_Group);
    }
}

void AudioSource::Reset()
{
    // Only the settings below return to their defaults here; the clip reference and the playing
    // state are not touched.
    Super::Reset();
    m_PlayOnAwake = 1;
    m_Volume = 1.0f;
    m_Pitch = 1.0f;
    m_Loop = 0;
    m_Mute = 0;
}

template <class TransferFunction> void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The order of these calls is the order of the stored data, so reading and writing stay
    // matched by sharing this one body. The single byte m_PlayOnAwake is padded before the floats,
    // while the bytes m_Loop and m_Mute are packed together and padded once.
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "m_Loop");
    transfer.Transfer(m_Mute, "m_Mute");
    transfer.Align();
}

// The template's body is visible only in this file, so a further transfer type needs its own line
// here or it will not link.
template void AudioSource::Transfer(StreamedBinaryRead&);
template void AudioSource::Transfer(StreamedBinaryWrite&);
template void AudioSource::Transfer(RemapPPtrTransfer&);
template void AudioSource::Transfer(TypeTreeGenerator&);

void AudioSource::AddToManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    manager->AddSource(*this);
    m_InManager = true;
    // Only something to play starts: a fresh source without a clip stays quiet.
    AudioClip* clip = m_AudioClip.Get();
    // IsPlaying is tested because Play would stop a running clip and start it again.
    if (m_PlayOnAwake && IsWorldPlaying() && !IsPlaying() &&
        ((clip != nullptr && clip->GetSound()) || HasCustomFilter()))
        Play(0.0);
}

void AudioSource::RemoveFromManager()
{
    // Stop also withdraws a queued start, so the manager does not start a source that has left it.
    Stop(true);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveSource(*this);
    m_InManager = false;
}

bool AudioSource::HasCustomFilter() const
{
    Zozez::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return false;
    // Any script behaviour with the method counts, whether or not it is enabled or its filter has
    // been made. Empty component entries are skipped.
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Zozez::Component* component = gameObject->GetComponentAt(i);
        if (component != nullptr && component->IsDerivedFromClass(kClassIDMonoBehaviour) &&
            static_cast<MonoBehaviour*>(component)->GetMethod(kScriptMessageOnAudioFilterRead))
            return true;
    }
    return false;
}

SoundKit::GroupHandle AudioSource::GetChannelGroup()
{
    SoundKit::SoundSystem* system = AudioSourceSoundSystem();
    if (system == nullptr)
        return {};
    auto mixer = system->Lock();
    // The call both renews the group's generating state and tests the handle: an empty handle, or
    // one the mixer refuses, is replaced by a new group.
    if (!m_Group || !mixer->SetGroupGenerating(m_Group, m_FilterOnly))
        m_Group = mixer->CreateGroup();
    return m_Group;
}

void AudioSource::ApplyChannelSettings(SoundKit::ChannelHandle channel, float volumeScale, bool loop,
                                       float baseFrequency)
{
    SoundKit::SoundSystem* system = AudioSourceSoundSystem();
    if (system == nullptr)
        return;
    auto mixer = system->Lock();
    // Volume 0.8 with a scale of 0.5 gives 0.4, and a base of 44100 at pitch 0.5 gives 22050. The
    // clip's own channel uses scale 1; one-shots bring their own.
    mixer->SetVolume(channel, m_Volume * volumeScale);
    mixer->SetMute(channel, m_Mute != 0);
    mixer->SetLoop(channel, loop);
    mixer->SetFrequency(channel, baseFrequency * m_Pitch);
}

void AudioSource::Play(double startTime)
{
    AudioManager* manager = GetAudioManagerPtr();
    SoundKit::SoundSystem* system = AudioSourceSoundSystem();
    if (manager == nullptr || system == nullptr || manager->IsAudioDisabled())
        return;
    Zozez::GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr || !owner->IsActive())
    {
        ZZ_LOG_WARNING_OBJECT(GetInstanceID(), "Can not play a disabled audio source");
        return;
    }
    // A paused source resumes where it stopped.
    if (m_Paused && system->Lock()->IsValid(m_Channel))
    {
        // Cleared before the start is queued, because StartScheduled keeps the channel paused
        // while this is set. A paused filter-only source has no valid channel, so it does not
        // resume here but starts anew below.
        m_Paused = false;
        manager->ScheduleSource(*this, startTime);
        m_Scheduled = true;
        return;
    }
    // One-shots keep sounding. This also clears m_FilterOnly, which GetChannelGroup reads further
    // down.
    Stop(false);
    AudioClip* clip = m_AudioClip.Get();
    const bool hasFilter = HasCustomFilter();
    if ((clip == nullptr || !clip->GetSound()) && !hasFilter)
    {
        Zozez::GameObject* gameObject = GetGameObjectPtr();
        ZZ_LOG_WARNING_OBJECT(GetInstanceID(),
                              "Only custom filters can be played. Please add a custom filter or an audioclip to the "
                              "audiosource (%s).",
                              gameObject != nullptr ? gameObject->GetName() : "");
        return;
    }
    const SoundKit::GroupHandle group = GetChannelGroup();
    if (clip != nullptr && clip->GetSound())
    {
        std::string error;
        {
            // The inner scope gives the lock back before the error is logged or
            // ApplyChannelSettings takes it again.
            auto mixer = system->Lock();
            m_Channel = mixer->Play(clip->GetSound(), group, true, error);
            // A position stored by SetTime before Play takes effect here; it is zeroed below, so
            // it serves one start only.
            if (m_Channel && m_SamplePosition > 0)
                mixer->SetPosition(m_Channel, m_SamplePosition);
        }
        if (!m_Channel)
        {
            ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Could not play audio clip '%s': %s", clip->GetName(), error.c_str());
            return;
        }
        // Kept for later: SetPitch multiplies it, and GetTime and SetTime convert between frames
        // and seconds with it.
        m_ChannelFrequency = float(clip->GetSound()->GetFrequency());
        ApplyChannelSettings(m_Channel, 1.0f, m_Loop != 0, m_ChannelFrequency);
    }
    else
    {
        // There is no channel to start; StartScheduled switches the group to generating so that
        // the filters have blocks to work on.
        m_FilterOnly = true;
    }
    m_SamplePosition = 0;
    m_Paused = false;
    // While this is set, Pause and Stop know to withdraw the queued start, and ApplyManagerPause
    // leaves the channel alone.
    m_Scheduled = true;
    manager->ScheduleSource(*this, startTime);
}

void AudioSource::StartScheduled(double startTime, bool managerPaused)
{
    // Cleared ahead of the early returns, so the source does not count as queued when there is
    // nothing to start.
    m_Scheduled = false;
    SoundKit::SoundSystem* system = AudioSourceSoundSystem();
    if (system == nullptr)
        return;
    auto mixer = system->Lock();
    if (m_FilterOnly)
        mixer->SetGroupGenerating(m_Group, !managerPaused);
    if (!mixer->IsValid(m_Channel))
        return;
    // The delay arrives negated: -0.5 becomes half of kOutputRate in frames, and zero or a
    // positive value becomes no delay.
    const double delay = startTime < 0.0 ? -startTime : 0.0;
    mixer->SetDelay(m_Channel, uint64_t(std::llround(delay * SoundKit::kOutputRate)));
    // The delay is set before the channel is let go, all under one lock, so no block is mixed in
    // between.
    mixer->SetPaused(m_Channel, managerPaused || m_Paused);
}

void AudioSource::Pause()
{
    // Affects the clip's channel or the filter-only group; one-shots play on.
    m_Paused = true;
    if (SoundKit::SoundSystem* system = AudioSourceSoundSystem())
    {
        auto mixer = system->Lock();
        mixer->SetPaused(m_Channel, true);
        if (m_FilterOnly)
            mixer->SetGroupGenerating(m_Group, false);
    }
    // StartScheduled turns a filter-only group on without looking at m_Paused, so a queued start
    // has to be withdrawn here.
    if (m_Scheduled)
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->UnscheduleSource(*this);
    m_Scheduled = false;
}

void AudioSource::Stop(bool stopOneShots)
{
    if (m_Scheduled)
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->UnscheduleSource(*this);
    m_Scheduled = false;
    m_Paused = false;
    if (SoundKit::SoundSystem* system = AudioSourceSoundSystem())
    {
        auto mixer = system->Lock();
        mixer->Stop(m_Channel);
        if (m_FilterOnly)
            mixer->SetGroupGenerating(m_Group, false);
        if (stopOneShots)
            for (const OneShot& shot : m_OneShots)
                mixer->Stop(shot.channel);
    }
    // These are cleared after the block above, which still needs the channel handle and
    // m_FilterOnly. One-shots that were not stopped stay listed, so later volume, pitch, mute and
    // pause changes reach them.
    m_Channel = {};
    m_FilterOnly = false;
    if (stopOneShots)
        m_OneShots.clear();
}

void AudioSource::PruneOneShots()
{
    SoundKit::SoundSystem* system = AudioSourceSoundSystem();
    if (system == nullptr)
    {
        m_OneShots.clear();
        return;
    }
    auto mixer = system->Lock();
    // Drops the shots whose channels have ended. PlayOneShot does this before adding a shot, so
    // the list does not grow with every sound ever played.
    m_OneShots.erase(std::remove_if(m_OneShots.begin(), m_OneShots.end(),
                                    [&](const OneShot& shot) { return !mixer->IsValid(shot.channel); }),
                     m_OneShots.end());
}

void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    AudioManager* manager = GetAudioManagerPtr();
    SoundKit::SoundSystem* system = AudioSourceSoundSystem();
    if (manager == nullptr || system == nullptr || manager->IsAudioDisabled() || !clip.GetSound())
        return;
    PruneOneShots();
    const SoundKit::GroupHandle group = GetChannelGroup();
    std::string error;
    const SoundKit::ChannelHandle channel = system->Lock()->Play(clip.GetSound(), group, true, error);
    if (!channel)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Could not play audio clip '%s': %s", clip.GetName(), error.c_str());
        return;
    }
    const float frequency = float(clip.GetSound()->GetFrequency());
    // Scale and rate are kept for each shot, because SetVolume and SetPitch compute from them and
    // the clips can differ in rate.
    m_OneShots.push_back({channel, volumeScale, frequency});
    ApplyChannelSettings(channel, volumeScale, false, frequency);
    // One-shots bypass the manager's queue, so its pause is asked for here; the settings are
    // already in place.
    system->Lock()->SetPaused(channel, manager->GetPause());
}

bool AudioSource::IsPlaying() const
{
    SoundKit::SoundSystem* system = AudioSourceSoundSystem();
    if (system == nullptr || m_Paused)
        return false;
    // Without a channel to ask, a filter-only source counts as playing until it is paused or
    // stopped.
    if (m_FilterOnly)
        return true;
    auto mixer = system->Lock();
    if (!mixer->IsValid(m_Channel))
        return false;
    bool paused = false;
    mixer->GetPaused(m_Channel, paused);
    // A queued channel is still held, so m_Scheduled has to be counted besides the pause state.
    return m_Scheduled || !paused;
}

float AudioSource::GetTime() const
{
    AudioClip* clip = m_AudioClip.Get();
    if (SoundKit::SoundSystem* system = AudioSourceSoundSystem())
    {
        auto mixer = system->Lock();
        uint64_t frame = 0;
        // Frame 22050 at a rate of 44100 is 0.5 seconds. If the channel gives no position, the
        // stored one below is used.
        if (m_ChannelFrequency > 0.0f && mixer->GetPosition(m_Channel, frame))
            return float(double(frame) / double(m_ChannelFrequency));
    }
    // A clip without a rate has no time (no division by zero).
    const uint32_t frequency = clip != nullptr ? clip->GetFrequency() : 0;
    return frequency == 0 ? 0.0f : float(double(m_SamplePosition) / double(frequency));
}

void AudioSource::SetTime(float seconds)
{
    AudioClip* clip = m_AudioClip.Get();
    const uint32_t frequency = clip != nullptr ? clip->GetFrequency() : 0;
    // Negative, NaN and infinite times become 0, since a negative value must not be converted to
    // an unsigned frame.
    const double clamped = std::isfinite(seconds) && seconds > 0.0f ? double(seconds) : 0.0;
    if (SoundKit::SoundSystem* system = AudioSourceSoundSystem(); system && m_ChannelFrequency > 0.0f)
        system->Lock()->SetPosition(m_Channel, uint64_t(clamped * m_ChannelFrequency));
    // Stored as well, so a source that is not playing starts from here at its next Play. Without a
    // clip the rate is 0, and so is the position.
    m_SamplePosition = uint64_t(clamped * frequency);
}

void AudioSource::SetAudioClip(AudioClip* clip)
{
    const int32_t id = clip != nullptr ? clip->GetInstanceID() : 0;
    // Instance IDs are compared, with 0 for null, so setting the same clip again does not
    // interrupt it.
    if (id == m_AudioClip.GetInstanceID())
        return;
    Stop(true);
    m_AudioClip.SetInstanceID(id);
    // The old position counted frames of the previous clip.
    m_SamplePosition = 0;
}

void AudioSource::SetVolume(float volume)
{
    // NaN needs its own test, because std::clamp would hand it back unchanged.
    m_Volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    SoundKit::SoundSystem* system = AudioSourceSoundSystem();
    if (system == nullptr)
        return;
    auto mixer = system->Lock();
    mixer->SetVolume(m_Channel, m_Volume);
    for (const OneShot& shot : m_OneShots)
        mixer->SetVolume(shot.channel, m_Volume * shot.volumeScale);
}

void AudioSource::SetPitch(float pitch)
{
    if (std::isinf(pitch))
    {
        ZZ_LOG_WARNING_OBJECT(GetInstanceID(), "Attempt to set pitch to infinite value ignored!");
        return;
    }
    if (std::isnan(pitch))
    {
        ZZ_LOG_WARNING_OBJECT(GetInstanceID(), "Attempt to set pitch to NaN value ignored!");
        return;
    }
    m_Pitch = pitch;
    SoundKit::SoundSystem* system = AudioSourceSoundSystem();
    if (system == nullptr)
        return;
    auto mixer = system->Lock();
    // Computed from the base rate and not from the current frequency, so repeated changes do not
    // add up.
    mixer->SetFrequency(m_Channel, m_ChannelFrequency * m_Pitch);
    for (const OneShot& shot : m_OneShots)
        mixer->SetFrequency(shot.channel, shot.baseFrequency * m_Pitch);
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop ? 1 : 0;
    // One-shots are left out because they are started without looping.
    if (SoundKit::SoundSystem* system = AudioSourceSoundSystem())
        system->Lock()->SetLoop(m_Channel, loop);
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute ? 1 : 0;
    SoundKit::SoundSystem* system = AudioSourceSoundSystem();
    if (system == nullptr)
        return;
    auto mixer = system->Lock();
    mixer->SetMute(m_Channel, mute);
    for (const OneShot& shot : m_OneShots)
        mixer->SetMute(shot.channel, mute);
}

void AudioSource::ApplyManagerPause(bool paused)
{
    SoundKit::SoundSystem* system = AudioSourceSoundSystem();
    if (system == nullptr)
        return;
    auto mixer = system->Lock();
    // A queued channel is skipped: letting it go here would start it before StartScheduled has set
    // its delay.
    if (!m_Scheduled)
        mixer->SetPaused(m_Channel, paused || m_Paused);
    if (m_FilterOnly)
        mixer->SetGroupGenerating(m_Group, !paused && !m_Paused);
    // One-shots follow the manager's pause alone, as Pause does not touch them.
    for (const OneShot& shot : m_OneShots)
        mixer->SetPaused(shot.channel, paused);
}
