#pragma once
// The base of everything an animator plays: a controller constant, its clip table and the
// names behind its hashes, with the animators that use it and the clips it uses linked
// both ways so a clip change reaches every animator. Main thread.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Motive/Assets/ObjectUserList.h"
#include "Runtime/Motive/MotiveAllocator.h"

#include <cstdint>
#include <string>
#include <vector>

class AnimationClip;
namespace motive
{
struct AnimationSetBindings;
struct ControllerConstant;
}

using AnimationClipList = std::vector<PPtr<AnimationClip>>;

class RuntimeAnimatorController : public NamedObject
{
    ZZ_OBJECT_CLASS(RuntimeAnimatorController, NamedObject)
public:
    explicit RuntimeAnimatorController(MemoryLabel label) : NamedObject(label) {}
    ~RuntimeAnimatorController() override;

    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // The constant to evaluate, or null.
    virtual const motive::ControllerConstant* GetControllerConstant() const { return nullptr; }
    // The clip table: entry k plays clip-table entry k. The caller's list is replaced.
    virtual void GetAnimationClips(AnimationClipList& clips) const { clips.clear(); }
    // Empty when the table lacks the identifier.
    virtual std::string StringFromID(uint32_t id) const;
    virtual void GetAnimationClipsToRegister(AnimationClipList& clips) const { GetAnimationClips(clips); }
    // Drops the links to the clips, then links every clip of the table that exists.
    void LinkClipUsers();

    // The value layout of the constant's clips, built on first use; null without a constant.
    const motive::AnimationSetBindings* GetAnimationSetBindings();
    // Frees the layout (a clip changed); the next use builds it again.
    void ClearAnimationSetBindings();

    ObjectUserList& GetUsers() { return m_Users; }
    size_t GetLinkedClipCount() const { return m_LinkedClips.size(); }

protected:
    void UnlinkClips();

private:
    ObjectUserList m_Users;
    std::vector<int32_t> m_LinkedClips;
    motive::memory::MotiveAllocator m_BindingAllocator{kMemAnimation};
    motive::AnimationSetBindings* m_AnimationSetBindings = nullptr;
};
