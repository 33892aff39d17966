/*
 * Opens a serialized file from disk or memory, checks its header and metadata, and then fills
 * objects from it on request. Both open functions end in ReadHeader, which finds the metadata
 * block and passes it to ReadMetadata in the file's byte order. That builds the object table,
 * sorted by local identifier, on which the later lookups rely, and the list of external files.
 * ReadObject finds a record, produces the object if the caller has none, and lets it read itself
 * through the stream kept since opening. While that runs, the object is linked into a per-thread
 * chain so that nested reads can find it.
 */
#include "Runtime/Serialize/SerializedFileReader.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Serialize/TransferFunctions/FileCacherRead.h"
#include "Runtime/Serialize/TransferFunctions/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"

#include <algorithm>
#include <cstring>

namespace
{
// Header words are big-endian whatever byte order the rest of the file has. Building the value by
// shifts gives the same result on any host: bytes 0, 0, 1, 2 give 258.
uint32_t ReadBigEndianWord(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

// Reads the metadata block's integers and texts without ever passing its end; the first
// read past the end fails the whole block.
template <bool kSwap>
class MetadataCursor
{
public:
    // The cursor borrows the block, which must outlive it.
    MetadataCursor(const uint8_t* data, uint32_t size) : m_Data(data), m_End(data + size) {}

    template <class T>
    T Read()
    {
        T value{};
        // The bytes left are compared with the size needed, so no pointer beyond the end is
        // formed. After one failure each later read returns zero, which lets callers read several
        // fields and test Ok once.
        if (!m_Ok || static_cast<size_t>(m_End - m_Data) < sizeof(T))
        {
            m_Ok = false;
            return value;
        }
        // Going through a byte array allows fields at any alignment, and gives the swap a copy to
        // work on instead of the block.
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, m_Data, sizeof(T));
        if constexpr (kSwap)
            std::reverse(bytes, bytes + sizeof(T));
        std::memcpy(&value, bytes, sizeof(T));
        m_Data += sizeof(T);
        return value;
    }

    // Bytes up to a zero byte (consumed) or the end of the block. An empty block may have
    // no storage at all, so it is never searched.
    std::string ReadText()
    {
        if (!m_Ok || m_Data == m_End)
            return std::string();
        const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(m_Data, 0, static_cast<size_t>(m_End - m_Data)));
        const uint8_t* stop = zero ? zero : m_End;
        std::string text(reinterpret_cast<const char*>(m_Data), static_cast<size_t>(stop - m_Data));
        // A text without a closing zero takes the rest of the block and is not a failure. With
        // "ab", a zero and "cd" left, the first call gives "ab", the second "cd", and a third an
        // empty text.
        m_Data = zero ? zero + 1 : m_End;
        return text;
    }

    bool Ok() const { return m_Ok; }
    uint64_t Remaining() const { return static_cast<uint64_t>(m_End - m_Data); }

private:
    const uint8_t* m_Data;
    const uint8_t* m_End;
    bool m_Ok = true;
};

bool IsExpectedEngineVersion(const std::string& text)
{
    // With a line feed in the text, only what follows the first one counts, and it must be exactly
    // "1". Without one, the whole text must equal the expected version.
    const size_t lineFeed = text.find('\n');
    if (lineFeed != std::string::npos)
        return text.compare(lineFeed + 1, std::string::npos, "1") == 0;
    return text == SerializedFileFormat::kEngineVersion;
}

bool RecordLocalIDLess(const SerializedObjectRecord& a, const SerializedObjectRecord& b)
{
    // Sorting and binary search share this order; changing it for one of them would break the
    // lookups.
    return a.localIdentifier < b.localIdentifier;
}
} // namespace

SerializedFileReader::SerializedFileReader() = default;
SerializedFileReader::~SerializedFileReader() = default;

