/*
 * Shows a speech bubble that tracks a scene object and goes away on the next release. The spawner
 * copies the prefab and hands over text and target, which the bubble's Start uses a frame later to
 * fill the label and play the opening animation. Update then handles closing, the slide at the
 * right edge and the following, in that order. The rest positions taken in Awake are the base of
 * each slide.
 */
#include "game/screens/SpeechBubble.h"

#include "game/core/GameData.h"
#include "game/flow/GameFlow.h"
#include "game/hud/InputLock.h"
#include "game/hud/PlatformInfo.h"
#include "game/screens/ScreenUtil.h"
#include "game/screens/TextLayout.h"
#include "managed/engine/Animation.h"
#include "managed/engine/Bounds.h"
#include "managed/engine/Graphics.h"

using ZozezEngine::Vector3;

namespace
{
// The slide that keeps a body whose right edge is at bubbleX + 2 * halfWidth inside the
// edge: body gets the (non-positive) shift, pointer the part beyond the slack (moves only
// when the shift is below -7).
struct Shift
{
    float body = 0.0F;
    float pointer = 0.0F;
    bool movesBody = false;
    bool movesPointer = false;
};

// With edge 10, bubbleX 4 and halfWidth 8 the right side is at 20, so body gets -10 and pointer
// -3. With edge 15 the body gets -5, which is within the slack, and the pointer stays.
Shift KeepOnScreen(float edge, float bubbleX, float halfWidth)
{
    Shift shift;
    const float right = bubbleX + 2.0F * halfWidth;
    // Only an edge left of the body's right edge moves it (an edge of NaN moves nothing).
    if (!(edge < right))
        return shift;
    shift.movesBody = true;
    shift.body = edge - right;
    if (shift.body < -SpeechBubble::kPointerSlack)
    {
        shift.movesPointer = true;
        shift.pointer = shift.body + SpeechBubble::kPointerSlack;
    }
    return shift;
}
} // namespace

void SpeechBubble::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    pendingText = Managed::EmptyString();
}

void SpeechBubble::Awake()
{
    // Rest positions are read here, before Update can slide either part.
    pointer = ScreenUtil::Child(get_gameObject(), kPointerChild);
    if (pointer != nullptr)
        pointerRest = pointer->get_localPosition();
    body = ScreenUtil::Child(get_gameObject(), kBodyChild);
    if (body != nullptr)
    {
        bodyRest = body->get_localPosition();
        if (ZozezEngine::Transform* text = ScreenUtil::Child(body->get_gameObject(), kTextChild))
        {
            localizer = text->get_gameObject()->GetComponent<LocalizedText>();
            textLabel = text->get_gameObject()->GetComponent<ZozezEngine::TextMesh>();
        }
    }
    // Shrunk to a thousandth so that the bubble does not flash up at full size before its text is
    // set. Nothing in this class scales it back up.
    get_transform()->set_localScale(Vector3::get_one() * 0.001F);
    uiCamera = CameraUtil::FindTaggedCamera();
}

Managed::Enumerator SpeechBubble::Start()
{
    // The one frame of delay leaves the creator time to set text and target. Without a text the
    // bubble stays as Awake left it and no opening animation plays.
    co_yield nullptr;
    if (pendingText != nullptr && Managed::GetStringLength(pendingText) > 0)
    {
        SetText(pendingText);
        textShown = true;
        if (ZozezEngine::Animation* animation = get_gameObject()->GetComponent<ZozezEngine::Animation>();
            ZozezEngine::IsAlive(animation))
            animation->Play(Managed::NewString(kOpenAnimation));
    }
}

void SpeechBubble::SetText(System::String* text)
{
    // Kept even when there is no label, so the last text asked for can still be read from the
    // field.
    pendingText = text;
    if (!ZozezEngine::IsAlive(textLabel))
        return;
    textLabel->set_text(text);
    if (ZozezEngine::IsAlive(localizer))
        localizer->Localize(nullptr);
    // Wrapping comes last, after the localizer has had its turn, because it has to work on the
    // text the label finally holds.
    TextLayout::WrapTextMesh(textLabel, TextLayout::IsChineseOrJapanese() ? kWrapNarrow : kWrapWide);
}

