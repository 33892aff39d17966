/*
 * Keeps tag and layer names in one heap-allocated set of tables for the process, while sorting
 * layers stay in the TagManager object. Applying read data resets the tables to the built-in
 * entries and then registers the user entries on top; since the first registration of a key stays,
 * that order decides who wins a clash. Tag changes move a version counter, which lets callers keep
 * a number they looked up. The free sorting-layer functions forward to the manager found in the
 * context.
 */
#include "Runtime/BaseClasses/TagManager.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <cstdio>
#include <map>

ZZ_IMPLEMENT_OBJECT_CLASS(TagManager, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(TagManager)

namespace
{
struct BuiltinTag
{
    uint32_t tag;
    const char* name;
};

// Registered in this order; number 4 is not assigned.
constexpr BuiltinTag kBuiltinTags[] = {
    {0, "Untagged"}, {1, "Respawn"}, {2, "Finish"}, {3, "EditorOnly"},
    {5, "MainCamera"}, {7, "GameController"}, {6, "Player"},
};

// Layers 3, 6 and 7 have no name.
constexpr BuiltinTag kBuiltinLayers[] = {
    {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"},
};

// The two tag maps are filled independently. If 20000 and 20001 are both registered as "Enemy",
// the name leads to 20000 while both numbers lead to "Enemy".
struct TagAndLayerTables
{
    std::map<std::string, int32_t> nameToTag;
    std::map<uint32_t, std::string> tagToName;
    std::map<std::string, int32_t> layerNameToIndex;
    std::string layerNames[kLayerTableSize];
};

TagAndLayerTables* s_Tables = nullptr;
// Registering a layer in existing tables leaves this counter alone; it speaks for tags.
uint64_t s_TagTablesVersion = 0;

TagAndLayerTables& Tables()
{
    // Made on demand, so a lookup before InitializeTagsAndLayers finds empty tables rather than a
    // null pointer.
    if (s_Tables == nullptr)
        InitializeTagsAndLayers();
    return *s_Tables;
}

TagManager* ContextTagManager()
{
    Object* manager = GetManagerFromContext(ManagerContext::kTagManager);
    // The context hands out a plain Object, so the class is checked before the static_cast below
    // relies on it.
    if (manager == nullptr || !IsDerivedFrom(manager->GetClassID(), kClassIDTagManager))
        return nullptr;
    return static_cast<TagManager*>(manager);
}

void LogAgainstTagManager(const std::string& text)
{
    const TagManager* manager = ContextTagManager();
    LogFormatted(kLogLog, __LINE__, manager ? manager->GetInstanceID() : 0, "%s", text.c_str());
}
} // namespace

void InitializeTagsAndLayers()
{
    // Existing tables keep their contents. The version moves even then, which costs callers no
    // more than a repeated lookup.
    if (s_Tables == nullptr)
        s_Tables = new TagAndLayerTables();
    ++s_TagTablesVersion;
}

void CleanupTagsAndLayers()
{
    delete s_Tables;
    s_Tables = nullptr;
    ++s_TagTablesVersion;
}

uint64_t TagTablesVersion()
{
    return s_TagTablesVersion;
}

int32_t StringToTag(const std::string& name)
{
    const auto& map = Tables().nameToTag;
    auto it = map.find(name);
    return it != map.end() ? it->second : -1;
}

std::string TagToString(uint32_t tag)
{
    const auto& map = Tables().tagToName;
    auto it = map.find(tag);
    return it != map.end() ? it->second : std::string();
}

int32_t NameToLayer(const std::string& name)
{
    const auto& map = Tables().layerNameToIndex;
    auto it = map.find(name);
    return it != map.end() ? it->second : -1;
}

std::string LayerToName(uint32_t index)
{
    // The index is unsigned, so a negative number converted by a caller becomes huge and fails
    // this same check.
    if (index >= static_cast<uint32_t>(kLayerTableSize))
    {
        LogFormatted(kLogError, __LINE__, 0, "Layer index out of bounds");
        return std::string();
    }
    return Tables().layerNames[index];
}

void RegisterTag(uint32_t tag, const std::string& name)
{
    TagAndLayerTables& tables = Tables();
    ++s_TagTablesVersion;
    // emplace does not overwrite: the earlier entry stays and the clash is logged. Empty names are
    // not reported here, because several tags may have one and would all share the same key.
    if (!tables.nameToTag.emplace(name, static_cast<int32_t>(tag)).second && !name.empty())
        LogAgainstTagManager("Default GameObject Tag: " + name + " already registered");
    if (!tables.tagToName.emplace(tag, name).second)
        LogAgainstTagManager("Default GameObject Tag for name: " + name + " already registered");
}

void RegisterLayer(uint32_t index, const std::string& name)
{
    ZZ_FAIL_COND(index >= static_cast<uint32_t>(kLayerTableSize), "Layers are 0...31");
    TagAndLayerTables& tables = Tables();
    if (!tables.layerNameToIndex.emplace(name, static_cast<int32_t>(index)).second && !name.empty())
        LogAgainstTagManager("Default GameObject BitMask: " + name + " already registered");
    // A slot counts as free while its name is empty, so a layer registered without a name can
    // still be given one later.
    if (!tables.layerNames[index].empty())
        LogAgainstTagManager("Default GameObject BitMask for name: " + name + " already registered");
    else
        tables.layerNames[index] = name;
}

void ResetTagsAndLayers()
{
    TagAndLayerTables& tables = Tables();
    ++s_TagTablesVersion;
    tables.nameToTag.clear();
    tables.tagToName.clear();
    tables.layerNameToIndex.clear();
    for (std::string& name : tables.layerNames)
        name.clear();
    // Sorting layers belong to the manager in the context; without one the tables are still reset.
    if (TagManager* manager = ContextTagManager())
        manager->ResetSortingLayers();
    for (const BuiltinTag& tag : kBuiltinTags)
        RegisterTag(tag.tag, tag.name);
    for (const BuiltinTag& layer : kBuiltinLayers)
        RegisterLayer(layer.tag, layer.name);
}

// --- TagManager ---

TagManager::TagManager(MemoryLabel label) : GlobalGameManager(label) {}

void TagManager::ResetSortingLayers()
{
    m_SortingLayers.assign(1, SortingLayerEntry{"Default", 0, 0});
    defaultSortingLayerPosition = 0;
}

void TagManager::EnsureDefaultSortingLayer()
{
    // Looks at userID and not at the name. An insertion shifts the other layers by one and leaves
    // the stored default position as it was, so UpdateDefaultSortingLayerPosition has to follow.
    for (const SortingLayerEntry& layer : m_SortingLayers)
        if (layer.userID == 0)
            return;
    m_SortingLayers.insert(m_SortingLayers.begin(), SortingLayerEntry{"Default", 0, 0});
}

void TagManager::UpdateDefaultSortingLayerPosition()
{
    // With the layers Background, Default, Front the position becomes 1, and
    // GetSortingLayerIndexAt then gives -1, 0 and 1.
    defaultSortingLayerPosition = 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].userID == 0)
        {
            defaultSortingLayerPosition = static_cast<int32_t>(i);
            return;
        }
    }
}

