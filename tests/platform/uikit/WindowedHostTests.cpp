// The SDL2 windowed host, only where a display exists.
#include "platform/uikit/Application.h"
#include "platform/uikit/RunLoop.h"
#include "platform/uikit/Window.h"

#include <gtest/gtest.h>

namespace
{

TEST(WindowedHost, OpensAWindowWithANativeHandle)
{
    if (!UIKit::IsDisplayAvailable())
        GTEST_SKIP() << "No display (DISPLAY and WAYLAND_DISPLAY are unset); the windowed host is not tested here.";
    UIKit::ApplicationDelegate delegate;
    UIKit::Application* app = UIKit::Application::Create(
        UIKit::HostOptions{.kind = UIKit::HostKind::kWindowed, .screenWidth = 320.0f, .screenHeight = 240.0f},
        &delegate);
    if (app == nullptr)
        GTEST_SKIP() << "A display is set but SDL could not open it.";
    EXPECT_EQ(app->GetHostKind(), UIKit::HostKind::kWindowed);
    {
        UIKit::Window window;
        window.MakeKeyAndVisible();
        app->Launch();
        app->GetMainRunLoop().RunOnce(false);
        const UIKit::NativeWindowHandle handle = window.GetNativeHandle();
        EXPECT_NE(handle.system, UIKit::NativeWindowHandle::System::kNone);
        EXPECT_GT(handle.pixelWidth, 0);
        EXPECT_GT(app->GetMainScreen().GetScale(), 0.0f);
    }
    UIKit::Application::Destroy();
}

TEST(WindowedHost, AutoFallsBackToHeadlessWithoutADisplay)
{
    if (UIKit::IsDisplayAvailable())
        GTEST_SKIP() << "A display is present; the fallback is not exercised.";
    UIKit::ApplicationDelegate delegate;
    UIKit::Application* app = UIKit::Application::Create(UIKit::HostOptions{}, &delegate);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->GetHostKind(), UIKit::HostKind::kHeadless);
    UIKit::Application::Destroy();
    // Asking for a window explicitly fails instead of running without one.
    EXPECT_EQ(UIKit::Application::Create(UIKit::HostOptions{.kind = UIKit::HostKind::kWindowed}, &delegate), nullptr);
}

} // namespace
