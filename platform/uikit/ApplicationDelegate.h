#pragma once
// What the application tells its owner about its life. Every call comes on the
// main thread from the run loop.

#include <cstdint>
#include <string>
#include <vector>

namespace UIKit
{

class Application;
class Window;

struct LaunchOptions
{
    std::vector<std::string> arguments;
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
    // Orientation masks the application allows for a window; controllers narrow them.
    virtual uint32_t SupportedInterfaceOrientationsForWindow(Application& app, Window* window)
    {
        (void)app; (void)window;
        return 30;
    }
};

} // namespace UIKit
