/*
 * Picks a launch image from the allowed orientations and the screen size, shows it under its own
 * controller and turns it to stay upright. Create takes a snapshot of the device and derives the
 * settings from it; image names, the orientation mask and the rotation callbacks then work from
 * those copies. A splash that rotates changes its image before a turn, while a fixed one keeps its
 * image and is turned back afterwards. File-level pointers track the current splash, controller
 * and indicator, and the owning ones keep what the Show functions made until the matching Hide.
 */
#include "Classes/UI/SplashScreen.h"

#include "Classes/AppInformation.h"
#include "Classes/ZozezAppController.h"
#include "Runtime/Platform/PlatformFolders.h"
#include "Runtime/Player/ScreenManagerLinux.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// The raw pointers own nothing. The splash and controller constructors register themselves, and
// their destructors clear the pointer only if it is still theirs, so an old object dying late does
// not unregister its replacement.
SplashScreen* s_Splash = nullptr;
SplashScreenController* s_SplashController = nullptr;
std::unique_ptr<SplashScreenController> s_OwnedSplashController;
ActivityIndicator* s_Indicator = nullptr;
std::unique_ptr<ActivityIndicator> s_OwnedIndicator;

constexpr float kSplashPi = 3.14159265358979323846F;
constexpr uint32_t kSplashFlexibleSize = UIKit::kAutoresizingFlexibleWidth | UIKit::kAutoresizingFlexibleHeight;

bool SplashHasOrientation(const AppInformation& information, const char* name)
{
    const auto& list = information.supportedInterfaceOrientations;
    return std::find(list.begin(), list.end(), name) != list.end();
}

bool SplashEitherSide(UIKit::Size size, float side)
{
    // Testing both sides makes the match independent of how the screen is turned.
    return size.width == side || size.height == side;
}

bool SplashIsTablet(const SplashDevice& device)
{
    // A device that reports no idiom counts as a phone here, whatever isPhone says.
    return device.reportsIdiom && !device.isPhone;
}

SplashTransform SplashRotation(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // A quarter turn gives about (0, 1, -1, 0), which takes the row vector (1, 0) to (0, 1).
    return SplashTransform{c, s, -s, c};
}

// Rotation angle of an engine orientation; 0 for portrait and anything unknown.
float OrientationRotation(int orientation)
{
    switch (orientation)
    {
    case 2:
        return kSplashPi;
    case 3:
        return kSplashPi / 2.0F;
    case 4:
        return -kSplashPi / 2.0F;
    default:
        return 0.0F;
    }
}

// first then second, in the platform's row-vector order.
SplashTransform SplashConcat(const SplashTransform& t1, const SplashTransform& t2)
{
    return SplashTransform{t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d, t1.c * t2.a + t1.d * t2.c,
                           t1.c * t2.b + t1.d * t2.d};
}

SplashTransform SplashInvert(const SplashTransform& t)
{
    const float det = t.a * t.d - t.b * t.c;
    // A matrix without an inverse yields the identity, the default of SplashTransform. Pure
    // rotations have determinant 1 and do not get here.
    if (det == 0.0F)
        return SplashTransform{};
    return SplashTransform{t.d / det, -t.b / det, -t.c / det, t.a / det};
}

// The rotation from orientation c to orientation t: the inverse of c's rotation, then t's.
SplashTransform RelativeOrientationRotation(int current, int target)
{
    // With current 3 and target 1 this is a turn by minus a quarter, then by zero. Equal
    // orientations cancel out to the identity, up to rounding.
    return SplashConcat(SplashInvert(SplashRotation(OrientationRotation(current))),
                        SplashRotation(OrientationRotation(target)));
}

int SplashControllerOrientation(const UIKit::ViewController& controller)
{
    const int code = ConvertToEngineOrientation(controller.GetInterfaceOrientation(), nullptr);
    // Codes outside 1 to 4 fall back to 1, portrait, so callers can rely on a usable orientation.
    return code >= 1 && code <= 4 ? code : 1;
}
} // namespace

SplashDevice CurrentSplashDevice()
{
    SplashDevice device;
    if (UIKit::Screen* screen = UIKit::Screen::Main())
    {
        device.screenBounds = screen->GetBounds().size;
        device.screenScale = screen->GetScale();
    }
    // Without a main screen the size stays 0 by 0, which counts as a phone.
    device.isPhone = std::min(device.screenBounds.width, device.screenBounds.height) < 768.0F;
    device.atLeastIOS7 = IsSystemVersionAtLeast(7, 0);
    device.atLeastIOS8 = IsSystemVersionAtLeast(8, 0);
    return device;
}