bool SerializedFileReader::OpenFile(const std::string& path, const ResourceImageGroup& images, uint32_t cacheBlockSize,
                                    uint32_t cacheBlockLimit, uint32_t options, uint32_t startOffset)
{
    m_StartOffset = startOffset;
    auto reader = std::make_unique<FileCacherRead>(path, cacheBlockSize, cacheBlockLimit);
    // The name and the open state are taken before the move, after which the local pointer is
    // null.
    m_PathName = reader->GetSourceName();
    // The cacher has said that the file could not be opened.
    const bool opened = reader->IsOpen();
    m_Reader = std::move(reader);
    if (!opened)
        return false;
    m_ResourceImages = images;
    // The options must be in place before ReadHeader, because the engine version check in
    // ReadMetadata depends on them.
    m_Options = options | SerializedFileFormat::kReaderOptionAlways;
    return ReadHeader();
}

bool SerializedFileReader::OpenMemory(const std::string& path, uint8_t* const* blocks, uint32_t size,
                                      uint32_t startOffset, uint32_t options)
{
    m_IsMemory = 1;
    m_StartOffset = startOffset;
    m_PathName = path;
    // The cacher is told that the data comes in blocks of kMemoryBlockSize bytes, so the caller's
    // blocks have to be cut to that size. No resource images are set on this path.
    m_Reader = std::make_unique<MemoryCacherReadBlocks>(blocks, size, SerializedFileFormat::kMemoryBlockSize);
    m_Options = options | SerializedFileFormat::kReaderOptionAlways;
    return ReadHeader();
}

bool SerializedFileReader::ReadHeader()
{
    using namespace SerializedFileFormat;
    // Header and range failures return false without a message; the owner of the reader
    // decides whether an unreadable file is worth naming.
    const uint64_t length = m_Reader->GetLength();
    // Added in 64 bits: a start offset near the 32-bit limit would otherwise wrap and pass the
    // test.
    if (length < uint64_t(m_StartOffset) + kHeaderSize)
        return false;
    uint8_t header[kHeaderSize];
    m_Reader->ReadUncached(header, m_StartOffset, kHeaderSize);
    const uint32_t metadataSize = ReadBigEndianWord(header);
    const uint32_t fileSize = ReadBigEndianWord(header + 4);
    const uint32_t version = ReadBigEndianWord(header + 8);
    uint32_t dataOffset = ReadBigEndianWord(header + 12);

    // The version is settled before the sizes are interpreted, since it decides where the metadata
    // lies.
    if (metadataSize == 0xFFFFFFFFu || version == kRefusedFormatVersion || version > kCurrentFormatVersion)
        return false;
    if (length < uint64_t(m_StartOffset) + fileSize)
        return false;

    uint32_t metadataStart;
    uint32_t metadataLength;
    uint32_t dataEnd;
    // In versions before 9 the metadata closes the file and its first byte gives the byte order.
    // With a file size of 1000 and a metadata size of 200, that byte is at 800, the block covers
    // 199 bytes from 801, and object data must end by 800.
    if (version < kCurrentFormatVersion)
    {
        // A size of zero must be refused here, as the length without the byte-order byte would
        // wrap to a huge value.
        if (metadataSize == 0 || metadataSize > fileSize)
            return false;
        uint8_t endianess = 0;
        m_Reader->ReadUncached(&endianess, m_StartOffset + fileSize - metadataSize, 1);
        m_SwapEndianess = endianess;
        metadataStart = fileSize - metadataSize + 1;
        metadataLength = metadataSize - 1;
        // Object positions in these versions already count from the start of the file, so nothing
        // is added to them.
        dataOffset = 0;
        dataEnd = fileSize - metadataSize;
    }
    else
    {
        // The metadata block is read from the stream: it may not reach past its end.
        if (dataOffset > fileSize || uint64_t(m_StartOffset) + kHeaderSize + metadataSize > length)
            return false;
        // From version 9 the byte order is in the header and the metadata follows the header
        // directly, with the object data starting at its own offset.
        m_SwapEndianess = header[16];
        metadataStart = kHeaderSize;
        metadataLength = metadataSize;
        dataEnd = fileSize;
    }
    // Must come before the choice below, which would treat any value other than 0 as big-endian.
    if (m_SwapEndianess >= 2)
        return false;

    std::vector<uint8_t> metadata(metadataLength);
    if (metadataLength > 0)
        m_Reader->ReadUncached(metadata.data(), m_StartOffset + metadataStart, metadataLength);
    // The byte order is chosen once here and compiled into the cursor, so no field read has to
    // test it.
    const bool ok = m_SwapEndianess == kLittleEndian
                        ? ReadMetadata<false>(version, dataOffset, metadata.data(), metadataLength, dataEnd)
                        : ReadMetadata<true>(version, dataOffset, metadata.data(), metadataLength, dataEnd);
    if (!ok)
    {
        ZZ_LOG_ERROR("Failed to read file '%s' because it is corrupted.", m_PathName.c_str());
        return false;
    }
    return true;
}

