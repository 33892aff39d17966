/*
 * Writes the files of a downloading archive into a temporary folder as their bytes arrive, then
 * swaps that folder into the download cache as one entry. Both stream kinds drive an
 * ArchiveDiskCacheWriter in the same order: MakeRoom, WritePiece for successive pieces, and
 * MoveIntoPlace from Finish. The writer remembers the current entry and open file between pieces,
 * so pieces must arrive in body order and entries must be sorted by offset. Errors travel as text,
 * with an empty string meaning success. The remaining functions publish in-memory archive files to
 * the persistent manager and load a bundle back from its cache folder.
 */
#include "Runtime/Serialize/ArchiveDiskCacheStreams.h"

#include "Runtime/Files/File.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Files/WebArchiveStream.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Platform/PlatformQueries.h"
#include "Runtime/Serialize/AssetBundle.h"
#include "Runtime/Serialize/DownloadCache.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/CRC32.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr const char* kWriteError = "Couldn't write to cache file!";
constexpr const char* kSpaceError = "Not enough space in cache to write file.";
constexpr const char* kHeaderError = "Couldn't write cache header file.";
constexpr const char* kRemoveError = "Couldn't remove existing cached file.";
constexpr const char* kMoveError = "Couldn't move cache data into place.";
// Serves both as the read-back buffer size for the checksum and as the largest piece the
// uncompressed stream hands to the writer at once.
constexpr uint32_t kCopyPieceSize = 262144;

DownloadCache& CurrentCache()
{
    return GetDownloadCacheRegistry().GetCurrentCache();
}

// Ownership of the returned stream passes to the caller. A constructor cannot return a failure, so
// a missing temporary folder shows up as error text on the new stream and is turned into null
// here.
FileStream* MakeDiskCacheStream(bool compressed, const std::string& cacheName, int32_t cacheVersion)
{
    FileStream* stream = nullptr;
    if (compressed)
        stream = new CompressedFileStreamDiskCache(cacheName, cacheVersion);
    else
        stream = new UncompressedFileStreamDiskCache(cacheName, cacheVersion);
    if (!stream->GetError().empty())
    {
        // No cache to write into: the reader keeps the archive in memory.
        delete stream;
        return nullptr;
    }
    return stream;
}

std::string CrcMismatch(uint32_t provided, uint32_t calculated)
{
    // Each value prints as at most eight hex digits, so the whole message fits the buffer.
    char text[160];
    std::snprintf(text, sizeof(text),
                  "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load AssetBundle", provided,
                  calculated);
    return text;
}
} // namespace

// Without a temporary folder no lock is taken and IsUsable stays false; the owning stream turns
// that into its error.
ArchiveDiskCacheWriter::ArchiveDiskCacheWriter(const std::string& cacheName, int32_t cacheVersion)
    : m_DataFile(std::make_unique<File>()), m_CacheName(cacheName), m_CacheVersion(cacheVersion)
{
    m_TemporaryFolder = GetDownloadTempFolder();
    if (!m_TemporaryFolder.empty())
        m_LockFile = std::make_unique<DownloadFolderLock>(m_TemporaryFolder);
}

// The data file is closed and the lock dropped before the folder is deleted, because some
// platforms refuse to delete files that are still open.
ArchiveDiskCacheWriter::~ArchiveDiskCacheWriter()
{
    m_DataFile->Close();
    m_LockFile.reset();
    // Not moved into place: the download is abandoned.
    if (!m_TemporaryFolder.empty() && IsDirectoryCreated(m_TemporaryFolder))
        DeleteFileOrDirectory(m_TemporaryFolder);
}

// The subtraction is done in signed 128 bits so that a cache filled past its maximum gives a
// negative number instead of wrapping to a huge one. With a maximum of 100 and 120 used, available
// is -20, so a request for 10 goes on to FreeSpace. FreeSpace is given the full size, not the
// shortfall.
bool ArchiveDiskCacheWriter::MakeRoom(uint64_t size)
{
    DownloadCache& cache = CurrentCache();
    const int64_t used = static_cast<int64_t>(cache.GetTotalSize());
    const __int128 available = static_cast<__int128>(cache.GetMaximumSize()) - used;
    if (available >= static_cast<__int128>(size))
        return true;
    return cache.FreeSpace(static_cast<int64_t>(size));
}

