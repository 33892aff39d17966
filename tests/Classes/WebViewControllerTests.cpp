// The web-view controller: the page comes up with the status bar shown; with no page engine
// it fails and the view shows the error text escaped; the close button takes both views
// away, hides the status bar and runs the player again.

#include "Classes/WebViewController.h"
#include "platform/webview/HtmlText.h"
#include "Classes/ZozezAppController.h"
#include "Runtime/Player/PlayerStartup.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/RunLoop.h"
#include "platform/uikit/Window.h"
#include "tests/Runtime/Player/Fixtures/PlayerTestEngine.h"

#include <gtest/gtest.h>

TEST(WebViewControllerTest, FailedPageShowsTheEscapedErrorAndCloseRunsThePlayer)
{
    StartPlayerTestEngine();
    UIKit::HostOptions options;
    options.kind = UIKit::HostKind::kHeadless;
    UIKit::Application* app = UIKit::Application::Create(options, nullptr);
    ASSERT_NE(nullptr, app);
    {
        UIKit::Window window;
        window.MakeKeyAndVisible();
        for (int32_t found : {kPlayerRunning, kPlayerPausedByPlatform})
        {
            SetPlayerPause(kPlayerRunning);
            SetPlayerPause(found);
            WebViewController controller;
            ASSERT_TRUE(app->IsStatusBarHidden());
            controller.Load("https://example.invalid/<page>");
            EXPECT_EQ(&window, controller.GetWebView().GetWindow());
            EXPECT_EQ(&window, controller.GetCloseButton().GetWindow());
            EXPECT_FALSE(app->IsStatusBarHidden());
            EXPECT_EQ(found, GetPlayerPause()); // opening the page leaves the pause as it was
            app->GetMainRunLoop().RunOnce(false);
            EXPECT_EQ("<html><center><font size=+5 color='red'>An error occurred:<br>The Internet connection "
                      "appears to be offline.</font></center></html>",
                      controller.GetWebView().GetHTML());

            controller.GetCloseButton().SendAction();
            EXPECT_EQ(nullptr, controller.GetWebView().GetWindow());
            EXPECT_EQ(nullptr, controller.GetCloseButton().GetWindow());
            EXPECT_TRUE(app->IsStatusBarHidden());
            EXPECT_EQ(kPlayerRunning, GetPlayerPause());
        }
    }
    SetPlayerPause(kPlayerRunning);
    UIKit::Application::Destroy();
    EXPECT_EQ("&lt;b&gt;&amp;&quot;&#39;x", UIKit::EscapeHTML("<b>&\"'x"));
}
