#pragma once
// What the application tells its owner about its life. Every call comes on the
// main thread from the run loop.

#include "platform/uikit/SystemMessages.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace UIKit
{

class Application;
class Window;

struct LaunchOptions
{
    std::vector<std::string> arguments;
    // The notification whose delivery launched the application, if one did.
    std::optional<LocalNotification> localNotification;
    std::optional<PropertyValue> remoteNotification;
};

class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool DidFinishLaunching(Application& app, const LaunchOptions& options)
    {
        (void)app; (void)options;
        return true;
    }
    virtual void DidBecomeActive(Application& app) { (void)app; }
    virtual void WillResignActive(Application& app) { (void)app; }
    virtual void DidEnterBackground(Application& app) { (void)app; }
    virtual void WillEnterForeground(Application& app) { (void)app; }
    virtual void DidReceiveMemoryWarning(Application& app) { (void)app; }
    virtual void WillTerminate(Application& app) { (void)app; }
    virtual void DidReceiveLocalNotification(Application& app, const LocalNotification& notification)
    {
        (void)app; (void)notification;
    }
    virtual void DidReceiveRemoteNotification(Application& app, const PropertyValue& payload)
    {
        (void)app; (void)payload;
    }
    virtual void DidRegisterForRemoteNotifications(Application& app, const std::vector<uint8_t>& deviceToken)
    {
        (void)app; (void)deviceToken;
    }
    virtual void DidFailToRegisterForRemoteNotifications(Application& app, const SystemError& error)
    {
        (void)app; (void)error;
    }
    // Whether the application handled the URL.
    virtual bool OpenURL(Application& app, const OpenURLRequest& request)
    {
        (void)app; (void)request;
        return false;
    }
    // A hardware key went down or up; keyName is the engine key-name table's name.
    virtual void HardwareKeyChanged(Application& app, const char* keyName, bool down)
    {
        (void)app; (void)keyName; (void)down;
    }
    // The mouse wheel scrolled by notches (y positive away from the user).
    virtual void ScrollWheelMoved(Application& app, float x, float y)
    {
        (void)app; (void)x; (void)y;
    }
    // Orientation masks the application allows for a window; controllers narrow them.
    virtual uint32_t SupportedInterfaceOrientationsForWindow(Application& app, Window* window)
    {
        (void)app; (void)window;
        return 30;
    }
};

} // namespace UIKit
