/*
 * Two engine callbacks that work apart: Update waits on game time and fires the triggers once,
 * while OnAnimatorMove shifts the object whether or not they have fired.
 */
#include "game/Startup/AnimatorCheck.h"

#include "game/Startup/GameLog.h"
#include "managed/engine/Animator.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <cstdio>

void AnimatorCheck::Update()
{
    const float time = ZozezEngine::Time::get_time();
    if (m_TriggerTime <= 0.0F || m_Triggered || time < m_TriggerTime)
        return;
    // Set before the animator is looked up, so an object without one logs a single line rather
    // than one per frame.
    m_Triggered = true;
    ZozezEngine::Animator* animator = get_gameObject()->GetComponent<ZozezEngine::Animator>();
    if (animator == nullptr)
    {
        GameLog("AnimatorCheck: no animator");
        return;
    }
    animator->SetTrigger(Managed::NewString("Stop"));
    animator->ResetTrigger(Managed::NewString("Stop"));
    animator->SetTrigger(Managed::NewString("Go"));
    char line[160];
    std::snprintf(line, sizeof(line), "AnimatorCheck: %s triggered at %.6f hash %d", Managed::ToUtf8(get_name()).c_str(),
                  double(time), int(ZozezEngine::Animator::StringToHash(Managed::NewString("Go"))));
    GameLog(line);
}

void AnimatorCheck::OnAnimatorMove()
{
    ZozezEngine::Transform* transform = get_transform();
    ZozezEngine::Vector3 position = transform->get_position();
    // The step is per call and not scaled by frame time: 0.5 over four calls moves the object 2
    // units.
    position.x += m_Step;
    transform->set_position(position);
}
