#include "Basalt/source/pf/Launcher.h"

#include "platform/uikit/MailCompose.h"
#include "platform/uikit/URLOpener.h"

#include <memory>

namespace pf
{
namespace
{
// The URL canOpenProgram tests: "<scheme>[-<variant>]://open".
std::string programTestURL(const std::string& scheme, const std::string& variant)
{
    std::string url = scheme;
    if (!variant.empty())
        url += "-" + variant;
    return url + "://open";
}
} // namespace

namespace detail
{
// The mail sheet's delegate; reports the sheet's outcome as a mail result.
class EmailerSender
{
public:
    ~EmailerSender() { m_delegate = nullptr; }
    void setDelegate(LauncherDelegate* delegate) { m_delegate = delegate; }

    void sendEmail(const std::string& recipient, const std::string& subject, const std::string& body,
                   const std::shared_ptr<detail::EmailerSender>& self)
    {
        UIKit::MailDraft draft{.toRecipients = {recipient}, .subject = subject, .body = body, .bodyIsHTML = true};
        std::weak_ptr<EmailerSender> weak = self;
        UIKit::GetMailComposer()->Compose(
            draft,
            [weak](UIKit::MailComposeResult result, const std::optional<UIKit::MailError>& error)
            {
                if (std::shared_ptr<detail::EmailerSender> sender = weak.lock())
                    sender->mailComposeController(result, error.has_value());
            });
    }

    // The sheet closed: its outcome, or 0 whenever an error came with it.
    void mailComposeController(UIKit::MailComposeResult result, bool hasError)
    {
        if (m_delegate == nullptr)
            return;
        if (hasError)
            m_delegate->onMailComposeFinished(LauncherDelegate::MAIL_ERROR);
        else if (result == UIKit::MailComposeResult::kSent)
            m_delegate->onMailComposeFinished(LauncherDelegate::MAIL_SENT);
        else
            m_delegate->onMailComposeFinished(LauncherDelegate::MAIL_NOT_SENT);
    }

private:
    LauncherDelegate* m_delegate = nullptr;
};
} // namespace detail

class Launcher::LauncherImpl : public lang::Object
{
public:
    ~LauncherImpl() override { m_sender.reset(); }
    bool canOpenProgram(const std::string& scheme, const std::string& variant)
    {
        return UIKit::GetURLOpener()->CanOpenURL(programTestURL(scheme, variant));
    }
    // Dropped with the implementation: a sheet still up then reports to nobody.
    std::shared_ptr<detail::EmailerSender> m_sender = std::make_shared<detail::EmailerSender>();
};

Launcher::Launcher() : m_impl(new LauncherImpl) {}

Launcher::~Launcher() = default;

bool Launcher::openURL(const std::string& url)
{
    if (UIKit::URLScheme(url).empty())
        return false;
    return UIKit::GetURLOpener()->OpenURL(url);
}

bool Launcher::canOpenProgram(const std::string& scheme, const std::string& variant)
{
    return m_impl->canOpenProgram(scheme, variant);
}

bool Launcher::sendEmail(const std::string& recipient, const std::string& subject, const std::string& htmlBody,
                         LauncherDelegate* delegate)
{
    if (!UIKit::GetMailComposer()->CanSendMail())
        return false;
    m_impl->m_sender->setDelegate(delegate);
    m_impl->m_sender->sendEmail(recipient, subject, htmlBody, m_impl->m_sender);
    return true;
}
} // namespace pf
