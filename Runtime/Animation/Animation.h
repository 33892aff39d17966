#pragma once
// The legacy Animation component: plays clips on its game object and the transforms
// below it through one AnimationState per clip, by name, with cross-fades, queued clips,
// weights and wrap modes, and blends the states' curves into the bound targets once per
// update of its list. Main thread.

#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/CullingRenderers.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/IntrusiveList.h"

#include <cstdint>
#include <string>
#include <vector>

class AnimationClip;
class AnimationState;
class Renderer;
class Transform;

class Animation : public Behaviour
{
    ZZ_OBJECT_CLASS(Animation, Behaviour)
public:
    enum PlayMode : int32_t
    {
        kStopSameLayer = 0,
        kQueue = 1, // Play only: queue behind the playing clips
        kStopAll = 4,
    };
    enum QueueMode : int32_t
    {
        kCompleteOthers = 0,
        kPlayNow = 2,
    };
    enum CullingType : int32_t
    {
        kCullAlwaysAnimate = 0,
        kCullBasedOnRenderers = 1,
    };
    static constexpr int kMaxMaskedStates = 32;
    static constexpr int32_t kWholeClipFirstFrame = INT32_MIN;
    static constexpr int32_t kWholeClipLastFrame = INT32_MAX;

    explicit Animation(MemoryLabel label);
    ~Animation() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void BuildAnimationStates();
    AnimationState* GetState(const std::string& name);
    AnimationState* GetStateAtIndex(int index);
    int GetStateCount();
    bool IsPlaying();
    bool IsPlayingState(const std::string& name);
    // False, with a logged error, when no state has the name.
    bool Play(const std::string& name, int playMode);
    bool PlayDefaultAnimation(int playMode);
    void CrossFade(const std::string& name, float fadeLength, int playMode);
    void CrossFadeState(AnimationState& state, float fadeLength, int playMode, bool clearQueuedAnimations);
    // The clone that was queued or started, or null.
    AnimationState* QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int playMode);
    AnimationState* QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int playMode);
    // Fades the named state towards weight over fadeLength without touching the others.
    void Blend(const std::string& name, float targetWeight, float fadeLength);
    void Stop();
    void Stop(const std::string& name);
    void Rewind();
    void Rewind(const std::string& name);
    void SetWrapMode(int mode);
    int GetWrapMode() const { return m_WrapMode; }
    void SetClip(AnimationClip* clip);
    AnimationClip* GetClip() const;
    void Sample();
    // Adds clip under name, cut to [firstFrame, lastFrame] when a range is given.
    void AddClip(AnimationClip& clip, const std::string& name, int32_t firstFrame = kWholeClipFirstFrame,
                 int32_t lastFrame = kWholeClipLastFrame, bool addLoopFrame = false);
    void RemoveClip(AnimationClip& clip);
    void RemoveClip(const std::string& name);
    int GetClipCount() const;

    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool value) { m_PlayAutomatically = value; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool value);
    int GetCullingType() const { return m_CullingType; }
    void SetCullingType(int type) { m_CullingType = type == 0 ? 0 : 1; }
    const std::vector<PPtr<AnimationClip>>& GetClips() const { return m_Animations; }
    std::vector<AnimationState*>& GetStates() { return m_States; }

    // Advances the states to time, works off the queue and samples when needed.
    void UpdateAnimation(double time);
    // Runs the list the time manager's phase selects (the player loop's animation step).
    static void UpdateAnimationList();

    // Culling type 1: whether one of the renderers below counts as visible.
    bool IsVisible() const { return m_Visible; }
    void SetVisible(bool visible);
    const std::vector<Renderer*>& GetCullingRenderers() const { return m_CullingRenderers.Get(); }

private:
    struct QueuedAnimation
    {
        int32_t playMode;
        float fadeLength;
        AnimationState* state;
    };

    AnimationState* CloneState(AnimationState& source);
    // Removes and deletes the state; its clones lose the curve table they shared with it.
    void DeleteState(size_t index, int32_t dirtyFlags);
    void CreateStateForClip(AnimationClip& clip, const std::string& name, double now);
    void UpdateQueuedAnimations(bool& needsSampling);
    void SampleInternal();
    void Rebind();
    void SortStates();
    void ReleaseBoundCurves();
    void BlendCurve(size_t curveIndex, const float* weights, int count, AnimationState* const* states,
                    int& awakeTarget);
    // Takes the first renderer of each game object from the own transform down and hooks
    // its visibility events.
    void CollectCullingRenderers();
    void UnhookCullingRenderers();
    static void OnRendererEvent(void* userData, void* sender, int kind);

    // The time being updated to while UpdateAnimation runs, else the time manager's.
    double Now() const;

    int32_t m_WrapMode = 0;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    bool m_Visible = false;
    int32_t m_CullingType = 0;
    std::vector<Transform*> m_AffectedTransforms;
    int m_TransformChangedMask = 0;
    CullingRenderers m_CullingRenderers;
    std::vector<LegacyBoundCurve> m_BoundCurves;
    std::vector<AnimationState*> m_States;
    AnimationState* m_ActiveStates[kMaxMaskedStates] = {};
    int m_ActiveStateCount = -1; // -1: cache empty
    int32_t m_DirtyMask = 0;

public:
    IntrusiveListNode<Animation> m_ListNode;

private:
    PPtr<AnimationClip> m_Animation;
    std::vector<PPtr<AnimationClip>> m_Animations;
    std::vector<QueuedAnimation> m_Queue;
    // Per bound curve, bit k for active state k that has a curve for it.
    std::vector<uint32_t> m_ActiveMasks;
    double m_UpdateTime = 0.0;
    bool m_Updating = false;
};
