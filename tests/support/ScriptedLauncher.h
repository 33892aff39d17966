#pragma once
// Stand-ins for the programs a launcher reaches: an opener with the URL schemes the test
// installs, and a mail sheet that the test closes with a chosen outcome.

#include "platform/uikit/MailCompose.h"
#include "platform/uikit/URLOpener.h"

#include <set>
#include <string>
#include <vector>

class ScriptedURLOpener : public UIKit::URLOpener
{
public:
    std::set<std::string> schemes; // lower case
    std::vector<std::string> opened;
    std::vector<std::string> asked; // every URL handed to OpenURL, opened or not
    mutable std::vector<std::string> tested; // every URL handed to CanOpenURL

    bool OpenURL(const std::string& url) override;
    bool CanOpenURL(const std::string& url) const override;

private:
    bool Handles(const std::string& url) const;
};

class ScriptedMailComposer : public UIKit::MailComposer
{
public:
    bool canSendMail = true;
    std::vector<UIKit::MailDraft> drafts;

    bool CanSendMail() const override { return canSendMail; }
    void Compose(const UIKit::MailDraft& draft, UIKit::MailComposeCompletion completion) override;
    // Closes the oldest open sheet; false when none is open.
    bool Finish(UIKit::MailComposeResult result, bool withError = false);

private:
    std::vector<UIKit::MailComposeCompletion> m_Open;
};
