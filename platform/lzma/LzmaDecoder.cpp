/*
 * Wraps the SDK's LzmaDec state in LzmaDecoder and supplies the allocator it uses. Allocate sizes
 * the dictionary and obtains both buffers, Init must follow before the first Decode, and Free
 * hands the memory back through LzmaFree. One dictionary block serves the whole process; it and
 * its in-use flag are guarded by s_SharedLock.
 */
#include "platform/lzma/LzmaDecoder.h"

#include "foundation/Allocator/MemoryManager.h"

#include <algorithm>
#include <mutex>

extern "C"
{
#include <lzma/LzmaDec.h>
}

namespace
{
// The SDK's smallest dictionary.
constexpr uint64_t kMinDictionarySize = 1u << 12;
std::mutex s_SharedLock;
void* s_SharedBlock = nullptr;
bool s_SharedInUse = false;

void* SdkAlloc(void*, size_t size)
{
    return LzmaAllocate(size);
}

void SdkFree(void*, void* address)
{
    LzmaFree(address);
}

ISzAlloc s_Allocator = {SdkAlloc, SdkFree};

CLzmaDec& State(void* state)
{
    return *static_cast<CLzmaDec*>(state);
}
} // namespace

void* LzmaAllocate(size_t size)
{
    // Only an exact match may take the shared block. A stream with an 8 MiB dictionary but 3000000
    // bytes of output asks for 3000000 and gets an ordinary block, as does a second 8 MiB request
    // while the first is still held.
    if (size == LzmaDecoder::kSharedDictionarySize)
    {
        std::lock_guard<std::mutex> lock(s_SharedLock);
        if (!s_SharedInUse)
        {
            if (s_SharedBlock == nullptr)
                s_SharedBlock = MallocWithLabel(size, 16, kMemFile);
            if (s_SharedBlock != nullptr)
            {
                s_SharedInUse = true;
                return s_SharedBlock;
            }
        }
    }
    return MallocWithLabel(size, 16, kMemFile);
}

void LzmaFree(void* address)
{
    if (address == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(s_SharedLock);
        if (address == s_SharedBlock)
        {
            // The shared block is only marked free, so the next request of its size reuses it
            // without a new allocation.
            s_SharedInUse = false;
            return;
        }
    }
    FreeWithLabel(address, kMemFile);
}

bool IsLzmaSharedDictionaryInUse()
{
    std::lock_guard<std::mutex> lock(s_SharedLock);
    return s_SharedInUse;
}

void ReleaseLzmaSharedDictionary()
{
    std::lock_guard<std::mutex> lock(s_SharedLock);
    if (s_SharedBlock != nullptr && !s_SharedInUse)
    {
        FreeWithLabel(s_SharedBlock, kMemFile);
        s_SharedBlock = nullptr;
    }
}

LzmaDecoder::LzmaDecoder() : m_State(new CLzmaDec)
{
    LzmaDec_Construct(&State(m_State));
}

LzmaDecoder::~LzmaDecoder()
{
    Free();
    delete static_cast<CLzmaDec*>(m_State);
}

int LzmaDecoder::Allocate(const uint8_t* properties, uint64_t totalOutput)
{
    Free();
    CLzmaProps decoded;
    int result = LzmaProps_Decode(&decoded, properties, kPropertiesSize);
    if (result != SZ_OK)
        return result;
    // A stream of n bytes never looks back further than n: the dictionary need not be
    // larger, and with no wrap-around a smaller buffer than the stream's is safe.
    const uint64_t dictionary =
        std::max<uint64_t>(kMinDictionarySize, std::min<uint64_t>(decoded.dicSize, std::max<uint64_t>(totalOutput, 1)));
    // Tested after the clamp: properties naming 1 GiB pass when the output is 10 MiB, and 1000
    // bytes of output still get 4096.
    if (dictionary > kMaxDictionarySize)
        return kErrorUnsupported;
    CLzmaDec& state = State(m_State);
    result = LzmaDec_AllocateProbs(&state, properties, kPropertiesSize, &s_Allocator);
    if (result != SZ_OK)
        return result;
    // LzmaDec_Free later releases this buffer through s_Allocator, which ends in LzmaFree, so it
    // has to come from LzmaAllocate.
    state.dic = static_cast<Byte*>(LzmaAllocate(static_cast<size_t>(dictionary)));
    if (state.dic == nullptr)
    {
        // m_Allocated is still false here, so Free would skip the probabilities; they have to be
        // released now.
        LzmaDec_FreeProbs(&state, &s_Allocator);
        return kErrorMemory;
    }
    state.dicBufSize = static_cast<SizeT>(dictionary);
    m_Allocated = true;
    return SZ_OK;
}

void LzmaDecoder::Init()
{
    LzmaDec_Init(&State(m_State));
}

int LzmaDecoder::Decode(uint8_t* dest, size_t* destLength, const uint8_t* source, size_t* sourceLength, bool finishEnd,
                        bool* done)
{
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    SizeT out = *destLength;
    SizeT in = *sourceLength;
    const SRes result = LzmaDec_DecodeToBuf(&State(m_State), dest, &out, source, &in,
                                            finishEnd ? LZMA_FINISH_END : LZMA_FINISH_ANY, &status);
    *destLength = out;
    *sourceLength = in;
    // Without an end mark the SDK can only say that the stream may be finished, so that status
    // counts as done too.
    if (done != nullptr)
        *done = status == LZMA_STATUS_FINISHED_WITH_MARK || status == LZMA_STATUS_MAYBE_FINISHED_WITHOUT_MARK;
    return result;
}

void LzmaDecoder::Free()
{
    if (!m_Allocated)
        return;
    LzmaDec_Free(&State(m_State), &s_Allocator);
    m_Allocated = false;
}
