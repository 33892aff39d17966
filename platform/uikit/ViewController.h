#pragma once
// Manages one root view and answers the orientation questions of its window.
// Does not own its view. Main thread only.

#include "platform/uikit/Host.h"

#include <cstdint>

namespace UIKit
{

class View;
class Window;

class ViewController
{
public:
    ViewController() = default;
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    View* GetView() const { return m_View; }
    void SetView(View* view);
    // The window whose root controller this is, or null.
    Window* GetWindow() const { return m_Window; }

    // Interface orientation masks (1 << orientation) the controller allows.
    virtual uint32_t SupportedInterfaceOrientations() const { return kOrientationMaskAll; }
    virtual bool ShouldAutorotate() const { return true; }
    virtual bool PrefersStatusBarHidden() const { return false; }
    virtual int PreferredStatusBarStyle() const { return 0; }
    // The window's orientation, or the application's status-bar orientation outside a window.
    int GetInterfaceOrientation() const;

    virtual void WillRotateToInterfaceOrientation(int orientation, double duration) { (void)orientation; (void)duration; }
    virtual void DidRotateFromInterfaceOrientation(int from) { (void)from; }
    virtual void ViewWillAppear(bool animated) { (void)animated; }
    virtual void ViewDidAppear(bool animated) { (void)animated; }
    virtual void ViewWillDisappear(bool animated) { (void)animated; }
    virtual void ViewDidDisappear(bool animated) { (void)animated; }

    // Every window rotates to the device orientation when its controller now allows it.
    static void AttemptRotationToDeviceOrientation();

private:
    friend class Window;
    View* m_View = nullptr;
    Window* m_Window = nullptr;
};

} // namespace UIKit
