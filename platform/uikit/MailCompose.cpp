/*
 * Holds one process-wide composer and supplies a default that fails every draft.
 */
#include "platform/uikit/MailCompose.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/RunLoop.h"

namespace UIKit
{
namespace
{
class NoMailAccount : public MailComposer
{
public:
    bool CanSendMail() const override { return false; }
    void Compose(const MailDraft&, MailComposeCompletion completion) override
    {
        auto fail = [completion] {
            completion(MailComposeResult::kFailed, MailError{1, "No mail account is set up."});
        };
        // Queued on the run loop, the completion runs after Compose has returned; with no
        // application it runs inside the call.
        if (Application* app = Application::Shared())
            app->GetMainRunLoop().DispatchAsync(fail);
        else
            fail();
    }
};

std::shared_ptr<MailComposer>& InstalledComposer()
{
    static std::shared_ptr<MailComposer> composer;
    return composer;
}
} // namespace

std::shared_ptr<MailComposer> InstallMailComposer(std::shared_ptr<MailComposer> composer)
{
    // The previous composer goes back to the caller, and is null if none was installed or created
    // yet.
    std::shared_ptr<MailComposer> previous = std::move(InstalledComposer());
    InstalledComposer() = std::move(composer);
    return previous;
}

std::shared_ptr<MailComposer> GetMailComposer()
{
    // The default is created on demand, so installing null brings it back at the next call.
    if (!InstalledComposer())
        InstalledComposer() = std::make_shared<NoMailAccount>();
    return InstalledComposer();
}

} // namespace UIKit
