// The view-handling part of the application delegate: the window's view hierarchy, the
// root view controller and keeping the interface orientation in step with the one the
// engine requests.

#include "Classes/ZozezAppController.h"

#include "Classes/AppInformation.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/SplashScreen.h"
#include "Classes/UI/PlayerGameView.h"
#include "Classes/UI/ZozezViewController.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Player/PlayerEntryPoints.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/ScreenManagerLinux.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

namespace
{
constexpr uint32_t kFlexibleSize = UIKit::kAutoresizingFlexibleWidth | UIKit::kAutoresizingFlexibleHeight;

// Without a main screen the scale falls back to 1, so the views still get a usable content scale.
float MainScreenScale()
{
    UIKit::Screen* screen = UIKit::Screen::Main();
    return screen != nullptr ? screen->GetScale() : 1.0F;
}
} // namespace

// A createGameView hook takes precedence; without one the standard PlayerGameView for the main
// screen is made.
std::unique_ptr<AppGameView> ZozezAppController::InitZozezViewImpl()
{
    const AppDisplayHooks& hooks = GetAppDisplayHooks();
    return hooks.createGameView != nullptr ? hooks.createGameView() : PlayerGameView::CreateFromMainScreen();
}

void ZozezAppController::InitWindow()
{
    if (!m_Window)
        m_Window = std::make_unique<UIKit::Window>();
}

void ZozezAppController::InitZozezView()
{
    m_ZozezView = InitZozezViewImpl();
    m_ZozezView->GetView().SetContentScaleFactor(MainScreenScale());
    m_ZozezView->GetView().SetAutoresizingMask(kFlexibleSize);
}

// InitWindow and InitZozezView must have run first, since CreateViewHierarchyImpl dereferences the
// game view. That step has to leave both m_RootView and m_RootController set; the lines after the
// asserts use them unchecked.
void ZozezAppController::CreateViewHierarchy()
{
    ZZ_FATAL_ASSERT_MSG(m_ZozezView, "_zozezView should be inited at this point");
    ZZ_FATAL_ASSERT_MSG(m_Window, "_window should be inited at this point");
    CreateViewHierarchyImpl();
    ZZ_FATAL_ASSERT_MSG(m_RootView != nullptr, "createViewHierarchyImpl must assign _rootView");
    ZZ_FATAL_ASSERT_MSG(m_RootController, "createViewHierarchyImpl must assign _rootController");
    m_RootView->SetContentScaleFactor(MainScreenScale());
    m_RootView->SetAutoresizingMask(kFlexibleSize);
    m_RootController->SetWantsFullScreenLayout(true);
    m_RootController->SetView(m_RootView);
    // m_RootController is held as a plain UIKit controller, so the cast finds out whether it can
    // take the game view. The creation functions below assign the view as well, in which case this
    // repeats the same pointer.
    if (auto* base = dynamic_cast<ZozezViewControllerBase*>(m_RootController.get()))
        base->AssignZozezView(m_ZozezView.get());
    m_Window->MakeKeyAndVisible();
    // Animations stay off until the game is on screen.
    UIKit::View::SetAnimationsEnabled(false);
    ShowSplashScreen(m_Window.get());
    // The indicator belongs on top of the splash screen; if none came up, it goes on the root view
    // instead.
    UIKit::View* indicatorParent = SplashScreen::Instance();
    ShowActivityIndicator(indicatorParent != nullptr ? indicatorParent : m_RootView,
                          GetAppInformation().loadingActivityIndicatorStyle);
}

// The game view itself serves as the root view. m_RootView is a plain pointer into m_ZozezView and
// owns nothing, while m_RootController takes ownership of the new controller.
void ZozezAppController::CreateViewHierarchyImpl()
{
    m_RootView = &m_ZozezView->GetView();
    m_RootController.reset(CreateRootViewController());
}

// Returns a new controller that the caller must own. Before system version 8.0 the auto-rotating
// one is used whatever is requested; from 8.0 on, a request of 3, for example, gives the
// controller that allows orientation 3 alone.
UIKit::ViewController* ZozezAppController::CreateRootViewController()
{
    const int requested = GetRequestedOrientation();
    if (!IsSystemVersionAtLeast(8, 0) || requested == kAutoRotation)
        return CreateAutorotatingZozezViewController();
    return CreateZozezViewControllerForOrientation(requested);
}

UIKit::ViewController* ZozezAppController::CreateAutorotatingZozezViewController()
{
    auto* controller = new ZozezDefaultViewController();
    controller->AssignZozezView(m_ZozezView.get());
    return controller;
}

UIKit::ViewController* ZozezAppController::CreateZozezViewControllerForOrientation(int orientation)
{
    ZozezViewControllerBase* controller = CreateFixedOrientationViewController(orientation);
    // The factory returns null outside 1 to 4, so a bad request stops here rather than at the
    // dereference below.
    ZZ_FATAL_ASSERT_MSG(controller != nullptr, "bad ScreenOrientation provided");
    controller->AssignZozezView(m_ZozezView.get());
    return controller;
}

