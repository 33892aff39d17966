#pragma once
// Drawing a mesh, or one of its submeshes, with the device's current state. Meshes take
// part through DrawableMesh (the mesh code implements it). Main thread.

#include <cstdint>

class Matrix4x4f;
class VBO;
struct ChannelAssigns;
struct Quaternionf;
struct Vector3f;

// One submesh as the vertex buffer's draw takes it.
struct SubMeshRange
{
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    int topology = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
};

class DrawableMesh
{
public:
    virtual ~DrawableMesh() = default;
    // The mesh's shared vertex buffer holding the wanted channels (uploaded as needed), or null.
    virtual VBO* GetSharedVBO(uint32_t wantedChannels) = 0;
    virtual int GetSubMeshCount() const = 0;
    virtual SubMeshRange GetSubMesh(int index) const = 0;
};

// Draws one submesh; the index is clamped to the last one (taken as unsigned, so -1 is
// the last); a mesh without submeshes draws nothing.
void DrawMeshSubset(VBO& vertexBuffer, const DrawableMesh& mesh, const ChannelAssigns& channels, int subsetIndex);
// The same through the mesh's shared vertex buffer for the channels the pass reads.
void DrawMeshRaw(const ChannelAssigns& channels, DrawableMesh& mesh, int subsetIndex);
// Draws with a world matrix (transform kind: bits 0-1 scale kind, bit 2 odd negative
// scale) and the current camera's view; subsetIndex -1 draws every submesh. The
// device's view and world matrices are put back afterwards.
void DrawMeshWithMatrix(const ChannelAssigns& channels, DrawableMesh& mesh, const Matrix4x4f& matrix, int subsetIndex,
                        int transformType);
void DrawMeshWithTRS(const ChannelAssigns& channels, DrawableMesh& mesh, const Vector3f& position,
                     const Quaternionf& rotation, int subsetIndex);
