#pragma once
// A controller that plays another controller's state machines with some of its clips
// replaced: the first pair whose original clip matches gives the replacement. It joins
// the base controller's users so base changes reach it. Main thread.

#include "Runtime/Motive/Assets/RuntimeAnimatorController.h"

#include <vector>

struct AnimationClipOverride
{
    PPtr<AnimationClip> m_OriginalClip;
    PPtr<AnimationClip> m_OverrideClip;

    static const char* GetTypeString() { return "AnimationClipOverride"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class AnimatorOverrideController : public RuntimeAnimatorController
{
    ZZ_OBJECT_CLASS(AnimatorOverrideController, RuntimeAnimatorController)
public:
    explicit AnimatorOverrideController(MemoryLabel label) : RuntimeAnimatorController(label) {}
    ~AnimatorOverrideController() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    const motive::ControllerConstant* GetControllerConstant() const override;
    void GetAnimationClips(AnimationClipList& clips) const override;
    std::string StringFromID(uint32_t id) const override;
    void GetAnimationClipsToRegister(AnimationClipList& clips) const override;

    void SetController(RuntimeAnimatorController* controller);
    RuntimeAnimatorController* GetController() const { return m_Controller; }
    std::vector<AnimationClipOverride>& GetClips() { return m_Clips; }

private:
    void Resolve(AnimationClipList& clips, bool keepMissingOverrides) const;

    PPtr<RuntimeAnimatorController> m_Controller;
    std::vector<AnimationClipOverride> m_Clips;
    int32_t m_JoinedBase = 0;
};
