/*
 * Presents a file through a document interaction controller and runs the stored completion when
 * the matching dismissal arrives. An offer lives in m_current and ends in finish(); a standalone
 * preview lives in m_preview and ends without a completion. Both slots can be filled at once, so
 * the callbacks tell them apart by the controller's address. This object is the controllers'
 * delegate through a raw pointer, which is why a controller is detached when a new offer or
 * preview takes its slot.
 */
#include "Basalt/source/pf/ShareDelegate.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

namespace pf
{
const char* const ShareDelegate::kContentType = "public.content";
const char* const ShareDelegate::kImageType = "public.image";

ShareDelegate::ShareDelegate()
{
    // Each step may yield null, as when no window is key yet. The root view controller is looked
    // up just once, so m_vc then stays null and the preview callbacks return null or a zero
    // rectangle.
    UIKit::Application* app = UIKit::Application::Shared();
    UIKit::Window* window = app != nullptr ? app->GetKeyWindow() : nullptr;
    m_vc = window != nullptr ? window->GetRootViewController() : nullptr;
}

UIKit::View* ShareDelegate::DocumentInteractionViewForPreview(UIKit::DocumentInteractionController&)
{
    return m_vc != nullptr ? m_vc->GetView() : nullptr;
}

UIKit::Rect ShareDelegate::DocumentInteractionRectForPreview(UIKit::DocumentInteractionController& controller)
{
    UIKit::View* view = DocumentInteractionViewForPreview(controller);
    return view != nullptr ? view->GetFrame() : UIKit::Rect{};
}

ShareDelegate::~ShareDelegate()
{
    // The controllers are shared and may outlive this object, so their raw delegate pointers are
    // cleared first.
    if (m_current)
        m_current->SetDelegate(nullptr);
    if (m_preview)
        m_preview->SetDelegate(nullptr);
}

std::shared_ptr<UIKit::DocumentInteractionController> ShareDelegate::OfferFile(const std::string& name,
                                                                               const std::string& path, const char* uti,
                                                                               bool image,
                                                                               std::function<void()> callback)
{
    // The flag decides which dismissal completes the offer: the end of the preview for an image,
    // the closing of the options menu for another file.
    m_imageShared = image;
    m_callback = std::move(callback);
    std::shared_ptr<UIKit::DocumentInteractionController> controller =
        UIKit::DocumentInteractionController::Make(UIKit::FileURLWithPath(path));
    if (!controller)
        return nullptr;
    // The replaced controller is detached so that its late dismissal is not reported here.
    if (m_current)
        m_current->SetDelegate(nullptr);
    m_current = controller;
    controller->SetDelegate(this);
    controller->SetName(name);
    controller->SetUTI(uti);
    return controller;
}

void ShareDelegate::openFileFromView(UIKit::View* view, const std::string& name, const std::string& path,
                                     std::function<void()> callback)
{
    std::shared_ptr<UIKit::DocumentInteractionController> controller =
        OfferFile(name, path, kContentType, false, std::move(callback));
    if (controller)
        controller->PresentOptionsMenu(view != nullptr ? view->GetFrame() : UIKit::Rect{}, view, true);
}

void ShareDelegate::openImageFromView(UIKit::View*, const std::string& name, const std::string& path,
                                      std::function<void()> callback)
{
    std::shared_ptr<UIKit::DocumentInteractionController> controller =
        OfferFile(name, path, kImageType, true, std::move(callback));
    if (controller)
        controller->PresentPreview(false);
}

void ShareDelegate::previewDocumentWithURL(const std::string& fileURL)
{
    std::shared_ptr<UIKit::DocumentInteractionController> controller =
        UIKit::DocumentInteractionController::Make(fileURL);
    if (!controller)
        return;
    if (m_preview)
        m_preview->SetDelegate(nullptr);
    m_preview = controller;
    controller->SetDelegate(this);
    controller->PresentPreview(true);
}

void ShareDelegate::DocumentInteractionDidEndPreview(UIKit::DocumentInteractionController& controller)
{
    // Only the address of the controller is compared from here on, so dropping this reference
    // first does no harm to the test below.
    if (m_preview.get() == &controller)
        m_preview.reset();
    // A standalone preview stops here because its controller is not m_current.
    if (!m_imageShared || m_current.get() != &controller)
        return;
    finish();
}

void ShareDelegate::DocumentInteractionDidDismissOptionsMenu(UIKit::DocumentInteractionController& controller)
{
    // An image offer completes when its preview ends, so a menu dismissal must not complete it as
    // well.
    if (m_imageShared || m_current.get() != &controller)
        return;
    finish();
}

void ShareDelegate::setM_controller(std::shared_ptr<UIKit::DocumentInteractionController> controller)
{
    // Setting the controller that is already current keeps its delegate; a different one detaches
    // the old.
    if (m_current && m_current != controller)
        m_current->SetDelegate(nullptr);
    m_current = std::move(controller);
}

void ShareDelegate::finish()
{
    // Cleared before the completion runs, so that an offer started inside the completion keeps its
    // new controller.
    m_current.reset();
    if (m_callback)
    {
        // The completion may start another offer, which assigns m_callback; the local copy keeps
        // the running function alive meanwhile.
        std::function<void()> callback = m_callback;
        callback();
    }
}
} // namespace pf
