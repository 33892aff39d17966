#pragma once
// A controller that plays another controller's state machines with some of its clips
// replaced: the first pair whose original clip matches gives the replacement. Its user
// node sits in the base controller's user list, so base changes reach it; it then drops
// its value layout and tells its own users. Main thread.

#include "Runtime/Motive/Assets/RuntimeAnimatorController.h"
#include "Runtime/Motive/MotiveAllocator.h"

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
    explicit AnimatorOverrideController(MemoryLabel label);
    ~AnimatorOverrideController() override;

    static void InitializeClass();
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    const motive::ControllerConstant* GetControllerConstant() const override;
    // Built on first use.
    const motive::AnimationSetBindings* GetAnimationSetBindings() override;
    void GetAnimationClips(AnimationClipList& clips) const override;
    std::string StringFromID(uint32_t id) const override;
    void GetAnimationClipsToRegister(AnimationClipList& clips) const override;
    // Links the clips and builds the layout from the base's constant; without a base (or
    // its constant) the override pairs are released and there is no layout.
    void BuildAnimationSetBindings();
    // Frees the layout; the next request builds it again.
    void ClearAnimationSetBindings();
    // The layout as it stands, without building it.
    const motive::AnimationSetBindings* GetBuiltAnimationSetBindings() const { return m_AnimationSetBindings; }

    // Joins the base's user list.
    void SetController(RuntimeAnimatorController* controller);
    RuntimeAnimatorController* GetController() const { return m_Controller; }
    std::vector<AnimationClipOverride>& GetClips() { return m_Clips; }
    const ListenerLink& GetUserNode() const { return m_UserNode; }

private:
    void Resolve(AnimationClipList& clips, bool keepMissingOverrides) const;

    PPtr<RuntimeAnimatorController> m_Controller;
    std::vector<AnimationClipOverride> m_Clips;
    motive::AnimationSetBindings* m_AnimationSetBindings = nullptr;
    motive::memory::MotiveAllocator m_Allocator;
    ListenerLink m_UserNode;
};
