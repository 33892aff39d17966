#pragma once
// File streams of LZMA-compressed ("ZozezWeb") archive bodies: the 13-byte LZMA header
// (5 property bytes and a 64-bit little-endian size whose low 32 bits are used), then the
// coded data, decoded in output pieces of 262144 bytes. CompressedFileStreamMemory keeps
// the decoded body in 102400-byte blocks; the disk-cache kind writes it into the cache.
// Fed from the reader's worker; the directory is read under the stream's lock.

#include "Runtime/Files/WebArchive.h"

#include <memory>

class LzmaDecoder;

class CompressedFileStream : public FileStream
{
public:
    static constexpr uint32_t kLzmaHeaderSize = 13;
    static constexpr uint32_t kOutputPieceSize = 262144;

    CompressedFileStream();
    ~CompressedFileStream() override;

    void FeedData(const uint8_t* data, uint32_t length) override;
    void Abort() override { ReleaseDecoder(); }
    uint32_t GetExpectedSize() const override { return m_UncompressedSize; }
    uint32_t GetProcessedSize() const override { return m_Decoded; }
    // Takes the first length bytes of the output buffer, which lie at offset decoded.
    virtual void StoreDecoded(uint32_t length) = 0;

protected:
    // Frees the output buffer and the decoder's memory.
    void ReleaseDecoder();
    const uint8_t* GetOutputBuffer() const { return m_Output; }

    bool m_DecoderReady = false;
    std::unique_ptr<LzmaDecoder> m_Decoder;
    uint32_t m_UncompressedSize = 0;
    uint32_t m_Decoded = 0;
    uint8_t* m_Output = nullptr;
};

class CompressedFileStreamMemory : public CompressedFileStream
{
public:
    ~CompressedFileStreamMemory() override;

    void AddFile(const std::string& name, uint32_t start, uint32_t end) override;
    void Finish() override;
    int GetStorageKind() const override { return kCompressedMemory; }
    void StoreDecoded(uint32_t length) override;
    uint8_t* const* GetBlockTable() const override { return m_Blocks.empty() ? nullptr : m_Blocks.data(); }

private:
    std::vector<uint8_t*> m_Blocks;
};
