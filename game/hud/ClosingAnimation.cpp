/*
 * Close starts the clip, Update polls until it stops playing, and Finish hides the object and
 * tells the listeners.
 */
#include "game/hud/ClosingAnimation.h"

#include "managed/engine/Animation.h"
#include "managed/engine/GameObject.h"
#include "platform/runtime/Strings.h"

namespace
{
ZozezEngine::Animation* ClosingAnimationOf(ZozezEngine::GameObject* object)
{
    auto* animation = object->GetComponent<ZozezEngine::Animation>();
    return ZozezEngine::IsAlive(animation) ? animation : nullptr;
}
} // namespace

void ClosingAnimation::Close()
{
    if (closing)
        return;
    ZozezEngine::Animation* animation = ClosingAnimationOf(get_gameObject());
    System::String* clip = Managed::NewString(kClosingClip);
    // Any failure to start the clip finishes at once, so closed is still raised.
    if (animation == nullptr || animation->get_Item(clip) == nullptr || !animation->Play(clip))
    {
        Finish();
        return;
    }
    closing = true;
}

void ClosingAnimation::Update()
{
    if (!closing)
        return;
    ZozezEngine::Animation* animation = ClosingAnimationOf(get_gameObject());
    if (animation == nullptr || !animation->IsPlaying(Managed::NewString(kClosingClip)))
        Finish();
}

void ClosingAnimation::OnDisable()
{
    // A panel switched off in mid-clip forgets the close, so Update does not finish it when shown
    // again.
    closing = false;
}

void ClosingAnimation::Finish()
{
    closing = false;
    get_gameObject()->SetActive(false);
    // Raised last, so listeners find the panel already off.
    HudEvents::RaisePlain(closed);
}
