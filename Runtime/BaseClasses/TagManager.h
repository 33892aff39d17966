#pragma once
// Tags, layers and sorting layers. The process-wide tag and layer tables are filled
// while the TagManager (a global manager, context slot 2) is read; the sorting layers
// live in the TagManager itself. Main thread, no locks.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <cstdint>
#include <string>
#include <vector>

// Tag numbers: 0-7 built in, user tags from 20000 in list order.
constexpr int32_t kFirstUserTag = 20000;
constexpr int32_t kLastWrittenUserTag = 30000;
constexpr int kLayerTableSize = 32;
constexpr int kFirstUserLayer = 8;

struct SortingLayerEntry
{
    std::string name;
    uint32_t userID = 0;   // what scripts use; 0 is "Default"
    uint32_t uniqueID = 0; // what serialized renderers store

    static const char* GetTypeString() { return "SortingLayerEntry"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class TagManager : public GlobalGameManager
{
    ZZ_OBJECT_CLASS(TagManager, GlobalGameManager)
public:
    explicit TagManager(MemoryLabel label);
    ~TagManager() override = default;

    bool SkipsReferenceTracking() const override { return true; }

    const std::vector<SortingLayerEntry>& GetSortingLayers() const { return m_SortingLayers; }
    int32_t GetDefaultSortingLayerPosition() const { return defaultSortingLayerPosition; }
    // Index of a sorting layer: its position minus the position of "Default".
    int32_t GetSortingLayerIndexAt(size_t position) const
    {
        return static_cast<int32_t>(position) - defaultSortingLayerPosition;
    }
    // Sorting-layer lookups on this manager; a layer's value is its index. 0 for an
    // unknown layer, for unique ID 0 and for the empty name.
    int32_t GetSortingLayerValueFromUniqueID(uint32_t uniqueID) const;
    uint32_t GetSortingLayerUserIDFromValue(int32_t value) const;
    uint32_t GetSortingLayerUniqueIDFromUserID(uint32_t userID) const;
    int32_t GetSortingLayerValueFromName(const std::string& name) const;
    // The layer-name table's lookups (LayerToName, NameToLayer).
    static std::string LayerToString(uint32_t index);
    static int32_t StringToLayer(const std::string& name);

    // What reading does once the fields are in: the tables reset to the built-in entries,
    // the user tags and user layer names registered, the sorting layers replaced (with
    // "Default" inserted at the front when missing).
    void ApplyReadTagsAndLayers(const std::vector<std::string>& tags, const std::string (&layerNames)[kLayerTableSize],
                                std::vector<SortingLayerEntry> sortingLayers);
    // The names of tags 20000-30000 in order, always ending with an empty name.
    static std::vector<std::string> BuildTagListForWrite();
    // "Builtin Layer %d" below 8, "User Layer %d" from 8 on.
    static std::string LayerFieldName(int index);
    // Inserts "Default" (userID 0, uniqueID 0) at the front when no layer has userID 0.
    void EnsureDefaultSortingLayer();
    // The single "Default" layer.
    void ResetSortingLayers();

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "tags", 32 layer names, "m_SortingLayers".
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void UpdateDefaultSortingLayerPosition();

    std::vector<SortingLayerEntry> m_SortingLayers;
    int32_t defaultSortingLayerPosition = 0;
};

// Tag and layer lookups over the process-wide tables.
int32_t StringToTag(const std::string& name);          // -1 when unknown
std::string TagToString(uint32_t tag);                 // "" when unknown
int32_t NameToLayer(const std::string& name);          // -1 when unknown
// "" for an unnamed layer; 32 or more logs "Layer index out of bounds".
std::string LayerToName(uint32_t index);
void RegisterTag(uint32_t tag, const std::string& name);
void RegisterLayer(uint32_t index, const std::string& name);
// Empties the tables, resets the context's TagManager to the "Default" sorting layer
// and registers the built-in tags and layers.
void ResetTagsAndLayers();
// Runtime start-up and shut-down of the tables.
void InitializeTagsAndLayers();
void CleanupTagsAndLayers();
// Moves whenever a tag is registered or the tables are emptied or made again, so a tag
// number found for a name may be kept while it stands still.
uint64_t TagTablesVersion();

// Sorting-layer lookups through the context's TagManager (0 without one).
uint32_t GetSortingLayerUserIDFromIndex(int32_t index);
int32_t GetSortingLayerIndexFromUniqueID(uint32_t uniqueID);
uint32_t GetSortingLayerUniqueIDFromUserID(uint32_t userID);
int32_t GetSortingLayerIndexFromName(const std::string& name);
// A sorting layer's value is its index counted from the default layer: the same lookups
// under the names renderers use.
inline int32_t GetSortingLayerValueFromUniqueID(uint32_t uniqueID) { return GetSortingLayerIndexFromUniqueID(uniqueID); }
inline uint32_t GetSortingLayerUserIDFromValue(int32_t value) { return GetSortingLayerUserIDFromIndex(value); }
inline int32_t GetSortingLayerValueFromName(const std::string& name) { return GetSortingLayerIndexFromName(name); }
inline std::string TagToName(uint32_t tag) { return TagToString(tag); }