SplashSettings ComputeSplashSettings(const AppInformation& information, const SplashDevice& device)
{
    SplashSettings s;
    s.allowsPortrait = SplashHasOrientation(information, "UIInterfaceOrientationPortrait");
    s.allowsUpsideDown = SplashHasOrientation(information, "UIInterfaceOrientationPortraitUpsideDown");
    s.allowsLandscapeRight = SplashHasOrientation(information, "UIInterfaceOrientationLandscapeRight");
    s.allowsLandscapeLeft = SplashHasOrientation(information, "UIInterfaceOrientationLandscapeLeft");
    // Phones with a 736 point side rotate their splash as tablets do; other phones keep it fixed.
    s.rotates = SplashIsTablet(device) || SplashEitherSide(device.screenBounds, 736.0F);
    s.usesLaunchScreen = device.atLeastIOS8 && information.launchStoryboardName == "LaunchScreen" &&
                         (device.isPhone || !device.reportsIdiom);
    s.landscapeLaunchScreen = s.usesLaunchScreen && !s.allowsPortrait && !s.allowsUpsideDown;
    // A fixed splash shows one orientation, and portrait wins when both kinds are allowed. A 320
    // by 568 phone allowing portrait and both landscapes ends with portrait alone.
    if (!s.rotates && (s.allowsPortrait || s.allowsUpsideDown))
        s.allowsLandscapeRight = s.allowsLandscapeLeft = false;
    // Of two landscapes only the right one stays, matching the fixed target 3 that the controller
    // uses for a landscape launch screen.
    if (s.usesLaunchScreen && s.allowsLandscapeRight)
        s.allowsLandscapeLeft = false;
    return s;
}

std::string LaunchImageFileName(const SplashSettings& s, const SplashDevice& device, int orientation)
{
    const bool portraitAllowed = s.allowsPortrait || s.allowsUpsideDown;
    const bool landscapeAllowed = s.allowsLandscapeLeft || s.allowsLandscapeRight;
    const char* orientationSuffix = "";
    if (s.rotates)
    {
        // The current orientation decides only if the application allows its kind. Orientation 3
        // in a portrait-only application still gets the portrait image. A fixed splash has no
        // orientation suffix.
        if ((orientation == 1 || orientation == 2) && portraitAllowed)
            orientationSuffix = "-Portrait";
        else if ((orientation == 3 || orientation == 4) && landscapeAllowed)
            orientationSuffix = "-Landscape";
        else
            orientationSuffix = portraitAllowed ? "-Portrait" : "-Landscape";
    }
    char name[128];
    if (SplashIsTablet(device))
    {
        const char* version = device.atLeastIOS7 ? "-700" : "";
        const char* scale = std::min(device.screenScale, 2.0F) > 1.0F ? "@2x" : "";
        // A tablet at scale 2 in allowed portrait, on system 7 or later, gives
        // "LaunchImage-700-Portrait@2x~ipad".
        std::snprintf(name, sizeof(name), "LaunchImage%s%s%s~ipad", version, orientationSuffix, scale);
    }
    else
    {
        const float capped = std::min(device.screenScale, 3.0F);
        const char* scale = capped <= 1.0F ? "" : (capped <= 2.0F ? "@2x" : "@3x");
        const char* version = device.atLeastIOS7 ? "-700" : "";
        const char* size = "";
        // The side lengths pick the size suffix. A 375 by 667 phone at scale 2 gives
        // "LaunchImage-800-667h@2x", and a 414 by 736 one at scale 3 in allowed landscape gives
        // "LaunchImage-800-Landscape-736h@3x". Other sizes get no size suffix.
        if (SplashEitherSide(device.screenBounds, 568.0F))
            size = "-568h";
        else if (SplashEitherSide(device.screenBounds, 667.0F))
        {
            version = "-800";
            size = "-667h";
            // This size stays at "@2x" even when the screen reports a scale of 3.
            if (device.screenScale > 2.0F)
                scale = "@2x";
        }
        else if (SplashEitherSide(device.screenBounds, 736.0F))
        {
            version = "-800";
            size = "-736h";
        }
        std::snprintf(name, sizeof(name), "LaunchImage%s%s%s%s", version, orientationSuffix, size, scale);
    }
    return std::string(name) + ".png";
}