void TagManager::ApplyReadTagsAndLayers(const std::vector<std::string>& tags,
                                        const std::string (&layerNames)[kLayerTableSize],
                                        std::vector<SortingLayerEntry> sortingLayers)
{
    // Has to come first: registration would not replace old entries, and the reset also overwrites
    // the context manager's sorting layers, which are assigned further down.
    ResetTagsAndLayers();
    // The place in the list gives the number, tags[2] becoming 20002, so an empty name in the
    // middle must keep its place.
    for (size_t i = 0; i < tags.size(); ++i)
        RegisterTag(static_cast<uint32_t>(kFirstUserTag + i), tags[i]);
    // Built-in layers keep their built-in names whatever the file says.
    for (int index = kFirstUserLayer; index < kLayerTableSize; ++index)
        RegisterLayer(static_cast<uint32_t>(index), layerNames[index]);
    m_SortingLayers = std::move(sortingLayers);
    EnsureDefaultSortingLayer();
    UpdateDefaultSortingLayerPosition();
}

std::vector<std::string> TagManager::BuildTagListForWrite()
{
    std::vector<std::string> tags;
    // The map is ordered by number, so the names come out ascending. The numbers are not written,
    // so the list relies on them running on from 20000 without gaps, as reading assigns them.
    const auto& map = Tables().tagToName;
    for (auto it = map.lower_bound(kFirstUserTag); it != map.end() && it->first <= kLastWrittenUserTag; ++it)
        tags.push_back(it->second);
    // A list that already ends with an empty name gets no second one, so writing and reading again
    // does not make it grow.
    if (tags.empty() || !tags.back().empty())
        tags.emplace_back();
    return tags;
}