template <bool kSwap>
bool SerializedFileReader::ReadMetadata(uint32_t version, uint32_t dataOffset, const uint8_t* block,
                                        uint32_t blockSize, uint32_t dataEnd)
{
    using namespace SerializedFileFormat;
    // The cursor only moves forward, so the fields must be read in file order, and a field absent
    // from a version must not be read, or all later ones would shift.
    MetadataCursor<kSwap> cursor(block, blockSize);

    std::string engineVersion;
    if (version >= kFirstVersionWithEngineVersion)
        engineVersion = cursor.ReadText();
    if (version >= kFirstVersionWithTargetPlatform)
    {
        m_TargetPlatform = cursor.template Read<int32_t>();
        // Tested before the platform is compared, so that a block cut short is not reported as
        // built for another platform.
        if (!cursor.Ok())
            return false;
        if (m_TargetPlatform != kTargetPlatform)
        {
            ZZ_LOG_ERROR("The file can not be loaded because it was created for another build target that is not "
                         "compatible with this platform.\nPlease make sure to build asset bundles using the build "
                         "target platform that it is used by.\nFile's Build target is: %d\n",
                         m_TargetPlatform);
            return false;
        }
    }

    const int32_t typeTreeCount = cursor.template Read<int32_t>();
    if (!cursor.Ok())
        return false;
    if (typeTreeCount != 0)
        ZZ_LOG_ERROR("Serialized file contains typetrees but the target can't use them. Will ignore typetrees.");

    const int32_t wideIdentifiers = version >= kFirstVersionWithEngineVersion ? cursor.template Read<int32_t>() : 0;
    const int32_t objectCount = cursor.template Read<int32_t>();
    const uint64_t recordSize = wideIdentifiers != 0 ? 20 : 16;
    // A count the block cannot hold is corruption, refused before anything is reserved.
    if (!cursor.Ok() || objectCount < 0 || uint64_t(objectCount) * recordSize > cursor.Remaining())
        return false;
    m_Objects.clear();
    m_Objects.reserve(static_cast<size_t>(objectCount));
    bool ordered = true;
    for (int32_t i = 0; i < objectCount; ++i)
    {
        SerializedObjectRecord record{};
        if (wideIdentifiers != 0)
        {
            const uint32_t first = cursor.template Read<uint32_t>();
            const uint32_t second = cursor.template Read<uint32_t>();
            // A wide identifier takes two words, of which the low one is kept. It comes first in a
            // little-endian file and second in a big-endian one: there 7 is stored as the words 0
            // and 7.
            record.localIdentifier = static_cast<int32_t>(kSwap ? second : first);
        }
        else
        {
            record.localIdentifier = cursor.template Read<int32_t>();
        }
        // The stored position is relative to the object data and is made relative to the file
        // start: with data at 4096, a stored 32 becomes 4128.
        record.byteStart = cursor.template Read<uint32_t>() + dataOffset;
        record.byteSize = cursor.template Read<uint32_t>();
        record.typeID = cursor.template Read<int32_t>();
        record.classID = cursor.template Read<int16_t>();
        record.isDestroyed = cursor.template Read<int16_t>();
        if (!cursor.Ok())
            return false;
        if (record.classID == kObsoleteClassID)
            record.classID = kReplacementClassID;
        if (record.typeID == kObsoleteClassID)
            record.typeID = kReplacementClassID;
        // Start and size must both fit a signed 32-bit integer, and the object must end within the
        // data. With a data end of 800, start 780 and size 20 pass, while size 21 fails.
        // ReadObject relies on this and does not check again.
        if (static_cast<int32_t>(record.byteStart) < 0 || static_cast<int32_t>(record.byteSize) < 0 ||
            uint64_t(record.byteStart) + record.byteSize > dataEnd)
            return false;
        // Equal neighbours also count as out of order, so that duplicates reach the check below:
        // 1, 5, 5 is sorted, found to repeat 5, and refused.
        if (!m_Objects.empty() && record.localIdentifier <= m_Objects.back().localIdentifier)
            ordered = false;
        m_Objects.push_back(record);
    }
    // The table is searched by binary search: a table out of order is sorted, and one that
    // names a local identifier twice is corrupt.
    if (!ordered)
    {
        std::stable_sort(m_Objects.begin(), m_Objects.end(), &RecordLocalIDLess);
        // After sorting, equal identifiers are adjacent, so comparing neighbours finds any
        // duplicate.
        for (size_t i = 1; i < m_Objects.size(); ++i)
            if (m_Objects[i].localIdentifier == m_Objects[i - 1].localIdentifier)
                return false;
    }

    // The check waits until the objects are read because a file without objects is accepted from
    // any engine version. Files with type trees and builtin resources skip it too.
    if (typeTreeCount == 0 && !m_Objects.empty() && (m_Options & kReaderOptionBuiltinResources) == 0 &&
        !IsExpectedEngineVersion(engineVersion))
    {
        ZZ_LOG_ERROR("Invalid serialized file version. File: \"%s\". Expected version: 4.6.9f1. Actual version: %s.",
                     m_PathName.c_str(), engineVersion.c_str());
        return false;
    }

    const int32_t externalCount = cursor.template Read<int32_t>();
    const uint64_t minExternalSize = version >= kFirstVersionWithExternalGUID ? 20 : 1;
    // The last path may end with the block instead of a zero byte, hence the extra 1: before
    // version 5, three externals with empty paths can take just two bytes.
    if (!cursor.Ok() || externalCount < 0 || uint64_t(externalCount) * minExternalSize > cursor.Remaining() + 1)
        return false;
    m_Externals.clear();
    for (int32_t i = 0; i < externalCount; ++i)
    {
        ExternalFileRecord record;
        if (version >= kFirstVersionWithExternalGUID)
        {
            // The text is not used but has to be consumed, or the GUID would be read from the
            // wrong place.
            if (version >= kFirstVersionWithExternalText)
                cursor.ReadText();
            for (uint32_t& word : record.guid)
                word = cursor.template Read<uint32_t>();
            record.type = cursor.template Read<int32_t>();
        }
        record.path = cursor.ReadText();
        if (!cursor.Ok())
            return false;
        m_Externals.push_back(std::move(record));
    }
    // Reading a text at the end of the block does not fail, so a file without the closing text is
    // still accepted.
    if (version >= kFirstVersionWithExternalGUID)
        cursor.ReadText();
    return cursor.Ok();
}

