#pragma once
// bml::ads::EmbeddedBrowser: opens an ad's link inside the application, full screen, with
// a toolbar (close, spinner, refresh, back, forward, action). Only web pages load in it;
// the action menu opens the link as given in the system browser or copies it.
// The owner hears when the browser has left the screen. Main thread only.

#include "Basalt/source/lang/Object.h"

#include <functional>
#include <memory>
#include <string>

namespace bml
{
namespace ads
{

class BrowserController;

class EmbeddedBrowser : public lang::Object
{
public:
    // onHidden may be empty; the owner may drop the browser inside it.
    explicit EmbeddedBrowser(const std::function<void()>& onHidden);
    ~EmbeddedBrowser() override;

    void load(const std::string& url);
    void present();

private:
    // Shared: the controller outlives its owner while it is still reporting.
    std::shared_ptr<BrowserController> m_Controller;
};

} // namespace ads
} // namespace bml
