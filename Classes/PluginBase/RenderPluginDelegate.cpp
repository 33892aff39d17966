/*
 * Holds the application's one render delegate and routes render messages to it. The Send functions
 * end in one of two dispatchers, split by whether the message carries an argument, and both ask
 * RespondsToRender before they call. When the array delegate is the one held, its overrides pass
 * the message on through CallOnArray, which asks the elements in turn. MainDisplayInited also
 * subscribes a delegate to the life-cycle notifications, and SetAppRenderDelegate ends the
 * subscriptions of the one it replaces.
 */
#include "Classes/PluginBase/RenderPluginDelegate.h"

#include "foundation/Logging/LogAssert.h"

namespace
{
std::shared_ptr<RenderPluginDelegate> s_AppDelegate;

constexpr const char* kOnlyRenderDelegates = "only render delegates can be added to RenderPluginArrayDelegate";
} // namespace

// An override must call this one, or its object gets neither the surface nor the subscriptions.
// RespondsTo answers false in the base class, so a subclass overrides it too if it wants any
// notification.
void RenderPluginDelegate::MainDisplayInited(ZozezDisplaySurfaceBase* surface)
{
    mainDisplaySurface = surface;
    RegisterLifeCycleListener(this);
}

template <class Send>
void RenderPluginArrayDelegate::CallOnArray(RenderMethod method, Send send)
{
    // Iterates over a copy, so a callee may change delegateArray while the elements being visited
    // stay alive; the change counts from the next message on.
    const std::vector<std::shared_ptr<LifeCycleListener>> elements = delegateArray;
    for (const std::shared_ptr<LifeCycleListener>& element : elements)
    {
        // A null element fails this cast too. With elements render, other, render, the first gets
        // the message and the third does not.
        auto* render = dynamic_cast<RenderPluginDelegate*>(element.get());
        if (render == nullptr)
        {
            ZZ_LOG_ERROR("Classes/PluginBase/RenderPluginDelegate: %s", kOnlyRenderDelegates);
            return;
        }
        if (render->RespondsToRender(method))
            send(*render);
    }
}

void RenderPluginArrayDelegate::MainDisplayInited(ZozezDisplaySurfaceBase* surface)
{
    // The array keeps the surface and subscribes itself first; its elements then run the same
    // method for themselves.
    RenderPluginDelegate::MainDisplayInited(surface);
    CallOnArray(RenderMethod::kMainDisplayInited, [surface](RenderPluginDelegate& d) { d.MainDisplayInited(surface); });
}

void RenderPluginArrayDelegate::OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    CallOnArray(RenderMethod::kOnBeforeMainDisplaySurfaceRecreate,
                [params](RenderPluginDelegate& d) { d.OnBeforeMainDisplaySurfaceRecreate(params); });
}

void RenderPluginArrayDelegate::OnAfterMainDisplaySurfaceRecreate()
{
    CallOnArray(RenderMethod::kOnAfterMainDisplaySurfaceRecreate,
                [](RenderPluginDelegate& d) { d.OnAfterMainDisplaySurfaceRecreate(); });
}

void RenderPluginArrayDelegate::OnOrientationChange(int orientation)
{
    CallOnArray(RenderMethod::kOnOrientationChange,
                [orientation](RenderPluginDelegate& d) { d.OnOrientationChange(orientation); });
}

void RenderPluginArrayDelegate::OnFrameResolved()
{
    CallOnArray(RenderMethod::kOnFrameResolved, [](RenderPluginDelegate& d) { d.OnFrameResolved(); });
}

// This message and the three below reach just the elements that override RespondsToRender, as the
// base class answers false from kOnDidBecomeActive on.
void RenderPluginArrayDelegate::OnDidBecomeActive()
{
    CallOnArray(RenderMethod::kOnDidBecomeActive, [](RenderPluginDelegate& d) { d.OnDidBecomeActive(); });
}

void RenderPluginArrayDelegate::OnWillResignActive()
{
    CallOnArray(RenderMethod::kOnWillResignActive, [](RenderPluginDelegate& d) { d.OnWillResignActive(); });
}