// Example with A at [100, 250) and B at [250, 400): the piece [0, 200) opens A and writes 100
// bytes at file offset 0. The piece [200, 400) writes 50 bytes to A at offset 100 and closes it,
// then opens B and writes 150 bytes taken from data + 50. Body bytes that belong to no entry, here
// the first 100, are skipped.
std::string ArchiveDiskCacheWriter::WritePiece(const std::vector<ArchiveFileEntry>& entries, uint32_t processed,
                                               const uint8_t* data, uint32_t length)
{
    // Widened before adding, so the end of a piece near the 32-bit limit does not wrap.
    const uint64_t pieceEnd = uint64_t(processed) + length;
    uint64_t position = processed;
    while (m_CurrentEntry < entries.size())
    {
        const ArchiveFileEntry& entry = entries[m_CurrentEntry];
        // An empty name means no file is open; otherwise the entry was started by an earlier piece
        // and is continued without reopening it.
        if (m_CurrentFile.empty())
        {
            // Empty files have no bytes to pass by; they are made at the end.
            if (entry.start == entry.end)
            {
                ++m_CurrentEntry;
                continue;
            }
            // Its first bytes went by already: the files overlap or are out of order and
            // cannot be written one after the other.
            if (entry.start < position)
                return kWriteError;
            // The entry begins in a later piece. m_CurrentEntry stays on it, so the next call
            // picks it up.
            if (entry.start >= pieceEnd)
                break;
            const std::string path = AppendPathName(m_TemporaryFolder, entry.name);
            const std::string parent = DeleteLastPathNameComponent(path);
            if (!parent.empty() && !IsDirectoryCreated(parent))
                CreateDirectoryRecursive(parent);
            if (!m_DataFile->Open(path, FilePermission::Write, kFileOpenSilent))
                return kWriteError;
            m_CurrentFile = entry.name;
        }
        const uint64_t from = std::max<uint64_t>(position, entry.start);
        const uint64_t to = std::min<uint64_t>(pieceEnd, entry.end);
        if (to > from)
        {
            if (!m_DataFile->Write(static_cast<int64_t>(from - entry.start), data + (from - processed), to - from))
                return kWriteError;
            m_BytesWritten += to - from;
            position = to;
        }
        // The piece ran out before the entry did: the file stays open for the next call. Otherwise
        // the file is complete and the loop goes on, so one piece can finish several small files.
        if (to < entry.end)
            break;
        m_DataFile->Close();
        m_CurrentFile.clear();
        ++m_CurrentEntry;
    }
    return std::string();
}

