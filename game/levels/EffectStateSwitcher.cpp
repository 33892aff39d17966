/*
 * Finds a state by name, stops what the current state runs and starts what the found one holds. A
 * switch enters through SwitchTo, which goes straight to SwitchStep or, with a live mesh selector,
 * lets the selector's completion callback carry the name there. SwitchStep first detaches that
 * callback, then winds down currentState, replaces it and starts the new state. Null entries and
 * destroyed components in a state's arrays are passed over.
 */
#include "game/levels/EffectStateSwitcher.h"

#include "game/core/parts/PrefabCatalog.h"
#include "managed/engine/GameObject.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

using ZozezEngine::IsAlive;

void AnimationCue::Ctor()
{
    clipName = Managed::NewString("");
}

void EffectState::Ctor()
{
    name = Managed::NewString("");
}

EffectState* EffectStateSwitcher::FindState(System::String* name)
{
    if (states == nullptr || name == nullptr)
        return nullptr;
    // Names are compared by their text, case included, so two separate string objects of equal
    // content match.
    const std::string wanted = Managed::ToUtf8(name);
    for (int32_t i = 0; i < states->Length(); ++i)
    {
        EffectState* state = (*states)[i];
        if (state != nullptr && state->name != nullptr && Managed::ToUtf8(state->name) == wanted)
            return state;
    }
    return nullptr;
}

System::Delegate* EffectStateSwitcher::StepDelegate()
{
    return Managed::CreateDelegate(Managed::ClassOf<VariantSelected>(), this,
                                   Managed::FindMethod(Managed::ClassOf<EffectStateSwitcher>(), "SwitchStep", 1, 0));
}

void EffectStateSwitcher::SwitchTo(const char* name)
{
    SwitchTo(Managed::NewString(name));
}

void EffectStateSwitcher::SwitchTo(System::String* name)
{
    if (!IsAlive(meshSelector))
    {
        SwitchStep(name);
        return;
    }
    // The selector has one completion callback: the switch step takes it.
    meshSelector->completed = static_cast<VariantSelected*>(StepDelegate());
    meshSelector->FindByName(name);
}

void EffectStateSwitcher::SwitchStep(System::String* name)
{
    EffectState* next = FindState(name);
    // The delegate built here is a new object, but removal matches target and method, so it takes
    // out the one SwitchTo stored.
    if (IsAlive(meshSelector))
        meshSelector->completed =
            static_cast<VariantSelected*>(Managed::RemoveDelegate(meshSelector->completed, StepDelegate()));
    if (currentState != nullptr)
    {
        // The current state may be the next one too: its particles then stop and play again, while
        // its live animations count as kept.
        for (int32_t i = 0; currentState->particles != nullptr && i < currentState->particles->Length(); ++i)
            if (IsAlive((*currentState->particles)[i]))
                (*currentState->particles)[i]->Stop();
        for (int32_t i = 0; currentState->animations != nullptr && i < currentState->animations->Length(); ++i)
        {
            AnimationCue* cue = (*currentState->animations)[i];
            if (cue == nullptr || !IsAlive(cue->animation))
                continue;
            // An animation on a game object the next state also animates keeps running, which
            // leaves the cross-fade below a pose to blend from.
            bool keptByNext = false;
            for (int32_t j = 0; next != nullptr && next->animations != nullptr && j < next->animations->Length(); ++j)
            {
                AnimationCue* other = (*next->animations)[j];
                keptByNext = keptByNext || (other != nullptr && IsAlive(other->animation) &&
                                            other->animation->get_gameObject() == cue->animation->get_gameObject());
            }
            if (!keptByNext)
                cue->animation->Stop();
        }
    }
    currentState = next;
    if (next == nullptr)
        return;
    for (int32_t i = 0; next->particles != nullptr && i < next->particles->Length(); ++i)
        if (IsAlive((*next->particles)[i]))
            (*next->particles)[i]->Play();
    for (int32_t i = 0; next->animations != nullptr && i < next->animations->Length(); ++i)
    {
        AnimationCue* cue = (*next->animations)[i];
        if (cue != nullptr && IsAlive(cue->animation) && cue->clipName != nullptr)
            cue->animation->CrossFade(cue->clipName, cue->fadeLength);
    }
}
