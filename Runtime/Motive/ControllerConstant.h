/*
 * Declares the records that Transfer fills from a stream and the evaluator then walks by index. A
 * layer picks a state machine and a motion set, each state holds one blend tree index and one leaf
 * info per motion set, and the leaf nodes of a blend tree name the clips. GetTypeString gives a
 * stored record its type tree name, so those strings belong to the data format. Because the links
 * are self-relative, a record copied byte by byte to another address would no longer point at its
 * targets.
 */
#pragma once
// The animator controller's constant blob: layers, state machines with states, transitions
// and conditions, blend trees, the parameter layout and defaults, and the value array the
// animator keeps its parameters in. Plain records linked by OffsetPtr, allocated from the
// owner's chained allocator; read-only once built and shared by every animator.

#include "Runtime/Motive/MuscleClip.h"
#include "Runtime/Motive/OffsetPtr.h"

#include <cstdint>

namespace motive
{
// 64 mask bits: bit n is bit n mod 32 of word0 (n < 32) or word1.
struct HumanPoseMask
{
    uint32_t word0 = 0;
    uint32_t word1 = 0;

    // Test(40) looks at word1 shifted by 40 & 31 = 8. The masking keeps the shift below 32, beyond
    // which it would be undefined, but it also makes bits from 64 up wrap: 70 reads the same bit
    // as 38.
    bool Test(uint32_t bit) const { return ((bit < 32 ? word0 : word1) >> (bit & 31)) & 1u; }
    void Set(uint32_t bit) { (bit < 32 ? word0 : word1) |= 1u << (bit & 31); }
    // Sets bits 0 to 58, all 32 of word0 and the low 27 of word1. The top five bits stay clear, so
    // a full mask does not compare equal to all ones.
    static HumanPoseMask Full() { return {0xFFFFFFFFu, 0x07FFFFFFu}; }
    static const char* GetTypeString() { return "HumanPoseMask"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SkeletonMaskElement
{
    uint32_t m_PathHash = 0;
    float m_Weight = 0.0F;
    static const char* GetTypeString() { return "SkeletonMaskElement"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SkeletonMask
{
    BlobArray<SkeletonMaskElement> m_Data;
    static const char* GetTypeString() { return "SkeletonMask"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct LayerConstant
{
    // 0xFFFFFFFF stands for no state machine, and the pose step skips such a layer.
    uint32_t m_StateMachineIndex = 0;
    // Tells apart the layers that share one state machine. The layer with index 0 supplies the
    // machine's play request and counts with a timing weight of 1; the others follow the same
    // states with their own motions.
    uint32_t m_StateMachineMotionSetIndex = 0;
    HumanPoseMask m_BodyMask;
    OffsetPtr<SkeletonMask> m_SkeletonMask;
    uint32_t m_Binding = 0;
    // The evaluator treats 1 as additive and every other value as override.
    int32_t m_LayerBlendingMode = 0;
    float m_DefaultWeight = 0.0F;
    bool m_IKPass = true;
    // Matters only for a nonzero motion set index. When set, the layer's current weight enters the
    // timing of the shared machine; otherwise the layer enters it with 0.
    bool m_SyncedLayerAffectsTiming = false;
    static const char* GetTypeString() { return "LayerConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct ConditionConstant
{
    uint32_t m_ConditionMode = 1;
    uint32_t m_EventID = 0;
    float m_EventThreshold = 0.0F;
    float m_ExitTime = 0.0F;
    static const char* GetTypeString() { return "ConditionConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct TransitionConstant
{
    BlobArray<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    uint32_t m_DestinationState = 0;
    uint32_t m_ID = 0;
    uint32_t m_UserID = 0;
    float m_TransitionDuration = 0.0F;
    float m_TransitionOffset = 0.0F;
    bool m_Atomic = true;
    bool m_CanTransitionToSelf = false;
    static const char* GetTypeString() { return "TransitionConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct LeafInfoConstant
{
    BlobArray<uint32_t> m_IDArray;
    uint32_t m_IndexOffset = 0;
    static const char* GetTypeString() { return "LeafInfoConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct Blend1dDataConstant
{
    BlobArray<float> m_ChildThresholdArray;
    // Named after the two-dimensional record in type trees, as stored files expect.
    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct Vector2f
{
    float x = 0.0F;
    float y = 0.0F;
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct MotionNeighborList
{
    BlobArray<uint32_t> m_NeighborArray;
    static const char* GetTypeString() { return "MotionNeighborList"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct Blend2dDataConstant
{
    BlobArray<Vector2f> m_ChildPositionArray;
    BlobArray<float> m_ChildMagnitudeArray;
    BlobArray<Vector2f> m_ChildPairVectorArray;
    BlobArray<float> m_ChildPairAvgMagInvArray;
    BlobArray<MotionNeighborList> m_ChildNeighborListArray;
    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct BlendTreeNodeConstant
{
    // Marks an absent event, clip ID or clip index, since 0 is a usable index.
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    uint32_t m_BlendType = 0;
    uint32_t m_BlendEventID = kNone;
    uint32_t m_BlendEventYID = kNone;
    BlobArray<uint32_t> m_ChildIndices;
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    uint32_t m_ClipID = kNone;
    uint32_t m_ClipIndex = kNone;
    float m_Duration = 0.0F;
    float m_CycleOffset = 0.0F;
    bool m_Mirror = false;

    // Only m_ClipID decides. A default node holds kNone there and so counts as an inner node, even
    // though it has no children.
    bool IsLeaf() const { return m_ClipID != kNone; }
    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct BlendTreeConstant
{
    BlobArray<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;
    static const char* GetTypeString() { return "BlendTreeConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// m_BlendTreeConstantIndexArray and m_LeafInfoArray share one count: one entry per motion set.
struct StateConstant
{
    BlobArray<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
    // The length of both links below, which carry none of their own, so loops over them have to
    // stop here. Reading sets it from the two stored array counts.
    uint32_t m_MotionSetCount = 0;
    OffsetPtr<int32_t> m_BlendTreeConstantIndexArray;
    OffsetPtr<LeafInfoConstant> m_LeafInfoArray;
    BlobArray<OffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_TagID = 0;
    float m_Speed = 1.0F;
    float m_CycleOffset = 0.0F;
    bool m_IKOnFeet = true;
    bool m_Loop = false;
    bool m_Mirror = false;
    static const char* GetTypeString() { return "StateConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct StateMachineConstant
{
    BlobArray<OffsetPtr<StateConstant>> m_StateConstantArray;
    BlobArray<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
    uint32_t m_DefaultState = 0;
    // The controller step ignores a layer whose motion set index is not below this.
    uint32_t m_MotionSetCount = 0;
    static const char* GetTypeString() { return "StateMachineConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Six typed sections: bool (also triggers), int, float, position, quaternion, scale.
// Bools are bytes: loaded data may hold values other than 0 and 1.
struct ValueArray
{
    BlobArray<uint8_t> m_BoolValues;
    BlobArray<int32_t> m_IntValues;
    BlobArray<float> m_FloatValues;
    // Positions and scales use three of the four floats. When a clip is sampled, the evaluator
    // fills the fourth with 0 for positions and 1 for scales.
    BlobArray<float4> m_PositionValues;
    BlobArray<float4> m_QuaternionValues;
    BlobArray<float4> m_ScaleValues;
    static const char* GetTypeString() { return "ValueArray"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// One flag per value of the same sections.
struct ValueArrayMask
{
    // A mask has no Transfer and lives only at run time. Its section counts have to match those of
    // the ValueArray it goes with, because both are indexed with the same i.
    BlobArray<uint8_t> m_BoolValues;
    BlobArray<uint8_t> m_IntValues;
    BlobArray<uint8_t> m_FloatValues;
    BlobArray<uint8_t> m_PositionValues;
    BlobArray<uint8_t> m_QuaternionValues;
    BlobArray<uint8_t> m_ScaleValues;
};

struct ControllerConstant
{
    // The order is the blending order: layer 0 is the base at weight 1, and later layers are laid
    // over it.
    BlobArray<OffsetPtr<LayerConstant>> m_LayerArray;
    BlobArray<OffsetPtr<StateMachineConstant>> m_StateMachineArray;
    // Describes the parameters only. Their live values sit in each animator's ControllerMemory, so
    // animators sharing this blob do not disturb one another.
    OffsetPtr<ValueArrayConstant> m_Values;
    OffsetPtr<ValueArray> m_DefaultValues;
    static const char* GetTypeString() { return "ControllerConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
} // namespace motive