// Takes ownership of the controller and moves the root view over to it. The old controller gives
// up the view first, so the two never hold it together.
void ZozezAppController::TransitionToViewController(UIKit::ViewController* controller)
{
    if (m_RootController)
        m_RootController->SetView(nullptr);
    controller->SetView(m_RootView);
    // The window still points at the old controller until it takes the new one.
    m_RetiredController = std::move(m_RootController);
    m_RootController.reset(controller);
    if (m_Window)
        m_Window->SetRootViewController(controller);
    // By now the window, if there is one, points at the new controller, so the old one can be
    // destroyed.
    m_RetiredController.reset();
    if (m_RootView != nullptr)
        m_RootView->LayoutSubviews();
}

// Takes things down from the users to the used: the window drops the controller, the controller
// drops the view, and then the owners are reset. m_RootView is cleared ahead of m_ZozezView
// because it may point into it.
void ZozezAppController::ReleaseViewHierarchy()
{
    HideActivityIndicator();
    HideSplashScreen();
    if (m_Window)
        m_Window->SetRootViewController(nullptr);
    if (m_RootController)
        m_RootController->SetView(nullptr);
    m_RootController.reset();
    m_RootView = nullptr;
    m_ZozezView.reset();
    m_MainDisplay = nullptr;
    m_Window.reset();
}

// Replaces the splash screen with the running game. The orientation is settled before the surface
// is recreated and before the first frame, so both already use the final layout.
void ZozezAppController::ShowGameUI()
{
    HideActivityIndicator();
    HideSplashScreen();
    UpdateOrientationFromController(m_RootController.get());
    if (m_ZozezView)
        m_ZozezView->RecreateSurface();
    if (m_Window && m_RootView != nullptr)
    {
        m_Window->AddSubview(m_RootView);
        // Read from the member again, because the orientation update above puts a new controller
        // in m_RootController.
        m_Window->SetRootViewController(m_RootController.get());
        m_Window->BringSubviewToFront(m_RootView);
    }
    AppControllerFlags& flags = GetAppControllerFlags();
    // From this point on OrientZozez finishes pending rendering before it turns the view.
    flags.applicationReady = true;
    flags.skipPresent = true;
    // The first frame is rendered but not shown; the second is presented.
    if (!IsApplicationPaused())
        RunFrameStep(false);
    // When the application is paused the unpresented frame step is left out, but Repaint still
    // runs.
    flags.skipPresent = false;
    Repaint();
    UIKit::View::SetAnimationsEnabled(true);
}

// Brings the view in line with the engine's request. The autorotationSetUp flag makes the switch
// to auto-rotation happen once: the first call with that request swaps the controller, later ones
// return early, and a fixed request clears the flag so that the next auto-rotation request swaps
// again.
void ZozezAppController::CheckOrientationRequest()
{
    AppControllerFlags& flags = GetAppControllerFlags();
    const int requested = GetRequestedOrientation();
    if (requested == kAutoRotation)
    {
        if (!flags.autorotationSetUp)
        {
            TransitionToViewController(CreateRootViewController());
            UIKit::ViewController::AttemptRotationToDeviceOrientation();
        }
        flags.autorotationSetUp = true;
        return;
    }
    // The comparison avoids a new controller on every call: request 3 with content at 1 turns the
    // view, request 3 with content at 3 does nothing. Values outside 1 to 4 merely clear the flag.
    if (requested >= 1 && requested <= 4 && m_ZozezView && m_ZozezView->GetContentOrientation() != requested)
        OrientZozez(requested);
    flags.autorotationSetUp = false;
}

void ZozezAppController::OrientZozez(int orientation)
{
    // Rendering still under way is finished before the view changes under it; before the
    // application is ready this step is skipped.
    if (GetAppControllerFlags().applicationReady)
        if (auto finish = GetPlayerServices().finishRendering)
            finish();
    // The keyboard is told before and after the turn, so the two calls must stay paired around it.
    KeyboardDelegate::StartReorientation();
    OnForcedOrientation(orientation);
    if (UIKit::Application* app = UIKit::Application::Shared())
        app->SetStatusBarOrientation(ConvertToInterfaceOrientation(orientation));
    KeyboardDelegate::FinishReorientation();
}

// The view hears of the turn before the controller swap and again after it, once the layout is
// done. The new controller follows the engine's requested orientation, not the argument: under
// auto-rotation it stays an auto-rotating one while the view turns to the given orientation.
void ZozezAppController::OnForcedOrientation(int orientation)
{
    if (m_ZozezView)
        m_ZozezView->WillRotateTo(orientation);
    TransitionToViewController(CreateRootViewController());
    if (m_ZozezView)
        m_ZozezView->DidRotate();
}

void ZozezAppController::UpdateOrientationFromController(UIKit::ViewController* controller)
{
    if (controller == nullptr)
        return;
    // The orientation is taken out first, because OrientZozez replaces the root controller and so
    // destroys the one passed in when that is the root.
    const int orientation = ConvertToEngineOrientation(controller->GetInterfaceOrientation(), nullptr);
    SendToRenderDelegateWithObject(RenderMethod::kOnOrientationChange, orientation);
    OrientZozez(orientation);
}
