#pragma once
// The mail composition sheet: a draft shown to the user, who sends, saves, cancels it or
// sees it fail. The default back end has no mail account, so CanSendMail is false and a
// draft ends at once as failed with an error. Main thread only; completions run there.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace UIKit
{

enum class MailComposeResult : int
{
    kCancelled = 0,
    kSaved = 1,
    kSent = 2,
    kFailed = 3,
};

struct MailDraft
{
    std::vector<std::string> toRecipients;
    std::string subject;
    std::string body;
    bool bodyIsHTML = false;
};

struct MailError
{
    int code = 0;
    std::string localizedDescription;
};

using MailComposeCompletion = std::function<void(MailComposeResult result, const std::optional<MailError>& error)>;

class MailComposer
{
public:
    virtual ~MailComposer() = default;
    virtual bool CanSendMail() const = 0;
    // Shows the sheet; the completion runs once when it closes, on a later pass.
    virtual void Compose(const MailDraft& draft, MailComposeCompletion completion) = 0;
};

// Installs the composer used from now on (null: the default one without an account).
std::shared_ptr<MailComposer> InstallMailComposer(std::shared_ptr<MailComposer> composer);
std::shared_ptr<MailComposer> GetMailComposer();

} // namespace UIKit
