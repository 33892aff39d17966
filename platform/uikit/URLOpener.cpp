/*
 * Decides which URLs may leave the program and either starts another program for them or keeps a
 * record. A URL passes through the scheme parser first, then the scheme list and the display test,
 * and only then reaches a process launch. One process-wide slot holds the current opener; it is
 * filled with the default on the first request that finds it empty.
 */
#include "platform/uikit/URLOpener.h"

#include "foundation/Logging/LogAssert.h"
#include "platform/uikit/Application.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace UIKit
{
namespace
{
std::shared_ptr<URLOpener>& InstalledOpener()
{
    static std::shared_ptr<URLOpener> opener;
    return opener;
}

bool IsDesktopScheme(const std::string& scheme)
{
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}
} // namespace

std::string URLScheme(const std::string& url)
{
    for (unsigned char c : url)
    {
        if (c < 0x20 || c == 0x7f)
            return std::string();
    }
    const size_t colon = url.find(':');
    // The cast matters: std::isalpha is undefined for negative char values.
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return std::string();
    std::string scheme;
    for (size_t i = 0; i < colon; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return std::string();
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}

XdgURLOpener::XdgURLOpener() : m_Options(Options{}) {}

bool XdgURLOpener::DisplayPresent() const
{
    switch (m_Options.display)
    {
    case Options::Display::kPresent:
        return true;
    case Options::Display::kAbsent:
        return false;
    case Options::Display::kFromHost:
        break;
    }
    // The batch player runs headless even where a display is set.
    if (Application* app = Application::Shared())
        return app->GetHostKind() == HostKind::kWindowed;
    return IsDisplayAvailable();
}

bool XdgURLOpener::CanOpenURL(const std::string& url) const
{
    return DisplayPresent() && IsDesktopScheme(URLScheme(url));
}

bool XdgURLOpener::OpenURL(const std::string& url)
{
    if (!CanOpenURL(url))
    {
        m_Recorded.push_back(url);
        return false;
    }
    // posix_spawnp passes the URL as one argument; no shell sees it.
    std::string program = m_Options.program;
    // argv needs writable characters, so the URL is copied; both strings must outlive the spawn
    // call.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int error = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0)
    {
        ConsolePrintf("URL opener: cannot start %s (error %d)\n", program.c_str(), error);
        m_Recorded.push_back(url);
        return false;
    }
    // Reaped aside so that the opener never leaves a zombie nor blocks the main thread.
    std::thread(
        [child]
        {
            // The child id is captured by value because this thread outlives the call. The exit
            // status is dropped, so OpenURL's true means only that the program was started.
            int status = 0;
            waitpid(child, &status, 0);
        })
        .detach();
    return true;
}

bool URLFileRecorder::OpenURL(const std::string& url)
{
    std::string line;
    for (unsigned char c : url)
    {
        if (c < 0x20 || c == 0x7f)
        {
            // Room for the percent sign, two hex digits and the terminator: a newline becomes %0A
            // and cannot split the record into two lines.
            char escaped[4];
            std::snprintf(escaped, sizeof(escaped), "%%%02X", c);
            line += escaped;
        }
        else
            line += static_cast<char>(c);
    }
    std::ofstream file(m_Path, std::ios::binary | std::ios::app);
    file << line << '\n';
    if (!file.flush())
        ConsolePrintf("URL opener: cannot write to %s\n", m_Path.c_str());
    return false;
}

// Returns the opener that was in place, so a caller can put it back later; null when none had been
// installed or made yet.
std::shared_ptr<URLOpener> InstallURLOpener(std::shared_ptr<URLOpener> opener)
{
    std::shared_ptr<URLOpener> previous = std::move(InstalledOpener());
    InstalledOpener() = std::move(opener);
    return previous;
}

std::shared_ptr<URLOpener> GetURLOpener()
{
    if (!InstalledOpener())
        InstalledOpener() = std::make_shared<XdgURLOpener>();
    return InstalledOpener();
}

} // namespace UIKit
