/*
 * All watch state and cached content lives in one JSON document: an object per group id, plus two
 * members shared by all groups, the list of all watched videos and the time of the last watch.
 * Readers walk it with pointer helpers that treat a missing or wrongly typed member as absent,
 * while writers create the objects on their path. Changes stay in memory until a caller stores the
 * text from toString. The advertisement countdown is kept outside the document and is started anew
 * from the watch history at construction.
 */
#include "external/Reels/source/channel/ChannelModel.h"

#include "external/Reels/source/channel/ChannelUtils.h"

#include <algorithm>
#include <exception>

namespace channel
{
namespace
{
using util::JSON;

// Accepts null and non-objects, so lookups can be chained without checks in between. The result
// points into the document and must not be kept across a write that may replace it.
const JSON* member(const JSON* object, const std::string& key)
{
    if (!object || !object->isObject())
        return nullptr;
    const auto& members = object->getObject();
    auto it = members.find(key);
    return it == members.end() ? nullptr : &it->second;
}

const JSON* objectMember(const JSON* object, const std::string& key)
{
    const JSON* found = member(object, key);
    return found && found->isObject() ? found : nullptr;
}

// The member as an object, replacing a missing or non-object one with an empty object.
JSON& makeObject(JSON& parent, const std::string& key)
{
    JSON& child = parent[key];
    if (!child.isObject())
        child = JSON::Members();
    return child;
}

// These names are part of the saved text; renaming one makes the values saved under the old name
// unfindable.
const char* const kNewVideos = "newVideos";
const char* const kWatched = "watchedVideos";
const char* const kAllWatched = "allWatchedVideos";
const char* const kLastWatched = "lastWatchedVideo";
const char* const kContent = "contentVideos";
const char* const kContentStamp = "lastGroupContentUpdatedTimestamp";
} // namespace

ChannelModel::ChannelModel(const std::string& stored)
{
    try
    {
        m_Document.parse(stored);
    }
    catch (const std::exception&)
    {
        m_Document = JSON();
    }
    // Text can be valid JSON and still be an array or a number; it is dropped too, since every
    // lookup expects an object at the top.
    if (!m_Document.isObject())
        m_Document = JSON();
    // With nothing watched the countdown starts at the ratio, but at least 1; with any history it
    // starts at 0. The empty group id selects the list of all groups, because the writers refuse
    // to store under an empty id.
    m_VideosUntilAd = getWatchedVideos("").empty() ? std::max(m_VideoAdsRatio, 1) : 0;
}

ChannelModel::~ChannelModel() = default;

std::string ChannelModel::toString() const { return m_Document.toString(false); }

const JSON* ChannelModel::newVideos(const std::string& groupId) const
{
    return objectMember(objectMember(&m_Document, groupId), kNewVideos);
}

std::string ChannelModel::timestampOrDefault(const JSON* object, const char* key) const
{
    const JSON* value = member(object, key);
    return value && value->isString() ? value->getString() : std::string(text::kDefaultTimestamp);
}

// Tells "count is 0" from "never recorded", which getNewVideosCount reports alike as 0.
bool ChannelModel::hasNewVideosInfo(const std::string& groupId) const
{
    return !groupId.empty() && member(member(&m_Document, groupId), kNewVideos) != nullptr;
}

void ChannelModel::setLastOpenedTimestamp(const std::string& groupId, const std::string& timestamp)
{
    if (groupId.empty())
        return;
    makeObject(makeObject(m_Document, groupId), kNewVideos)["lastOpenedTimestamp"] = timestamp;
}

std::string ChannelModel::getLastOpenedTimestamp(const std::string& groupId) const
{
    return timestampOrDefault(groupId.empty() ? nullptr : newVideos(groupId), "lastOpenedTimestamp");
}

void ChannelModel::setNewVideosCount(const std::string& groupId, int count, bool updateTimestamp)
{
    if (groupId.empty())
        return;
    JSON& info = makeObject(makeObject(m_Document, groupId), kNewVideos);
    info["num"] = count;
    // Stored as text, not as a number: timestampOrDefault accepts only strings and would otherwise
    // return the default.
    if (updateTimestamp)
        info["lastNewVideoUpdatedTimestamp"] = formatLong(static_cast<long>(std::time(nullptr)));
}

int ChannelModel::getNewVideosCount(const std::string& groupId) const
{
    const JSON* num = groupId.empty() ? nullptr : member(newVideos(groupId), "num");
    return num && num->isNumber() ? num->getInt() : 0;
}

std::string ChannelModel::getLastNewVideoUpdatedTimestamp(const std::string& groupId) const
{
    return timestampOrDefault(groupId.empty() ? nullptr : newVideos(groupId), "lastNewVideoUpdatedTimestamp");
}

void ChannelModel::setGroupContent(const std::string& groupId, const std::string& json, const std::string& timestamp)
{
    if (groupId.empty())
        return;
    try
    {
        // Parsed into a local first, so malformed text or a missing "content" array leaves the
        // previously cached content and its timestamp as they were.
        JSON content;
        content.parse(json);
        if (!content.hasArray("content"))
            return;
        JSON& stored = makeObject(m_Document, groupId)[kContent];
        stored = std::move(content);
        // Must follow the move, which replaces the whole object and would drop a stamp written
        // earlier. The stamp is thus also part of what getGroupContent returns.
        stored[kContentStamp] = timestamp;
    }
    catch (const std::exception&)
    {
    }
}

std::string ChannelModel::getLastGroupContentUpdatedTimestamp(const std::string& groupId) const
{
    return timestampOrDefault(objectMember(objectMember(&m_Document, groupId), kContent), kContentStamp);
}

JSON ChannelModel::getGroupContent(const std::string& groupId) const
{
    const JSON* content = member(objectMember(&m_Document, groupId), kContent);
    return content ? *content : JSON();
}

std::vector<JSON> ChannelModel::getGroupVideos(const std::string& groupId) const
{
    const JSON* list = member(objectMember(objectMember(&m_Document, groupId), kContent), "content");
    return list && list->isArray() ? list->getArray() : std::vector<JSON>();
}

std::vector<JSON> ChannelModel::getGroupCategories(const std::string& groupId) const
{
    const JSON* list = member(objectMember(objectMember(&m_Document, groupId), kContent), "categories");
    return list && list->isArray() ? list->getArray() : std::vector<JSON>();
}

JSON ChannelModel::findVideo(const std::string& groupId, const std::string& videoId) const
{
    if (groupId.empty() || videoId.empty())
        return JSON();
    for (const JSON& video : getGroupVideos(groupId))
    {
        // An entry without a text "contentUrl" is passed over even if its id matches; of several
        // matches the first wins.
        if (video.hasString("id") && video.hasString("contentUrl") && video.getString("id") == videoId)
            return video;
    }
    return JSON();
}

JSON ChannelModel::findCategory(const std::string& groupId, const std::string& categoryId) const
{
    for (const JSON& category : getGroupCategories(groupId))
    {
        if (category.hasString("id") && category.getString("id") == categoryId)
            return category;
    }
    return JSON();
}

// Records the watch under the group, in the list of all groups and as the last watch. With an
// empty id nothing is written and firstWatchOfDay keeps the caller's value, so it should be
// initialized before the call.
void ChannelModel::markVideoWatched(const std::string& groupId, const std::string& videoId, bool& firstWatchOfDay)
{
    if (groupId.empty() || videoId.empty())
        return;
    const std::time_t now = std::time(nullptr);
    const std::string stamp = formatLong(static_cast<long>(now));

    JSON entry;
    entry["ts"] = stamp;
    makeObject(makeObject(m_Document, groupId), kWatched)[videoId] = entry;

    JSON all = entry;
    all["groupId"] = groupId;
    // Keyed by video id alone: if the same id is watched in two groups, only the later group
    // remains in this list.
    makeObject(m_Document, kAllWatched)[videoId] = all;

    // Read before the stamp is overwritten below; otherwise every watch would compare with itself.
    // The stamp is shared by all groups, so a video of one group in the morning makes one of
    // another group in the afternoon not the first of the day.
    const JSON* last = objectMember(&m_Document, kLastWatched);
    if (last)
    {
        const JSON* ts = member(last, "ts");
        firstWatchOfDay = !(ts && ts->isString() && isSameLocalDay(parseLong(ts->getString()), now));
    }
    else
        firstWatchOfDay = true;
    makeObject(m_Document, kLastWatched)["ts"] = stamp;
}

// Looks only at the group's own list, without the fallback to all groups that getWatchedVideos
// has.
bool ChannelModel::isVideoWatched(const std::string& groupId, const VideoInfo& video) const
{
    if (groupId.empty() || video.id.empty())
        return false;
    return objectMember(objectMember(objectMember(&m_Document, groupId), kWatched), video.id) != nullptr;
}

// A group without a list of its own gets the list of all groups, not an empty one. After a watch
// in "g1" alone, hasWatchedVideos("g2") is therefore true as well.
JSON::Members ChannelModel::getWatchedVideos(const std::string& groupId) const
{
    if (const JSON* own = objectMember(objectMember(&m_Document, groupId), kWatched))
        return own->getObject();
    if (const JSON* all = objectMember(&m_Document, kAllWatched))
        return all->getObject();
    return JSON::Members();
}

bool ChannelModel::hasWatchedVideos(const std::string& groupId) const { return !getWatchedVideos(groupId).empty(); }

bool ChannelModel::hasWatchedAtLeast(const int& count, const std::string& groupId) const
{
    // A count of 0 is met even without any watched video; a negative one becomes a huge unsigned
    // value and is not met.
    return getWatchedVideos(groupId).size() >= static_cast<unsigned>(count);
}

std::vector<VideoUId> ChannelModel::getWatchedVideoUIds(const std::string& groupId) const
{
    std::vector<VideoUId> ids;
    const JSON* all = objectMember(&m_Document, kAllWatched);
    if (groupId.empty() && all)
    {
        // Every entry carries its group text; one without it throws KeyNotFound or BadType.
        for (const auto& [videoId, entry] : all->getObject())
            ids.push_back({videoId, entry.getString("groupId")});
        return ids;
    }
    for (const auto& [videoId, entry] : getWatchedVideos(groupId))
        ids.push_back({videoId, groupId});
    return ids;
}

void ChannelModel::setVideoAdsRatio(int ratio)
{
    m_VideoAdsRatio = ratio;
    // A ratio of 5 leaves 4 videos to count down; a ratio below 2 leaves 0. The current countdown
    // is discarded.
    m_VideosUntilAd = ratio < 2 ? 0 : ratio - 1;
}

// Counts down and reloads when called at 0: with a ratio of 3 the counter runs 2, 1, 0, 2, so it
// is 0 once in three calls. With a ratio of 1 or less it stays at 0 once it gets there.
void ChannelModel::countVideoForAds()
{
    if (m_VideosUntilAd != 0)
        --m_VideosUntilAd;
    else
        m_VideosUntilAd = std::max(m_VideoAdsRatio - 1, 0);
}

} // namespace channel
