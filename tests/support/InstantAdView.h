#pragma once
// An ad view of the tests' own in place of the SDK's: it loads at once (reporting ready on
// the next run event) and shows whenever it is loaded and not already shown, reporting the
// shown state and an impression; hiding a shown view reports it hidden.

#include "Basalt/source/lang/Event.h"
#include "source/talmor/ads/AdView.h"

#include <functional>

struct InstantAdView : bml::ads::View
{
    explicit InstantAdView(bml::ads::ViewListener* listener) : View(listener) {}
    void load(const bml::ads::AdMap&) override
    {
        lang::Ptr<InstantAdView> self(this);
        lang::event::post(lang::event::getRunEvent(), std::function<void()>(
                                                          [self]
                                                          {
                                                              self->m_Ready = true;
                                                              self->m_Listener->onStateChanged(self.get(),
                                                                                               bml::ads::Ready);
                                                          }));
    }
    bool show() override
    {
        if (!m_Ready || m_Shown)
            return false;
        m_Shown = true;
        m_Listener->onStateChanged(this, bml::ads::Visible);
        m_Listener->onImpression(this, "");
        return true;
    }
    bool hide() override
    {
        if (m_Shown)
        {
            m_Shown = false;
            m_Listener->onStateChanged(this, bml::ads::Hidden);
        }
        return true;
    }
    bool isShown() override { return m_Shown; }
    void unload() override { m_Ready = false; }
    bool isLoading() override { return !m_Ready; }

    bool m_Ready = false;
    bool m_Shown = false;
};
