#pragma once
// Gives every object of a serialized file a positive instance identifier and remembers
// which (file index, local identifier) it came from. Identifiers grow by 2 and are
// never reused. A scene load can preallocate one range in which identifiers are
// computed instead of stored. No lock of its own: used under the persistent manager's.

#include "Runtime/Utilities/PoolAllocator.h"
#include "Runtime/Serialize/detail/PoolNodeAllocator.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

struct FileObjectIdentifier
{
    int32_t serializedFileIndex = -1;
    int32_t localIdentifier = 0;

    bool operator<(const FileObjectIdentifier& other) const
    {
        if (serializedFileIndex != other.serializedFileIndex)
            return serializedFileIndex < other.serializedFileIndex;
        return localIdentifier < other.localIdentifier;
    }
    bool operator==(const FileObjectIdentifier& other) const
    {
        return serializedFileIndex == other.serializedFileIndex && localIdentifier == other.localIdentifier;
    }
};

class Remapper
{
public:
    Remapper();
    ~Remapper();
    Remapper(const Remapper&) = delete;
    Remapper& operator=(const Remapper&) = delete;

    // False, with (-1, 0), for an identifier neither stored nor in the range.
    bool InstanceIDToIdentifier(int32_t instanceID, FileObjectIdentifier& identifier) const;
    // The identifier of (file, local identifier), made when needed; 0 for file index -1.
    int32_t IdentifierToInstanceID(const FileObjectIdentifier& identifier);
    // Removes every identifier of a file, appending them in (file, local identifier) order.
    void RemoveFile(int32_t fileIndex, std::vector<int32_t>& removed);
    void RemoveInstanceID(int32_t instanceID);
    // Adds the identifiers of the file whose objects are alive.
    void CollectLoadedIDs(int32_t fileIndex, std::set<int32_t>& loaded) const;

    // Reserves start + 2 * local identifier for local identifiers 0..highestLocalID of one
    // file. False (and nothing reserved) when the range would overflow the identifiers.
    bool PreallocateRange(int32_t fileIndex, int32_t highestLocalID);
    void ClearPreallocatedRange();
    bool IsPreallocatedRangeInUse() const { return m_RangeFile != -1; }
    bool IsInPreallocatedRange(int32_t instanceID) const
    {
        return m_RangeFile != -1 && instanceID >= m_RangeStart && instanceID <= m_RangeEnd;
    }
    int32_t GetPreallocatedRangeStart() const { return m_RangeStart; }
    int32_t GetPreallocatedRangeEnd() const { return m_RangeEnd; }

    int32_t GetHighestInstanceID() const { return m_HighestInstanceID; }
    // Raises the highest assigned identifier to at least value (never lowers it).
    void RaiseHighestInstanceID(int32_t value);
    size_t GetStoredCount() const { return m_InstanceIDToSerializedObjectIdentifier.size(); }

private:
    using IdentifierMap = std::map<FileObjectIdentifier, int32_t, std::less<FileObjectIdentifier>,
                                   PoolNodeAllocator<std::pair<const FileObjectIdentifier, int32_t>>>;
    using InstanceMap = std::map<int32_t, FileObjectIdentifier, std::less<int32_t>,
                                 PoolNodeAllocator<std::pair<const int32_t, FileObjectIdentifier>>>;

    PoolAllocator m_Pool;
    IdentifierMap m_SerializedObjectIdentifierToInstanceID;
    InstanceMap m_InstanceIDToSerializedObjectIdentifier;
    int32_t m_HighestInstanceID = 0;
    int32_t m_RangeStart = 0;
    int32_t m_RangeEnd = 0;
    int32_t m_RangeFile = -1;
    int32_t m_RangeHighestLocalID = 0;
};
