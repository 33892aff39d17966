/*
 * Keeps the channel's process-wide addresses behind one mutex and supplies the stateless text
 * helpers used to build and take apart addresses and front-end calls. Service addresses are put
 * together from the current cloud host at each call, so a changed host takes effect on the next
 * one. The mutex is not recursive: code that holds it must not call a settings getter or anything
 * built on one.
 */
#include "external/Reels/source/channel/ChannelUtils.h"

#include "external/Reels/source/channel/ChannelSettings.h"
#include "source/talmor/core/CloudSettings.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace channel
{
namespace
{
struct Settings
{
    std::mutex mutex;
    std::string cloudHost = bml::cloudsettings::kProductionServerUrl;
    std::string webSite;
    std::string webHost;
    std::string domainSuffix;
    std::string sharingBase;
    bool sharingBaseSet = false;
};

// Built on first use, which makes it usable from other static initialisers; the language makes
// that first construction thread-safe.
Settings& state()
{
    static Settings s;
    return s;
}
} // namespace

namespace settings
{
std::string cloudHost()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    // Returned by value, so the caller's copy is made while the lock is held and no reference to
    // the guarded string gets out.
    return state().cloudHost;
}
void setCloudHost(const std::string& host)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().cloudHost = host;
}
std::string webSiteUrl()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().webSite;
}
std::string webHost()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().webHost;
}
void setWebSite(const std::string& url, const std::string& host)
{
    // One lock covers both writes, so the stored address and host are replaced together.
    std::lock_guard<std::mutex> lock(state().mutex);
    state().webSite = url;
    state().webHost = host;
}
std::string makerDomainSuffix()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().domainSuffix;
}
void setMakerDomainSuffix(const std::string& suffix)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().domainSuffix = suffix;
}
std::string channelServiceUrl() { return cloudHost() + "/channel/1.2/"; }
std::string frontPageUrl() { return cloudHost() + "/channelfront/1.2/cinemaPanel"; }
std::string socialMetadataUrl() { return cloudHost() + "/channel/1.2/social/metadata/"; }
} // namespace settings

std::string formatLong(long value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%ld", value);
    return buffer;
}

// Text without leading digits gives 0, and reading stops at the first character that does not fit:
// "12ab" gives 12.
long parseLong(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }
int parseInt(const std::string& text) { return std::atoi(text.c_str()); }

bool isSameLocalDay(std::time_t a, std::time_t b)
{
    std::tm ta{};
    std::tm tb{};
    localtime_r(&a, &ta);
    localtime_r(&b, &tb);
    // All three fields are needed: the day of the month alone would match 5 March with 5 April.
    return ta.tm_mday == tb.tm_mday && ta.tm_mon == tb.tm_mon && ta.tm_year == tb.tm_year;
}

std::string getSharingBase()
{
    {
        // The inner block ends the lock before socialMetadataUrl() runs, as that takes the same
        // mutex through cloudHost() and would deadlock.
        std::lock_guard<std::mutex> lock(state().mutex);
        if (state().sharingBaseSet)
            return state().sharingBase;
    }
    return settings::socialMetadataUrl();
}

void setSharingBase(const std::string& base)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().sharingBase = base;
    // A separate flag lets an empty base count as set, instead of falling back to the default
    // address.
    state().sharingBaseSet = true;
}

std::string makeDefaultSharingUrl(const std::string& groupId, const VideoInfo& video)
{
    return getSharingBase() + "reelstv/video/" + video.id + "/group/" + groupId;
}

void appendContentUrlQuery(VideoInfo& video, const std::string& parameters)
{
    // An address that already has a query is extended with "&": "v?id=7" and "a=1" give
    // "v?id=7&a=1", while "v" gives "v?a=1".
    video.contentUrl += (video.contentUrl.find('?') == std::string::npos ? "?" : "&") + parameters;
}

// Keeps empty parts and returns at least one part: "a,,b" gives "a", "" and "b", and empty text
// gives one empty part.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;)
    {
        auto at = text.find(separator, start);
        if (at == std::string::npos)
        {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// Adds to the map without clearing it, and a repeated key keeps its last value. The address must
// hold exactly one "?", and pieces that are not one key and one value are skipped: "v?x=1&y&z=2=3"
// yields only x. Nothing is percent-decoded.
void parseQueryString(const std::string& url, std::map<std::string, std::string>& out)
{
    auto halves = split(url, '?');
    if (halves.size() != 2)
        return;
    for (const auto& piece : split(halves[1], '&'))
    {
        auto pair = split(piece, '=');
        if (pair.size() == 2)
            out[pair[0]] = pair[1];
    }
}

std::string extractBetween(const std::string& text, const std::string& startMarker, char endChar)
{
    auto start = text.find(startMarker);
    if (start == std::string::npos)
        return std::string();
    start += startMarker.size();
    // Searches from the end, so end characters inside the wanted text are kept: "f(a(b))" with
    // marker "f(" and ")" gives "a(b)".
    auto end = text.rfind(endChar);
    if (end == std::string::npos || end < start)
        return std::string();
    return text.substr(start, end - start);
}

void replaceAll(std::string& text, const std::string& pattern, const std::string& replacement)
{
    if (pattern.empty())
        return;
    std::string::size_type at = 0;
    while ((at = text.find(pattern, at)) != std::string::npos)
    {
        text.replace(at, pattern.size(), replacement);
        // Skips the inserted text, or replacing "a" with "aa" would never finish.
        at += replacement.size();
    }
}

std::string lastPathSegment(const std::string& text)
{
    auto at = text.rfind('/');
    // A trailing slash gives an empty segment.
    return at == std::string::npos ? text : text.substr(at + 1);
}

void addProgressCuePoints(VideoInfo& video)
{
    if (video.length <= 0)
        return;
    // Worked out in double and stored as float: the nearest float to the exact share.
    const double length = video.length;
    // The factors combine the share with the change from milliseconds to seconds: a length of
    // 60000 gives points at 15, 30 and 45. Each call appends three more, so a list should pass
    // through here once.
    video.cuePoints.push_back({text::kQ25, text::kQuartile, static_cast<float>(length * 0.00025)});
    video.cuePoints.push_back({text::kQ50, text::kQuartile, static_cast<float>(length * 0.0005)});
    video.cuePoints.push_back({text::kQ75, text::kQuartile, static_cast<float>(length * 0.00075)});
}

} // namespace channel
