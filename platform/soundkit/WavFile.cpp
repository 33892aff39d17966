/*
 * Reads and writes 16-bit PCM WAVE data byte by byte in little-endian order, whatever the host's
 * own order. ParseWav walks the chunks of a file in memory and gives a pointer into the caller's
 * buffer, which must therefore outlive the result. WriteWavHeader builds the fixed header that
 * stands before the samples.
 */
#include "platform/soundkit/WavFile.h"

#include <cstring>

namespace SoundKit
{
namespace
{
uint32_t ReadU32(const uint8_t* p)
{
    // The bytes 44 AC 00 00 (hex) give 0xAC44, which is 44100.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t ReadU16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}
void PutU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
void PutU16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
} // namespace

bool ParseWav(const uint8_t* data, size_t size, WavData& out, std::string& error)
{
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    {
        error = "not a WAVE file";
        return false;
    }
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= size)
    {
        const uint32_t chunkSize = ReadU32(data + at + 4);
        const uint8_t* body = data + at + 8;
        // The loop condition keeps size - at - 8 from wrapping, whereas adding a huge chunkSize to
        // at could overflow a 32-bit size_t.
        if (chunkSize > size - at - 8)
        {
            error = "WAVE chunk runs past the end of the file";
            return false;
        }
        if (std::memcmp(data + at, "fmt ", 4) == 0)
        {
            if (chunkSize < 16)
            {
                error = "WAVE format chunk is too short";
                return false;
            }
            const uint16_t format = ReadU16(body);
            // Stored before the check below, so out is meaningful only when the function returns
            // true.
            out.channels = ReadU16(body + 2);
            out.frequency = ReadU32(body + 4);
            const uint16_t bits = ReadU16(body + 14);
            if (format != 1 || bits != 16 || out.channels < 1 || out.channels > 8 || out.frequency < 1 ||
                out.frequency > 192000)
            {
                error = "only 16-bit PCM WAVE files of 1 to 8 channels are read";
                return false;
            }
            haveFormat = true;
        }
        else if (std::memcmp(data + at, "data", 4) == 0)
        {
            // The channel count is needed to check the data size, so the format chunk has to come
            // first.
            if (!haveFormat)
            {
                error = "WAVE data before its format";
                return false;
            }
            if (chunkSize % (out.channels * 2) != 0 || chunkSize == 0)
            {
                error = "WAVE data is truncated";
                return false;
            }
            out.samples = body;
            out.size = chunkSize;
            return true;
        }
        // Chunks start at even offsets: one of 5 bytes moves on by 8 + 5 + 1 = 14. Chunks of other
        // kinds are passed over this way.
        at += 8 + size_t(chunkSize) + (chunkSize & 1);
    }
    error = "WAVE file without data";
    return false;
}

bool WriteWavHeader(std::FILE* file, uint32_t frequency, uint32_t channels, uint32_t dataBytes)
{
    uint8_t header[44];
    std::memcpy(header, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so it is 44 - 8 = 36 plus the data.
    PutU32(header + 4, 36 + dataBytes);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    PutU32(header + 16, 16);
    PutU16(header + 20, 1);
    PutU16(header + 22, uint16_t(channels));
    PutU32(header + 24, frequency);
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    PutU32(header + 28, frequency * channels * 2);
    PutU16(header + 32, uint16_t(channels * 2));
    PutU16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    PutU32(header + 40, dataBytes);
    return std::fwrite(header, 1, sizeof(header), file) == sizeof(header);
}

} // namespace SoundKit
