#pragma once
// The root view controllers of the player's window: the auto-rotating default one, whose
// allowed orientations follow the engine's requested orientation and auto-rotation set,
// and four that allow exactly one orientation each. All of them tell the game view about
// rotations and post the main view's appearance notifications. Main thread.

#include "Classes/PluginBase/LifeCycleListener.h"
#include "platform/uikit/ViewController.h"

#include <cstdint>

class AppGameView;

// Interface-orientation mask of an engine orientation 1...4 (2, 4, 8, 16).
uint32_t OrientationMaskForEngineOrientation(int orientation);
// What the default controller allows: requested orientation 5 gives the masks of the
// allowed auto-rotation bits, 1...4 that orientation's mask, anything else 2.
uint32_t SupportedOrientationsForRequest(int requestedOrientation, int allowedAutorotationBits);
// The rotation question of systems before 6.0 (never asked on this host, which answers as a
// newer one): with requested orientation 5 whether the asked interface orientation's
// auto-rotation bit is allowed, else whether the asked orientation is the requested one.
bool ShouldAutorotateToInterfaceOrientation(int requestedOrientation, int allowedAutorotationBits,
                                            int interfaceOrientation);

class ZozezViewControllerBase : public UIKit::ViewController
{
public:
    void AssignZozezView(AppGameView* view) { m_ZozezView = view; }
    AppGameView* GetZozezView() const { return m_ZozezView; }

    // The information dictionary's status-bar answers.
    bool PrefersStatusBarHidden() const override;
    int PreferredStatusBarStyle() const override;
    bool ShouldAutorotate() const override { return true; }

    void WillRotateToInterfaceOrientation(int orientation, double duration) override;
    void DidRotateFromInterfaceOrientation(int from) override;
    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewWillDisappear(bool animated) override;
    void ViewDidDisappear(bool animated) override;

private:
    AppGameView* m_ZozezView = nullptr;
};

class ZozezDefaultViewController : public ZozezViewControllerBase
{
public:
    uint32_t SupportedInterfaceOrientations() const override;
};

// A controller that allows one engine orientation (1...4).
class ZozezFixedOrientationViewController : public ZozezViewControllerBase
{
public:
    explicit ZozezFixedOrientationViewController(int orientation) : m_Orientation(orientation) {}
    uint32_t SupportedInterfaceOrientations() const override { return OrientationMaskForEngineOrientation(m_Orientation); }
    int GetFixedOrientation() const { return m_Orientation; }

private:
    int m_Orientation;
};

// The four controllers of one orientation each, by engine orientation 1 to 4.
class ZozezPortraitOnlyViewController : public ZozezFixedOrientationViewController
{
public:
    ZozezPortraitOnlyViewController() : ZozezFixedOrientationViewController(1) {}
};

class ZozezPortraitUpsideDownOnlyViewController : public ZozezFixedOrientationViewController
{
public:
    ZozezPortraitUpsideDownOnlyViewController() : ZozezFixedOrientationViewController(2) {}
};

class ZozezLandscapeLeftOnlyViewController : public ZozezFixedOrientationViewController
{
public:
    ZozezLandscapeLeftOnlyViewController() : ZozezFixedOrientationViewController(3) {}
};

class ZozezLandscapeRightOnlyViewController : public ZozezFixedOrientationViewController
{
public:
    ZozezLandscapeRightOnlyViewController() : ZozezFixedOrientationViewController(4) {}
};

// A new controller of the class that allows only that engine orientation; null outside 1 to 4.
ZozezFixedOrientationViewController* CreateFixedOrientationViewController(int orientation);

// Posts a main-view notification with the root view controller as the object.
void PostMainViewNotification(const char* name);
