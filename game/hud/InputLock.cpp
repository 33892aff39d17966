/*
 * Turns mouse and touch state into input in two ways. DispatchInput pushes press, drag, enter,
 * exit and release events to the receivers under each finger, while GetInput and GetInputAt hand
 * out records to code that polls. A held lock empties the polled records but only narrows the
 * pushed events to the newest holder's object; a scene change empties the records, cancels running
 * touches and ignores new presses. The two ways share lastMousePosition, which SettlePrimary
 * overwrites, so DispatchInput has to run before the frame's first GetInput to notice mouse
 * movement.
 */
#include "game/hud/InputLock.h"

#include "game/core/GameTags.h"
#include "game/hud/InputReceiver.h"
#include "game/hud/PlatformInfo.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Debug.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Input.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/Physics.h"
#include "managed/engine/RaycastHit.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <cmath>

namespace
{
// One flag per finger id, made on first use: whether that finger's press started on a widget.
// ReadPointer sets it at the press and repeats it in the records until the next press.
Managed::Array<bool>* BeganFlags()
{
    if (InputLock::beganOnWidget == nullptr)
        InputLock::beganOnWidget = Managed::Array<bool>::New(InputLock::kTrackedFingers);
    return InputLock::beganOnWidget;
}

bool IsFingerDown(ZozezEngine::TouchPhase phase)
{
    return phase != ZozezEngine::TouchPhase::Ended && phase != ZozezEngine::TouchPhase::Canceled;
}

// What the dispatcher does with a finger's events.
enum TouchTrack : int32_t
{
    // Has to be 0: EnsureTracks gets a zero-filled array, and that must mean no finger is being
    // followed.
    kTrackFree = 0,
    kTrackFollowing = 1,
    // Became a drag: only drag events to the receiver it was pressed on.
    kTrackDragging = 2,
    // Cancelled: ignored until it ends.
    kTrackIgnored = 3,
};

// Set through SetSceneChangeTest; while it is null, no scene change is ever reported.
InputLock::SceneChangeTest s_SceneChangeTest = nullptr;

System::Collections::Generic::List<System::Object*>* Owners()
{
    if (InputLock::owners == nullptr)
        InputLock::owners = System::Collections::Generic::List<System::Object*>::New();
    return InputLock::owners;
}

void EnsureTracks()
{
    // touchTracks stands for all three arrays because it is created last. Once it is there, the
    // other two are as well.
    if (InputLock::touchTracks != nullptr)
        return;
    InputLock::pressedReceivers = Managed::Array<InputReceiver*>::New(InputLock::kTrackedFingers);
    InputLock::overReceivers = Managed::Array<InputReceiver*>::New(InputLock::kTrackedFingers);
    InputLock::touchTracks = Managed::Array<int32_t>::New(InputLock::kTrackedFingers);
}

InputReceiver* Living(InputReceiver* receiver)
{
    return ZozezEngine::IsAlive(receiver) ? receiver : nullptr;
}

// While the lock is held, only receivers inside the newest holder's object take part.
InputReceiver* AllowedReceiver(InputReceiver* receiver)
{
    if (receiver == nullptr || !InputLock::get_IsLocked())
        return receiver;
    auto* list = Owners();
    if (list->get_Count() == 0)
        return nullptr;
    // The newest holder is the last list entry. An owner that is not a component, or whose object
    // is gone, lets no receiver through while the lock lasts.
    auto* holder = Managed::As<ZozezEngine::Component>(list->get_Item(list->get_Count() - 1));
    if (!ZozezEngine::IsAlive(holder))
        return nullptr;
    ZozezEngine::Transform* root = holder->get_transform();
    // The walk starts at the receiver's own object, so a receiver sitting on the holder itself is
    // allowed too.
    for (ZozezEngine::Transform* t = receiver->get_transform(); ZozezEngine::IsAlive(t); t = t->get_parent())
    {
        if (t == root)
            return receiver;
    }
    return nullptr;
}

// One receiver's failure is logged and does not stop the other deliveries.
void SendGuarded(InputReceiver* receiver, int32_t kind, ZozezEngine::Vector3 position)
{
    try
    {
        InputReceiver::SendInputEvent(receiver, kind, position);
    }
    catch (const Managed::ManagedException& e)
    {
        ZozezEngine::Debug::LogException(static_cast<System::Exception*>(e.Object()), receiver);
    }
}

void Deliver(InputReceiver* receiver, int32_t kind, ZozezEngine::Vector3 position)
{
    // A receiver remembered from the press may have been destroyed before a later event; it is
    // then skipped together with the receivers above it.
    if (Living(receiver) != nullptr)
        InputLock::DeliverUpwards(receiver, kind, position);
}

void ForgetFinger(int32_t finger)
{
    (*InputLock::touchTracks)[finger] = kTrackFree;
    (*InputLock::pressedReceivers)[finger] = nullptr;
    (*InputLock::overReceivers)[finger] = nullptr;
}

// One finger's events of this frame.
void DispatchFinger(int32_t finger, ZozezEngine::TouchPhase phase, ZozezEngine::Vector3 position, bool moved)
{
    // These are references into the shared arrays, not copies. A receiver called below may run
    // NotifyDrag or CancelTouches, and the tests after the call then see the changed state.
    auto& track = (*InputLock::touchTracks)[finger];
    auto& pressed = (*InputLock::pressedReceivers)[finger];
    auto& over = (*InputLock::overReceivers)[finger];
    InputReceiver* under = AllowedReceiver(InputLock::ReceiverAt(position));
    // A press during a scene change is marked ignored, so its later moves and its lift reach
    // nobody, even if the change finishes while the finger is still down.
    if (phase == ZozezEngine::TouchPhase::Began && InputLock::sceneChangeHold)
    {
        track = kTrackIgnored;
        pressed = nullptr;
        over = nullptr;
        return;
    }
    if (phase == ZozezEngine::TouchPhase::Began)
    {
        // The state is stored before the delivery, so a receiver that cancels the touches from its
        // press event is not overwritten afterwards.
        track = kTrackFollowing;
        pressed = under;
        over = under;
        Deliver(under, InputEventKind::kPressed, position);
        return;
    }
    // A finger whose press was not followed gets no events; its lift resets the slot for the next
    // press.
    if (track == kTrackFree || track == kTrackIgnored)
    {
        if (!IsFingerDown(phase))
            ForgetFinger(finger);
        return;
    }
    if (IsFingerDown(phase))
    {
        // Drags go to the receiver that was pressed, wherever the finger is now. That receiver may
        // answer with NotifyDrag, which is why the track is tested only after this delivery.
        if (moved)
            Deliver(pressed, InputEventKind::kDragged, position);
        if (track == kTrackDragging || under == over)
            return;
        // The old receiver hears Exited before the new one hears Entered. Pressing A, sliding to B
        // and back gives: A Pressed, A Exited, B Entered, B Exited, A Reentered.
        InputReceiver* left = over;
        over = under;
        Deliver(left, InputEventKind::kExited, position);
        if (under != nullptr)
            Deliver(under, under == pressed ? InputEventKind::kReentered : InputEventKind::kEntered, position);
        return;
    }
    // A dragging finger ends silently, since NotifyDrag has already sent its Exited.
    if (track == kTrackFollowing)
    {
        // The finger may have moved to another receiver in the very frame it lifted, so the one it
        // left still gets its Exited.
        if (over != under)
            Deliver(over, InputEventKind::kExited, position);
        if (under != nullptr)
        {
            // Released means a completed click: lifted, not cancelled, over the same receiver that
            // was pressed. Sliding from A and lifting over B sends B only Exited.
            if (phase == ZozezEngine::TouchPhase::Ended && under == pressed)
                Deliver(under, InputEventKind::kReleased, position);
            // A lifted finger is over nothing any more.
            Deliver(under, InputEventKind::kExited, position);
        }
    }
    ForgetFinger(finger);
}
} // namespace

