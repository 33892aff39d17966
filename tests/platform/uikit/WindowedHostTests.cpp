// The SDL2 windowed host on the display there is, or on a virtual one of its own; and the
// headless fall-back where there is none.
#include "platform/uikit/Application.h"
#include "platform/uikit/RunLoop.h"
#include "platform/uikit/Window.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/VirtualDisplay.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Runs the application against a real or virtual display, then with none. Each application that is
// created follows the same course: create it with host options, use it, then call Destroy before
// the next one is created. Windows live in an inner block so that they are gone before Destroy
// runs. Where no usable display can be had, the windowed tests skip instead of failing.
TEST(WindowedHost, OpensAWindowWithANativeHandle)
{
    // Declared first, so a virtual display outlives the application that draws on it.
    VirtualDisplay virtualDisplay;
    std::string whyNot;
    // The virtual display is started only if the process has no display of its own; whyNot then
    // carries the reason into the skip message.
    if (!UIKit::IsDisplayAvailable() && !virtualDisplay.Start(whyNot))
        ZZ_SKIP_WITHOUT_RENDERING() << "No display (DISPLAY and WAYLAND_DISPLAY are unset) and no virtual one: "
                                    << whyNot;
    // Handed over by pointer and declared outside the window's block, so it is still alive when
    // Destroy runs.
    UIKit::ApplicationDelegate delegate;
    UIKit::Application* app = UIKit::Application::Create(
        UIKit::HostOptions{.kind = UIKit::HostKind::kWindowed, .screenWidth = 320.0f, .screenHeight = 240.0f},
        &delegate);
    if (app == nullptr)
        ZZ_SKIP_WITHOUT_RENDERING() << "A display is set but SDL could not open it.";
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
        // The idle timer's state reaches the desktop's screen saver.
        app->GetHost().SetScreenSaverAllowed(false);
        // SDL is asked directly, which shows that the host's setting got through to the library
        // and was not merely stored.
        EXPECT_FALSE(SDL_IsScreenSaverEnabled());
        app->GetHost().SetScreenSaverAllowed(true);
        EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    }
    UIKit::Application::Destroy();
}

// A window asked for at a place keeps it; a place no display shows (a screen that is gone)
// is left to the window system, which puts the window on the screen.
TEST(WindowedHost, AWindowStandsAtItsPlaceUnlessNoDisplayShowsIt)
{
    // A virtual display is started even where a real one exists, so the result does not hang on
    // the machine's own screens.
    VirtualDisplay virtualDisplay;
    std::string whyNot;
    if (!virtualDisplay.Start(whyNot))
        ZZ_SKIP_WITHOUT_RENDERING() << "No virtual display: " << whyNot;
    struct Case
    {
        UIKit::Point asked;
        bool kept;
    };
    // The origin is a creation option, so each case needs an application of its own.
    for (const Case& c : {Case{{50.0f, 40.0f}, true}, Case{{100000.0f, 100000.0f}, false}})
    {
        SCOPED_TRACE(c.asked.x);
        UIKit::ApplicationDelegate delegate;
        UIKit::Application* app = UIKit::Application::Create(UIKit::HostOptions{.kind = UIKit::HostKind::kWindowed,
                                                                                .screenWidth = 320.0f,
                                                                                .screenHeight = 240.0f,
                                                                                .hasWindowOrigin = true,
                                                                                .windowOrigin = c.asked},
                                                             &delegate);
        if (app == nullptr)
            ZZ_SKIP_WITHOUT_RENDERING() << "SDL could not open the virtual display.";
        {
            UIKit::Window window;
            window.MakeKeyAndVisible();
            app->Launch();
            app->GetMainRunLoop().RunOnce(false);
            // Read while the window is still alive and after one turn of the run loop.
            const UIKit::WindowPlacement placement = app->GetHost().GetWindowPlacement(window);
            ASSERT_TRUE(placement.known);
            EXPECT_FALSE(placement.fullscreen);
            EXPECT_EQ(placement.size.width, 320.0f);
            EXPECT_EQ(placement.size.height, 240.0f);
            if (c.kept)
            {
                EXPECT_EQ(placement.origin.x, c.asked.x);
                EXPECT_EQ(placement.origin.y, c.asked.y);
            }
            else
            {
                // The exact place is the window system's choice, so only upper limits are checked:
                // 1216 across and 960 down, far below the 100000 asked for.
                EXPECT_LT(placement.origin.x, 1280.0f - 64.0f);
                EXPECT_LT(placement.origin.y, 1024.0f - 64.0f);
            }
        }
        UIKit::Application::Destroy();
    }
}

// The variables unset for the test's life, whatever display this process has.
class WithoutDisplay
{
public:
    WithoutDisplay()
    {
        // Values are copied into strings before anything is unset, since the pointers from getenv
        // may not survive a change to the environment. A variable that was not set is not saved
        // and so stays unset afterwards, while one set to empty is saved and comes back empty.
        for (const char* name : kNames)
            if (const char* value = std::getenv(name))
                m_Saved.emplace_back(name, value);
        for (const char* name : kNames)
            ::unsetenv(name);
    }
    ~WithoutDisplay()
    {
        for (const auto& [name, value] : m_Saved)
            ::setenv(name.c_str(), value.c_str(), 1);
    }

private:
    static constexpr const char* kNames[] = {"DISPLAY", "WAYLAND_DISPLAY"};
    std::vector<std::pair<std::string, std::string>> m_Saved;
};

TEST(WindowedHost, AutoFallsBackToHeadlessWithoutADisplay)
{
    // Must come before the display check and both Create calls. Its destructor puts the variables
    // back even when an ASSERT leaves the test early.
    WithoutDisplay noDisplay;
    ASSERT_FALSE(UIKit::IsDisplayAvailable());
    UIKit::ApplicationDelegate delegate;
    // Default options name no host kind, so the choice falls to Create.
    UIKit::Application* app = UIKit::Application::Create(UIKit::HostOptions{}, &delegate);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->GetHostKind(), UIKit::HostKind::kHeadless);
    // The headless application is taken down first, so the refusal below is not met with another
    // application still alive.
    UIKit::Application::Destroy();
    // Asking for a window explicitly fails instead of running without one.
    EXPECT_EQ(UIKit::Application::Create(UIKit::HostOptions{.kind = UIKit::HostKind::kWindowed}, &delegate), nullptr);
}

} // namespace
