/*
 * Packs and unpacks a single LZMA stream behind a small header. The coder properties sit at
 * offsets 0 to 4 and the uncompressed length at 5 to 12, low byte first, with the stream after
 * kAloneHeaderSize bytes. Compression fills in the length once the encoder has succeeded;
 * decompression checks it against the caller's limit before allocating. Both leave the output
 * empty on failure.
 */
#include "platform/lzma/LzmaAlone.h"

extern "C" {
#include <lzma/LzmaDec.h>
#include <lzma/LzmaEnc.h>
}

#include <cstdlib>

namespace Lzma
{
namespace
{

void* AloneAlloc(void*, size_t size)
{
    return std::malloc(size);
}

void AloneFree(void*, void* address)
{
    std::free(address);
}

// The library takes its memory through this table; the unused first parameter is its context
// pointer.
ISzAlloc s_AloneAllocator = {AloneAlloc, AloneFree};

} // namespace

bool CompressAlone(const std::string& input, uint32_t dictionarySize, std::string& output)
{
    const size_t n = input.size();
    // Leaves room for data that grows when compressed: 300 input bytes get 300 + 100 + 128 = 528
    // bytes for the stream.
    output.assign(kAloneHeaderSize + n + n / 3 + 128, '\0');
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.dictSize = dictionarySize;
    SizeT streamLength = output.size() - kAloneHeaderSize;
    SizeT propsSize = LZMA_PROPS_SIZE;
    auto* out = reinterpret_cast<Byte*>(output.data());
    // The encoder writes the properties to the front of the buffer. The 1 asks for an end mark,
    // and streamLength changes from the room available to the bytes used.
    const SRes result = LzmaEncode(out + kAloneHeaderSize, &streamLength, reinterpret_cast<const Byte*>(input.data()),
                                   n, &props, out, &propsSize, 1, nullptr, &s_AloneAllocator, &s_AloneAllocator);
    if (result != SZ_OK || propsSize != LZMA_PROPS_SIZE)
    {
        output.clear();
        return false;
    }
    const uint64_t length = n;
    // A length of 300 is stored as 2C 01 followed by six zero bytes.
    for (int i = 0; i < 8; ++i)
        out[5 + i] = static_cast<Byte>(length >> (8 * i));
    output.resize(kAloneHeaderSize + streamLength);
    return true;
}

AloneResult DecompressAlone(const std::string& input, size_t maxOutput, std::string& output)
{
    output.clear();
    if (input.size() < kAloneHeaderSize)
        return AloneResult::ShortHeader;
    const auto* in = reinterpret_cast<const Byte*>(input.data());
    // The length's low half only: the high half (offsets 9 to 12) is not read.
    uint64_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= static_cast<uint64_t>(in[5 + i]) << (8 * i);
    if (length > maxOutput)
        return AloneResult::TooLarge;
    std::string decoded(static_cast<size_t>(length), '\0');
    SizeT destLength = decoded.size();
    SizeT sourceLength = input.size() - kAloneHeaderSize;
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    // LZMA_FINISH_END requires the stream to end exactly where the announced length does, so one
    // that would go on is an error.
    const SRes result = LzmaDecode(reinterpret_cast<Byte*>(decoded.data()), &destLength, in + kAloneHeaderSize,
                                   &sourceLength, in, LZMA_PROPS_SIZE, LZMA_FINISH_END, &status, &s_AloneAllocator);
    // Streams without an end mark are accepted too, provided they can end here.
    const bool ended = status == LZMA_STATUS_FINISHED_WITH_MARK || status == LZMA_STATUS_MAYBE_FINISHED_WITHOUT_MARK;
    // destLength now holds the bytes really produced; fewer than announced means a truncated or
    // false length.
    if (result != SZ_OK || !ended || destLength != decoded.size())
        return AloneResult::DataError;
    output = std::move(decoded);
    return AloneResult::Ok;
}

} // namespace Lzma
