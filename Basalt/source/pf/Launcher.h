#pragma once
// Hands work to other programs: opens URLs, tests whether a program takes an application's
// URL scheme, and composes mails through the system's mail sheet. The caller's thread for
// openURL and canOpenProgram; mail on the main thread, its delegate called there.

#include "Basalt/source/lang/Object.h"

#include <string>

class LauncherDelegate
{
public:
    enum MailResult : int
    {
        MAIL_ERROR = 0,
        MAIL_SENT = 1,
        MAIL_NOT_SENT = 2,
    };
    virtual ~LauncherDelegate() = default;
    virtual void onMailComposeFinished(int result) = 0;
};

namespace pf
{
class Launcher : public lang::Object
{
public:
    Launcher();
    ~Launcher() override;

    // True when the system accepted to open the URL.
    bool openURL(const std::string& url);
    // The same, under the name the video channel uses.
    bool openUrl(const std::string& url) { return openURL(url); }
    // Whether some program handles "<scheme>[-<variant>]://open".
    bool canOpenProgram(const std::string& scheme, const std::string& variant);
    // Shows the mail sheet with one recipient and an HTML body. False, and no delegate
    // call, when this system cannot send mail. The delegate is not owned; it must stay
    // alive until it is called or the launcher is gone.
    bool sendEmail(const std::string& recipient, const std::string& subject, const std::string& htmlBody,
                   LauncherDelegate* delegate);

    class LauncherImpl;

private:
    lang::Ptr<LauncherImpl> m_impl;
};
} // namespace pf
