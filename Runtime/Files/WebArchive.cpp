/*
 * Reads and writes an archive made of a big-endian header, a file directory and the file bytes.
 * ParseWebArchiveHeader can be called again on a growing buffer until it reports a complete or
 * invalid header. Body bytes then pass through FeedData into fixed-size blocks, and the directory
 * at the start of the body is parsed from the first block, tentatively while data arrives and
 * finally in Finish, which also checks the CRC. The entry list is guarded by m_Lock, and the
 * received count is atomic so that another thread can list finished files.
 */
#include "Runtime/Files/WebArchive.h"

#include "Runtime/Files/PathNameUtility.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Utilities/CRC32.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{
// With this version the parser expects both optional words at the end of the header, and
// BuildStoredWebArchive writes both.
constexpr uint32_t kHeaderStreamVersion = 3;

// Reads big-endian integers and NUL-terminated texts, failing (not past end) at the first
// short read.
class BigEndianCursor
{
public:
    BigEndianCursor(const uint8_t* begin, const uint8_t* end) : m_Begin(begin), m_Data(begin), m_End(end) {}

    bool ReadWord(uint32_t& value)
    {
        // Compares the bytes left instead of advancing the pointer first, so no pointer beyond the
        // end is formed. A failed read does not move the cursor.
        if (m_End - m_Data < 4)
            return false;
        value = (uint32_t(m_Data[0]) << 24) | (uint32_t(m_Data[1]) << 16) | (uint32_t(m_Data[2]) << 8) | m_Data[3];
        m_Data += 4;
        return true;
    }
    bool ReadText(std::string& text)
    {
        // The search is bounded by the end of the data, so a text without its terminator fails and
        // leaves the cursor where it was.
        const void* zero = std::memchr(m_Data, 0, static_cast<size_t>(m_End - m_Data));
        if (zero == nullptr)
            return false;
        const uint8_t* stop = static_cast<const uint8_t*>(zero);
        text.assign(reinterpret_cast<const char*>(m_Data), static_cast<size_t>(stop - m_Data));
        m_Data = stop + 1;
        return true;
    }
    size_t Position() const { return static_cast<size_t>(m_Data - m_Begin); }

private:
    const uint8_t* m_Begin;
    const uint8_t* m_Data;
    const uint8_t* m_End;
};

void AppendWord(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 24));
    out.push_back(static_cast<uint8_t>(value >> 16));
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void AppendText(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

bool IsArchiveFileName(const std::string& name)
{
    if (name.empty() || name[0] == '/')
        return false;
    // Canonicalized without `relative` so that climbing stays visible: "a/../../b" becomes "../b"
    // and is refused, while "a/../b" becomes "b" and passes.
    const std::string resolved = CanonicalizePath(name, false);
    return !resolved.empty() && resolved != ".." && resolved.compare(0, 3, "../") != 0;
}

void WriteWordAt(std::vector<uint8_t>& out, size_t position, uint32_t value)
{
    out[position] = static_cast<uint8_t>(value >> 24);
    out[position + 1] = static_cast<uint8_t>(value >> 16);
    out[position + 2] = static_cast<uint8_t>(value >> 8);
    out[position + 3] = static_cast<uint8_t>(value);
}
} // namespace

