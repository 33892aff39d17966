#pragma once
// Vertex channel bindings of a pass or sub-program: for each shader input (target) the
// vertex source channel bound to it, with masks of the bound inputs and used sources.

#include <cstdint>

class ShaderErrors;

namespace ShaderLang
{
// Shader inputs (the keywords of a Bind command): 0 none, 1 vertex, 2 color, 3 normal,
// 4 texcoord, 5-12 texcoord0-7, 13-28 attr0-15.
constexpr int kShaderInputCount = 29;
// Source channels: 0 vertex, 1 normal, 2 color, 3 texcoord, 4 texcoord1, 5 tangent; -1 unknown.
constexpr int kShaderSourceChannelCount = 6;

// The source channel a Bind command names, ignoring ASCII case; -1 for any other name.
int ShaderChannelFromName(const char* name);

// True when source may feed input; otherwise adds "Invalid channel binding (%d to %d)"
// (line 0, error) to errors when given.
bool IsValidChannelBinding(int source, int input, ShaderErrors* errors);

struct ChannelBindings
{
    int32_t sources[kShaderInputCount];
    uint32_t targetMask;
    uint32_t sourceMask;

    ChannelBindings() { Clear(); }

    // All inputs -1, both masks 0.
    void Clear();
    // Records one binding; with check set an invalid pair is reported and not recorded.
    // Inputs outside 0..28 are refused (logged).
    void Add(int source, int input, bool check, ShaderErrors* errors);
    // Copies the bound inputs of other into this set; bindings other does not name stay.
    void Merge(const ChannelBindings& other);
};
} // namespace ShaderLang
