#pragma once
// The ad view interface: a view shows the ad of one placement and reports through the ads
// service's bml::ads::ViewListener. Views and listener calls belong to the thread that
// drives the ads service and pumps lang::event.

#include "Basalt/source/lang/Object.h"

#include <functional>
#include <map>
#include <string>

namespace bml
{
namespace ads
{

using AdMap = std::map<std::string, std::string>;

// The placement state as the game and the views see it.
enum AdState : int
{
    Hidden = 0,
    Visible = 1,
    Expanded = 2,
    Ready = 3,
    Unavailable = 4,
};

class View;

class ViewListener
{
public:
    virtual void onStateChanged(View* view, AdState state) = 0;
    virtual void onResize(View* view, int width, int height) = 0;
    virtual void onLinkClicked(View* view, const std::string& linkId) = 0;
    virtual void onVideoLinkClicked(View* view, int percentComplete, const std::string& linkId) = 0;
    virtual void onImpression(View* view, const std::string& adId) = 0;
    virtual void onVideoProgress(View* view, int percentComplete, const std::string& adId) = 0;
    virtual void onTrackingLink(View* view, const std::string& url) = 0;
    virtual void onOpenUrl(View* view, const std::string& url, bool embeddable) = 0;

protected:
    ~ViewListener() = default;
};

class View : public lang::Object
{
public:
    // The listener is not owned and must outlive the view.
    explicit View(ViewListener* listener) : m_Listener(listener) {}

    virtual void load(const AdMap& ad) = 0;
    virtual bool show() = 0;
    virtual bool hide() = 0;
    virtual bool isShown() = 0;
    virtual void unload() = 0;
    virtual bool isLoading() = 0;

    // Whether this view can take the ad in place of its current one.
    bool canTake(const AdMap& ad) const { return m_AdPredicate && m_AdPredicate(ad); }

protected:
    ViewListener* m_Listener;
    std::function<bool(const AdMap&)> m_AdPredicate;
};

} // namespace ads
} // namespace bml
