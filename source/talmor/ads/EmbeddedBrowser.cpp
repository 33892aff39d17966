/*
 * Passes load and present on to a shared BrowserController.
 */
#include "source/talmor/ads/EmbeddedBrowser.h"

#include "source/talmor/ads/BrowserController.h"

namespace bml
{
namespace ads
{

EmbeddedBrowser::EmbeddedBrowser(const std::function<void()>& onHidden)
    : m_Controller(std::make_shared<BrowserController>(onHidden))
{
}

EmbeddedBrowser::~EmbeddedBrowser()
{
    // The controller may outlive this object, so its callback is cleared to keep it from calling
    // an owner that is gone.
    m_Controller->forgetOwner();
}

void EmbeddedBrowser::load(const std::string& url)
{
    m_Controller->load(url);
}

void EmbeddedBrowser::present()
{
    m_Controller->present();
}

} // namespace ads
} // namespace bml
