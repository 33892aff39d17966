/*
 * Records which vertex source feeds each shader input and checks the pairs. Add and Merge set an
 * input's target bit whenever they write its source entry, while input 0 leaves only a source bit.
 * Bits stay set until Clear, so rebinding an input keeps the bit of its former source.
 */
#include "Runtime/Shaders/ShaderLang/ChannelBindings.h"

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderLang/ShaderErrors.h"
#include "Runtime/Utilities/Word.h"

namespace ShaderLang
{
namespace
{
const char* const kSourceChannelNames[kShaderSourceChannelCount] = {"VERTEX",   "NORMAL",    "COLOR",
                                                                    "TEXCOORD", "TEXCOORD1", "TANGENT"};

void SetSourceBit(uint32_t& mask, int source)
{
    // Only the low byte counts: -1 becomes 255, which is not below 32, so an unknown source sets
    // no bit.
    const uint32_t lowByte = static_cast<uint32_t>(source) & 0xFFu;
    if (lowByte < 32)
        mask |= 1u << lowByte;
}
} // namespace

int ShaderChannelFromName(const char* name)
{
    if (name == nullptr)
        return -1;
    for (int i = 0; i < kShaderSourceChannelCount; ++i)
        if (StrICmp(name, kSourceChannelNames[i]) == 0)
            return i;
    return -1;
}

bool IsValidChannelBinding(int source, int input, ShaderErrors* errors)
{
    // Input 0 and the generic attributes accept any source.
    if (input == 0 || (input >= 13 && input <= 28) || (source == 0 && input == 1))
        return true;
    const bool texcoordInput = input >= 4 && input <= 12;
    // The two numberings differ: normal is source 1 but input 3, while color is 2 in both.
    if ((source == 1 && input == 3) || (source == 2 && input == 2) ||
        ((source == 3 || source == 4 || source == 5) && texcoordInput))
        return true;
    if (errors != nullptr)
        errors->AddShaderError(FormatString("Invalid channel binding (%d to %d)", source, input), 0, false);
    return false;
}

void ChannelBindings::Clear()
{
    for (int32_t& source : sources)
        source = -1;
    targetMask = 0;
    sourceMask = 0;
}

void ChannelBindings::Add(int source, int input, bool check, ShaderErrors* errors)
{
    ZZ_FAIL_COND(input < 0 || input >= kShaderInputCount, "Channel binding input %d is out of range", input);
    if (check && !IsValidChannelBinding(source, input, errors))
        return;
    if (input != 0)
    {
        sources[input] = source;
        targetMask |= 1u << input;
    }
    SetSourceBit(sourceMask, source);
}

void ChannelBindings::Merge(const ChannelBindings& other)
{
    for (int input = 0; input < kShaderInputCount; ++input)
    {
        const int source = other.sources[input];
        if (source == -1)
            continue;
        if (input != 0)
        {
            // Replaces an existing binding of the same input, so the set merged last wins.
            sources[input] = source;
            targetMask |= 1u << input;
        }
        SetSourceBit(sourceMask, source);
    }
}
} // namespace ShaderLang