SplashScreen::SplashScreen(UIKit::Rect frame, const SplashSettings& settings, const SplashDevice& device)
    : m_Settings(settings), m_Device(device)
{
    SetFrame(frame);
    s_Splash = this;
}

SplashScreen::~SplashScreen()
{
    FreeSubviews();
    if (s_Splash == this)
        s_Splash = nullptr;
}

SplashScreen* SplashScreen::Instance()
{
    return s_Splash;
}

void SplashScreen::UpdateOrientation(int orientation)
{
    // This host has no launch-screen interface files ("uses launch screen" never holds).
    if (m_Settings.usesLaunchScreen)
        return;
    const std::string path = GetBundlePath() + "/" + LaunchImageFileName(m_Settings, m_Device, orientation);
    // A missing image leaves the image view without one.
    std::shared_ptr<UIKit::Image> image = UIKit::Image::LoadPNG(path);
    // The image view is created and added once; later turns only exchange its image.
    if (m_ImageView)
    {
        UnloadImage();
        m_ImageView->SetImage(std::move(image));
    }
    else
    {
        m_ImageView = std::make_unique<UIKit::ImageView>(std::move(image));
        AddSubview(m_ImageView.get());
    }
    // Called directly so the image view has its frame at once, without waiting for a layout pass.
    LayoutSubviews();
}

void SplashScreen::LayoutSubviews()
{
    if (m_ImageView)
        m_ImageView->SetFrame(GetBounds());
}

void SplashScreen::UnloadImage()
{
    if (m_ImageView)
        m_ImageView->SetImage(nullptr);
}

void SplashScreen::FreeSubviews()
{
    if (m_ImageView)
    {
        // The view tree was given a plain pointer, so the image view must leave it before being
        // destroyed.
        m_ImageView->RemoveFromSuperview();
        UnloadImage();
        m_ImageView.reset();
    }
}

SplashScreenController::SplashScreenController()
{
    s_SplashController = this;
}

SplashScreenController::~SplashScreenController()
{
    if (m_Splash)
        m_Splash->RemoveFromSuperview();
    m_Splash.reset();
    if (s_SplashController == this)
        s_SplashController = nullptr;
}

SplashScreenController* SplashScreenController::Instance()
{
    return s_SplashController;
}

void SplashScreenController::Create(UIKit::Window* window)
{
    // The order matters: the settings are derived from the device, and the splash copies both when
    // it is built.
    m_Device = CurrentSplashDevice();
    m_Settings = ComputeSplashSettings(GetAppInformation(), m_Device);
    UIKit::Screen* screen = UIKit::Screen::Main();
    const UIKit::Rect bounds = screen != nullptr ? screen->GetBounds() : UIKit::Rect{};
    m_Splash = std::make_unique<SplashScreen>(bounds, m_Settings, m_Device);
    m_Splash->SetContentScaleFactor(screen != nullptr ? screen->GetScale() : 1.0F);
    if (m_Settings.rotates)
        m_Splash->SetAutoresizingMask(kSplashFlexibleSize);
    SetView(m_Splash.get());
    SetWantsFullScreenLayout(true);
    if (window != nullptr)
    {
        window->AddSubview(m_Splash.get());
        window->SetRootViewController(this);
        // Done after the root controller is set, so the splash ends in front whatever that step
        // did to the subviews.
        window->BringSubviewToFront(m_Splash.get());
    }
    const int orientation = SplashControllerOrientation(*this);
    m_Splash->UpdateOrientation(orientation);
    // A rotating splash aims at the orientation it already has, which from system 8 on means no
    // extra turn. A fixed one aims at 3 for a landscape launch screen and at 1 otherwise.
    const int target = m_Settings.rotates ? orientation : (m_Settings.landscapeLaunchScreen ? 3 : 1);
    RotateViewToOrientation(*this, *m_Splash, target, m_Device.atLeastIOS8);
}

void SplashScreenController::WillRotateToInterfaceOrientation(int orientation, double)
{
    if (m_Settings.rotates && m_Splash)
        m_Splash->UpdateOrientation(ConvertToEngineOrientation(orientation, nullptr));
}

void SplashScreenController::DidRotateFromInterfaceOrientation(int)
{
    // The fixed splash is corrected only now because the calculation reads the controller's
    // orientation, which has to be the new one.
    if (!m_Settings.rotates && m_Splash)
        RotateViewToOrientation(*this, *m_Splash, m_Settings.landscapeLaunchScreen ? 3 : 1, m_Device.atLeastIOS8);
}

