/*
 * Fits a new value to an input's rules and records whether it altered the input.
 * ApplySubstanceValue works on a copy: it first picks one rule by type and flags, then compares
 * and writes just the components that SubstanceComponentCount grants. Separate helpers find an
 * input by name and decide when an animated material is due.
 */
#include "Runtime/Substance/SubstanceInput.h"

#include <algorithm>
#include <cmath>

namespace
{
// (int)x without undefined behaviour: the default range bounds are the finite float
// extremes, far outside int.
int32_t SaturatingInt(float x)
{
    // Comparisons with NaN are false, so without this test NaN would pass both range checks and
    // reach the cast.
    if (std::isnan(x))
        return 0;
    // 2147483520 is the largest float below 2^31; the next one, 2147483648, no longer fits an
    // int32_t.
    if (x >= 2147483520.0f)
        return INT32_MAX;
    if (x <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(x);
}
} // namespace

int SubstanceComponentCount(int32_t internalType)
{
    switch (internalType)
    {
    case 0:
    case 4:
        return 1;
    case 1:
    case 8:
        return 2;
    case 2:
    case 9:
        return 3;
    case 3:
    case 10:
        return 4;
    default:
        return 0;
    }
}

bool IsSubstanceIntegerType(int32_t internalType)
{
    return internalType == 4 || (internalType >= 8 && internalType <= 10);
}

bool ApplySubstanceValue(SubstanceInput& input, const SubstanceValue& given)
{
    SubstanceValue value = given;
    const int count = SubstanceComponentCount(input.internalType);
    // An enumeration with items skips rounding and clamping: with items 1, 2 and 4, a given 3
    // becomes 1, the first item. One without items falls through to the rules below.
    if (input.type == kSubstanceInputTypeEnumeration && !input.enumValues.empty())
    {
        const int32_t wanted = SaturatingInt(value.scalar[0]);
        bool listed = false;
        for (const SubstanceEnumItem& item : input.enumValues)
            listed = listed || item.value == wanted;
        if (!listed)
            value.scalar[0] = static_cast<float>(input.enumValues.front().value);
    }
    else if (IsSubstanceIntegerType(input.internalType))
    {
        const bool clamp = (input.flags & kSubstanceInputClamp) != 0;
        for (int i = 0; i < count; ++i)
        {
            int32_t rounded = SaturatingInt(value.scalar[i] + 0.5f);
            if (clamp)
            {
                // The default bounds of plus and minus FLT_MAX saturate to the int limits and so
                // restrict nothing.
                rounded = std::max(rounded, SaturatingInt(input.minimum));
                rounded = std::min(rounded, SaturatingInt(input.maximum));
            }
            value.scalar[i] = static_cast<float>(rounded);
        }
    }
    else if ((input.flags & kSubstanceInputClamp) != 0)
    {
        for (int i = 0; i < count; ++i)
        {
            if (value.scalar[i] < input.minimum)
                value.scalar[i] = input.minimum;
            if (value.scalar[i] > input.maximum)
                value.scalar[i] = input.maximum;
        }
    }

    bool changed = false;
    if (input.type == kSubstanceInputTypeTexture)
    {
        input.value.texture = value.texture;
        changed = true;
    }
    else
    {
        // With a count of 0 neither loop runs, so a non-texture input of an unlisted internal type
        // never changes here.
        for (int i = 0; i < count; ++i)
            changed = changed || input.value.scalar[i] != value.scalar[i];
        if (changed)
            for (int i = 0; i < count; ++i)
                input.value.scalar[i] = value.scalar[i];
    }
    if (changed)
        input.flags |= kSubstanceInputChanged;
    return changed;
}

SubstanceInput* FindSubstanceInput(std::vector<SubstanceInput>& inputs, std::string_view name)
{
    for (SubstanceInput& input : inputs)
        if (input.name == name)
            return &input;
    return nullptr;
}

bool IsSubstanceAnimationDue(int32_t rateMilliseconds, float lastSent, float time)
{
    if (rateMilliseconds <= 0)
        return false;
    // At a rate of 40 with the last send at 2.0 s, the next is due once time passes 2.04 s.
    return time < lastSent || time > lastSent + static_cast<float>(rateMilliseconds) / 1000.0f;
}
