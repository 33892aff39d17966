/*
 * Plays sounds through slots addressed by handles and mixes them into stereo float blocks. Play
 * opens a decoder and fills a slot; Mix cuts each request into blocks, and MixBlock has MixChannel
 * add each running channel to its group's buffer or to the master. Active groups then run their
 * filters and are summed into the master, whose own filters and volume come last. Advance takes
 * the silent path, moving the same cursors and delays without decoding. Channels and filters name
 * their group by slot index, so a group's slot may be reused only after ReleaseGroup has cleared
 * both.
 */
#include "platform/soundkit/Mixer.h"

#include "platform/soundkit/Sound.h"
#include "platform/soundkit/detail/Decoder.h"
#include "platform/soundkit/detail/KitLog.h"
#include "platform/soundkit/detail/RepeatedAddition.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SoundKit
{
namespace
{
// Slot limits must stay below 65535, because a handle keeps index + 1 in its low 16 bits.
constexpr uint32_t kMaxMixerChannels = 1024;
constexpr uint32_t kMaxMixerGroups = 4096;
constexpr uint32_t kMaxMixerDsps = 4096;
constexpr uint32_t kWindowFrames = 1024;
// Maps 16-bit samples to floats: -32768 becomes -1.0 and 32767 lands just under 1.0.
constexpr float kSampleScale = 1.0f / 32768.0f;

// Packs the low 16 bits of the generation above index + 1. The added one keeps zero free to mean
// no handle: slot 0 in generation 1 gives 0x00010001.
Handle MakeHandle(uint32_t index, uint32_t generation)
{
    return Handle{((generation & 0xFFFFu) << 16) | (index + 1)};
}
// A zero handle wraps to 0xFFFFFFFF here, so callers test for zero as well as for the slot count
// before they index.
uint32_t HandleIndex(Handle handle)
{
    return (handle.value & 0xFFFFu) - 1;
}
uint32_t HandleGeneration(Handle handle)
{
    return handle.value >> 16;
}
} // namespace

// One playing slot. The slot outlives the sounds it plays; only generation and the window's
// storage carry over from one sound to the next.
struct Mixer::Channel
{
    uint32_t generation = 1;
    bool used = false;
    std::shared_ptr<const Sound> sound;
    std::unique_ptr<detail::Decoder> decoder;
    uint32_t sourceChannels = 1;
    uint64_t length = 0;
    bool paused = false;
    bool loop = false;
    bool mute = false;
    float volume = 1.0f;
    float frequency = 0.0f;
    // Source frames passed per output frame, frequency / kOutputRate: at half the output rate it
    // is 0.5, so two output frames fall on each source frame.
    double step = 0.0;
    // Position in source frames; the fraction is the weight of the next frame in the
    // interpolation.
    double cursor = 0.0;
    // Output frames still to wait. It does not run down while the channel is paused, since both
    // Mix and Advance skip paused channels.
    uint64_t delay = 0;
    // Slot index in m_Groups, or -1 for the master.
    int32_t group = -1;
    // Decoded frames [windowStart, windowStart + windowCount) of the current pass.
    std::vector<int16_t> window;
    uint64_t windowStart = 0;
    uint32_t windowCount = 0;
    // Frame 0, the neighbour of the last frame when looping.
    float first[2] = {0.0f, 0.0f};
    // Set once by FillWindow and not cleared until the slot is played again; the channel ends at
    // the next frame it has to produce.
    bool failed = false;
};

struct Mixer::Group
{
    uint32_t generation = 1;
    bool used = false;
    // Marks the group active in each block even when no channel feeds it.
    bool generating = false;
    std::vector<float> buffer;
};

struct Mixer::Dsp
{
    uint32_t generation = 1;
    bool used = false;
    bool bypass = false;
    int32_t group = -1;
    DspCallback callback = nullptr;
    void* user = nullptr;
};

namespace
{
// Loads frames starting at frame into the window; false at the end or on an error.
bool FillWindow(Mixer::Channel& channel, uint64_t frame)
{
    if (channel.failed)
        return false;
    // Reading on from the window's end needs no seek. A fresh channel has an empty window at 0, so
    // loading frame 0 also counts as sequential.
    const bool sequential = frame == channel.windowStart + channel.windowCount;
    if (!sequential && !channel.decoder->Seek(frame))
    {
        channel.failed = true;
        ZZ_KIT_ERROR("Sound channel could not seek to frame %llu", static_cast<unsigned long long>(frame));
        return false;
    }
    const int64_t got = channel.decoder->Read(channel.window.data(), kWindowFrames);
    if (got < 0)
    {
        channel.failed = true;
        ZZ_KIT_ERROR("Sound channel stopped: the clip could not be decoded");
        return false;
    }
    // A short read is kept with its real count. At 0 the window is empty but the channel has not
    // failed, so it plays silence until the cursor reaches length.
    channel.windowStart = frame;
    channel.windowCount = uint32_t(got);
    return got > 0;
}

// The stereo value of one source frame; frames past the end are silence, or frame 0
// when the channel loops.
void FetchFrame(Mixer::Channel& channel, uint64_t frame, float& left, float& right)
{
    // In a loop of 1000 frames, cursor 999.5 needs frame 1000 as its neighbour and gets frame 0
    // from first, which joins the ends without a seek.
    if (frame >= channel.length)
    {
        left = channel.loop ? channel.first[0] : 0.0f;
        right = channel.loop ? channel.first[1] : 0.0f;
        return;
    }
    // Outside the window the decoder is moved, so this also serves jumps made by SetPosition and
    // the wrap of a loop.
    if (frame < channel.windowStart || frame >= channel.windowStart + channel.windowCount)
    {
        if (!FillWindow(channel, frame) || frame >= channel.windowStart + channel.windowCount)
        {
            left = right = 0.0f;
            return;
        }
    }
    const int16_t* sample = channel.window.data() + (frame - channel.windowStart) * channel.sourceChannels;
    left = float(sample[0]) * kSampleScale;
    // Mono is copied to both sides; with more than two source channels only the first two are
    // heard.
    right = channel.sourceChannels > 1 ? float(sample[1]) * kSampleScale : left;
}

// Adds the channel's next frames into out; false when the channel has finished.
bool MixChannel(Mixer::Channel& channel, float* out, uint32_t frames)
{
    // A muted channel is still decoded and moved on, so unmuting picks it up where it would have
    // been.
    const float gain = channel.mute ? 0.0f : channel.volume;
    uint32_t f = 0;
    // Waiting frames leave out untouched, because mixing only adds. With a delay of 300 and 512
    // frames asked for, the sound starts at f = 300.
    while (f < frames && channel.delay > 0)
    {
        ++f;
        --channel.delay;
    }
    for (; f < frames; ++f)
    {
        uint64_t index = uint64_t(channel.cursor);
        if (index >= channel.length)
        {
            // The length test also keeps an empty looping clip away from fmod with zero, which
            // would turn the cursor into NaN.
            if (!channel.loop || channel.length == 0)
                return false;
            // Wrapping keeps the fraction, so pitch holds across the seam: with length 1000,
            // cursor 1000.5 becomes 0.5.
            channel.cursor = std::fmod(channel.cursor, double(channel.length));
            index = uint64_t(channel.cursor);
        }
        // Wraps to a huge number when index lies before the window; the first test below rules
        // that case out before offset is used. A step of 0 must stay out of the fast path, which
        // divides by it.
        const uint64_t offset = index - channel.windowStart;
        if (index >= channel.windowStart && offset + 1 < channel.windowCount && channel.step > 0.0)
        {
            // A run of frames whose neighbours are all decoded: a tight loop over the window.
            const double last = double(channel.windowStart + channel.windowCount - 1);
            // One step of margin, so rounding never reads past the window.
            uint64_t fit = uint64_t((last - channel.cursor) / channel.step);
            // With a window of frames 0 to 1023, cursor 1000 and step 2, fit is 11 and drops to
            // 10. The run reads positions 1000 to 1018, and the last few frames come in shorter
            // runs.
            fit = fit > 0 ? fit - 1 : 0;
            // One frame can be mixed even when fit is 0, since the test above found both the
            // current frame and its neighbour in the window.
            const uint32_t run = uint32_t(std::min<uint64_t>(std::max<uint64_t>(fit, 1), frames - f));
            const int16_t* window = channel.window.data();
            const double start = double(channel.windowStart);
            const uint32_t stride = channel.sourceChannels;
            // Offset of the right sample within a frame; 0 for mono, so both sides read the same
            // sample.
            const uint32_t right = stride > 1 ? 1 : 0;
            double cursor = channel.cursor;
            for (uint32_t k = 0; k < run; ++k, ++f)
            {
                const double local = cursor - start;
                const uint64_t at = uint64_t(local);
                const float fraction = float(local - double(at));
                const int16_t* sample = window + at * stride;
                const float a = float(sample[0]) * kSampleScale;
                const float b = float(sample[stride]) * kSampleScale;
                const float c = float(sample[right]) * kSampleScale;
                const float d = float(sample[stride + right]) * kSampleScale;
                out[2 * f] += gain * (a + (b - a) * fraction);
                out[2 * f + 1] += gain * (c + (d - c) * fraction);
                cursor += channel.step;
            }
            channel.cursor = cursor;
            // The inner loop has already counted its frames, and continue runs the outer ++f once
            // more. The run is at least 1, so f cannot drop below 0.
            --f;
            if (!channel.loop && channel.cursor >= double(channel.length))
                return false;
            continue;
        }
        // Slow path, for frames at the window's edge or outside it, and for a step of 0, which
        // repeats the same value without moving.
        const float fraction = float(channel.cursor - double(index));
        float l0 = 0.0f, r0 = 0.0f, l1 = 0.0f, r1 = 0.0f;
        FetchFrame(channel, index, l0, r0);
        // On a whole frame the neighbour has no weight, so it is not fetched and no window is
        // loaded for it.
        if (fraction != 0.0f)
            FetchFrame(channel, index + 1, l1, r1);
        // FetchFrame reports a decoding error only through this flag; returning false makes
        // MixBlock free the channel.
        if (channel.failed)
            return false;
        out[2 * f] += gain * (l0 + (l1 - l0) * fraction);
        out[2 * f + 1] += gain * (r0 + (r1 - r0) * fraction);
        channel.cursor += channel.step;
        // Ends with its last frame, so a finished channel is gone at once.
        if (!channel.loop && channel.cursor >= double(channel.length))
            return false;
    }
    return true;
}

// Moves the channel on by frames exactly as MixChannel does (the same cursor sums, so the
// same positions); false when it has finished.
bool AdvanceChannel(Mixer::Channel& channel, uint64_t frames)
{
    // Uses up the delay first: 512 frames against a delay of 300 leave 212 for the cursor.
    const uint64_t waited = std::min(frames, channel.delay);
    channel.delay -= waited;
    frames -= waited;
    if (frames == 0)
        return true;
    // A clip that could not be read ends in the first frame it plays.
    if (channel.failed)
        return false;
    const double length = double(channel.length);
    while (frames > 0)
    {
        // The wrap happens before the next frame is counted, as in MixChannel, so a looping cursor
        // may rest at or past length between calls.
        if (channel.cursor >= length)
        {
            if (!channel.loop || channel.length == 0)
                return false;
            channel.cursor = std::fmod(channel.cursor, length);
        }
        // Each pass takes off the frames it has spent; a looping clip comes round again for the
        // rest after the wrap above.
        frames -= detail::AddRepeatedly(channel.cursor, channel.step, length, frames);
        if (!channel.loop && channel.cursor >= length)
            return false;
    }
    return true;
}
} // namespace

Mixer::Mixer() : m_Master(size_t(kMixBlockFrames) * kOutputChannels) {}

// Defined here because the vectors can destroy Channel, Group and Dsp only where those types are
// complete.
Mixer::~Mixer() = default;

// Returns null for a zero, out-of-range or stale handle. Only the low 16 bits of the slot's
// generation are compared, as the handle holds no more.
Mixer::Channel* Mixer::Find(ChannelHandle handle)
{
    const uint32_t index = HandleIndex(handle);
    if (handle.value == 0 || index >= m_Channels.size())
        return nullptr;
    Channel& channel = *m_Channels[index];
    return channel.used && (channel.generation & 0xFFFFu) == HandleGeneration(handle) ? &channel : nullptr;
}

const Mixer::Channel* Mixer::Find(ChannelHandle handle) const
{
    // Casting away const is harmless here, since the lookup changes nothing.
    return const_cast<Mixer*>(this)->Find(handle);
}

Mixer::Group* Mixer::FindGroup(GroupHandle handle)
{
    const uint32_t index = HandleIndex(handle);
    if (handle.value == 0 || index >= m_Groups.size())
        return nullptr;
    Group& group = *m_Groups[index];
    return group.used && (group.generation & 0xFFFFu) == HandleGeneration(handle) ? &group : nullptr;
}

// Leaves the slot in m_Channels for reuse. Raising the generation makes the outstanding handle
// stale, and the decoder goes before the sound it was opened from.
void Mixer::FreeChannel(Channel& channel)
{
    channel.used = false;
    ++channel.generation;
    channel.decoder.reset();
    channel.sound.reset();
}

// Everything that can be refused is checked before a slot is touched, so a failed call leaves the
// playing channels as they were.
ChannelHandle Mixer::Play(std::shared_ptr<const Sound> sound, GroupHandle group, bool paused, std::string& error)
{
    if (!sound)
    {
        error = "no sound";
        return {};
    }
    int32_t groupIndex = -1;
    if (group.value != 0)
    {
        if (FindGroup(group) == nullptr)
        {
            error = "stale channel group";
            return {};
        }
        groupIndex = int32_t(HandleIndex(group));
    }
    std::unique_ptr<detail::Decoder> decoder = sound->OpenDecoder(error);
    if (!decoder)
        return {};
    // Takes the lowest free slot and grows the vector only when all are used.
    uint32_t index = 0;
    while (index < m_Channels.size() && m_Channels[index]->used)
        ++index;
    if (index == m_Channels.size())
    {
        if (index >= kMaxMixerChannels)
        {
            error = "all sound channels are in use";
            return {};
        }
        m_Channels.push_back(std::make_unique<Channel>());
    }
    Channel& channel = *m_Channels[index];
    const uint32_t generation = channel.generation;
    // The window keeps its room from the channel's earlier sounds.
    std::vector<int16_t> window = std::move(channel.window);
    channel = Channel{};
    // The reset above puts the generation back to 1. Without restoring it, a handle from the
    // slot's first use could match this new sound.
    channel.generation = generation;
    channel.window = std::move(window);
    channel.used = true;
    channel.decoder = std::move(decoder);
    channel.sourceChannels = sound->GetChannels();
    channel.length = sound->GetFrames();
    channel.paused = paused;
    channel.group = groupIndex;
    channel.window.assign(size_t(kWindowFrames) * channel.sourceChannels, 0);
    channel.frequency = float(sound->GetFrequency());
    channel.step = double(channel.frequency) / double(kOutputRate);
    channel.sound = std::move(sound);
    // Loads the first window now and keeps frame 0 for looping. If decoding fails, Play still
    // returns a handle, and the channel ends when its first frame is due.
    if (FillWindow(channel, 0) && channel.windowCount > 0)
    {
        channel.first[0] = float(channel.window[0]) * kSampleScale;
        channel.first[1] = channel.sourceChannels > 1 ? float(channel.window[1]) * kSampleScale : channel.first[0];
    }
    return MakeHandle(index, channel.generation);
}

bool Mixer::Stop(ChannelHandle handle)
{
    Channel* channel = Find(handle);
    if (channel == nullptr)
        return false;
    FreeChannel(*channel);
    return true;
}

bool Mixer::IsValid(ChannelHandle handle) const
{
    return Find(handle) != nullptr;
}

bool Mixer::IsPlaying(ChannelHandle handle) const
{
    const Channel* channel = Find(handle);
    return channel != nullptr && !channel->paused;
}

bool Mixer::SetPaused(ChannelHandle handle, bool paused)
{
    Channel* channel = Find(handle);
    if (channel == nullptr)
        return false;
    channel->paused = paused;
    return true;
}

bool Mixer::GetPaused(ChannelHandle handle, bool& paused) const
{
    const Channel* channel = Find(handle);
    if (channel == nullptr)
        return false;
    paused = channel->paused;
    return true;
}

bool Mixer::SetLoop(ChannelHandle handle, bool loop)
{
    Channel* channel = Find(handle);
    if (channel == nullptr)
        return false;
    channel->loop = loop;
    return true;
}

bool Mixer::SetVolume(ChannelHandle handle, float volume)
{
    Channel* channel = Find(handle);
    if (channel == nullptr)
        return false;
    channel->volume = volume;
    return true;
}

bool Mixer::SetMute(ChannelHandle handle, bool mute)
{
    Channel* channel = Find(handle);
    if (channel == nullptr)
        return false;
    channel->mute = mute;
    return true;
}

bool Mixer::SetFrequency(ChannelHandle handle, float frequency)
{
    Channel* channel = Find(handle);
    if (channel == nullptr)
        return false;
    // NaN and infinity also become 0. The channel then holds its position until a new frequency is
    // set.
    channel->frequency = std::isfinite(frequency) && frequency > 0.0f ? frequency : 0.0f;
    channel->step = double(channel->frequency) / double(kOutputRate);
    return true;
}

bool Mixer::GetFrequency(ChannelHandle handle, float& frequency) const
{
    const Channel* channel = Find(handle);
    if (channel == nullptr)
        return false;
    frequency = channel->frequency;
    return true;
}

bool Mixer::SetPosition(ChannelHandle handle, uint64_t frame)
{
    Channel* channel = Find(handle);
    if (channel == nullptr)
        return false;
    // Clamped to length: there a looping channel wraps to frame 0 at its next frame, while any
    // other ends. The window is left alone, as FetchFrame reloads it when needed.
    channel->cursor = double(std::min(frame, channel->length));
    return true;
}

bool Mixer::GetPosition(ChannelHandle handle, uint64_t& frame) const
{
    const Channel* channel = Find(handle);
    if (channel == nullptr)
        return false;
    // A looping cursor is wrapped only when the next frame is due, so it can stand past the end
    // until then.
    frame = std::min(uint64_t(channel->cursor), channel->length);
    return true;
}

bool Mixer::SetDelay(ChannelHandle handle, uint64_t frames)
{
    Channel* channel = Find(handle);
    if (channel == nullptr)
        return false;
    channel->delay = frames;
    return true;
}

void Mixer::StopSound(const Sound* sound)
{
    for (auto& channel : m_Channels)
        if (channel->used && channel->sound.get() == sound)
            FreeChannel(*channel);
}

uint32_t Mixer::GetPlayingCount() const
{
    uint32_t count = 0;
    for (const auto& channel : m_Channels)
        count += channel->used && !channel->paused ? 1 : 0;
    return count;
}

// Returns a zero handle when every slot is taken. The buffer gets room for a full block here,
// which MixBlock relies on.
GroupHandle Mixer::CreateGroup()
{
    uint32_t index = 0;
    while (index < m_Groups.size() && m_Groups[index]->used)
        ++index;
    if (index == m_Groups.size())
    {
        if (index >= kMaxMixerGroups)
            return {};
        m_Groups.push_back(std::make_unique<Group>());
    }
    Group& group = *m_Groups[index];
    group.used = true;
    group.generating = false;
    group.buffer.assign(size_t(kMixBlockFrames) * kOutputChannels, 0.0f);
    return MakeHandle(index, group.generation);
}

void Mixer::ReleaseGroup(GroupHandle handle)
{
    Group* group = FindGroup(handle);
    if (group == nullptr)
        return;
    const int32_t index = int32_t(HandleIndex(handle));
    // Channels and filters hold the bare index, so any left behind would attach themselves to the
    // next group created in this slot.
    for (auto& channel : m_Channels)
        if (channel->used && channel->group == index)
            FreeChannel(*channel);
    for (Dsp& dsp : m_Dsps)
        if (dsp.used && dsp.group == index)
        {
            dsp.used = false;
            ++dsp.generation;
        }
    group->used = false;
    ++group->generation;
}

bool Mixer::SetGroupGenerating(GroupHandle handle, bool generating)
{
    Group* group = FindGroup(handle);
    if (group == nullptr)
        return false;
    group->generating = generating;
    return true;
}

DspHandle Mixer::AddDsp(GroupHandle group, DspCallback callback, void* user)
{
    if (callback == nullptr || (group.value != 0 && FindGroup(group) == nullptr))
        return {};
    // Appended after every live filter so chains keep their order.
    uint32_t index = uint32_t(m_Dsps.size());
    // Only free slots after the last live filter are reused. With slots live, free, live, free,
    // the new filter goes to slot 3; slot 1 would put it ahead of an older one.
    while (index > 0 && !m_Dsps[index - 1].used)
        --index;
    if (index == m_Dsps.size())
    {
        if (index >= kMaxMixerDsps)
            return {};
        m_Dsps.emplace_back();
    }
    Dsp& dsp = m_Dsps[index];
    dsp.used = true;
    dsp.bypass = false;
    dsp.group = group.value != 0 ? int32_t(HandleIndex(group)) : -1;
    dsp.callback = callback;
    dsp.user = user;
    return MakeHandle(index, dsp.generation);
}

bool Mixer::RemoveDsp(DspHandle handle)
{
    const uint32_t index = HandleIndex(handle);
    if (handle.value == 0 || index >= m_Dsps.size() || !m_Dsps[index].used ||
        (m_Dsps[index].generation & 0xFFFFu) != HandleGeneration(handle))
        return false;
    m_Dsps[index].used = false;
    ++m_Dsps[index].generation;
    return true;
}

bool Mixer::SetDspBypass(DspHandle handle, bool bypass)
{
    const uint32_t index = HandleIndex(handle);
    if (handle.value == 0 || index >= m_Dsps.size() || !m_Dsps[index].used ||
        (m_Dsps[index].generation & 0xFFFFu) != HandleGeneration(handle))
        return false;
    m_Dsps[index].bypass = bypass;
    return true;
}

bool Mixer::RunsFilters() const
{
    // A bypassed filter still counts, so IsQuiet stays false while it is in place.
    for (const Dsp& dsp : m_Dsps)
        if (dsp.used)
            return true;
    for (const auto& group : m_Groups)
        if (group->used && group->generating)
            return true;
    return false;
}

void Mixer::Mix(float* out, uint32_t frames)
{
    while (frames > 0)
    {
        // The master and group buffers hold kMixBlockFrames, so a longer request goes through in
        // pieces; the last may be shorter.
        const uint32_t block = std::min(frames, kMixBlockFrames);
        MixBlock(out, block);
        out += size_t(block) * kOutputChannels;
        frames -= block;
    }
}

void Mixer::Advance(uint64_t frames)
{
    for (auto& channel : m_Channels)
        if (channel->used && !channel->paused && !AdvanceChannel(*channel, frames))
            FreeChannel(*channel);
}

// The order matters: buffers are cleared, channels added, groups filtered and summed, and the
// master filtered last, so each filter hears the complete input of its stage.
void Mixer::MixBlock(float* out, uint32_t frames)
{
    const size_t samples = size_t(frames) * kOutputChannels;
    std::fill_n(m_Master.data(), samples, 0.0f);
    std::vector<uint8_t>& groupActive = m_GroupActive;
    groupActive.assign(m_Groups.size(), 0);
    for (size_t g = 0; g < m_Groups.size(); ++g)
        if (m_Groups[g]->used)
        {
            std::fill_n(m_Groups[g]->buffer.data(), samples, 0.0f);
            groupActive[g] = m_Groups[g]->generating ? 1 : 0;
        }
    for (auto& channel : m_Channels)
    {
        if (!channel->used || channel->paused)
            continue;
        float* target = m_Master.data();
        if (channel->group >= 0)
        {
            target = m_Groups[size_t(channel->group)]->buffer.data();
            // Set before mixing, so the group's filters also run for the block in which its last
            // channel ends or is still waiting out a delay.
            groupActive[size_t(channel->group)] = 1;
        }
        if (!MixChannel(*channel, target, frames))
            FreeChannel(*channel);
    }
    for (size_t g = 0; g < m_Groups.size(); ++g)
    {
        // An idle group is left out entirely: its filters are not called and nothing is added.
        if (!groupActive[g])
            continue;
        float* buffer = m_Groups[g]->buffer.data();
        // Slot order is chain order; each filter changes the buffer in place and the next one
        // works on the result.
        for (Dsp& dsp : m_Dsps)
            if (dsp.used && !dsp.bypass && dsp.group == int32_t(g))
                dsp.callback(dsp.user, buffer, frames, kOutputChannels);
        for (size_t i = 0; i < samples; ++i)
            m_Master[i] += buffer[i];
    }
    for (Dsp& dsp : m_Dsps)
        if (dsp.used && !dsp.bypass && dsp.group < 0)
            dsp.callback(dsp.user, m_Master.data(), frames, kOutputChannels);
    // Overwrites out. Volume comes after the master filters, so they work on the unscaled mix, and
    // values are not clamped here.
    for (size_t i = 0; i < samples; ++i)
        out[i] = m_Master[i] * m_MasterVolume;
}

} // namespace SoundKit