// Until the folder swap, a failure leaves the earlier cached entry untouched. On an error return
// m_TemporaryFolder stays set, so the destructor removes the partial download.
std::string ArchiveDiskCacheWriter::MoveIntoPlace(const std::vector<ArchiveFileEntry>& entries, uint32_t crc)
{
    m_DataFile->Close();
    m_CurrentFile.clear();
    std::vector<std::string> names;
    // One running checksum covers the contents of the files in entry order, joined end to end.
    // Body bytes outside the entries do not count.
    uint32_t computed = CRC32Begin();
    std::vector<uint8_t> buffer(kCopyPieceSize);
    for (const ArchiveFileEntry& entry : entries)
    {
        const std::string path = AppendPathName(m_TemporaryFolder, entry.name);
        File file;
        if (entry.start == entry.end && !IsFileCreated(path))
        {
            // Empty files have no bytes to pass by: made here.
            const std::string parent = DeleteLastPathNameComponent(path);
            if (!parent.empty() && !IsDirectoryCreated(parent))
                CreateDirectoryRecursive(parent);
            if (!file.Open(path, FilePermission::Write, kFileOpenSilent))
                return kWriteError;
            file.Close();
        }
        // A crc of 0 means none was given, and the read-back is skipped entirely.
        if (crc != 0 && entry.end > entry.start)
        {
            // The bytes as they are on disk are what a later load reads.
            if (!file.Open(path, FilePermission::Read, kFileOpenSilent))
                return kWriteError;
            for (uint64_t offset = 0; offset < entry.end - entry.start;)
            {
                const size_t want =
                    static_cast<size_t>(std::min<uint64_t>(kCopyPieceSize, entry.end - entry.start - offset));
                const size_t got = file.Read(static_cast<int64_t>(offset), buffer.data(), want);
                // A file shorter than its entry ends here, before any checksums are compared.
                if (got != want)
                    return kWriteError;
                computed = CRC32Update(computed, buffer.data(), static_cast<uint32_t>(got));
                offset += got;
            }
            file.Close();
        }
        names.push_back(entry.name);
    }
    if (crc != 0 && CRC32End(computed) != crc)
        return CrcMismatch(crc, CRC32End(computed));

    GetDownloadCachePath(std::string(), true);
    const size_t infoSize = WriteEntryInfo(m_TemporaryFolder, names);
    if (infoSize == 0)
        return kHeaderError;
    // The info file counts toward the size that AddEntry records for this entry.
    m_BytesWritten += infoSize;

    DownloadCache& cache = CurrentCache();
    // The cache's own folder holds the entry folders.
    cache.GetFolder(std::string(), true);
    const std::string finalFolder = cache.GetFolder(cache.EntryFolderName(m_CacheName, m_CacheVersion), false);
    if (finalFolder.empty())
        return kMoveError;
    // The lock is released and its file deleted before the move; otherwise the lock file would
    // travel with the folder into the finished entry.
    m_LockFile.reset();
    DeleteFileOrDirectory(AppendPathName(m_TemporaryFolder, DownloadCacheNames::kLockFile));

    // The earlier copy stays until the new one is in place.
    const std::string replaced = finalFolder + ".replaced";
    const bool hadCopy = IsDirectoryCreated(finalFolder);
    if (hadCopy)
    {
        // A leftover folder of this name would stand in the way of moving the current copy aside.
        if (IsDirectoryCreated(replaced))
            DeleteFileOrDirectory(replaced);
        if (!MoveDownloadFolder(finalFolder, replaced))
            return kRemoveError;
    }
    if (!MoveDownloadFolder(m_TemporaryFolder, finalFolder))
    {
        // Puts the earlier copy back so that the failed swap does not cost the cache its entry.
        if (hadCopy)
            MoveDownloadFolder(replaced, finalFolder);
        return kMoveError;
    }
    // Clearing the name tells the destructor that there is no temporary folder left to delete.
    m_TemporaryFolder.clear();
    if (hadCopy)
        DeleteFileOrDirectory(replaced);
    for (const std::string& name : names)
        SetDoNotBackUp(AppendPathName(finalFolder, name).c_str());
    ConsolePrintf("%s cached to %s\n", m_CacheName.c_str(), finalFolder.c_str());
    cache.AddEntry(finalFolder, m_BytesWritten);
    return std::string();
}

CompressedFileStreamDiskCache::CompressedFileStreamDiskCache(const std::string& cacheName, int32_t cacheVersion)
    : m_Writer(cacheName, cacheVersion)
{
    if (!m_Writer.IsUsable())
        m_Error = kWriteError;
}

// Records the range only, with start and end as offsets into the decoded body and end exclusive.
// WritePiece creates the file when its first byte arrives.
void CompressedFileStreamDiskCache::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    ArchiveFileEntry entry;
    entry.name = name;
    entry.start = start;
    entry.end = end;
    m_Entries.push_back(entry);
}

// Called with the decoded bytes in the output buffer while m_Decoded still holds the count before
// them. Room for the whole uncompressed size is requested on the first piece, before anything is
// written.
void CompressedFileStreamDiskCache::StoreDecoded(uint32_t length)
{
    if (m_Decoded == 0)
    {
        if (!m_Writer.MakeRoom(m_UncompressedSize))
        {
            SetError(kSpaceError);
            return;
        }
        if (!ParseDirectory(GetOutputBuffer(), length))
            return;
    }
    // Cuts off decoder output past the end of the body: with a size of 1000, 900 decoded and a
    // length of 256, 100 bytes are written. m_Decoded must not exceed the size, or the unsigned
    // difference wraps.
    const uint32_t piece = std::min(length, m_UncompressedSize - m_Decoded);
    const std::string error = m_Writer.WritePiece(GetEntries(), m_Decoded, GetOutputBuffer(), piece);
    if (!error.empty())
        SetError(error);
}

// The decoder is released whether or not the move succeeded.
void CompressedFileStreamDiskCache::Finish()
{
    if (m_Error.empty())
    {
        const std::string error = m_Writer.MoveIntoPlace(GetEntries(), m_CRC);
        if (!error.empty())
            SetError(error);
    }
    ReleaseDecoder();
}

