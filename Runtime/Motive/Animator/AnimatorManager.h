#pragma once
// The lists of animators that run: the frame list (evaluated once per frame) and the fixed
// list (update mode "animate physics", once per fixed step). Four player-loop slots run a
// first and a second pass over each list through Animator::UpdateAnimators. The lists
// are unordered; each animator keeps its positions. Main thread.

#include "foundation/Allocator/DynamicArray.h"

#include <cstdint>

class Animator;

class AnimatorManager
{
public:
    virtual ~AnimatorManager() = default;
    virtual void FixedUpdateFirstPass();
    virtual void FixedUpdateSecondPass();
    virtual void UpdateFirstPass();
    virtual void UpdateSecondPass();

    // Refused for a disabled animator, one whose game object is missing or inactive, or
    // one without a controller reference.
    void AddAnimator(Animator& animator);
    void RemoveAnimator(Animator& animator);

    using List = DynamicArray<Animator*>;
    const List& GetFrameList() const { return m_FrameList; }
    const List& GetFixedList() const { return m_FixedList; }

private:
    List m_FrameList;
    List m_FixedList;
};

// Creates the manager and fills the player loop's animator slots (0 to 3).
void CreateAnimatorManager();
void DestroyAnimatorManager();
// Null outside the animator class's lifetime.
AnimatorManager* GetAnimatorManager();
