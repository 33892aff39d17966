#pragma once
// The authored controller: a ControllerConstant blob in the controller's own chained
// allocator, the clip table, the names behind the blob's hashes and the value layout of
// its clips. A loaded blob that fails validation is refused (logged) and the controller
// has no constant. A clip change frees the layout (it points into the clips' data) and
// tells the users. Main thread.

#include "Runtime/Motive/Assets/RuntimeAnimatorController.h"
#include "Runtime/Motive/MotiveAllocator.h"

#include <map>

class AnimatorController : public RuntimeAnimatorController
{
    ZZ_OBJECT_CLASS(AnimatorController, RuntimeAnimatorController)
public:
    explicit AnimatorController(MemoryLabel label);
    ~AnimatorController() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static void InitializeClass();

    const motive::ControllerConstant* GetControllerConstant() const override { return m_Controller; }
    // Built on load; after a clip change (which frees it) built again on request.
    const motive::AnimationSetBindings* GetAnimationSetBindings() override;
    void GetAnimationClips(AnimationClipList& clips) const override { clips = m_AnimationClips; }
    std::string StringFromID(uint32_t id) const override;

    // A fresh empty constant in the controller's allocator, replacing any other (builders).
    motive::ControllerConstant& CreateControllerConstant();
    motive::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }
    std::map<uint32_t, std::string>& GetTOS() { return m_TOS; }
    AnimationClipList& GetClipList() { return m_AnimationClips; }
    // Frees the layout (its clip table points into the clips' data); the next request
    // builds it again.
    void ClearAnimationSetBindings();
    // The layout as it stands, without building it.
    const motive::AnimationSetBindings* GetBuiltAnimationSetBindings() const { return m_AnimationSetBindings; }

private:
    // In the blob allocator, from the constant and the clip list.
    const motive::AnimationSetBindings* BuildAnimationSetBindings();

    AnimationClipList m_AnimationClips;
    motive::memory::ChainedAllocator m_Allocator;
    motive::ControllerConstant* m_Controller = nullptr;
    uint32_t m_ControllerSize = 0;
    motive::AnimationSetBindings* m_AnimationSetBindings = nullptr;
    std::map<uint32_t, std::string> m_TOS;
};