UncompressedFileStreamDiskCache::UncompressedFileStreamDiskCache(const std::string& cacheName, int32_t cacheVersion)
    : m_Writer(cacheName, cacheVersion)
{
    if (!m_Writer.IsUsable())
        m_Error = kWriteError;
}

void UncompressedFileStreamDiskCache::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    ArchiveFileEntry entry;
    entry.name = name;
    entry.start = start;
    entry.end = end;
    m_Entries.push_back(entry);
}

// Splits the input into pieces and reads the directory from the first one. With 300000 bytes
// announced and 400000 fed at once, the first piece of 262144 is written whole; of the second,
// 137856 long, 37856 bytes are written, yet m_Received reaches 400000. Later calls then return at
// the top.
void UncompressedFileStreamDiskCache::FeedData(const uint8_t* data, uint32_t length)
{
    if (!m_Error.empty() || length == 0 || m_Received > m_ExpectedSize)
        return;
    while (length > 0 && m_Error.empty())
    {
        const uint32_t piece = std::min(length, kCopyPieceSize);
        if (!m_DirectoryRead)
        {
            if (!ParseDirectory(data, piece))
                return;
            if (!m_Writer.MakeRoom(m_ExpectedSize))
            {
                SetError(kSpaceError);
                return;
            }
            m_DirectoryRead = true;
        }
        // Bytes past the announced size are counted (the length check fails) but not written.
        const uint32_t inside = m_Received < m_ExpectedSize ? std::min(piece, m_ExpectedSize - m_Received) : 0;
        const std::string error = m_Writer.WritePiece(GetEntries(), m_Received, data, inside);
        if (!error.empty())
            SetError(error);
        m_Received += piece;
        data += piece;
        length -= piece;
    }
}

void UncompressedFileStreamDiskCache::Finish()
{
    if (!m_Error.empty())
        return;
    const std::string error = m_Writer.MoveIntoPlace(GetEntries(), m_CRC);
    if (!error.empty())
        SetError(error);
}

void PublishWebArchiveFiles(FileStream& stream)
{
    PersistentManager* manager = GetPersistentManager();
    if (manager == nullptr)
        return;
    // Lock order of the registry step: the registry (held by the caller), the persistent
    // manager, then the stream (taken by GetEntries).
    std::lock_guard<std::recursive_mutex> lock(manager->GetMutex());
    for (const ArchiveFileEntry& entry : stream.GetEntries())
    {
        // Entries without blocks have no bytes in memory to publish. The manager's mutex is held
        // across these checks and the load, so no other thread can open the same name in between.
        if (entry.blocks == nullptr || manager->IsMemoryFile(entry.name) || manager->IsFileOpen(entry.name))
            continue;
        // The reader addresses the archive's whole block table: the file ends at its end offset.
        manager->LoadMemoryFile(entry.name, entry.blocks, entry.start, entry.end);
    }
}

void RegisterArchiveDiskCacheStreams()
{
    SetWebArchiveDiskCacheFactory(MakeDiskCacheStream);
    SetWebArchivePublishFunction(PublishWebArchiveFiles);
}

std::string GetCachedArchiveFolder(const std::string& cacheName, int32_t cacheVersion)
{
    DownloadCache& cache = CurrentCache();
    const std::string folder = cache.GetFolder(cache.EntryFolderName(cacheName, cacheVersion), false);
    return !folder.empty() && IsDirectoryCreated(folder) ? folder : std::string();
}

// The first name in the entry info decides which file is searched for the bundle object. The
// bundle receives the full paths because UnloadAssetBundle takes from them the files to close.
AssetBundle* LoadCachedAssetBundle(const std::string& cacheName, int32_t cacheVersion)
{
    const std::string folder = GetCachedArchiveFolder(cacheName, cacheVersion);
    int64_t writeTime = 0;
    std::vector<std::string> names;
    if (folder.empty() || !ReadEntryInfo(folder, writeTime, &names) || names.empty())
    {
        ZZ_LOG_ERROR("'%s' is not in the download cache.", cacheName.c_str());
        return nullptr;
    }
    auto paths = std::make_unique<std::vector<std::string>>();
    for (const std::string& name : names)
        paths->push_back(AppendPathName(folder, name));
    const std::string first = paths->front();
    AssetBundle* bundle = CreateAssetBundleFromFiles(cacheName, first, nullptr, nullptr, true);
    if (bundle != nullptr)
        bundle->SetFilePaths(std::move(paths));
    return bundle;
}
