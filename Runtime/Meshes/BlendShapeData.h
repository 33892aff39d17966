#pragma once
// A mesh's blend shapes: named channels of one or more frames, each frame a sparse list
// of displaced vertices applied fully at its channel weight; lookups by index, name and
// name hash, and the routine that adds weighted frames to a vertex block before
// skinning. Main thread, except ApplyBlendShapes, which skinning jobs run.

#include "Runtime/BaseClasses/InternedString.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

struct BlendShapeVertex
{
    Vector3f vertex;
    Vector3f normal;
    Vector3f tangent;
    uint32_t index = 0;

    static const char* GetTypeString() { return "BlendShapeVertex"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
static_assert(sizeof(BlendShapeVertex) == 40, "blend-shape vertices are 40 bytes");

struct MeshBlendShape
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;

    static const char* GetTypeString() { return "MeshBlendShape"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct MeshBlendShapeChannel
{
    InternedString name;
    uint32_t nameHash = 0;
    int32_t frameIndex = 0;
    int32_t frameCount = 0;

    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The vertex block blend shapes are applied to: positions at offset 0 of each vertex,
// normals and tangents as float triples at their offsets.
struct SkinMeshParams;

struct BlendShapeTarget
{
    const void* sourceVertices = nullptr;
    int32_t stride = 0;
    int32_t normalOffset = 0;
    int32_t tangentOffset = 0;
    bool hasNormals = false;
    bool hasTangents = false;
    int32_t vertexCount = 0;
    const float* weights = nullptr;
    int32_t weightCount = 0;
};

class BlendShapeData
{
public:
    std::vector<BlendShapeVertex> vertices;
    std::vector<MeshBlendShape> shapes;
    std::vector<MeshBlendShapeChannel> channels;
    std::vector<float> fullWeights;

    int GetChannelCount() const { return int(channels.size()); }
    // "" for an index outside the channels.
    const char* GetChannelName(int index) const;
    int GetChannelIndexByName(const char* name) const;
    int GetChannelIndexByHash(uint32_t hash) const;
    void Clear();

    // Writes the source vertices plus every channel weighted above 0.0001 into dest
    // (vertexCount * stride bytes). The data must have passed IsValid for that vertex count.
    void ApplyBlendShapes(const BlendShapeTarget& target, void* dest) const;
    // The same for a skinning run: its source stream, stride, normal and tangent layout and
    // blend-shape weights.
    void ApplyBlendShapes(const SkinMeshParams& record, void* dest) const;
    // Adds one frame's displacements times weight (clamped to 1) to dest.
    void ApplyFrame(int frame, float weight, const BlendShapeTarget& target, void* dest) const;

    // Whether every frame, channel and vertex index stays inside the arrays and below
    // vertexCount; the first problem is described in `problem`.
    bool IsValid(uint32_t vertexCount, std::string& problem) const;

    static const char* GetTypeString() { return "BlendShapeData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
