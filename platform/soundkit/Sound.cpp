/*
 * Turns a clip description into an immutable sound and opens decoders on it. Create checks the
 * description and keeps one of three forms: 16-bit samples, the encoded bytes, or a file path with
 * its region. An Ogg Vorbis clip in memory must pass a page check and one full decode, while a
 * streamed one only has its headers and length read. OpenDecoder later chooses the source and the
 * decoder from the form that was kept.
 */
#include "platform/soundkit/Sound.h"

#include "platform/soundkit/detail/Decoder.h"

#include <ogg/ogg.h>

#include <cstring>

namespace SoundKit
{
namespace
{
constexpr uint32_t kMaxSoundChannels = 8;
constexpr uint32_t kMaxSoundFrequency = 192000;

// Runs the decoder to its end and compares the frames it gave with the announced length, so a clip
// that stops early fails just like one that reports an error. With a null out the samples are
// dropped and only the check remains.
bool DecodeAll(detail::Decoder& decoder, uint32_t channels, uint64_t frames, std::vector<int16_t>* out)
{
    std::vector<int16_t> block(size_t(4096) * channels);
    uint64_t total = 0;
    for (;;)
    {
        const int64_t got = decoder.Read(block.data(), 4096);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        // got counts frames, so 4096 stereo frames append 8192 samples.
        if (out)
            out->insert(out->end(), block.begin(), block.begin() + got * channels);
        total += uint64_t(got);
    }
    return total == frames;
}
} // namespace

// Hands the whole clip to libogg in one buffer and walks its pages until no further whole page is
// found.
bool IsCompleteOggStream(const uint8_t* data, size_t size)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, long(size));
    if (buffer == nullptr)
    {
        ogg_sync_clear(&sync);
        return false;
    }
    std::memcpy(buffer, data, size);
    ogg_sync_wrote(&sync, long(size));
    ogg_page page;
    bool lastEnds = false;
    int pages = 0;
    for (;;)
    {
        const int result = ogg_sync_pageout(&sync, &page);
        if (result == 0)
            break;
        // A negative result means libogg had to skip bytes to look for a page. The page count of
        // -1 then makes the final test fail.
        if (result < 0)
        {
            lastEnds = false;
            pages = -1;
            break;
        }
        ++pages;
        lastEnds = ogg_page_eos(&page) != 0;
    }
    // Bytes left in the sync buffer are a partial page.
    const bool leftover = sync.fill != sync.returned;
    // The leftover test has to come before this call, which resets fill and returned.
    ogg_sync_clear(&sync);
    return pages > 0 && lastEnds && !leftover;
}

// Rounded down: 1000 frames at 44100 Hz give 1000000 / 44100 = 22 ms. A sound without a frequency
// gives 0 instead of dividing by zero.
uint32_t Sound::GetLengthMs() const
{
    return m_Frequency == 0 ? 0 : uint32_t(m_Frames * 1000 / m_Frequency);
}

