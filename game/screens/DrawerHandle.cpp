/*
 * Turns touch events into a sliding drawer whose open state lives in the controller, while the
 * handle owns the slider's position. A press starts a drag, moves shift the slider and report its
 * amount, and the release may ask for a toggle. Update runs the visual side each frame: it scales
 * the indicators, plays the flip sound during drags, catches releases and eases the slider when no
 * drag runs. Start must have found the slider and its two end positions before touches have an
 * effect.
 */
#include "game/screens/DrawerHandle.h"

#include "game/hud/InputLock.h"
#include "game/hud/PlatformInfo.h"
#include "game/hud/SoundManager.h"
#include "game/screens/ScreenUtil.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Time.h"

#include <algorithm>
#include <cmath>

using ZozezEngine::Vector3;

namespace
{
// The amount handed to the controller: x / open x (negative on the closed half, which the
// controller takes as 0); 0 when the open x is 0, which would divide 0 by 0.
float OpenAmount(float x, float openX)
{
    // With an open x of 3, x = 1.5 gives 0.5, which already counts as open, and x = -1.5 gives
    // -0.5.
    return openX != 0.0F ? x / openX : 0.0F;
}
} // namespace

void DrawerController::SetOpenAmount(float amount)
{
    openAmount = std::clamp(amount, 0.0F, 1.0F);
    // Outside a drag the amount is stored without touching the open state.
    if (dragging)
        isOpen = openAmount >= kOpenFrom;
}

void DrawerController::EndDrag(bool toggle)
{
    dragging = false;
    if (toggle)
        isOpen = !isOpen;
}

void DrawerHandle::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    tapTime = 1.0F;
}

bool DrawerHandle::IsOpen()
{
    return ZozezEngine::IsAlive(controller) && controller->get_IsOpen();
}

void DrawerHandle::Start()
{
    if (ZozezEngine::IsAlive(InputLock::get_Instance()))
        uiCamera = CameraUtil::FindTaggedCamera();
    closedIndicator = ScreenUtil::Child(get_gameObject(), kClosedIndicator);
    openIndicator = ScreenUtil::Child(get_gameObject(), kOpenIndicator);
    slider = ScreenUtil::Child(get_gameObject(), kSlider);
    if (slider != nullptr)
    {
        closedPosition = slider->get_localPosition();
        // The open position mirrors the closed one across x = 0: closed (-3, 2) gives open (3, 2).
        // Its z is 0.
        openPosition = Vector3::get_up() * closedPosition.y + Vector3::get_right() * std::fabs(closedPosition.x);
    }
    // Seeded here so that the first drag does not take the initial state for a change and play the
    // flip sound.
    lastOpen = IsOpen();
}

void DrawerHandle::Snap()
{
    if (slider != nullptr && ZozezEngine::IsAlive(slider))
        slider->set_localPosition(IsOpen() ? openPosition : closedPosition);
}

void DrawerHandle::PlayFlip()
{
    SoundManager* sound = SoundManager::get_Instance();
    if (ZozezEngine::IsAlive(flipSound) && ZozezEngine::IsAlive(sound))
        sound->PlayClip(flipSound);
}

void DrawerHandle::OnTouch(int32_t phase, Vector3 position)
{
    if (slider == nullptr || !ZozezEngine::IsAlive(slider) ||
        (ZozezEngine::IsAlive(controller) && controller->get_IsLocked()))
        return;
    if (phase == InputEventKind::kPressed)
    {
        // Kept for the release, which must know whether the drag itself has already changed the
        // state.
        openAtPress = IsOpen();
        pressTime = ZozezEngine::Time::get_realtimeSinceStartup();
        dragging = true;
        lastTouch = position;
        if (ZozezEngine::IsAlive(controller))
            controller->BeginDrag();
    }
    else if (phase == InputEventKind::kDragged && dragging)
    {
        // Movement is scaled by screen height, 20 units for a full height: 54 pixels on a 1080
        // pixel screen move the slider 1 unit. The floor of 1 avoids a division by zero.
        const float height = float(std::max(ZozezEngine::Screen::get_height(), 1));
        slider->set_position(slider->get_position() +
                             Vector3::get_right() * ((position.x - lastTouch.x) * 20.0F / height));
        Vector3 local = slider->get_localPosition();
        local.x = std::min(std::max(local.x, closedPosition.x), openPosition.x);
        slider->set_localPosition(local);
        lastTouch = position;
        if (ZozezEngine::IsAlive(controller))
            controller->SetOpenAmount(OpenAmount(local.x, openPosition.x));
    }
    else if (phase == InputEventKind::kReleased && dragging)
    {
        dragging = false;
        // Without a camera x equals the last touch, so neither comparison below holds and the
        // release is no flick.
        const float x = ZozezEngine::IsAlive(uiCamera) ? uiCamera->WorldToScreenPoint(get_transform()->get_position()).x
                                                       : lastTouch.x;
        const bool quick = ZozezEngine::Time::get_realtimeSinceStartup() - pressTime < tapTime;
        const bool towardsOtherSide = openAtPress ? lastTouch.x < x : x < lastTouch.x;
        // If the drag has already carried the drawer past one half, the state differs from the
        // press and a toggle would turn it back.
        const bool flick = IsOpen() == openAtPress && quick && towardsOtherSide;
        if (flick)
        {
            PlayFlip();
            holdFrames = kFlickHoldFrames;
        }
        if (ZozezEngine::IsAlive(controller))
            controller->EndDrag(flick);
    }
}

void DrawerHandle::Update()
{
    const bool open = IsOpen();
    // The share of the remaining distance covered this frame, about a third at 60 frames a second.
    const float t = kEaseRate * ZozezEngine::Time::get_deltaTime();
    const Vector3 one = Vector3::get_one();
    if (closedIndicator != nullptr && ZozezEngine::IsAlive(closedIndicator))
        closedIndicator->set_localScale(
            Vector3::Lerp(closedIndicator->get_localScale(), open ? one : one * kIndicatorGrowth, t));
    if (openIndicator != nullptr && ZozezEngine::IsAlive(openIndicator))
        openIndicator->set_localScale(
            Vector3::Lerp(openIndicator->get_localScale(), open ? one * kIndicatorGrowth : one, t));
    if (dragging)
    {
        if (open != lastOpen && ZozezEngine::IsAlive(flipSound))
        {
            const float now = ZozezEngine::Time::get_realtimeSinceStartup();
            ZozezEngine::AudioClip* clip = flipSound->get_clip();
            const float length = ZozezEngine::IsAlive(clip) ? clip->get_length() : 0.0F;
            // Limits the sound when the finger wavers around one half: a clip of 0.5 s can play
            // again after 0.15 s.
            if (now - lastSoundTime > kSoundGap * length)
            {
                PlayFlip();
                lastSoundTime = now;
            }
        }
        // A release after the touch became a drag reaches no receiver: end it here.
        const InputRecord input = InputLock::GetInput();
        if (input.released)
            OnTouch(InputEventKind::kReleased, input.position);
        lastOpen = open;
        return;
    }
    lastOpen = open;
    if (slider == nullptr || !ZozezEngine::IsAlive(slider))
        return;
    // After a flick the slider rests for 4 frames before it starts easing.
    if (holdFrames < 1)
        slider->set_localPosition(Vector3::Lerp(slider->get_localPosition(), open ? openPosition : closedPosition, t));
    else
        --holdFrames;
}
