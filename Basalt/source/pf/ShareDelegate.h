#pragma once
// Offers a local file to other programs, or previews an image or document, and calls the
// completion function when the user is done. One offer or preview at a time; a new one
// replaces the stored completion. Main thread only.

#include "platform/uikit/DocumentInteraction.h"

#include <functional>
#include <memory>
#include <string>

namespace pf
{
class ShareDelegate : public UIKit::DocumentInteractionDelegate
{
public:
    static const char* const kContentType; // "public.content"
    static const char* const kImageType;   // "public.image"

    // Takes the key window's root view controller, which hosts previews.
    ShareDelegate();
    ~ShareDelegate() override;

    void openFileFromView(UIKit::View* view, const std::string& name, const std::string& path,
                          std::function<void()> callback);
    void openImageFromView(UIKit::View* view, const std::string& name, const std::string& path,
                           std::function<void()> callback);
    void previewDocumentWithURL(const std::string& fileURL);

    UIKit::ViewController* DocumentInteractionViewControllerForPreview(UIKit::DocumentInteractionController&) override
    {
        return m_vc;
    }
    UIKit::View* DocumentInteractionViewForPreview(UIKit::DocumentInteractionController& controller) override;
    // The frame of the preview's view; a zero rectangle without one.
    UIKit::Rect DocumentInteractionRectForPreview(UIKit::DocumentInteractionController& controller) override;
    void DocumentInteractionDidEndPreview(UIKit::DocumentInteractionController& controller) override;
    void DocumentInteractionDidDismissOptionsMenu(UIKit::DocumentInteractionController& controller) override;
    void DocumentInteractionDidDismissOpenInMenu(UIKit::DocumentInteractionController&) override {}

    const std::shared_ptr<UIKit::DocumentInteractionController>& m_controller() const { return m_current; }
    void setM_controller(std::shared_ptr<UIKit::DocumentInteractionController> controller);

private:
    // Makes the controller for a file, replacing the current one; null when the file is not there.
    std::shared_ptr<UIKit::DocumentInteractionController> OfferFile(const std::string& name, const std::string& path,
                                                                    const char* uti, bool image,
                                                                    std::function<void()> callback);
    void finish();
    UIKit::ViewController* m_vc = nullptr;
    std::function<void()> m_callback;
    bool m_imageShared = false;
    std::shared_ptr<UIKit::DocumentInteractionController> m_current;
    // A preview opened by previewDocumentWithURL, kept until it ends.
    std::shared_ptr<UIKit::DocumentInteractionController> m_preview;
};
} // namespace pf