std::shared_ptr<const Sound> Sound::Create(const SoundDesc& desc, std::string& error)
{
    auto sound = std::make_shared<Sound>();
    sound->m_Format = desc.format;
    sound->m_Mode = desc.mode;
    const bool stream = desc.mode == LoadMode::kStream;
    if (!stream && (desc.data == nullptr || desc.size == 0))
    {
        error = "the clip has no data";
        return nullptr;
    }
    if (stream)
    {
        sound->m_Path = desc.path;
        sound->m_Offset = desc.offset;
        sound->m_RegionSize = desc.regionSize;
        // Opened only to prove that the file exists and holds the region. It closes at the end of
        // this block, and each decoder opens the file again for itself.
        std::unique_ptr<detail::ByteSource> probe =
            detail::MakeFileSource(desc.path, desc.offset, desc.regionSize, error);
        if (!probe)
            return nullptr;
    }
    else
    {
        sound->m_Bytes = std::make_shared<const std::vector<uint8_t>>(desc.data, desc.data + desc.size);
    }

    if (desc.format == SoundFormat::kPcm16)
    {
        if (desc.channels < 1 || desc.channels > kMaxSoundChannels || desc.frequency < 1 ||
            desc.frequency > kMaxSoundFrequency)
        {
            error = "PCM clip with an unsupported layout";
            return nullptr;
        }
        const uint64_t bytes = stream ? desc.regionSize : desc.size;
        // A frame takes two bytes per channel, so a stereo clip of 4098 bytes is refused because 2
        // bytes are left over.
        if (bytes % (desc.channels * 2) != 0 || bytes == 0)
        {
            error = "PCM clip data is truncated";
            return nullptr;
        }
        sound->m_Frequency = desc.frequency;
        sound->m_Channels = desc.channels;
        sound->m_Frames = bytes / (desc.channels * 2);
        if (!stream)
        {
            auto pcm = std::make_shared<std::vector<int16_t>>(size_t(bytes / 2));
            // Built from single bytes, low byte first, so the host's byte order does not matter:
            // 0x34 0x12 becomes 0x1234.
            for (size_t i = 0; i < pcm->size(); ++i)
                (*pcm)[i] = int16_t(uint16_t(desc.data[2 * i]) | uint16_t(desc.data[2 * i + 1]) << 8);
            sound->m_Pcm = std::move(pcm);
            sound->m_Bytes.reset();
            // PCM in memory needs no decoding, so the sound reports this mode even if
            // kCompressedInMemory was asked for.
            sound->m_Mode = LoadMode::kDecompressOnLoad;
        }
        return sound;
    }

    if (desc.format != SoundFormat::kVorbis)
    {
        error = "unknown clip format";
        return nullptr;
    }
    if (!stream && !IsCompleteOggStream(desc.data, desc.size))
    {
        error = "Ogg Vorbis clip is truncated or corrupt";
        return nullptr;
    }
    std::unique_ptr<detail::ByteSource> source =
        stream ? detail::MakeFileSource(desc.path, desc.offset, desc.regionSize, error)
               : detail::MakeMemorySource(sound->m_Bytes);
    if (!source)
        return nullptr;
    detail::VorbisInfo info;
    std::unique_ptr<detail::Decoder> decoder = detail::MakeVorbisDecoder(std::move(source), info, error);
    if (!decoder)
        return nullptr;
    sound->m_Frequency = info.frequency;
    sound->m_Channels = info.channels;
    sound->m_Frames = info.frames;
    if (info.frames == 0)
    {
        error = "Ogg Vorbis clip holds no samples";
        return nullptr;
    }
    if (stream)
        return sound;
    // The decoded samples replace the encoded bytes, which are released once the decoder that
    // shares them is gone.
    if (desc.mode == LoadMode::kDecompressOnLoad)
    {
        auto pcm = std::make_shared<std::vector<int16_t>>();
        pcm->reserve(size_t(info.frames * info.channels));
        if (!DecodeAll(*decoder, info.channels, info.frames, pcm.get()))
        {
            error = "Ogg Vorbis clip is corrupt";
            return nullptr;
        }
        sound->m_Pcm = std::move(pcm);
        sound->m_Bytes.reset();
        return sound;
    }
    // The clip stays encoded, so this pass throws its samples away; it makes corrupt data fail
    // here and not in the middle of playing.
    if (!DecodeAll(*decoder, info.channels, info.frames, nullptr))
    {
        error = "Ogg Vorbis clip is corrupt";
        return nullptr;
    }
    return sound;
}

// Each call makes a new decoder with its own position, so several channels can play one sound at
// different places.
std::unique_ptr<detail::Decoder> Sound::OpenDecoder(std::string& error) const
{
    if (m_Pcm)
        return detail::MakePcmDecoder(m_Pcm, m_Channels);
    std::unique_ptr<detail::ByteSource> source = m_Mode == LoadMode::kStream
                                                     ? detail::MakeFileSource(m_Path, m_Offset, m_RegionSize, error)
                                                     : detail::MakeMemorySource(m_Bytes);
    if (!source)
        return nullptr;
    // PCM gets this far only in stream mode, since Create sets m_Pcm for PCM clips in memory.
    if (m_Format == SoundFormat::kPcm16)
        return detail::MakePcmStreamDecoder(std::move(source), m_Channels, m_Frames);
    // Filled by the decoder and then dropped, as Create has already stored the same values.
    detail::VorbisInfo info;
    return detail::MakeVorbisDecoder(std::move(source), info, error);
}

} // namespace SoundKit