uint32_t SplashScreenController::SupportedInterfaceOrientations() const
{
    // The bits are the platform's orientation mask. Portrait with both landscapes gives 2 + 8 + 16
    // = 26, and an application listing none of the four names gives 0.
    uint32_t mask = 0;
    if (m_Settings.allowsPortrait)
        mask |= 2;
    if (m_Settings.allowsUpsideDown)
        mask |= 4;
    if (m_Settings.allowsLandscapeRight)
        mask |= 8;
    if (m_Settings.allowsLandscapeLeft)
        mask |= 16;
    return mask;
}

bool SplashScreenController::PrefersStatusBarHidden() const
{
    return GetStatusBarAnswers().hidden;
}

int SplashScreenController::PreferredStatusBarStyle() const
{
    return GetStatusBarAnswers().style;
}

void RotateViewToOrientation(SplashScreenController& controller, SplashScreen& view, int target, bool atLeastIOS8)
{
    const int current = SplashControllerOrientation(controller);
    // From system 8 on the window's coordinates turn with the interface, so only the difference to
    // the target is applied. Before that they stay in portrait and the full angle is needed.
    const SplashTransform transform =
        atLeastIOS8 ? RelativeOrientationRotation(current, target) : SplashRotation(OrientationRotation(target));
    const UIKit::Size size = view.GetBounds().size;
    // This is the step from the old transform to the new one, and the bounds follow only that
    // step. From the identity to a quarter turn, 320 by 480 becomes 480 by 320; repeating the call
    // leaves the size alone. The absolute values remove the signs a rotation brings in.
    const SplashTransform m = SplashConcat(SplashInvert(view.GetTransform()), transform);
    view.SetTransform(transform);
    view.SetBounds(UIKit::MakeRect(0.0F, 0.0F, std::fabs(size.width * m.a + size.height * m.c),
                                   std::fabs(size.width * m.b + size.height * m.d)));
}

void ShowSplashScreen(UIKit::Window* window)
{
    // The assignment releases any earlier controller and its splash before Create builds the new
    // ones.
    s_OwnedSplashController = std::make_unique<SplashScreenController>();
    s_OwnedSplashController->Create(window);
}

void HideSplashScreen()
{
    if (s_Splash != nullptr)
        s_Splash->RemoveFromSuperview();
    if (s_OwnedSplashController)
    {
        UIKit::Window* window = s_OwnedSplashController->GetWindow();
        // The root is cleared only while it is still this controller, so one installed in the
        // meantime stays.
        if (window != nullptr && window->GetRootViewController() == s_OwnedSplashController.get())
            window->SetRootViewController(nullptr);
        // The controller's view is the splash it owns, so the pointer is dropped before the
        // release destroys that splash.
        s_OwnedSplashController->SetView(nullptr);
    }
    s_OwnedSplashController.reset();
}

ActivityIndicator* ActivityIndicator::Instance()
{
    return s_Indicator;
}

void ActivityIndicator::Show(UIKit::View* parent)
{
    // Kept without ownership for later layouts, so the parent must outlive its use here.
    m_Parent = parent;
    if (parent != nullptr)
        parent->AddSubview(this);
    StartAnimating();
    LayoutSubviews();
}

void ActivityIndicator::LayoutSubviews()
{
    const UIKit::Rect bounds = m_Parent != nullptr ? m_Parent->GetBounds() : UIKit::Rect{};
    // Only the parent's size counts: 320 by 480 gives the centre (160, 240), and no parent gives
    // (0, 0).
    SetCenter(UIKit::Point{bounds.size.width * 0.5F, bounds.size.height * 0.5F});
}

void ShowActivityIndicator(UIKit::View* parent, int style)
{
    // A second request changes neither parent nor style; the indicator has to be hidden first.
    if (s_Indicator != nullptr || style < 0)
        return;
    s_OwnedIndicator = std::make_unique<ActivityIndicator>(style);
    s_Indicator = s_OwnedIndicator.get();
    UIKit::Screen* screen = UIKit::Screen::Main();
    s_Indicator->SetContentScaleFactor(screen != nullptr ? screen->GetScale() : 1.0F);
    s_Indicator->Show(parent);
}

void HideActivityIndicator()
{
    if (s_Indicator == nullptr)
        return;
    s_Indicator->StopAnimating();
    s_Indicator->RemoveFromSuperview();
    // Cleared before the object is released, so Instance does not hand out a destroyed indicator.
    s_Indicator = nullptr;
    s_OwnedIndicator.reset();
}
