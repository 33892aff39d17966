#pragma once
// The render plug-in delegate: one object the application holds and tells about the main
// display surface, its re-creation, orientation changes and every presented frame; and
// the array delegate that fans each message out to a list of render delegates. Main
// thread.

#include "Classes/PluginBase/LifeCycleListener.h"

#include <cstdint>
#include <memory>
#include <vector>

struct ZozezDisplaySurfaceBase;
struct RenderingSurfaceParams;

enum class RenderMethod : int
{
    kMainDisplayInited,
    kOnBeforeMainDisplaySurfaceRecreate,
    kOnAfterMainDisplaySurfaceRecreate,
    kOnOrientationChange,
    kOnFrameResolved,
    // Sent by the array delegate only, to elements that implement them.
    kOnDidBecomeActive,
    kOnWillResignActive,
    kOnDidReceiveMemoryWarning,
    kOnWillTerminate,
};

class RenderPluginDelegate : public LifeCycleListener
{
public:
    // Keeps the surface (valid for the main display's life) and from now on listens to
    // the application's life-cycle notifications.
    virtual void MainDisplayInited(ZozezDisplaySurfaceBase* surface);
    virtual void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) { (void)params; }
    virtual void OnAfterMainDisplaySurfaceRecreate() {}
    virtual void OnOrientationChange(int orientation) { (void)orientation; }
    virtual void OnFrameResolved() {}
    virtual void OnDidBecomeActive() {}
    virtual void OnWillResignActive() {}
    virtual void OnDidReceiveMemoryWarning() {}
    virtual void OnWillTerminate() {}

    // The render messages this object implements: all but the four array-only ones.
    virtual bool RespondsToRender(RenderMethod method) const { return method < RenderMethod::kOnDidBecomeActive; }
    bool RespondsTo(ListenerMethod) const override { return false; }

    ZozezDisplaySurfaceBase* mainDisplaySurface = nullptr;
};

class RenderPluginArrayDelegate : public RenderPluginDelegate
{
public:
    // Elements that are not render delegates stop the fan-out with an assertion failure.
    std::vector<std::shared_ptr<LifeCycleListener>> delegateArray;

    void MainDisplayInited(ZozezDisplaySurfaceBase* surface) override;
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override;
    void OnAfterMainDisplaySurfaceRecreate() override;
    void OnOrientationChange(int orientation) override;
    void OnFrameResolved() override;
    void OnDidBecomeActive() override;
    void OnWillResignActive() override;
    void OnDidReceiveMemoryWarning() override;
    void OnWillTerminate() override;
    bool RespondsToRender(RenderMethod) const override { return true; }

private:
    template <class Send>
    void CallOnArray(RenderMethod method, Send send);
};

// The application's render delegate (null: none), attached by the controller's hook.
void SetAppRenderDelegate(std::shared_ptr<RenderPluginDelegate> delegate);
RenderPluginDelegate* GetAppRenderDelegate();
// Sends a message to the application's delegate when it implements it: the ones without
// argument, and the ones with their one argument in the object slot (the surface, the
// surface parameters, or the orientation number). A message of the other kind is ignored.
void SendToRenderDelegate(RenderMethod method);
void SendToRenderDelegateWithObject(RenderMethod method, intptr_t object);
// Each sends its message to the application's delegate when it implements it.
void SendMainDisplayInited(ZozezDisplaySurfaceBase* surface);
void SendBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params);
void SendAfterMainDisplaySurfaceRecreate();
void SendOrientationChange(int orientation);
void SendFrameResolved();
