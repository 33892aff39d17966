#pragma once
// Decoders a channel reads a sound through: PCM held in memory, and Ogg Vorbis read from
// memory or from a file region. One decoder per playing channel; one thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SoundKit::detail
{

// Where encoded bytes come from: a shared block in memory or a region of a file.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // Copies up to size bytes from the cursor; returns the count (0 at the end or on error).
    virtual size_t Read(void* destination, size_t size) = 0;
    // Moves the cursor inside the region; false when out of range.
    virtual bool Seek(int64_t offset, int whence) = 0;
    virtual int64_t Tell() const = 0;
};

std::unique_ptr<ByteSource> MakeMemorySource(std::shared_ptr<const std::vector<uint8_t>> bytes);
// Null with an error when the file cannot be opened or is shorter than the region.
std::unique_ptr<ByteSource> MakeFileSource(const std::string& path, uint64_t offset, uint64_t size, std::string& error);

class Decoder
{
public:
    virtual ~Decoder() = default;
    // Decodes up to frames interleaved frames; the count written, 0 at the end, -1 on a
    // decoding error (the stream then counts as ended).
    virtual int64_t Read(int16_t* out, uint32_t frames) = 0;
    // Moves to a frame; false when the stream cannot seek there.
    virtual bool Seek(uint64_t frame) = 0;
};

// Over interleaved PCM16 shared with the sound.
std::unique_ptr<Decoder> MakePcmDecoder(std::shared_ptr<const std::vector<int16_t>> samples, uint32_t channels);
// Over raw little-endian PCM16 bytes from a source (streamed PCM).
std::unique_ptr<Decoder> MakePcmStreamDecoder(std::unique_ptr<ByteSource> source, uint32_t channels, uint64_t frames);

struct VorbisInfo
{
    uint32_t frequency = 0;
    uint32_t channels = 0;
    uint64_t frames = 0;
};

// Opens an Ogg Vorbis stream; null with an error for data that is not one.
std::unique_ptr<Decoder> MakeVorbisDecoder(std::unique_ptr<ByteSource> source, VorbisInfo& info, std::string& error);

} // namespace SoundKit::detail
