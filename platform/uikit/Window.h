#pragma once
// The root of a view hierarchy on a screen, backed by a native window on the
// windowed host. Holds the root view controller and the interface orientation.
// Create after the application; main thread only.

#include "platform/uikit/Host.h"
#include "platform/uikit/View.h"

namespace UIKit
{

class Screen;
class ViewController;

// Window levels: application windows are normal; an alert's or the status bar's window
// asks for a higher one.
constexpr float kWindowLevelNormal = 0.0F;
constexpr float kWindowLevelStatusBar = 1000.0F;
constexpr float kWindowLevelAlert = 2000.0F;

class Window : public View
{
public:
    // A hidden window on the main screen; an empty frame means the screen's bounds.
    explicit Window(Rect frame = {});
    ~Window() override;

    Window* GetWindow() const override { return const_cast<Window*>(this); }
    void SetHidden(bool hidden) override;
    void MakeKeyAndVisible();
    bool IsKeyWindow() const;
    Screen* GetScreen() const { return m_Screen; }
    void SetScreen(Screen* screen) { m_Screen = screen; }

    // Installs the controller's view as the window's content, sized to the window, and
    // rotates when the current orientation is no longer allowed.
    void SetRootViewController(ViewController* controller);
    ViewController* GetRootViewController() const { return m_RootController; }

    float GetWindowLevel() const { return m_WindowLevel; }
    void SetWindowLevel(float level) { m_WindowLevel = level; }

    int GetInterfaceOrientation() const { return m_Orientation; }
    // Rotates to the device orientation when allowed, else keeps a still-allowed
    // orientation, else takes the first allowed one.
    void UpdateOrientation();

    NativeWindowHandle GetNativeHandle() const;

    // Host-side: the native window was resized by the user (size in points).
    void HostResized(Size size);

private:
    friend class ViewController;
    void RotateTo(int orientation);
    uint32_t AllowedOrientations() const;

    Screen* m_Screen = nullptr;
    ViewController* m_RootController = nullptr;
    int m_Orientation = kOrientationPortrait;
    bool m_Shown = false;
    float m_WindowLevel = kWindowLevelNormal;
};

} // namespace UIKit
