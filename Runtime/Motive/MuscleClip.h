#pragma once
// The animator's form of an animation clip: curves resampled into streamed, dense and
// constant forms with their value binding, the start and stop poses and the loop and
// root-motion settings. Plain constant-blob records, allocated from the clip's chained
// allocator and released with it; read on the loading thread, used on the main thread.

#include "Runtime/Motive/OffsetPtr.h"

#include <cstdint>

namespace motive
{
struct alignas(16) float4
{
    float x = 0.0F, y = 0.0F, z = 0.0F, w = 0.0F;

    static const char* GetTypeString() { return "float4"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Identity: t 0, q (0, 0, 0, 1), s 1.
struct xform
{
    float4 t{0, 0, 0, 0};
    float4 q{0, 0, 0, 1};
    float4 s{1, 1, 1, 1};

    static const char* GetTypeString() { return "xform"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct HumanGoal
{
    xform m_X;
    float m_WeightT = 0.0F;
    float m_WeightR = 0.0F;

    static const char* GetTypeString() { return "HumanGoal"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct HandPose
{
    static constexpr int kDoFCount = 20;
    xform m_GrabX;
    float m_DoFArray[kDoFCount] = {};
    float m_Override = 0.0F;
    float m_CloseOpen = 0.0F;
    float m_InOut = 0.0F;
    float m_Grab = 0.0F;

    static const char* GetTypeString() { return "HandPose"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct HumanPose
{
    static constexpr int kGoalCount = 4;
    static constexpr int kDoFCount = 52;
    xform m_RootX;
    float4 m_LookAtPosition;
    float4 m_LookAtWeight;
    HumanGoal m_GoalArray[kGoalCount];
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    float m_DoFArray[kDoFCount] = {};

    static const char* GetTypeString() { return "HumanPose"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Default construction of poses: identity transforms, every weight and value zero.
void HandPoseInit(HandPose& hand);
void HumanPoseInit(HumanPose& pose);

// One animated value of a value array: its identifier, type code and slot.
struct ValueConstant
{
    static constexpr uint32_t kDefaultType = 10;
    uint32_t m_ID = 0;
    uint32_t m_TypeID = 0;
    uint32_t m_Type = kDefaultType;
    uint32_t m_Index = 0;

    static const char* GetTypeString() { return "ValueConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct ValueArrayConstant
{
    BlobArray<ValueConstant> m_ValueArray;

    static const char* GetTypeString() { return "ValueArrayConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct ValueDelta
{
    float m_Start = 0.0F;
    float m_Stop = 0.0F;

    static const char* GetTypeString() { return "ValueDelta"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct StreamedClip
{
    BlobArray<uint32_t> data;
    uint32_t curveCount = 0;

    static const char* GetTypeString() { return "StreamedClip"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct DenseClip
{
    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0.0F;
    float m_BeginTime = 0.0F;
    BlobArray<float> m_SampleArray;

    static const char* GetTypeString() { return "DenseClip"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct ConstantClip
{
    BlobArray<float> data;

    static const char* GetTypeString() { return "ConstantClip"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    OffsetPtr<ValueArrayConstant> m_Binding;

    static const char* GetTypeString() { return "Clip"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct ClipMuscleConstant
{
    static constexpr int kIndexCount = 134;

    ClipMuscleConstant();

    HumanPose m_DeltaPose;
    xform m_StartX;
    xform m_LeftFootStartX;
    xform m_RightFootStartX;
    xform m_MotionStartX;
    xform m_MotionStopX;
    float4 m_AverageSpeed;
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0.0F;
    float m_StopTime = 1.0F;
    float m_OrientationOffsetY = 0.0F;
    float m_Level = 0.0F;
    float m_CycleOffset = 0.0F;
    float m_AverageAngularSpeed = 0.0F;
    int32_t m_IndexArray[kIndexCount];
    BlobArray<ValueDelta> m_ValueArrayDelta;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;

    // Version 2. Missing Clip and binding records are made from the transfer's allocator
    // (its user data), so a written stream always holds both.
    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
} // namespace motive
