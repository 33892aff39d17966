#pragma once
// Animator (class 95): plays a runtime animator controller on its game object through an
// avatar (a default one without). It builds the runtime objects of the animation runtime
// from its controller and avatar and frees them when either changes, registers with the
// animator manager by update mode, watches renderers for visibility culling, and answers
// the parameter operations of scripts. UpdateAnimators evaluates a list of animators in
// jobs of the job scheduler (one group per step) and does everything that touches
// scripts and other objects on the calling (main) thread between the groups.

#include "Runtime/Animation/CullingRenderers.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Motive/Animator/AvatarPlayback.h"
#include "Runtime/Motive/ListenerList.h"
#include "Runtime/Motive/MotiveAllocator.h"

#include <cstdint>
#include <string>
#include <vector>

class Avatar;
class Renderer;
class RuntimeAnimatorController;
class Transform;
namespace motive
{
struct AnimationSetBindings;
struct AnimatorGenericBindings;
struct AvatarConstant;
struct AvatarInput;
struct AvatarMemory;
struct AvatarOutput;
struct AvatarWorkspace;
struct ExposedTransformBinding;
struct HumanGoal;
struct ControllerBindings;
struct ControllerConstant;
struct SkeletonBinding;
struct SkeletonPose;
} // namespace motive

class Animator : public Behaviour
{
    ZZ_OBJECT_CLASS(Animator, Behaviour)
public:
    enum CullingMode : int32_t
    {
        kAlwaysAnimate = 0,
        kCullByRenderers = 1,
    };
    enum UpdateMode : int32_t
    {
        kNormalUpdate = 0,
        kAnimatePhysics = 1,
        kUnscaledTime = 2,
    };
    enum RecorderMode : int32_t
    {
        kRecorderNone = 0,
        kRecorderPlayback = 1,
        kRecorderRecord = 2,
    };
    // Results of the trigger operations.
    enum ParameterStatus : int32_t
    {
        kParameterOK = 0,
        kParameterTypeMismatch = 1,
        kParameterDoesNotExist = 2,
        kAnimatorNotInitialized = 3,
        kParameterControlledByCurve = 4,
        kAnimatorInPlayback = 5,
    };

    explicit Animator(MemoryLabel label);
    ~Animator() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void Deactivate(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // The animators of a list for one step; the manager calls it for its lists.
    // The avatar step of one animator (human pose to skeleton), as a job of the second pass.
    static int32_t UpdateAvatars(void* animator);
    static void UpdateAnimators(Animator** animators, int count, float deltaTime, bool firstPass, bool secondPass,
                                float unscaledDeltaTime);

    void BuildRuntime();
    void ClearRuntime();
    bool EnsureRuntime();
    const motive::AvatarConstant* GetAvatarConstant();
    RuntimeAnimatorController* GetRuntimeAnimatorController() const;
    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller);
    Avatar* GetAvatar() const;
    void SetAvatar(Avatar* avatar);
    Transform* GetAvatarRoot();
    // The global skeleton pose of the last evaluation when it is complete, else null.
    const motive::SkeletonPose* GetOutputSkeletonPose() const;

    static uint32_t StringToHash(const char* name);
    ParameterStatus SetTrigger(uint32_t id);
    ParameterStatus ResetTrigger(uint32_t id);
    // Composes the text of a failed status naming the parameter and discards it.
    void ReportParameterStatus(ParameterStatus status, const std::string& name) const;
    float GetFloat(uint32_t id) const;
    bool GetBool(uint32_t id) const;

    // The IK goals of a humanoid, in world space, for the IK step that follows (scripts set
    // them from "OnAnimatorIK"; each IK step clears the weights). Goals 0-3: left foot, right
    // foot, left hand, right hand. A generic animator, a goal out of range or an animator
    // without runtime logs an error and changes nothing (getters give zero values). A foot
    // goal is kept as the ankle's place, found with the goal's rotation when it is set.
    void SetGoalPosition(int32_t goal, const Vector3f& position);
    void SetGoalRotation(int32_t goal, const Quaternionf& rotation);
    void SetGoalWeightPosition(int32_t goal, float weight);
    void SetGoalWeightRotation(int32_t goal, float weight);
    Vector3f GetGoalPosition(int32_t goal) const;
    Quaternionf GetGoalRotation(int32_t goal) const;
    float GetGoalWeightPosition(int32_t goal) const;
    float GetGoalWeightRotation(int32_t goal) const;

