// Hardware keys, notifications and opened URLs in the headless host: keys mapped the way
// the windowed host maps SDL keys reach the input manager's per-frame key states through
// the application controller; notifications and URLs are posted for observers and
// notifications land in the engine's store; opened URLs also reach the cloud SDK.

#include "Classes/AppSystemEvents.h"
#include "Classes/ZozezAppController.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/KeyNames.h"
#include "Runtime/Player/NotificationIntake.h"
#include "Runtime/Player/TouchInput.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/HeadlessHost.h"
#include "platform/uikit/NotificationCenter.h"
#include "platform/uikit/RunLoop.h"
#include "platform/uikit/SdlKeyNames.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/Social.h"
#include "tests/Runtime/Player/Fixtures/PlayerTestEngine.h"
#include "tests/platform/uikit/SdlKeyCases.h"

#include <SDL_keycode.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Runs a real application controller inside a headless application, so a test can inject what a
// device would send and check both the notifications and the engine's state. The input manager and
// the notification store are shared beyond one test, so they are cleared before and after each.
class SystemEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartPlayerTestEngine();
        UIKit::HostOptions options;
        options.kind = UIKit::HostKind::kHeadless;
        // The controller comes first because the application is handed a plain pointer to it; the
        // fixture keeps the ownership.
        m_Controller = std::make_unique<ZozezAppController>();
        m_App = UIKit::Application::Create(options, m_Controller.get());
        ASSERT_NE(nullptr, m_App);
        GetInputManager().ResetInputAxes();
        ClearNotificationIntake();
    }
    void TearDown() override
    {
        // The tests register their observers with the fixture as owner, so this one call removes
        // them before the fixture goes away.
        UIKit::NotificationCenter::Default().RemoveObserversOf(this);
        GetInputManager().ResetInputAxes();
        ClearNotificationIntake();
        m_Controller.reset();
        UIKit::Application::Destroy();
    }

    // Injects a key change under the name the windowed host would use, then runs the main loop
    // once so that the change has reached the input manager when the caller checks it. It does not
    // end the frame; that is left to EndFrame.
    void Key(SDL_Keycode key, bool down)
    {
        m_App->GetHeadlessHost()->InjectKeyState(UIKit::SdlKeyName(key), down);
        m_App->GetMainRunLoop().RunOnce(false);
    }
    // What the end of a player-loop frame does to the key states.
    static void EndFrame() { GetInputManager().ClearFrameInput(); }

    std::unique_ptr<ZozezAppController> m_Controller;
    // Not owned here: the application is ended through Application::Destroy in TearDown.
    UIKit::Application* m_App = nullptr;
};

TEST_F(SystemEventsTest, KeysGoDownAreHeldAndComeUpFrameByFrame)
{
    const InputManager& input = GetInputManager();
    for (const SdlKeyCase& c : kSdlKeyCases)
    {
        // Zero means that the engine does not know the name. The test stops there, as the checks
        // below would otherwise look at a meaningless code.
        const int32_t code = StringToKey(c.name);
        ASSERT_NE(code, 0) << c.name;
        Key(c.key, true);
        EXPECT_TRUE(input.GetKeyDown(code)) << c.name;
        EXPECT_TRUE(input.GetKey(code)) << c.name;
        // Ending the frame clears the down mark but not the held state, so GetKeyDown is true for
        // one frame while GetKey lasts until the release.
        EndFrame();
        EXPECT_FALSE(input.GetKeyDown(code)) << c.name;
        EXPECT_TRUE(input.GetKey(code)) << c.name; // still held in the next frame
        Key(c.key, false);
        EXPECT_TRUE(input.GetKeyUp(code)) << c.name;
        EXPECT_FALSE(input.GetKey(code)) << c.name;
        // Clears the up mark as well, so the next key starts with no state left from this one.
        EndFrame();
        EXPECT_FALSE(input.GetKeyUp(code)) << c.name;
    }
    // Down and up between two frames still counts as pressed in that frame.
    Key(SDLK_SPACE, true);
    // No frame ends between the two changes, so the down and up marks are both set together. The
    // Jump button follows the space key and must report the press too, though the key is no longer
    // held.
    Key(SDLK_SPACE, false);
    EXPECT_TRUE(input.GetKeyDown(StringToKey("space")));
    EXPECT_TRUE(input.GetKeyUp(StringToKey("space")));
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    EndFrame();
}

