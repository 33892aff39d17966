#pragma once
// Web archives: one downloadable file that carries named files behind a small header,
// stored ("ZozezRaw") or LZMA-compressed ("ZozezWeb"). This holds the header format and
// its parser, the archive directory and the file streams that receive an archive's body:
// the in-memory stream of a stored body (the decoded body kept in 102400-byte blocks,
// each file a byte range of it); the compressed ones are in CompressedFileStream.h and
// the reader that drives them in WebArchiveStream.h.
//
// All integers of the format are big-endian. Data is untrusted: every count, name and
// range is checked against the bytes present.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace WebArchiveFormat
{
constexpr const char* kCompressedSignature = "ZozezWeb";
constexpr const char* kStoredSignature = "ZozezRaw";
// The decoded body is kept in blocks of this size; the directory must lie in the first.
constexpr uint32_t kMemoryBlockSize = 102400;
constexpr uint32_t kDirectoryLimit = 102400;
} // namespace WebArchiveFormat

struct WebArchiveHeader
{
    uint32_t streamVersion = 0;
    std::string firstString;
    std::string secondString;
    uint32_t unused = 0;
    uint32_t headerSize = 0;
    uint32_t completeFileSize = 0;
    uint32_t segmentsBeforeReady = 0;
    std::vector<std::pair<uint32_t, uint32_t>> segments;
    bool compressed = false;
    bool complete = false;
};

enum WebArchiveHeaderResult : int
{
    kWebArchiveHeaderComplete = 0,
    kWebArchiveHeaderNeedsMoreData = 1,
    kWebArchiveHeaderInvalid = 2,
};

// Parses the header from [begin, end): complete (header filled), more bytes needed, or
// not a web archive (unknown signature, fewer segments than must be ready).
int ParseWebArchiveHeader(WebArchiveHeader& header, const uint8_t* begin, const uint8_t* end);

struct ArchiveFileEntry
{
    std::string name;
    uint32_t end = 0;
    uint8_t* const* blocks = nullptr;   // null for files written to disk
    uint32_t start = 0;

    uint32_t GetSize() const { return end - start; }
};

// Receives an archive body piece by piece and keeps its directory. The entries are
// rebuilt and read under the stream's lock.
class FileStream
{
public:
    enum StorageKind : int
    {
        kCompressedMemory = 0,
        kCompressedDiskCache = 1,
        kUncompressedMemory = 2,
        kUncompressedDiskCache = 3,
    };

    FileStream() = default;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;
    virtual ~FileStream() = default;

    virtual void AddFile(const std::string& name, uint32_t start, uint32_t end) = 0;
    // The whole body has been fed.
    virtual void Finish() = 0;
    virtual void Abort() = 0;
    virtual void FeedData(const uint8_t* data, uint32_t length) = 0;
    virtual int GetStorageKind() const = 0;
    virtual uint32_t GetExpectedSize() const = 0;
    virtual uint32_t GetProcessedSize() const = 0;

    // Rebuilds the entries from the directory at the start of data; false (with the
    // error set) when it runs past length or names a file outside the archive (empty,
    // absolute or climbing with "..").
    bool ParseDirectory(const uint8_t* data, uint32_t length);
    // Parses from the first block of an in-memory stream, at most 102400 bytes or what was
    // processed; unless keepErrors, an error of this attempt is cleared again (the
    // directory may not have arrived yet). True without parsing when there is no block.
    bool ParseDirectoryTentatively(bool keepErrors);
    // The size of a stored body (complete file size minus header size); compressed bodies
    // carry their own.
    virtual void SetExpectedSize(uint32_t) {}
    // The block table of an in-memory stream, null for a disk-cache one or before any data.
    virtual uint8_t* const* GetBlockTable() const { return nullptr; }
    // Checks the CRC-32 over every entry's bytes; sets the error on a mismatch.
    void CheckCRC();

    void SetCRC(uint32_t crc) { m_CRC = crc; }
    const std::string& GetError() const { return m_Error; }
    void SetError(const std::string& error)
    {
        if (m_Error.empty())
            m_Error = error;
    }
    std::vector<ArchiveFileEntry> GetEntries() const;
    size_t GetEntryCount() const;
    std::mutex& GetLock() const { return m_Lock; }

protected:
    std::vector<ArchiveFileEntry> m_Entries;
    mutable std::mutex m_Lock;
    std::string m_Error;
    uint32_t m_CRC = 0;
};

// A stored body kept in memory.
class UncompressedFileStream : public FileStream
{
public:
    explicit UncompressedFileStream(uint32_t expectedSize) : m_ExpectedSize(expectedSize) {}
    ~UncompressedFileStream() override;

    void AddFile(const std::string& name, uint32_t start, uint32_t end) override;
    void Finish() override;
    void Abort() override {}
    void FeedData(const uint8_t* data, uint32_t length) override;
    int GetStorageKind() const override { return kUncompressedMemory; }
    uint32_t GetExpectedSize() const override { return m_ExpectedSize; }
    uint32_t GetProcessedSize() const override { return m_Received.load(std::memory_order_acquire); }

    uint8_t* const* GetBlocks() const { return m_Blocks.data(); }
    uint8_t* const* GetBlockTable() const override { return m_Blocks.empty() ? nullptr : m_Blocks.data(); }
    void SetExpectedSize(uint32_t size) override { m_ExpectedSize = size; }

private:
    // Copies length bytes into the blocks from decoded offset position on.
    void StoreReceived(uint32_t position, const uint8_t* data, uint32_t length);

    uint32_t m_ExpectedSize;
    std::atomic<uint32_t> m_Received{0};
    std::vector<uint8_t*> m_Blocks;
};

// A stored web archive holding the files in order (tools and tests).
std::vector<uint8_t> BuildStoredWebArchive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files);