const SerializedObjectRecord* SerializedFileReader::FindRecord(int32_t localIdentifier) const
{
    SerializedObjectRecord key{};
    key.localIdentifier = localIdentifier;
    // Needs the table sorted and free of duplicates, as ReadMetadata leaves it. The returned
    // pointer goes into the table, so an insertion by MarkObjectDestroyed can invalidate it.
    auto it = std::lower_bound(m_Objects.begin(), m_Objects.end(), key, &RecordLocalIDLess);
    if (it == m_Objects.end() || it->localIdentifier != localIdentifier)
        return nullptr;
    return &*it;
}

namespace
{
// Objects under read on this thread, innermost first: a read can lead to reading the
// objects it references. Each scope lives on the reading thread's stack; a thread-local with
// nothing to destroy needs no registration with the loader's lock at its first use.
struct BeingReadScope;
thread_local BeingReadScope* t_InnermostBeingRead = nullptr;

struct BeingReadScope
{
    // The constructor links the scope in and the destructor restores the one outside it, so scopes
    // must end in reverse order, which local variables do.
    explicit BeingReadScope(Object* read) : object(read), outer(t_InnermostBeingRead) { t_InnermostBeingRead = this; }
    ~BeingReadScope() { t_InnermostBeingRead = outer; }
    BeingReadScope(const BeingReadScope&) = delete;
    BeingReadScope& operator=(const BeingReadScope&) = delete;

