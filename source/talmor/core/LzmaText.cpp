#include "source/talmor/core/LzmaText.h"

#include "platform/lzma/LzmaAlone.h"
#include "source/talmor/core/Exception.h"

namespace bml
{

std::string compressLzma(const std::string& input)
{
    constexpr uint32_t kDictionarySize = 16384;
    std::string output;
    if (!Lzma::CompressAlone(input, kDictionarySize, output))
        throw Exception("LZMA compression failed");
    return output;
}

std::string decompressLzma(const std::string& input)
{
    std::string output;
    switch (Lzma::DecompressAlone(input, kMaxLzmaTextSize, output))
    {
    case Lzma::AloneResult::Ok:
        return output;
    case Lzma::AloneResult::ShortHeader:
        throw Exception("LZMA text shorter than its header");
    case Lzma::AloneResult::TooLarge:
        throw Exception("LZMA text too large");
    case Lzma::AloneResult::DataError:
        break;
    }
    throw Exception("LZMA text damaged");
}

} // namespace bml
