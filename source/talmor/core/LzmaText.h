#pragma once
// The SDK's compressed texts: LZMA-alone with a 16 KiB dictionary. Any thread.

#include <string>

namespace bml
{

// The largest text decompressLzma restores (the header's length comes from outside data).
constexpr size_t kMaxLzmaTextSize = 64u << 20;

std::string compressLzma(const std::string& input);
// bml::Exception for an input shorter than the header, a recorded length above
// kMaxLzmaTextSize, or a damaged stream.
std::string decompressLzma(const std::string& input);
inline std::string lzmaCompress(const std::string& input)
{
    return compressLzma(input);
}
inline std::string lzmaDecompress(const std::string& input)
{
    return decompressLzma(input);
}

} // namespace bml
