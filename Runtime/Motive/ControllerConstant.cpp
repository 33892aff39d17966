/*
 * Passes each record of the controller blob through a transfer object, one Transfer body serving
 * reading, writing, reference remapping and type tree generation. ControllerConstant::Transfer is
 * the root and descends through layers and state machines to states, transitions, blend trees and
 * value sections. The order of calls in a body is the stored byte layout, and the strings are the
 * names that type trees carry, so both have to stay as they are for existing data to load. Records
 * that end in bools finish with Align, which puts the next field back on its boundary.
 */
#include "Runtime/Motive/ControllerConstant.h"

#include "Runtime/Motive/BlobTransfer.h"

namespace motive
{
namespace
{
constexpr uint32_t kVector2fMetaFlag = 0x200000;

// A bool section: one byte per value stored as "bool", then aligned.
template <class TransferFunction>
void TransferBoolArray(TransferFunction& transfer, BlobArray<uint8_t>& array, const char* name)
{
    // Remapping deals with object references and a byte section holds none, so there is nothing to
    // visit.
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else if constexpr (!TransferFunction::kIsReading && !TransferFunction::kIsWriting)
    {
        transfer.BeginTransfer(name, "vector", nullptr, 0);
        int32_t count = 0;
        transfer.BeginArrayTransfer("Array", "Array", &count, 0);
        bool standIn = false;
        transfer.Transfer(standIn, "data");
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
        transfer.Align();
    }
    else
    {
        // Without the Align, a section of five values would leave the int section that follows in
        // ValueArray at an odd position.
        blob::TransferBlobArray(transfer, array, name, 1);
        transfer.Align();
    }
}
} // namespace

template <class TransferFunction> void HumanPoseMask::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(word0, "word0");
    transfer.Transfer(word1, "word1");
}

template <class TransferFunction> void SkeletonMaskElement::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_PathHash, "m_PathHash");
    transfer.Transfer(m_Weight, "m_Weight");
}

template <class TransferFunction> void SkeletonMask::Transfer(TransferFunction& transfer)
{
    blob::TransferBlobArray(transfer, m_Data, "m_Data", 8);
}

template <class TransferFunction> void LayerConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_StateMachineIndex, "m_StateMachineIndex");
    transfer.Transfer(m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
    transfer.Transfer(m_BodyMask, "m_BodyMask");
    blob::TransferOffsetPtr(transfer, m_SkeletonMask, "m_SkeletonMask");
    transfer.Transfer(m_Binding, "m_Binding");
    // The cast is part of the name handed to the type tree, not an expression. Tidying the string
    // would rename the stored field.
    transfer.Transfer(m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
    transfer.Transfer(m_DefaultWeight, "m_DefaultWeight");
    transfer.Transfer(m_IKPass, "m_IKPass");
    transfer.Transfer(m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
    transfer.Align();
}

template <class TransferFunction> void ConditionConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ConditionMode, "m_ConditionMode");
    transfer.Transfer(m_EventID, "m_EventID");
    transfer.Transfer(m_EventThreshold, "m_EventThreshold");
    transfer.Transfer(m_ExitTime, "m_ExitTime");
}

template <class TransferFunction> void TransitionConstant::Transfer(TransferFunction& transfer)
{
    // The conditions are links to separately allocated records, so they go through the reference
    // array helper. The two bools come last in the record, which lets a single Align cover both.
    blob::TransferReferenceArray(transfer, m_ConditionConstantArray, "m_ConditionConstantArray", 16);
    transfer.Transfer(m_DestinationState, "m_DestinationState");
    transfer.Transfer(m_ID, "m_ID");
    transfer.Transfer(m_UserID, "m_UserID");
    transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
    transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
    transfer.Transfer(m_Atomic, "m_Atomic");
    transfer.Transfer(m_CanTransitionToSelf, "m_CanTransitionToSelf");
    transfer.Align();
}

template <class TransferFunction> void LeafInfoConstant::Transfer(TransferFunction& transfer)
{
    blob::TransferBlobArray(transfer, m_IDArray, "m_IDArray");
    transfer.Transfer(m_IndexOffset, "m_IndexOffset");
}

template <class TransferFunction> void Blend1dDataConstant::Transfer(TransferFunction& transfer)
{
    blob::TransferBlobArray(transfer, m_ChildThresholdArray, "m_ChildThresholdArray");
}

template <class TransferFunction> void Vector2f::Transfer(TransferFunction& transfer)
{
    // Only the type tree pass has a node to mark. Reading and writing move just the two floats,
    // and the flag changes no stored bytes.
    if constexpr (!TransferFunction::kIsReading && !TransferFunction::kIsWriting && !TransferFunction::kIsRemapping)
        transfer.GetActiveNode()->m_MetaFlag |= kVector2fMetaFlag;
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
}

template <class TransferFunction> void MotionNeighborList::Transfer(TransferFunction& transfer)
{
    blob::TransferBlobArray(transfer, m_NeighborArray, "m_NeighborArray");
}

