#pragma once
// A headless application with a delegate that records its calls, shared by the
// window-layer tests.

#include "platform/uikit/Application.h"
#include "platform/uikit/HeadlessHost.h"
#include "platform/uikit/RunLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class RecordingDelegate : public UIKit::ApplicationDelegate
{
public:
    std::vector<std::string> calls;
    uint32_t supportedMask = 30;

    bool DidFinishLaunching(UIKit::Application&, const UIKit::LaunchOptions& options) override
    {
        calls.push_back("launch:" + std::to_string(options.arguments.size()));
        return true;
    }
    void DidBecomeActive(UIKit::Application&) override { calls.push_back("active"); }
    void WillResignActive(UIKit::Application&) override { calls.push_back("resign"); }
    void DidEnterBackground(UIKit::Application&) override { calls.push_back("background"); }
    void WillEnterForeground(UIKit::Application&) override { calls.push_back("foreground"); }
    void DidReceiveMemoryWarning(UIKit::Application&) override { calls.push_back("memory"); }
    void WillTerminate(UIKit::Application&) override { calls.push_back("terminate"); }
    uint32_t SupportedInterfaceOrientationsForWindow(UIKit::Application&, UIKit::Window*) override
    {
        return supportedMask;
    }
    void DidReceiveLocalNotification(UIKit::Application&, const UIKit::LocalNotification& n) override
    {
        calls.push_back("local:" + n.alertBody);
    }
    void DidReceiveRemoteNotification(UIKit::Application&, const UIKit::PropertyValue& payload) override
    {
        const UIKit::PropertyValue* id = payload.Find("id");
        calls.push_back("remote:" + (id && id->AsString() ? *id->AsString() : std::string()));
    }
    void DidRegisterForRemoteNotifications(UIKit::Application&, const std::vector<uint8_t>& token) override
    {
        calls.push_back("token:" + std::to_string(token.size()));
    }
    void DidFailToRegisterForRemoteNotifications(UIKit::Application&, const UIKit::SystemError& error) override
    {
        calls.push_back("error:" + error.localizedDescription.value_or("<none>"));
    }
    bool OpenURL(UIKit::Application&, const UIKit::OpenURLRequest& request) override
    {
        calls.push_back("url:" + request.url + "|" + request.sourceApplication.value_or("<none>") + "|" +
                        (request.annotation ? "annotated" : "<none>"));
        return true;
    }
    void HardwareKeyChanged(UIKit::Application&, const char* keyName, bool down) override
    {
        calls.push_back(std::string(down ? "down:" : "up:") + keyName);
    }
};

class HeadlessAppTest : public testing::Test
{
protected:
    // Portrait screen of 320 x 480 points at scale 2 unless a test changes the options first.
    void SetUp() override { CreateApp(); }
    void TearDown() override { UIKit::Application::Destroy(); }

    void CreateApp()
    {
        UIKit::Application::Destroy();
        m_App = UIKit::Application::Create(m_Options, &m_Delegate);
        ASSERT_NE(m_App, nullptr);
        m_Host = m_App->GetHeadlessHost();
        ASSERT_NE(m_Host, nullptr);
    }
    // Runs passes without waiting for timers.
    void Pump(int passes = 1)
    {
        for (int i = 0; i < passes; ++i)
            m_App->GetMainRunLoop().RunOnce(false);
    }

    UIKit::HostOptions m_Options{.kind = UIKit::HostKind::kHeadless, .screenWidth = 320.0f, .screenHeight = 480.0f,
                                 .screenScale = 2.0f};
    RecordingDelegate m_Delegate;
    UIKit::Application* m_App = nullptr;
    UIKit::HeadlessHost* m_Host = nullptr;
};
