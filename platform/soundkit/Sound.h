#pragma once
// Sound: one clip's samples as the kit holds them (decoded PCM, encoded bytes or a file
// region), with its rate, channel count and length. Immutable once made; shared by the
// channels that play it, so any thread may read it.

#include "platform/soundkit/SoundKitTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SoundKit
{
namespace detail
{
class Decoder;
}

struct SoundDesc
{
    SoundFormat format = SoundFormat::kPcm16;
    LoadMode mode = LoadMode::kDecompressOnLoad;
    // Memory modes: the clip's bytes, copied.
    const uint8_t* data = nullptr;
    size_t size = 0;
    // Stream mode: the file region holding the bytes.
    std::string path;
    uint64_t offset = 0;
    uint64_t regionSize = 0;
    // PCM16 only: the layout of the bytes.
    uint32_t frequency = 0;
    uint32_t channels = 0;
};

class Sound
{
public:
    // Checks and prepares the clip; null with a message for data that is truncated,
    // corrupt or of an unsupported layout. Memory clips are decoded once here to prove them.
    static std::shared_ptr<const Sound> Create(const SoundDesc& desc, std::string& error);

    SoundFormat GetFormat() const { return m_Format; }
    LoadMode GetMode() const { return m_Mode; }
    uint32_t GetFrequency() const { return m_Frequency; }
    uint32_t GetChannels() const { return m_Channels; }
    uint64_t GetFrames() const { return m_Frames; }
    uint32_t GetLengthMs() const;

    // A fresh decoder at frame 0; null with a message when the stream cannot be opened.
    std::unique_ptr<detail::Decoder> OpenDecoder(std::string& error) const;

    Sound() = default;

private:
    SoundFormat m_Format = SoundFormat::kPcm16;
    LoadMode m_Mode = LoadMode::kDecompressOnLoad;
    uint32_t m_Frequency = 0;
    uint32_t m_Channels = 0;
    uint64_t m_Frames = 0;
    std::shared_ptr<const std::vector<int16_t>> m_Pcm;
    std::shared_ptr<const std::vector<uint8_t>> m_Bytes;
    std::string m_Path;
    uint64_t m_Offset = 0;
    uint64_t m_RegionSize = 0;
};

// Whether an Ogg stream's pages are all whole and the last one ends the stream.
bool IsCompleteOggStream(const uint8_t* data, size_t size);

} // namespace SoundKit