void InputLock::Ctor()
{
    Singleton<InputLock>::Ctor();
    mode = 1;
}

void InputLock::Acquire(System::Object* owner)
{
    // Holds nest. An owner that acquires twice is counted and listed twice and has to release
    // twice.
    ++holdCount;
    holder = owner;
    Owners()->Add(owner);
}

void InputLock::Release(System::Object* owner)
{
    if (holdCount > 0)
        --holdCount;
    holder = nullptr;
    auto* list = Owners();
    // Searches from the newest entry and removes just one, so an owner's earlier hold stays. If a
    // dialog opened over another closes, the lower one becomes the newest holder again.
    for (int32_t i = list->get_Count() - 1; i >= 0; --i)
    {
        if (list->get_Item(i) == owner)
        {
            list->RemoveAt(i);
            break;
        }
    }
    // The count decides whether the lock is held. Entries still listed at zero are dropped, or one
    // could later pass for the newest holder.
    if (holdCount == 0)
        list->Clear();
}

InputReceiver* InputLock::ReceiverAt(ZozezEngine::Vector3 screenPoint)
{
    ZozezEngine::GameObject* widget = WidgetAt(screenPoint);
    if (widget == nullptr)
        return nullptr;
    // The collider hit may sit on a child without a receiver, so the nearest one at or above it is
    // taken.
    InputReceiver* receiver = widget->GetComponentInParent<InputReceiver>();
    return ZozezEngine::IsAlive(receiver) ? receiver : nullptr;
}

