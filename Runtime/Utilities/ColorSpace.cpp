/*
 * Works out the colour space in use from two installed callbacks, one giving the configured value
 * and one telling whether it can be honoured.
 */
#include "Runtime/Utilities/ColorSpace.h"

namespace
{
PlayerSettingsColorSpaceFunc gPlayerSettingsColorSpace = nullptr;
ColorSpaceCapabilityFunc gColorSpaceCapability = nullptr;
} // namespace

void SetPlayerSettingsColorSpaceFunc(PlayerSettingsColorSpaceFunc func) { gPlayerSettingsColorSpace = func; }
void SetColorSpaceCapabilityFunc(ColorSpaceCapabilityFunc func) { gColorSpaceCapability = func; }

int DesiredColorSpace(int configured)
{
    // Without a capability callback the answer is gamma, whatever was configured.
    return gColorSpaceCapability != nullptr && gColorSpaceCapability() ? configured : kColorSpaceGamma;
}

int GetActiveColorSpace()
{
    int colorSpace = kColorSpaceUninitialized;
    // A missing or failing settings callback gives the uninitialized value, not gamma.
    if (gPlayerSettingsColorSpace == nullptr || !gPlayerSettingsColorSpace(&colorSpace))
        return kColorSpaceUninitialized;
    return DesiredColorSpace(colorSpace);
}