// Starts from the beginning on each call and keeps no state between calls. `header` is assigned
// only for a complete result, so the other results leave it unchanged.
int ParseWebArchiveHeader(WebArchiveHeader& header, const uint8_t* begin, const uint8_t* end)
{
    BigEndianCursor cursor(begin, end);
    std::string signature;
    if (!cursor.ReadText(signature))
    {
        // A signature is short; bytes that cannot start one are not an archive.
        const size_t available = static_cast<size_t>(end - begin);
        // Compares just the bytes present: with three bytes, a match of those three asks for more
        // data and a mismatch is final.
        const size_t compare = std::min(available, std::strlen(WebArchiveFormat::kStoredSignature));
        const bool prefix = std::memcmp(begin, WebArchiveFormat::kStoredSignature, compare) == 0 ||
                            std::memcmp(begin, WebArchiveFormat::kCompressedSignature, compare) == 0;
        return prefix ? kWebArchiveHeaderNeedsMoreData : kWebArchiveHeaderInvalid;
    }
    WebArchiveHeader parsed;
    if (signature == WebArchiveFormat::kCompressedSignature)
        parsed.compressed = true;
    else if (signature != WebArchiveFormat::kStoredSignature)
        return kWebArchiveHeaderInvalid;

    uint32_t segmentCount = 0;
    if (!cursor.ReadWord(parsed.streamVersion) || !cursor.ReadText(parsed.firstString) ||
        !cursor.ReadText(parsed.secondString) || !cursor.ReadWord(parsed.unused) ||
        !cursor.ReadWord(parsed.headerSize) || !cursor.ReadWord(parsed.segmentsBeforeReady) ||
        !cursor.ReadWord(segmentCount))
        return kWebArchiveHeaderNeedsMoreData;
    // More segments required than listed is a contradiction that further data cannot mend.
    if (segmentCount < parsed.segmentsBeforeReady)
        return kWebArchiveHeaderInvalid;
    // Each entry takes 8 bytes: a count beyond the bytes present only means "more data".
    if (uint64_t(segmentCount) * 8 > static_cast<uint64_t>(end - begin))
        return kWebArchiveHeaderNeedsMoreData;
    parsed.segments.resize(segmentCount);
    for (auto& segment : parsed.segments)
        if (!cursor.ReadWord(segment.first) || !cursor.ReadWord(segment.second))
            return kWebArchiveHeaderNeedsMoreData;
    // Versions below 2 end after the segments, version 2 adds this size, and version 3 adds
    // another word that is read and dropped.
    if (parsed.streamVersion >= 2 && !cursor.ReadWord(parsed.completeFileSize))
        return kWebArchiveHeaderNeedsMoreData;
    uint32_t ignored = 0;
    if (parsed.streamVersion >= 3 && !cursor.ReadWord(ignored))
        return kWebArchiveHeaderNeedsMoreData;
    // The fields may not run beyond the stated header size. A larger size is accepted, which
    // allows the padding that BuildStoredWebArchive adds.
    if (cursor.Position() > parsed.headerSize)
        return kWebArchiveHeaderInvalid;
    if (static_cast<size_t>(end - begin) < parsed.headerSize)
        return kWebArchiveHeaderNeedsMoreData;
    parsed.complete = true;
    header = std::move(parsed);
    return kWebArchiveHeaderComplete;
}

// Rebuilds the whole list while holding m_Lock, so the AddFile overrides it calls must not take
// that lock. A single bad entry discards all of them.
bool FileStream::ParseDirectory(const uint8_t* data, uint32_t length)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Entries.clear();
    BigEndianCursor cursor(data, data + length);
    uint32_t count = 0;
    bool ok = cursor.ReadWord(count);
    // A count larger than the data can hold costs nothing in advance: the loop ends at the first
    // short read.
    for (uint32_t i = 0; ok && i < count; ++i)
    {
        std::string name;
        uint32_t offset = 0;
        uint32_t size = 0;
        ok = cursor.ReadText(name) && cursor.ReadWord(offset) && cursor.ReadWord(size);
        if (!ok)
            break;
        // A range that wraps around cannot lie in the body.
        if (uint64_t(offset) + size > 0xFFFFFFFFu)
        {
            ok = false;
            break;
        }
        // Names become file names of the loader and the cache: they may not climb out.
        if (!IsArchiveFileName(name))
        {
            ok = false;
            break;
        }
        // `offset` counts from the start of the body, directory included. AddFile may leave the
        // file out without making the parse fail.
        AddFile(CanonicalizePath(name, true), offset, offset + size);
    }
    if (!ok)
    {
        m_Entries.clear();
        m_Error = "Invalid Zozez Web File (Can't read Directory).";
    }
    return ok;
}

