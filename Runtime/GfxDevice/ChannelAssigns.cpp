/*
 * Records which vertex channel feeds which shader input and whether all bindings follow the
 * canonical pairing. Bind updates the map, the masks and the flag step by step, while Unbind has
 * the flag worked out again from the whole map.
 */
#include "Runtime/GfxDevice/ChannelAssigns.h"

#include <cstring>

namespace
{
// Indexed by ShaderChannel. The numbers differ between the enums: normal is channel 1 but input 3,
// and the tangent channel feeds kVertexCompTexCoord2.
const int kCanonicalTarget[kShaderChannelCount] = {
    kVertexCompVertex, kVertexCompNormal, kVertexCompColor, kVertexCompTexCoord0, kVertexCompTexCoord1,
    kVertexCompTexCoord2,
};
const char* const kShaderChannelNames[kShaderChannelCount] = {"VERTEX", "NORMAL", "COLOR",
                                                              "TEXCOORD", "TEXCOORD1", "TANGENT"};
} // namespace

ChannelAssigns::ChannelAssigns() : targetMask(0), sourceMask(0), directlyWired(true)
{
    // Filling the bytes with 0xFF makes every int8_t entry -1, meaning unbound.
    std::memset(targetToSource, -1, sizeof(targetToSource));
}

int GetCanonicalTargetForChannel(int source)
{
    return source >= 0 && source < kShaderChannelCount ? kCanonicalTarget[source] : kVertexCompNone;
}

void ChannelAssigns::Bind(int source, int target)
{
    // Sources up to 31 fit the mask's bits, though those from 6 up have no canonical input.
    if (source < 0 || source >= 32 || target < 0 || target >= kVertexCompCount)
        return;
    if (target != 0)
    {
        targetToSource[target] = int8_t(source);
        targetMask |= 1u << target;
    }
    sourceMask |= 1u << source;
    // One deviating binding is enough to clear the flag.
    if (directlyWired)
        directlyWired = source < kShaderChannelCount && kCanonicalTarget[source] == target;
}

void ChannelAssigns::Unbind(int target)
{
    if (target < 0 || target >= kVertexCompCount)
        return;
    targetMask &= ~(1u << target);
    targetToSource[target] = -1;
    RecalculateIsDirectlyWired();
}

void ChannelAssigns::RecalculateIsDirectlyWired()
{
    directlyWired = true;
    for (int target = 0; target < kVertexCompCount; ++target)
    {
        const int source = targetToSource[target];
        if (source < 0)
            continue;
        if (source >= kShaderChannelCount || kCanonicalTarget[source] != target)
        {
            directlyWired = false;
            return;
        }
    }
}

int GetShaderChannelFromName(const std::string& name)
{
    std::string upper = name;
    // Converts ASCII letters by hand, so the result does not depend on the locale.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    for (int i = 0; i < kShaderChannelCount; ++i)
        if (upper == kShaderChannelNames[i])
            return i;
    return -1;
}
