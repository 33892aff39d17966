/*
 * Resets poses to their defaults and lists the fields that a transfer object visits in each clip
 * record, so that one list serves reading, writing and type tree generation. ClipMuscleConstant is
 * the root: its Transfer goes down through the poses and transforms, then through an offset
 * pointer into Clip, its three curve forms and their value binding. The order of the calls is the
 * order of the data in the stream, so moving, adding or dropping one changes the format. Records
 * behind offset pointers need the blob's allocator as the transfer's user data, which
 * TransferOwnedBlob sets before it calls in here.
 */
#include "Runtime/Motive/MuscleClip.h"

#include "Runtime/Motive/BlobTransfer.h"

namespace motive
{
void HandPoseInit(HandPose& hand)
{
    // Assigning a fresh value gives the grab transform its unit quaternion and unit scale, which
    // clearing the memory to zero would not.
    hand = HandPose();
}

void HumanPoseInit(HumanPose& pose)
{
    pose = HumanPose();
    for (HumanGoal& goal : pose.m_GoalArray)
        goal = HumanGoal();
    HandPoseInit(pose.m_LeftHandPose);
    HandPoseInit(pose.m_RightHandPose);
}

ClipMuscleConstant::ClipMuscleConstant()
{
    HumanPoseInit(m_DeltaPose);
    // This is the one member with no default in the class; without the loop its 134 entries would
    // be indeterminate. -1 cannot be mistaken for index 0.
    for (int32_t& index : m_IndexArray)
        index = -1;
}

template <class TransferFunction> void float4::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(w, "w");
}

template <class TransferFunction> void xform::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(t, "t");
    transfer.Transfer(q, "q");
    transfer.Transfer(s, "s");
}

template <class TransferFunction> void HumanGoal::Transfer(TransferFunction& transfer)
{
    // Going field by field keeps padding out of the stream: a goal has 14 floats, 56 bytes, but
    // takes 64 in memory because float4 is aligned to 16.
    transfer.Transfer(m_X, "m_X");
    transfer.Transfer(m_WeightT, "m_WeightT");
    transfer.Transfer(m_WeightR, "m_WeightR");
}

template <class TransferFunction> void HandPose::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_GrabX, "m_GrabX");
    blob::TransferStaticArray(transfer, m_DoFArray, "m_DoFArray");
    transfer.Transfer(m_Override, "m_Override");
    transfer.Transfer(m_CloseOpen, "m_CloseOpen");
    transfer.Transfer(m_InOut, "m_InOut");
    transfer.Transfer(m_Grab, "m_Grab");
}

template <class TransferFunction> void HumanPose::Transfer(TransferFunction& transfer)
{
    // The pose comes to 200 floats: 12 for the root, 8 for look-at, 4 * 14 for the goals, 2 * 36
    // for the hands and 52 here.
    transfer.Transfer(m_RootX, "m_RootX");
    transfer.Transfer(m_LookAtPosition, "m_LookAtPosition");
    transfer.Transfer(m_LookAtWeight, "m_LookAtWeight");
    blob::TransferStaticArray(transfer, m_GoalArray, "m_GoalArray");
    transfer.Transfer(m_LeftHandPose, "m_LeftHandPose");
    transfer.Transfer(m_RightHandPose, "m_RightHandPose");
    blob::TransferStaticArray(transfer, m_DoFArray, "m_DoFArray");
}

template <class TransferFunction> void ValueConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ID, "m_ID");
    transfer.Transfer(m_TypeID, "m_TypeID");
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Index, "m_Index");
}

template <class TransferFunction> void ValueArrayConstant::Transfer(TransferFunction& transfer)
{
    blob::TransferBlobArray(transfer, m_ValueArray, "m_ValueArray", 16);
}

template <class TransferFunction> void ValueDelta::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_Stop, "m_Stop");
}

template <class TransferFunction> void StreamedClip::Transfer(TransferFunction& transfer)
{
    // The array goes before the count, while DenseClip puts its scalars first; both follow the
    // member order of their structs.
    blob::TransferBlobArray(transfer, data, "data");
    transfer.Transfer(curveCount, "curveCount");
}

