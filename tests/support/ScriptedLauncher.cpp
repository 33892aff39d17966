/*
 * Both classes record what a launcher asks for and answer from what the test sets; a sheet's
 * completion waits in a queue until Finish calls it.
 */
#include "tests/support/ScriptedLauncher.h"

bool ScriptedURLOpener::OpenURL(const std::string& url)
{
    asked.push_back(url);
    if (!Handles(url))
        return false;
    opened.push_back(url);
    return true;
}

bool ScriptedURLOpener::CanOpenURL(const std::string& url) const
{
    tested.push_back(url);
    return Handles(url);
}

bool ScriptedURLOpener::Handles(const std::string& url) const
{
    return schemes.count(UIKit::URLScheme(url)) != 0;
}

void ScriptedMailComposer::Compose(const UIKit::MailDraft& draft, UIKit::MailComposeCompletion completion)
{
    drafts.push_back(draft);
    m_Open.push_back(std::move(completion));
}

bool ScriptedMailComposer::Finish(UIKit::MailComposeResult result, bool withError)
{
    if (m_Open.empty())
        return false;
    // Taken out of the queue before it runs, so a completion that calls Compose again finds the
    // list already without it.
    UIKit::MailComposeCompletion completion = std::move(m_Open.front());
    m_Open.erase(m_Open.begin());
    std::optional<UIKit::MailError> error;
    if (withError)
        error = UIKit::MailError{5, "The mail could not be sent."};
    completion(result, error);
    return true;
}
