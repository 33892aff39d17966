#pragma once
// bml::ads::RendererView: banner content (images, rich media) downloaded through a cache of
// its own and handed to the game's renderer with its MIME type; the game draws it, so the
// view never shows or hides anything itself. Main thread only.

#include "Basalt/source/lang/Event.h"
#include "source/talmor/ads/AdView.h"

#include <functional>
#include <string>
#include <vector>

namespace bml
{

class ContentCache;

namespace ads
{

class RendererView : public View
{
public:
    using Renderer =
        std::function<bool(const std::string& placement, const std::string& mimeType, const std::vector<unsigned char>& data)>;

    static constexpr int kCacheBytes = 5242880;

    RendererView(ViewListener* listener, const Renderer& renderer, const std::string& placement);
    ~RendererView() override;

    static bool canShow(const AdMap& ad);

    void load(const AdMap& ad) override;
    bool show() override { return false; }
    bool hide() override { return false; }
    bool isShown() override { return false; }
    void unload() override { m_Ready = false; }
    bool isLoading() override { return m_Loading; }

private:
    void onContentLoaded(const std::string& url, bool success);

    bool m_Ready = false;
    bool m_Loading = false;
    Renderer m_Renderer;
    std::string m_Placement;
    std::string m_ContentUrl;
    lang::Ptr<lang::event::Link> m_Link;
    lang::Ptr<ContentCache> m_Cache;
};

} // namespace ads
} // namespace bml
