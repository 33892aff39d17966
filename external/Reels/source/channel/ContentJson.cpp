/*
 * Turns the front end's JSON into VideoInfo and CategoryInfo values. parseVideoInfo fills the
 * plain fields first and then gives each cue point to readCuePoint, which lets readMetadata fill a
 * promotion element and stores both in the same video. Optional top-level texts and flags are
 * skipped when missing or of another type, while nested values go through checkType before they
 * are read. Nothing here catches exceptions, so one bad nested value can end the whole parse and
 * the caller has to handle it.
 */
#include "external/Reels/source/channel/ContentJson.h"

#include "external/Reels/source/channel/ChannelUtils.h"

namespace channel
{
namespace
{
using util::JSON;

// Leaves the target untouched when the key is missing or is not a string, so a default set
// beforehand survives.
void takeString(const JSON& object, const char* key, std::string& target)
{
    if (object.hasString(key))
        target = object.getString(key);
}

void takeBool(const JSON& object, const char* key, bool& target)
{
    if (object.hasBool(key))
        target = object.getBool(key);
}

// Strict counterpart of takeString: the type is checked before the getter runs. The returned
// reference points into the JSON value and is valid only as long as that value.
const std::string& stringOf(const JSON& value)
{
    value.checkType(JSON::TYPE_STRING);
    return value.getString();
}

float floatOf(const JSON& value)
{
    value.checkType(JSON::TYPE_NUMBER);
    return value.getFloat();
}

const JSON::Members& objectOf(const JSON& value)
{
    value.checkType(JSON::TYPE_OBJECT);
    return value.getObject();
}

const JSON::Array& arrayOf(const JSON& value)
{
    value.checkType(JSON::TYPE_ARRAY);
    return value.getArray();
}

// An {"id", "url"} entry: the member right after a recognised "id" must be "url".
template <class Select>
void readEntries(const JSON& list, Select select)
{
    for (const JSON& entry : arrayOf(list))
    {
        const auto& members = objectOf(entry);
        for (auto it = members.begin(); it != members.end(); ++it)
        {
            // The position of "url" is judged by the iteration order of the members, not by a
            // lookup.
            if (it->first != "id")
                continue;
            // The selector maps an id to the field to fill. For {"id": "low-res", "url": "a.png"}
            // it returns the low-res field, which then receives "a.png"; null means an unknown id,
            // and the entry is passed over.
            std::string* target = select(stringOf(it->second));
            if (!target)
                continue;
            auto next = std::next(it);
            if (next != members.end() && next->first == "url")
            {
                *target = stringOf(next->second);
                break;
            }
        }
    }
}

// A missing side keeps its earlier value; readCuePoint later derives a height that is still zero.
void readScale(const JSON& value, float& width, float& height)
{
    for (const auto& [key, member] : objectOf(value))
    {
        if (key == "width")
            width = floatOf(member);
        else if (key == "height")
            height = floatOf(member);
    }
}

// Fills only the fields whose keys are present and ignores unknown keys, so the element keeps its
// defaults for the rest.
void readMetadata(const JSON& metadata, PromoViewParams& element)
{
    for (const auto& [key, value] : objectOf(metadata))
    {
        if (key == "name")
            element.name = stringOf(value);
        else if (key == "type")
            element.type = stringOf(value);
        else if (key == "position")
        {
            for (const auto& [k, v] : objectOf(value))
            {
                if (k == "x")
                    element.positionX = stringOf(v);
                else if (k == "y")
                    element.positionY = stringOf(v);
            }
        }
        else if (key == "scaleFactor")
        {
            for (const auto& [k, v] : objectOf(value))
            {
                if (k == "normal")
                    readScale(v, element.normalWidth, element.normalHeight);
                else if (k == "pressed")
                    readScale(v, element.pressedWidth, element.pressedHeight);
            }
        }
        else if (key == "images")
        {
            readEntries(value, [&](const std::string& id) -> std::string* {
                if (id == "low-res")
                    return &element.imageUrlLowRes;
                if (id == "medium-res")
                    return &element.imageUrlMediumRes;
                if (id == "high-res")
                    return &element.imageUrlHighRes;
                return nullptr;
            });
        }
        else if (key == "animation")
        {
            for (const auto& [k, v] : objectOf(value))
            {
                if (k == "type")
                    element.animationType = stringOf(v);
                else if (k == "direction")
                    element.animationFromDirection = stringOf(v);
            }
        }
        else if (key == "actions")
        {
            readEntries(value, [&](const std::string& id) -> std::string* {
                if (id == "appstore")
                    return &element.actionUrlAppStore;
                if (id == "google-play")
                    return &element.actionUrlGooglePlay;
                if (id == "redirect")
                    return &element.actionUrlRedirect;
                return nullptr;
            });
        }
        else if (key == "durationMillis")
        {
            const float millis = floatOf(value);
            // -1 is a marker rather than a time, so it is kept as it is; scaling would turn it
            // into -0.001 and later comparisons with -1 would miss it. An ordinary 5000 becomes 5
            // seconds.
            element.durationInSeconds = millis == -1.0f ? -1.0f : millis * 0.001f;
        }
        else if (key == "timerShowPermanentElementMillis")
            element.permanentElementDelayInSeconds = floatOf(value) * 0.001f;
    }
}

void readCuePoint(const JSON& value, VideoInfo& video, bool promotionsEnabled, int referenceWidth,
                  int referenceHeight)
{
    // A time of -1 means that no time was given, and such a cue point is not added to the list
    // below.
    CuePointInfo cue{std::string(), std::string(), -1.0f};
    PromoViewParams element;
    for (const auto& [key, member] : objectOf(value))
    {
        if (key == "name")
            cue.name = stringOf(member);
        else if (key == "milliseconds")
            cue.time = floatOf(member) * 0.001f;
        else if (key == "metadata")
        {
            element.referenceWidth = referenceWidth;
            element.referenceHeight = referenceHeight;
            readMetadata(member, element);
        }
        else if (key == "type")
        {
            cue.type = stringOf(member);
            if (cue.type == text::kPromotion && !promotionsEnabled)
            {
                // Resetting the cue restores the time of -1, which keeps it out of the list. The
                // clear also removes promotions stored by earlier cue points of this video.
                cue = CuePointInfo{std::string(), std::string(), -1.0f};
                video.promotions.clear();
                break;
            }
        }
    }
    if (cue.time != -1.0f)
    {
        video.cuePoints.push_back(cue);
        // Whole seconds left after the promotion, with fractions cut off. A 60000 ms video with a
        // cue at 50.5 s and a 9 s promotion gives 60 - 9 - 50 = 1. A result of 0 or 1 means that
        // the promotion runs up to the end of the video, and its duration is set to -1.
        const int32_t remaining = video.length / 1000 - static_cast<int32_t>(element.durationInSeconds) -
                                  static_cast<int32_t>(cue.time);
        if (static_cast<uint32_t>(remaining) <= 1u)
            element.durationInSeconds = -1.0f;
    }
    // A height that was not given becomes half the width, for example 150 for a width of 300.
    if (element.normalHeight == 0.0f)
        element.normalHeight = element.normalWidth / 2.0f;
    if (element.pressedHeight == 0.0f)
        element.pressedHeight = element.pressedWidth / 2.0f;
    // The element's name is the key, so a later cue point with the same name replaces the earlier
    // element.
    video.promotions[element.name] = element;
}
} // namespace

VideoInfo parseVideoInfo(const std::string& groupId, const util::JSON& json, const bool& promotionsEnabled,
                         int referenceWidth, int referenceHeight)
{
    VideoInfo video;
    // Set before the JSON is read: a video can be shared unless it says otherwise.
    video.shareable = true;
    video.groupId = groupId;
    // The length is in milliseconds and must be read before the cue points, because readCuePoint
    // uses it to work out the time left.
    if (json.hasKey("length"))
    {
        json.get("length").checkType(JSON::TYPE_NUMBER);
        video.length = json.get("length").getInt();
    }
    takeBool(json, "shareable", video.shareable);
    takeString(json, "ageRating", video.ageRating);
    takeString(json, "contentUrl", video.contentUrl);
    takeString(json, "id", video.id);
    if (json.hasArray("categories"))
    {
        // The last category in the array is used. An empty array leaves the category unset, and
        // the single "category" text is consulted only when there is no array.
        const auto& categories = json.getArray("categories");
        if (!categories.empty())
            video.category = stringOf(categories.back());
    }
    else if (json.hasString("category"))
        video.category = lastPathSegment(json.getString("category"));
    takeString(json, "title", video.title);
    takeString(json, "marketingName", video.marketingName);
    takeBool(json, "noAds", video.noAds);
    takeString(json, "thumbnailUrl", video.thumbnailUrl);
    takeString(json, "sharingDescription", video.sharingDescription);
    takeString(json, "playbackProgressUrl", video.playbackProgressUrl);
    takeString(json, "playbackStartUrl", video.playbackStartUrl);
    takeString(json, "playbackEndUrl", video.playbackEndUrl);
    if (json.hasString("sharingUrl"))
        video.sharingUrl = json.getString("sharingUrl");
    else
        video.sharingUrl = makeDefaultSharingUrl(groupId, video);
    if (json.hasArray("cuePoints"))
    {
        for (const JSON& cue : json.getArray("cuePoints"))
            readCuePoint(cue, video, promotionsEnabled, referenceWidth, referenceHeight);
    }
    return video;
}

CategoryInfo parseCategoryInfo(const util::JSON& json)
{
    CategoryInfo category;
    // Without a text id the result is an empty category, and the remaining members are not looked
    // at.
    if (!json.hasString("id"))
        return category;
    category.id = json.getString("id");
    takeString(json, "marketingName", category.marketingName);
    takeString(json, "title", category.title);
    if (json.hasArray("content"))
    {
        // Keeps the order of the list and any duplicates; each id must be a string.
        for (const JSON& id : json.getArray("content"))
            category.videoIds.push_back(stringOf(id));
    }
    return category;
}

} // namespace channel