std::string TagManager::LayerFieldName(int index)
{
    // Holds either text for any int: the longest, "Builtin Layer -2147483648", needs 25 characters
    // and the terminator.
    char name[32];
    std::snprintf(name, sizeof(name), index < kFirstUserLayer ? "Builtin Layer %d" : "User Layer %d", index);
    return name;
}

// --- Sorting layers ---

int32_t TagManager::GetSortingLayerValueFromUniqueID(uint32_t uniqueID) const
{
    // 0 is also the index of "Default", so renderers with an unknown layer are treated as being on
    // the default one.
    if (uniqueID == 0)
        return 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
        if (m_SortingLayers[i].uniqueID == uniqueID)
            return GetSortingLayerIndexAt(i);
    return 0;
}

uint32_t TagManager::GetSortingLayerUserIDFromValue(int32_t value) const
{
    // Added in 64 bits so that a value near the int32_t limit cannot overflow. With "Default" at
    // position 1, value -1 gives position 0, while -2 falls outside and yields 0.
    const int64_t position = static_cast<int64_t>(value) + defaultSortingLayerPosition;
    if (position < 0 || position >= static_cast<int64_t>(m_SortingLayers.size()))
        return 0;
    return m_SortingLayers[static_cast<size_t>(position)].userID;
}

uint32_t TagManager::GetSortingLayerUniqueIDFromUserID(uint32_t userID) const
{
    for (const SortingLayerEntry& layer : m_SortingLayers)
        if (layer.userID == userID)
            return layer.uniqueID;
    return 0;
}

int32_t TagManager::GetSortingLayerValueFromName(const std::string& name) const
{
    if (name.empty())
        return 0;
    // When several layers share a name, the one nearest the front is found.
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
        if (m_SortingLayers[i].name == name)
            return GetSortingLayerIndexAt(i);
    return 0;
}

std::string TagManager::LayerToString(uint32_t index)
{
    return LayerToName(index);
}

int32_t TagManager::StringToLayer(const std::string& name)
{
    return NameToLayer(name);
}

uint32_t GetSortingLayerUserIDFromIndex(int32_t index)
{
    const TagManager* manager = ContextTagManager();
    return manager != nullptr ? manager->GetSortingLayerUserIDFromValue(index) : 0;
}

int32_t GetSortingLayerIndexFromUniqueID(uint32_t uniqueID)
{
    const TagManager* manager = ContextTagManager();
    return manager != nullptr ? manager->GetSortingLayerValueFromUniqueID(uniqueID) : 0;
}

uint32_t GetSortingLayerUniqueIDFromUserID(uint32_t userID)
{
    const TagManager* manager = ContextTagManager();
    return manager != nullptr ? manager->GetSortingLayerUniqueIDFromUserID(userID) : 0;
}

int32_t GetSortingLayerIndexFromName(const std::string& name)
{
    const TagManager* manager = ContextTagManager();
    return manager != nullptr ? manager->GetSortingLayerValueFromName(name) : 0;
}
