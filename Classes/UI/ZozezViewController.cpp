/*
 * Decides which interface orientations the root view controllers allow and passes rotation and
 * appearance events on. Engine orientations 1 to 4, auto-rotation bits and interface masks are
 * three different numberings, and the free functions translate between them. The default
 * controller works out its mask from the engine's current state at each question, while the fixed
 * ones answer from a stored orientation. Around a rotation the base class notifies the game view
 * and the keyboard in a before and after pair.
 */
#include "Classes/UI/ZozezViewController.h"

#include "Classes/AppInformation.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/ZozezAppController.h"
#include "Runtime/BaseClasses/PlayerSettings.h"
#include "Runtime/Player/PlayerEntryPoints.h"
#include "Runtime/Player/ScreenManagerLinux.h"
#include "platform/uikit/NotificationCenter.h"
#include "platform/uikit/View.h"

// Orientation 3 gives 1 << 3 = 8; anything outside 1 to 4 gives an empty mask.
uint32_t OrientationMaskForEngineOrientation(int orientation)
{
    return orientation >= 1 && orientation <= 4 ? 1u << orientation : 0u;
}

uint32_t SupportedOrientationsForRequest(int requestedOrientation, int allowedAutorotationBits)
{
    if (requestedOrientation == kAutoRotation)
    {
        uint32_t mask = 0;
        // Auto-rotation bits start at 1 for orientation 1, so they sit one place lower than the
        // interface mask. Allowed bits 5 (1 and 4) stand for orientations 1 and 3 and give 2 | 8 =
        // 10.
        for (int orientation = 1; orientation <= 4; ++orientation)
            if ((allowedAutorotationBits & (1 << (orientation - 1))) != 0)
                mask |= OrientationMaskForEngineOrientation(orientation);
        return mask;
    }
    if (requestedOrientation >= 1 && requestedOrientation <= 4)
        return OrientationMaskForEngineOrientation(requestedOrientation);
    // An unknown request falls back to the mask of orientation 1.
    return 2;
}

bool ShouldAutorotateToInterfaceOrientation(int requestedOrientation, int allowedAutorotationBits,
                                            int interfaceOrientation)
{
    // Filled in by the conversion below, which yields the engine orientation and its auto-rotation
    // bit together.
    int32_t bit = 0;
    const int32_t asked = ConvertToEngineOrientation(interfaceOrientation, &bit);
    if (requestedOrientation == kAutoRotation)
        return (allowedAutorotationBits & bit) != 0;
    return asked == requestedOrientation;
}

// The caller owns the new controller and must check for null before using it.
ZozezFixedOrientationViewController* CreateFixedOrientationViewController(int orientation)
{
    switch (orientation)
    {
    case 1:
        return new ZozezPortraitOnlyViewController();
    case 2:
        return new ZozezPortraitUpsideDownOnlyViewController();
    case 3:
        return new ZozezLandscapeLeftOnlyViewController();
    case 4:
        return new ZozezLandscapeRightOnlyViewController();
    default:
        return nullptr;
    }
}

bool ZozezViewControllerBase::PrefersStatusBarHidden() const
{
    return GetStatusBarAnswers().hidden;
}

int ZozezViewControllerBase::PreferredStatusBarStyle() const
{
    return GetStatusBarAnswers().style;
}

void PostMainViewNotification(const char* name)
{
    UIKit::NotificationCenter::Default().Post(name, AppRootViewController());
}

void ZozezViewControllerBase::WillRotateToInterfaceOrientation(int orientation, double duration)
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    // Missing player settings count as no system auto-rotation, so the turn is then not animated.
    // DidRotateFromInterfaceOrientation switches animations back on.
    UIKit::View::SetAnimationsEnabled(settings != nullptr && settings->useOSAutorotation);
    if (m_ZozezView != nullptr)
        m_ZozezView->WillRotateTo(ConvertToEngineOrientation(orientation, nullptr));
    KeyboardDelegate::StartReorientation();
    UIKit::ViewController::WillRotateToInterfaceOrientation(orientation, duration);
}

void ZozezViewControllerBase::DidRotateFromInterfaceOrientation(int from)
{
    // Layout comes before DidRotate, so the game view hears of the end of the turn when its new
    // bounds are in place.
    if (GetView() != nullptr)
        GetView()->LayoutSubviews();
    if (m_ZozezView != nullptr)
        m_ZozezView->DidRotate();
    UIKit::View::SetAnimationsEnabled(true);
    KeyboardDelegate::FinishReorientation();
    UIKit::ViewController::DidRotateFromInterfaceOrientation(from);
}

// As in the three functions below, the base class handles the event before observers are notified.
void ZozezViewControllerBase::ViewWillAppear(bool animated)
{
    UIKit::ViewController::ViewWillAppear(animated);
    PostMainViewNotification(kZozezMainViewWillAppear);
}

void ZozezViewControllerBase::ViewDidAppear(bool animated)
{
    UIKit::ViewController::ViewDidAppear(animated);
    PostMainViewNotification(kZozezMainViewDidAppear);
}

void ZozezViewControllerBase::ViewWillDisappear(bool animated)
{
    UIKit::ViewController::ViewWillDisappear(animated);
    PostMainViewNotification(kZozezMainViewWillDisappear);
}

void ZozezViewControllerBase::ViewDidDisappear(bool animated)
{
    UIKit::ViewController::ViewDidDisappear(animated);
    PostMainViewNotification(kZozezMainViewDidDisappear);
}

uint32_t ZozezDefaultViewController::SupportedInterfaceOrientations() const
{
    int allowed = 0;
    // Runs through the bits 1, 2, 4 and 8. Since they are asked for anew each time, a change in
    // the allowed set needs no new controller.
    for (int bit = 1; bit <= 8; bit <<= 1)
        if (IsAutorotationAllowed(bit))
            allowed |= bit;
    return SupportedOrientationsForRequest(GetRequestedOrientation(), allowed);
}
