#pragma once
// Opening URLs with other programs, and testing whether some program takes a URL. The
// default opener hands http, https and mailto URLs to xdg-open when a display is there,
// as one argument and never through a shell; without a display, or for other schemes, it
// records the URL and reports it not opened. Main thread only.

#include <memory>
#include <string>
#include <vector>

namespace UIKit
{

class URLOpener
{
public:
    virtual ~URLOpener() = default;
    // True when a program accepted the URL.
    virtual bool OpenURL(const std::string& url) = 0;
    virtual bool CanOpenURL(const std::string& url) const = 0;
};

class XdgURLOpener : public URLOpener
{
public:
    struct Options
    {
        enum class Display
        {
            kFromHost, // present when the application runs windowed (or, before one exists, a display is set)
            kPresent,
            kAbsent,
        };
        // Looked up on PATH when it has no slash.
        std::string program = "xdg-open";
        Display display = Display::kFromHost;
    };

    XdgURLOpener();
    explicit XdgURLOpener(Options options) : m_Options(std::move(options)) {}
    bool OpenURL(const std::string& url) override;
    bool CanOpenURL(const std::string& url) const override;
    // URLs asked for but not opened, oldest first.
    const std::vector<std::string>& GetRecorded() const { return m_Recorded; }

private:
    bool DisplayPresent() const;
    Options m_Options;
    std::vector<std::string> m_Recorded;
};

// Opens nothing: appends each URL asked for to a file, one a line (control characters
// percent-encoded), and reports it not opened. Takes nothing as openable.
class URLFileRecorder : public URLOpener
{
public:
    explicit URLFileRecorder(std::string path) : m_Path(std::move(path)) {}
    bool OpenURL(const std::string& url) override;
    bool CanOpenURL(const std::string&) const override { return false; }

private:
    std::string m_Path;
};

// The URL's scheme in lower case ("" when the text has no valid scheme or holds control
// characters, which no URL may carry).
std::string URLScheme(const std::string& url);

// Installs the opener used from now on (null: the default xdg-open one).
std::shared_ptr<URLOpener> InstallURLOpener(std::shared_ptr<URLOpener> opener);
std::shared_ptr<URLOpener> GetURLOpener();

} // namespace UIKit
