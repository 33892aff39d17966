#pragma once
// The promotion overlay's description of one element, computed from the channel's record
// for a screen: image resolution, frames in the normal and pressed states, and addresses.

#include "external/Reels/source/channel/ChannelTypes.h"

#include <string>

namespace channel
{

struct PromoRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

struct ChannelPromoViewParams
{
    PromoRect rect;          // points
    float durationInSeconds = 0.0f;
    std::string type;
    std::string imageUrl;    // empty: the element is not added
    std::string name;
    std::string actionUrl;
    std::string animationType;
    std::string animationFromDirection;
    PromoRect rectPressed;   // points
};

// Screen size in pixels for the current orientation and its scale factor.
ChannelPromoViewParams convertPromoViewParams(const PromoViewParams& record, float screenWidth, float screenHeight,
                                              float scale);

// Divides the record's fallback position by the scale, in place (truncated toward zero).
void dividePromoPosition(PromoViewParams& record, float scale);

} // namespace channel
