/*
 * Link resolution cuts ids out of the address by searching for fixed prefixes, then asks the model
 * for the cached entry with those ids. A link without both ids gives a default-constructed result,
 * while one whose entry is not cached gives a result holding just the ids. Callers can therefore
 * tell "not a usable link" from "content still to be fetched" by the ids. The text helpers are
 * static and touch no state, so only the resolve methods depend on the model.
 */
#include "external/Reels/source/channel/ChannelDeepLinkHandler.h"

#include "external/Reels/source/channel/ChannelModel.h"
#include "external/Reels/source/channel/ChannelSettings.h"
#include "external/Reels/source/channel/ChannelUtils.h"
#include "external/Reels/source/channel/ContentJson.h"

#include "source/talmor/core/Social.h"

#include <exception>

namespace channel
{
namespace
{
// Only the escaped slash is decoded, in both letter cases; other percent escapes remain in the
// ids.
std::string decodeSlashes(std::string url)
{
    replaceAll(url, "%2F", "/");
    replaceAll(url, "%2f", "/");
    return url;
}

// Without a further slash the rest of the text is taken, so an id may end the address.
std::string upToSlash(const std::string& text, std::string::size_type from)
{
    auto end = text.find('/', from);
    return text.substr(from, end == std::string::npos ? std::string::npos : end - from);
}
} // namespace

ChannelDeepLinkHandler::ChannelDeepLinkHandler(ChannelModel* model) : m_Model(model)
{
}

ChannelDeepLinkHandler::~ChannelDeepLinkHandler() = default;

// For "reelstv/video/v1/group/g1" the id ends at the slash after "v1" and the group is read behind
// "group/", giving "v1" and "g1". Without a group part the group id comes back empty.
void ChannelDeepLinkHandler::parseVideoLink(const std::string& url, std::string& videoId, std::string& groupId)
{
    const std::string videoPrefix = "reelstv/video/";
    auto at = url.find(videoPrefix);
    if (at != std::string::npos)
    {
        const auto start = at + videoPrefix.size();
        const auto slash = url.find('/', start);
        videoId = url.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        groupId.clear();
        if (slash != std::string::npos)
        {
            const auto group = url.find("group/", slash + 1);
            if (group != std::string::npos)
                groupId = upToSlash(url, group + 6);
        }
        return;
    }
    const std::string channelPrefixes[] = {"reelstv/channels/", settings::webHost() + "/channels/",
                                           settings::cloudHost() + "/channel/"};
    for (const auto& prefix : channelPrefixes)
    {
        // An empty host would leave a prefix such as "/channels/", which would match that path on
        // every other host.
        if (prefix.front() == '/')
            continue; // an unset host
        at = url.find(prefix);
        if (at == std::string::npos)
            continue;
        const std::string rest = url.substr(at + prefix.size());
        videoId = rest.find('/') == std::string::npos ? rest : lastPathSegment(url);
        // Cleared so that the caller does not keep an earlier group next to the new video id.
        groupId.clear();
        return;
    }
}

// The group id must be closed by a slash: marker + "g1/channel/c1" gives "g1", but marker + "g1"
// gives an empty text.
std::string ChannelDeepLinkHandler::getGroupIdFromGroupLink(const std::string& url)
{
    const std::string decoded = decodeSlashes(url);
    const std::string marker = text::kGroupLinkMarker;
    const auto at = decoded.find(marker);
    if (at == std::string::npos)
        return std::string();
    const auto start = at + marker.size();
    const auto slash = decoded.find('/', start);
    return slash == std::string::npos ? std::string() : decoded.substr(start, slash - start);
}

std::string ChannelDeepLinkHandler::getCategoryIdFromGroupLink(const std::string& url)
{
    const std::string decoded = decodeSlashes(url);
    const std::string marker = text::kGroupLinkMarker;
    const auto at = decoded.find(marker);
    if (at == std::string::npos)
        return std::string();
    // The search starts behind the marker, so a "/channel/" earlier in the address is not taken.
    // The 9 added below is the length of "/channel/", and the id may end the address, unlike the
    // group id.
    const auto channel = decoded.find("/channel/", at + marker.size());
    if (channel == std::string::npos)
        return std::string();
    return upToSlash(decoded, channel + 9);
}

VideoInfo ChannelDeepLinkHandler::resolveVideoLink(const std::string& url, const bool& promotionsEnabled,
                                                   int referenceWidth, int referenceHeight)
{
    std::string videoId;
    std::string groupId;
    // The social service is asked first: an app link it takes is read from its target (type
    // 1) or names nothing; only an address it does not take is read as the channel's own.
    bml::Social::AppLinkData data;
    if (bml::swigSocialInstance()->onOpenUrl(url, &data, std::string()))
    {
        if (data.sharingType == 1)
        {
            // The ids are counted from the end: a target ending in "v1/group/g1" gives group "g1"
            // from the last part and video "v1" from the third last. With fewer than three parts
            // the video id stays empty and the link is rejected below.
            const auto parts = split(decodeSlashes(data.targetUrl), '/');
            groupId = parts.back();
            if (parts.size() >= 3)
                videoId = parts[parts.size() - 3];
        }
    }
    else
        parseVideoLink(url, videoId, groupId);
    if (videoId.empty() || groupId.empty())
        return VideoInfo();
    const util::JSON found = m_Model->findVideo(groupId, videoId);
    if (found.isNull())
    {
        VideoInfo video;
        video.id = videoId;
        video.groupId = groupId;
        return video;
    }
    VideoInfo video = parseVideoInfo(groupId, found, promotionsEnabled, referenceWidth, referenceHeight);
    // Set after parsing so that the group named by the link wins over whatever the parser left
    // there.
    video.groupId = groupId;
    return video;
}

// Text that does not parse gives a default VideoInfo, whereas resolveVideoLink lets such
// exceptions out to its caller.
VideoInfo ChannelDeepLinkHandler::parsePendingVideo(const std::string& groupId, const std::string& json,
                                                    const bool& promotionsEnabled, int referenceWidth,
                                                    int referenceHeight)
{
    try
    {
        util::JSON value;
        value.parse(json);
        return parseVideoInfo(groupId, value, promotionsEnabled, referenceWidth, referenceHeight);
    }
    catch (const std::exception&)
    {
        return VideoInfo();
    }
}

CategoryInfo ChannelDeepLinkHandler::resolveCategoryLink(const std::string& url)
{
    const std::string categoryId = getCategoryIdFromGroupLink(url);
    const std::string groupId = getGroupIdFromGroupLink(url);
    if (categoryId.empty() || groupId.empty())
        return CategoryInfo();
    const util::JSON found = m_Model->findCategory(groupId, categoryId);
    CategoryInfo category;
    try
    {
        if (!found.isNull())
            category = parseCategoryInfo(found);
    }
    catch (const std::exception&)
    {
        // A cached category that does not read is taken as not cached.
        category = CategoryInfo();
    }
    // Reached with an empty id when the category is not cached or did not read; the result then
    // still names the category the link asked for.
    if (category.id.empty())
        category.id = categoryId;
    category.groupId = groupId;
    return category;
}

} // namespace channel