TEST_F(SystemEventsTest, EveryKeyTheWindowedHostNamesIsAnEngineKey)
{
    // Printable keys, then the keys SDL codes by scan code.
    std::vector<SDL_Keycode> keys;
    // Starts at 1 because key code 0 is SDL's unknown key.
    for (SDL_Keycode key = 1; key < 128; ++key)
        keys.push_back(key);
    // The conversion sets a high bit in the code, so these values cannot collide with the
    // printable ones above.
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
        keys.push_back(SDL_SCANCODE_TO_KEYCODE(scancode));
    int named = 0;
    for (SDL_Keycode key : keys)
        if (const char* name = UIKit::SdlKeyName(key))
        {
            EXPECT_NE(StringToKey(name), 0) << name;
            ++named;
        }
    // Guards against an empty pass: if the host named no keys, the loop above would check nothing
    // and still succeed.
    EXPECT_GT(named, 100);
}

TEST_F(SystemEventsTest, NotificationsArePostedAndStored)
{
    // Shared, because the centre keeps a copy of the observer function and each of the four copies
    // must add to the same list.
    auto seen = std::make_shared<std::vector<UIKit::Notification>>();
    for (const char* name : {kZozezDidReceiveLocalNotification, kZozezDidReceiveRemoteNotification,
                             kZozezDidRegisterForRemoteNotificationsWithDeviceToken,
                             kZozezDidFailToRegisterForRemoteNotificationsWithError})
        UIKit::NotificationCenter::Default().AddObserver(
            name, nullptr,
            [seen](const UIKit::Notification& n)
            {
                seen->push_back(n);
                // The engine has not stored it yet when observers hear of it.
                if (n.name == kZozezDidReceiveLocalNotification)
                {
                    // The local notification is posted to observers before it is stored, so the
                    // queue is still empty here and holds one entry once the loop has run.
                    EXPECT_TRUE(GetLocalNotificationQueue().empty());
                }
            },
            this);

    UIKit::HeadlessHost& host = *m_App->GetHeadlessHost();
    UIKit::LocalNotification local;
    local.alertBody = "Your daily reward is ready";
    host.InjectLocalNotification(local);
    using Dict = UIKit::PropertyValue::Dictionary;
    // The alert and badge travel inside the aps dictionary and end up in fields of their own. Only
    // level remains as user info, which is why its size is expected to be 1 below.
    host.InjectRemoteNotification(Dict{{"aps", Dict{{"alert", "New level"}, {"badge", 2}}}, {"level", "7"}});
    host.InjectDeviceToken({0xde, 0xad});
    // The error carries no description, so the engine's store falls back to the text "unknown
    // error".
    host.InjectRemoteRegistrationError(UIKit::SystemError{"push", 1, std::nullopt});
    // One run of the loop delivers the four injected events, in the order they were injected.
    m_App->GetMainRunLoop().RunOnce(false);

    // Stops the test on a wrong count, since the loop below indexes four entries.
    ASSERT_EQ(seen->size(), 4u);
    const char* const order[] = {kZozezDidReceiveLocalNotification, kZozezDidReceiveRemoteNotification,
                                 kZozezDidRegisterForRemoteNotificationsWithDeviceToken,
                                 kZozezDidFailToRegisterForRemoteNotificationsWithError};
    for (size_t i = 0; i < 4; ++i)
    {
        // The sender is the controller for each of the four, and the payload sits under one common
        // key whatever its kind: notification, token or error.
        EXPECT_EQ((*seen)[i].name, order[i]);
        EXPECT_EQ((*seen)[i].object, m_Controller.get());
        EXPECT_EQ((*seen)[i].userInfo.count(kAppNotificationObjectKey), 1u);
    }

    ASSERT_EQ(GetLocalNotificationQueue().size(), 1u);
    EXPECT_EQ(GetLocalNotificationQueue()[0].alertBody, "Your daily reward is ready");
    ASSERT_EQ(GetRemoteNotificationQueue().size(), 1u);
    EXPECT_EQ(GetRemoteNotificationQueue()[0].alertBody, "New level");
    EXPECT_EQ(GetRemoteNotificationQueue()[0].badge, 2);
    ASSERT_TRUE(GetRemoteNotificationQueue()[0].userInfo);
    EXPECT_EQ(GetRemoteNotificationQueue()[0].userInfo->size(), 1u);
    EXPECT_EQ(*GetDeviceToken(), (std::vector<uint8_t>{0xde, 0xad}));
    EXPECT_EQ(GetRemoteRegistrationError(), "unknown error");
}