// Sends to the outermost receiver first and to the given one last. For an item in a tray on a
// screen, each with a receiver, the order is screen, tray, item.
void InputLock::DeliverUpwards(InputReceiver* receiver, int32_t kind, ZozezEngine::Vector3 position)
{
    if (receiver == nullptr)
        Managed::RaiseNullReference();
    // Every receiver above, also past objects that have none (a tray's items sit under a
    // plain content object).
    for (ZozezEngine::Transform* t = receiver->get_transform()->get_parent(); ZozezEngine::IsAlive(t);
         t = t->get_parent())
    {
        InputReceiver* above = t->get_gameObject()->GetComponent<InputReceiver>();
        if (ZozezEngine::IsAlive(above))
        {
            DeliverUpwards(above, kind, position);
            // The recursive call has already covered everything higher up; going on with the loop
            // would deliver the event to those receivers again.
            break;
        }
    }
    SendGuarded(receiver, kind, position);
}

void InputLock::SetSceneChangeTest(SceneChangeTest test)
{
    s_SceneChangeTest = test;
}

bool InputLock::IsChangingScenes()
{
    return s_SceneChangeTest != nullptr && s_SceneChangeTest();
}

void InputLock::DispatchInput()
{
    EnsureTracks();
    const bool changing = IsChangingScenes();
    // Runs only in the frame the change begins. Later frames need no second cancel, because
    // sceneChangeHold turns new presses away.
    if (changing && !sceneChangeHold)
        CancelTouches();
    sceneChangeHold = changing;
    // Stays -1 in a frame without a usable first touch, which makes NotifyDrag do nothing.
    primaryFinger = -1;
    if (!DeviceCheck::IsDevice())
    {
        // Without a touch device the left mouse button plays finger 0.
        primaryFinger = 0;
        ZozezEngine::Vector3 mouse = ZozezEngine::Input::get_mousePosition();
        mouse.z = 0.0F;
        const bool moved = mouse.x != lastMousePosition.x || mouse.y != lastMousePosition.y;
        if (ZozezEngine::Input::GetMouseButtonDown(0))
            DispatchFinger(0, ZozezEngine::TouchPhase::Began, mouse, false);
        else if (ZozezEngine::Input::GetMouseButtonUp(0))
            DispatchFinger(0, ZozezEngine::TouchPhase::Ended, mouse, moved);
        else if (ZozezEngine::Input::GetMouseButton(0))
            DispatchFinger(0, moved ? ZozezEngine::TouchPhase::Moved : ZozezEngine::TouchPhase::Stationary, mouse,
                           moved);
        return;
    }
    const int32_t count = ZozezEngine::Input::get_touchCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const ZozezEngine::Touch touch = ZozezEngine::Input::GetTouch(i);
        const int32_t finger = touch.get_fingerId();
        // Finger ids index the tracking arrays, so an id outside them is skipped entirely.
        if (finger < 0 || finger >= kTrackedFingers)
            continue;
        if (i == 0)
            primaryFinger = finger;
        const ZozezEngine::Vector2 p = touch.get_position();
        const ZozezEngine::TouchPhase phase = touch.get_phase();
        DispatchFinger(finger, phase, ZozezEngine::Vector3(p.x, p.y, 0.0F), phase == ZozezEngine::TouchPhase::Moved);
    }
}