    int32_t GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(int32_t mode) { m_CullingMode = mode; }
    int32_t GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdateMode(int32_t mode) { m_UpdateMode = mode; }
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool value) { m_ApplyRootMotion = value; }
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }
    void SetHasTransformHierarchy(bool value) { m_HasTransformHierarchy = value; }

    bool IsVisible() const { return m_Visible; }
    void SetVisible(bool visible);
    const Vector3f& GetDeltaPosition() const { return m_DeltaPosition; }
    int32_t GetFrameListIndex() const { return m_FrameListIndex; }
    int32_t GetFixedListIndex() const { return m_FixedListIndex; }
    void SetFrameListIndex(int32_t index) { m_FrameListIndex = index; }
    void SetFixedListIndex(int32_t index) { m_FixedListIndex = index; }
    bool HasControllerReference() const { return m_Controller.GetInstanceID() != 0; }

    // Runtime records (tests and the skinned-mesh interface).
    motive::AvatarMemory* GetAvatarMemory() const { return m_AvatarMemory; }
    motive::AvatarOutput* GetAvatarOutput() const { return m_AvatarOutput; }
    motive::AvatarWorkspace* GetAvatarWorkspace() const { return m_AvatarWorkspace; }

    void TransformChanged(int32_t flags);
    void SetupCulling();

private:
    friend struct AnimatorUpdate;
    // Playback: mode 1, or recording with a negative speed.
    bool IsPlayingBack() const
    {
        return m_RecorderMode == kRecorderPlayback || (m_RecorderMode == kRecorderRecord && m_Speed < 0.0F);
    }
    ParameterStatus SetTriggerValue(uint32_t id, bool value);
    motive::HumanGoal* FindGoal(int32_t goal) const;
    void UnhookCullingRenderers();
    static void OnRendererEvent(void* userData, void* sender, int kind);

    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    int32_t m_CullingMode = kAlwaysAnimate;
    int32_t m_UpdateMode = kNormalUpdate;
    bool m_ApplyRootMotion = true;
    bool m_HasTransformHierarchy = true;
    bool m_AllowConstantClipSamplingOptimization = true;

    int32_t m_FrameListIndex = -1;
    int32_t m_FixedListIndex = -1;
    bool m_Visible = false;
    motive::memory::MotiveAllocator m_Allocator;
    const motive::AvatarConstant* m_AvatarConstant = nullptr;
    motive::AvatarInput* m_AvatarInput = nullptr;
    motive::AvatarOutput* m_AvatarOutput = nullptr;
    motive::AvatarMemory* m_AvatarMemory = nullptr;
    motive::AvatarWorkspace* m_AvatarWorkspace = nullptr;
    const motive::ControllerConstant* m_ControllerConstant = nullptr;
    motive::ControllerBindings* m_ControllerBindings = nullptr;
    motive::AnimatorGenericBindings* m_GenericBindings = nullptr;
    motive::SkeletonBinding* m_SkeletonBinding = nullptr;
    motive::ExposedTransformBinding* m_ExposedBinding = nullptr;
    const motive::AnimationSetBindings* m_AnimationSetBindings = nullptr;
    // The avatar memory's size when it is one contiguous block (0 while built in pieces).
    size_t m_AvatarMemorySize = 0;
    bool m_OwnsAvatarConstant = false;
    // The second store, with its two binding-set slots (nothing fills them).
    motive::memory::ChainedAllocator m_BindingStore{0x40000};
    void* m_BindingSets[2] = {};
    Vector3f m_DeltaPosition;
    // Target matching; nothing starts a match, so it stays inactive (start time negative).
    float m_MatchStartTime = -1.0F;
    int32_t m_MatchStateID = -1;
    Vector3f m_MatchTargetPosition;
    Quaternionf m_MatchTargetRotation = Quaternionf::identity();
    Vector3f m_MatchPositionWeight;
    float m_MatchRotationWeight = 0.0F;
    bool m_MatchInterrupted = false;
    float m_Speed = 1.0F;
    CullingRenderers m_CullingRenderers;
    std::vector<Renderer*> m_MaterialRenderers;
    // The animator's entries in its avatar's and its controller's user lists.
    ListenerLink m_AvatarUserNode;
    ListenerLink m_ControllerUserNode;
    // The recorder; nothing starts recording or playback, so the mode stays 0 (none).
    AvatarPlayback m_AvatarPlayback{kMemAnimation};
    int32_t m_RecorderMode = kRecorderNone;
    float m_RecorderResidualTime = 0.0F;
    float m_PlaybackTime = 0.0F;
};