TEST_F(SystemEventsTest, OpenedURLsArePostedWithWhatCameWithThem)
{
    auto seen = std::make_shared<std::vector<UIKit::Notification>>();
    UIKit::NotificationCenter::Default().AddObserver(
        kZozezOnOpenURL, nullptr, [seen](const UIKit::Notification& n) { seen->push_back(n); }, this);
    UIKit::HeadlessHost& host = *m_App->GetHeadlessHost();
    host.InjectOpenURL({"talmor://shop", "com.example.mail", UIKit::PropertyValue("campaign")});
    // Has no source application but does carry an annotation, so its user info holds two keys, the
    // URL and the annotation, where the first request has three.
    host.InjectOpenURL({"talmor://level/2", std::nullopt, UIKit::PropertyValue(true)});
    m_App->GetMainRunLoop().RunOnce(false);

    ASSERT_EQ(seen->size(), 2u);
    const UIKit::NotificationUserInfo& full = (*seen)[0].userInfo;
    EXPECT_EQ((*seen)[0].object, m_Controller.get());
    // at throws if the key is missing and std::get throws if the value is not a string, so a wrong
    // shape fails the test as well as a wrong text.
    EXPECT_EQ(std::get<std::string>(full.at(kOpenURLUrlKey)), "talmor://shop");
    EXPECT_EQ(std::get<std::string>(full.at(kOpenURLSourceApplicationKey)), "com.example.mail");
    EXPECT_EQ(full.count(kOpenURLAnnotationKey), 1u);
    // Without a source application its key is left out.
    const UIKit::NotificationUserInfo& partial = (*seen)[1].userInfo;
    EXPECT_EQ(partial.size(), 2u);
    EXPECT_EQ(partial.count(kOpenURLSourceApplicationKey), 0u);
    EXPECT_EQ(std::get<std::string>(partial.at(kOpenURLUrlKey)), "talmor://level/2");
    // URLs reach no engine store.
    EXPECT_TRUE(GetLocalNotificationQueue().empty());
    EXPECT_TRUE(GetRemoteNotificationQueue().empty());
}

TEST_F(SystemEventsTest, OpenedURLsReachTheCloudSdkAsHandled)
{
    struct RecordingSocial : bml::Social
    {
        bool onOpenUrl(const std::string& url, AppLinkData*, const std::string& source) override
        {
            seen.push_back(url + "|" + source);
            return false;
        }
        std::vector<std::string> seen;
    } social;
    // The SDK holds a plain pointer to a local object, so it is set back to null below before the
    // test ends; the expectations come after that reset.
    bml::setSocialInstance(&social);
    std::vector<std::string> heard;
    // The listener refers to heard by reference. Since link is declared after the list, it is
    // destroyed first.
    auto link = lang::event::listen(bml::Cloud::urlOpenedEvent, [&](const std::string& url) { heard.push_back(url); });
    UIKit::OpenURLRequest request{"talmor://shop", "com.example.mail", std::nullopt};
    // Calls the controller directly and not through the host, because the return value is what is
    // being tested: true, although the social object returned false.
    const bool handled = m_Controller->OpenURL(*m_App, request);
    request = {"talmor://level/2", std::nullopt, std::nullopt};
    m_Controller->OpenURL(*m_App, request);
    bml::setSocialInstance(nullptr);
    EXPECT_TRUE(handled) << "though no social network took it";
    EXPECT_EQ(social.seen, (std::vector<std::string>{"talmor://shop|com.example.mail", "talmor://level/2|"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"talmor://shop", "talmor://level/2"}));
}

TEST_F(SystemEventsTest, ShutdownsInputResetEndsTheDevicesOrientationNotifications)
{
    m_App->BeginGeneratingDeviceOrientationNotifications();
    ASSERT_TRUE(m_App->IsGeneratingDeviceOrientationNotifications());
    // Takes no argument, so the reset has to find the running application by itself. One call is
    // enough to end what one begin started.
    ResetPlatformInput();
    EXPECT_FALSE(m_App->IsGeneratingDeviceOrientationNotifications());
    ResetPlatformInput(); // nothing left to end
    EXPECT_FALSE(m_App->IsGeneratingDeviceOrientationNotifications());
}
