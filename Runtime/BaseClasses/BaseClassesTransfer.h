#pragma once
// The transfer functions of the object model's classes and of object references,
// generic over the transfer kind (see TransferKinds.h). Included where a transfer
// kind instantiates them; not by ordinary users of the classes.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/BaseClasses/TagManager.h"

#include <string>
#include <utility>
#include <vector>

// One reference field: the remapping kind asks its functor; the other kinds move
// ("m_FileID", "m_PathID"), converted through the persistent manager in file mode and
// (instance identifier, 0) in memory. Returns the identifier the field should hold.
template <class TransferFunction>
int32_t TransferObjectReference(TransferFunction& transfer, int32_t instanceID)
{
    if constexpr (TransferFunction::kIsRemapping)
    {
        const int32_t remapped = transfer.VisitReference(instanceID);
        return transfer.WritesBack() ? remapped : instanceID;
    }
    else
    {
        const bool fileMode = (transfer.GetFlags() & kSerializedFileMode) != 0;
        const PersistenceHooks& hooks = GetPersistenceHooks();
        int32_t fileID = 0;
        int32_t pathID = 0;
        if constexpr (TransferFunction::kIsWriting)
        {
            if (!fileMode)
                fileID = instanceID;
            else if (instanceID == 0 || hooks.instanceIDToLocalIdentifier == nullptr ||
                     !hooks.instanceIDToLocalIdentifier(instanceID, &fileID, &pathID))
                fileID = pathID = 0;
        }
        transfer.Transfer(fileID, "m_FileID", kMetaFlagStored1);
        transfer.Transfer(pathID, "m_PathID", kMetaFlagStored1);
        if constexpr (TransferFunction::kIsReading)
        {
            if (!fileMode)
                return fileID;
            if ((fileID == 0 && pathID == 0) || hooks.localIdentifierToInstanceID == nullptr)
                return 0;
            return hooks.localIdentifierToInstanceID(fileID, pathID);
        }
        return instanceID;
    }
}

template <class T>
template <class TransferFunction>
void PPtr<T>::Transfer(TransferFunction& transfer)
{
    m_InstanceID = TransferObjectReference(transfer, m_InstanceID);
}

template <class T>
template <class TransferFunction>
void CachedPPtr<T>::Transfer(TransferFunction& transfer)
{
    const int32_t result = TransferObjectReference(transfer, GetInstanceID());
    // Read and written-back references stay unresolved until their next use.
    if constexpr (TransferFunction::kIsReading)
        SetUnresolvedInstanceID(result);
    else if constexpr (TransferFunction::kIsRemapping)
    {
        if (transfer.WritesBack())
            SetUnresolvedInstanceID(result);
    }
}

template <class TransferFunction>
void NamedObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    std::string name;
    if constexpr (!TransferFunction::kIsReading)
        name = m_Name.c_str();
    transfer.Transfer(name, "m_Name", kMetaFlagStored1);
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
        m_Name.Assign(name.c_str(), GetMemoryLabel());
}

namespace Zozez
{
template <class TransferFunction>
void GameObject::ComponentPair::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(classID, "first");
    transfer.Transfer(component, "second");
}

template <class TransferFunction>
void GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    if ((transfer.GetFlags() & kCopyWithinMemory) == 0)
        transfer.Transfer(m_Component, "m_Component", kMetaFlagsOwnershipReference);
    transfer.Transfer(m_Layer, "m_Layer");
    std::string name;
    if constexpr (!TransferFunction::kIsReading)
        name = m_Name.c_str();
    transfer.Transfer(name, "m_Name");
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
        m_Name.Assign(name.c_str(), GetMemoryLabel());
    transfer.Transfer(m_Tag, "m_Tag");
    // One byte, type "bool"; kept as uint8_t because data may hold other values.
    transfer.Transfer(m_IsActive, "m_IsActive");
}

template <class TransferFunction>
void Component::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if ((transfer.GetFlags() & kCopyWithinMemory) == 0)
        transfer.Transfer(m_GameObject, "m_GameObject", kMetaFlagsOwnershipReference);
}
} // namespace Zozez

template <class TransferFunction>
void SortingLayerEntry::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Align();
    transfer.Transfer(userID, "userID");
    transfer.Transfer(uniqueID, "uniqueID");
    transfer.Align();
}

template <class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    std::vector<std::string> tags;
    std::string layerNames[kLayerTableSize];
    std::vector<SortingLayerEntry> sortingLayers;
    if constexpr (!TransferFunction::kIsReading)
    {
        tags = BuildTagListForWrite();
        for (int i = 0; i < kLayerTableSize; ++i)
            layerNames[i] = LayerToName(static_cast<uint32_t>(i));
        sortingLayers = m_SortingLayers;
    }
    transfer.Transfer(tags, "tags", kMetaFlagSettingsField);
    for (int i = 0; i < kLayerTableSize; ++i)
    {
        const std::string fieldName = LayerFieldName(i);
        transfer.Transfer(layerNames[i], fieldName.c_str(), i < kFirstUserLayer ? kMetaFlagStored10 : kNoMetaFlags);
        transfer.Align();
    }
    transfer.Transfer(sortingLayers, "m_SortingLayers");
    if constexpr (TransferFunction::kIsReading)
        ApplyReadTagsAndLayers(tags, layerNames, std::move(sortingLayers));
}
