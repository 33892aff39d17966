/*
 * Looks up blend-shape channels, checks their index ranges and adds weighted displacements to a
 * copy of a mesh's vertices. A channel refers to a run of frames, a frame to a run of displaced
 * vertices, and fullWeights runs parallel to the frames. ApplyBlendShapes copies the source block
 * first, then picks one or two frames for each active channel and lets ApplyFrame add them, so
 * channels accumulate in the destination. The Transfer functions serialize the same arrays, and on
 * reading some of them may come from a resource image.
 */
#include "Runtime/Meshes/BlendShapeData.h"

#include "Runtime/Meshes/Skinning.h"
#include "Runtime/Meshes/detail/MeshTransferHelpers.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr float kMinEffectiveWeight = 0.0001F;

void AddScaled(uint8_t* destination, const Vector3f& delta, float weight)
{
    // Goes through a local array because the byte pointer, built from a stride and offsets, need
    // not be aligned for floats. The 12 bytes are the three floats.
    float value[3];
    std::memcpy(value, destination, 12);
    value[0] = weight * delta.x + value[0];
    value[1] = weight * delta.y + value[1];
    value[2] = weight * delta.z + value[2];
    std::memcpy(destination, value, 12);
}

} // namespace

const char* BlendShapeData::GetChannelName(int index) const
{
    if (index < 0 || index >= GetChannelCount())
        return "";
    return channels[size_t(index)].name.c_str();
}

// Linear, case-sensitive search; with duplicate names the lowest index wins. The name must not be
// null, since strcmp reads it.
int BlendShapeData::GetChannelIndexByName(const char* name) const
{
    for (size_t i = 0; i < channels.size(); ++i)
        if (std::strcmp(channels[i].name.c_str(), name) == 0)
            return int(i);
    return -1;
}

// Compares the stored hashes only, so if two channels share a hash the first one is returned; -1
// means no match.
int BlendShapeData::GetChannelIndexByHash(uint32_t hash) const
{
    for (size_t i = 0; i < channels.size(); ++i)
        if (channels[i].nameHash == hash)
            return int(i);
    return -1;
}

void BlendShapeData::Clear()
{
    // The arrays refer to one another by index, so all four are emptied together; clearing only
    // some would leave frames or channels pointing past the end.
    vertices = {};
    shapes = {};
    channels = {};
    fullWeights = {};
}

bool BlendShapeData::IsValid(uint32_t vertexCount, std::string& problem) const
{
    if (fullWeights.size() != shapes.size())
        return problem = "blend-shape frames and full weights differ in number", false;
    // The sum is taken in 64 bits so it cannot wrap: a first vertex of 4294967295 with a count of
    // 2 would become 1 in 32 bits and pass.
    for (const MeshBlendShape& shape : shapes)
        if (uint64_t(shape.firstVertex) + shape.vertexCount > vertices.size())
            return problem = "a blend-shape frame refers past its vertices", false;
    // The sign tests come first because a negative frameIndex cast to unsigned would turn into a
    // huge number. A channel without frames is rejected too.
    for (const MeshBlendShapeChannel& channel : channels)
        if (channel.frameIndex < 0 || channel.frameCount < 1 ||
            uint64_t(channel.frameIndex) + uint64_t(channel.frameCount) > shapes.size())
            return problem = "a blend-shape channel refers past its frames", false;
    for (const BlendShapeVertex& vertex : vertices)
        if (vertex.index >= vertexCount)
            return problem = "a blend-shape vertex refers past the last vertex", false;
    return true;
}

void BlendShapeData::ApplyFrame(int frame, float weight, const BlendShapeTarget& target, void* dest) const
{
    // Written as a negated comparison so that a NaN weight is rejected along with zero, tiny and
    // negative ones.
    if (!(weight > kMinEffectiveWeight) || frame < 0 || size_t(frame) >= shapes.size())
        return;
    weight = std::min(weight, 1.0F);
    const MeshBlendShape& shape = shapes[size_t(frame)];
    const bool withNormals = target.hasNormals && shape.hasNormals;
    // Tangents depend on normals: a frame with tangent deltas but no normals, or a target without
    // normals, has only its positions moved.
    const bool withTangents = withNormals && target.hasTangents && shape.hasTangents;
    uint8_t* base = static_cast<uint8_t*>(dest);
    // Clips the run to the stored vertices: with 100 of them, a frame that starts at 90 and claims
    // 20 stops at 100.
    const uint32_t end = std::min<uint32_t>(shape.firstVertex + shape.vertexCount, uint32_t(vertices.size()));
    for (uint32_t i = shape.firstVertex; i < end; ++i)
    {
        const BlendShapeVertex& vertex = vertices[i];
        // Writing at this index would land outside the destination, which holds vertexCount
        // vertices.
        if (vertex.index >= uint32_t(target.vertexCount))
            continue;
        uint8_t* out = base + size_t(vertex.index) * size_t(target.stride);
        AddScaled(out, vertex.vertex, weight);
        if (withNormals)
            AddScaled(out + target.normalOffset, vertex.normal, weight);
        if (withTangents)
            AddScaled(out + target.tangentOffset, vertex.tangent, weight);
    }
}