    Object* object;
    BeingReadScope* outer;
};
} // namespace

Object* SerializedFileReader::FindObjectBeingRead(int32_t instanceID)
{
    // When reading A leads to reading B, and B refers back to A, the walk goes from B out to A and
    // returns the unfinished A. Objects being read on other threads are not seen.
    for (const BeingReadScope* scope = t_InnermostBeingRead; scope != nullptr; scope = scope->outer)
        if (scope->object->GetInstanceID() == instanceID)
            return scope->object;
    return nullptr;
}

void SerializedFileReader::ReadObject(int32_t localIdentifier, int32_t instanceID, bool threadedLoad, bool persistent,
                                      Object** objectInOut)
{
    const SerializedObjectRecord* record = FindRecord(localIdentifier);
    // A missing or destroyed object is not an error here: the caller's pointer stays as it was and
    // nothing is logged.
    if (record == nullptr || record->isDestroyed != 0)
        return;
    Object* object = *objectInOut;
    // An object passed in is filled in place. A new one is stored in the caller's pointer before
    // its data is read, so the caller has it even when the read later reports a mismatch.
    if (object == nullptr)
    {
        object = Produce(record->classID, instanceID, kMemBaseObject,
                         threadedLoad ? kCreateObjectFromLoadingThread : kCreateObjectDefault);
        if (object == nullptr)
        {
            ZZ_LOG_ERROR("%s", ("Could not produce class with ID " + std::to_string(record->classID)).c_str());
            return;
        }
        *objectInOut = object;
    }
    object->SetIsPersistent(persistent);

    // Objects of a big-endian file are produced but their data is not read; FindDamagedRecord
    // reports such a file.
    if (m_SwapEndianess == SerializedFileFormat::kLittleEndian)
    {
        uint32_t flags = m_Options | kSerializedFileMode;
        if (threadedLoad)
            flags |= kLoadedOnLoadingThread;
        StreamedBinaryRead transfer(flags);
        CachedReader& cache = transfer.GetCachedReader();
        // Record positions count from the start of the serialized file, which may itself begin at
        // an offset within the stream.
        const uint32_t start = m_StartOffset + record->byteStart;
        cache.InitRead(*m_Reader, start, record->byteSize);
        // Alignment is counted from the file's own start, so padding works out the same wherever
        // the file lies in the stream.
        cache.SetAlignmentBase(m_StartOffset);
        cache.SetResourceImageGroup(m_ResourceImages);
        {
            // The inner block ends the scope as soon as the transfer returns, so
            // FindObjectBeingRead does not find the object once it is complete.
            BeingReadScope reading(object);
            object->TransferRead(transfer);
        }
        // EndRead gives the position where reading stopped: from 4128 to 4160 is 32 bytes
        // consumed. A difference from the record's size is logged, but the object is kept.
        const uint32_t consumed = cache.EndRead() - start;
        if (consumed != record->byteSize)
        {
            if (record->classID == kClassIDMonoBehaviour)
                ZZ_LOG_ERROR("A script behaviour has a different serialization layout when loading. (Read %d bytes but "
                             "expected %d bytes)\nDid you #ifdef ZOZEZ_EDITOR a section of your serialized properties "
                             "in any of your scripts?",
                             int(consumed), int(record->byteSize));
            else
                ZZ_LOG_ERROR("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)",
                             ClassIDToString(record->classID), int(consumed), int(record->byteSize));
            // The message about the file as a whole appears once per reader, while the mismatch
            // above is logged for each object concerned.
            if (!m_ReadFailureReported)
            {
                m_ReadFailureReported = true;
                ZZ_LOG_ERROR("The file '%s' holds damaged object data (first at object %d); what it loads may be "
                             "incomplete.",
                             m_PathName.c_str(), int(localIdentifier));
            }
        }
    }
    // Set after the read, so that the flags hold whatever the object's data contained.
    if ((m_Options & SerializedFileFormat::kReaderOptionBuiltinResources) != 0)
        object->SetHideFlags(kHideAll);
}

