/*
 * Turns a channel record into frames and addresses, working in pixels and dividing by the scale at
 * the end. Sizes come first, because right, bottom and centred positions depend on them. The
 * normal and pressed states are worked out side by side.
 */
#include "external/Reels/source/channel/ChannelPromoLayout.h"

namespace channel
{
namespace
{

enum class PromoResolution
{
    Low,
    Medium,
    High
};

// High above 1900 pixels on either side, low below 900 on both.
PromoResolution choosePromoResolution(float w, float h)
{
    if (w > 1900.0f || h > 1900.0f)
        return PromoResolution::High;
    if (w < 900.0f && h < 900.0f)
        return PromoResolution::Low;
    return PromoResolution::Medium;
}

} // namespace

ChannelPromoViewParams convertPromoViewParams(const PromoViewParams& r, float W, float H, float S)
{
    ChannelPromoViewParams out;
    out.durationInSeconds = r.durationInSeconds;
    const PromoResolution resolution = choosePromoResolution(W, H);

    float width = W;
    float pressedWidth = W;
    // Only a normal width strictly between 0 and 1 is a share of the screen; otherwise both states
    // span the full width, whatever the pressed width says.
    if (r.normalWidth > 0.0f && r.normalWidth < 1.0f)
    {
        width = r.normalWidth * W;
        pressedWidth = r.pressedWidth * W;
    }
    float height = H;
    float pressedHeight = H;
    if (r.normalHeight > 0.0f && r.normalHeight < 1.0f)
    {
        // H cancels out, leaving the reference height scaled to the screen's width: 640 x 960 on W
        // = 1280 gives 1920, so a normal height of 0.25 becomes 480 pixels.
        const float reference =
            (static_cast<float>(r.referenceHeight) * (W / static_cast<float>(r.referenceWidth)) / H) * H;
        height = r.normalHeight * reference;
        pressedHeight = r.pressedHeight * reference;
    }

    float x = static_cast<float>(r.x);
    float y = static_cast<float>(r.y);
    float pressedX = x;
    float pressedY = y;
    // One position text is enough to drop the record's x and y on both axes; an axis whose text is
    // empty or unknown is centred.
    if (!r.positionX.empty() || !r.positionY.empty())
    {
        const float margin = 0.02f * W;
        if (r.positionX == "left")
            x = pressedX = margin;
        else if (r.positionX == "right")
        {
            // The right edge stays at 98% of W in both states: with W = 1000, a width of 300
            // starts at 680 and a pressed width of 280 at 700.
            x = 0.98f * W - width;
            pressedX = 0.98f * W - pressedWidth;
        }
        else
        {
            x = (W - width) / 2.0f;
            pressedX = (W - pressedWidth) / 2.0f;
        }
        if (r.positionY == "top")
            y = pressedY = margin;
        else if (r.positionY == "bottom")
        {
            y = 0.98f * H - height;
            pressedY = 0.98f * H - pressedHeight;
        }
        else
        {
            y = (H - height) / 2.0f;
            pressedY = (H - pressedHeight) / 2.0f;
        }
    }
    out.rect = {x / S, y / S, width / S, height / S};
    out.rectPressed = {pressedX / S, pressedY / S, pressedWidth / S, pressedHeight / S};

    out.name = r.name;
    out.type = r.type;
    out.animationType = r.animationType;
    out.animationFromDirection = r.animationFromDirection;
    switch (resolution)
    {
    case PromoResolution::High: out.imageUrl = r.imageUrlHighRes; break;
    case PromoResolution::Medium: out.imageUrl = r.imageUrlMediumRes; break;
    case PromoResolution::Low: out.imageUrl = r.imageUrlLowRes; break;
    }
    out.actionUrl = r.actionUrlRedirect.empty() ? r.actionUrlAppStore : r.actionUrlRedirect;
    return out;
}

void dividePromoPosition(PromoViewParams& record, float scale)
{
    // The record itself changes, so a second call divides again; 15 at scale 2 becomes 7.
    record.x = static_cast<int32_t>(static_cast<float>(record.x) / scale);
    record.y = static_cast<int32_t>(static_cast<float>(record.y) / scale);
}

} // namespace channel
