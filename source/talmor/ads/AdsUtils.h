#pragma once
// Small helpers shared by the ads views: the controller to present over (through the
// application's windows), the device kind, ads image paths, URL texts and URL queries.
// Main thread only.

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

    // The key window's root controller; null without a key window.
    static UIKit::ViewController* getRootViewController();
    // The controller shown on top; this layer presents no controllers over others.
    static UIKit::ViewController* getCurrentViewController();
    // Asked once per process and cached.
    static bool interfaceIdiomIsIpad();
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
