#pragma once
// Manages one root view and answers the orientation questions of its window. A
// controller may present another over itself: the presented one's view covers the
// presenter's view until it is dismissed. Owns neither its view nor the controller it
// presents. Main thread only.

#include "platform/uikit/Host.h"

#include <cstdint>
#include <functional>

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
    // The view reaches under the status bar to the top of the screen; off until set.
    bool WantsFullScreenLayout() const { return m_WantsFullScreenLayout; }
    void SetWantsFullScreenLayout(bool wants) { m_WantsFullScreenLayout = wants; }

    // Interface orientation masks (1 << orientation) the controller allows.
    virtual uint32_t SupportedInterfaceOrientations() const { return kOrientationMaskAll; }
    virtual bool ShouldAutorotate() const { return true; }
    // Asked when the controller comes on top of a window's presentations or is left there by
    // a dismissal: the application's status bar takes the answer.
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

    // The controller shown over this one, and the one this is shown over; null when none.
    ViewController* GetPresentedViewController() const { return m_Presented; }
    ViewController* GetPresentingViewController() const { return m_Presenting; }
    // Shows the controller's view over this one's, sized to it. Ignored while this one
    // already presents another, for a controller that is shown somewhere else, and without
    // views. The completion runs once the controller is shown. This layer does not
    // animate, so animated only reaches the appearance calls.
    void PresentViewController(ViewController* controller, bool animated, const std::function<void()>& completion = {});
    // Sent to a presenter it dismisses what it presents (and whatever that presents in
    // turn); sent to a presented controller its presenter dismisses it. Nothing shown:
    // nothing happens and the completion does not run.
    void DismissViewController(bool animated, const std::function<void()>& completion = {});

private:
    friend class Window;
    View* m_View = nullptr;
    Window* m_Window = nullptr;
    ViewController* m_Presented = nullptr;
    ViewController* m_Presenting = nullptr;
    bool m_WantsFullScreenLayout = false;
};

} // namespace UIKit
