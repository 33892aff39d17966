/*
 * Holds the default values, the serialization and the bounds-checked cost lookup of the navigation
 * layer table. Reset fills the built-in entries one by one and the user entries in a loop.
 * Transfer walks the same table and hands each entry to the entry's own Transfer under a generated
 * field name. The edit bits of an entry decide which metadata flags its name and cost carry.
 */
#include "Runtime/Navigation/Components/NavMeshLayers.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <cstdio>

ZZ_IMPLEMENT_OBJECT_CLASS(NavMeshLayers, false)

namespace
{
constexpr uint32_t kMetaFlagNotEditable = kMetaFlagStored10;
constexpr uint32_t kMetaFlagEditType = kMetaFlagStored10 | kMetaFlagStored1;
} // namespace

template <class TransferFunction>
void NavMeshLayerData::Transfer(TransferFunction& transfer)
{
    // A set bit removes the flag: editType 2 marks the name not editable and leaves the cost open.
    // Since editType is transferred last, both tests use the value held before this call.
    transfer.Transfer(name, "name", (editType & 1) ? 0u : kMetaFlagNotEditable);
    transfer.Transfer(cost, "cost", (editType & 2) ? 0u : kMetaFlagNotEditable);
    transfer.Transfer(editType, "editType", kMetaFlagEditType);
}

template <class TransferFunction>
void NavMeshLayers::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    char fieldName[32];
    for (int i = 0; i < kLayerCount; ++i)
    {
        // User numbering restarts at zero, so i = 3 is written as "User Layer 0".
        if (i < kBuiltinLayerCount)
            std::snprintf(fieldName, sizeof fieldName, "Built-in Layer %d", i);
        else
            std::snprintf(fieldName, sizeof fieldName, "User Layer %d", i - kBuiltinLayerCount);
        transfer.Transfer(m_Layers[i], fieldName);
    }
}

ZZ_IMPLEMENT_OBJECT_SERIALIZE(NavMeshLayers)

NavMeshLayers* GetNavMeshLayers()
{
    return static_cast<NavMeshLayers*>(GetManagerFromContext(ManagerContext::kNavMeshLayers));
}

NavMeshLayers::NavMeshLayers(MemoryLabel label) : GlobalGameManager(label) {}

void NavMeshLayers::Reset()
{
    Super::Reset();
    m_Layers[0].name = "Default";
    m_Layers[0].cost = 1.0f;
    m_Layers[0].editType = 2;
    m_Layers[1].name = "Not Walkable";
    m_Layers[1].cost = 1.0f;
    m_Layers[1].editType = 0;
    m_Layers[2].name = "Jump";
    m_Layers[2].cost = 2.0f;
    m_Layers[2].editType = 2;
    for (int i = kBuiltinLayerCount; i < kLayerCount; ++i)
    {
        m_Layers[i].cost = 1.0f;
        m_Layers[i].editType = 3;
    }
}

float NavMeshLayers::GetLayerCost(unsigned int index) const
{
    // The index is unsigned, so a caller's -1 arrives as a huge value and is caught by this one
    // test.
    if (index >= unsigned(kLayerCount))
    {
        ZZ_LOG_ERROR("Index out of bounds");
        return 0.0f;
    }
    return m_Layers[index].cost;
}
