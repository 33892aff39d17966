/*
 * Plays a list of frames in a coroutine, applying the entries of a frame and then waiting out its
 * duration. Play sets the playing flag and starts the routine; Stop clears the flag, which the
 * routine reads between passes.
 */
#include "game/levels/FrameAnimator.h"

#include "managed/engine/GameObject.h"
#include "managed/engine/YieldInstruction.h"

using ZozezEngine::IsAlive;

void FrameAnimator::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    frames = FrameList::New();
}

void FrameAnimator::Play()
{
    // Start and OnEnable both call Play, so this guard keeps the second call from running another
    // routine over the same targets.
    if (playing)
        return;
    playing = true;
    StartCoroutine(Routine());
}

Managed::Enumerator FrameAnimator::Routine()
{
    while (playing)
    {
        float waited = 0.0F;
        for (int32_t f = 0; frames != nullptr && f < frames->Count(); ++f)
        {
            AnimationFrame* frame = frames->Get(f);
            if (frame == nullptr)
                continue;
            for (int32_t e = 0; frame->entries != nullptr && e < frame->entries->Count(); ++e)
            {
                FrameEntry* entry = frame->entries->Get(e);
                if (entry == nullptr || !IsAlive(entry->target))
                    continue;
                entry->target->get_gameObject()->SetActive(entry->visible);
                if (entry->visible)
                {
                    const ZozezEngine::Vector3 at = entry->target->get_localPosition();
                    // The target keeps its own z, so its depth order survives the move; a hidden
                    // entry is not moved at all.
                    entry->target->set_localPosition(ZozezEngine::Vector3(entry->x, entry->y, at.z));
                }
            }
            co_yield ZozezEngine::WaitForSeconds::New(frame->duration);
            waited += frame->duration;
        }
        // Two frames of 0.5 s give 1.0 and loop straight on; null frames add nothing to the sum.
        if (!(waited > 0.0F))
            co_yield nullptr;
    }
}