void InputLock::CancelTouches()
{
    EnsureTracks();
    for (int32_t finger = 0; finger < kTrackedFingers; ++finger)
    {
        if ((*touchTracks)[finger] == kTrackFree)
            continue;
        InputReceiver* over = (*overReceivers)[finger];
        // Read before the slot is overwritten: only a followed finger is still owed an Exited. The
        // slot is cleared before the delivery, so a receiver that calls back in finds the finger
        // already ignored.
        const bool following = (*touchTracks)[finger] == kTrackFollowing;
        (*touchTracks)[finger] = kTrackIgnored;
        (*pressedReceivers)[finger] = nullptr;
        (*overReceivers)[finger] = nullptr;
        if (following)
            Deliver(over, InputEventKind::kExited, primary.position);
    }
}

void InputLock::NotifyDrag()
{
    EnsureTracks();
    // Only a followed finger can become a drag, so a second call during the same drag has no
    // effect.
    if (primaryFinger < 0 || (*touchTracks)[primaryFinger] != kTrackFollowing)
        return;
    (*touchTracks)[primaryFinger] = kTrackDragging;
    // Only the hovered receiver is forgotten. The pressed one stays stored and goes on getting
    // Dragged, but with the track changed the lift no longer counts as a click.
    InputReceiver* over = (*overReceivers)[primaryFinger];
    (*overReceivers)[primaryFinger] = nullptr;
    Deliver(over, InputEventKind::kExited, primary.position);
}

void InputLock::ToggleFullScreen()
{
    if (ZozezEngine::Screen::get_fullScreen())
    {
        // Both sizes are 0 if full screen was not entered through this method; then only the mode
        // is switched.
        if (windowedWidth > 0 && windowedHeight > 0)
            ZozezEngine::Screen::SetResolution(windowedWidth, windowedHeight, false);
        else
            ZozezEngine::Screen::set_fullScreen(false);
        return;
    }
    // The window size has to be read before the switch, as it is what the next toggle restores.
    windowedWidth = ZozezEngine::Screen::get_width();
    windowedHeight = ZozezEngine::Screen::get_height();
    ZozezEngine::Screen::set_fullScreen(true);
}

ZozezEngine::GameObject* InputLock::WidgetAt(ZozezEngine::Vector3 screenPoint)
{
    ZozezEngine::Camera* camera = CameraUtil::FindTaggedCamera();
    // Without a camera nothing counts as a widget, so presses find no receiver.
    if (!ZozezEngine::IsAlive(camera))
        return nullptr;
    const int32_t layer = ZozezEngine::LayerMask::NameToLayer(Managed::LiteralString(GameTags::kInterfaceLayer));
    ZozezEngine::RaycastHit hit{};
    // The shift makes a mask of the interface layer alone: layer 5 would give 32. Colliders on
    // other layers neither answer nor block the ray, which has no length limit.
    if (!ZozezEngine::Physics::Raycast(camera->ScreenPointToRay(screenPoint), hit, INFINITY, 1 << layer))
        return nullptr;
    return hit.get_collider()->get_gameObject();
}