bool FileStream::ParseDirectoryTentatively(bool keepErrors)
{
    uint8_t* const* blocks = GetBlockTable();
    // Nothing has been stored yet, which is not an error.
    if (blocks == nullptr || blocks[0] == nullptr)
        return true;
    // Remembered so that the clearing below removes an error raised by this attempt and not an
    // earlier one.
    const bool hadError = !m_Error.empty();
    // The cursor needs contiguous bytes and gets the first block alone, so a directory longer than
    // this limit fails as a short read.
    const uint32_t length = std::min(GetProcessedSize(), WebArchiveFormat::kDirectoryLimit);
    const bool ok = ParseDirectory(blocks[0], length);
    if (!ok && !keepErrors && !hadError)
        m_Error.clear();
    return ok;
}

// Returns a copy, so callers can walk it while ParseDirectory rebuilds the list. The block
// pointers in it still refer to the stream's memory and must not outlive the stream.
std::vector<ArchiveFileEntry> FileStream::GetEntries() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Entries;
}

size_t FileStream::GetEntryCount() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Entries.size();
}

void FileStream::CheckCRC()
{
    // A value of 0 means that no checksum was given.
    if (m_CRC == 0)
        return;
    uint32_t crc = CRC32Begin();
    // Takes m_Lock inside GetEntries, so CheckCRC must be called without holding it. One running
    // CRC covers the files in directory order; the header and the directory are not included.
    for (const ArchiveFileEntry& entry : GetEntries())
    {
        if (entry.blocks == nullptr || entry.start >= entry.end)
            continue;
        for (uint32_t position = entry.start; position < entry.end;)
        {
            const uint32_t block = position / WebArchiveFormat::kMemoryBlockSize;
            const uint32_t inBlock = position % WebArchiveFormat::kMemoryBlockSize;
            // Cuts each piece at the block's end. If blocks held 100 bytes, the range 250 to 320
            // would give 50 bytes from block 2 at 50, then 20 bytes from block 3 at 0.
            const uint32_t piece = std::min(entry.end - position, WebArchiveFormat::kMemoryBlockSize - inBlock);
            crc = CRC32Update(crc, entry.blocks[block] + inBlock, piece);
            position += piece;
        }
    }
    crc = CRC32End(crc);
    if (crc != m_CRC)
    {
        char text[160];
        std::snprintf(text, sizeof(text),
                      "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load AssetBundle",
                      m_CRC, crc);
        m_Error = text;
    }
}

UncompressedFileStream::~UncompressedFileStream()
{
    // Blocks that no byte reached are null, which delete[] accepts.
    for (uint8_t* block : m_Blocks)
        delete[] block;
}

void UncompressedFileStream::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    // Only files whose bytes have all arrived, and lie inside the body, are listed.
    if (end > GetProcessedSize() || end > m_ExpectedSize)
        return;
    ArchiveFileEntry entry;
    entry.name = name;
    entry.start = start;
    entry.end = end;
    // Stays valid because the table gets its full size once, at the first bytes, and is not
    // resized afterwards.
    entry.blocks = m_Blocks.data();
    m_Entries.push_back(entry);
}

void UncompressedFileStream::FeedData(const uint8_t* data, uint32_t length)
{
    if (!m_Error.empty() || length == 0)
        return;
    // Blocks are made as bytes reach them, so a header that only claims a size allocates nothing.
    if (m_Blocks.empty())
        m_Blocks.resize(m_ExpectedSize / WebArchiveFormat::kMemoryBlockSize + 1, nullptr);
    // The count goes on past the expected size, so that the reader's length check fails; the
    // bytes themselves are dropped.
    const uint32_t position = m_Received.load(std::memory_order_relaxed);
    // Added in 64 bits, because a 32-bit sum could wrap and slip under the expected size; the
    // stored count stops at UINT32_MAX.
    const uint64_t received = uint64_t(position) + length;
    const uint32_t count = received > UINT32_MAX ? UINT32_MAX : uint32_t(received);
    if (received > m_ExpectedSize)
    {
        m_Received.store(count, std::memory_order_release);
        ZZ_LOG_ERROR("Processing more than expected, %d < %d", int(count), int(m_ExpectedSize));
        return;
    }
    // The count is published once the bytes are in place: the main thread reads the
    // directory and lists files up to it while this thread goes on.
    StoreReceived(position, data, length);
    m_Received.store(count, std::memory_order_release);
}

