#pragma once
// The LZMA SDK's incremental decoder (LzmaDec, built here from the sources Debian's
// lzma-dev installs) behind a small interface, with the decoder memory routines: a
// request of exactly 8388608 bytes (an archive's dictionary) is served from one
// process-wide block kept between archives; everything else comes from the "File" label.
// One decoder is used by one thread at a time; the shared block is locked.

#include <cstddef>
#include <cstdint>

class LzmaDecoder
{
public:
    // Result codes of the SDK.
    static constexpr int kOk = 0;
    static constexpr int kErrorData = 1;
    static constexpr int kErrorMemory = 2;
    static constexpr int kErrorUnsupported = 4;
    static constexpr size_t kPropertiesSize = 5;
    static constexpr size_t kSharedDictionarySize = 8388608;
    // A dictionary larger than this is refused: the properties come from downloaded data.
    static constexpr size_t kMaxDictionarySize = 256u << 20;

    LzmaDecoder();
    ~LzmaDecoder();
    LzmaDecoder(const LzmaDecoder&) = delete;
    LzmaDecoder& operator=(const LzmaDecoder&) = delete;

    // Allocates the decoder for the 5 property bytes of a stream that decodes to at most
    // totalOutput bytes (the dictionary is never larger than that). An SDK result code.
    int Allocate(const uint8_t* properties, uint64_t totalOutput);
    void Init();
    // Decodes into dest: *destLength in (space) and out (produced), *sourceLength in
    // (available) and out (consumed). finishEnd: the stream must end with this output.
    // An SDK result code; a decoder that has finished reports done.
    int Decode(uint8_t* dest, size_t* destLength, const uint8_t* source, size_t* sourceLength, bool finishEnd,
               bool* done);
    void Free();
    bool IsAllocated() const { return m_Allocated; }

private:
    void* m_State; // the SDK's decoder state
    bool m_Allocated = false;
};

// The decoder memory routines.
void* LzmaAllocate(size_t size);
void LzmaFree(void* address);
bool IsLzmaSharedDictionaryInUse();
// Frees the shared dictionary block when it is not in use (engine shutdown).
void ReleaseLzmaSharedDictionary();
