#pragma once
// Which vertex source channel feeds which shader input, carried by every draw call.
// Plain value; any thread.

#include <cstdint>
#include <string>

// Source channels of vertex data, in stream order.
enum ShaderChannel : int32_t
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal = 1,
    kShaderChannelColor = 2,
    kShaderChannelTexCoord0 = 3,
    kShaderChannelTexCoord1 = 4,
    kShaderChannelTangent = 5,
    kShaderChannelCount = 6,
};

// Shader inputs a channel can be bound to (29 of them; 0 is never recorded).
enum VertexComponent : int32_t
{
    kVertexCompNone = -1,
    kVertexCompVertex = 1,
    kVertexCompColor = 2,
    kVertexCompNormal = 3,
    kVertexCompTexCoord = 4,
    kVertexCompTexCoord0 = 5,
    kVertexCompTexCoord1 = 6,
    kVertexCompTexCoord2 = 7,
    kVertexCompTexCoord7 = 12,
    kVertexCompAttrib0 = 13,
    kVertexCompCount = 29,
};

struct ChannelAssigns
{
    ChannelAssigns();

    void Bind(int source, int target);
    void Unbind(int target);
    void RecalculateIsDirectlyWired();

    uint32_t GetTargetMap() const { return targetMask; }
    uint32_t GetSourceMap() const { return sourceMask; }
    int GetSourceForTarget(int target) const { return targetToSource[target]; }
    bool IsEmpty() const { return targetMask == 0; }
    bool IsDirectlyWired() const { return directlyWired; }

    uint32_t targetMask;
    uint32_t sourceMask;
    int8_t targetToSource[kVertexCompCount];
    bool directlyWired;
};
static_assert(sizeof(ChannelAssigns) == 40, "channel assignments are 40 bytes");

// The input each source channel feeds when wired canonically.
int GetCanonicalTargetForChannel(int source);

// Channel of a name ("VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT",
// ASCII case ignored), or -1.
int GetShaderChannelFromName(const std::string& name);
