/*
 * Keeps two maps that mirror each other, one from file and local identifier to instance identifier
 * and one back, both with nodes from one pool. Lookups try the preallocated range first, where the
 * answer is arithmetic and nothing is stored, and then the maps. New identifiers come from one
 * rising counter, which reserving a range also moves past its end. Code that adds or removes a
 * pair has to change both maps together.
 */
#include "Runtime/Serialize/Remapper.h"

#include "Runtime/BaseClasses/Object.h"
#include "foundation/Logging/LogAssert.h"

#include <limits>

namespace
{
// Map nodes of both maps fit one block.
constexpr int kRemapperNodeBlockSize = 64;
constexpr int kRemapperBubbleSize = 0x4000;
} // namespace

Remapper::Remapper()
    : m_Pool("Remapper pool", kRemapperNodeBlockSize, kRemapperBubbleSize, kMemSerialization),
      m_SerializedObjectIdentifierToInstanceID(IdentifierMap::allocator_type(&m_Pool)),
      m_InstanceIDToSerializedObjectIdentifier(InstanceMap::allocator_type(&m_Pool))
{
}

Remapper::~Remapper() = default;

bool Remapper::InstanceIDToIdentifier(int32_t instanceID, FileObjectIdentifier& identifier) const
{
    if (IsInPreallocatedRange(instanceID))
    {
        identifier.serializedFileIndex = m_RangeFile;
        // The inverse of start + 2 * local identifier: with a range starting at 12, instance 16
        // gives (16 - 12) / 2 = 2.
        identifier.localIdentifier = (instanceID - m_RangeStart) / 2;
        return true;
    }
    auto it = m_InstanceIDToSerializedObjectIdentifier.find(instanceID);
    if (it == m_InstanceIDToSerializedObjectIdentifier.end())
    {
        identifier = FileObjectIdentifier();
        return false;
    }
    identifier = it->second;
    return true;
}

int32_t Remapper::IdentifierToInstanceID(const FileObjectIdentifier& identifier)
{
    if (identifier.serializedFileIndex == -1)
        return 0;
    // Only local identifiers the range was made for are computed: one beyond it (a stray
    // reference in the data) would land on an identifier handed out to another object.
    if (identifier.serializedFileIndex == m_RangeFile && identifier.localIdentifier >= 0 &&
        identifier.localIdentifier <= m_RangeHighestLocalID)
        return m_RangeStart + 2 * identifier.localIdentifier;
    auto it = m_SerializedObjectIdentifierToInstanceID.find(identifier);
    if (it != m_SerializedObjectIdentifierToInstanceID.end())
        return it->second;
    // The counter is raised before use, so the first identifier in a new remapper is 2 and 0 stays
    // free to mean no object.
    m_HighestInstanceID += 2;
    m_SerializedObjectIdentifierToInstanceID.emplace(identifier, m_HighestInstanceID);
    m_InstanceIDToSerializedObjectIdentifier.emplace(m_HighestInstanceID, identifier);
    return m_HighestInstanceID;
}

void Remapper::RemoveFile(int32_t fileIndex, std::vector<int32_t>& removed)
{
    // The map sorts by file index first, so one file's entries are neighbours, and the smallest
    // and largest local identifiers bound them.
    auto begin = m_SerializedObjectIdentifierToInstanceID.lower_bound(
        FileObjectIdentifier{fileIndex, std::numeric_limits<int32_t>::min()});
    auto end = m_SerializedObjectIdentifierToInstanceID.upper_bound(
        FileObjectIdentifier{fileIndex, std::numeric_limits<int32_t>::max()});
    for (auto it = begin; it != end; ++it)
    {
        if (it->first.serializedFileIndex != fileIndex)
            ZZ_LOG_ERROR("i->first.serializedFileIndex != serializedFileIndex");
        // The reverse entry goes while the forward entry still supplies its key; the forward
        // entries are erased together after the loop.
        m_InstanceIDToSerializedObjectIdentifier.erase(it->second);
        removed.push_back(it->second);
    }
    m_SerializedObjectIdentifierToInstanceID.erase(begin, end);
}

void Remapper::RemoveInstanceID(int32_t instanceID)
{
    // An identifier that is not stored, including one computed from the range, is left alone.
    auto it = m_InstanceIDToSerializedObjectIdentifier.find(instanceID);
    if (it == m_InstanceIDToSerializedObjectIdentifier.end())
        return;
    // The forward entry is erased first because its key is read through the iterator that the next
    // line invalidates.
    m_SerializedObjectIdentifierToInstanceID.erase(it->second);
    m_InstanceIDToSerializedObjectIdentifier.erase(it);
}

void Remapper::CollectLoadedIDs(int32_t fileIndex, std::set<int32_t>& loaded) const
{
    auto begin = m_SerializedObjectIdentifierToInstanceID.lower_bound(
        FileObjectIdentifier{fileIndex, std::numeric_limits<int32_t>::min()});
    auto end = m_SerializedObjectIdentifierToInstanceID.upper_bound(
        FileObjectIdentifier{fileIndex, std::numeric_limits<int32_t>::max()});
    for (auto it = begin; it != end; ++it)
        if (Object::IDToPointerLocked(it->second) != nullptr)
            loaded.insert(it->second);
}

bool Remapper::PreallocateRange(int32_t fileIndex, int32_t highestLocalID)
{
    // Computed in 64 bits so that the limit check sees the true end. With the counter at 10 and a
    // highest local identifier of 3, the range is 12 to 18 and the next stored identifier is 20.
    const int64_t start = int64_t(m_HighestInstanceID) + 2;
    const int64_t end = start + 2 * int64_t(highestLocalID);
    if (highestLocalID < 0 || end > std::numeric_limits<int32_t>::max() - 2)
    {
        ZZ_LOG_ERROR("Cannot reserve instance identifiers for local identifiers up to %d", highestLocalID);
        return false;
    }
    m_RangeStart = static_cast<int32_t>(start);
    m_RangeEnd = static_cast<int32_t>(end);
    m_RangeFile = fileIndex;
    m_RangeHighestLocalID = highestLocalID;
    m_HighestInstanceID = m_RangeEnd;
    return true;
}

void Remapper::ClearPreallocatedRange()
{
    // The counter is not moved back, so identifiers from the old range are not given out again.
    m_RangeStart = 0;
    m_RangeEnd = 0;
    m_RangeFile = -1;
    m_RangeHighestLocalID = 0;
}

void Remapper::RaiseHighestInstanceID(int32_t value)
{
    if (m_HighestInstanceID < value)
        m_HighestInstanceID = value;
}
