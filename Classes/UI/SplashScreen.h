#pragma once
// The splash screen that repeats the launch image from launch until the first game frame
// is on screen, with its own view controller that allows exactly the application's
// orientations and keeps the splash upright, and the optional activity indicator shown
// over it while the engine loads. Launch images are PNG files in the bundle folder. One
// of each at a time; main thread only.

#include "platform/uikit/ImageView.h"
#include "platform/uikit/ViewController.h"

#include <memory>
#include <string>

namespace UIKit
{
class Window;
}
struct AppInformation;

// What the splash asks of the device.
struct SplashDevice
{
    bool reportsIdiom = true;
    bool isPhone = false;
    UIKit::Size screenBounds; // main screen, points
    float screenScale = 1.0F;
    bool atLeastIOS7 = true;
    bool atLeastIOS8 = true;
};
// This host: a tablet when the screen's shorter side has at least 768 points.
SplashDevice CurrentSplashDevice();

struct SplashSettings
{
    bool allowsPortrait = false;
    bool allowsUpsideDown = false;
    bool allowsLandscapeRight = false;
    bool allowsLandscapeLeft = false;
    bool rotates = false;
    bool usesLaunchScreen = false;
    bool landscapeLaunchScreen = false;
};
SplashSettings ComputeSplashSettings(const AppInformation& information, const SplashDevice& device);
// The launch image's file name (with ".png") for an engine orientation 1...4.
std::string LaunchImageFileName(const SplashSettings& settings, const SplashDevice& device, int orientation);

// A 2 × 2 affine matrix part (a, b, c, d) as the platform composes them (row vectors).
struct SplashTransform
{
    float a = 1.0F, b = 0.0F, c = 0.0F, d = 1.0F;
};

class SplashScreen : public UIKit::ImageView
{
public:
    SplashScreen(UIKit::Rect frame, const SplashSettings& settings, const SplashDevice& device);
    ~SplashScreen() override;
    static SplashScreen* Instance();

    // Chooses and shows the launch image for an engine orientation.
    void UpdateOrientation(int orientation);
    void LayoutSubviews() override;
    void UnloadImage();
    void FreeSubviews();

    UIKit::ImageView* GetImageView() const { return m_ImageView.get(); }
    const SplashTransform& GetTransform() const { return m_Transform; }
    void SetTransform(const SplashTransform& transform) { m_Transform = transform; }

private:
    std::unique_ptr<UIKit::ImageView> m_ImageView;
    SplashSettings m_Settings;
    SplashDevice m_Device;
    SplashTransform m_Transform;
};

class SplashScreenController : public UIKit::ViewController
{
public:
    SplashScreenController();
    ~SplashScreenController() override;
    static SplashScreenController* Instance();

    void Create(UIKit::Window* window);
    void WillRotateToInterfaceOrientation(int orientation, double duration) override;
    void DidRotateFromInterfaceOrientation(int from) override;
    bool ShouldAutorotate() const override { return true; }
    uint32_t SupportedInterfaceOrientations() const override;
    bool PrefersStatusBarHidden() const override;
    int PreferredStatusBarStyle() const override;

    const SplashSettings& GetSettings() const { return m_Settings; }
    SplashScreen* GetSplash() const { return m_Splash.get(); }

private:
    SplashSettings m_Settings;
    SplashDevice m_Device;
    std::unique_ptr<SplashScreen> m_Splash;
};

// Turns the view so that it shows upright in engine orientation target while the
// controller stands in its own orientation; the bounds follow the turn.
void RotateViewToOrientation(SplashScreenController& controller, SplashScreen& view, int target, bool atLeastIOS8);

void ShowSplashScreen(UIKit::Window* window);
// Removes and releases the splash and its controller; nothing when none is shown.
void HideSplashScreen();

// The loading indicator: one at a time, centred in its parent.
class ActivityIndicator : public UIKit::ActivityIndicatorView
{
public:
    explicit ActivityIndicator(int style) : UIKit::ActivityIndicatorView(style) {}
    static ActivityIndicator* Instance();
    void Show(UIKit::View* parent);
    void LayoutSubviews() override;

private:
    UIKit::View* m_Parent = nullptr;
};

// Nothing when one is shown or the style is negative.
void ShowActivityIndicator(UIKit::View* parent, int style);
void HideActivityIndicator();
