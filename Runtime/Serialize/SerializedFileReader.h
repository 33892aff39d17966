#pragma once
// Opens one serialized file (from disk or from memory blocks), checks its header and
// metadata, keeps the object table and the external references, and reads one object
// at a time through its read transfer. Files are untrusted: every count, size and
// offset is checked against the bytes present. A broken or unsupported header fails the
// open without a message; a metadata block that does not parse is logged as corrupted.
// A big-endian file opens with its table byte-swapped, but its objects' data is not
// read. Created and owned by the persistent manager, used by one thread at a time under
// its lock.

#include "Runtime/Serialize/TransferFunctions/ResourceImage.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class CacheReaderBase;
class Object;

struct SerializedObjectRecord
{
    int32_t localIdentifier;
    uint32_t byteStart;   // from the start of the serialized file
    uint32_t byteSize;
    int32_t typeID;
    int16_t classID;
    int16_t isDestroyed;
};

struct ExternalFileRecord
{
    std::string path;
    int32_t type = 0;
    uint32_t guid[4] = {};
};

class SerializedFileReader
{
public:
    SerializedFileReader();
    ~SerializedFileReader();
    SerializedFileReader(const SerializedFileReader&) = delete;
    SerializedFileReader& operator=(const SerializedFileReader&) = delete;

    // Opens the file at path (the images are kept, not owned). False when the header or
    // the metadata is refused; the reader is then only fit to be destroyed.
    bool OpenFile(const std::string& path, const ResourceImageGroup& images, uint32_t cacheBlockSize,
                  uint32_t cacheBlockLimit, uint32_t options, uint32_t startOffset);
    // Opens a file held in memory as blocks of kMemoryBlockSize bytes (not owned; they
    // must outlive the reader). path only names the file in messages.
    bool OpenMemory(const std::string& path, uint8_t* const* blocks, uint32_t size, uint32_t startOffset,
                    uint32_t options);

    // Reads one object. *objectInOut is the object to fill, or null to have one produced
    // with instanceID (entered into the registry unless threadedLoad); it receives the
    // object. Nothing happens for a missing or destroyed record. The data of an object of a
    // big-endian file is not read: it keeps the state it was produced with.
    void ReadObject(int32_t localIdentifier, int32_t instanceID, bool threadedLoad, bool persistent,
                    Object** objectInOut);
    // The object this thread is reading now under that identifier (a reference back to an
    // object whose read led here); null when none.
    static Object* FindObjectBeingRead(int32_t instanceID);

    bool IsObjectAvailable(int32_t localIdentifier) const;
    // The record's class; callers test availability first (-1 when there is no record).
    int16_t GetClassID(int32_t localIdentifier) const;
    // Appends, in table order, every available record whose class can be produced.
    void CollectLoadableIDs(std::vector<int32_t>& localIdentifiers) const;
    int32_t GetHighestLocalID() const;
    // The first record no writer makes (a destroyed flag other than 0 or 1, a live object of
    // a class this program does not know), described in what; false when there is none.
    // Such a file is damaged: what it lists may not load. A big-endian file with objects is
    // described so too: its objects are produced but their data is not read.
    bool FindDamagedRecord(std::string& what) const;
    // True when the record existed; otherwise a destroyed record is inserted.
    bool MarkObjectDestroyed(int32_t localIdentifier);

    void AddExternal(const ExternalFileRecord& record);
    size_t GetExternalCount() const { return m_Externals.size(); }
    // Index i is file identifier i + 1.
    const ExternalFileRecord& GetExternal(size_t index) const { return m_Externals[index]; }

    const std::vector<SerializedObjectRecord>& GetObjectTable() const { return m_Objects; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    uint32_t GetOptions() const { return m_Options; }
    bool IsModified() const { return m_Modified != 0; }
    bool IsMemory() const { return m_IsMemory != 0; }
    const std::string& GetPathName() const { return m_PathName; }

private:
    bool ReadHeader();
    template <bool kSwap>
    bool ReadMetadata(uint32_t version, uint32_t dataOffset, const uint8_t* block, uint32_t blockSize, uint32_t dataEnd);
    const SerializedObjectRecord* FindRecord(int32_t localIdentifier) const;

    uint32_t m_StartOffset = 0;
    std::vector<SerializedObjectRecord> m_Objects;
    uint8_t m_SwapEndianess = 0;
    uint8_t m_Modified = 0;
    uint8_t m_IsMemory = 0;
    uint32_t m_Options = 0;
    int32_t m_TargetPlatform = -2;
    // A deque: records appended later never move earlier ones.
    std::deque<ExternalFileRecord> m_Externals;
    std::unique_ptr<CacheReaderBase> m_Reader;
    ResourceImageGroup m_ResourceImages;
    std::string m_PathName;
    bool m_ReadFailureReported = false; // damaged object data has been reported
};
