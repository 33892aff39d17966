/*
 * Drives a modal screen around the cloud channel view by reacting to the states the view reports.
 * Open stores the placement and activates the object, OnEnable subscribes and requests the view,
 * and OnChannelState then moves the screen through open, ready and closed. The viewOpen field ties
 * these together: while it is set, Close does nothing, so the back key cannot dismiss the screen
 * under a running view.
 */
#include "game/screens/VideoChannelScreen.h"

#include "game/cloud/CloudServices.h"
#include "game/hud/GameTime.h"
#include "game/hud/InputLock.h"
#include "game/hud/SharedEvents.h"
#include "game/meshes/widgets/WidgetState.h"
#include "game/screens/PersistentScreen.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

using ZozezEngine::IsAlive;

namespace
{
// Builds a new delegate on each call. Removal in OnDisable still works because delegates compare
// by target and method, not by object identity.
CloudChannelLoadedEvent* ChannelHandler(VideoChannelScreen* screen)
{
    return static_cast<CloudChannelLoadedEvent*>(
        Managed::CreateDelegate(Managed::ClassOf<CloudChannelLoadedEvent>(), screen,
                                Managed::FindMethod(Managed::ClassOf<VideoChannelScreen>(), "OnChannelState", 1, 0)));
}

void SetShown(ZozezEngine::GameObject* object, bool shown)
{
    if (IsAlive(object))
        object->SetActive(shown);
}

// The widget's flag has the opposite sense: allowing the button stores false, forbidding it stores
// true.
void AllowButton(WidgetState* button, bool allowed)
{
    if (IsAlive(button))
        button->set_Flag(!allowed);
}
} // namespace

void VideoChannelScreen::Ctor()
{
    placement = Managed::NewString("");
}

void VideoChannelScreen::Open(bool resume, System::String* name)
{
    // Both values must be stored before the object is activated, since OnEnable passes the
    // placement on when it opens the view.
    resumeOnClose = resume;
    placement = name != nullptr ? name : Managed::NewString("");
    get_gameObject()->SetActive(true);
    PersistentScreen* persistent = PersistentScreen::get_Instance();
    if (IsAlive(persistent))
    {
        // Kept as 1 or 0 so that Close can hand the same number back to ForwardState.
        persistentState = persistent->get_PanelAllowed() ? 1 : 0;
        persistent->ForwardState(0);
    }
}

void VideoChannelScreen::Close()
{
    if (viewOpen)
        return;
    get_gameObject()->SetActive(false);
    PersistentScreen* persistent = PersistentScreen::get_Instance();
    if (IsAlive(persistent))
        persistent->ForwardState(persistentState);
    HudEvents::RaisePlain(closed);
    if (Bml::Channel* channel = CloudServices::get_VideoChannel())
        channel->CloseView();
}

void VideoChannelScreen::OnBackKey(int32_t key)
{
    if (key == 27 && !GameTime::get_IsPaused())
        Close();
}

void VideoChannelScreen::OnChannelState(int32_t state)
{
    switch (state)
    {
    case kViewOpen:
        GameTime::set_IsPaused(true);
        viewOpen = true;
        AllowButton(button, false);
        break;
    case kViewReady:
        SetShown(waitingObject, false);
        SetShown(readyObject, true);
        AllowButton(button, true);
        break;
    case kViewClosed:
        // Without resumeOnClose the game stays paused, and resuming is left to whoever opened the
        // screen.
        if (resumeOnClose)
            GameTime::set_IsPaused(false);
        // Must be cleared before the Close below, which returns at once while it is set.
        viewOpen = false;
        AllowButton(button, true);
        Close();
        break;
    default:
        break;
    }
}

void VideoChannelScreen::OnEnable()
{
    InputLock::Acquire(this);
    SharedEvents::Subscribe(this);
    SharedEvents::add_First(HudEvents::Make<IntCodeHandler>(this, "OnBackKey"));
    // Subscribed before the view is requested, so that a state reported during that request is not
    // missed. For the same reason viewOpen is reset first and not after.
    CloudServices::add_VideoChannelState(ChannelHandler(this));
    viewOpen = false;
    CloudServices::OpenVideoChannel(placement);
    SetShown(waitingObject, true);
    SetShown(readyObject, false);
}

void VideoChannelScreen::OnDisable()
{
    InputLock::Release(this);
    SharedEvents::Unsubscribe(this);
    SharedEvents::remove_First(HudEvents::Make<IntCodeHandler>(this, "OnBackKey"));
    CloudServices::remove_VideoChannelState(ChannelHandler(this));
}
