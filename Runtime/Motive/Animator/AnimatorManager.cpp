/*
 * Keeps the animators that have to be evaluated in two lists and runs them when the player loop
 * calls. Creation puts four plain functions into the module callback table; each forwards to the
 * single manager, which checks the time and hands the whole list to Animator::UpdateAnimators for
 * one pass. Membership is recorded twice, in the list and as an index inside the animator, so both
 * must change together.
 */
#include "Runtime/Motive/Animator/AnimatorManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Motive/Animator/Animator.h"
#include "Runtime/Platform/ModuleCallbackTable.h"
#include "Runtime/Time/TimeManager.h"

#include <cmath>

namespace
{
AnimatorManager* g_Manager = nullptr;
constexpr float kZeroTimeScale = 1e-6F;

void Run(AnimatorManager::List& list, float deltaTime, bool first, bool second, float unscaled)
{
    Animator::UpdateAnimators(list.Data(), int(list.Size()), deltaTime, first, second, unscaled);
}

bool FrameShouldUpdate(const TimeManager& time)
{
    // A paused game still updates while real time moves. With time scale 0, delta time 0 and
    // unscaled delta 0.016, the second test holds and the animators run with deltaTime 0 and
    // unscaled 0.016.
    return time.GetDeltaTime() > 0.0F ||
           (std::fabs(time.GetTimeScale()) < kZeroTimeScale && time.GetUnscaledDeltaTime() > 0.0);
}

void CallFixedSecond()
{
    if (g_Manager != nullptr)
        g_Manager->FixedUpdateSecondPass();
}
void CallFrameSecond()
{
    if (g_Manager != nullptr)
        g_Manager->UpdateSecondPass();
}
void CallFrameFirst()
{
    if (g_Manager != nullptr)
        g_Manager->UpdateFirstPass();
}
void CallFixedFirst()
{
    if (g_Manager != nullptr)
        g_Manager->FixedUpdateFirstPass();
}
} // namespace

void AnimatorManager::FixedUpdateFirstPass()
{
    const TimeManager* time = GetTimeManagerPtr();
    if (time != nullptr && !m_FixedList.Empty() && time->GetFixedDeltaTime() != 0.0F)
        Run(m_FixedList, time->GetFixedDeltaTime(), true, false, 0.0F);
}

void AnimatorManager::FixedUpdateSecondPass()
{
    const TimeManager* time = GetTimeManagerPtr();
    if (time != nullptr && !m_FixedList.Empty() && time->GetFixedDeltaTime() != 0.0F)
        Run(m_FixedList, time->GetFixedDeltaTime(), false, true, 0.0F);
}

void AnimatorManager::UpdateFirstPass()
{
    const TimeManager* time = GetTimeManagerPtr();
    if (time != nullptr && !m_FrameList.Empty() && FrameShouldUpdate(*time))
        Run(m_FrameList, time->GetDeltaTime(), true, false, float(time->GetUnscaledDeltaTime()));
}

void AnimatorManager::UpdateSecondPass()
{
    const TimeManager* time = GetTimeManagerPtr();
    if (time != nullptr && !m_FrameList.Empty() && FrameShouldUpdate(*time))
        Run(m_FrameList, time->GetDeltaTime(), false, true, float(time->GetUnscaledDeltaTime()));
}

void AnimatorManager::AddAnimator(Animator& animator)
{
    Zozez::GameObject* go = animator.GetGameObjectPtr();
    if (!animator.GetEnabled() || go == nullptr || !go->IsActive() || !animator.HasControllerReference())
        return;
    if (animator.GetUpdateMode() == Animator::kAnimatePhysics)
    {
        // An index other than -1 means the animator is already in this list, so a repeated call
        // adds nothing.
        if (animator.GetFixedListIndex() != -1)
            return;
        // Read before PushBack, while the size still equals the slot about to be filled.
        animator.SetFixedListIndex(int32_t(m_FixedList.Size()));
        m_FixedList.PushBack(&animator);
    }
    else
    {
        if (animator.GetFrameListIndex() != -1)
            return;
        animator.SetFrameListIndex(int32_t(m_FrameList.Size()));
        m_FrameList.PushBack(&animator);
    }
}

void AnimatorManager::RemoveAnimator(Animator& animator)
{
    // Removal by swapping with the last element, which is why list order is not kept. Removing A
    // from [A, B, C] moves C to slot 0, gives C index 0 and leaves [C, B]. Writing -1 comes last:
    // if the removed animator is itself the last element, it has just been given index again.
    auto remove = [&](List& list, int32_t index, void (Animator::*set)(int32_t))
    {
        if (index < 0 || size_t(index) >= list.Size())
            return;
        Animator* last = list.Back();
        list[size_t(index)] = last;
        (last->*set)(index);
        list.PopBack();
        (animator.*set)(-1);
    };
    // Both lists are tried whatever the update mode is now, since it may differ from the mode at
    // the time of adding.
    remove(m_FrameList, animator.GetFrameListIndex(), &Animator::SetFrameListIndex);
    remove(m_FixedList, animator.GetFixedListIndex(), &Animator::SetFixedListIndex);
}

void CreateAnimatorManager()
{
    if (g_Manager == nullptr)
        g_Manager = new AnimatorManager();
    ModuleCallbackTable& table = GetModuleCallbackTable();
    table.slots[kModuleAnimatorFixedUpdateEnd] = &CallFixedSecond;
    table.slots[kModuleAnimatorUpdateLate] = &CallFrameSecond;
    table.slots[kModuleAnimatorUpdateFirst] = &CallFrameFirst;
    table.slots[kModuleAnimatorFixedUpdate] = &CallFixedFirst;
}

void DestroyAnimatorManager()
{
    // The slots are emptied before the manager goes, so the table never leads to a deleted object.
    ModuleCallbackTable& table = GetModuleCallbackTable();
    table.slots[kModuleAnimatorFixedUpdateEnd] = nullptr;
    table.slots[kModuleAnimatorUpdateLate] = nullptr;
    table.slots[kModuleAnimatorUpdateFirst] = nullptr;
    table.slots[kModuleAnimatorFixedUpdate] = nullptr;
    delete g_Manager;
    g_Manager = nullptr;
}

AnimatorManager* GetAnimatorManager()
{
    return g_Manager;
}
