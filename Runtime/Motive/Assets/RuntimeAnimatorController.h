#pragma once
// The base of everything an animator plays: a controller constant, its clip table and the
// names behind its hashes, with two link lists: the animators (and override controllers)
// that use it, and the clips it uses, linked both ways so a clip change reaches every
// animator. Main thread.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Motive/ListenerList.h"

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
    explicit RuntimeAnimatorController(MemoryLabel label);
    ~RuntimeAnimatorController() override;

    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // The constant to evaluate, or null.
    virtual const motive::ControllerConstant* GetControllerConstant() const { return nullptr; }
    // The value layout of the constant's clips, or null without a constant.
    virtual const motive::AnimationSetBindings* GetAnimationSetBindings() { return nullptr; }
    // The clip table: entry k plays clip-table entry k. The caller's list is replaced.
    virtual void GetAnimationClips(AnimationClipList& clips) const { clips.clear(); }
    // Empty when the table lacks the identifier.
    virtual std::string StringFromID(uint32_t id) const;
    // Drops the links to the clips, then links every clip to register that exists.
    virtual void LinkClipUsers();
    virtual void GetAnimationClipsToRegister(AnimationClipList& clips) const { GetAnimationClips(clips); }

    // The animators' user nodes (and override controllers') link in here.
    ListenerList& GetUsers() { return m_Users; }
    ListenerList& GetClipLinks() { return m_ClipLinks; }

private:
    ListenerList m_Users;
    ListenerList m_ClipLinks;
};

// A controller reference resolved (map, else load); the first gives null for identifier 0,
// the second expects a set reference.
inline RuntimeAnimatorController* PPtrToRuntimeAnimatorController(int32_t instanceID)
{
    return instanceID == 0 ? nullptr : dynamic_cast<RuntimeAnimatorController*>(PPtrToObject(instanceID));
}
inline RuntimeAnimatorController* PPtrDerefRuntimeAnimatorController(int32_t instanceID)
{
    return dynamic_cast<RuntimeAnimatorController*>(PPtrToObject(instanceID));
}