InputRecord InputLock::ReadPointer(int32_t index)
{
    InputRecord record{};
    // With no touch at this index a device falls through to the mouse below, which serves index 0
    // only; other indexes get an empty record.
    if (DeviceCheck::IsDevice() && index < ZozezEngine::Input::get_touchCount())
    {
        const ZozezEngine::Touch touch = ZozezEngine::Input::GetTouch(index);
        const ZozezEngine::TouchPhase phase = touch.get_phase();
        record.down = phase == ZozezEngine::TouchPhase::Began;
        // The frame of the press has both down and held set; released is set for a lifted and for
        // a cancelled touch alike.
        record.held = IsFingerDown(phase);
        record.released = !record.held;
        const ZozezEngine::Vector2 position = touch.get_position();
        record.position = ZozezEngine::Vector3(position.x, position.y, 0.0F);
        record.delta = touch.get_deltaPosition();
        record.widget = WidgetAt(record.position);
        record.overWidget = record.widget != nullptr;
        const int32_t finger = touch.get_fingerId();
        if (finger >= 0 && finger < kTrackedFingers)
        {
            // Written only at the press, then read back every time. A finger pressed on empty
            // space and slid onto a button has overWidget true but beganOnWidget false.
            if (record.down)
                (*BeganFlags())[finger] = record.overWidget;
            record.beganOnWidget = (*BeganFlags())[finger];
        }
        return record;
    }
    if (index != 0)
        return record;
    record.down = ZozezEngine::Input::GetMouseButtonDown(0);
    record.held = ZozezEngine::Input::GetMouseButton(0);
    record.released = ZozezEngine::Input::GetMouseButtonUp(0);
    record.position = ZozezEngine::Input::get_mousePosition();
    record.position.z = 0.0F;
    record.widget = WidgetAt(record.position);
    record.overWidget = record.widget != nullptr;
    if (record.down)
        (*BeganFlags())[0] = record.overWidget;
    record.beganOnWidget = (*BeganFlags())[0];
    return record;
}

void InputLock::SettlePrimary()
{
    const int32_t frame = ZozezEngine::Time::get_frameCount();
    // Settles once a frame, so every caller sees the same record and a release is not compared
    // with itself as a double tap. Frame plus one is stored so that 0 never stands for a settled
    // frame: frame 0 stores 1.
    if (primaryFrame == frame + 1)
        return;
    primaryFrame = frame + 1;
    InputRecord record = ReadPointer(0);
    if (!DeviceCheck::IsDevice() || ZozezEngine::Input::get_touchCount() == 0)
    {
        const ZozezEngine::Vector3 mouse = ZozezEngine::Input::get_mousePosition();
        // Movement since the last settled frame. While a device has touches, the touch's own delta
        // from ReadPointer is kept instead.
        record.delta = ZozezEngine::Vector2(mouse.x - lastMousePosition.x, mouse.y - lastMousePosition.y);
        lastMousePosition = mouse;
    }
    if (record.released)
    {
        const float now = ZozezEngine::Time::get_realtimeSinceStartup();
        const float dx = record.position.x - releasePosition.x;
        const float dy = record.position.y - releasePosition.y;
        // Each release is compared with the one before it, in time and in straight-line distance:
        // 3 pixels across and 4 up count as 5. Three quick taps on one spot therefore report a
        // double tap on the second and on the third.
        record.doubleTap =
            hasRelease && now - releaseTime <= kDoubleTapSeconds && std::sqrt(dx * dx + dy * dy) <= kDoubleTapPixels;
        hasRelease = true;
        releaseTime = now;
        releasePosition = ZozezEngine::Vector2(record.position.x, record.position.y);
    }
    primary = record;
}

InputRecord InputLock::GetInput()
{
    // Settled even while the lock is held, so the mouse position and last release stay current;
    // otherwise the first record after the lock could carry one large jump as its delta.
    SettlePrimary();
    return holdCount > 0 || IsChangingScenes() ? InputRecord{} : primary;
}

InputRecord InputLock::GetInputAt(int32_t index)
{
    // Reads the pointer afresh on each call, so these records carry no double tap, and a mouse
    // record has no delta.
    if (holdCount > 0 || index < 0 || IsChangingScenes())
        return InputRecord{};
    return ReadPointer(index);
}

int32_t InputLock::GetInputCount()
{
    // Counts touches that are just ending too, and always 1 for the mouse. With two touches, one
    // of them lifting, this gives 2 and GetPointerCount gives 1.
    return DeviceCheck::IsDevice() ? ZozezEngine::Input::get_touchCount() : 1;
}

// Counts only pointers that are down. The lock and scene changes do not affect it.
int32_t InputLock::GetPointerCount()
{
    if (!DeviceCheck::IsDevice())
        return ZozezEngine::Input::GetMouseButton(0) ? 1 : 0;
    int32_t count = 0;
    const int32_t touches = ZozezEngine::Input::get_touchCount();
    for (int32_t i = 0; i < touches; ++i)
    {
        if (IsFingerDown(ZozezEngine::Input::GetTouch(i).get_phase()))
            ++count;
    }
    return count;
}
