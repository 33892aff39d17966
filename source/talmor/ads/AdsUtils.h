#pragma once
// Small helpers shared by the ads views: the controller to present over (through the
// application's windows), the device kind, ads image paths, URL texts and URL queries.
// Main thread only.

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace UIKit
{
class ViewController;
}

namespace bml
{
namespace ads
{

class AdsUtils
{
public:
    // Seconds of a full-screen controller's cross-dissolve as it comes and goes.
    static constexpr double kCrossDissolveSeconds = 0.3;

    // The key window's root controller; when the key window is not at the normal level
    // (an alert's), the root controller of the application's first window. Null without
    // a key window.
    static UIKit::ViewController* getRootViewController();
    // The root controller, followed through what each presents to the one on top.
    static UIKit::ViewController* getCurrentViewController();
    // What the controller presents, or null.
    static UIKit::ViewController* getPresentedViewController(UIKit::ViewController* controller);
    // Presents the controller over getCurrentViewController; nothing without one.
    static void presentViewController(UIKit::ViewController* controller, bool animated);
    // Dismisses the given controller (or, for a presenter, what it presents).
    static void dismissViewController(UIKit::ViewController* controller, bool animated);
    // The ads' full-screen controllers are views over the current controller's view, not
    // presented controllers; they stand in for them here. Each one shown covers those shown
    // before it; the one a leaving controller uncovers hears it through its callback.
    static void showFullScreen(const void* controller, std::function<void()> uncovered);
    static void leaveFullScreen(const void* controller);
    // The full-screen controller shown over this one, or null.
    static const void* getPresentedOver(const void* controller);
    // Asked once per process and cached.
    static bool interfaceIdiomIsIpad();
    // The device's model is one of the simulators' ("iPhone Simulator", "iPad Simulator").
    static bool isSimulator();
    static std::string pathToImage(const std::string& name);

    struct Url
    {
        std::string text; // "file://<path>" for file URLs, else the text as given
        bool isFile = false;
        bool isRelative = false;
    };
    // A file URL for a text that begins with "/", else the text when it is a valid URL
    // reference; empty for anything else.
    static std::optional<Url> stringToURL(const std::optional<std::string>& text);
    // The query after the first "?" as key/value pairs (pieces without "=" dropped, later
    // keys win, nothing decoded); empty when there is no query.
    static std::optional<std::map<std::string, std::string>> parseArgsFromURL(const std::optional<std::string>& url);
};

} // namespace ads
} // namespace bml