void RenderPluginArrayDelegate::OnDidReceiveMemoryWarning()
{
    CallOnArray(RenderMethod::kOnDidReceiveMemoryWarning,
                [](RenderPluginDelegate& d) { d.OnDidReceiveMemoryWarning(); });
}

void RenderPluginArrayDelegate::OnWillTerminate()
{
    CallOnArray(RenderMethod::kOnWillTerminate, [](RenderPluginDelegate& d) { d.OnWillTerminate(); });
}

void SetAppRenderDelegate(std::shared_ptr<RenderPluginDelegate> delegate)
{
    // Must come before the assignment, which may destroy the old delegate while the notification
    // center still refers to it. Passing the delegate already held ends its subscriptions as well.
    if (s_AppDelegate)
        UIKit::NotificationCenter::Default().RemoveObserversOf(s_AppDelegate.get());
    s_AppDelegate = std::move(delegate);
}

// The pointer is borrowed: a later SetAppRenderDelegate may destroy the object behind it.
RenderPluginDelegate* GetAppRenderDelegate()
{
    return s_AppDelegate.get();
}

void SendToRenderDelegate(RenderMethod method)
{
    RenderPluginDelegate* delegate = s_AppDelegate.get();
    if (delegate == nullptr || !delegate->RespondsToRender(method))
        return;
    switch (method)
    {
    case RenderMethod::kOnAfterMainDisplaySurfaceRecreate:
        delegate->OnAfterMainDisplaySurfaceRecreate();
        break;
    case RenderMethod::kOnFrameResolved:
        delegate->OnFrameResolved();
        break;
    case RenderMethod::kOnDidBecomeActive:
        delegate->OnDidBecomeActive();
        break;
    case RenderMethod::kOnWillResignActive:
        delegate->OnWillResignActive();
        break;
    case RenderMethod::kOnDidReceiveMemoryWarning:
        delegate->OnDidReceiveMemoryWarning();
        break;
    case RenderMethod::kOnWillTerminate:
        delegate->OnWillTerminate();
        break;
    // Messages that carry an argument end here, unsent.
    default:
        break;
    }
}

void SendToRenderDelegateWithObject(RenderMethod method, intptr_t object)
{
    RenderPluginDelegate* delegate = s_AppDelegate.get();
    if (delegate == nullptr || !delegate->RespondsToRender(method))
        return;
    switch (method)
    {
    case RenderMethod::kMainDisplayInited:
        delegate->MainDisplayInited(reinterpret_cast<ZozezDisplaySurfaceBase*>(object));
        break;
    case RenderMethod::kOnBeforeMainDisplaySurfaceRecreate:
        delegate->OnBeforeMainDisplaySurfaceRecreate(reinterpret_cast<RenderingSurfaceParams*>(object));
        break;
    case RenderMethod::kOnOrientationChange:
        // The slot holds the number itself, not an address: orientation 3 travels as 3 and is
        // narrowed back to int.
        delegate->OnOrientationChange(static_cast<int>(object));
        break;
    default:
        break;
    }
}

void SendMainDisplayInited(ZozezDisplaySurfaceBase* surface)
{
    SendToRenderDelegateWithObject(RenderMethod::kMainDisplayInited, reinterpret_cast<intptr_t>(surface));
}

void SendBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    SendToRenderDelegateWithObject(RenderMethod::kOnBeforeMainDisplaySurfaceRecreate,
                                   reinterpret_cast<intptr_t>(params));
}

void SendAfterMainDisplaySurfaceRecreate()
{
    SendToRenderDelegate(RenderMethod::kOnAfterMainDisplaySurfaceRecreate);
}

void SendOrientationChange(int orientation)
{
    SendToRenderDelegateWithObject(RenderMethod::kOnOrientationChange, orientation);
}

void SendFrameResolved()
{
    SendToRenderDelegate(RenderMethod::kOnFrameResolved);
}
