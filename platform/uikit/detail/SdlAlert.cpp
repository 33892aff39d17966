/*
 * Shows alerts as modal SDL message boxes. Present queues the work on the main run loop, where the
 * box is built from the alert, blocks until answered, and hands the chosen index back to the
 * alert.
 */
#include "platform/uikit/detail/SdlAlert.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/RunLoop.h"

#include <SDL.h>

#include <vector>

namespace UIKit::detail
{
namespace
{
class SdlAlertPresenter : public AlertPresenter
{
public:
    // The queued lambda holds its own shared pointer, which keeps the alert alive until the box
    // has been answered even if the caller lets go of it.
    void Present(const std::shared_ptr<AlertView>& alert) override
    {
        // The box blocks until answered, so it opens on a later pass, not inside Show.
        Application::Shared()->GetMainRunLoop().DispatchAsync(
            [alert]
            {
                const std::vector<std::string>& titles = alert->GetButtonTitles();
                std::vector<SDL_MessageBoxButtonData> buttons;
                for (size_t i = 0; i < titles.size(); ++i)
                {
                    Uint32 flags = 0;
                    if (static_cast<int>(i) == alert->GetCancelButtonIndex())
                        flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
                    // The button id is the title's index, so the id SDL returns needs no mapping
                    // back.
                    buttons.push_back(SDL_MessageBoxButtonData{flags, static_cast<int>(i), titles[i].c_str()});
                }
                SDL_MessageBoxData data{};
                data.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
                data.title = alert->GetTitle().c_str();
                data.message = alert->GetMessage().c_str();
                data.numbuttons = static_cast<int>(buttons.size());
                data.buttons = buttons.empty() ? nullptr : buttons.data();
                int pressed = -1;
                // A box that cannot be shown counts as cancelled, so the alert is still dismissed.
                if (SDL_ShowMessageBox(&data, &pressed) != 0)
                    pressed = alert->GetCancelButtonIndex();
                alert->DismissWithClickedButtonIndex(pressed);
            });
    }
};
} // namespace

std::shared_ptr<AlertPresenter> MakeSdlAlertPresenter()
{
    // One presenter, made on the first call, is shared by all callers; it holds no state of its
    // own.
    static std::shared_ptr<AlertPresenter> presenter = std::make_shared<SdlAlertPresenter>();
    return presenter;
}
} // namespace UIKit::detail