bool SpeechBubble::AnimationPlaying()
{
    ZozezEngine::Animation* animation = get_gameObject()->GetComponent<ZozezEngine::Animation>();
    return ZozezEngine::IsAlive(animation) && animation->get_isPlaying();
}

Managed::Enumerator SpeechBubble::DestroyAfterClose()
{
    while (AnimationPlaying())
        co_yield nullptr;
    ZozezEngine::Object::Destroy(get_gameObject());
}

void SpeechBubble::Update()
{
    if (!closing && InputLock::GetInput().released)
    {
        // Set at once, so a second release during the closing animation cannot start another
        // animation or coroutine.
        closing = true;
        if (ZozezEngine::Animation* animation = get_gameObject()->GetComponent<ZozezEngine::Animation>();
            ZozezEngine::IsAlive(animation))
            animation->Play(Managed::NewString(kCloseAnimation));
        // Must follow Play: the coroutine destroys the object as soon as it finds no animation
        // running, which is also how a bubble without an Animation closes.
        StartCoroutine(DestroyAfterClose());
    }
    const bool hasTarget = target != nullptr && ZozezEngine::IsAlive(target);
    // No slide while an animation plays, since the renderer's bounds would be measured in the
    // middle of it.
    if (hasTarget && ZozezEngine::IsAlive(uiCamera) && body != nullptr && ZozezEngine::IsAlive(body) &&
        !AnimationPlaying())
    {
        // A screen without height puts the edge at infinity (or NaN): nothing slides.
        const float edge = uiCamera->get_orthographicSize() * float(ZozezEngine::Screen::get_width()) /
                           float(ZozezEngine::Screen::get_height());
        ZozezEngine::Renderer* renderer = body->get_gameObject()->GetComponent<ZozezEngine::Renderer>();
        // Without a renderer the width counts as zero, so just the bubble's own x is held against
        // the edge.
        const float halfWidth = ZozezEngine::IsAlive(renderer) ? renderer->get_bounds().get_extents().x : 0.0F;
        const Shift shift = KeepOnScreen(edge, get_transform()->get_position().x, halfWidth);
        // Added to the rest position and not to the current one, so the shift does not pile up
        // from frame to frame.
        if (shift.movesBody)
            body->set_localPosition(bodyRest + Vector3::get_right() * shift.body);
        if (shift.movesPointer && pointer != nullptr && ZozezEngine::IsAlive(pointer))
            pointer->set_localPosition(pointerRest + Vector3::get_right() * shift.pointer);
    }
    // Runs while closing too, so the bubble stays with a moving target until it is destroyed.
    if (hasTarget)
        get_transform()->set_position(target->get_position());
}

void SpeechBubbleSpawner::Start()
{
    if (ZozezEngine::IsAlive(bubble))
        return;
    GameFlow* flow = GameFlow::get_Instance();
    GameData* data = ZozezEngine::IsAlive(flow) ? flow->get_GameData() : nullptr;
    if (data == nullptr || !ZozezEngine::IsAlive(data->speechBubblePrefab))
        return;
    auto* copy = ZozezEngine::Object::Instantiate(data->speechBubblePrefab, get_transform()->get_position(),
                                                  ZozezEngine::Quaternion::get_identity());
    bubble = copy->GetComponent<SpeechBubble>();
    if (!ZozezEngine::IsAlive(bubble))
        return;
    // Set right after the copy is made, before its Start coroutine looks at the text.
    bubble->set_PendingText(textKey);
    bubble->set_Target(followTarget != nullptr && ZozezEngine::IsAlive(followTarget) ? followTarget : get_transform());
}

void SpeechBubble::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    ZozezEngine::RequireComponent::Init<ZozezEngine::Animation>(attribute);
}
