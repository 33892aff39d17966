/*
 * Passes a controller to the single installed presenter, which later calls Dismiss, and Dismiss
 * tells the delegate once per showing. The presenter slot is shared by the whole process and
 * filled with a headless one on first need. Controllers have to be held by shared_ptr, since
 * presenting and dismissing both call shared_from_this.
 */
#include "platform/uikit/DocumentInteraction.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/RunLoop.h"

#include <filesystem>

namespace UIKit
{
namespace
{
std::shared_ptr<DocumentPresenter>& InstalledDocumentPresenter()
{
    static std::shared_ptr<DocumentPresenter> presenter;
    return presenter;
}
} // namespace

std::string FileURLWithPath(const std::string& path)
{
    if (path.empty())
        return std::string();
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return std::string();
    return "file://" + absolute.lexically_normal().string();
}

std::shared_ptr<DocumentInteractionController> DocumentInteractionController::Make(const std::string& fileURL)
{
    if (fileURL.rfind("file://", 0) != 0 || fileURL.size() <= 7)
        return nullptr;
    return std::shared_ptr<DocumentInteractionController>(new DocumentInteractionController(fileURL));
}

void DocumentInteractionController::PresentOptionsMenu(Rect, View*, bool)
{
    m_Preview = false;
    // Set before Present, because without an Application the headless presenter calls Dismiss
    // before Present returns, and Dismiss ignores a controller that is not shown.
    m_Shown = true;
    GetDocumentPresenter()->Present(shared_from_this());
}

void DocumentInteractionController::PresentPreview(bool)
{
    m_Preview = true;
    m_Shown = true;
    GetDocumentPresenter()->Present(shared_from_this());
}

void DocumentInteractionController::Dismiss()
{
    if (!m_Shown)
        return;
    m_Shown = false;
    // Keeps the controller alive if the delegate drops its last other reference during the
    // callback.
    std::shared_ptr<DocumentInteractionController> self = shared_from_this();
    if (m_Delegate == nullptr)
        return;
    if (m_Preview)
        m_Delegate->DocumentInteractionDidEndPreview(*this);
    else
        m_Delegate->DocumentInteractionDidDismissOptionsMenu(*this);
}

void HeadlessDocumentPresenter::Present(const std::shared_ptr<DocumentInteractionController>& controller)
{
    m_Shown.push_back(controller);
    if (keepOpen)
    {
        m_Open.push_back(controller);
        return;
    }
    if (Application* app = Application::Shared())
        app->GetMainRunLoop().DispatchAsync([controller] { controller->Dismiss(); });
    else
        controller->Dismiss();
}

bool HeadlessDocumentPresenter::CloseOldest()
{
    if (m_Open.empty())
        return false;
    std::shared_ptr<DocumentInteractionController> controller = m_Open.front();
    // Removed before Dismiss, so a delegate that presents again or calls CloseOldest finds the
    // list already updated.
    m_Open.erase(m_Open.begin());
    controller->Dismiss();
    return true;
}

// Returns the earlier presenter, null if there was none, so a caller can put it back; installing
// null makes the next GetDocumentPresenter create a headless one.
std::shared_ptr<DocumentPresenter> InstallDocumentPresenter(std::shared_ptr<DocumentPresenter> presenter)
{
    std::shared_ptr<DocumentPresenter> previous = std::move(InstalledDocumentPresenter());
    InstalledDocumentPresenter() = std::move(presenter);
    return previous;
}

std::shared_ptr<DocumentPresenter> GetDocumentPresenter()
{
    if (!InstalledDocumentPresenter())
        InstalledDocumentPresenter() = std::make_shared<HeadlessDocumentPresenter>();
    return InstalledDocumentPresenter();
}

} // namespace UIKit