void BlendShapeData::ApplyBlendShapes(const BlendShapeTarget& target, void* dest) const
{
    // Copies whole strides, so data other than positions, normals and tangents is carried over as
    // well, even when no channel is active. The two blocks must not overlap, as memcpy requires.
    std::memcpy(dest, target.sourceVertices, size_t(target.vertexCount) * size_t(target.stride));
    // Weights beyond the last channel are ignored, and channels beyond the last weight add
    // nothing.
    const int count = std::min(target.weightCount, GetChannelCount());
    for (int c = 0; c < count; ++c)
    {
        const float w = target.weights[c];
        if (!(w > kMinEffectiveWeight))
            continue;
        const MeshBlendShapeChannel& channel = channels[size_t(c)];
        const int f0 = channel.frameIndex;
        const int frames = channel.frameCount;
        // Needed before the full weights are read below; ApplyFrame's own range check would come
        // too late for that.
        if (frames < 1 || f0 < 0 || size_t(f0 + frames) > fullWeights.size())
            continue;
        auto fullWeight = [&](int k) { return fullWeights[size_t(f0 + k)]; };
        // Below the first full weight the first frame fades in from nothing: a full weight of 100
        // and w of 25 give 0.25. A lone frame also lands here when w is larger; 150 gives 1.5,
        // which ApplyFrame clamps to 1.
        if (w < fullWeight(0) || frames == 1)
        {
            // A full weight of 0 would divide by zero: such a frame applies fully.
            ApplyFrame(f0, fullWeight(0) > 0.0F ? w / fullWeight(0) : 1.0F, target, dest);
            continue;
        }
        // Finds the pair of frames around w, relying on full weights that ascend. With 30, 60 and
        // 100 and w of 80, k stops at 2, so lo is 1, hi is 2, the span is 40 and t is 0.5: both
        // frames are added at half strength.
        int k = 1;
        while (k < frames - 1 && fullWeight(k) < w)
            ++k;
        // Past the last frame's full weight the last pair is used and its weight clamps at 1.
        const int lo = k - 1, hi = k;
        const float span = fullWeight(hi) - fullWeight(lo);
        // Two frames with equal full weights leave no span to divide by, so the upper one is
        // applied alone.
        const float t = span > 0.0F ? (w - fullWeight(lo)) / span : 1.0F;
        // With the same frames and w of 140, t is 2 and this weight is -1, which ApplyFrame drops,
        // leaving just the last frame at full strength. In the same way, w equal to the first full
        // weight gives t of 0 and drops the upper frame.
        ApplyFrame(f0 + lo, 1.0F - t, target, dest);
        ApplyFrame(f0 + hi, t, target, dest);
    }
}

// Repacks the skinning record and borrows its pointers, so the source vertices and weights must
// stay alive until the call returns.
void BlendShapeData::ApplyBlendShapes(const SkinMeshParams& record, void* dest) const
{
    BlendShapeTarget target;
    target.sourceVertices = record.inVertices;
    target.stride = record.inStride;
    target.normalOffset = record.normalOffset;
    target.tangentOffset = record.tangentOffset;
    target.hasNormals = record.skinNormals;
    target.hasTangents = record.skinTangents;
    target.vertexCount = record.vertexCount;
    target.weights = record.blendShapeWeights;
    target.weightCount = record.blendShapeCount;
    ApplyBlendShapes(target, dest);
}

template <class TransferFunction> void BlendShapeVertex::Transfer(TransferFunction& transfer)
{
    TransferMathField(transfer, vertex, "vertex", 0, kMetaFlagCompactValue);
    TransferMathField(transfer, normal, "normal", 0, kMetaFlagCompactValue);
    TransferMathField(transfer, tangent, "tangent", 0, kMetaFlagCompactValue);
    transfer.Transfer(index, "index");
}

template <class TransferFunction> void MeshBlendShape::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(hasNormals, "hasNormals");
    transfer.Transfer(hasTangents, "hasTangents");
    // Pads the stream after the two bools so that what follows starts on an aligned position.
    transfer.Align();
}

template <class TransferFunction> void MeshBlendShapeChannel::Transfer(TransferFunction& transfer)
{
    // The interned name travels as a plain string. Only a reading transfer assigns it back; for
    // the others the local copy is simply dropped.
    std::string text = name.c_str();
    transfer.Transfer(text, "name");
    if constexpr (TransferFunction::kIsReading)
        name.Assign(text.c_str(), kMemGeometry);
    transfer.Transfer(nameHash, "nameHash");
    transfer.Transfer(frameIndex, "frameIndex");
    transfer.Transfer(frameCount, "frameCount");
}

template <class TransferFunction> void BlendShapeData::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::kIsReading)
    {
        // Vertices, frames and full weights may come from a resource image as they are in
        // memory; channels given so keep what they held.
        if (!mesh_transfer::ReadArrayFromResourceImage(transfer, vertices))
            transfer.Transfer(vertices, "vertices");
        // The reading order has to match the writing branch below: vertices, shapes, channels,
        // full weights. A swap would interpret one array's data as another's.
        if (!mesh_transfer::ReadArrayFromResourceImage(transfer, shapes))
            transfer.Transfer(shapes, "shapes");
        if (!mesh_transfer::SkipResourceImageEntry(transfer))
            transfer.Transfer(channels, "channels");
        if (!mesh_transfer::ReadArrayFromResourceImage(transfer, fullWeights))
            transfer.Transfer(fullWeights, "fullWeights");
    }
    else
    {
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(shapes, "shapes");
        transfer.Transfer(channels, "channels");
        transfer.Transfer(fullWeights, "fullWeights");
    }
}

// The template bodies live in this source file, so a transfer type used elsewhere needs its own
// line here to link.
#define ZZ_INSTANTIATE_BLEND(Type)                                                                                     \
    template void Type::Transfer(StreamedBinaryRead&);                                                                 \
    template void Type::Transfer(StreamedBinaryWrite&);                                                                \
    template void Type::Transfer(RemapPPtrTransfer&);                                                                  \
    template void Type::Transfer(TypeTreeGenerator&);
ZZ_INSTANTIATE_BLEND(BlendShapeData)
#undef ZZ_INSTANTIATE_BLEND