void UncompressedFileStream::StoreReceived(uint32_t position, const uint8_t* data, uint32_t length)
{
    while (length > 0)
    {
        // FeedData has checked that the range ends within m_ExpectedSize, so this index lies
        // inside the table.
        const uint32_t block = position / WebArchiveFormat::kMemoryBlockSize;
        const uint32_t inBlock = position % WebArchiveFormat::kMemoryBlockSize;
        const uint32_t piece = std::min(length, WebArchiveFormat::kMemoryBlockSize - inBlock);
        if (m_Blocks[block] == nullptr)
        {
            // The nothrow form returns null, which becomes m_Error instead of an exception. The
            // block is not cleared: bytes beyond the received count have no meaning.
            m_Blocks[block] = new (std::nothrow) uint8_t[WebArchiveFormat::kMemoryBlockSize];
            if (m_Blocks[block] == nullptr)
            {
                ConsolePrintf("Could not allocate small decompress buffer block (size %d)\n",
                              int(WebArchiveFormat::kMemoryBlockSize));
                m_Error = "Could not allocate memory for the archive.";
                return;
            }
        }
        std::memcpy(m_Blocks[block] + inBlock, data, piece);
        data += piece;
        length -= piece;
        position += piece;
    }
}

// Parses once more with everything received, replacing any tentative list, and this time an error
// stays. A stream that got no bytes is left without entries or an error.
void UncompressedFileStream::Finish()
{
    if (!m_Error.empty() || m_Blocks.empty())
        return;
    const uint32_t directoryBytes = std::min(GetProcessedSize(), WebArchiveFormat::kDirectoryLimit);
    // ParseDirectory has released m_Lock by the time CheckCRC takes it again; a std::mutex cannot
    // be locked twice by one thread.
    if (ParseDirectory(m_Blocks[0], directoryBytes))
        CheckCRC();
}

// Writes the directory before the file bytes, so offsets are first written as 0 and patched once
// known. Sizes and offsets are 32-bit, so the whole archive must stay below 4 GiB.
std::vector<uint8_t> BuildStoredWebArchive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files)
{
    std::vector<uint8_t> body;
    AppendWord(body, static_cast<uint32_t>(files.size()));
    std::vector<size_t> offsetPositions;
    for (const auto& file : files)
    {
        AppendText(body, file.first);
        offsetPositions.push_back(body.size());
        AppendWord(body, 0);
        AppendWord(body, static_cast<uint32_t>(file.second.size()));
    }
    for (size_t i = 0; i < files.size(); ++i)
    {
        // The body's size at this moment is the file's offset. For a single file named "a" that is
        // 4 for the count, 2 for the name and 8 for the two words: 14.
        WriteWordAt(body, offsetPositions[i], static_cast<uint32_t>(body.size()));
        body.insert(body.end(), files[i].second.begin(), files[i].second.end());
    }

    std::vector<uint8_t> header;
    AppendText(header, WebArchiveFormat::kStoredSignature);
    AppendWord(header, kHeaderStreamVersion);
    AppendText(header, "5.x.x");
    AppendText(header, "4.6.9f1");
    AppendWord(header, 0);
    const size_t headerSizePosition = header.size();
    AppendWord(header, 0);
    AppendWord(header, 1); // segments before ready
    AppendWord(header, 1); // segment count
    AppendWord(header, 0);
    AppendWord(header, static_cast<uint32_t>(body.size()));
    const size_t completeSizePosition = header.size();
    AppendWord(header, 0);
    AppendWord(header, 0);
    // Padding comes before the sizes are patched, so the header size includes it and the body
    // starts at a multiple of 4.
    while (header.size() % 4 != 0)
        header.push_back(0);
    WriteWordAt(header, headerSizePosition, static_cast<uint32_t>(header.size()));
    // Must be computed before the body is appended to `header`, or the body would be counted
    // twice.
    WriteWordAt(header, completeSizePosition, static_cast<uint32_t>(header.size() + body.size()));
    header.insert(header.end(), body.begin(), body.end());
    return header;
}
