#pragma once
// Appending one mesh's or sprite's indices and vertices to the dynamic batch buffers
// while a merged draw is built. Vertices are written in the device's default dynamic
// layout (GetDefaultChannelSize order: position, normal, colour, uv0, uv1, tangent) for
// the channels asked for. Any thread; the caller sizes the buffers.

#include <cstdint>

class Matrix4x4f;
struct VertexBufferData;

// Copies count indices; a strip joined to indices already in the destination is preceded
// by its last index and the new first one, and an odd-length strip ends with its last
// index repeated. indexCount is the destination's count, advanced by what was written.
void AppendStripIndices(uint16_t* destination, int& indexCount, const uint16_t* source, int count, bool isStrip);
// Copies count indices starting at sourceBase + byteOffset, each moved by
// (batchVertexCount - firstVertex), joining strips as above when the batch already holds
// vertices. destination is where the new indices go. Returns the number written.
int AppendBatchIndices(uint16_t* destination, const void* sourceBase, uint32_t byteOffset, int count, int firstVertex,
                       int batchVertexCount, bool isStrip);
// Transforms vertexCount vertices from firstVertex of the mesh data into the destination
// for the channels of channelMask (positions as points, normals and tangents as
// directions, the rest copied; channels the mesh lacks are written as zeros). Returns
// the vertex count.
int AppendMeshBatchVertices(uint8_t* destination, const Matrix4x4f& transform, const VertexBufferData& vertices,
                            int firstVertex, int vertexCount, uint32_t channelMask);

// A sprite vertex: position and texture coordinate (20 bytes).
struct SpriteBatchVertex
{
    float position[3];
    float uv[2];
};
static_assert(sizeof(SpriteBatchVertex) == 20, "sprite vertices are 20 bytes");
// The output layout of a sprite vertex: position, a normal (0, 0, -1) when channelMask has
// the normal bit, the colour (option, four bytes r, g, b, a), uv0, and a tangent
// (1, 0, 0, -1) when channelMask has the tangent bit. Indices are copied plus indexOffset.
// Returns the bytes of one written vertex.
int AppendSpriteBatchGeometry(uint8_t* destinationVertices, uint16_t* destinationIndices, uint32_t channelMask,
                              const SpriteBatchVertex* sourceVertices, const Matrix4x4f& transform, int vertexCount,
                              const uint16_t* sourceIndices, int indexCount, uint32_t option, int indexOffset);
