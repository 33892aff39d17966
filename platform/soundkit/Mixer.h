#pragma once
// Mixer: the channels, channel groups and custom filters of one sound system, and the
// loop that mixes them into interleaved stereo float blocks at the output rate. Channels
// resample their sound by linear interpolation, so pitch is a change of frequency.
// Not locked: the sound system serialises every call (SoundSystem.h).

#include "platform/soundkit/SoundKitTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SoundKit
{
class Sound;
namespace detail
{
class Decoder;
}

class Mixer
{
public:
    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Starts the sound on a new channel routed to the group (none: straight to the
    // master); a zero handle with a message when no decoder opens or all slots are taken.
    ChannelHandle Play(std::shared_ptr<const Sound> sound, GroupHandle group, bool paused, std::string& error);
    // Each returns false for a stale handle.
    bool Stop(ChannelHandle channel);
    bool IsValid(ChannelHandle channel) const;
    // Live, not paused (a channel waiting out its delay counts as playing).
    bool IsPlaying(ChannelHandle channel) const;
    bool SetPaused(ChannelHandle channel, bool paused);
    bool GetPaused(ChannelHandle channel, bool& paused) const;
    bool SetLoop(ChannelHandle channel, bool loop);
    bool SetVolume(ChannelHandle channel, float volume);
    bool SetMute(ChannelHandle channel, bool mute);
    // Playback frequency in Hz (the sound's own rate times the pitch); below 0 counts as 0.
    bool SetFrequency(ChannelHandle channel, float frequency);
    bool GetFrequency(ChannelHandle channel, float& frequency) const;
    bool SetPosition(ChannelHandle channel, uint64_t frame);
    bool GetPosition(ChannelHandle channel, uint64_t& frame) const;
    // Output frames of silence before the channel starts.
    bool SetDelay(ChannelHandle channel, uint64_t frames);
    // Stops every channel playing the sound (before the sound is released).
    void StopSound(const Sound* sound);
    uint32_t GetPlayingCount() const;

    GroupHandle CreateGroup();
    // Stops the group's channels and removes its filters.
    void ReleaseGroup(GroupHandle group);
    // A generating group runs its filters on silence even without playing channels.
    bool SetGroupGenerating(GroupHandle group, bool generating);

    // Adds a filter at the end of the group's chain (a zero group: the master chain).
    DspHandle AddDsp(GroupHandle group, DspCallback callback, void* user);
    bool RemoveDsp(DspHandle dsp);
    bool SetDspBypass(DspHandle dsp, bool bypass);

    void SetMasterVolume(float volume) { m_MasterVolume = volume; }
    float GetMasterVolume() const { return m_MasterVolume; }

    // Mixes frames (any count) into out, interleaved stereo; advances every channel.
    void Mix(float* out, uint32_t frames);
    // Moves every channel on as Mix would (positions, delays, loops, channels that end),
    // without producing samples: for a mix nobody hears. Without filters only; the channels
    // decode nothing meanwhile.
    void Advance(uint64_t frames);
    // A custom filter is in place or a group generates: mixing calls user code.
    bool RunsFilters() const;
    // Nothing plays and no filter runs: a mix is silence and changes nothing.
    bool IsQuiet() const { return !RunsFilters() && GetPlayingCount() == 0; }

    struct Channel;
    struct Group;
    struct Dsp;

private:
    void MixBlock(float* out, uint32_t frames);
    Channel* Find(ChannelHandle handle);
    const Channel* Find(ChannelHandle handle) const;
    Group* FindGroup(GroupHandle handle);
    void FreeChannel(Channel& channel);

    std::vector<std::unique_ptr<Channel>> m_Channels;
    std::vector<std::unique_ptr<Group>> m_Groups;
    std::vector<Dsp> m_Dsps;
    std::vector<float> m_Master;
    std::vector<uint8_t> m_GroupActive;
    float m_MasterVolume = 1.0f;
};

} // namespace SoundKit
