#pragma once
// Offering a local file to other programs (an options menu) or previewing it. The
// presenter shows them; the default one has no program to offer the file to and no
// previewer, so a menu or preview closes again on the next pass of the main loop, as a
// user dismissing it would. Main thread only.

#include "platform/uikit/Geometry.h"

#include <memory>
#include <string>
#include <vector>

namespace UIKit
{

class DocumentInteractionController;
class View;
class ViewController;

class DocumentInteractionDelegate
{
public:
    virtual ~DocumentInteractionDelegate() = default;
    // Where a preview is hosted: its view controller, view and frame (none by default).
    virtual ViewController* DocumentInteractionViewControllerForPreview(DocumentInteractionController&)
    {
        return nullptr;
    }
    virtual View* DocumentInteractionViewForPreview(DocumentInteractionController&) { return nullptr; }
    virtual Rect DocumentInteractionRectForPreview(DocumentInteractionController&) { return Rect{}; }
    virtual void DocumentInteractionDidEndPreview(DocumentInteractionController&) {}
    virtual void DocumentInteractionDidDismissOptionsMenu(DocumentInteractionController&) {}
    virtual void DocumentInteractionDidDismissOpenInMenu(DocumentInteractionController&) {}
};

class DocumentInteractionController : public std::enable_shared_from_this<DocumentInteractionController>
{
public:
    // For a file URL ("file://..."); null for any other text.
    static std::shared_ptr<DocumentInteractionController> Make(const std::string& fileURL);

    const std::string& GetURL() const { return m_URL; }
    // Not owned; cleared by the owner before it goes.
    void SetDelegate(DocumentInteractionDelegate* delegate) { m_Delegate = delegate; }
    void SetName(std::string name) { m_Name = std::move(name); }
    const std::string& GetName() const { return m_Name; }
    void SetUTI(std::string uti) { m_UTI = std::move(uti); }
    const std::string& GetUTI() const { return m_UTI; }

    void PresentOptionsMenu(Rect anchor, View* view, bool animated);
    void PresentPreview(bool animated);
    bool IsPreview() const { return m_Preview; }
    // The user closes what is shown; the delegate hears of it.
    void Dismiss();

private:
    explicit DocumentInteractionController(std::string url) : m_URL(std::move(url)) {}
    std::string m_URL;
    std::string m_Name;
    std::string m_UTI;
    DocumentInteractionDelegate* m_Delegate = nullptr;
    bool m_Preview = false;
    bool m_Shown = false;
};

class DocumentPresenter
{
public:
    virtual ~DocumentPresenter() = default;
    virtual void Present(const std::shared_ptr<DocumentInteractionController>& controller) = 0;
};

// The headless presenter: records what is shown and closes it on the next pass, unless
// told to keep it until the test closes it.
class HeadlessDocumentPresenter : public DocumentPresenter
{
public:
    bool keepOpen = false;
    void Present(const std::shared_ptr<DocumentInteractionController>& controller) override;
    const std::vector<std::shared_ptr<DocumentInteractionController>>& GetShown() const { return m_Shown; }
    // Closes the oldest kept one; false when none is open.
    bool CloseOldest();

private:
    std::vector<std::shared_ptr<DocumentInteractionController>> m_Shown;
    std::vector<std::shared_ptr<DocumentInteractionController>> m_Open;
};

std::shared_ptr<DocumentPresenter> InstallDocumentPresenter(std::shared_ptr<DocumentPresenter> presenter);
std::shared_ptr<DocumentPresenter> GetDocumentPresenter();

// "file://" followed by the absolute path; "" for an empty path.
std::string FileURLWithPath(const std::string& path);

} // namespace UIKit
