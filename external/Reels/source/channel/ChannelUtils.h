#pragma once
// Small text and address helpers shared by the channel, and the process-wide sharing base.

#include "external/Reels/source/channel/ChannelTypes.h"

#include <ctime>
#include <map>
#include <string>

namespace channel
{

std::string formatLong(long value);
long parseLong(const std::string& text);
int parseInt(const std::string& text);
bool isSameLocalDay(std::time_t a, std::time_t b);

// The text default sharing addresses start with; starts as the social-metadata address.
std::string getSharingBase();
void setSharingBase(const std::string& base);
std::string makeDefaultSharingUrl(const std::string& groupId, const VideoInfo& video);

void appendContentUrlQuery(VideoInfo& video, const std::string& parameters);
void parseQueryString(const std::string& url, std::map<std::string, std::string>& out);
std::string extractBetween(const std::string& text, const std::string& startMarker, char endChar);
void replaceAll(std::string& text, const std::string& pattern, const std::string& replacement);
std::string lastPathSegment(const std::string& text);
std::vector<std::string> split(const std::string& text, char separator);

} // namespace channel
