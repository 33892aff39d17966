#include "Runtime/Serialize/TransferUtility.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/IDCollectorFunctor.h"
#include "Runtime/Serialize/TransferFunctions/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/TypeTree.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeGenerator.h"

void SerializeObjectToBytes(Object& object, std::vector<uint8_t>& bytes, uint32_t transferFlags)
{
    std::vector<uint8_t>().swap(bytes);
    MemoryCacheWriter writer(bytes);
    StreamedBinaryWrite transfer(transferFlags);
    transfer.Init(writer);
    object.TransferWrite(transfer);
    CachedWriter& cache = transfer.GetCachedWriter();
    const uint32_t end = cache.GetPosition();
    if (!cache.Finish() || end != bytes.size())
        ZZ_LOG_ERROR("Error while writing serialized data.");
}

void DeserializeObjectFromBytes(Object& object, const std::vector<uint8_t>& bytes, uint32_t transferFlags)
{
    MemoryCacheReader reader(bytes);
    StreamedBinaryRead transfer(transferFlags);
    CachedReader& cache = transfer.GetCachedReader();
    cache.InitRead(reader, 0, static_cast<uint32_t>(bytes.size()));
    object.TransferRead(transfer);
    if (bytes.size() < cache.EndRead())
        ZZ_LOG_ERROR("Error while reading serialized data.");
}

void BuildTypeTree(Object& object, TypeTree& tree, uint32_t transferFlags)
{
    tree.Reset();
    const RTTI* rtti = FindClassRTTI(object.GetClassID());
    const int32_t size = rtti ? static_cast<int32_t>(rtti->size) : 0;
    TypeTreeGenerator generator(transferFlags, tree, &object, size);
    object.TransferTypeTree(generator);
}

void CopyObjectState(Object& source, Object& destination)
{
    if (source.GetClassID() != destination.GetClassID())
    {
        ZZ_LOG_ERROR("Source and Destination Types do not match");
        return;
    }
    if (source.HasPerObjectLayout())
    {
        TypeTree sourceTree;
        TypeTree destinationTree;
        BuildTypeTree(source, sourceTree, kCopyWithinMemory);
        BuildTypeTree(destination, destinationTree, kCopyWithinMemory);
        if (!TypeTreesEqual(sourceTree, destinationTree))
        {
            ZZ_LOG_ERROR("Source and Destination Types do not match");
            return;
        }
    }
    std::vector<uint8_t> bytes;
    SerializeObjectToBytes(source, bytes, kCopyWithinMemory);
    DeserializeObjectFromBytes(destination, bytes, kCopyWithinMemory);
    destination.AwakeFromLoad(kAwakeAfterCopy);
}

void CollectStrongReferences(Object& object, std::set<int32_t>& instanceIDs)
{
    IDCollectorFunctor collector(instanceIDs);
    collector.VisitReference(object.GetInstanceID(), kMetaFlagStrongReference);
}
