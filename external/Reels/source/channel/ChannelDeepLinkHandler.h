#pragma once
// Turns addresses handed to the application into channel videos and categories, using the
// model's cached group content, and keeps the one deep link still waiting for its video.

#include "external/Reels/source/channel/ChannelTypes.h"

#include "Basalt/source/lang/Object.h"

#include <string>

namespace channel
{

class ChannelModel;

struct PendingDeepLink
{
    std::string url;
    int32_t width = 0;
    int32_t height = 0;
};

class ChannelDeepLinkHandler : public lang::Object
{
public:
    // The model is borrowed; app links are asked of the process's social service.
    explicit ChannelDeepLinkHandler(ChannelModel* model);
    ~ChannelDeepLinkHandler() override;

    void setPendingDeepLink(const PendingDeepLink& link) { m_Pending = link; }
    PendingDeepLink getPendingDeepLink() const { return m_Pending; }
    bool hasPendingDeepLink() const { return !m_Pending.url.empty(); }
    void clearPendingDeepLink() { m_Pending = PendingDeepLink(); }

    // Lets util::JSON::BadType of a malformed cached video through.
    VideoInfo resolveVideoLink(const std::string& url, const bool& promotionsEnabled, int referenceWidth,
                               int referenceHeight);
    VideoInfo parsePendingVideo(const std::string& groupId, const std::string& json, const bool& promotionsEnabled,
                                int referenceWidth, int referenceHeight);
    // Never throws: a cached category that does not read counts as not cached.
    CategoryInfo resolveCategoryLink(const std::string& url);

    // The outputs are left untouched when no channel prefix is found.
    static void parseVideoLink(const std::string& url, std::string& videoId, std::string& groupId);
    static std::string getGroupIdFromGroupLink(const std::string& url);
    static std::string getCategoryIdFromGroupLink(const std::string& url);

private:
    PendingDeepLink m_Pending;
    ChannelModel* m_Model;
};

} // namespace channel
