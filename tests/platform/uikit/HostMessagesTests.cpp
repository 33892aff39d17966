// What the hosts hand the application besides touches: the windowed host's key table,
// and hardware keys, notifications, the remote-notification registration and opened URLs
// injected into the headless host, delivered to the delegate in order.

#include "platform/uikit/SdlKeyNames.h"
#include "tests/platform/uikit/HeadlessAppFixture.h"
#include "tests/platform/uikit/SdlKeyCases.h"

#include <SDL_keycode.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(SdlKeyNames, KeysBecomeTheEngineKeyNames)
{
    for (const SdlKeyCase& c : kSdlKeyCases)
    {
        const char* name = UIKit::SdlKeyName(c.key);
        ASSERT_NE(name, nullptr) << c.name;
        EXPECT_STREQ(name, c.name);
    }
    // Keys the engine has no name for: none.
    for (SDL_Keycode key : {SDLK_UNKNOWN, SDLK_PERCENT, SDLK_F16, SDLK_VOLUMEUP, SDLK_AUDIOPLAY})
        EXPECT_EQ(UIKit::SdlKeyName(key), nullptr) << key;
}

class HostMessages : public HeadlessAppTest
{
};

TEST_F(HostMessages, KeysAndSystemMessagesReachTheDelegateInOrder)
{
    m_App->Launch();
    Pump();
    m_Delegate.calls.clear();

    m_Host->InjectKeyState(UIKit::SdlKeyName(SDLK_LSHIFT), true);
    m_Host->InjectKeyState(UIKit::SdlKeyName(SDLK_a), true);
    m_Host->InjectKeyState(nullptr, true); // a key without a name is not sent
    m_Host->InjectKeyState(UIKit::SdlKeyName(SDLK_a), false);
    UIKit::LocalNotification local;
    local.alertBody = "wake up";
    m_Host->InjectLocalNotification(local);
    m_Host->InjectRemoteNotification(UIKit::PropertyValue(
        UIKit::PropertyValue::Dictionary{{"aps", UIKit::PropertyValue::Dictionary{}}, {"id", "42"}}));
    m_Host->InjectDeviceToken({1, 2, 3, 4});
    m_Host->InjectRemoteRegistrationError(UIKit::SystemError{});
    m_Host->InjectOpenURL({"talmor://level/3", std::nullopt, UIKit::PropertyValue("note")});
    Pump();
    const std::vector<std::string> expected = {
        "down:left shift", "down:a",  "up:a",         "local:wake up",
        "remote:42",       "token:4", "error:<none>", "url:talmor://level/3|<none>|annotated",
    };
    EXPECT_EQ(m_Delegate.calls, expected);
}

TEST_F(HostMessages, PropertyDictionariesFindTheFirstEntryOfAKey)
{
    const UIKit::PropertyValue payload(UIKit::PropertyValue::Dictionary{{"a", 1}, {"b", "x"}, {"a", 2}});
    ASSERT_NE(payload.Find("a"), nullptr);
    EXPECT_EQ(std::get<int64_t>(payload.Find("a")->value), 1);
    EXPECT_EQ(payload.Find("c"), nullptr);
    EXPECT_EQ(UIKit::PropertyValue("text").Find("a"), nullptr); // not a dictionary
}
} // namespace
