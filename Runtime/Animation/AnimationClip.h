#pragma once
// The animation asset: keyframed curves for transforms, properties and object
// references, time-sorted events, and the muscle-clip data the animator samples. Its
// stored form is written by AnimationClipTransfer.cpp. Main thread, except that a clip
// may be read on the loading thread before it is integrated.

#include "Runtime/Animation/AnimationCurves.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Meshes/GenericBinding.h"
#include "Runtime/Motive/MotiveAllocator.h"
#include "Runtime/Utilities/IntrusiveList.h"
#include "foundation/Allocator/DynamicArray.h"

#include <cstdint>
#include <utility>
#include <vector>

class AnimationState;
namespace motive
{
struct ClipMuscleConstant;
}

using AnimationClipUserList = IntrusiveList<AnimationState>;

class AnimationClip : public Motion
{
    ZZ_OBJECT_CLASS(AnimationClip, Motion)
public:
    enum AnimationType : int32_t
    {
        kLegacy = 1,
        kGeneric = 2,
        kHumanoid = 3,
    };
    using QuaternionCurves = std::vector<QuaternionCurve>;
    using Vector3Curves = std::vector<Vector3Curve>;
    using FloatCurves = std::vector<FloatCurve>;
    using PPtrCurves = std::vector<PPtrCurve>;
    using Events = std::vector<AnimationEvent>;
    // Called after a change with (clip, its legacy users) and with (null, users) when the
    // clip dies. One process-wide hook; the legacy animation module installs it.
    using DidModifyClipCallback = void (*)(AnimationClip* clip, AnimationClipUserList& users);

    explicit AnimationClip(MemoryLabel label);
    ~AnimationClip() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;

    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static void RegisterFieldRenames();

    // (start, stop) of all curves and events, cached; (0, 1) for an empty clip.
    std::pair<float, float> GetRange();
    // Seconds: the muscle clip's span for animator clips that have one, else the range's stop.
    float GetLength();
    bool IsAnimatorMotion() const { return m_AnimationType == kGeneric || m_AnimationType == kHumanoid; }
    bool IsLegacy() const { return m_AnimationType == kLegacy; }

    // Inserts a copy before any event of equal time, then reports the change.
    void AddEvent(const AnimationEvent& event);
    bool HasEvents() const { return !m_Events.empty(); }
    const Events& GetEvents() const { return m_Events; }
    Events& GetEventsForEditing() { return m_Events; }
    // Replaces the events (sorted by time on the way in) and reports the change.
    void SetEvents(const Events& events);
    // Fires the events crossed going from previous to current (wrapping when current <
    // previous) to receiver's scripts, without a state.
    void FireAnimationEvents(float previous, float current, Object& receiver);

    // Empties the five curve lists (events stay) and drops the Motive data.
    void ClearCurves();
    // Tells users, invalidates the range and calls the clip hook; drops the Motive data first
    // when clearMotiveData.
    void ClipWasModified(bool clearMotiveData = false);
    void ClearMotiveData();
    motive::ClipMuscleConstant* GetMuscleClip() const;
    // A fresh muscle clip with an empty curve record in the clip's allocator, replacing the
    // Motive data (builders link further records from GetClipAllocator).
    motive::ClipMuscleConstant& CreateMuscleClip();
    motive::memory::ChainedAllocator& GetClipAllocator() { return m_ClipAllocator; }
    // One binding per animated property of the muscle clip, in curve order.
    DynamicArray<GenericBinding>& GetGenericBindings() { return m_GenericBindings; }
    const DynamicArray<GenericBinding>& GetGenericBindings() const { return m_GenericBindings; }
    // The objects that object-reference curves name by position.
    DynamicArray<PPtr<Object>>& GetPPtrCurveMapping() { return m_PPtrCurveMapping; }
    const DynamicArray<PPtr<Object>>& GetPPtrCurveMapping() const { return m_PPtrCurveMapping; }
    static void SetDidModifyClipCallback(DidModifyClipCallback callback);
    static DidModifyClipCallback GetDidModifyClipCallback();

    AnimationClipUserList& GetLegacyUsers() { return m_LegacyUsers; }

    // Curve lists; whoever edits them calls ClipWasModified afterwards.
    QuaternionCurves& GetRotationCurves() { return m_RotationCurves; }
    Vector3Curves& GetPositionCurves() { return m_PositionCurves; }
    Vector3Curves& GetScaleCurves() { return m_ScaleCurves; }
    FloatCurves& GetFloatCurves() { return m_FloatCurves; }
    PPtrCurves& GetPPtrCurves() { return m_PPtrCurves; }

    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode) { m_WrapMode = mode; }
    bool GetCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    int32_t GetAnimationType() const { return m_AnimationType; }
    void SetAnimationType(int32_t type) { m_AnimationType = type; }
    const AABB& GetBounds() const { return m_Bounds; }
    void SetBounds(const AABB& bounds) { m_Bounds = bounds; }
    uint32_t GetMuscleClipSize() const { return m_MuscleClipSize; }

    // Rotation curves packed for storage and rebuilt from it. Packing logs once when a
    // curve starts before time 0.
    static void CompressRotationCurves(AnimationClip& clip, std::vector<CompressedAnimationCurve>& out);
    static void DecompressRotationCurves(AnimationClip& clip, const std::vector<CompressedAnimationCurve>& packed);

private:
    template <class TransferFunction> void TransferMuscleClip(TransferFunction& transfer);
    void InvalidateRange();

    motive::memory::ChainedAllocator m_ClipAllocator;
    AnimationClipUserList m_LegacyUsers;
    float m_SampleRate = 60.0F;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    int32_t m_WrapMode = 0;
    QuaternionCurves m_RotationCurves;
    Vector3Curves m_PositionCurves;
    Vector3Curves m_ScaleCurves;
    FloatCurves m_FloatCurves;
    PPtrCurves m_PPtrCurves;
    Events m_Events;
    int32_t m_AnimationType = kLegacy;
    motive::ClipMuscleConstant* m_MuscleClip = nullptr;
    uint32_t m_MuscleClipSize = 0;
    // Engine dynamic arrays under the dynamic-array label.
    DynamicArray<GenericBinding> m_GenericBindings;
    DynamicArray<PPtr<Object>> m_PPtrCurveMapping;
    std::pair<float, float> m_CachedRange{0.0F, 0.0F};
    AABB m_Bounds;
};

// The clip of an instance identifier: the loaded object, else loaded through the persistent
// manager; null for 0, when gone or when the object is not a clip.
AnimationClip* PPtrToAnimationClip(int32_t instanceID);
