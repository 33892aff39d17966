/*
 * Gathers instance IDs depth first by passing itself to each resolved object's RemapPPtrs and
 * returning every ID unchanged.
 */
#include "Runtime/Serialize/IDCollectorFunctor.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"

int32_t IDCollectorFunctor::VisitReference(int32_t instanceID, uint32_t metaFlags)
{
    if ((metaFlags & kMetaFlagStrongReference) == 0)
        return instanceID;
    Object* object = PPtrToObject(instanceID);
    if (object == nullptr)
        return instanceID;
    // Inserted before the descent: with A to B to A, the second visit to A stops here.
    if (!m_InstanceIDs->insert(instanceID).second)
        return instanceID;
    RemapPPtrTransfer transfer(0, false);
    transfer.SetGenerateIDFunctor(this);
    object->RemapPPtrs(transfer);
    return instanceID;
}
