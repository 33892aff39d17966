#pragma once
// Whole-buffer coding in the LZMA-alone container (13-byte header: 5 property bytes, the
// uncompressed length as 64-bit little-endian, then the stream with an end marker), over
// the LZMA SDK's LzmaEnc and LzmaDec built from the sources lzma-dev installs. Any thread.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Lzma
{

constexpr size_t kAloneHeaderSize = 13;

// Encodes with the SDK's default properties except the dictionary size; false when the
// encoder fails.
bool CompressAlone(const std::string& input, uint32_t dictionarySize, std::string& output);

enum class AloneResult
{
    Ok,
    ShortHeader, // fewer than 13 bytes
    TooLarge,    // the recorded length is above the caller's limit
    DataError,   // damaged or truncated stream, or it does not end where the header says
};

// Decodes a whole stream whose header records its length (at most maxOutput bytes) in the
// low 32 bits of the length field; the high half is ignored.
AloneResult DecompressAlone(const std::string& input, size_t maxOutput, std::string& output);

} // namespace Lzma
