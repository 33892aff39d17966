/*
 * Provides the byte sources and decoders through which sounds are read. A byte source is a cursor
 * over bytes in memory or over a region of a file; a decoder turns such a source, or samples
 * already decoded, into interleaved 16-bit frames. Three callbacks let libvorbisfile read from a
 * byte source. Each decoder keeps its own position and takes no lock for it, so a single decoder
 * must not be used by two threads at once.
 */
#include "platform/soundkit/detail/Decoder.h"

#include "foundation/Allocator/SpareBlocks.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace SoundKit::detail
{
namespace
{
// Shares ownership of the bytes, so they stay alive as long as the source does. The cursor stays
// between 0 and the size, which keeps the subtraction in Read from wrapping.
class MemorySource final : public ByteSource
{
public:
    explicit MemorySource(std::shared_ptr<const std::vector<uint8_t>> bytes) : m_Bytes(std::move(bytes)) {}
    size_t Read(void* destination, size_t size) override
    {
        const size_t count = std::min(size, m_Bytes->size() - m_Cursor);
        if (count > 0)
            std::memcpy(destination, m_Bytes->data() + m_Cursor, count);
        m_Cursor += count;
        return count;
    }
    bool Seek(int64_t offset, int whence) override
    {
        // Values other than SEEK_SET and SEEK_CUR count from the end: with 100 bytes, an offset of
        // -10 leads to 90. The end itself is a valid target, which libvorbisfile uses to find the
        // length. A refused seek leaves the cursor where it was.
        const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(m_Cursor) : int64_t(m_Bytes->size());
        const int64_t target = base + offset;
        if (target < 0 || target > int64_t(m_Bytes->size()))
            return false;
        m_Cursor = size_t(target);
        return true;
    }
    int64_t Tell() const override { return int64_t(m_Cursor); }

private:
    std::shared_ptr<const std::vector<uint8_t>> m_Bytes;
    size_t m_Cursor = 0;
};

// Owns the open file and closes it. Positions count from the start of the region, so cursor 0 is
// byte m_Offset of the file, and reads stop at the region's end even if the file goes on.
class FileSource final : public ByteSource
{
public:
    FileSource(std::FILE* file, uint64_t offset, uint64_t size) : m_File(file), m_Offset(offset), m_Size(size) {}
    ~FileSource() override { std::fclose(m_File); }
    size_t Read(void* destination, size_t size) override
    {
        const uint64_t count = std::min<uint64_t>(size, m_Size - m_Cursor);
        // Seek moves only the cursor, so the file itself is positioned here before each read.
        if (count == 0 || std::fseek(m_File, long(m_Offset + m_Cursor), SEEK_SET) != 0)
            return 0;
        const size_t got = std::fread(destination, 1, size_t(count), m_File);
        m_Cursor += got;
        return got;
    }
    bool Seek(int64_t offset, int whence) override
    {
        const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(m_Cursor) : int64_t(m_Size);
        const int64_t target = base + offset;
        if (target < 0 || uint64_t(target) > m_Size)
            return false;
        m_Cursor = uint64_t(target);
        return true;
    }
    int64_t Tell() const override { return int64_t(m_Cursor); }

private:
    std::FILE* m_File;
    uint64_t m_Offset;
    uint64_t m_Size;
    uint64_t m_Cursor = 0;
};

// A sound decoded on load gets a new decoder at every play: a freed decoder's block waits
// for the next one (up to kMostSpareDecoders).
constexpr size_t kMostSpareDecoders = 64;

using SpareDecoderBlocks = SpareBlocks<struct DecoderBlockTag, kMostSpareDecoders>;

// Plays samples it shares with the sound; only the position is its own.
class PcmDecoder final : public Decoder
{
public:
    // A spare block always fits: the class is final, so each single allocation has the same size.
    // Without a spare the block comes from the global heap.
    static void* operator new(size_t size)
    {
        if (void* block = SpareDecoderBlocks::Get().TakeLast())
            return block;
        return ::operator new(size);
    }
    static void operator delete(void* block)
    {
        // A block that Keep does not take goes back to the global heap.
        if (!SpareDecoderBlocks::Get().Keep(block))
            ::operator delete(block);
    }

    PcmDecoder(std::shared_ptr<const std::vector<int16_t>> samples, uint32_t channels)
        : m_Samples(std::move(samples)), m_Channels(channels), m_Frames(m_Samples->size() / channels)
    {
    }
    int64_t Read(int16_t* out, uint32_t frames) override
    {
        // With 100 frames left and 4096 asked for, this gives 100, and the next call gives 0,
        // which marks the end.
        const uint64_t count = std::min<uint64_t>(frames, m_Frames - m_Cursor);
        std::memcpy(out, m_Samples->data() + m_Cursor * m_Channels, count * m_Channels * sizeof(int16_t));
        m_Cursor += count;
        return int64_t(count);
    }
    bool Seek(uint64_t frame) override
    {
        if (frame > m_Frames)
            return false;
        m_Cursor = frame;
        return true;
    }

private:
    // Must stay declared before m_Frames, whose initialiser reads the member because the parameter
    // has been moved from by then.
    std::shared_ptr<const std::vector<int16_t>> m_Samples;
    uint32_t m_Channels;
    uint64_t m_Frames;
    uint64_t m_Cursor = 0;
};

// Reads PCM from its source as it is played. The frame count comes from the caller, since a byte
// source knows nothing of frames.
class PcmStreamDecoder final : public Decoder
{
public:
    PcmStreamDecoder(std::unique_ptr<ByteSource> source, uint32_t channels, uint64_t frames)
        : m_Source(std::move(source)), m_Channels(channels), m_Frames(frames)
    {
    }
    int64_t Read(int16_t* out, uint32_t frames) override
    {
        const uint64_t count = std::min<uint64_t>(frames, m_Frames - m_Cursor);
        const size_t bytes = size_t(count) * m_Channels * 2;
        uint8_t* raw = reinterpret_cast<uint8_t*>(out);
        // Fewer bytes than the frame count promises is an error, not the end. At the real end 0
        // bytes are asked for and given, so Read returns 0.
        if (m_Source->Read(raw, bytes) != bytes)
            return -1;
        // Converts in place: both bytes of sample i are read before out[i] overwrites them, and
        // later samples are not touched yet.
        for (size_t i = 0; i < count * m_Channels; ++i)
            out[i] = int16_t(uint16_t(raw[2 * i]) | uint16_t(raw[2 * i + 1]) << 8);
        m_Cursor += count;
        return int64_t(count);
    }
    bool Seek(uint64_t frame) override
    {
        // The cursor changes only after the source has moved, so the two stay in step. Frame 100
        // of a stereo clip is byte 400.
        if (frame > m_Frames || !m_Source->Seek(int64_t(frame * m_Channels * 2), SEEK_SET))
            return false;
        m_Cursor = frame;
        return true;
    }

private:
    std::unique_ptr<ByteSource> m_Source;
    uint32_t m_Channels;
    uint64_t m_Frames;
    uint64_t m_Cursor = 0;
};

// Keeps to the convention of fread: the result counts whole items, not bytes, and a size of zero
// returns before the division.
size_t VorbisRead(void* destination, size_t size, size_t count, void* user)
{
    if (size == 0)
        return 0;
    return static_cast<ByteSource*>(user)->Read(destination, size * count) / size;
}
// Like fseek, 0 means success.
int VorbisSeek(void* user, ogg_int64_t offset, int whence)
{
    return static_cast<ByteSource*>(user)->Seek(offset, whence) ? 0 : -1;
}
long VorbisTell(void* user)
{
    return long(static_cast<ByteSource*>(user)->Tell());
}

// Open must succeed before Read or Seek is called; MakeVorbisDecoder hands out only decoders for
// which it did.
class VorbisDecoder final : public Decoder
{
public:
    explicit VorbisDecoder(std::unique_ptr<ByteSource> source) : m_Source(std::move(source)) {}
    ~VorbisDecoder() override
    {
        // ov_clear is only for a file that was opened. It runs before m_Source is released, so the
        // pointer held by libvorbisfile is still valid.
        if (m_Open)
            ov_clear(&m_File);
    }
    bool Open(VorbisInfo& info, std::string& error)
    {
        // There is no close callback because m_Source owns the byte source and frees it.
        const ov_callbacks callbacks = {&VorbisRead, &VorbisSeek, nullptr, &VorbisTell};
        if (ov_open_callbacks(m_Source.get(), &m_File, nullptr, 0, callbacks) != 0)
        {
            error = "not an Ogg Vorbis stream";
            return false;
        }
        // Set before the layout is checked, so a stream refused below is still cleared by the
        // destructor.
        m_Open = true;
        const vorbis_info* vi = ov_info(&m_File, -1);
        const ogg_int64_t total = ov_pcm_total(&m_File, -1);
        if (vi == nullptr || vi->channels < 1 || vi->channels > 8 || vi->rate < 1 || vi->rate > 192000 || total < 0)
        {
            error = "Ogg Vorbis stream with an unsupported layout or no length";
            return false;
        }
        m_Channels = uint32_t(vi->channels);
        info.frequency = uint32_t(vi->rate);
        info.channels = m_Channels;
        info.frames = uint64_t(total);
        return true;
    }
    int64_t Read(int16_t* out, uint32_t frames) override
    {
        uint32_t written = 0;
        // ov_read may give less than was asked for, so the loop goes on until the block is full or
        // the stream ends.
        while (written < frames)
        {
            int section = 0;
            // The arguments 0, 2 and 1 ask for little-endian, two-byte, signed samples.
            const long bytes = ov_read(&m_File, reinterpret_cast<char*>(out + written * m_Channels),
                                       int((frames - written) * m_Channels * 2), 0, 2, 1, &section);
            if (bytes == 0)
                break;
            if (bytes < 0)
            {
                // OV_HOLE reports a gap in the data, after which reading can go on. Four are
                // passed over in a decoder's life, as Seek does not reset the count; the fifth
                // fails.
                if (bytes == OV_HOLE && m_Holes++ < 4)
                    continue;
                return -1;
            }
            // A chained stream could change layout; keep only streams of one layout.
            const vorbis_info* vi = ov_info(&m_File, section);
            if (vi == nullptr || uint32_t(vi->channels) != m_Channels)
                return -1;
            // ov_read counts bytes, so 4096 bytes of stereo are 1024 frames.
            written += uint32_t(bytes) / (2 * m_Channels);
        }
        return written;
    }
    bool Seek(uint64_t frame) override { return ov_pcm_seek(&m_File, ogg_int64_t(frame)) == 0; }

private:
    std::unique_ptr<ByteSource> m_Source;
    OggVorbis_File m_File{};
    bool m_Open = false;
    uint32_t m_Channels = 0;
    int m_Holes = 0;
};
} // namespace

std::unique_ptr<ByteSource> MakeMemorySource(std::shared_ptr<const std::vector<uint8_t>> bytes)
{
    return std::make_unique<MemorySource>(std::move(bytes));
}

std::unique_ptr<ByteSource> MakeFileSource(const std::string& path, uint64_t offset, uint64_t size, std::string& error)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        error = "cannot open " + path;
        return nullptr;
    }
    // The offset is checked first, so the subtraction cannot wrap. In a file of 1000 bytes, offset
    // 900 leaves room for a region of at most 100.
    if (std::fseek(file, 0, SEEK_END) != 0 || std::ftell(file) < 0 || uint64_t(std::ftell(file)) < offset ||
        uint64_t(std::ftell(file)) - offset < size)
    {
        std::fclose(file);
        error = "the region lies outside " + path;
        return nullptr;
    }
    return std::make_unique<FileSource>(file, offset, size);
}

std::unique_ptr<Decoder> MakePcmDecoder(std::shared_ptr<const std::vector<int16_t>> samples, uint32_t channels)
{
    return std::make_unique<PcmDecoder>(std::move(samples), channels);
}

std::unique_ptr<Decoder> MakePcmStreamDecoder(std::unique_ptr<ByteSource> source, uint32_t channels, uint64_t frames)
{
    return std::make_unique<PcmStreamDecoder>(std::move(source), channels, frames);
}

// info is filled only on success. On failure the decoder is destroyed together with the source it
// took over.
std::unique_ptr<Decoder> MakeVorbisDecoder(std::unique_ptr<ByteSource> source, VorbisInfo& info, std::string& error)
{
    auto decoder = std::make_unique<VorbisDecoder>(std::move(source));
    if (!decoder->Open(info, error))
        return nullptr;
    return decoder;
}

} // namespace SoundKit::detail