bool SerializedFileReader::IsObjectAvailable(int32_t localIdentifier) const
{
    const SerializedObjectRecord* record = FindRecord(localIdentifier);
    // The same test by which ReadObject decides to skip an object.
    return record != nullptr && record->isDestroyed == 0;
}

int16_t SerializedFileReader::GetClassID(int32_t localIdentifier) const
{
    const SerializedObjectRecord* record = FindRecord(localIdentifier);
    // A destroyed object still reports the class in its record; -1 means that there is no record.
    return record ? record->classID : int16_t(-1);
}

void SerializedFileReader::CollectLoadableIDs(std::vector<int32_t>& localIdentifiers) const
{
    // Results are appended and existing entries kept; the reservation is an upper bound, since
    // some records are passed over.
    localIdentifiers.reserve(localIdentifiers.size() + m_Objects.size());
    for (const SerializedObjectRecord& record : m_Objects)
    {
        if (record.isDestroyed != 0)
            continue;
        const RTTI* rtti = FindClassRTTI(record.classID);
        // Leaves out classes that cannot be instantiated: unregistered, without a factory, or
        // abstract.
        if (rtti != nullptr && rtti->factory != nullptr && !rtti->isAbstract)
            localIdentifiers.push_back(record.localIdentifier);
    }
}

bool SerializedFileReader::FindDamagedRecord(std::string& what) const
{
    // Byte order concerns the whole file, so it is tested before the single records. A file
    // without objects has nothing to misread and passes.
    if (m_SwapEndianess == SerializedFileFormat::kBigEndian && !m_Objects.empty())
    {
        what = "its objects are in big-endian byte order, which is not read";
        return true;
    }
    for (const SerializedObjectRecord& record : m_Objects)
    {
        const bool flagKnown = record.isDestroyed == 0 || record.isDestroyed == 1;
        // An unknown class matters only for a live object, as destroyed ones are not produced. A
        // flag other than 0 or 1 is reported whatever the class, and the first damaged record ends
        // the search.
        if (flagKnown && (record.isDestroyed != 0 || FindClassRTTI(record.classID) != nullptr))
            continue;
        what = "object " + std::to_string(record.localIdentifier) +
               (flagKnown ? " has the unknown class " + std::to_string(record.classID)
                          : " has the destroyed flag " + std::to_string(record.isDestroyed));
        return true;
    }
    return false;
}

int32_t SerializedFileReader::GetHighestLocalID() const
{
    // The table is sorted, so its last record has the highest identifier, destroyed objects
    // included.
    return m_Objects.empty() ? 0 : m_Objects.back().localIdentifier;
}

bool SerializedFileReader::MarkObjectDestroyed(int32_t localIdentifier)
{
    // Set even when the identifier has no record, since a record is then added.
    m_Modified = 1;
    SerializedObjectRecord key{};
    key.localIdentifier = localIdentifier;
    auto it = std::lower_bound(m_Objects.begin(), m_Objects.end(), key, &RecordLocalIDLess);
    if (it != m_Objects.end() && it->localIdentifier == localIdentifier)
    {
        it->isDestroyed = 1;
        return true;
    }
    // An unknown identifier gets a record with zero position, size and class, marked destroyed.
    // Inserting it where the search stopped keeps the table sorted: 4 goes between 2 and 5.
    key.isDestroyed = 1;
    m_Objects.insert(it, key);
    return false;
}

void SerializedFileReader::AddExternal(const ExternalFileRecord& record)
{
    // Added at the end, so the externals already listed keep their positions.
    m_Externals.push_back(record);
}