template <class TransferFunction> void DenseClip::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_FrameCount, "m_FrameCount");
    transfer.Transfer(m_CurveCount, "m_CurveCount");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_BeginTime, "m_BeginTime");
    blob::TransferBlobArray(transfer, m_SampleArray, "m_SampleArray");
}

template <class TransferFunction> void ConstantClip::Transfer(TransferFunction& transfer)
{
    blob::TransferBlobArray(transfer, data, "data");
}

template <class TransferFunction> void Clip::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_StreamedClip, "m_StreamedClip");
    transfer.Transfer(m_DenseClip, "m_DenseClip");
    transfer.Transfer(m_ConstantClip, "m_ConstantClip");
    blob::TransferOffsetPtr(transfer, m_Binding, "m_Binding");
}

template <class TransferFunction> void ClipMuscleConstant::Transfer(TransferFunction& transfer)
{
    // The blob holds no references to remap. The else is needed as well as the return: only a
    // discarded branch is left uninstantiated for the remapping transfer.
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_DeltaPose, "m_DeltaPose");
        transfer.Transfer(m_StartX, "m_StartX");
        transfer.Transfer(m_LeftFootStartX, "m_LeftFootStartX");
        transfer.Transfer(m_RightFootStartX, "m_RightFootStartX");
        transfer.Transfer(m_MotionStartX, "m_MotionStartX");
        transfer.Transfer(m_MotionStopX, "m_MotionStopX");
        transfer.Transfer(m_AverageSpeed, "m_AverageSpeed");
        // Also runs on a default-constructed object with a null m_Clip, which TransferOwnedBlob
        // passes when only the type tree is wanted.
        blob::TransferOffsetPtr(transfer, m_Clip, "m_Clip");
        transfer.Transfer(m_StartTime, "m_StartTime");
        transfer.Transfer(m_StopTime, "m_StopTime");
        transfer.Transfer(m_OrientationOffsetY, "m_OrientationOffsetY");
        transfer.Transfer(m_Level, "m_Level");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_AverageAngularSpeed, "m_AverageAngularSpeed");
        blob::TransferStaticArray(transfer, m_IndexArray, "m_IndexArray");
        blob::TransferBlobArray(transfer, m_ValueArrayDelta, "m_ValueArrayDelta", 8);
        transfer.Transfer(m_Mirror, "m_Mirror");
        transfer.Transfer(m_LoopTime, "m_LoopTime");
        transfer.Transfer(m_LoopBlend, "m_LoopBlend");
        transfer.Transfer(m_LoopBlendOrientation, "m_LoopBlendOrientation");
        transfer.Transfer(m_LoopBlendPositionY, "m_LoopBlendPositionY");
        transfer.Transfer(m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
        transfer.Transfer(m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
        transfer.Transfer(m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
        transfer.Transfer(m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
        transfer.Transfer(m_HeightFromFeet, "m_HeightFromFeet");
        // The flags above are narrower than the other fields, so the position is aligned again for
        // whatever follows the record.
        transfer.Align();
    }
}

// The template bodies are visible in this .cpp alone, so a type whose Transfer is called from
// elsewhere needs a line below, and a new transfer class needs one in the macro. Nested records
// are instantiated through the types that contain them.
#define ZZ_MOTIVE_INSTANTIATE(Type)                                                                                    \
    template void Type::Transfer(StreamedBinaryRead&);                                                                 \
    template void Type::Transfer(StreamedBinaryWrite&);                                                                \
    template void Type::Transfer(RemapPPtrTransfer&);                                                                  \
    template void Type::Transfer(TypeTreeGenerator&);
ZZ_MOTIVE_INSTANTIATE(ClipMuscleConstant)
ZZ_MOTIVE_INSTANTIATE(ValueArrayConstant)
ZZ_MOTIVE_INSTANTIATE(HumanPose)
#undef ZZ_MOTIVE_INSTANTIATE
} // namespace motive
