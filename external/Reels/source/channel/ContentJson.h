#pragma once
// Readers of the channel service's video and category JSON.

#include "external/Reels/source/channel/ChannelTypes.h"

#include "Basalt/source/util/JSON.h"

namespace channel
{

// Throws util::JSON::BadType for a malformed cue point, a non-number "length" or a
// non-string last category.
VideoInfo parseVideoInfo(const std::string& groupId, const util::JSON& video, const bool& promotionsEnabled,
                         int referenceWidth, int referenceHeight);
// Throws util::JSON::BadType for a non-string element of "content".
CategoryInfo parseCategoryInfo(const util::JSON& category);

} // namespace channel
