#include "Classes/PluginBase/RenderPluginDelegate.h"

#include "Runtime/Logging/LogAssert.h"

namespace
{
std::shared_ptr<RenderPluginDelegate> s_AppDelegate;

constexpr const char* kOnlyRenderDelegates = "only render delegates can be added to RenderPluginArrayDelegate";
} // namespace

void RenderPluginDelegate::MainDisplayInited(ZozezDisplaySurfaceBase* surface)
{
    mainDisplaySurface = surface;
    RegisterLifeCycleListener(this);
}

template <class Send>
void RenderPluginArrayDelegate::CallOnArray(RenderMethod method, Send send)
{
    const std::vector<std::shared_ptr<LifeCycleListener>> elements = delegateArray;
    for (const std::shared_ptr<LifeCycleListener>& element : elements)
    {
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
    if (s_AppDelegate)
        UIKit::NotificationCenter::Default().RemoveObserversOf(s_AppDelegate.get());
    s_AppDelegate = std::move(delegate);
}

RenderPluginDelegate* GetAppRenderDelegate()
{
    return s_AppDelegate.get();
}

void SendMainDisplayInited(ZozezDisplaySurfaceBase* surface)
{
    if (s_AppDelegate && s_AppDelegate->RespondsToRender(RenderMethod::kMainDisplayInited))
        s_AppDelegate->MainDisplayInited(surface);
}

void SendBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    if (s_AppDelegate && s_AppDelegate->RespondsToRender(RenderMethod::kOnBeforeMainDisplaySurfaceRecreate))
        s_AppDelegate->OnBeforeMainDisplaySurfaceRecreate(params);
}

void SendAfterMainDisplaySurfaceRecreate()
{
    if (s_AppDelegate && s_AppDelegate->RespondsToRender(RenderMethod::kOnAfterMainDisplaySurfaceRecreate))
        s_AppDelegate->OnAfterMainDisplaySurfaceRecreate();
}

void SendOrientationChange(int orientation)
{
    if (s_AppDelegate && s_AppDelegate->RespondsToRender(RenderMethod::kOnOrientationChange))
        s_AppDelegate->OnOrientationChange(orientation);
}

void SendFrameResolved()
{
    if (s_AppDelegate && s_AppDelegate->RespondsToRender(RenderMethod::kOnFrameResolved))
        s_AppDelegate->OnFrameResolved();
}