template <class TransferFunction> void Blend2dDataConstant::Transfer(TransferFunction& transfer)
{
    blob::TransferBlobArray(transfer, m_ChildPositionArray, "m_ChildPositionArray", 8);
    blob::TransferBlobArray(transfer, m_ChildMagnitudeArray, "m_ChildMagnitudeArray");
    blob::TransferBlobArray(transfer, m_ChildPairVectorArray, "m_ChildPairVectorArray", 8);
    blob::TransferBlobArray(transfer, m_ChildPairAvgMagInvArray, "m_ChildPairAvgMagInvArray");
    blob::TransferBlobArray(transfer, m_ChildNeighborListArray, "m_ChildNeighborListArray");
}

template <class TransferFunction> void BlendTreeNodeConstant::Transfer(TransferFunction& transfer)
{
    // The record's layout version, declared before the first field so that data stored in another
    // layout can be told apart.
    transfer.SetVersion(2);
    transfer.Transfer(m_BlendType, "m_BlendType");
    transfer.Transfer(m_BlendEventID, "m_BlendEventID");
    transfer.Transfer(m_BlendEventYID, "m_BlendEventYID");
    blob::TransferBlobArray(transfer, m_ChildIndices, "m_ChildIndices");
    blob::TransferOffsetPtr(transfer, m_Blend1dData, "m_Blend1dData");
    blob::TransferOffsetPtr(transfer, m_Blend2dData, "m_Blend2dData");
    transfer.Transfer(m_ClipID, "m_ClipID");
    transfer.Transfer(m_ClipIndex, "m_ClipIndex");
    transfer.Transfer(m_Duration, "m_Duration");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_Mirror, "m_Mirror");
    transfer.Align();
}

template <class TransferFunction> void BlendTreeConstant::Transfer(TransferFunction& transfer)
{
    blob::TransferReferenceArray(transfer, m_NodeArray, "m_NodeArray", 60);
}

template <class TransferFunction> void StateConstant::Transfer(TransferFunction& transfer)
{
    // The part after the transitions is spelled out by hand. In memory the blend tree indices and
    // leaf infos are bare links sharing m_MotionSetCount, whereas the stream holds two ordinary
    // arrays with a count each. The read, write and type tree branches must therefore agree on one
    // layout: count, indices, count, infos, then the blend trees.
    blob::TransferReferenceArray(transfer, m_TransitionConstantArray, "m_TransitionConstantArray", 36);
    // Remapping stops here: the remaining fields are numbers, flags and blend tree records, none
    // of which holds an object reference.
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else if constexpr (TransferFunction::kIsReading)
    {
        // Each array carries its own count; the shared count is the smaller, so it never
        // reaches past either array.
        memory::Allocator* allocator = blob::GetAllocator(transfer);
        auto& reader = transfer.GetCachedReader();
        int32_t indexCount = 0;
        reader.ReadValue(indexCount);
        int32_t* indices = nullptr;
        // The count comes from the stream, so it is tested against the readable bytes before
        // anything is allocated: 1000 indices need 4000 bytes. The test for a positive count comes
        // first because a negative one would turn into a huge uint64_t.
        if (blob::CountFits(indexCount, indexCount > 0 && reader.CanRead(uint64_t(indexCount) * 4)))
        {
            indices = allocator != nullptr
                          ? static_cast<int32_t*>(allocator->Allocate(sizeof(int32_t) * size_t(indexCount), 4))
                          : nullptr;
            for (int32_t i = 0; i < indexCount; ++i)
            {
                // Each element is read into a local even when there is no memory to keep it, so
                // the stream still moves past the array and the next count is read from the right
                // place.
                int32_t value = -1;
                transfer.Transfer(value, "data");
                if (indices != nullptr)
                    indices[i] = value;
            }
        }
        else
            indexCount = 0;
        int32_t infoCount = 0;
        reader.ReadValue(infoCount);
        LeafInfoConstant* infos = nullptr;
        // Even an info with an empty ID array takes eight bytes, four for the array's count and
        // four for m_IndexOffset, so that is the least each entry can need.
        if (blob::CountFits(infoCount, infoCount > 0 && reader.CanRead(uint64_t(infoCount) * 8)))
        {
            infos = allocator != nullptr ? static_cast<LeafInfoConstant*>(
                                               allocator->Allocate(sizeof(LeafInfoConstant) * size_t(infoCount), 8))
                                         : nullptr;
            for (int32_t i = 0; i < infoCount; ++i)
            {
                if (infos != nullptr)
                    new (infos + i) LeafInfoConstant();
                LeafInfoConstant standIn;
                (infos != nullptr ? infos[i] : standIn).Transfer(transfer);
            }
        }
        else
            infoCount = 0;
        m_BlendTreeConstantIndexArray.Set(indices);
        m_LeafInfoArray.Set(infos);
        // Three indices and two infos give a count of 2, and the third index is simply not
        // reached. If either array is absent the count is 0, so loops over motion sets touch
        // neither link.
        m_MotionSetCount = indices != nullptr && infos != nullptr && !m_BlendTreeConstantIndexArray.IsNull() &&
                                   !m_LeafInfoArray.IsNull()
                               ? uint32_t(std::min(indexCount, infoCount))
                               : 0u;
    }
    else if constexpr (TransferFunction::kIsWriting)
    {
        int32_t* indices = m_BlendTreeConstantIndexArray.Get();
        LeafInfoConstant* infos = m_LeafInfoArray.Get();
        // m_MotionSetCount has no field of its own in the stream; it is written as the size of
        // each array. A value of 2 gives 2, two indices, 2, two infos. A null link is written as
        // an empty array whatever the count says.
        int32_t count = indices != nullptr ? int32_t(m_MotionSetCount) : 0;
        transfer.Transfer(count, "size");
        for (int32_t i = 0; i < count; ++i)
            transfer.Transfer(indices[i], "data");
        count = infos != nullptr ? int32_t(m_MotionSetCount) : 0;
        transfer.Transfer(count, "size");
        for (int32_t i = 0; i < count; ++i)
            infos[i].Transfer(transfer);
    }
    else
    {
        // Empty local arrays stand in for the two links, so that the tree shows ordinary arrays
        // with their own counts, just as the stream branches move them.
        BlobArray<int32_t> indices;
        BlobArray<LeafInfoConstant> infos;
        blob::TransferBlobArray(transfer, indices, "m_BlendTreeConstantIndexArray");
        blob::TransferBlobArray(transfer, infos, "m_LeafInfoArray");
    }
    blob::TransferReferenceArray(transfer, m_BlendTreeConstantArray, "m_BlendTreeConstantArray");
    transfer.Transfer(m_NameID, "m_NameID");
    transfer.Transfer(m_PathID, "m_PathID");
    transfer.Transfer(m_TagID, "m_TagID");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_IKOnFeet, "m_IKOnFeet");
    transfer.Transfer(m_Loop, "m_Loop");
    transfer.Transfer(m_Mirror, "m_Mirror");
    transfer.Align();
}

