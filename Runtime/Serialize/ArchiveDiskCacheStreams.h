#pragma once
// Archive file streams that write a web archive's files into the download cache instead of
// keeping them in memory: every file of the directory becomes a file of its own in a fresh
// temporary folder (held with an advisory "__lock" while it is written); when the download
// completes and its checksum (when one was given) matches the written bytes, the cache's
// "__info" is added and the folder replaces the entry of (cache name, version). A failed or
// abandoned download leaves an earlier cached copy as it was. Fed from the reader's worker.

#include "Runtime/Files/CompressedFileStream.h"

#include <memory>
#include <string>

class AssetBundle;
class DownloadFolderLock;
class File;

// What both disk-cache kinds share: the temporary folder, the file being written, the
// byte accounting and the move into place.
class ArchiveDiskCacheWriter
{
public:
    ArchiveDiskCacheWriter(const std::string& cacheName, int32_t cacheVersion);
    ~ArchiveDiskCacheWriter();

    bool IsUsable() const { return !m_TemporaryFolder.empty(); }
    // Writes the piece of decoded body at [processed, processed + length) into the files it
    // covers; an error text or "".
    std::string WritePiece(const std::vector<ArchiveFileEntry>& entries, uint32_t processed, const uint8_t* data,
                           uint32_t length);
    // Checks the CRC of the written files, writes "__info" and moves the folder into place;
    // an error text or "".
    std::string MoveIntoPlace(const std::vector<ArchiveFileEntry>& entries, uint32_t crc);
    // Room for size bytes in the cache; false when it cannot be made.
    bool MakeRoom(uint64_t size);

private:
    std::unique_ptr<File> m_DataFile;
    std::unique_ptr<DownloadFolderLock> m_LockFile;
    std::string m_CurrentFile;
    std::string m_TemporaryFolder;
    std::string m_CacheName;
    int32_t m_CacheVersion;
    uint64_t m_BytesWritten = 0;
    size_t m_CurrentEntry = 0;
};

class CompressedFileStreamDiskCache : public CompressedFileStream
{
public:
    CompressedFileStreamDiskCache(const std::string& cacheName, int32_t cacheVersion);

    void AddFile(const std::string& name, uint32_t start, uint32_t end) override;
    void Finish() override;
    void Abort() override { ReleaseDecoder(); }
    int GetStorageKind() const override { return kCompressedDiskCache; }
    void StoreDecoded(uint32_t length) override;

private:
    ArchiveDiskCacheWriter m_Writer;
};

class UncompressedFileStreamDiskCache : public FileStream
{
public:
    UncompressedFileStreamDiskCache(const std::string& cacheName, int32_t cacheVersion);

    void AddFile(const std::string& name, uint32_t start, uint32_t end) override;
    void Finish() override;
    void Abort() override {}
    void FeedData(const uint8_t* data, uint32_t length) override;
    int GetStorageKind() const override { return kUncompressedDiskCache; }
    uint32_t GetExpectedSize() const override { return m_ExpectedSize; }
    uint32_t GetProcessedSize() const override { return m_Received; }
    void SetExpectedSize(uint32_t size) override { m_ExpectedSize = size; }

private:
    ArchiveDiskCacheWriter m_Writer;
    uint32_t m_ExpectedSize = 0;
    uint32_t m_Received = 0;
    bool m_DirectoryRead = false;
};

// Lets readers given a cache name write through these streams, and lets in-memory readers
// that publish their files while they stream (SetPublishFiles) open each complete file in the
// persistent manager as a memory file, unless the manager knows the name already.
void RegisterArchiveDiskCacheStreams();
// The publishing step alone (registry step, main thread).
void PublishWebArchiveFiles(FileStream& stream);

// The folder of a cached archive, "" when there is none in place.
std::string GetCachedArchiveFolder(const std::string& cacheName, int32_t cacheVersion);
// The asset bundle of a cached archive, its files opened from the cache folder; null (logged)
// when the archive is not cached or is no bundle.
AssetBundle* LoadCachedAssetBundle(const std::string& cacheName, int32_t cacheVersion);
