/*
 * Swaps a scripted page engine in for the installed one while the object lives, and picks the
 * front-end page out of the pages that engine made. Scripts, Count, Sent and Call look the page up
 * afresh each time, so they follow the newest match and give an empty list, zero or false while
 * there is none.
 */
#include "tests/support/ChannelFrontPage.h"

ChannelFrontPage::ChannelFrontPage(const std::string& frontUrl) : m_FrontUrl(frontUrl)
{
    engine->sitePrefixes[frontUrl] = {"Channel"};
    m_Previous = UIKit::InstallPageEngine(engine);
}

ChannelFrontPage::~ChannelFrontPage() { UIKit::InstallPageEngine(m_Previous); }

ScriptedWebPage* ChannelFrontPage::Page() const
{
    for (auto it = engine->pages.rbegin(); it != engine->pages.rend(); ++it)
    {
        // A prefix match, so an address that carries a query or fragment after the front-end
        // address still counts.
        if ((*it)->URL().rfind(m_FrontUrl, 0) == 0)
            return *it;
    }
    return nullptr;
}

std::vector<std::string> ChannelFrontPage::Scripts() const
{
    ScriptedWebPage* page = Page();
    return page ? page->Evaluated() : std::vector<std::string>();
}

size_t ChannelFrontPage::Count(const std::string& fragment) const
{
    size_t count = 0;
    for (const auto& script : Scripts())
        count += script.find(fragment) != std::string::npos ? 1 : 0;
    return count;
}

bool ChannelFrontPage::Sent(const std::string& fragment) const { return Count(fragment) > 0; }

bool ChannelFrontPage::Call(const std::string& text)
{
    ScriptedWebPage* page = Page();
    if (!page)
        return false;
    // The bridge takes the call and cancels the navigation that carried it.
    page->CallNativeFunction("Talmor.Platform.Channel." + text);
    return true;
}
