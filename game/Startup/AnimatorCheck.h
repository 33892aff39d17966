#pragma once
// AnimatorCheck: a script on an animator's game object. From `m_TriggerTime` (never when 0)
// it sets the trigger "Stop", resets it and sets "Go", once, and writes the game time with
// the hash `Animator.StringToHash` gives "Go". It takes the animator's root motion over:
// each OnAnimatorMove moves the transform `m_Step` along x instead.

#include "managed/engine/MonoBehaviour.h"

class AnimatorCheck : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(AnimatorCheck, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(float, m_TriggerTime);
    ZZ_FIELD(float, m_Step);
    ZZ_PRIVATE_FIELD(bool, m_Triggered);

    void Update();
    ZZ_METHOD(Update);
    void OnAnimatorMove();
    ZZ_METHOD(OnAnimatorMove);
};