template <class TransferFunction> void StateMachineConstant::Transfer(TransferFunction& transfer)
{
    blob::TransferReferenceArray(transfer, m_StateConstantArray, "m_StateConstantArray", 40);
    blob::TransferReferenceArray(transfer, m_AnyStateTransitionConstantArray, "m_AnyStateTransitionConstantArray", 36);
    transfer.Transfer(m_DefaultState, "m_DefaultState");
    transfer.Transfer(m_MotionSetCount, "m_MotionSetCount");
}

template <class TransferFunction> void ValueArray::Transfer(TransferFunction& transfer)
{
    // The bool section is the only one with elements narrower than four bytes, so it alone needs a
    // helper that aligns afterwards.
    TransferBoolArray(transfer, m_BoolValues, "m_BoolValues");
    blob::TransferBlobArray(transfer, m_IntValues, "m_IntValues");
    blob::TransferBlobArray(transfer, m_FloatValues, "m_FloatValues");
    blob::TransferBlobArray(transfer, m_PositionValues, "m_PositionValues", 16);
    blob::TransferBlobArray(transfer, m_QuaternionValues, "m_QuaternionValues", 16);
    blob::TransferBlobArray(transfer, m_ScaleValues, "m_ScaleValues", 16);
}

template <class TransferFunction> void ControllerConstant::Transfer(TransferFunction& transfer)
{
    blob::TransferReferenceArray(transfer, m_LayerArray, "m_LayerArray", 32);
    blob::TransferReferenceArray(transfer, m_StateMachineArray, "m_StateMachineArray", 16);
    blob::TransferOffsetPtr(transfer, m_Values, "m_Values");
    blob::TransferOffsetPtr(transfer, m_DefaultValues, "m_DefaultValues");
}

// The Transfer bodies are templates defined in this source file, so code elsewhere can link only
// to what is instantiated here. ControllerConstant pulls in the records nested below it. A further
// type that other code transfers directly needs its own line, and a further transfer class needs
// an entry in the macro.
#define ZZ_CONTROLLER_INSTANTIATE(Type)                                                                                \
    template void Type::Transfer(StreamedBinaryRead&);                                                                 \
    template void Type::Transfer(StreamedBinaryWrite&);                                                                \
    template void Type::Transfer(RemapPPtrTransfer&);                                                                  \
    template void Type::Transfer(TypeTreeGenerator&);
ZZ_CONTROLLER_INSTANTIATE(ControllerConstant)
ZZ_CONTROLLER_INSTANTIATE(ValueArray)
ZZ_CONTROLLER_INSTANTIATE(HumanPoseMask)
#undef ZZ_CONTROLLER_INSTANTIATE
} // namespace motive
