#pragma once
// Rotation curves of animation clips stored compressed: key times as integer steps of
// 0.01, key rotations as 32-bit packed quaternions and slopes as 6-bit floats. Packing
// cannot fail; unpacking trusts a record that passed IsConsistent. Main thread.

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Meshes/PackedBitVector.h"

#include <string>

// A rotation curve with the path of the transform it animates.
struct QuaternionCurve
{
    std::string path;
    AnimationCurveTpl<Quaternionf> curve;
    uint32_t hash = 0; // binding cache of the animation code; not stored
};

class CompressedAnimationCurve
{
public:
    PackedBitVector m_Times;
    PackedBitVector m_Values;
    PackedBitVector m_Slopes;
    int32_t m_PreInfinity = 0;
    int32_t m_PostInfinity = 0;
    std::string m_Path;

    void CompressQuatCurve(const QuaternionCurve& source);
    void DecompressQuatCurve(QuaternionCurve& destination) const;
    void CompressTimes(const AnimationCurveTpl<Quaternionf>::KeyframeType* keys, int count);
    // Sets the key count to m_Times' item count and fills the times.
    void DecompressTimes(AnimationCurveTpl<Quaternionf>& curve) const;
    // The packed vectors hold what their counts promise and agree with each other.
    bool IsConsistent() const;

    // "m_Path", "m_Times", "m_Values", "m_Slopes", "m_PreInfinity", "m_PostInfinity".
    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
